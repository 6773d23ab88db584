// The special shapes (balloons, star, burst, moon, sun): their create
// values, copies and records, the geometry of their outlines, and what they
// draw through the shape pipeline (the star's extra quarter turn and its
// shadow, the sun's rays, the tails beyond the rectangle, the crescent).

#include "elements/CElement.h"
#include "elements/ShapePipeline.h"
#include "elements/SpecialShapes.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pixel tests draw unsmoothed so that colours away from edges are exact.
class SpecialShapeDrawing : public UnsmoothedDrawing {};

// A vector turned counter-clockwise on the page by the degrees, as the
// drawing turns an element.
QPointF TurnedOnPage(QPointF v, double degrees)
{
    return QTransform().rotate(-degrees).map(v);
}

QPoint Rounded(QPointF p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// The first points of a path: the corners of a closed polygon without the
// closing point.
QList<QPointF> Corners(const QPainterPath& path, int count)
{
    QList<QPointF> points;
    for (int i = 0; i < std::min(count, path.elementCount()); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

::testing::AssertionResult PointNear(QPointF actual, QPointF expected, double tolerance = 0.05)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance
        && std::abs(actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y()
                                         << ") is not near (" << expected.x() << ", "
                                         << expected.y() << ")";
}

// One row per class: how to make it, what its create constructor sets, and
// a point inside its outline when it fills (100, 100)-(200, 200).
struct ShapeClass {
    const char* name;
    std::function<CElement*(QPoint, QPoint)> make;
    quint16 kind;
    int fillStyle;
    QRgb line, fill, fill2;
    int shadow;
    QPoint inside;
};

const std::vector<ShapeClass>& ShapeClasses()
{
    static const std::vector<ShapeClass> classes = {
        {"CCalloutBL", [](QPoint a, QPoint b) { return new CCalloutBL(a, b); }, 201, 32, 0xFF7F7F7F, kWhite, 0xFF7F7F7F, 1, {150, 150}},
        {"CCalloutBR", [](QPoint a, QPoint b) { return new CCalloutBR(a, b); }, 202, 35, 0xFF7F7F7F, kWhite, 0xFF7F7F7F, 1, {150, 150}},
        {"CShapeStar", [](QPoint a, QPoint b) { return new CShapeStar(a, b); }, 207, 35, 0xFFC0C0C0, kWhite, 0xFF0000FF, 0, {150, 150}},
        {"CShapeExplosion", [](QPoint a, QPoint b) { return new CShapeExplosion(a, b); }, 208, 32, 0xFF7F7F7F, kWhite, 0xFF7F7F7F, 1, {150, 150}},
        {"CShapeMoon", [](QPoint a, QPoint b) { return new CShapeMoon(a, b); }, 209, 36, 0xFF7F7F7F, kWhite, 0xFF8080FF, 0, {108, 150}},
        {"CShapeSun", [](QPoint a, QPoint b) { return new CShapeSun(a, b); }, 211, 33, 0xFFFF7F00, 0xFFFF7F00, 0xFFFFFF00, 0, {150, 150}},
    };
    return classes;
}

std::unique_ptr<CElement> Make(const ShapeClass& c, QPoint a, QPoint b)
{
    return std::unique_ptr<CElement>(c.make(a, b));
}

// A shape filled solid red with no outline, as the outline tests draw it.
void FillRedNoOutline(CElement& e)
{
    e.m_nFillPattern = 1;
    e.m_clrFill = kRed;
    e.m_nLineWidth = 0;
    e.m_bShadow = 0;
}

} // namespace

// --- create values, copies and records -------------------------------------------

TEST(SpecialShapes, CreateValuesCloneAndRecordOfEveryClass)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);

        // Create constructor: corners in any order, then the class's values
        // over the base defaults.
        std::unique_ptr<CElement> e = Make(c, QPoint(240, 30), QPoint(60, 190));
        ExpectCreated(*e, {c.name, c.kind, c.fillStyle, c.line, c.fill, c.fill2, 0, c.shadow});
        EXPECT_EQ(e->m_bLocked, 0);

        // The reading factory's object.
        ExpectBlankFromFactory(c.name);

        // Clone: same class and every stored field, never locked.
        SetEveryShapeField(*e);
        std::unique_ptr<CElement> clone(e->Clone());
        EXPECT_STREQ(clone->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(clone->m_nKind, c.kind);
        EXPECT_EQ(clone->m_bLocked, 0);
        EXPECT_EQ(clone->m_clrLine, e->m_clrLine);
        EXPECT_EQ(clone->m_clrFill, e->m_clrFill);
        EXPECT_EQ(clone->m_clrFill2, e->m_clrFill2);
        EXPECT_EQ(clone->m_nFillPattern, 17);
        EXPECT_EQ(clone->m_bShadow, 1);
        EXPECT_EQ(clone->m_nAngle, 33);
        EXPECT_EQ(clone->m_nOpacity, 140);
        EXPECT_EQ(clone->m_nPage, 3);
        EXPECT_EQ(Record(*clone), Record(*e));

        // Record: exactly the base record, no tail.
        CElement base;
        CopyElementBase(&base, e.get());
        const QByteArray record = Record(*e);
        EXPECT_EQ(record, Record(base));

        // Round trip through the object framing.
        const std::unique_ptr<CElement> back = RoundTrip(*e);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(back->m_bLocked, 0);
        EXPECT_EQ(back->m_rect, ElementRect(60, 30, 240, 190));
        EXPECT_EQ(Record(*back), record);
    }
}

