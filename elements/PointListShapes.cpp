#include "elements/PointListShapes.h"

#include "elements/ShapePipeline.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// The point operations are the same for both classes, whose fields differ
// only in order.
struct PointList {
    int& capacity;
    int& count;
    std::unique_ptr<CurvePoint[]>& points;
};

void AddPointTo(PointList list, QPoint pt)
{
    if (list.count == list.capacity) {
        // An array that cannot grow any more takes no more points.
        if (list.capacity > std::numeric_limits<int>::max() - 10)
            return;
        const int capacity = list.capacity + 10;
        auto grown = std::make_unique<CurvePoint[]>(capacity);
        std::copy(list.points.get(), list.points.get() + list.capacity, grown.get());
        list.points = std::move(grown);
        list.capacity = capacity;
    }
    const CurvePoint p{float(pt.x()), float(pt.y())};
    if (list.count > 0) {
        const CurvePoint& last = list.points[list.count - 1];
        if (last.x == p.x && last.y == p.y)
            return;
    }
    list.points[list.count++] = p;
}

// The rectangle united with the box of the points.
QRectF PointsBox(const CurvePoint* points, int count, const ElementRect& rect)
{
    QRectF box = rect.ToRectF().normalized();
    for (int i = 0; points && i < count; ++i) {
        const QPointF p(double(points[i].x), double(points[i].y));
        box.setLeft(std::min(box.left(), p.x()));
        box.setRight(std::max(box.right(), p.x()));
        box.setTop(std::min(box.top(), p.y()));
        box.setBottom(std::max(box.bottom(), p.y()));
    }
    return box;
}

int TruncToInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void RecalcBoundsOf(PointList list, ElementRect& rect)
{
    if (list.count == 0)
        return;
    float minX = list.points[0].x, maxX = minX;
    float minY = list.points[0].y, maxY = minY;
    for (int i = 1; i < list.count; ++i) {
        minX = std::min(minX, list.points[i].x);
        maxX = std::max(maxX, list.points[i].x);
        minY = std::min(minY, list.points[i].y);
        maxY = std::max(maxY, list.points[i].y);
    }
    // Written only when it changes: drawing an element whose bounds are
    // settled only reads it, so several threads may draw it at once.
    const ElementRect bounds(TruncToInt(minX), TruncToInt(minY), TruncToInt(maxX), TruncToInt(maxY));
    if (rect != bounds)
        rect = bounds;
}

void MovePoints(PointList list, const ElementRect& oldRect, const ElementRect& rect)
{
    for (int i = 0; i < list.count; ++i) {
        CurvePoint& p = list.points[i];
        p.x = float(rect.left) + (p.x - float(oldRect.left));
        p.y = float(rect.top) + (p.y - float(oldRect.top));
    }
}

// A rectangle of no width (or height) gives no scale for that axis: the
// points then keep their distance from the left (or top) edge.
void ScalePoints(PointList list, const ElementRect& oldRect, const ElementRect& rect)
{
    const double oldW = double(oldRect.right) - oldRect.left;
    const double oldH = double(oldRect.bottom) - oldRect.top;
    const float sx = oldW != 0.0 ? float((double(rect.right) - rect.left) / oldW) : 1.0f;
    const float sy = oldH != 0.0 ? float((double(rect.bottom) - rect.top) / oldH) : 1.0f;
    for (int i = 0; i < list.count; ++i) {
        CurvePoint& p = list.points[i];
        p.x = float(rect.left) + sx * (p.x - float(oldRect.left));
        p.y = float(rect.top) + sy * (p.y - float(oldRect.top));
    }
}

// The record tail: the count, then x and y of each point as IEEE floats.
void SerializePoints(CArchive& ar, PointList list)
{
    if (ar.IsStoring()) {
        ar << qint32(list.count);
        for (int i = 0; i < list.count; ++i)
            ar << std::bit_cast<quint32>(list.points[i].x) << std::bit_cast<quint32>(list.points[i].y);
        return;
    }
    qint32 n = 0;
    ar >> n;
    if (n < 0)
        CArchive::ThrowException(CArchiveException::generic,
                                 QStringLiteral("A curve has a negative number of points."));
    if (qint64(n) * 8 > ar.BytesLeft())
        CArchive::ThrowException(CArchiveException::endOfFile,
                                 QStringLiteral("A curve's points end early."));
    auto points = std::make_unique<CurvePoint[]>(n > 0 ? n : 0);
    for (qint32 i = 0; i < n; ++i) {
        quint32 x = 0, y = 0;
        ar >> x >> y;
        const CurvePoint p{std::bit_cast<float>(x), std::bit_cast<float>(y)};
        // Points are only ever made from mouse positions, moved and scaled:
        // a coordinate that is not a finite number comes from damaged data.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            CArchive::ThrowException(CArchiveException::generic,
                                     QStringLiteral("A curve has a point that is not a number."));
        points[i] = p;
    }
    list.points = n > 0 ? std::move(points) : nullptr;
    list.count = n;
    list.capacity = n;
}

void CopyPoints(PointList dst, int count, const CurvePoint* src)
{
    dst.points = count > 0 ? std::make_unique<CurvePoint[]>(count) : nullptr;
    if (count > 0)
        std::copy(src, src + count, dst.points.get());
    dst.count = count;
    dst.capacity = count;
}

// The points drawn: the stored ones moved into the label cell by the shift
// of the placed rectangle from the element's own. The stored points stay as
// they are. A point that is not a finite number is left out.
QPolygonF WorkingPoints(const CurvePoint* points, int count, const ElementRect& rect,
                        const PlacedRect& placed)
{
    const float dx = placed.X - float(rect.left);
    const float dy = placed.Y - float(rect.top);
    QPolygonF working;
    working.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x + dx;
        const float y = points[i].y + dy;
        if (std::isfinite(x) && std::isfinite(y))
            working.append(QPointF(x, y));
    }
    return working;
}

