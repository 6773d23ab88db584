// The closed curve and the freehand line: their create values, the growing
// point list, bounds, moving and scaling, the points after the record,
// copies, and what they draw (filled polygon with an open outline, bare
// polyline, cells, turning, damaged points).

#include "elements/CElement.h"
#include "elements/PointListShapes.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

template <class Curve>
std::vector<QPointF> PointsOf(const Curve& c)
{
    std::vector<QPointF> points;
    for (int i = 0; i < c.m_nCount; ++i)
        points.emplace_back(c.m_pPoints[i].x, c.m_pPoints[i].y);
    return points;
}

template <class Curve>
void AddPoints(Curve& c, std::initializer_list<QPoint> points)
{
    for (QPoint p : points)
        c.AddPoint(p);
}

// Pixel tests draw unsmoothed so that colours away from edges are exact.
class CurveDrawing : public UnsmoothedDrawing {};

// The open square (50, 50) (250, 50) (250, 250) (50, 250): three sides, the
// left one missing unless the first point is repeated.
template <class Curve>
void AddOpenSquare(Curve& c)
{
    AddPoints(c, {QPoint(50, 50), QPoint(250, 50), QPoint(250, 250), QPoint(50, 250)});
}

} // namespace

// --- create values -----------------------------------------------------------------

TEST(PointListShapes, CreateAndReadingValues)
{
    struct Case {
        const char* name;
        std::function<CElement*(QPoint, QPoint)> make;
        quint16 kind;
        int fillStyle;
        QRgb line, fill, fill2;
        int noFill, shadow;
    } cases[] = {
        {"CClosedCurve", [](QPoint a, QPoint b) { return new CClosedCurve(a, b); }, 120, 32,
         0xFF7F7F7F, kWhite, 0xFF7F7F7F, 0, 1},
        {"CFreehandLine", [](QPoint a, QPoint b) { return new CFreehandLine(a, b); }, 114, 1,
         kBlack, kWhite, 0xFFFF0000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e(c.make(QPoint(240, 30), QPoint(60, 190)));
        ExpectCreated(*e, {c.name, c.kind, c.fillStyle, c.line, c.fill, c.fill2, c.noFill, c.shadow});

        // The reading factory's object.
        ExpectBlankFromFactory(c.name);
    }

    // Both start with no points and no array.
    CClosedCurve curve(QPoint(1, 2), QPoint(3, 4));
    EXPECT_EQ(curve.m_nCount, 0);
    EXPECT_EQ(curve.m_nCapacity, 0);
    EXPECT_EQ(curve.m_pPoints, nullptr);
    CFreehandLine stroke;
    EXPECT_EQ(stroke.m_nCount, 0);
    EXPECT_EQ(stroke.m_nCapacity, 0);
    EXPECT_EQ(stroke.m_pPoints, nullptr);
}

// --- the point list: the same behaviour in both classes ---------------------------

template <class Curve>
class PointList : public ::testing::Test {};
using CurveClasses = ::testing::Types<CClosedCurve, CFreehandLine>;
TYPED_TEST_SUITE(PointList, CurveClasses);

TYPED_TEST(PointList, AddPointSkipsRepeatsAndGrowsByTen)
{
    TypeParam c(QPoint(0, 0), QPoint(0, 0));
    AddPoints(c, {QPoint(5, 5), QPoint(5, 5), QPoint(6, 5), QPoint(5, 5)});
    // Only a repeat of the last point is dropped.
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{5, 5}, {6, 5}, {5, 5}}));
    EXPECT_EQ(c.m_nCapacity, 10);

    for (int i = 0; i < 7; ++i)
        c.AddPoint(QPoint(10 + i, 20));
    EXPECT_EQ(c.m_nCount, 10);
    EXPECT_EQ(c.m_nCapacity, 10);
    // The array grows before the repeat test: a full array grows even for
    // a point that is then dropped.
    c.AddPoint(QPoint(16, 20));
    EXPECT_EQ(c.m_nCount, 10);
    EXPECT_EQ(c.m_nCapacity, 20);
    c.AddPoint(QPoint(-3, 7));   // the 11th distinct point
    EXPECT_EQ(c.m_nCount, 11);
    EXPECT_EQ(c.m_pPoints[10].x, -3.0f);
    EXPECT_EQ(c.m_pPoints[10].y, 7.0f);
    EXPECT_EQ(c.m_pPoints[9].x, 16.0f);
    for (int i = 11; i < 20; ++i) {
        EXPECT_EQ(c.m_pPoints[i].x, 0.0f);
        EXPECT_EQ(c.m_pPoints[i].y, 0.0f);
    }
}

