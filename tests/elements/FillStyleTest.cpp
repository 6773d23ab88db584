// The fill renderer: every fill style painted into small pictures and probed
// away from the edges.

#include "elements/CElement.h"
#include "elements/FillStyle.h"
#include "elements/HatchPatterns.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QSet>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {

constexpr QRgb kRed = 0xFFFF0000;    // fill
constexpr QRgb kBlue = 0xFF0000FF;   // fill 2
constexpr QRgb kBack = 0xFF00FF00;   // the picture before filling (green)

struct Canvas {
    QImage image;
    explicit Canvas(int w = 100, int h = 60) : image(w, h, QImage::Format_ARGB32)
    {
        image.fill(kBack);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
};

// Paints one fill over the whole canvas (or the given bounds), smoothing off.
Canvas Paint(int style, int kind = kindRectangle, QRectF bounds = QRectF(0, 0, 100, 60),
             const QPainterPath* path = nullptr,
             std::function<void(QPainter&)> setup = {})
{
    Canvas c;
    QPainter p(&c.image);
    if (setup)
        setup(p);
    FillShapeWithStyle(p, bounds, style, kRed, kBlue, kind, nullptr, 0, path);
    return c;
}

// Share of the way from blue (fill 2) to red (fill) of a pixel on a
// red-blue gradient: 0 = fill 2, 1 = fill.
double TowardsFill(QRgb px) { return qRed(px) / 255.0; }

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 2)
{
    const int d = std::max({std::abs(qRed(actual) - qRed(expected)),
                            std::abs(qGreen(actual) - qGreen(expected)),
                            std::abs(qBlue(actual) - qBlue(expected)),
                            std::abs(qAlpha(actual) - qAlpha(expected))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << QString::number(actual, 16).toStdString() << " is not near "
        << QString::number(expected, 16).toStdString();
}

} // namespace

// 0, 1 and every value outside 0..42 fill solid with the fill colour.
TEST(FillShapeWithStyle, SolidStylesAndOutOfRangeValuesFillWithTheFillColour)
{
    for (int style : {0, 1, -1, 43, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(style);
        const Canvas c = Paint(style);
        for (QPoint pt : {QPoint(0, 0), QPoint(50, 30), QPoint(99, 59)})
            EXPECT_EQ(c.At(pt.x(), pt.y()), kRed);
    }
}

// The element's form leaves an element unfilled when its style is 0 or its
// no-fill flag is set, and uses its colours otherwise.
TEST(FillShapeWithStyle, ElementWithStyleZeroOrNoFillPaintsNothing)
{
    struct Case { int style; int noFill; bool painted; } cases[] = {
        {0, 0, false}, {1, 1, false}, {25, 1, false}, {1, 0, true}, {7, 0, true}, {-5, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        CElement e;
        e.m_nFillPattern = k.style;
        e.m_bNoFill = k.noFill;
        e.m_clrFill = kRed;
        e.m_clrFill2 = kBlue;
        Canvas c;
        QPainter p(&c.image);
        FillShapeWithStyle(p, e, QRectF(0, 0, 100, 60), kindRectangle);
        p.end();
        // Two neighbouring rows, so a hatch shows on one of them.
        const bool painted = c.At(50, 30) != kBack || c.At(50, 31) != kBack;
        EXPECT_EQ(painted, k.painted);
    }
}

// Each linear family runs in its direction: the start corner or edge in one
// colour, the far one in the other, the bell blend with fill 2 at both ends
// and the fill in the middle. The diagonals span the bounds corner to corner,
// so the two other corners take the middle colour even on a non-square shape.
TEST(FillShapeWithStyle, LinearGradientsRunInTheirDirections)
{
    struct Probe { QPoint pt; double towardsFill; };
    struct Case { int style; std::vector<Probe> probes; } cases[] = {
        {25, {{{0, 30}, 0.0}, {{99, 30}, 1.0}, {{49, 5}, 0.5}}},
        {27, {{{0, 30}, 1.0}, {{99, 30}, 0.0}, {{49, 55}, 0.5}}},
        {28, {{{50, 0}, 0.0}, {{50, 59}, 1.0}, {{5, 29}, 0.5}}},
        {31, {{{0, 0}, 0.0}, {{99, 59}, 1.0}, {{99, 0}, 0.5}, {{0, 59}, 0.5}}},
        {33, {{{0, 0}, 1.0}, {{99, 59}, 0.0}, {{99, 0}, 0.5}, {{0, 59}, 0.5}}},
        {34, {{{99, 0}, 0.0}, {{0, 59}, 1.0}, {{0, 0}, 0.5}, {{99, 59}, 0.5}}},
        {36, {{{99, 0}, 1.0}, {{0, 59}, 0.0}, {{0, 0}, 0.5}, {{99, 59}, 0.5}}},
        // Bell blends: fill 2 at the ends, the fill in the middle.
        {26, {{{0, 30}, 0.0}, {{99, 30}, 0.0}, {{49, 10}, 1.0}, {{50, 50}, 1.0}}},
        {29, {{{50, 0}, 0.0}, {{50, 59}, 0.0}, {{10, 29}, 1.0}, {{90, 30}, 1.0}}},
        {32, {{{0, 0}, 0.0}, {{99, 59}, 0.0}, {{99, 0}, 1.0}, {{0, 59}, 1.0}}},
        {35, {{{99, 0}, 0.0}, {{0, 59}, 0.0}, {{0, 0}, 1.0}, {{99, 59}, 1.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        const Canvas c = Paint(k.style);
        for (const Probe& pr : k.probes) {
            SCOPED_TRACE(testing::Message() << pr.pt.x() << "," << pr.pt.y());
            const QRgb px = c.At(pr.pt.x(), pr.pt.y());
            EXPECT_EQ(qGreen(px), 0);
            EXPECT_NEAR(TowardsFill(px), pr.towardsFill, 0.04);
            EXPECT_NEAR(qRed(px) + qBlue(px), 255, 2);
        }
    }
}

// The reversed vertical gradient paints exactly as the plain one.
TEST(FillShapeWithStyle, Style30PaintsAsStyle28)
{
    EXPECT_EQ(Paint(30).image, Paint(28).image);
    EXPECT_NE(Paint(30).image, Paint(27).image);
}

// The bell follows the normal distribution: a quarter of the way along it is
// half risen, and a tenth of the way (one fifth of the rise, 1.2 standard
// deviations below its middle) only about a tenth, well under a straight or
// sine-shaped ramp. It is symmetric and rises steadily to the middle.
TEST(FillShapeWithStyle, BellBlendFollowsTheNormalDistribution)
{
    EXPECT_DOUBLE_EQ(BellBlendFactor(0.0), 0.0);
    EXPECT_DOUBLE_EQ(BellBlendFactor(1.0), 0.0);
    EXPECT_DOUBLE_EQ(BellBlendFactor(0.5), 1.0);
    EXPECT_NEAR(BellBlendFactor(0.25), 0.5, 1e-12);
    EXPECT_NEAR(BellBlendFactor(0.1), 0.0967, 0.0005);   // (Phi(-1.2) - Phi(-2)) / (Phi(2) - Phi(-2))
    for (int i = 0; i < 50; ++i) {
        const double t = i / 100.0;
        EXPECT_NEAR(BellBlendFactor(t), BellBlendFactor(1.0 - t), 1e-12);
        EXPECT_LT(BellBlendFactor(t), BellBlendFactor(t + 0.01));
    }

    // And the painted gradient follows it between the stops.
    const Canvas c = Paint(26, kindRectangle, QRectF(0, 0, 100, 60));
    for (int x : {5, 10, 20, 25, 40, 60, 75, 90}) {
        SCOPED_TRACE(x);
        const double expected = BellBlendFactor((x + 0.5) / 100.0);
        EXPECT_NEAR(TowardsFill(c.At(x, 30)), expected, 0.02);
    }
}

// Gradients turn with the painter's transform (hatches do not, see below).
TEST(FillShapeWithStyle, GradientsTurnWithThePainter)
{
    // A vertical gradient on a square turned a quarter about its centre runs
    // from right to left on the picture.
    const Canvas c = Paint(28, kindRectangle, QRectF(20, 0, 60, 60), nullptr, [](QPainter& p) {
        p.translate(50, 30);
        p.rotate(90);
        p.translate(-50, -30);
    });
    EXPECT_NEAR(TowardsFill(c.At(78, 30)), 0.0, 0.04);
    EXPECT_NEAR(TowardsFill(c.At(21, 30)), 1.0, 0.04);
    EXPECT_NEAR(TowardsFill(c.At(50, 2)), TowardsFill(c.At(50, 57)), 0.02);
}

// Path gradients: fill 2 at the centre, the fill at the edge of their path,
// and nothing painted outside that path.
TEST(FillShapeWithStyle, PathGradientsCentreOnFill2AndStayInTheirPath)
{
    struct Probe { QPoint pt; double towardsFill; };
    struct Case { int style; std::vector<Probe> probes; } cases[] = {
        {37, {{{50, 30}, 0.0}, {{25, 30}, 0.5}, {{50, 15}, 0.5}, {{1, 30}, 1.0}}},
        {38, {{{0, 0}, 0.0}, {{50, 15}, 0.5}, {{25, 30}, 0.5}, {{99, 30}, 1.0}, {{30, 59}, 1.0}}},
        {39, {{{99, 0}, 0.0}, {{50, 15}, 0.5}, {{74, 30}, 0.5}, {{0, 30}, 1.0}}},
        {40, {{{99, 59}, 0.0}, {{50, 45}, 0.5}, {{0, 30}, 1.0}, {{50, 0}, 1.0}}},
        {41, {{{0, 59}, 0.0}, {{50, 45}, 0.5}, {{99, 30}, 1.0}, {{50, 0}, 1.0}}},
        // Rectangular rings about the middle: a point half way to the side
        // edge and one half way to the top edge match.
        {42, {{{50, 30}, 0.0}, {{25, 30}, 0.5}, {{50, 15}, 0.5}, {{25, 15}, 0.5},
              {{0, 30}, 1.0}, {{99, 59}, 1.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        const Canvas c = Paint(k.style);
        for (const Probe& pr : k.probes) {
            SCOPED_TRACE(testing::Message() << pr.pt.x() << "," << pr.pt.y());
            const QRgb px = c.At(pr.pt.x(), pr.pt.y());
            EXPECT_EQ(qGreen(px), 0);
            EXPECT_NEAR(TowardsFill(px), pr.towardsFill, 0.05);
        }
    }
}

// Style 37 on a rectangle keeps the corners outside the inscribed ellipse
// unpainted; so does any outline reaching past the ellipse. Styles 38 to 42
// reach exactly the bounds, whatever the outline.
TEST(FillShapeWithStyle, PathGradientsPaintNothingOutsideTheirPath)
{
    QPainterPath wide;   // an outline larger than the bounds
    wide.addRect(QRectF(-10, -10, 120, 80));
    const QRectF bounds(10, 10, 80, 40);

    const QPainterPath* paths[] = {nullptr, &wide};
    for (const QPainterPath* path : paths) {
        const int kind = path ? int(kindShapeArrowL) : int(kindRectangle);
        SCOPED_TRACE(kind);
        const Canvas ellipse = Paint(37, kind, bounds, path);
        for (QPoint corner : {QPoint(11, 11), QPoint(88, 11), QPoint(11, 48), QPoint(88, 48)})
            EXPECT_EQ(ellipse.At(corner.x(), corner.y()), kBack);
        EXPECT_NE(ellipse.At(50, 30), kBack);
        EXPECT_EQ(ellipse.At(5, 30), kBack);

        for (int style = 38; style <= 42; ++style) {
            SCOPED_TRACE(style);
            const Canvas c = Paint(style, kind, bounds, path);
            for (QPoint corner : {QPoint(10, 10), QPoint(89, 10), QPoint(10, 49), QPoint(89, 49)})
                EXPECT_NE(c.At(corner.x(), corner.y()), kBack);
            for (QPoint outside : {QPoint(5, 30), QPoint(95, 30), QPoint(50, 5), QPoint(50, 55)})
                EXPECT_EQ(c.At(outside.x(), outside.y()), kBack);
        }
    }
}

// With smoothing off every hatch paints exactly its two colours, both of
// them, and no two hatch styles share a pattern.
TEST(FillShapeWithStyle, HatchesPaintExactlyTheirTwoColours)
{
    QSet<QByteArray> tiles;
    for (int style = 2; style <= 24; ++style) {
        SCOPED_TRACE(style);
        const Canvas c = Paint(style, kindRectangle, QRectF(0, 0, 100, 60), nullptr,
                               [](QPainter& p) { p.translate(0.3, 0.7); });
        QSet<QRgb> colours;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                colours.insert(c.At(x, y));
        colours.remove(kBack);   // the fractional offset leaves an edge row and column
        EXPECT_EQ(colours, (QSet<QRgb>{kRed, kBlue}));

        const HatchTileBits bits = HatchTile(HatchStyleOfFill(style));
        tiles.insert(QByteArray(reinterpret_cast<const char*>(bits.data()), 8));
    }
    EXPECT_EQ(tiles.size(), 23);
    EXPECT_EQ(HatchStyleOfFill(1), -1);
    EXPECT_EQ(HatchStyleOfFill(25), -1);
}

// Hatches are fixed to the page: a cell of the tile covers one unit of the
// painter's coordinates, sharp (each pixel one cell's colour), moving and
// growing with the painter's transform; a shape turned about its centre
// keeps the hatch upright, on the grid of the unturned page. Lines run as
// the styles name them.
TEST(FillShapeWithStyle, HatchesAreFixedToThePage)
{
    struct Case { int style; std::function<bool(int x, int y)> fore; } cases[] = {
        {7, [](int, int y) { return y % 8 == 0; }},                  // horizontal
        {8, [](int x, int) { return x % 8 == 0; }},                  // vertical
        {9, [](int x, int y) { return x % 8 == y % 8; }},            // upper left to lower right
        {10, [](int x, int y) { return (x + y) % 8 == 7; }},         // upper right to lower left
        {11, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }}, // grid
    };
    const auto floorDiv = [](int a, int b) { return (a >= 0 ? a : a - b + 1) / b; };
    const auto mod8 = [](int a) { return ((a % 8) + 8) % 8; };
    struct Setup {
        const char* name;
        std::function<void(QPainter&)> apply;
        std::function<QPoint(int x, int y)> cell;   // the page's cell a pixel shows
    };
    const Setup setups[] = {
        {"one pixel a unit", [](QPainter&) {}, [](int x, int y) { return QPoint(x, y); }},
        {"moved", [](QPainter& p) { p.translate(3, 5); }, [](int x, int y) { return QPoint(x - 3, y - 5); }},
        {"three pixels a unit",
         [](QPainter& p) { p.scale(3, 3); },
         [&](int x, int y) { return QPoint(floorDiv(x, 3), floorDiv(y, 3)); }},
        {"two by three, moved",
         [](QPainter& p) { p.translate(-7, 4); p.scale(2, 3); },
         [&](int x, int y) { return QPoint(floorDiv(x + 7, 2), floorDiv(y - 4, 3)); }},
        {"turned about the centre",
         [](QPainter& p) { p.scale(2, 2); p.translate(50, 50); p.rotate(30); p.translate(-50, -50); },
         [&](int x, int y) { return QPoint(floorDiv(x, 2), floorDiv(y, 2)); }},
    };
    for (const Case& k : cases) {
        for (const Setup& setup : setups) {
            SCOPED_TRACE(testing::Message() << "style " << k.style << ", " << setup.name);
            const Canvas c = Paint(k.style, kindRectangle, QRectF(-200, -200, 500, 500), nullptr,
                                   setup.apply);
            int wrong = 0;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const QPoint cell = setup.cell(x, y);
                    wrong += c.At(x, y) != (k.fore(mod8(cell.x()), mod8(cell.y())) ? kBlue : kRed);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A drawing recorded at printer resolution and shown much smaller, as the
// print preview shows its pages: with hatches drawn as cells a grid hatch
// keeps its tint (15 cells of 64 in the foreground) over every part of the
// shape a whole number of tiles square, where its lines are narrower than a
// pixel.
TEST(FillShapeWithStyle, HatchesAsCellsKeepTheirTintWhenShownSmaller)
{
    QPicture picture;
    {
        QPainter p(&picture);
        p.scale(12, 12);   // 1200 dots per inch
        const ScopedHatchesAsCells asCells;
        EXPECT_TRUE(HatchesAsCells());
        FillShapeWithStyle(p, QRectF(10, 10, 300, 100), 11, 0xFFFFFFFF, 0xFF000000, kindRectangle);
    }
    EXPECT_FALSE(HatchesAsCells());
    const struct {
        double scale;   // pixels per unit where the drawing is shown
        int window;     // a whole number of tiles, in pixels
    } cases[] = {{0.5, 16}, {0.7, 28}};
    for (const auto& c : cases) {
        QImage shown(240, 100, QImage::Format_RGB32);
        shown.fill(Qt::white);
        {
            QPainter p(&shown);
            p.scale(c.scale / 12, c.scale / 12);
            p.drawPicture(0, 0, picture);
        }
        const int first = int(std::ceil(10 * c.scale));
        for (int top = first; top + c.window <= int(110 * c.scale); top += c.window) {
            for (int left = first; left + c.window <= int(310 * c.scale); left += c.window) {
                SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << left << ", " << top);
                double dark = 0;
                for (int y = top; y < top + c.window; ++y)
                    for (int x = left; x < left + c.window; ++x)
                        dark += (255 - qGray(shown.pixel(x, y))) / 255.0;
                EXPECT_NEAR(dark / (c.window * c.window), 15.0 / 64, 0.02);
            }
        }
    }
}

// Each kind fills its own outline; other kinds, and path kinds without a
// path, fill nothing. The painter's own state is left as it was.
TEST(FillShapeWithStyle, KindsFillTheirOutlines)
{
    const QRectF bounds(0, 0, 100, 60);
    {
        const Canvas diamond = Paint(1, kindRhombus, bounds);
        EXPECT_EQ(diamond.At(50, 30), kRed);
        EXPECT_EQ(diamond.At(50, 2), kRed);
        EXPECT_EQ(diamond.At(5, 5), kBack);
        EXPECT_EQ(diamond.At(95, 55), kBack);
    }
    {
        const Canvas triangle = Paint(1, kindTriangle, bounds);
        EXPECT_EQ(triangle.At(50, 55), kRed);
        EXPECT_EQ(triangle.At(5, 55), kRed);
        EXPECT_EQ(triangle.At(10, 5), kBack);
        EXPECT_EQ(triangle.At(90, 5), kBack);
    }
    {
        const Canvas ellipse = Paint(1, kindCircle, bounds);
        EXPECT_EQ(ellipse.At(50, 30), kRed);
        EXPECT_EQ(ellipse.At(2, 2), kBack);
    }
    {
        // A self-crossing polygon (two triangles meeting at a point), filled
        // whatever the bounds say.
        const QPointF pts[] = {{10, 10}, {90, 50}, {90, 10}, {10, 50}};
        Canvas c;
        QPainter p(&c.image);
        FillShapeWithStyle(p, QRectF(0, 0, 1, 1), 1, kRed, kBlue, kindClosedCurve, pts, 4);
        p.end();
        EXPECT_EQ(c.At(20, 30), kRed);
        EXPECT_EQ(c.At(80, 30), kRed);
        EXPECT_EQ(c.At(50, 15), kBack);
    }
    for (int kind : {0, 99, 101, 114, 115, 116, 121, 212, 213, 107, 120, 207}) {
        SCOPED_TRACE(kind);
        Canvas c;
        QPainter p(&c.image);
        const QBrush brush(Qt::yellow);
        p.setBrush(brush);
        p.setPen(QPen(Qt::magenta, 3));
        FillShapeWithStyle(p, bounds, 1, kRed, kBlue, kind, nullptr, 0, nullptr);
        EXPECT_EQ(p.brush(), brush);
        EXPECT_EQ(p.pen(), QPen(Qt::magenta, 3));
        p.end();
        EXPECT_EQ(c.At(50, 30), kBack);
    }
}

// A gradient over bounds with no area has nothing to span and paints
// nothing, even where the outline has an area.
TEST(FillShapeWithStyle, GradientsOverEmptyBoundsPaintNothing)
{
    QPainterPath path;
    path.addRect(QRectF(0, 0, 100, 60));
    for (int style : {25, 26, 33, 37, 42}) {
        SCOPED_TRACE(style);
        const Canvas c = Paint(style, kindRectRound, QRectF(10, 10, 0, 40), &path);
        EXPECT_EQ(c.At(50, 30), kBack);
    }
}

// Translucent fills blend over what lies beneath, once.
TEST(FillShapeWithStyle, OpacityInTheColoursBlendsOnce)
{
    for (int style : {1, 7, 25, 37, 42}) {
        SCOPED_TRACE(style);
        Canvas c;
        QPainter p(&c.image);
        FillShapeWithStyle(p, QRectF(0, 0, 100, 60), style, 0x80FF0000, 0x80FF0000, kindRectangle);
        p.end();
        EXPECT_TRUE(Near(c.At(50, 30), 0xFF807F00, 2)) << "style " << style;
    }
}