CellPlacement Cell(int nCol, int nRow, float fLeft, float fTop, float fRowGap, float fColGap,
                   int nCellW, int nCellH)
{
    return CellPlacement{nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH};
}

// The drawing both curves share: the opacity, the placement in the cell, the
// points moved there, the rectangle recomputed (after the placement, which
// uses it as it stood), then the pipeline on the polygon of the points with
// an open outline. Nothing is drawn without a point to draw.
template <class Curve>
void DrawPointList(QPainter& g, Curve& curve, int fillKind, const CellPlacement& cell,
                   const ShapePipelineOptions& options = {})
{
    ApplyOpacity(curve);
    const PlacedRect r = PlaceInCell(curve, cell);
    const QPolygonF working = WorkingPoints(curve.m_pPoints.get(), curve.m_nCount, curve.m_rect, r);
    curve.RecalcBounds();
    if (working.isEmpty())
        return;
    ShapeOutline outline = ShapeOutline::MakePolygon(working, fillKind);
    outline.bOpenOutline = true;
    DrawShapePipeline(g, curve, r, outline, options);
}

} // namespace

// --- CClosedCurve ---

PM_IMPLEMENT_SERIAL(CClosedCurve, 0)

CClosedCurve::CClosedCurve()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CClosedCurve::CClosedCurve(QPoint p1, QPoint p2)
{
    m_nKind = kindClosedCurve;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 32;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF7F7F7F;
    m_bNoFill = 0;
    m_bShadow = 1;
}

CClosedCurve::~CClosedCurve() = default;

void CClosedCurve::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    SerializePoints(ar, {m_nCapacity, m_nCount, m_pPoints});
}

CElement* CClosedCurve::Clone() const
{
    auto* pElement = new CClosedCurve(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    CopyPoints({pElement->m_nCapacity, pElement->m_nCount, pElement->m_pPoints}, m_nCount, m_pPoints.get());
    return pElement;
}

void CClosedCurve::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// The whole shape pipeline on the polygon of the points: shadow, fill (kind
// 120, the polygon in alternate mode) and an outline along the points with
// no closing segment. The placement, the turn and the fill's bounds use the
// rectangle as it stood before this drawing recomputes it.
void CClosedCurve::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                          float fRowGap, float fColGap, int nCellW, int nCellH)
{
    DrawPointList(g, *this, kindClosedCurve,
                  Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH));
}

void CClosedCurve::MoveTo(const ElementRect& rect)
{
    MovePoints({m_nCapacity, m_nCount, m_pPoints}, m_rect, rect);
    m_rect = rect;
}

void CClosedCurve::ResizeTo(const ElementRect& rect)
{
    ScalePoints({m_nCapacity, m_nCount, m_pPoints}, m_rect, rect);
    m_rect = rect;
}

void CClosedCurve::AddPoint(QPoint pt)
{
    AddPointTo({m_nCapacity, m_nCount, m_pPoints}, pt);
}

ElementRect CClosedCurve::GetPaintBounds() const
{
    return TurnedPaintBounds(*this, PointsBox(m_pPoints.get(), m_nCount, m_rect), m_nAngle, m_bShadow != 0);
}

void CClosedCurve::RecalcBounds()
{
    RecalcBoundsOf({m_nCapacity, m_nCount, m_pPoints}, m_rect);
}

// --- CFreehandLine ---

PM_IMPLEMENT_SERIAL(CFreehandLine, 0)

CFreehandLine::CFreehandLine()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CFreehandLine::CFreehandLine(QPoint p1, QPoint p2)
{
    m_nKind = kindFreehandLine;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 1;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFFFF0000;
    m_bNoFill = 1;
}

CFreehandLine::~CFreehandLine() = default;

void CFreehandLine::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    SerializePoints(ar, {m_nCapacity, m_nCount, m_pPoints});
}

CElement* CFreehandLine::Clone() const
{
    auto* pElement = new CFreehandLine(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    CopyPoints({pElement->m_nCapacity, pElement->m_nCount, pElement->m_pPoints}, m_nCount, m_pPoints.get());
    return pElement;
}

void CFreehandLine::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// A bare polyline through the points with the element's pen, turned like
// any shape: no shadow and no fill whatever the element's fields say.
void CFreehandLine::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                           float fRowGap, float fColGap, int nCellW, int nCellH)
{
    ShapePipelineOptions options;
    options.bShadowAndFill = false;
    options.bOutlineAtAnyWidth = true;
    DrawPointList(g, *this, kindFreehandLine,
                  Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH), options);
}

void CFreehandLine::MoveTo(const ElementRect& rect)
{
    MovePoints({m_nCapacity, m_nCount, m_pPoints}, m_rect, rect);
    m_rect = rect;
}

void CFreehandLine::ResizeTo(const ElementRect& rect)
{
    ScalePoints({m_nCapacity, m_nCount, m_pPoints}, m_rect, rect);
    m_rect = rect;
}

void CFreehandLine::AddPoint(QPoint pt)
{
    AddPointTo({m_nCapacity, m_nCount, m_pPoints}, pt);
}

ElementRect CFreehandLine::GetPaintBounds() const
{
    // Never shadowed.
    return TurnedPaintBounds(*this, PointsBox(m_pPoints.get(), m_nCount, m_rect), m_nAngle, false);
}

void CFreehandLine::RecalcBounds()
{
    RecalcBoundsOf({m_nCapacity, m_nCount, m_pPoints}, m_rect);
}
