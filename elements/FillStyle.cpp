#include "elements/FillStyle.h"

#include "elements/CElement.h"
#include "elements/HatchPatterns.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The hatch pattern of each hatch fill style, 2 to 24.
constexpr int kHatchOfStyle[kFillStyleLastHatch - kFillStyleFirstHatch + 1] = {
    HatchStyleSmallCheckerBoard,   // 2
    HatchStyleSolidDiamond,        // 3
    HatchStyle05Percent,           // 4
    HatchStyle20Percent,           // 5
    HatchStyle30Percent,           // 6
    HatchStyleHorizontal,          // 7
    HatchStyleVertical,            // 8
    HatchStyleForwardDiagonal,     // 9
    HatchStyleBackwardDiagonal,    // 10
    HatchStyleCross,               // 11
    HatchStyleDiagonalCross,       // 12
    HatchStyleDashedHorizontal,    // 13
    HatchStyleDashedVertical,      // 14
    HatchStyleSmallConfetti,       // 15
    HatchStyleZigZag,              // 16
    HatchStyleHorizontalBrick,     // 17
    HatchStyleDiagonalBrick,       // 18
    HatchStyleWeave,               // 19
    HatchStylePlaid,               // 20
    HatchStyleDottedGrid,          // 21
    HatchStyleDottedDiamond,       // 22
    HatchStyleShingle,             // 23
    HatchStyleSphere,              // 24
};

// Directions of the linear gradients, as two ends in the unit square that
// is then stretched over the bounds: so a diagonal gradient runs corner to
// corner and its middle colour lies on the other diagonal, whatever the
// shape's proportions.
enum class Direction { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal };

struct LinearFill {
    Direction direction;
    enum Blend { FromFill2, Bell, FromFill } blend;
};

LinearFill LinearFillOfStyle(int style)
{
    const int group = (style - kFillStyleFirstLinear) / 3;
    const int member = (style - kFillStyleFirstLinear) % 3;
    static constexpr Direction directions[4] = {Direction::Horizontal, Direction::Vertical,
                                                Direction::ForwardDiagonal,
                                                Direction::BackwardDiagonal};
    LinearFill f{directions[group], LinearFill::Blend(member)};
    // The reversed vertical gradient has always painted as the plain one,
    // and stored publications and the picker's preview show it that way.
    if (style == 30)
        f.blend = LinearFill::FromFill2;
    return f;
}

QTransform UnitSquareTo(const QRectF& r)
{
    return QTransform(r.width(), 0, 0, r.height(), r.x(), r.y());
}

QColor Colour(QRgb argb) { return QColor::fromRgba(argb); }

QBrush LinearGradientBrush(const QRectF& bounds, int style, QRgb fill, QRgb fill2)
{
    const LinearFill f = LinearFillOfStyle(style);
    QPointF start, end;
    switch (f.direction) {
    case Direction::Horizontal: start = {0, 0}; end = {1, 0}; break;
    case Direction::Vertical: start = {0, 0}; end = {0, 1}; break;
    case Direction::ForwardDiagonal: start = {0, 0}; end = {1, 1}; break;
    case Direction::BackwardDiagonal: start = {1, 0}; end = {0, 1}; break;
    }
    QLinearGradient gradient(start, end);
    gradient.setSpread(QGradient::RepeatSpread);   // tiles beyond the bounds
    switch (f.blend) {
    case LinearFill::FromFill2:
        gradient.setColorAt(0, Colour(fill2));
        gradient.setColorAt(1, Colour(fill));
        break;
    case LinearFill::Bell:
        gradient.setStops(BellBlendStops(fill2, fill));
        break;
    case LinearFill::FromFill:
        gradient.setColorAt(0, Colour(fill));
        gradient.setColorAt(1, Colour(fill2));
        break;
    }
    QBrush brush(gradient);
    brush.setTransform(UnitSquareTo(bounds));
    return brush;
}

// Centre of a path gradient on the rectangle, in the unit square.
QPointF RectPathGradientCentre(int style)
{
    switch (style) {
    case 38: return {0, 0};       // top-left
    case 39: return {1, 0};       // top-right
    case 40: return {1, 1};       // bottom-right
    case 41: return {0, 1};       // bottom-left
    default: return {0.5, 0.5};   // 42: the middle
    }
}

inline QRgb Mix(QRgb a, QRgb b, double t)
{
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)),
                 ch(qAlpha(a), qAlpha(b)));
}

