#pragma once
// The elements made of the points the mouse passes through: the filled
// closed curve and the open freehand line. Each keeps its points in page
// coordinates (single-precision), moves and scales them with its rectangle
// and stores them after the common record.

#include "elements/CElement.h"

#include <memory>

// One stored point of a curve, in hundredths of an inch.
struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Both classes keep a growable point array: m_nCapacity entries, the first
// m_nCount in use, the rest zero; no array while m_nCapacity is 0. Every
// drawing sets the rectangle to the bounding box of the points.

// A filled closed curve: the polygon of its points, filled and shadowed like
// any shape, outlined along its points without a closing segment.
class CClosedCurve : public CElement {
    PM_DECLARE_SERIAL(CClosedCurve)
public:
    CClosedCurve();
    CClosedCurve(QPoint p1, QPoint p2);
    ~CClosedCurve() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // Moves the points with the top-left corner (they are not scaled) and
    // takes the rectangle.
    void MoveTo(const ElementRect& rect) override;
    // Scales the points from the old rectangle into the new one and takes
    // it; along an axis where the old rectangle has no extent the points keep
    // their distance from its left (or top) edge.
    void ResizeTo(const ElementRect& rect) override;
    // Appends the point unless it repeats the last one.
    void AddPoint(QPoint pt) override;
    // The rectangle and every point, also those added since the last
    // drawing, turned with the curve.
    ElementRect GetPaintBounds() const override;
    // Sets the rectangle to the bounding box of the points (unchanged while
    // there are none).
    void RecalcBounds();

    int m_nCapacity = 0;
    int m_nCount = 0;
    std::unique_ptr<CurvePoint[]> m_pPoints;
};

// An open freehand line: the polyline of its points, drawn at any width (0
// the thinnest line the device draws), never filled and never shadowed.
class CFreehandLine : public CElement {
    PM_DECLARE_SERIAL(CFreehandLine)
public:
    CFreehandLine();
    CFreehandLine(QPoint p1, QPoint p2);
    ~CFreehandLine() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // Moves the points with the top-left corner (they are not scaled) and
    // takes the rectangle.
    void MoveTo(const ElementRect& rect) override;
    // Scales the points from the old rectangle into the new one and takes
    // it; along an axis where the old rectangle has no extent the points keep
    // their distance from its left (or top) edge.
    void ResizeTo(const ElementRect& rect) override;
    // Appends the point unless it repeats the last one.
    void AddPoint(QPoint pt) override;
    // The rectangle and every point, also those added since the last
    // drawing, turned with the curve.
    ElementRect GetPaintBounds() const override;
    // Sets the rectangle to the bounding box of the points (unchanged while
    // there are none).
    void RecalcBounds();

    int m_nCount = 0;
    int m_nCapacity = 0;
    std::unique_ptr<CurvePoint[]> m_pPoints;
};
