/*
 * Builds the outlines of the closed shapes and draws the straight line. A closed shape supplies
 * only its geometry: its DrawAt, generated by one macro, packs the cell arguments and hands the
 * static Outline to DrawShapeInCell. The line instead calls the opacity, placement and smoothing
 * helpers itself, in a fixed order. The two-corner constructors set the kind and a line width of
 * 1, while the default ones set width 0 and no kind. Clones go through the two-corner constructor
 * first and CopyElementBase second.
 */
#include "elements/BasicShapes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The values fill the struct by position. Column comes before row, but the row gap comes before
// the column gap; swapping two of the same type would still compile and misplace the shape.
CellPlacement Cell(int nCol, int nRow, float fLeft, float fTop, float fRowGap, float fColGap,
                   int nCellW, int nCellH)
{
    return CellPlacement{nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH};
}

// Callers list each corner once. addPolygon leaves the path open, so closeSubpath adds the edge
// from the last corner back to the first.
QPainterPath ClosedPath(const QPolygonF& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

} // namespace

// Every basic shape but the line draws through the whole pipeline with the
// outline it builds on its placed rectangle.
#define PM_SHAPE_DRAW_AT(cls)                                                                 \
    void cls::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap, \
                     float fColGap, int nCellW, int nCellH)                                  \
    {                                                                                         \
        DrawShapeInCell(g, *this, Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW,     \
                                       nCellH),                                               \
                        &cls::Outline);                                                       \
    }

// --- CRectangle ---

PM_IMPLEMENT_SERIAL(CRectangle, 0)