// Largest side of the picture that carries a rectangular path gradient.
constexpr int kMaxGradientTexture = 2048;

// A path gradient on a rectangle paints each point by how far it lies from
// the centre towards the rectangle's edge along the ray through it: with
// (dx, dy) the offset from the centre and (ex, ey) the distance from the
// centre to the edge on the point's side, t = max(|dx| / ex, |dy| / ey), and
// the colour runs linearly from the centre colour (t = 0) to the surround
// colour (t = 1). Qt has no such gradient, so the field is laid into a
// picture about as fine as the device and drawn as a smoothly sampled
// texture stretched over the bounds. The picture has a one-texel border of
// the edge colours, so sampling never wraps to the opposite side.
QBrush RectPathGradientBrush(const QPainter& g, const QRectF& bounds, int style, QRgb surround,
                             QRgb centre)
{
    const QTransform device = g.combinedTransform();
    const double sx = std::hypot(device.m11(), device.m12());
    const double sy = std::hypot(device.m21(), device.m22());
    auto texels = [](double length) {
        const double n = std::ceil(length);
        return int(std::clamp(std::isfinite(n) ? n : 2.0, 2.0, double(kMaxGradientTexture)));
    };
    const int tw = texels(bounds.width() * sx);
    const int th = texels(bounds.height() * sy);

    // Colours along t, premultiplied.
    constexpr int kSteps = 1024;
    QRgb table[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i)
        table[i] = qPremultiply(Mix(centre, surround, double(i) / kSteps));

    const QPointF c = RectPathGradientCentre(style);
    auto reach = [](double unit, double centreUnit) {
        // Offset from the centre as a share of the way to the edge.
        unit = std::clamp(unit, 0.0, 1.0);
        const double d = unit - centreUnit;
        const double edge = d >= 0 ? 1.0 - centreUnit : centreUnit;
        return edge > 0 ? std::fabs(d) / edge : 0.0;
    };
    std::vector<double> across(tw + 2);
    for (int i = 0; i < tw + 2; ++i)
        across[i] = reach((i - 0.5) / tw, c.x());

    QImage image(tw + 2, th + 2, QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < th + 2; ++j) {
        const double down = reach((j - 0.5) / th, c.y());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < tw + 2; ++i) {
            const double t = std::min(1.0, std::max(across[i], down));
            line[i] = table[int(t * kSteps + 0.5)];
        }
    }
    QBrush brush(image);
    const double kx = bounds.width() / tw;
    const double ky = bounds.height() / th;
    brush.setTransform(QTransform(kx, 0, 0, ky, bounds.x() - kx, bounds.y() - ky));
    return brush;
}

// The outline of a kind, or false when the kind fills nothing.
bool ShapeOutline(const QRectF& b, int kind, const QPointF* points, int count,
                  const QPainterPath* path, QPainterPath& shape)
{
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const QPointF top(x + w / 2, y), left(x, y + h / 2), bottom(x + w / 2, y + h),
        right(x + w, y + h / 2), bottomLeft(x, y + h), bottomRight(x + w, y + h);
    shape.setFillRule(Qt::OddEvenFill);
    switch (kind) {
    case kindRectangle:
        shape.addRect(b);
        return true;
    case kindCircle:
        shape.addEllipse(b);
        return true;
    case kindRhombus:
        shape.addPolygon(QPolygonF({top, left, bottom, right}));
        shape.closeSubpath();
        return true;
    case kindTriangle:
        shape.addPolygon(QPolygonF({top, bottomLeft, bottomRight}));
        shape.closeSubpath();
        return true;
    case kindClosedCurve:
        if (!points || count <= 0)
            return false;
        shape.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        shape.closeSubpath();
        return true;
    case kindRectRound:
    case kindCalloutBL:
    case kindCalloutBR:
    case kindShapeParallelo:
    case kindShapeArrowL:
    case kindShapeStar:
    case kindShapeExplosion:
    case kindShapeMoon:
    case kindShapeArrowR:
    case kindShapeSun:
        if (!path)
            return false;
        shape = *path;
        return true;
    default:
        return false;
    }
}

} // namespace

int HatchStyleOfFill(int style)
{
    if (style < kFillStyleFirstHatch || style > kFillStyleLastHatch)
        return -1;
    return kHatchOfStyle[style - kFillStyleFirstHatch];
}