// The rectangle follows the points only when drawn: a new curve keeps the
// rectangle it was made with, a curve drawn from right to left has its
// first point as its right edge, a single point gives an empty rectangle at
// the point, and fractional points are cut toward zero.
TYPED_TEST(PointList, DrawingSetsTheRectangleToThePoints)
{
    TypeParam c(QPoint(200, 90), QPoint(200, 90));
    AddPoints(c, {QPoint(200, 90), QPoint(150, 120), QPoint(60, 80)});
    EXPECT_EQ(c.m_rect, ElementRect(200, 90, 200, 90));
    Render(c);
    EXPECT_EQ(c.m_rect, ElementRect(60, 80, 200, 120));
    EXPECT_EQ(c.m_rect.right, int(c.m_pPoints[0].x));

    TypeParam dot(QPoint(0, 0), QPoint(10, 10));
    dot.AddPoint(QPoint(120, 130));
    Render(dot);
    EXPECT_EQ(dot.m_rect, ElementRect(120, 130, 120, 130));

    TypeParam none(QPoint(10, 20), QPoint(30, 40));
    none.RecalcBounds();
    EXPECT_EQ(none.m_rect, ElementRect(10, 20, 30, 40));

    // Scaled by 1.5 from a rectangle larger than the points: x -3 and -1.5,
    // y 2 and 3.5.
    TypeParam frac(QPoint(0, 0), QPoint(0, 0));
    AddPoints(frac, {QPoint(0, 0), QPoint(1, 1)});
    frac.m_rect = ElementRect(0, 0, 2, 2);
    frac.ResizeTo(ElementRect(-3, 2, 0, 5));
    ASSERT_EQ(PointsOf(frac), (std::vector<QPointF>{{-3, 2}, {-1.5, 3.5}}));
    frac.RecalcBounds();
    EXPECT_EQ(frac.m_rect, ElementRect(-3, 2, -1, 3));
}

TYPED_TEST(PointList, MoveShiftsAndResizeScales)
{
    TypeParam c(QPoint(0, 0), QPoint(0, 0));
    AddPoints(c, {QPoint(100, 100), QPoint(150, 130), QPoint(200, 160)});
    c.RecalcBounds();
    ASSERT_EQ(c.m_rect, ElementRect(100, 100, 200, 160));

    c.MoveTo(ElementRect(110, 105, 210, 165));
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{110, 105}, {160, 135}, {210, 165}}));
    EXPECT_EQ(c.m_rect, ElementRect(110, 105, 210, 165));

    // A move to a rectangle of another size only shifts the points.
    c.MoveTo(ElementRect(100, 100, 400, 400));
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{100, 100}, {150, 130}, {200, 160}}));
    c.MoveTo(ElementRect(100, 100, 200, 160));

    // From 100 to 200 wide and from 60 to 30 high.
    c.ResizeTo(ElementRect(100, 100, 300, 130));
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{100, 100}, {200, 115}, {300, 130}}));
    EXPECT_EQ(c.m_rect, ElementRect(100, 100, 300, 130));

    // Scaled in from the far corner too: the points follow the new left.
    c.ResizeTo(ElementRect(50, 100, 150, 160));
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{50, 100}, {100, 130}, {150, 160}}));
}

// A rectangle with no width (a vertical stroke) or no height (a horizontal
// one, or a single point) gives no scale for that axis: the points keep their
// distance from the old left or top edge and stay finite numbers.
TYPED_TEST(PointList, ResizeFromNoExtentKeepsThePoints)
{
    struct Case {
        std::vector<QPoint> points;
        ElementRect to;
        std::vector<QPointF> expected;
    } cases[] = {
        {{QPoint(80, 40), QPoint(80, 90)}, ElementRect(100, 50, 160, 150), {{100, 50}, {100, 150}}},
        {{QPoint(30, 70), QPoint(90, 70)}, ElementRect(30, 10, 150, 40), {{30, 10}, {150, 10}}},
        {{QPoint(5, 5)}, ElementRect(10, 10, 20, 20), {{10, 10}}},
    };
    for (const Case& k : cases) {
        TypeParam c(QPoint(0, 0), QPoint(0, 0));
        for (QPoint p : k.points)
            c.AddPoint(p);
        c.RecalcBounds();
        c.ResizeTo(k.to);
        EXPECT_EQ(PointsOf(c), k.expected);
        EXPECT_EQ(c.m_rect, k.to);
    }
}

