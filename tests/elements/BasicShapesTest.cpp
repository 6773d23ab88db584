// The basic shapes and the straight line: their create values, copies and
// records, and what the shape pipeline draws for them (opacity, the shadow's
// side when turned, fill and outline conditions, pens, corners, cells).

#include "elements/BasicShapes.h"
#include "elements/CElement.h"
#include "elements/ShapePipeline.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pixel tests draw unsmoothed so that colours away from edges are exact.
class ShapeDrawing : public UnsmoothedDrawing {};

// One row per class: how to make it and what its create constructor sets.
struct ShapeClass {
    const char* name;
    std::function<CElement*(QPoint, QPoint)> make;
    quint16 kind;
    int fillStyle;
    QRgb line, fill, fill2;
    bool isLine;
};

const std::vector<ShapeClass>& ShapeClasses()
{
    static const std::vector<ShapeClass> classes = {
        {"CLine", [](QPoint a, QPoint b) { return new CLine(a, b); }, 101, 1, kBlack, kWhite, 0xFF0000FF, true},
        {"CRectangle", [](QPoint a, QPoint b) { return new CRectangle(a, b); }, 102, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CCircle", [](QPoint a, QPoint b) { return new CCircle(a, b); }, 103, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CRhombus", [](QPoint a, QPoint b) { return new CRhombus(a, b); }, 105, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CRectRound", [](QPoint a, QPoint b) { return new CRectRound(a, b); }, 107, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CTriangle", [](QPoint a, QPoint b) { return new CTriangle(a, b); }, 108, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CShapeParallelo", [](QPoint a, QPoint b) { return new CShapeParallelo(a, b); }, 205, 1, kBlack, kWhite, 0xFF0000FF, false},
        {"CShapeArrowL", [](QPoint a, QPoint b) { return new CShapeArrowL(a, b); }, 206, 37, 0xFF7F7F7F, kWhite, 0xFFFFFF00, false},
        {"CShapeArrowR", [](QPoint a, QPoint b) { return new CShapeArrowR(a, b); }, 210, 35, 0xFF7F7F7F, kWhite, 0xFFFFFF00, false},
    };
    return classes;
}

std::unique_ptr<CElement> Make(const ShapeClass& c, QPoint a, QPoint b)
{
    return std::unique_ptr<CElement>(c.make(a, b));
}

// Values different from every default, the line direction too.
void SetEverything(CElement& e)
{
    SetEveryShapeField(e);
    e.m_nLineDir = 1;
}

} // namespace

// --- create values, copies and records -------------------------------------------

TEST(BasicShapes, CreateValuesCloneAndRecordOfEveryClass)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);

        // Create constructor: corners in any order, then the class's values
        // over the base defaults.
        std::unique_ptr<CElement> e = Make(c, QPoint(240, 30), QPoint(60, 190));
        ExpectCreated(*e, {c.name, c.kind, c.fillStyle, c.line, c.fill, c.fill2, 0, 0});
        EXPECT_EQ(e->m_nLineDir, c.isLine ? 3 : 0);

        // The reading factory's object.
        ExpectBlankFromFactory(c.name);

        // Clone: same class and every stored field, never locked; only the
        // line keeps its direction.
        SetEverything(*e);
        std::unique_ptr<CElement> clone(e->Clone());
        EXPECT_STREQ(clone->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(clone->m_nKind, c.kind);
        EXPECT_EQ(clone->m_bLocked, 0);
        EXPECT_EQ(clone->m_nOpacity, 140);
        EXPECT_EQ(clone->m_nLineDir, c.isLine ? 1 : 0);
        EXPECT_EQ(Record(*clone), Record(*e));

        // Record: the base record, and for the line its direction after it.
        CElement base;
        CopyElementBase(&base, e.get());
        const QByteArray record = Record(*e);
        if (c.isLine) {
            QByteArray expected = Record(base);
            const qint32 dir = 1;
            expected.append(reinterpret_cast<const char*>(&dir), 4);   // little-endian build
            EXPECT_EQ(record, expected);
        } else {
            EXPECT_EQ(record, Record(base));
        }

        // Round trip through the object framing.
        const std::unique_ptr<CElement> back = RoundTrip(*e);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(back->m_bLocked, 0);
        EXPECT_EQ(back->m_nLineDir, c.isLine ? 1 : 0);
        EXPECT_EQ(Record(*back), record);
    }
}