// The bell-shaped blend rises and falls along the normal distribution:
// over each half of the gradient it follows the cumulative normal
// distribution Phi across two standard deviations either side of its mean,
// rescaled to run from 0 to 1:
//
//     rise(x) = (Phi(4x - 2) - Phi(-2)) / (Phi(2) - Phi(-2)),  0 <= x <= 1
//     Phi(z)  = (1 + erf(z / sqrt 2)) / 2
//
// With the peak (focus) at the middle and a peak height (scale) of 1, the
// blend factor is rise(2t) for t <= 1/2 and rise(2 - 2t) above, so it is 0
// at both ends and 1 in the middle, and the colour is a + (b - a) * factor.
double BellBlendFactor(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double x = t <= 0.5 ? 2 * t : 2 - 2 * t;
    const double edge = std::erf(std::sqrt(2.0));   // erf(2 / sqrt 2)
    return (std::erf((4 * x - 2) / std::sqrt(2.0)) + edge) / (2 * edge);
}

QGradientStops BellBlendStops(QRgb a, QRgb b)
{
    // 32 steps on each side of the peak, joined linearly by the gradient.
    constexpr int kStepsPerSide = 32;
    QGradientStops stops;
    stops.reserve(2 * kStepsPerSide + 1);
    for (int i = 0; i <= 2 * kStepsPerSide; ++i) {
        const double t = double(i) / (2 * kStepsPerSide);
        stops.append({t, QColor::fromRgba(Mix(a, b, BellBlendFactor(t)))});
    }
    return stops;
}

void FillShapeWithStyle(QPainter& g, const QRectF& bounds, int style, QRgb fill, QRgb fill2,
                        int kind, const QPointF* points, int count, const QPainterPath* path)
{
    QPainterPath shape;
    if (!ShapeOutline(bounds, kind, points, count, path, shape))
        return;

    const bool linear = style >= kFillStyleFirstLinear && style <= kFillStyleLastLinear;
    const bool pathGradient = style >= kFillStyleFirstPath && style <= kFillStyleLastPath;
    // A gradient needs bounds with an area to span; without one there is no
    // brush and nothing is painted.
    if ((linear || pathGradient) && !(bounds.width() > 0 && bounds.height() > 0))
        return;

    g.save();
    g.setBrushOrigin(0, 0);
    QBrush brush;
    QPainterPath region = shape;
    bool wholeRect = kind == kindRectangle;

    if (const int hatch = HatchStyleOfFill(style); hatch >= 0) {
        if (HatchesAsCells() && FillWithHatchCells(g, region, hatch, fill2, fill, bounds.center())) {
            g.restore();
            return;
        }
        g.setRenderHint(QPainter::SmoothPixmapTransform, false);
        brush = PageHatchBrush(g, hatch, fill2, fill, bounds.center());
    } else if (linear) {
        brush = LinearGradientBrush(bounds, style, fill, fill2);
    } else if (style == kFillStyleFirstPath) {
        // The ellipse inscribed in the bounds, fill colour 2 at its centre;
        // nothing outside the ellipse is painted.
        QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
        gradient.setColorAt(0, Colour(fill2));
        gradient.setColorAt(1, Colour(fill));
        brush = QBrush(gradient);
        brush.setTransform(UnitSquareTo(bounds));
        QPainterPath ellipse;
        ellipse.addEllipse(bounds);
        if (kind == kindRectangle || kind == kindCircle)
            region = ellipse;
        else
            region = shape.intersected(ellipse);
        wholeRect = false;
    } else if (pathGradient) {
        // The bounds themselves carry the gradient; shapes that keep within
        // them need no cut.
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        brush = RectPathGradientBrush(g, bounds, style, fill, fill2);
        if (kind != kindRectangle && kind != kindCircle && kind != kindRhombus
            && kind != kindTriangle) {
            QPainterPath box;
            box.addRect(bounds);
            region = shape.intersected(box);
        }
    } else {
        brush = QBrush(Colour(fill));
    }

    if (wholeRect)
        g.fillRect(bounds, brush);
    else
        g.fillPath(region, brush);
    g.restore();
}

void FillShapeWithStyle(QPainter& g, const CElement& element, const QRectF& bounds, int kind,
                        const QPointF* points, int count, const QPainterPath* path)
{
    if (element.m_nFillPattern == kFillStyleNone || element.m_bNoFill)
        return;
    FillShapeWithStyle(g, bounds, element.m_nFillPattern, element.m_clrFill, element.m_clrFill2,
                       kind, points, count, path);
}