// The tail after the base record: the count, then x and y of each point as
// single-precision floats, and read back bit for bit into an array of
// exactly that many points.
TYPED_TEST(PointList, RecordTailLayoutAndRoundTrip)
{
    TypeParam c(QPoint(0, 0), QPoint(0, 0));
    AddPoints(c, {QPoint(10, 10), QPoint(40, 25), QPoint(70, 90)});
    c.m_rect = ElementRect(10, 10, 70, 90);
    c.ResizeTo(ElementRect(10, 10, 30, 37));   // thirds: not whole numbers
    c.m_nPage = 2;

    CElement base;
    CopyElementBase(&base, &c);
    const QByteArray baseRecord = Record(base);
    const QByteArray record = Record(c);
    ASSERT_EQ(record.size(), baseRecord.size() + 4 + 3 * 8);
    EXPECT_EQ(record.left(baseRecord.size()), baseRecord);
    const char* tail = record.constData() + baseRecord.size();
    EXPECT_EQ(qFromLittleEndian<qint32>(tail), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(qFromLittleEndian<quint32>(tail + 4 + 8 * i), std::bit_cast<quint32>(c.m_pPoints[i].x));
        EXPECT_EQ(qFromLittleEndian<quint32>(tail + 8 + 8 * i), std::bit_cast<quint32>(c.m_pPoints[i].y));
    }

    // Through the object framing.
    const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteObject(&c); });
    CArchive in(bytes);
    std::unique_ptr<CObject> obj(in.ReadObject());
    EXPECT_EQ(in.BytesLeft(), 0);
    auto* back = dynamic_cast<TypeParam*>(obj.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_nCount, 3);
    EXPECT_EQ(back->m_nCapacity, 3);
    EXPECT_EQ(std::memcmp(back->m_pPoints.get(), c.m_pPoints.get(), 3 * sizeof(CurvePoint)), 0);
    EXPECT_EQ(Record(*back), record);
    // The exact array grows as usual when points are added.
    back->AddPoint(QPoint(1, 1));
    EXPECT_EQ(back->m_nCapacity, 13);
    EXPECT_EQ(back->m_nCount, 4);

    // No points: a count of 0, read back as no array.
    TypeParam empty(QPoint(0, 0), QPoint(0, 0));
    const QByteArray emptyRecord = Record(empty);
    EXPECT_EQ(qFromLittleEndian<qint32>(emptyRecord.constData() + emptyRecord.size() - 4), 0);
    CArchive emptyIn(emptyRecord);
    TypeParam emptyBack;
    AddPoints(emptyBack, {QPoint(1, 1)});
    emptyBack.Serialize(emptyIn);
    EXPECT_EQ(emptyBack.m_nCount, 0);
    EXPECT_EQ(emptyBack.m_nCapacity, 0);
    EXPECT_EQ(emptyBack.m_pPoints, nullptr);
}

// A stored coordinate that is not a finite number cannot come from drawing:
// the record is refused, and the element keeps the points it had.
TYPED_TEST(PointList, RecordWithPointsThatAreNotNumbersIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float x, y; } cases[] = {{nan, 1}, {1, nan}, {inf, 1}, {1, -inf}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        TypeParam c(QPoint(0, 0), QPoint(0, 0));
        AddPoints(c, {QPoint(1, 1), QPoint(2, 2)});
        c.m_pPoints[1] = CurvePoint{k.x, k.y};
        const QByteArray record = Record(c);

        TypeParam back;
        back.AddPoint(QPoint(7, 8));
        CArchive in(record);
        try {
            back.Serialize(in);
            FAIL() << "a damaged point was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::generic);
        }
        EXPECT_EQ(PointsOf(back), (std::vector<QPointF>{{7, 8}}));
    }
}

