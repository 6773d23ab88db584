/*
 * Draws an element's shape in fixed steps: turn, smoothing, shadow, fill, outline, then an
 * optional extra drawing. A ShapeOutline carries the geometry, so the same steps serve rectangles,
 * ellipses, polygons and paths. DrawShapeInCell first writes the opacity into the element's
 * colours and places its rectangle in the label cell, then builds the outline from that rectangle.
 * DrawShapePipeline only reads the element, so a caller that uses it directly must apply the
 * opacity beforehand.
 */
#include "elements/ShapePipeline.h"

#include "elements/FillStyle.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

// --- ShapeOutline ------------------------------------------------------------

ShapeOutline ShapeOutline::MakeRectangle(const PlacedRect& r)
{
    ShapeOutline o;
    o.form = Rectangle;
    o.rect = r.ToRectF();
    o.fillKind = kindRectangle;
    return o;
}

ShapeOutline ShapeOutline::MakeEllipse(const PlacedRect& r)
{
    ShapeOutline o;
    o.form = Ellipse;
    o.rect = r.ToRectF();
    o.fillKind = kindCircle;
    return o;
}

ShapeOutline ShapeOutline::MakePolygon(const QPolygonF& points, int fillKind)
{
    ShapeOutline o;
    o.form = Polygon;
    o.polygon = points;
    o.fillKind = fillKind;
    return o;
}

ShapeOutline ShapeOutline::MakePath(const QPainterPath& path)
{
    ShapeOutline o;
    o.form = Path;
    o.path = path;
    // Set on the copy, whatever rule the caller's path had: areas covered twice stay unfilled, in
    // the shadow as well.
    o.path.setFillRule(Qt::OddEvenFill);
    o.fillKind = kindRectRound;
    return o;
}

void ShapeOutline::FillMoved(QPainter& g, const QBrush& brush, float dx, float dy) const
{
    switch (form) {
    case Rectangle:
        g.fillRect(rect.translated(dx, dy), brush);
        break;
    case Ellipse: {
        QPainterPath ellipse;
        ellipse.addEllipse(rect.translated(dx, dy));
        g.fillPath(ellipse, brush);
        break;
    }
    case Polygon: {
        if (polygon.isEmpty())
            break;
        QPainterPath shape;
        shape.setFillRule(Qt::OddEvenFill);
        shape.addPolygon(polygon.translated(dx, dy));
        // The filled area is closed even when bOpenOutline leaves the last segment out of the
        // stroke.
        shape.closeSubpath();
        g.fillPath(shape, brush);
        break;
    }
    case Path:
        g.fillPath(path.translated(dx, dy), brush);
        break;
    }
}

void ShapeOutline::Stroke(QPainter& g) const
{
    // Without this the rectangle, ellipse, polygon and path calls would also fill with whatever
    // brush the painter holds.
    g.setBrush(Qt::NoBrush);
    switch (form) {
    case Rectangle:
        g.drawRect(rect);
        break;
    case Ellipse:
        g.drawEllipse(rect);
        break;
    case Polygon:
        if (bOpenOutline)
            g.drawPolyline(polygon);
        else
            g.drawPolygon(polygon, Qt::OddEvenFill);
        break;
    case Path:
        g.drawPath(path);
        break;
    }
}

// --- the steps -----------------------------------------------------------------

void ApplyOpacity(CElement& e)
{
    // Only a colour that changes is written: once settled, drawing the
    // element only reads it, so several threads may draw it at once.
    auto setAlpha = [&e](QRgb& c) {
        // The alpha is replaced, not multiplied, so repeated drawings do not fade the colour
        // further.
        const QRgb v = qRgba(qRed(c), qGreen(c), qBlue(c), e.m_nOpacity);
        if (c != v)
            c = v;
    };
    setAlpha(e.m_clrFill);
    setAlpha(e.m_clrFill2);
    setAlpha(e.m_clrLine);
}

PlacedRect PlaceInCell(const CElement& e, const CellPlacement& cell)
{
    const QPoint offset = CElement::CellOffset(cell.nCol, cell.nRow, cell.fLeft, cell.fTop,
                                               cell.fRowGap, cell.fColGap, cell.nCellW,
                                               cell.nCellH);
    const ElementRect& rc = e.m_rect;
    // Sums and differences are taken in 64 bits, since int could overflow with extreme
    // coordinates. The sides are not normalised: a rectangle with right less than left gives a
    // negative W.
    PlacedRect r;
    r.X = float(qint64(rc.left) + offset.x());
    r.Y = float(qint64(rc.top) + offset.y());
    r.W = float(qint64(rc.right) - rc.left);
    r.H = float(qint64(rc.bottom) - rc.top);
    return r;
}

void TurnAboutCentre(QPainter& g, const PlacedRect& r, double angle)
{
    if (!std::isfinite(angle))
        return;
    // A whole number of turns is no turn; the rest keeps quarter turns exact.
    const double a = std::fmod(angle, 360.0);
    if (a == 0.0)
        return;
    // Qt turns clockwise for positive angles where y points down, so the minus sign makes a
    // positive element angle turn counterclockwise. For example, 450 leaves 90 after the fmod and
    // is applied as -90.
    QTransform turn;
    turn.rotate(-a);
    const QPointF centre(r.CentreX(), r.CentreY());
    const QPointF moved = turn.map(centre);
    // The rotation is about the origin, so a shift afterwards brings the centre back. With centre
    // (10, 0) and a = 90 the centre lands on (0, -10), and the shift (10, 10) returns it to (10,
    // 0).
    const QTransform about = turn * QTransform::fromTranslate(centre.x() - moved.x(),
                                                              centre.y() - moved.y());
    // Combined with the painter's present transform, so the caller's scaling and offset still
    // apply after the turn.
    g.setWorldTransform(about, true);
}