TEST(BasicShapes, LineRecordWithoutItsDirectionIsShort)
{
    CLine line(QPoint(0, 0), QPoint(10, 10));
    QByteArray bytes = Record(line);
    bytes.chop(2);
    CArchive in(bytes);
    CLine back;
    try {
        back.Serialize(in);
        FAIL() << "a cut direction was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

// --- drawing through the pipeline ------------------------------------------------

// Every class at 90 degrees with half opacity and a shadow far to the side:
// the fill shows the opacity, the line, fill and fill-2 alphas keep it, and
// the shadow turns with the shape to its upper right (the line does not
// turn: its shadow stays lower right).
TEST_F(ShapeDrawing, OpacityAndTheShadowSideAtNinetyDegrees)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e = Make(c, QPoint(100, 100), QPoint(200, 200));
        e->m_nAngle = 90;
        e->m_nOpacity = 128;
        e->m_nFillPattern = 1;
        e->m_clrFill = kRed;
        e->m_clrLine = kRed;
        e->m_nLineWidth = c.isLine ? 8 : 1;
        e->m_bShadow = 1;
        e->m_clrShadow = 0x000000;
        e->m_nShadowDX = 70;
        e->m_nShadowDY = 70;
        const QImage image = Render(*e);

        EXPECT_EQ(qAlpha(e->m_clrFill), 128);
        EXPECT_EQ(qAlpha(e->m_clrFill2), 128);
        EXPECT_EQ(qAlpha(e->m_clrLine), 128);

        // Half-transparent red over white, at the centre.
        EXPECT_TRUE(Near(image.pixel(150, 150), qRgb(255, 127, 127)));

        const QPoint upperRight(220, 80), lowerRight(220, 220), lowerLeft(80, 220),
            upperLeft(80, 80);
        const QPoint shadowAt = c.isLine ? lowerRight : upperRight;
        for (QPoint pt : {upperRight, lowerRight, lowerLeft, upperLeft}) {
            SCOPED_TRACE(testing::Message() << pt.x() << "," << pt.y());
            EXPECT_EQ(image.pixel(pt), pt == shadowAt ? kBlack : kWhite);
        }
    }
}

// Opacity is written into the colours on every drawing, also when nothing
// else changes.
TEST_F(ShapeDrawing, DrawingLeavesTheOpacityInTheColours)
{
    CRectangle r(QPoint(10, 10), QPoint(50, 50));
    r.m_nOpacity = 255;
    r.m_clrFill = 0x10FF0000;
    r.m_clrFill2 = 0x2000FF00;
    r.m_clrLine = 0x300000FF;
    r.m_clrText = 0x40000000;
    Render(r);
    EXPECT_EQ(r.m_clrFill, 0xFFFF0000u);
    EXPECT_EQ(r.m_clrFill2, 0xFF00FF00u);
    EXPECT_EQ(r.m_clrLine, 0xFF0000FFu);
    EXPECT_EQ(r.m_clrText, 0x40000000u);   // the texts' business
}