// A clone has the same fields and points in an array of its own, exactly as
// long as the points, and is never locked.
TYPED_TEST(PointList, CloneOwnsACopyOfThePoints)
{
    TypeParam c(QPoint(0, 0), QPoint(0, 0));
    AddPoints(c, {QPoint(10, 20), QPoint(30, 40), QPoint(50, 10)});
    c.m_rect = ElementRect(10, 10, 50, 40);
    c.m_bLocked = 1;
    c.m_nAngle = 30;
    c.m_nOpacity = 90;
    c.m_nPage = 4;
    c.m_clrFill2 = 0xFF123456;

    std::unique_ptr<CElement> copy(c.Clone());
    auto* clone = dynamic_cast<TypeParam*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_bLocked, 0);
    EXPECT_EQ(clone->m_nKind, c.m_nKind);
    EXPECT_EQ(clone->m_rect, c.m_rect);
    EXPECT_EQ(clone->m_nCount, 3);
    EXPECT_EQ(clone->m_nCapacity, 3);
    EXPECT_NE(clone->m_pPoints.get(), c.m_pPoints.get());
    EXPECT_EQ(PointsOf(*clone), PointsOf(c));
    EXPECT_EQ(Record(*clone), Record(c));

    clone->MoveTo(ElementRect(20, 20, 60, 50));
    clone->AddPoint(QPoint(0, 0));
    EXPECT_EQ(PointsOf(c), (std::vector<QPointF>{{10, 20}, {30, 40}, {50, 10}}));
    EXPECT_EQ(c.m_nCapacity, 10);

    // A curve with no points clones to one with no array.
    TypeParam empty(QPoint(5, 5), QPoint(9, 9));
    std::unique_ptr<CElement> emptyCopy(empty.Clone());
    auto* emptyClone = dynamic_cast<TypeParam*>(emptyCopy.get());
    ASSERT_NE(emptyClone, nullptr);
    EXPECT_EQ(emptyClone->m_nCount, 0);
    EXPECT_EQ(emptyClone->m_nCapacity, 0);
    EXPECT_EQ(emptyClone->m_pPoints, nullptr);
    EXPECT_EQ(emptyClone->m_rect, ElementRect(5, 5, 9, 9));
}

// --- drawing -----------------------------------------------------------------------

// The closed curve fills the whole polygon of its points, but its outline
// runs only along them: no segment from the last point back to the first.
// Its shadow is the polygon moved by the offsets, under the fill.
TEST_F(CurveDrawing, ClosedCurveFillsThePolygonWithAnOpenOutline)
{
    CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
    AddOpenSquare(c);
    c.RecalcBounds();
    c.m_nFillPattern = 1;
    c.m_clrFill = kRed;
    c.m_clrLine = kBlack;
    c.m_clrShadow = 0x808080;
    c.m_nShadowDX = 20;
    c.m_nShadowDY = 20;
    const QImage image = Render(c);

    EXPECT_EQ(image.pixel(150, 150), kRed);
    EXPECT_TRUE(InkNear(image, QPoint(150, 50), kBlack));    // top
    EXPECT_TRUE(InkNear(image, QPoint(250, 150), kBlack));   // right
    EXPECT_TRUE(InkNear(image, QPoint(150, 250), kBlack));   // bottom
    EXPECT_FALSE(InkNear(image, QPoint(50, 150), kBlack));   // the closing side
    EXPECT_EQ(image.pixel(51, 150), kRed);
    EXPECT_EQ(image.pixel(260, 260), kGrey);                 // shadow beyond the fill
    EXPECT_EQ(image.pixel(240, 240), kRed);                  // fill over the shadow
    EXPECT_EQ(image.pixel(45, 150), kWhite);

    // The design view closes the curve by repeating the first point.
    c.AddPoint(QPoint(50, 50));
    EXPECT_TRUE(InkNear(Render(c), QPoint(50, 150), kBlack));
}

// No shadow without a fill; with neither fill nor outline nothing shows.
TEST_F(CurveDrawing, ClosedCurveWithoutFillCastsNoShadow)
{
    struct Case { int style, noFill; } cases[] = {{0, 0}, {1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "style " << k.style << " no-fill " << k.noFill);
        CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
        AddOpenSquare(c);
        c.RecalcBounds();
        c.m_nFillPattern = k.style;
        c.m_bNoFill = k.noFill;
        c.m_nShadowDX = 20;
        c.m_nShadowDY = 20;
        const QImage image = Render(c);
        EXPECT_EQ(image.pixel(150, 150), kWhite);
        EXPECT_EQ(image.pixel(260, 260), kWhite);
        EXPECT_TRUE(InkNear(image, QPoint(250, 150), 0xFF7F7F7F));
        c.m_nLineWidth = 0;
        EXPECT_TRUE(IsBlank(Render(c)));
    }
}

