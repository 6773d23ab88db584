#pragma once
// The steps every outlined shape goes through when it draws itself:
//
//   1  opacity into the alpha of the line, fill and fill-2 colours
//   2  placement of the rectangle in the label cell, and the outline built on it
//   3  a turn about the centre of the placed rectangle
//   4  smoothing, when g_bAntialias is 1
//   5  the shadow brush
//   6  the shadow: the outline moved by the shadow offsets, before the turn
//      (so the shadow turns with the shape), when the shape is filled
//   7  the pen: line colour, width, dash style, flat caps, mitred joins
//   8  the fill through FillShapeWithStyle
//   9  the outline, when the line width is above 0
//  10  the painter as the caller gave it, except that smoothing stays on
//
// The basic shapes go through all of it with DrawShapeInCell. Shapes with
// their own needs (the star's extra quarter turn, the sun's rays, curves
// whose points are moved into the cell, the bare freehand polyline) call the
// steps one by one: ApplyOpacity, PlaceInCell, then DrawShapePipeline with
// the options they need. The straight line and the texts use the pieces they
// share with it (opacity, placement, turning, smoothing, pens).

#include "elements/CElement.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <functional>

// Degrees to radians, the factor every element drawing uses (3.141592654 / 180).
inline constexpr double kElementDegreeFactor = 0.017453292522222223;

// How far a mitred join of an element's outline may reach, in line widths.
inline constexpr double kElementMiterLimit = 10.0;

// The eight arguments that place an element in a label cell: column and row
// counted from 1, left and top margins and the gaps in inches, cell size in
// hundredths of an inch. The default places nothing: the page itself.
struct CellPlacement {
    int nCol = 1;
    int nRow = 1;
    float fLeft = 0.0f;
    float fTop = 0.0f;
    float fRowGap = 0.0f;
    float fColGap = 0.0f;
    int nCellW = 0;
    int nCellH = 0;
};

// The element's rectangle placed in the cell, in single precision:
// left X, top Y, width W and height H; R and B are the far edges.
struct PlacedRect {
    float X = 0.0f;
    float Y = 0.0f;
    float W = 0.0f;
    float H = 0.0f;

    float R() const { return X + W; }
    float B() const { return Y + H; }
    float CentreX() const { return X + W / 2; }
    float CentreY() const { return Y + H / 2; }
    QRectF ToRectF() const { return QRectF(X, Y, W, H); }
};

// The outline of a shape in one of the forms the pipeline draws, with the
// kind code that tells FillShapeWithStyle how to fill it.
struct ShapeOutline {
    enum Form { Rectangle, Ellipse, Polygon, Path };

    Form form = Path;
    QRectF rect;           // Rectangle, and Ellipse (the ellipse inscribed in it)
    QPolygonF polygon;     // Polygon: filled closed, in alternate mode
    QPainterPath path;     // Path: closed, alternate fill mode
    int fillKind = kindRectRound;
    // A Polygon whose outline is drawn open: no segment from the last point
    // back to the first (closed curves).
    bool bOpenOutline = false;

    static ShapeOutline MakeRectangle(const PlacedRect& r);
    static ShapeOutline MakeEllipse(const PlacedRect& r);
    static ShapeOutline MakePolygon(const QPolygonF& points, int fillKind);
    // A closed path, filled as kind 107 with the path.
    static ShapeOutline MakePath(const QPainterPath& path);

    // The outline moved by (dx, dy), as the shadow uses it.
    void FillMoved(QPainter& g, const QBrush& brush, float dx, float dy) const;
    // Draws the outline with the painter's pen and no brush.
    void Stroke(QPainter& g) const;
};

// Choices of the shapes that do not take the whole pipeline as it is.
struct ShapePipelineOptions {
    // Degrees added to the element's angle for the turn (the star's 90).
    int nExtraTurn = 0;
    // False for an outline that is never filled and casts no shadow.
    bool bShadowAndFill = true;
    // True when the outline is drawn at any line width (a width of 0 is the
    // thinnest line the device draws).
    bool bOutlineAtAnyWidth = false;
    // Drawn after the outline, in the turned frame, with the outline pen.
    std::function<void(QPainter&, const QPen&, const PlacedRect&)> drawAfterOutline;
};

// Step 1: the element's opacity into the alpha of its line, fill and fill-2
// colours. The element keeps the change.
void ApplyOpacity(CElement& e);

// Step 2: the element's rectangle placed in the cell.
PlacedRect PlaceInCell(const CElement& e, const CellPlacement& cell);

// Step 3: turns the drawing counter-clockwise on the page by the angle in
// degrees about the centre of the placed rectangle (prepended to the
// painter's transform, so the centre maps to itself).
void TurnAboutCentre(QPainter& g, const PlacedRect& r, double angle);

// Step 4: smoothing on when g_bAntialias is 1; otherwise the painter's
// setting is left as it is.
void ApplySmoothing(QPainter& g);

// The shadow colour with its alpha, ARGB.
QRgb ShadowArgb(const CElement& e);

// Step 7: a pen of the colour, width in world units (0 the thinnest line the
// device draws) and dash style (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot; any other value solid), with flat caps and mitred joins.
QPen ElementPen(QRgb colour, int nWidth, int nDashStyle);

// The dash pattern of a dash style, in pen widths; empty for a solid line.
QList<qreal> DashPatternOfStyle(int nDashStyle);

// Steps 3 to 10 on an outline built on the placed rectangle.
void DrawShapePipeline(QPainter& g, const CElement& e, const PlacedRect& r,
                       const ShapeOutline& outline, const ShapePipelineOptions& options = {});

// Steps 1 to 10: opacity, placement, the outline the shape builds on the
// placed rectangle, and the rest.
void DrawShapeInCell(QPainter& g, CElement& e, const CellPlacement& cell,
                     ShapeOutline (*buildOutline)(const PlacedRect&),
                     const ShapePipelineOptions& options = {});
