#pragma once
// The basic outlined shapes and the straight line. Each is made by its
// create constructor from two corners in any order, or by the serial
// factory with its default constructor when a record is read. The shapes
// draw through the shape pipeline (ShapePipeline.h) with the outline each
// builds on its placed rectangle.

#include "elements/CElement.h"
#include "elements/ShapePipeline.h"

#include <QLineF>

// A rectangle.
class CRectangle : public CElement {
    PM_DECLARE_SERIAL(CRectangle)
public:
    CRectangle();
    CRectangle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// An ellipse inscribed in the rectangle.
class CCircle : public CElement {
    PM_DECLARE_SERIAL(CCircle)
public:
    CCircle();
    CCircle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A diamond touching the middle of each side of the rectangle.
class CRhombus : public CElement {
    PM_DECLARE_SERIAL(CRhombus)
public:
    CRhombus();
    CRhombus(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A triangle with its apex at the middle of the top edge.
class CTriangle : public CElement {
    PM_DECLARE_SERIAL(CTriangle)
public:
    CTriangle();
    CTriangle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A rectangle with rounded corners.
class CRectRound : public CElement {
    PM_DECLARE_SERIAL(CRectRound)
public:
    CRectRound();
    CRectRound(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle: a path with quarter-circle corners.
    static ShapeOutline Outline(const PlacedRect& r);
    // The corner diameter: min(W, H) / 6, at least 8, but never more than
    // the shape's width or height (none for a shape with no area).
    static float CornerDiameter(float W, float H);
};

// A skewed rectangle.
class CShapeParallelo : public CElement {
    PM_DECLARE_SERIAL(CShapeParallelo)
public:
    CShapeParallelo();
    CShapeParallelo(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A block arrow pointing left.
class CShapeArrowL : public CElement {
    PM_DECLARE_SERIAL(CShapeArrowL)
public:
    CShapeArrowL();
    CShapeArrowL(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A block arrow pointing right.
class CShapeArrowR : public CElement {
    PM_DECLARE_SERIAL(CShapeArrowR)
public:
    CShapeArrowR();
    CShapeArrowR(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A straight line across its rectangle in one of four directions
// (m_nLineDir: 0 along the top edge, 1 along the left edge, 2 rising, 3 and
// any other value falling). It is drawn at any width (0 the thinnest line the
// device draws) and never turned; its shadow is the segment moved by the
// shadow offsets. Its record ends with the direction.
class CLine : public CElement {
    PM_DECLARE_SERIAL(CLine)
public:
    CLine();
    CLine(QPoint p1, QPoint p2);
    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The segment and its shadow; the line does not turn.
    ElementRect GetPaintBounds() const override;
    // The segment of a direction on the placed rectangle.
    static QLineF Segment(const PlacedRect& r, int nLineDir);
};