// The fill style reaches the renderer with the polygon: a gradient spans
// the curve's rectangle from fill colour 2 to the fill colour.
TEST_F(CurveDrawing, ClosedCurveGradientSpansItsRectangle)
{
    CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
    AddOpenSquare(c);
    c.RecalcBounds();
    c.m_nFillPattern = 25;   // horizontal, fill colour 2 to the fill colour
    c.m_clrFill = kRed;
    c.m_clrFill2 = 0xFF0000FF;
    c.m_nLineWidth = 0;
    c.m_bShadow = 0;
    const QImage image = Render(c);
    EXPECT_GT(qBlue(image.pixel(55, 150)), 230);
    EXPECT_GT(qRed(image.pixel(245, 150)), 230);
    EXPECT_EQ(image.pixel(30, 150), kWhite);
}

// The freehand line is a bare polyline: never filled, never shadowed, drawn
// at width 0, and a perfectly vertical stroke draws like any other.
TEST_F(CurveDrawing, FreehandLineIsABarePolyline)
{
    CFreehandLine s(QPoint(0, 0), QPoint(0, 0));
    AddOpenSquare(s);
    s.RecalcBounds();
    s.m_nFillPattern = 1;
    s.m_bNoFill = 0;
    s.m_clrFill = kRed;
    s.m_bShadow = 1;
    s.m_clrShadow = 0x000000;
    s.m_nShadowDX = 20;
    s.m_nShadowDY = 20;
    s.m_nLineWidth = 0;
    const QImage image = Render(s);
    EXPECT_TRUE(InkNear(image, QPoint(150, 50), kBlack));
    EXPECT_TRUE(InkNear(image, QPoint(250, 150), kBlack));
    EXPECT_FALSE(InkNear(image, QPoint(50, 150), kBlack));   // open
    EXPECT_EQ(image.pixel(150, 150), kWhite);                 // no fill
    EXPECT_EQ(image.pixel(260, 260), kWhite);                 // no shadow
    EXPECT_FALSE(InkNear(image, QPoint(270, 150), kBlack));

    CFreehandLine v(QPoint(0, 0), QPoint(0, 0));
    AddPoints(v, {QPoint(120, 40), QPoint(120, 90), QPoint(120, 260)});
    v.m_nLineWidth = 6;
    v.m_nDashStyle = 0;
    const QImage vertical = Render(v);
    EXPECT_EQ(v.m_rect, ElementRect(120, 40, 120, 260));
    EXPECT_EQ(vertical.pixel(120, 150), kBlack);
    EXPECT_EQ(vertical.pixel(118, 250), kBlack);
    EXPECT_EQ(vertical.pixel(125, 150), kWhite);
}

// Both turn about the centre of their rectangle: a horizontal stroke through
// the centre turned by 90 degrees is drawn vertical; the points stay.
TEST_F(CurveDrawing, CurvesTurnAboutTheirCentre)
{
    auto check = [](CElement& e, int* count, const CurvePoint* points) {
        e.m_nAngle = 90;
        e.m_nLineWidth = 4;
        e.m_clrLine = kBlack;
        const QImage image = Render(e);
        EXPECT_EQ(image.pixel(150, 80), kBlack);
        EXPECT_EQ(image.pixel(150, 220), kBlack);
        EXPECT_EQ(image.pixel(80, 150), kWhite);
        EXPECT_EQ(image.pixel(220, 150), kWhite);
        EXPECT_EQ(*count, 2);
        EXPECT_EQ(points[0].x, 50.0f);
        EXPECT_EQ(e.m_rect, ElementRect(50, 150, 250, 150));
    };
    CFreehandLine s(QPoint(50, 150), QPoint(250, 150));
    AddPoints(s, {QPoint(50, 150), QPoint(250, 150)});
    check(s, &s.m_nCount, s.m_pPoints.get());
    CClosedCurve c(QPoint(50, 150), QPoint(250, 150));
    AddPoints(c, {QPoint(50, 150), QPoint(250, 150)});
    check(c, &c.m_nCount, c.m_pPoints.get());
}