// Fill style 0 or the no-fill flag: no fill and no shadow; then a line width
// of 0 leaves nothing at all, and a width of 1 only the outline.
TEST_F(ShapeDrawing, UnfilledShapesCastNoShadow)
{
    struct Case { int style; int noFill; } cases[] = {{0, 0}, {1, 1}, {0, 1}};
    for (const ShapeClass& c : ShapeClasses()) {
        if (c.isLine)
            continue;
        SCOPED_TRACE(c.name);
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "style " << k.style << " no-fill " << k.noFill);
            std::unique_ptr<CElement> e = Make(c, QPoint(100, 100), QPoint(200, 200));
            e->m_nFillPattern = k.style;
            e->m_bNoFill = k.noFill;
            e->m_bShadow = 1;
            e->m_clrShadow = 0x000000;
            e->m_nShadowDX = 20;
            e->m_nShadowDY = 20;
            e->m_nLineWidth = 0;
            EXPECT_TRUE(IsBlank(Render(*e)));

            e->m_nLineWidth = 1;
            e->m_clrLine = kGreen;
            const QImage outlined = Render(*e);
            EXPECT_FALSE(IsBlank(outlined));
            EXPECT_EQ(outlined.pixel(150, 150), kWhite);   // no fill
            EXPECT_EQ(outlined.pixel(215, 215), kWhite);   // no shadow
        }
    }
}

// A filled shape of width 0 has no outline; its shadow lies under the fill.
TEST_F(ShapeDrawing, FillOverShadowAndNoOutlineAtWidthZero)
{
    CRectangle r(QPoint(100, 100), QPoint(200, 200));
    r.m_clrFill = kRed;
    r.m_clrLine = kGreen;
    r.m_nLineWidth = 0;
    r.m_bShadow = 1;
    r.m_clrShadow = 0x000000;
    r.m_nShadowDX = 30;
    r.m_nShadowDY = 30;
    const QImage image = Render(r);
    EXPECT_EQ(image.pixel(150, 150), kRed);
    EXPECT_EQ(image.pixel(195, 195), kRed);     // fill over the shadow
    EXPECT_EQ(image.pixel(215, 215), kBlack);   // shadow beyond the fill
    EXPECT_EQ(image.pixel(100, 150), kRed);     // edge: fill, no outline

    r.m_nShadowAlpha = 0;
    EXPECT_EQ(Render(r).pixel(215, 215), kWhite);
}

