#include "elements/SpecialShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

CellPlacement Cell(int nCol, int nRow, float fLeft, float fTop, float fRowGap, float fColGap,
                   int nCellW, int nCellH)
{
    return CellPlacement{nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH};
}

// What a create constructor sets beyond the base defaults: line width 1,
// solid dash, filled, and these.
struct CreateValues {
    quint16 kind;
    int fillStyle;
    QRgb line;
    QRgb fill;
    QRgb fill2;
    int shadow;
};

void SetCreateValues(CElement& e, QPoint p1, QPoint p2, const CreateValues& v)
{
    e.m_nKind = v.kind;
    e.m_rect = ElementRect::FromPoints(p1, p2);
    e.m_nLineWidth = 1;
    e.m_nDashStyle = 0;
    e.m_nFillPattern = v.fillStyle;
    e.m_clrLine = v.line;
    e.m_clrFill = v.fill;
    e.m_clrFill2 = v.fill2;
    e.m_bNoFill = 0;
    e.m_bShadow = v.shadow;
}

// The reading factory's object: no rectangle and no outline until the
// record is read.
void SetBlankValues(CElement& e)
{
    e.m_rect = ElementRect();
    e.m_nLineWidth = 0;
}

QPainterPath ClosedPath(const QPolygonF& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

// Arc angles here are in degrees clockwise from the positive x axis on the
// y-down page; a painter path counts them the other way. Each arc is joined
// to what comes before it by a straight segment. The arc of a box with no
// width and no height is its corner point: a painter path would leave it out,
// and a path that began with it would then start at the origin.
void ArcTo(QPainterPath& path, const QRectF& box, double start, double sweep)
{
    if (box.isNull())
        path.lineTo(box.topLeft());
    else
        path.arcTo(box, -start, -sweep);
}

void ArcMoveTo(QPainterPath& path, const QRectF& box, double start)
{
    if (box.isNull())
        path.moveTo(box.topLeft());
    else
        path.arcMoveTo(box, -start);
}

enum class TailSide { Left, Right };

// The balloon: four quarter-arcs of an ellipse half the width and half the
// height as the corners, the tail between the bottom-right and bottom-left
// corners.
ShapeOutline BalloonOutline(const PlacedRect& r, TailSide side)
{
    const float X = r.X, Y = r.Y, W = r.W, H = r.H, R = r.R(), B = r.B();
    const float w = W / 2, h = H / 2;
    const QPointF tailBase(X + W / 2, B);
    const QPointF tip(side == TailSide::Left ? X : R, Y + 1.5f * H);

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const QRectF topLeft(X, Y, w, h);
    ArcMoveTo(path, topLeft, 180);
    ArcTo(path, topLeft, 180, 90);
    ArcTo(path, QRectF(X + w, Y, w, h), 270, 90);
    ArcTo(path, QRectF(X + w, Y + h, w, h), 0, 90);
    if (side == TailSide::Left) {
        path.lineTo(tailBase);
        path.lineTo(tip);
    } else {
        path.lineTo(tip);
        path.lineTo(tailBase);
    }
    ArcTo(path, QRectF(X, Y + h, w, h), 90, 90);
    path.closeSubpath();
    return ShapeOutline::MakePath(path);
}

// The star's inner radius is the outer one divided by this (the square of
// the golden ratio, in single precision).
constexpr double kStarInnerDivisor = 2.6180338859558105;

// Directions of the star's ten points in radians, outer points first and
// then alternating, before the extra quarter turn.
constexpr std::array<double, 10> kStarAngles = {
    1.2566370616,       1.8849555923999999, 2.5132741232,     3.141592654,
    3.7699111847999998, 4.398229715599999,  5.0265482464,     5.6548667772,
    6.283185308,        6.9115038388,
};

// The sun's rays are eight steps of an eighth of a turn.
constexpr double kSunRayStep = 0.7853981635;
constexpr double kSunRayInner = 1.2000000476837158;
constexpr double kSunRayOuter = 1.600000023841858;

// The moon's inner ellipse is narrower by this share of the width on each
// side.
constexpr double kMoonThickness = 0.20000000298023224;

// The burst's points: the direction in degrees and the share of the
// ellipse's radius in that direction.
struct BurstPoint {
    int angle;
    double factor;
};
constexpr std::array<BurstPoint, 24> kBurstPoints = {{
    {0, 1.0},   {15, 0.4},  {25, 0.7},  {37, 0.5},  {56, 0.8},  {70, 0.4},
    {85, 0.7},  {97, 0.5},  {110, 0.9}, {122, 0.6}, {137, 0.8}, {157, 0.5},
    {170, 1.0}, {188, 0.5}, {210, 0.7}, {233, 0.5}, {253, 0.8}, {270, 0.4},
    {285, 0.7}, {300, 0.5}, {316, 1.0}, {330, 0.6}, {342, 0.8}, {350, 0.5},
}};

// The radius of the ellipse with half-axes a and b in the direction theta.
float EllipseRadius(double a, double b, double theta)
{
    const double x = a * std::cos(theta);
    const double y = b * std::sin(theta);
    return float(std::sqrt(x * x + y * y));
}

} // namespace