CRectangle::CRectangle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRectangle::CRectangle(QPoint p1, QPoint p2)
{
    m_nKind = kindRectangle;
    // The corners may come in any order, so the direction of the drag is not kept in the
    // rectangle.
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

// The caller owns the new object; undo snapshots are filled this way and UndoStack deletes them.
// Whatever CopyElementBase copies replaces the defaults the constructor has just set.
CElement* CRectangle::Clone() const
{
    auto* pElement = new CRectangle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRectangle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// Defines the DrawAt that the header declares. Another closed shape needs this line too, and a
// static Outline taking a PlacedRect, since the macro passes its address.
PM_SHAPE_DRAW_AT(CRectangle)

ShapeOutline CRectangle::Outline(const PlacedRect& r)
{
    return ShapeOutline::MakeRectangle(r);
}

// --- CCircle ---

PM_IMPLEMENT_SERIAL(CCircle, 0)

CCircle::CCircle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CCircle::CCircle(QPoint p1, QPoint p2)
{
    m_nKind = kindCircle;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CCircle::Clone() const
{
    auto* pElement = new CCircle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CCircle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CCircle)

ShapeOutline CCircle::Outline(const PlacedRect& r)
{
    return ShapeOutline::MakeEllipse(r);
}

// --- CRhombus ---

PM_IMPLEMENT_SERIAL(CRhombus, 0)

CRhombus::CRhombus()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRhombus::CRhombus(QPoint p1, QPoint p2)
{
    m_nKind = kindRhombus;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CRhombus::Clone() const
{
    auto* pElement = new CRhombus(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRhombus::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CRhombus)

ShapeOutline CRhombus::Outline(const PlacedRect& r)
{
    // The corners run top, left, bottom, right. A rectangle at (0, 0), 80 wide and 40 high, gives
    // (40, 0), (0, 20), (40, 40) and (80, 20).
    const float X = r.X, Y = r.Y, W = r.W, H = r.H, R = r.R(), B = r.B();
    return ShapeOutline::MakePolygon(
        QPolygonF({QPointF(X + W / 2, Y), QPointF(X, Y + H / 2), QPointF(X + W / 2, B),
                   QPointF(R, Y + H / 2)}),
        kindRhombus);
}

// --- CTriangle ---

PM_IMPLEMENT_SERIAL(CTriangle, 0)

CTriangle::CTriangle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CTriangle::CTriangle(QPoint p1, QPoint p2)
{
    m_nKind = kindTriangle;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CTriangle::Clone() const
{
    auto* pElement = new CTriangle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CTriangle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CTriangle)

ShapeOutline CTriangle::Outline(const PlacedRect& r)
{
    // At (0, 0), 60 wide and 30 high, the corners are (30, 0), (0, 30) and (60, 30).
    const float X = r.X, Y = r.Y, W = r.W, R = r.R(), B = r.B();
    return ShapeOutline::MakePolygon(
        QPolygonF({QPointF(X + W / 2, Y), QPointF(X, B), QPointF(R, B)}), kindTriangle);
}

// --- CRectRound ---

PM_IMPLEMENT_SERIAL(CRectRound, 0)

CRectRound::CRectRound()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRectRound::CRectRound(QPoint p1, QPoint p2)
{
    m_nKind = kindRectRound;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CRectRound::Clone() const
{
    auto* pElement = new CRectRound(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRectRound::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CRectRound)

float CRectRound::CornerDiameter(float W, float H)
{
    // The smaller side decides: 120 by 60 gives min(30, 20, 10) = 10. For 30 by 20 the result of
    // about 3.3 is raised to 8, and for 5 by 40 it is raised to 8 and then cut to the width, 5.
    float d = std::min({(W + H) / 6, W / 6, H / 6});
    if (d < 8)
        d = 8;
    // A shape narrower than the least corner gets corners as wide as itself,
    // never wider.
    d = std::min({d, W, H});
    return d > 0 ? d : 0.0f;
}

// Traces the border clockwise from the left end of the top-left arc. For 120 by 60 at (0, 0), d is
// 10 and rr is 5, so the path starts at (0, 5), curves to (5, 0) and runs on to (115, 0).
ShapeOutline CRectRound::Outline(const PlacedRect& r)
{
    const float X = r.X, Y = r.Y, R = r.R(), B = r.B();
    const float d = CornerDiameter(r.W, r.H);
    const float rr = d / 2;
    QPainterPath path;
    // Skips an edge of no length, as when the corners take up the full width: at 5 by 40 the top
    // edge would start and end at X + 2.5.
    auto line = [&path](float x, float y) {
        const QPointF pt(x, y);
        if (path.currentPosition() != pt)
            path.lineTo(pt);
    };
    // Corners clockwise from the top-left; arc angles turn clockwise on the
    // page, which is negative for the path.
    auto corner = [&path, d](float left, float top, double start) {
        if (d > 0)
            path.arcTo(QRectF(left, top, d, d), -start, -90);
    };
    // Without a diameter there is no arc to start on, so the path starts at the plain corner; the
    // corner calls then add nothing and the lines alone form the border.
    if (d > 0)
        path.arcMoveTo(QRectF(X, Y, d, d), -180);
    else
        path.moveTo(X, Y);
    // The start angles 180, 270, 0 and 90 are the left, top, right and bottom points of each
    // corner's circle; every arc ends where the next edge begins.
    corner(X, Y, 180);
    line(X + rr, Y);
    line(R - rr, Y);
    corner(R - d, Y, 270);
    line(R, Y + rr);
    line(R, B - rr);
    corner(R - d, B - d, 0);
    line(R - rr, B);
    line(X + rr, B);
    corner(X, B - d, 90);
    line(X, B - rr);
    line(X, Y + rr);
    path.closeSubpath();
    return ShapeOutline::MakePath(path);
}

// --- CShapeParallelo ---

PM_IMPLEMENT_SERIAL(CShapeParallelo, 0)

CShapeParallelo::CShapeParallelo()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeParallelo::CShapeParallelo(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeParallelo;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CShapeParallelo::Clone() const
{
    auto* pElement = new CShapeParallelo(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeParallelo::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CShapeParallelo)

ShapeOutline CShapeParallelo::Outline(const PlacedRect& r)
{
    // The slant takes a third of the width, whatever the height. At (0, 0), 90 by 30, the corners
    // are (0, 30), (30, 0), (90, 0) and (60, 30).
    const float X = r.X, Y = r.Y, W = r.W, R = r.R(), B = r.B();
    return ShapeOutline::MakePath(ClosedPath(
        QPolygonF({QPointF(X, B), QPointF(X + W / 3, Y), QPointF(R, Y), QPointF(R - W / 3, B)})));
}

// --- CShapeArrowL ---

PM_IMPLEMENT_SERIAL(CShapeArrowL, 0)

CShapeArrowL::CShapeArrowL()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeArrowL::CShapeArrowL(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeArrowL;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    // Unlike the plain shapes above, the block arrows choose their own fill and colours: an opaque
    // grey line, with white and yellow as the two fill colours.
    m_nFillPattern = 37;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFFFFFF00;
    m_bNoFill = 0;
}

CElement* CShapeArrowL::Clone() const
{
    auto* pElement = new CShapeArrowL(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeArrowL::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CShapeArrowL)

ShapeOutline CShapeArrowL::Outline(const PlacedRect& r)
{
    // The head takes the left quarter of the width at full height, the shaft the middle half of
    // the height. For 100 by 40 at (0, 0), the neck is at x = 25 and the shaft runs from y = 10 to
    // 30.
    const float X = r.X, Y = r.Y, W = r.W, H = r.H, R = r.R(), B = r.B();
    const float neck = X + W / 4;
    const float upper = Y + H / 4;
    const float lower = Y + 0.75f * H;
    return ShapeOutline::MakePath(ClosedPath(QPolygonF({
        QPointF(R, upper), QPointF(neck, upper), QPointF(neck, Y), QPointF(X, Y + H / 2),
        QPointF(neck, B), QPointF(neck, lower), QPointF(R, lower)})));
}

// --- CShapeArrowR ---

PM_IMPLEMENT_SERIAL(CShapeArrowR, 0)

CShapeArrowR::CShapeArrowR()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeArrowR::CShapeArrowR(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeArrowR;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    // The pattern number differs from the left arrow's 37; the colours are the same.
    m_nFillPattern = 35;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFFFFFF00;
    m_bNoFill = 0;
}

CElement* CShapeArrowR::Clone() const
{
    auto* pElement = new CShapeArrowR(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeArrowR::Draw(QPainter& g)
{
    DrawOnPage(g);
}

PM_SHAPE_DRAW_AT(CShapeArrowR)

ShapeOutline CShapeArrowR::Outline(const PlacedRect& r)
{
    // Mirrors the left arrow: for 100 by 40 at (0, 0), the neck is at x = 75 and the tip at (100,
    // 20).
    const float X = r.X, Y = r.Y, W = r.W, H = r.H, R = r.R(), B = r.B();
    const float neck = X + 0.75f * W;
    const float upper = Y + H / 4;
    const float lower = Y + 0.75f * H;
    return ShapeOutline::MakePath(ClosedPath(QPolygonF({
        QPointF(X, upper), QPointF(neck, upper), QPointF(neck, Y), QPointF(R, Y + H / 2),
        QPointF(neck, B), QPointF(neck, lower), QPointF(X, lower)})));
}

// --- CLine ---

PM_IMPLEMENT_SERIAL(CLine, 0)

CLine::CLine()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CLine::CLine(QPoint p1, QPoint p2)
{
    m_nKind = kindLine;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    // The rectangle cannot tell a rising line from a falling one, so the direction is kept apart
    // from it; a new line starts as falling.
    m_nLineDir = 3;
}

// The direction must follow the common record in both branches, or reading would go out of step
// with writing. The number is taken as read, without a range check; Segment draws an unknown one
// as falling.
void CLine::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << qint32(m_nLineDir);
    } else {
        qint32 dir = 0;
        ar >> dir;
        m_nLineDir = dir;
    }
}

CElement* CLine::Clone() const
{
    auto* pElement = new CLine(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    // The constructor has set 3, so the source's direction is put in its place; otherwise a rising
    // line could come back from an undo as a falling one.
    pElement->m_nLineDir = m_nLineDir;
    return pElement;
}

void CLine::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// Y grows down the page. With the rectangle at (10, 20), 100 by 50, direction 2 runs from (10, 70)
// to (110, 20), and direction 0 from (10, 20) to (110, 20), ignoring the height.
QLineF CLine::Segment(const PlacedRect& r, int nLineDir)
{
    const float X = r.X, Y = r.Y, R = r.R(), B = r.B();
    switch (nLineDir) {
    case 0: return QLineF(X, Y, R, Y);   // along the top edge
    case 1: return QLineF(X, Y, X, B);   // along the left edge
    case 2: return QLineF(X, B, R, Y);   // rising
    default: return QLineF(X, Y, R, B);  // falling
    }
}

// The turn is passed as 0 to match DrawAt. The whole rectangle is used even for directions 0 and
// 1, whose segment lies on a single edge.
ElementRect CLine::GetPaintBounds() const
{
    return TurnedPaintBounds(*this, m_rect.ToRectF(), 0.0, m_bShadow != 0);
}

// The line takes the opacity, the placement and the smoothing of the shapes,
// but no turn and no fill; it is drawn at any width, its shadow first.
void CLine::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                   float fColGap, int nCellW, int nCellH)
{
    // Opacity comes first because the pens below are built from the element's colours. This step
    // and the placement also run when the painter is inactive.
    ApplyOpacity(*this);
    const PlacedRect r =
        PlaceInCell(*this, Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH));
    if (!g.isActive())
        return;
    const QPen pen = ElementPen(m_clrLine, m_nLineWidth, m_nDashStyle);
    g.save();
    ApplySmoothing(g);
    const QLineF segment = Segment(r, m_nLineDir);
    // The shadow goes first so that the line lies over it. With offsets of 3 and 3, a segment from
    // (10, 20) to (110, 70) has its shadow from (13, 23) to (113, 73).
    if (m_bShadow != 0) {
        g.setPen(ElementPen(ShadowArgb(*this), m_nLineWidth, m_nDashStyle));
        g.drawLine(segment.translated(float(m_nShadowDX), float(m_nShadowDY)));
    }
    g.setPen(pen);
    g.drawLine(segment);
    g.restore();
    // The restore brings back the caller's render hints along with its pen, so the smoothing is
    // applied again to stay in force after this call.
    ApplySmoothing(g);
}