// --- geometry -----------------------------------------------------------------------

// A star 200 wide and 100 high: outer points 100 from the centre, inner ones
// 100 / 2.618; after the extra quarter turn one point is straight up, the
// two lower ones about 81 below the centre (outside the rectangle) and the
// two side ones about 31 above it (inside). The height does not shape it.
TEST(SpecialShapeGeometry, StarPoints)
{
    const PlacedRect r{50, 100, 200, 100};   // centre (150, 150)
    const QList<QPointF> points = Corners(CShapeStar::Outline(r).path, 10);
    ASSERT_EQ(points.size(), 10);
    const QPointF centre(150, 150);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QPointF v = points[i] - centre;
        EXPECT_NEAR(std::hypot(v.x(), v.y()), i % 2 == 0 ? 100.0 : 100.0 / 2.618034, 1e-3);
    }

    // On the page, after the quarter turn about the centre.
    const QPointF expectedOuter[5] = {
        {245.106, 119.098},   // right side, inside the rectangle
        {208.779, 230.902},   // down-right, below it
        {91.221, 230.902},    // down-left, below it
        {54.894, 119.098},    // left side, inside it
        {150.0, 50.0},        // straight up
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const QPointF onPage = centre + TurnedOnPage(points[2 * k] - centre, CShapeStar::kExtraTurn);
        EXPECT_TRUE(PointNear(onPage, expectedOuter[k], 0.01));
    }

    const PlacedRect taller{50, 50, 200, 200};   // same centre, twice the height
    EXPECT_EQ(Corners(CShapeStar::Outline(taller).path, 10), points);
}

// The burst's points: the row's share of the ellipse's radius in the row's
// direction.
TEST(SpecialShapeGeometry, BurstPoints)
{
    struct Case { float w, h; int row; QPointF fromCentre; } cases[] = {
        {200, 200, 1, {100, 0}},
        {200, 200, 18, {0, -40}},      // 270 degrees, 0.4
        {200, 200, 9, {-30.782, 84.572}},   // 110 degrees, 0.9
        {200, 100, 1, {100, 0}},
        {200, 100, 18, {0, -20}},
        {200, 100, 13, {-97.362, 17.167}},  // 170 degrees, 1.0: the ellipse's radius there
        {0, 0, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " row " << c.row);
        const PlacedRect r{20, 30, c.w, c.h};
        const QList<QPointF> points = Corners(CShapeExplosion::Outline(r).path, 24);
        ASSERT_EQ(points.size(), 24);
        EXPECT_TRUE(PointNear(points[c.row - 1] - QPointF(r.CentreX(), r.CentreY()), c.fromCentre));
    }
}