// The outline of each shape: points well inside are filled, points of the
// rectangle that lie outside the outline are not. Points are given as
// shares of the rectangle (100, 100)-(300, 220), drawn filled, unturned.
TEST_F(ShapeDrawing, OutlinesOfTheShapes)
{
    struct Probe { double u, v; bool inside; };
    struct Case { const char* name; std::vector<Probe> probes; } cases[] = {
        {"CRectangle", {{0.02, 0.02, true}, {0.98, 0.98, true}, {0.5, 0.5, true}}},
        {"CCircle", {{0.04, 0.04, false}, {0.96, 0.96, false}, {0.03, 0.5, true}, {0.5, 0.97, true}}},
        {"CRhombus", {{0.1, 0.1, false}, {0.9, 0.9, false}, {0.05, 0.5, true}, {0.5, 0.05, true}}},
        {"CTriangle", {{0.1, 0.1, false}, {0.9, 0.1, false}, {0.5, 0.05, true}, {0.03, 0.97, true}, {0.97, 0.97, true}}},
        {"CRectRound", {{0.005, 0.01, false}, {0.995, 0.99, false}, {0.05, 0.05, true}, {0.5, 0.01, true}}},
        {"CShapeParallelo", {{0.05, 0.05, false}, {0.95, 0.95, false}, {0.35, 0.05, true}, {0.95, 0.05, true}, {0.05, 0.95, true}}},
        {"CShapeArrowL", {{0.02, 0.5, true}, {0.1, 0.1, false}, {0.5, 0.1, false}, {0.24, 0.1, true}, {0.98, 0.3, true}, {0.98, 0.2, false}, {0.5, 0.9, false}}},
        {"CShapeArrowR", {{0.98, 0.5, true}, {0.9, 0.1, false}, {0.5, 0.1, false}, {0.76, 0.1, true}, {0.02, 0.3, true}, {0.02, 0.2, false}, {0.5, 0.9, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<CElement> e(static_cast<CElement*>(CRuntimeClass::FromName(k.name)->CreateObject()));
        e->m_rect = ElementRect(100, 100, 300, 220);
        e->m_nFillPattern = 1;
        e->m_clrFill = kRed;
        const QImage image = Render(*e);
        for (const Probe& p : k.probes) {
            const int x = int(100 + p.u * 200), y = int(100 + p.v * 120);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(image.pixel(x, y), p.inside ? kRed : kWhite);
        }
    }
}

// The shapes pass their outline to the fill renderer: a path gradient
// (style 37) leaves the corners of the bounds outside the ellipse unpainted
// and paints fill colour 2 at the centre.
TEST_F(ShapeDrawing, TheFillStyleReachesTheRenderer)
{
    CShapeArrowL arrow(QPoint(100, 100), QPoint(300, 220));
    arrow.m_nLineWidth = 0;
    arrow.m_clrFill = kRed;
    arrow.m_clrFill2 = 0xFF0000FF;
    const QImage image = Render(arrow);
    EXPECT_TRUE(Near(image.pixel(200, 160), 0xFF0000FF, 12));
    EXPECT_EQ(image.pixel(296, 134), kWhite);   // the shaft's end lies outside the ellipse
    EXPECT_TRUE(Near(image.pixel(290, 160), kRed, 40));
}

TEST(ShapePipeline, RoundedCornersNeverExceedTheShape)
{
    struct Case { float w, h, d; } cases[] = {
        {30, 200, 8},      // min / 6 = 5, raised to 8
        {300, 120, 20},    // min / 6
        {48, 48, 8},
        {600, 600, 100},
        {5, 100, 5},       // raised to 8, but never wider than the shape
        {100, 3, 3},
        {0, 100, 0},
        {-40, 100, 0},     // no area, no corners
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_FLOAT_EQ(CRectRound::CornerDiameter(c.w, c.h), c.d);
        const PlacedRect r{50, 60, c.w, c.h};
        const QRectF bounds = CRectRound::Outline(r).path.boundingRect();
        if (c.w > 0 && c.h > 0) {
            EXPECT_NEAR(bounds.left(), 50, 1e-3);
            EXPECT_NEAR(bounds.top(), 60, 1e-3);
            EXPECT_NEAR(bounds.right(), 50 + c.w, 1e-3);
            EXPECT_NEAR(bounds.bottom(), 60 + c.h, 1e-3);
        }
    }
}

// A rounded rectangle 300 wide and 120 high has corners of diameter 20: a
// point 3 in from the corner on the diagonal lies outside, one 3 in along
// the edge 10 from the corner inside.
TEST_F(ShapeDrawing, RoundedCornerAsDrawn)
{
    CRectRound r(QPoint(0, 100), QPoint(300, 220));
    r.m_clrFill = kRed;
    r.m_nLineWidth = 0;
    const QImage image = Render(r);
    EXPECT_EQ(image.pixel(2, 102), kWhite);
    EXPECT_EQ(image.pixel(10, 102), kRed);
    EXPECT_EQ(image.pixel(7, 107), kRed);
}

// Dash styles in pen widths, flat caps: a line 10 wide from x 100 to 250
// along the top edge. 0 and unknown styles are solid.
TEST_F(ShapeDrawing, DashPatternsAndFlatCaps)
{
    struct Case { int dash; std::vector<std::pair<int, bool>> probes; } cases[] = {
        {0, {{97, false}, {102, true}, {135, true}, {155, true}, {247, true}, {253, false}}},
        {9, {{135, true}, {155, true}}},
        {1, {{115, true}, {135, false}, {155, true}, {175, false}, {185, true}}},                    // 3 1
        {2, {{105, true}, {115, false}, {125, true}, {135, false}}},                                // 1 1
        {3, {{115, true}, {135, false}, {145, true}, {155, false}, {175, true}, {195, false}}},     // 3 1 1 1
        {4, {{115, true}, {135, false}, {145, true}, {155, false}, {165, true}, {175, false},
             {195, true}}},                                                                         // 3 1 1 1 1 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "dash style " << k.dash);
        CLine line(QPoint(100, 100), QPoint(250, 200));
        line.m_nLineDir = 0;
        line.m_nLineWidth = 10;
        line.m_nDashStyle = k.dash;
        const QImage image = Render(line);
        for (auto [x, on] : k.probes) {
            SCOPED_TRACE(x);
            EXPECT_EQ(image.pixel(x, 100), on ? kBlack : kWhite);
        }
    }
}

TEST(ShapePipeline, PensTakeThePlatformsCapsJoinsAndDashes)
{
    const QPen pen = ElementPen(0x80112233, 7, 4);
    EXPECT_EQ(pen.color().rgba(), 0x80112233u);
    EXPECT_DOUBLE_EQ(pen.widthF(), 7.0);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 10.0);
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{3, 1, 1, 1, 1, 1}));
    EXPECT_EQ(ElementPen(kBlack, 0, 0).style(), Qt::SolidLine);
    EXPECT_TRUE(ElementPen(kBlack, 0, 0).isCosmetic());   // width 0: thinnest line
    EXPECT_EQ(ElementPen(kBlack, 1, 5).style(), Qt::SolidLine);
    EXPECT_EQ(ElementPen(kBlack, 1, -1).style(), Qt::SolidLine);
    EXPECT_EQ(ElementPen(kBlack, -3, 0).widthF(), 0.0);
}