// Every special shape draws through the whole pipeline with the outline it
// builds on its placed rectangle; the star and the sun add their options.
#define PM_SPECIAL_SHAPE_DRAW_AT(cls, options)                                                \
    void cls::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap, \
                     float fColGap, int nCellW, int nCellH)                                  \
    {                                                                                         \
        DrawShapeInCell(g, *this, Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW,     \
                                       nCellH),                                               \
                        &cls::Outline, options);                                              \
    }

#define PM_SPECIAL_SHAPE_BASICS(cls, ...)                                                     \
    PM_IMPLEMENT_SERIAL(cls, 0)                                                               \
    cls::cls() { SetBlankValues(*this); }                                                     \
    cls::cls(QPoint p1, QPoint p2) { SetCreateValues(*this, p1, p2, CreateValues{__VA_ARGS__}); } \
    CElement* cls::Clone() const                                                              \
    {                                                                                         \
        auto* pElement = new cls(m_rect.TopLeft(), m_rect.BottomRight());                     \
        CopyElementBase(pElement, this);                                                      \
        return pElement;                                                                      \
    }                                                                                         \
    void cls::Draw(QPainter& g) { DrawOnPage(g); }

// Create values:          kind                fill style  line        fill        fill 2      shadow
PM_SPECIAL_SHAPE_BASICS(CCalloutBL,      kindCalloutBL,      32, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF7F7F7F, 1)
PM_SPECIAL_SHAPE_BASICS(CCalloutBR,      kindCalloutBR,      35, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF7F7F7F, 1)
PM_SPECIAL_SHAPE_BASICS(CShapeStar,      kindShapeStar,      35, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF0000FF, 0)
PM_SPECIAL_SHAPE_BASICS(CShapeExplosion, kindShapeExplosion, 32, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF7F7F7F, 1)
PM_SPECIAL_SHAPE_BASICS(CShapeMoon,      kindShapeMoon,      36, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF8080FF, 0)
PM_SPECIAL_SHAPE_BASICS(CShapeSun,       kindShapeSun,       33, 0xFFFF7F00, 0xFFFF7F00, 0xFFFFFF00, 0)

// --- CCalloutBL, CCalloutBR ---

namespace {
// The balloon's box with its tail, whose tip lies half the height below the
// rectangle.
ElementRect BalloonPaintBounds(const CElement& e)
{
    const QRectF r = e.m_rect.ToRectF();
    const double tip = r.top() + 1.5 * r.height();
    const QRectF box(QPointF(r.left(), std::min(r.top(), tip)), QPointF(r.right(), std::max(r.bottom(), tip)));
    return TurnedPaintBounds(e, box, e.m_nAngle, e.m_bShadow != 0);
}
} // namespace

ElementRect CCalloutBL::GetPaintBounds() const
{
    return BalloonPaintBounds(*this);
}

ElementRect CCalloutBR::GetPaintBounds() const
{
    return BalloonPaintBounds(*this);
}

PM_SPECIAL_SHAPE_DRAW_AT(CCalloutBL, {})

ShapeOutline CCalloutBL::Outline(const PlacedRect& r)
{
    return BalloonOutline(r, TailSide::Left);
}

PM_SPECIAL_SHAPE_DRAW_AT(CCalloutBR, {})

ShapeOutline CCalloutBR::Outline(const PlacedRect& r)
{
    return BalloonOutline(r, TailSide::Right);
}

// --- CShapeStar ---

namespace {
ShapePipelineOptions StarOptions()
{
    ShapePipelineOptions options;
    options.nExtraTurn = CShapeStar::kExtraTurn;
    return options;
}
} // namespace

PM_SPECIAL_SHAPE_DRAW_AT(CShapeStar, StarOptions())