// The balloons reach half the height below their rectangle, the tip on the
// left or right edge.
TEST(SpecialShapeGeometry, BalloonTailsReachBelowTheRectangle)
{
    const PlacedRect r{100, 50, 160, 100};
    struct Case { const char* name; ShapeOutline outline; QPointF tip; } cases[] = {
        {"CCalloutBL", CCalloutBL::Outline(r), {100, 200}},
        {"CCalloutBR", CCalloutBR::Outline(r), {260, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outline.form, ShapeOutline::Path);
        EXPECT_EQ(c.outline.fillKind, kindRectRound);
        const QRectF bounds = c.outline.path.boundingRect();
        EXPECT_NEAR(bounds.left(), 100, 1e-3);
        EXPECT_NEAR(bounds.top(), 50, 1e-3);
        EXPECT_NEAR(bounds.right(), 260, 1e-3);
        EXPECT_NEAR(bounds.bottom(), 200, 1e-3);
        bool tipFound = false;
        for (const QPointF& p : Corners(c.outline.path, c.outline.path.elementCount()))
            tipFound = tipFound || PointNear(p, c.tip, 1e-3);
        EXPECT_TRUE(tipFound);
    }
}

// The sun's rays stand on a circle through the ellipse's points at 45
// degrees, from 1.2 to 1.6 times its radius, every 45 degrees from 0.
TEST(SpecialShapeGeometry, SunRays)
{
    struct Case { float w, h; double rho; } cases[] = {
        {100, 100, 50},
        {200, 100, 79.0569},   // sqrt(100² / 2 + 50² / 2)
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const PlacedRect r{40, 60, c.w, c.h};
        const QPointF centre(r.CentreX(), r.CentreY());
        const QList<QLineF> rays = CShapeSun::Rays(r);
        ASSERT_EQ(rays.size(), 8);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const double a = i * M_PI / 4;
            const QPointF dir(std::cos(a), std::sin(a));
            EXPECT_TRUE(PointNear(rays[i].p1() - centre, dir * c.rho * 1.2, 1e-3 * (1 + c.rho)));
            EXPECT_TRUE(PointNear(rays[i].p2() - centre, dir * c.rho * 1.6, 1e-3 * (1 + c.rho)));
        }
        const QRectF ellipse = CShapeSun::Outline(r).path.boundingRect();
        EXPECT_TRUE(PointNear(ellipse.topLeft(), QPointF(40, 60), 1e-3));
        EXPECT_TRUE(PointNear(ellipse.bottomRight(), QPointF(40 + c.w, 60 + c.h), 1e-3));
    }
}

// --- drawing through the pipeline ------------------------------------------------

// Every class turned by 90 degrees with half opacity and a shadow far to the
// side: the fill shows the opacity, the colours keep it, and the shadow turns
// with the shape (to the upper right; the star turns a quarter more, so its
// shadow lies upper left).
TEST_F(SpecialShapeDrawing, OpacityAndTheShadowSideWhenTurned)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e = Make(c, QPoint(100, 100), QPoint(200, 200));
        e->m_nAngle = 90;
        e->m_nOpacity = 128;
        e->m_nFillPattern = 1;
        e->m_clrFill = kRed;
        e->m_clrLine = kRed;
        e->m_nLineWidth = 0;
        e->m_bShadow = 1;
        e->m_clrShadow = 0x000000;
        e->m_nShadowDX = 70;
        e->m_nShadowDY = 70;
        const QImage image = Render(*e);

        EXPECT_EQ(qAlpha(e->m_clrFill), 128);
        EXPECT_EQ(qAlpha(e->m_clrFill2), 128);
        EXPECT_EQ(qAlpha(e->m_clrLine), 128);

        const double turn = 90 + (c.kind == kindShapeStar ? CShapeStar::kExtraTurn : 0);
        const QPointF centre(150, 150);
        const QPointF inside = centre + TurnedOnPage(QPointF(c.inside) - centre, turn);
        // Half-transparent red over white, inside the turned outline.
        EXPECT_TRUE(Near(image.pixel(Rounded(inside)), qRgb(255, 127, 127)));

        const QPointF shadow = TurnedOnPage(QPointF(70, 70), turn);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QPoint probe = Rounded(inside + TurnedOnPage(shadow, 90 * quarter));
            SCOPED_TRACE(testing::Message() << probe.x() << "," << probe.y());
            EXPECT_EQ(image.pixel(probe), quarter == 0 ? kBlack : kWhite);
        }
    }
}