void ApplySmoothing(QPainter& g)
{
    // Only switches smoothing on; a hint the caller has already set stays when g_bAntialias is not
    // 1.
    if (g_bAntialias == 1)
        g.setRenderHint(QPainter::Antialiasing, true);
}

QRgb ShadowArgb(const CElement& e)
{
    // The shadow colour has red in its low byte, unlike the QRgb colours of line and fill:
    // 0x000000FF is red. The alpha is clamped because qRgba keeps only the low eight bits, which
    // would turn 300 into 44.
    const quint32 c = e.m_clrShadow;
    return qRgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF),
                 std::clamp(e.m_nShadowAlpha, 0, 255));
}

QList<qreal> DashPatternOfStyle(int nDashStyle)
{
    // Lengths alternate between dash and gap in units of the pen width: style 1 at width 2 draws 6
    // and skips 2.
    switch (nDashStyle) {
    case 1: return {3, 1};                  // dash
    case 2: return {1, 1};                  // dot
    case 3: return {3, 1, 1, 1};            // dash-dot
    case 4: return {3, 1, 1, 1, 1, 1};      // dash-dot-dot
    default: return {};                     // solid, and any other value
    }
}

QPen ElementPen(QRgb colour, int nWidth, int nDashStyle)
{
    QPen pen(QColor::fromRgba(colour));
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale; negative widths are
    // treated alike.
    pen.setWidthF(nWidth > 0 ? double(float(nWidth)) : 0.0);
    // Square caps would lengthen each dash by half a width at both ends and close the gaps of one
    // width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(kElementMiterLimit);
    const QList<qreal> pattern = DashPatternOfStyle(nDashStyle);
    if (!pattern.isEmpty())
        pen.setDashPattern(pattern);
    return pen;
}

void DrawShapePipeline(QPainter& g, const CElement& e, const PlacedRect& r,
                       const ShapeOutline& outline, const ShapePipelineOptions& options)
{
    if (!g.isActive())
        return;
    // Paired with the restore below; an early return between them would leave the caller's painter
    // turned.
    g.save();

    // 3. Turning about the centre of the placed rectangle.
    TurnAboutCentre(g, r, double(e.m_nAngle) + options.nExtraTurn);
    // 4. Smoothing.
    ApplySmoothing(g);

    // 5, 6. The shadow, moved before the turn so that it turns with the shape.
    const bool filled = e.m_nFillPattern != kFillStyleNone && e.m_bNoFill == 0;
    // Painted first so that fill and outline cover it. An element without a fill casts no shadow,
    // even if m_bShadow is set.
    if (options.bShadowAndFill && filled && e.m_bShadow != 0)
        outline.FillMoved(g, QBrush(QColor::fromRgba(ShadowArgb(e))), float(e.m_nShadowDX),
                          float(e.m_nShadowDY));

    // 7. The pen.
    const QPen pen = ElementPen(e.m_clrLine, e.m_nLineWidth, e.m_nDashStyle);

    // 8. The fill.
    if (options.bShadowAndFill && filled) {
        // These pointers borrow from the outline and serve only for this call. Rectangles and
        // ellipses pass neither points nor path, just the bounds and the fill kind.
        const QPointF* points = nullptr;
        int count = 0;
        const QPainterPath* path = nullptr;
        if (outline.form == ShapeOutline::Polygon) {
            points = outline.polygon.constData();
            count = int(outline.polygon.size());
        } else if (outline.form == ShapeOutline::Path) {
            path = &outline.path;
        }
        FillShapeWithStyle(g, r.ToRectF(), e.m_nFillPattern, e.m_clrFill, e.m_clrFill2,
                           outline.fillKind, points, count, path);
    }

    // 9. The outline.
    if (e.m_nLineWidth > 0 || options.bOutlineAtAnyWidth) {
        g.setPen(pen);
        outline.Stroke(g);
    }
    if (options.drawAfterOutline) {
        // Set again because the outline step may have been skipped, and Stroke's brush reset with
        // it. The callback draws inside the turn, in the same coordinates as the shape.
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        options.drawAfterOutline(g, pen, r);
    }

    // 10. The caller's painter back, with the smoothing left as set.
    g.restore();
    // The restore also brings back the old render hints, so smoothing has to be applied once more.
    ApplySmoothing(g);
}

void DrawShapeInCell(QPainter& g, CElement& e, const CellPlacement& cell,
                     ShapeOutline (*buildOutline)(const PlacedRect&),
                     const ShapePipelineOptions& options)
{
    // Must come before the drawing, which reads the colours with their alpha. It takes effect even
    // when there is no builder and nothing is drawn.
    ApplyOpacity(e);
    const PlacedRect r = PlaceInCell(e, cell);
    if (!buildOutline)
        return;
    DrawShapePipeline(g, e, r, buildOutline(r), options);
}