ElementRect CShapeStar::GetPaintBounds() const
{
    // The points lie on a circle of half the width about the centre.
    const QRectF r = m_rect.ToRectF();
    const double radius = std::abs(r.width()) / 2;
    const QRectF circle(r.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    return TurnedPaintBounds(*this, circle, double(m_nAngle) + kExtraTurn, m_bShadow != 0);
}

ShapeOutline CShapeStar::Outline(const PlacedRect& r)
{
    const float outer = r.W / 2;
    const float inner = float(double(outer) / kStarInnerDivisor);
    const float cx = r.CentreX(), cy = r.CentreY();
    QPolygonF points;
    points.reserve(int(kStarAngles.size()));
    for (size_t i = 0; i < kStarAngles.size(); ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float c = float(std::cos(kStarAngles[i]));
        const float s = float(std::sin(kStarAngles[i]));
        points << QPointF(cx + c * radius, cy + s * radius);
    }
    return ShapeOutline::MakePath(ClosedPath(points));
}

// --- CShapeExplosion ---

PM_SPECIAL_SHAPE_DRAW_AT(CShapeExplosion, {})

ShapeOutline CShapeExplosion::Outline(const PlacedRect& r)
{
    const float a = r.W / 2, b = r.H / 2;
    const float cx = r.CentreX(), cy = r.CentreY();
    QPolygonF points;
    points.reserve(int(kBurstPoints.size()));
    for (const BurstPoint& p : kBurstPoints) {
        const double theta = p.angle * kElementDegreeFactor;
        const float rho = EllipseRadius(a, b, theta);
        const float f = float(p.factor);
        const float c = float(std::cos(theta));
        const float s = float(std::sin(theta));
        points << QPointF(cx + f * rho * c, cy + f * rho * s);
    }
    return ShapeOutline::MakePath(ClosedPath(points));
}

// --- CShapeMoon ---

PM_SPECIAL_SHAPE_DRAW_AT(CShapeMoon, {})

ShapeOutline CShapeMoon::Outline(const PlacedRect& r)
{
    const float X = r.X, Y = r.Y, W = r.W, H = r.H;
    const float k = float(double(-W) * kMoonThickness);
    const QRectF outer(X, Y, W, H);
    const QRectF inner(X - k, Y, W + 2 * k, H);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Down the left half of the outer ellipse, from its bottom point up to its
    // top point, then back down the left half of the inner one.
    ArcMoveTo(path, outer, 90);
    ArcTo(path, outer, 90, 180);
    ArcTo(path, inner, -90, -180);
    path.closeSubpath();
    return ShapeOutline::MakePath(path);
}

// --- CShapeSun ---

namespace {
ShapePipelineOptions SunOptions()
{
    ShapePipelineOptions options;
    options.drawAfterOutline = [](QPainter& g, const QPen&, const PlacedRect& r) {
        const QList<QLineF> rays = CShapeSun::Rays(r);
        g.drawLines(rays.constData(), int(rays.size()));
    };
    return options;
}
} // namespace

PM_SPECIAL_SHAPE_DRAW_AT(CShapeSun, SunOptions())

ElementRect CShapeSun::GetPaintBounds() const
{
    // The rays end on a circle about the ellipse.
    const QRectF r = m_rect.ToRectF();
    const double reach = double(EllipseRadius(r.width() / 2, r.height() / 2, kSunRayStep)) * kSunRayOuter;
    const QRectF rays(r.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    return TurnedPaintBounds(*this, r.normalized().united(rays), m_nAngle, m_bShadow != 0);
}

ShapeOutline CShapeSun::Outline(const PlacedRect& r)
{
    const QRectF box = r.ToRectF();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    ArcMoveTo(path, box, 0);
    ArcTo(path, box, 0, 360);
    path.closeSubpath();
    return ShapeOutline::MakePath(path);
}

QList<QLineF> CShapeSun::Rays(const PlacedRect& r)
{
    // The rays stand on a circle through the ellipse's points at 45 degrees,
    // whatever the ellipse's proportions.
    const float rho = EllipseRadius(r.W / 2, r.H / 2, kSunRayStep);
    const float inner = float(double(rho) * kSunRayInner);
    const float outer = float(double(rho) * kSunRayOuter);
    const float cx = r.CentreX(), cy = r.CentreY();
    QList<QLineF> rays;
    rays.reserve(8);
    for (int i = 0; i < 16; i += 2) {
        const double angle = i * kSunRayStep * 0.5;
        const float c = float(std::cos(angle));
        const float s = float(std::sin(angle));
        rays << QLineF(cx + c * inner, cy + s * inner, cx + c * outer, cy + s * outer);
    }
    return rays;
}