// An unturned star has a point straight up; its angle adds to the quarter
// turn. Probed along each point's axis (inside the arm) and along each notch
// (outside the inner pentagon's corners).
TEST_F(SpecialShapeDrawing, StarPointsFollowItsAngle)
{
    for (int angle : {0, 90, 30, -45}) {
        SCOPED_TRACE(angle);
        CShapeStar star(QPoint(50, 100), QPoint(250, 200));   // centre (150, 150), radius 100
        FillRedNoOutline(star);
        star.m_nAngle = angle;
        const QImage image = Render(star);
        const QPointF centre(150, 150);
        EXPECT_EQ(image.pixel(150, 150), kRed);
        for (int k = 0; k < 5; ++k) {
            const double point = (270 + 72 * k - angle) * M_PI / 180;   // clockwise on the page
            const double notch = point + 36 * M_PI / 180;
            const QPoint inArm = Rounded(centre + 85 * QPointF(std::cos(point), std::sin(point)));
            const QPoint inNotch = Rounded(centre + 60 * QPointF(std::cos(notch), std::sin(notch)));
            SCOPED_TRACE(k);
            EXPECT_EQ(image.pixel(inArm), kRed);
            EXPECT_EQ(image.pixel(inNotch), kWhite);
        }
    }
}

// The star's shadow offsets turn with its quarter turn: an unturned star
// with the default offsets (8, 8) has its shadow 8 right and 8 up.
TEST_F(SpecialShapeDrawing, StarShadowLiesUpAndRight)
{
    struct Case { int dx, dy; QPoint shadowArm; QPoint notShadow; } cases[] = {
        // A point on the shadow's top arm, 85 above the shadow's centre, and
        // that point for the offsets taken the wrong way.
        {8, 8, {158, 57}, {142, 57}},     // turned the other way round
        {40, 0, {150, 25}, {190, 65}},    // not turned
        {0, 40, {190, 65}, {110, 65}},    // turned clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        CShapeStar star(QPoint(50, 100), QPoint(250, 200));
        FillRedNoOutline(star);
        star.m_bShadow = 1;
        star.m_clrShadow = 0x000000;
        star.m_nShadowDX = c.dx;
        star.m_nShadowDY = c.dy;
        const QImage image = Render(star);
        EXPECT_EQ(image.pixel(c.shadowArm), kBlack);
        EXPECT_EQ(image.pixel(c.notShadow), kWhite);
        EXPECT_EQ(image.pixel(150, 150), kRed);   // the star over its shadow
    }
}

// The fill renderer gets the star's path: a path gradient paints fill
// colour 2 at the centre and nothing between the points.
TEST_F(SpecialShapeDrawing, TheFillStyleReachesTheRenderer)
{
    CShapeStar star(QPoint(50, 100), QPoint(250, 200));
    star.m_nFillPattern = 37;
    star.m_clrFill = kRed;
    star.m_clrFill2 = kBlue;
    star.m_nLineWidth = 0;
    const QImage image = Render(star);
    EXPECT_TRUE(Near(image.pixel(150, 150), kBlue, 12));
    EXPECT_EQ(image.pixel(150 + 70, 150 - 40), kWhite);   // between the top and the right point
    EXPECT_EQ(image.pixel(150, 150 + 70), kWhite);        // between the two lower points
}