// In a label cell the drawing moves by the cell's shift; the stored points
// and the rectangle stay where they are on the page.
TEST_F(CurveDrawing, CellPlacementMovesOnlyTheDrawing)
{
    CFreehandLine s(QPoint(0, 0), QPoint(0, 0));
    AddPoints(s, {QPoint(20, 30), QPoint(60, 30), QPoint(60, 80)});
    s.RecalcBounds();
    s.m_nLineWidth = 2;
    // Column 2 of cells 100 wide with a 0.5 inch column gap, row 2 of cells
    // 50 high: a shift of (150, 50), plus the 0.1 inch left margin.
    const QImage image = Render([&](QPainter& p) { s.DrawAt(p, 2, 2, 0.1f, 0.0f, 0.0f, 0.5f, 100, 50); });
    EXPECT_TRUE(InkNear(image, QPoint(200, 80), kBlack));
    EXPECT_TRUE(InkNear(image, QPoint(220, 110), kBlack));
    EXPECT_FALSE(InkNear(image, QPoint(40, 30), kBlack));
    EXPECT_EQ(PointsOf(s), (std::vector<QPointF>{{20, 30}, {60, 30}, {60, 80}}));
    EXPECT_EQ(s.m_rect, ElementRect(20, 30, 60, 80));

    CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
    AddOpenSquare(c);
    c.RecalcBounds();
    c.m_nFillPattern = 1;
    c.m_clrFill = kRed;
    c.m_bShadow = 0;
    const QImage filled = Render([&](QPainter& p) { c.DrawAt(p, 1, 1, -0.5f, -0.5f, 0, 0, 0, 0); });
    EXPECT_EQ(filled.pixel(10, 10), kRed);
    EXPECT_EQ(filled.pixel(180, 180), kRed);
    EXPECT_EQ(filled.pixel(220, 220), kWhite);
    EXPECT_EQ(c.m_rect, ElementRect(50, 50, 250, 250));
}

// Every drawing writes the opacity into the three colours; a curve with no
// points draws nothing and keeps its rectangle.
TEST_F(CurveDrawing, OpacityAndEmptyCurves)
{
    CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
    AddOpenSquare(c);
    c.RecalcBounds();
    c.m_nFillPattern = 1;
    c.m_clrFill = kRed;
    c.m_bShadow = 0;
    c.m_nOpacity = 128;
    const QImage image = Render(c);
    EXPECT_EQ(qAlpha(c.m_clrFill), 128);
    EXPECT_EQ(qAlpha(c.m_clrFill2), 128);
    EXPECT_EQ(qAlpha(c.m_clrLine), 128);
    const QRgb half = image.pixel(150, 150);
    EXPECT_EQ(qRed(half), 255);
    EXPECT_NEAR(qGreen(half), 127, 2);

    CFreehandLine s(QPoint(10, 20), QPoint(90, 80));
    s.m_nOpacity = 7;
    EXPECT_TRUE(IsBlank(Render(s)));
    EXPECT_EQ(qAlpha(s.m_clrLine), 7);
    EXPECT_EQ(s.m_rect, ElementRect(10, 20, 90, 80));
    CClosedCurve empty(QPoint(10, 20), QPoint(90, 80));
    EXPECT_TRUE(IsBlank(Render(empty)));
    EXPECT_EQ(empty.m_rect, ElementRect(10, 20, 90, 80));
}

// A point that is not a finite number (only possible by damage) is left out
// of the drawing; the rest of the curve still draws, and nothing is painted
// far from it, also when smoothed.
TEST_F(CurveDrawing, PointsThatAreNotNumbersAreLeftOut)
{
    CClosedCurve c(QPoint(0, 0), QPoint(0, 0));
    AddPoints(c, {QPoint(100, 100), QPoint(200, 100), QPoint(150, 150), QPoint(200, 200)});
    c.m_pPoints[2] = CurvePoint{std::numeric_limits<float>::quiet_NaN(), 150};
    c.m_rect = ElementRect(100, 100, 200, 200);
    c.m_nFillPattern = 1;
    c.m_clrFill = kRed;
    c.m_bShadow = 0;
    g_bAntialias = 1;
    const QImage image = Render(c);
    EXPECT_EQ(image.pixel(180, 130), kRed);   // in the triangle of the other points
    int inkOutside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < 98 || x > 202 || y < 98 || y > 202) && image.pixel(x, y) != kWhite)
                ++inkOutside;
    EXPECT_EQ(inkOutside, 0);
}
