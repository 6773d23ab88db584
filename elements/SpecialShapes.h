#pragma once
// The decorative shapes whose outline is a computed path: the two speech
// balloons, the five-pointed star, the burst, the crescent moon and the sun.
// Each is made by its create constructor from two corners in any order, or
// by the serial factory with its default constructor when a record is read,
// stores the base record only, and draws through the shape pipeline
// (ShapePipeline.h) with the path it builds on its placed rectangle. The star
// takes a quarter turn more than its angle; the sun adds eight rays.
//
// Several of them draw beyond their rectangle: the balloon tails reach half
// the height below it, the star's points lie on a circle of half the width,
// and the sun's rays stand outside its ellipse.

#include "elements/CElement.h"
#include "elements/ShapePipeline.h"

#include <QLineF>
#include <QList>

// A speech balloon: a box with rounded corners, and a tail from the bottom
// edge between a quarter and a half of the width down to a tip half the
// height below the left edge.
class CCalloutBL : public CElement {
    PM_DECLARE_SERIAL(CCalloutBL)
public:
    CCalloutBL();
    CCalloutBL(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // With the tail, which reaches half the height below the rectangle.
    ElementRect GetPaintBounds() const override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A speech balloon with its tail from the bottom edge between a half and
// three quarters of the width down to a tip half the height below the right
// edge.
class CCalloutBR : public CElement {
    PM_DECLARE_SERIAL(CCalloutBR)
public:
    CCalloutBR();
    CCalloutBR(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // With the tail, which reaches half the height below the rectangle.
    ElementRect GetPaintBounds() const override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A five-pointed star on a circle of half the width about the centre (the
// height does not shape it), drawn a quarter turn further than its angle so
// that an unturned star has one point straight up.
class CShapeStar : public CElement {
    PM_DECLARE_SERIAL(CShapeStar)
public:
    CShapeStar();
    CShapeStar(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The circle of the points, turned with the star.
    ElementRect GetPaintBounds() const override;
    // The outline on the placed rectangle, before the extra quarter turn:
    // ten points, outer and inner alternating, the first outer one at 72
    // degrees (clockwise from the positive x axis on the page).
    static ShapeOutline Outline(const PlacedRect& r);

    // Degrees the star turns beyond its angle.
    static constexpr int kExtraTurn = 90;
};

// A burst: a jagged outline of 24 points about the ellipse of the rectangle.
class CShapeExplosion : public CElement {
    PM_DECLARE_SERIAL(CShapeExplosion)
public:
    CShapeExplosion();
    CShapeExplosion(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A crescent moon: the left half of the rectangle's ellipse less the left
// half of an ellipse 0.6 of the width with the same centre, so it is 0.2 of
// the width thick at mid-height and opens to the right.
class CShapeMoon : public CElement {
    PM_DECLARE_SERIAL(CShapeMoon)
public:
    CShapeMoon();
    CShapeMoon(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The outline on the placed rectangle.
    static ShapeOutline Outline(const PlacedRect& r);
};

// A sun: the rectangle's ellipse with eight rays on a circle about it, drawn
// with the outline pen at any line width; the rays are neither filled nor
// shadowed.
class CShapeSun : public CElement {
    PM_DECLARE_SERIAL(CShapeSun)
public:
    CShapeSun();
    CShapeSun(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
    // The ellipse and its rays.
    ElementRect GetPaintBounds() const override;
    // The outline on the placed rectangle: the ellipse.
    static ShapeOutline Outline(const PlacedRect& r);
    // The eight rays on the placed rectangle, at 0 to 315 degrees in steps
    // of 45.
    static QList<QLineF> Rays(const PlacedRect& r);
};