// A thick outline has mitred corners: the outer corner is painted.
TEST_F(ShapeDrawing, OutlineCornersAreMitred)
{
    CRectangle r(QPoint(100, 100), QPoint(200, 200));
    r.m_nFillPattern = 0;
    r.m_nLineWidth = 20;
    const QImage image = Render(r);
    EXPECT_EQ(image.pixel(92, 92), kBlack);
    EXPECT_EQ(image.pixel(207, 207), kBlack);
    EXPECT_EQ(image.pixel(150, 150), kWhite);
}

// The line: its four directions (any other value falls), width 0 still
// drawn, never turned, its shadow the segment moved at both ends.
TEST_F(ShapeDrawing, StraightLineDirectionsWidthZeroAndShadow)
{
    struct Case { int dir; QPoint on; QPoint off; } cases[] = {
        {0, {200, 100}, {200, 200}},
        {1, {100, 180}, {200, 100}},
        {2, {150, 250}, {150, 150}},   // (100, 300) to (300, 100)
        {3, {150, 150}, {150, 250}},
        {7, {250, 250}, {250, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        CLine line(QPoint(100, 100), QPoint(300, 300));
        line.m_nLineDir = c.dir;
        line.m_nLineWidth = 0;
        line.m_nAngle = 45;   // lines do not turn
        const QImage image = Render(line);
        EXPECT_TRUE(InkNear(image, c.on, kBlack));
        EXPECT_FALSE(InkNear(image, c.off, kBlack));
    }

    CLine rising(QPoint(50, 50), QPoint(200, 200));
    rising.m_nLineDir = 2;   // (50, 200) to (200, 50)
    rising.m_nLineWidth = 3;
    rising.m_clrLine = kRed;
    rising.m_bShadow = 1;
    rising.m_clrShadow = 0x00FF00;   // green as an RGB value
    rising.m_nShadowDX = 40;
    rising.m_nShadowDY = 20;
    const QImage image = Render(rising);
    EXPECT_EQ(image.pixel(125, 125), kRed);
    EXPECT_EQ(image.pixel(92, 218), kGreen);    // near the moved start (90, 220)
    EXPECT_EQ(image.pixel(238, 72), kGreen);    // near the moved end (240, 70)
    EXPECT_EQ(image.pixel(165, 145), kGreen);   // the middle, parallel
}

// The cell arguments move the drawing, not the element.
TEST_F(ShapeDrawing, CellPlacementMovesTheDrawing)
{
    CRectangle r(QPoint(10, 20), QPoint(40, 50));
    r.m_clrFill = kRed;
    r.m_nLineWidth = 0;
    // Column 2 of cells 100 wide with a 0.5 inch gap, row 3 of cells 30 high,
    // left margin 0.2 and top margin -0.1 inch: (10 + 150 + 20, 20 + 60 - 10).
    const QImage image = Render(r, [&](QPainter& p) {
        r.DrawAt(p, 2, 3, 0.2f, -0.1f, 0.0f, 0.5f, 100, 30);
    });
    EXPECT_EQ(image.pixel(185, 75), kRed);
    EXPECT_EQ(image.pixel(25, 35), kWhite);
    EXPECT_EQ(r.m_rect, ElementRect(10, 20, 40, 50));

    CLine line(QPoint(10, 20), QPoint(40, 20));
    line.m_nLineDir = 0;
    line.m_nLineWidth = 2;
    const QImage lineImage = Render(line, [&](QPainter& p) {
        line.DrawAt(p, 2, 1, 0.0f, 0.0f, 0.0f, 0.0f, 100, 0);
    });
    EXPECT_EQ(lineImage.pixel(125, 20), kBlack);
    EXPECT_EQ(lineImage.pixel(25, 20), kWhite);
}

// The turn is about the centre of the placed rectangle, and the painter
// comes back with the caller's transform (the view's zoom); smoothing that
// the drawing switched on stays on, otherwise the caller's choice stands.
TEST_F(ShapeDrawing, PainterComesBackWithItsTransformAndSmoothing)
{
    CRectangle r(QPoint(40, 80), QPoint(160, 120));   // 120 x 40, centre (100, 100)
    r.m_clrFill = kRed;
    r.m_nLineWidth = 0;
    r.m_nAngle = 90;   // stands 40 wide and 120 high about the same centre
    QTransform after;
    bool smoothAfter = true;
    const QImage image = Render(r, [&](QPainter& p) {
        p.scale(1.5, 1.5);
        r.Draw(p);
        after = p.worldTransform();
        smoothAfter = p.testRenderHint(QPainter::Antialiasing);
    });
    EXPECT_EQ(after, QTransform::fromScale(1.5, 1.5));
    EXPECT_FALSE(smoothAfter);
    EXPECT_EQ(image.pixel(150, 150 - 85), kRed);   // (100, 43) on the page
    EXPECT_EQ(image.pixel(150 - 45, 150), kWhite); // (70, 100) on the page

    g_bAntialias = 1;
    Render(r, [&](QPainter& p) {
        r.Draw(p);
        smoothAfter = p.testRenderHint(QPainter::Antialiasing);
    });
    EXPECT_TRUE(smoothAfter);
}

// Damaged records may hold any values: drawing still ends and the turn
// stays about the centre.
TEST_F(ShapeDrawing, ExtremeValuesDrawWithoutFault)
{
    for (const ShapeClass& c : ShapeClasses()) {
        SCOPED_TRACE(c.name);
        for (ElementRect rect : {ElementRect(300, 300, 100, 100), ElementRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                                 ElementRect(120, 120, 120, 120), ElementRect(100, 100, 101, 300)}) {
            std::unique_ptr<CElement> e = Make(c, QPoint(0, 0), QPoint(1, 1));
            e->m_rect = rect;
            e->m_nAngle = INT_MIN;
            e->m_nLineWidth = 3;
            e->m_nDashStyle = 2;
            e->m_nShadowAlpha = 1000;
            e->m_bShadow = 1;
            e->m_nFillPattern = 40;
            Render(*e);
            EXPECT_EQ(e->m_rect, rect);
        }
    }
}