// A sun with line width 0 has no ellipse outline but draws its eight rays;
// a wider pen draws both. Rays have no fill and cast no shadow.
TEST_F(SpecialShapeDrawing, SunRaysAtAnyWidth)
{
    CShapeSun sun(QPoint(100, 100), QPoint(200, 200));   // radius 50: rays from 60 to 80
    sun.m_nFillPattern = 0;
    sun.m_clrLine = kBlack;
    sun.m_nLineWidth = 0;
    QImage image = Render(sun);
    for (QPoint ray : {QPoint(220, 150), QPoint(150, 220), QPoint(80, 150), QPoint(150, 80),
                       QPoint(199, 199), QPoint(101, 101), QPoint(199, 101), QPoint(101, 199)})
        EXPECT_TRUE(InkNear(image, ray, kBlack)) << ray.x() << "," << ray.y();
    EXPECT_FALSE(InkNear(image, QPoint(200, 150), kBlack));   // no ellipse
    EXPECT_FALSE(InkNear(image, QPoint(150, 100), kBlack));
    EXPECT_FALSE(InkNear(image, QPoint(215, 177), kBlack));   // between two rays

    sun.m_nLineWidth = 2;
    image = Render(sun);
    EXPECT_TRUE(InkNear(image, QPoint(200, 150), kBlack));
    EXPECT_TRUE(InkNear(image, QPoint(220, 150), kBlack));
    EXPECT_EQ(image.pixel(150, 150), kWhite);

    // A wide sun: the rays stand on a circle, not on the ellipse.
    CShapeSun wide(QPoint(50, 100), QPoint(250, 200));   // rays from 94.9 to 126.5
    wide.m_nFillPattern = 0;
    wide.m_clrLine = kBlack;
    image = Render(wide);
    EXPECT_TRUE(InkNear(image, QPoint(260, 150), kBlack));
    EXPECT_TRUE(InkNear(image, QPoint(150, 40), kBlack));
    EXPECT_FALSE(InkNear(image, QPoint(150, 84), kBlack));   // where a ray on the ellipse would start

    // The shadow is the ellipse alone.
    CShapeSun shadowed(QPoint(40, 40), QPoint(100, 100));   // centre (70, 70), rays 36 to 48
    shadowed.m_nFillPattern = 1;
    shadowed.m_clrFill = kRed;
    shadowed.m_clrLine = kGreen;
    shadowed.m_nLineWidth = 2;
    shadowed.m_bShadow = 1;
    shadowed.m_clrShadow = 0x000000;
    shadowed.m_nShadowDX = 150;
    shadowed.m_nShadowDY = 0;
    image = Render(shadowed);
    EXPECT_EQ(image.pixel(70, 70), kRed);
    EXPECT_TRUE(InkNear(image, QPoint(112, 70), kGreen));
    EXPECT_EQ(image.pixel(220, 70), kBlack);
    for (QPoint shadowRay : {QPoint(262, 70), QPoint(220, 112), QPoint(220, 28)})
        EXPECT_FALSE(InkNear(image, shadowRay, kBlack)) << shadowRay.x() << "," << shadowRay.y();
}

// The tails: the left balloon's stands between a quarter and a half of the
// width and points down-left, the right one's between a half and three
// quarters, pointing down-right; both reach below the rectangle, and the
// outline leaves the tail open into the box.
TEST_F(SpecialShapeDrawing, BalloonTails)
{
    struct Case {
        const char* name;
        std::function<CElement*(QPoint, QPoint)> make;
        QPoint inTail, otherTail;
        QPoint bottomEdge, tailOpening;
    } cases[] = {
        {"CCalloutBL", [](QPoint a, QPoint b) { return new CCalloutBL(a, b); },
         {140, 167}, {220, 167}, {200, 150}, {160, 150}},
        {"CCalloutBR", [](QPoint a, QPoint b) { return new CCalloutBR(a, b); },
         {220, 167}, {140, 167}, {160, 150}, {200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e(c.make(QPoint(100, 50), QPoint(260, 150)));
        FillRedNoOutline(*e);
        QImage image = Render(*e);
        EXPECT_EQ(image.pixel(180, 100), kRed);
        EXPECT_EQ(image.pixel(c.inTail), kRed);
        EXPECT_EQ(image.pixel(c.otherTail), kWhite);
        EXPECT_EQ(image.pixel(102, 52), kWhite);    // rounded corners: 40 by 25
        EXPECT_EQ(image.pixel(258, 52), kWhite);
        EXPECT_EQ(image.pixel(110, 148), kWhite);
        EXPECT_EQ(image.pixel(250, 148), kWhite);
        EXPECT_EQ(image.pixel(140, 52), kRed);

        e->m_nFillPattern = 0;
        e->m_nLineWidth = 1;
        e->m_clrLine = kGreen;
        image = Render(*e);
        EXPECT_TRUE(InkNear(image, c.bottomEdge, kGreen));
        EXPECT_FALSE(InkNear(image, c.tailOpening, kGreen));
        EXPECT_EQ(image.pixel(180, 100), kWhite);
    }
}

// A moon 100 wide is 20 thick at mid-height and opens to the right.
TEST_F(SpecialShapeDrawing, MoonCrescent)
{
    CShapeMoon moon(QPoint(100, 50), QPoint(200, 250));   // centre (150, 150)
    FillRedNoOutline(moon);
    const QImage image = Render(moon);
    struct Probe { int x, y; bool inside; } probes[] = {
        {102, 150, true}, {118, 150, true}, {123, 150, false}, {150, 150, false}, {190, 150, false},
        {126, 70, true}, {135, 70, false},    // outer edge at 120, inner at 132
        {126, 230, true}, {135, 230, false},
        {98, 150, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(image.pixel(p.x, p.y), p.inside ? kRed : kWhite);
    }
}

// A burst in a square of side 200: the row-1 spike reaches 100 right of the
// centre, the row-18 notch lies 40 above it.
TEST_F(SpecialShapeDrawing, BurstSpikesAndNotches)
{
    CShapeExplosion burst(QPoint(50, 50), QPoint(250, 250));
    FillRedNoOutline(burst);
    const QImage image = Render(burst);
    EXPECT_EQ(image.pixel(150, 150), kRed);
    EXPECT_EQ(image.pixel(230, 150), kRed);   // the row-1 spike
    EXPECT_EQ(image.pixel(252, 150), kWhite);
    EXPECT_EQ(image.pixel(150, 115), kRed);   // under the row-18 notch
    EXPECT_EQ(image.pixel(150, 105), kWhite);
    EXPECT_EQ(image.pixel(150 + 60, 150 + 16), kWhite);   // the row-2 notch at 15 degrees, 40 out
}

// The cell arguments move the drawing, not the element.
TEST_F(SpecialShapeDrawing, CellPlacementMovesTheDrawing)
{
    CShapeExplosion burst(QPoint(10, 20), QPoint(50, 60));
    FillRedNoOutline(burst);
    // Column 2 of cells 100 wide with a 0.5 inch gap, row 3 of cells 30 high,
    // left margin 0.2 and top margin -0.1 inch: shifted by (170, 50).
    const QImage image = Render(burst, [&](QPainter& p) {
        burst.DrawAt(p, 2, 3, 0.2f, -0.1f, 0.0f, 0.5f, 100, 30);
    });
    EXPECT_EQ(image.pixel(200, 90), kRed);
    EXPECT_EQ(image.pixel(30, 40), kWhite);
    EXPECT_EQ(burst.m_rect, ElementRect(10, 20, 50, 60));
}

// A shape made by a click without a drag has no size: it leaves at most a
// dot where it stands, never a line from elsewhere (from the origin of its
// path, say).
TEST_F(SpecialShapeDrawing, ShapesWithNoSizeDrawOnlyWhereTheyStand)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);
        for (int angle : {0, 30}) {
            std::unique_ptr<CElement> e = Make(c, QPoint(200, 200), QPoint(200, 200));
            e->m_nLineWidth = 3;
            e->m_bShadow = 1;
            e->m_nAngle = angle;
            const QImage image = Render(*e);
            int strays = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != kWhite && (std::abs(x - 200) > 6 || std::abs(y - 200) > 6))
                        ++strays;
            EXPECT_EQ(strays, 0);
        }
    }
}

// Damaged records may hold any values: drawing still ends, the geometry
// stays finite and the element keeps its rectangle.
TEST_F(SpecialShapeDrawing, ExtremeValuesDrawWithoutFault)
{
    const ElementRect rects[] = {
        ElementRect(300, 300, 100, 100), ElementRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
        ElementRect(120, 120, 120, 120), ElementRect(100, 100, 101, 300),
        ElementRect(100, 100, 300, 100),
    };
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);
        for (const ElementRect& rect : rects) {
            for (int style : {c.fillStyle, 40, 0}) {
                std::unique_ptr<CElement> e = Make(c, QPoint(0, 0), QPoint(1, 1));
                e->m_rect = rect;
                e->m_nAngle = INT_MIN;
                e->m_nLineWidth = 3;
                e->m_nDashStyle = 2;
                e->m_nShadowAlpha = 1000;
                e->m_bShadow = 1;
                e->m_nFillPattern = style;
                Render(*e);
                EXPECT_EQ(e->m_rect, rect);
            }
        }
    }
    for (float size : {0.0f, -50.0f, 4.3e9f}) {
        SCOPED_TRACE(size);
        const PlacedRect r{10, 10, size, size};
        for (auto outline : {&CCalloutBL::Outline, &CCalloutBR::Outline, &CShapeStar::Outline,
                             &CShapeExplosion::Outline, &CShapeMoon::Outline, &CShapeSun::Outline}) {
            const QRectF bounds = outline(r).path.boundingRect();
            EXPECT_TRUE(std::isfinite(bounds.left()) && std::isfinite(bounds.right())
                        && std::isfinite(bounds.top()) && std::isfinite(bounds.bottom()));
        }
        for (const QLineF& ray : CShapeSun::Rays(r))
            EXPECT_TRUE(std::isfinite(ray.x1()) && std::isfinite(ray.y2()));
    }
}
