// The design view: its mapping of the page onto the screen, zoom and
// scrolling, the drawing of the page, its frame and its elements, the grid
// settings of a first start and the status-bar texts.

#include "ElementTestSupport.h"
#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/PageMapping.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "output/CPrintDlg.h"
#include "output/PrinterQueries.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Cmd;

namespace {

// --- the mapping ------------------------------------------------------------------

struct MappingNumbers {
    float zoom;
    // The extents are cut before the division, so the scale is a ratio of two whole numbers: at
    // zoom 0.25 the width is trunc(212.5) = 212, and x is scaled by 212 / 977, not by the exact
    // 0.2174.
    QSize viewport;       // (trunc(850 z), trunc(1100 z))
    QPoint pageCorner;    // device point of the page's top-left corner, logical (50, 50)
    int oneInch;          // device pixels between logical 50 and 150
    int pageRightX;       // device x of logical 900, the page's right edge
    int pageBottomY;      // device y of logical 1150, the page's bottom edge
    int shadowOffset;     // trunc(6 / zoom) + 50
};

// The table pins the rounding as well as the scale. At 100 % the corner is (44, 43) because 50 *
// 850 / 977 = 43.50 rounds up while 50 * 1100 / 1265 = 43.48 rounds down. An inch is the
// difference of two rounded points, so at 25 % it is 33 - 11 = 22.
TEST(PageMappingTest, LetterPageAtTheListedZooms)
{
    // One inch spans 100 / 1.15 pixels at 100 %: about 87, and 174 at 200 %.
    const MappingNumbers cases[] = {
        {0.25f, {212, 275}, {11, 11}, 22, 195, 250, 74},
        {0.5f, {425, 550}, {22, 22}, 43, 392, 500, 62},
        {1.0f, {850, 1100}, {44, 43}, 87, 783, 1000, 56},
        {2.0f, {1700, 2200}, {87, 87}, 174, 1566, 2000, 53},
        {3.0f, {2550, 3300}, {131, 130}, 261, 2349, 3000, 52},
    };
    for (const MappingNumbers& c : cases) {
        SCOPED_TRACE(c.zoom);
        const PageMapping m(850, 1100, c.zoom);
        // The window extent is the page size times 1.15, cut toward zero: 977.5 becomes 977 and
        // 1265 stays. It is the same at every zoom, since only the viewport extent grows.
        EXPECT_EQ(m.WindowExtent(), QSize(977, 1265));
        EXPECT_EQ(m.ViewportExtent(), c.viewport);
        EXPECT_EQ(m.LPtoDP(QPoint(50, 50)), c.pageCorner);
        EXPECT_EQ(m.LPtoDP(QPoint(150, 50)).x() - m.LPtoDP(QPoint(50, 50)).x(), c.oneInch);
        EXPECT_EQ(m.LPtoDP(QPoint(900, 1150)), QPoint(c.pageRightX, c.pageBottomY));
        EXPECT_EQ(m.ShadowOffset(), c.shadowOffset);
    }
}

TEST(PageMappingTest, RoundTripsLoseNoMoreThanHalfAStepOfTheCoarserSide)
{
    // 0.54 is not one of the zoom steps. It stands here because the mapping has to hold for any
    // zoom the view accepts. The scroll of (37, 211) checks that the offset is added one way and
    // taken off the other.
    const float zooms[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 0.54f};
    const QPoint scrolls[] = {QPoint(0, 0), QPoint(37, 211)};
    for (float zoom : zooms) {
        for (QPoint scroll : scrolls) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll.x() << "," << scroll.y());
            const PageMapping m(850, 1100, zoom, scroll);
            const double sx = m.ScaleX();
            const double sy = m.ScaleY();
            // The finer side comes back exactly; the coarser one within half
            // a step of the finer.
            const int lpSlackX = sx < 1.0 ? int(std::ceil(0.5 / sx)) : 0;
            // The allowance is zero on the side with the finer units. At zoom 0.25 the x scale is
            // 212 / 977 = 0.217, so a logical point may come back ceil(0.5 / 0.217) = 3 units off,
            // while a device point must return exactly. At zoom 3 it is the other way round, with
            // ceil(0.5 * 2.61) = 2 pixels.
            const int lpSlackY = sy < 1.0 ? int(std::ceil(0.5 / sy)) : 0;
            const int dpSlackX = sx > 1.0 ? int(std::ceil(0.5 * sx)) : 0;
            const int dpSlackY = sy > 1.0 ? int(std::ceil(0.5 * sy)) : 0;
            // The steps of 7 and 13 sample many different rounding remainders without visiting
            // every point. The ranges start below zero and run past the window extent, so negative
            // coordinates and points off the page are covered too.
            for (int x = -60; x <= 1300; x += 7) {
                for (int y = -40; y <= 1500; y += 13) {
                    const QPoint lp(x, y);
                    const QPoint lpBack = m.DPtoLP(m.LPtoDP(lp));
                    ASSERT_LE(std::abs(lpBack.x() - x), lpSlackX) << x << "," << y;
                    ASSERT_LE(std::abs(lpBack.y() - y), lpSlackY) << x << "," << y;
                    const QPoint dp(x / 2, y / 2);
                    const QPoint dpBack = m.LPtoDP(m.DPtoLP(dp));
                    ASSERT_LE(std::abs(dpBack.x() - dp.x()), dpSlackX) << dp.x() << "," << dp.y();
                    ASSERT_LE(std::abs(dpBack.y() - dp.y()), dpSlackY) << dp.x() << "," << dp.y();
                }
            }
            // The painter's transform agrees with the point conversion.
            const QPointF p(123.0, 456.0);
            const QPointF viaTransform = m.Transform().map(p);
            EXPECT_NEAR(viaTransform.x(), m.LPtoDPF(p).x(), 1e-9);
            EXPECT_NEAR(viaTransform.y(), m.LPtoDPF(p).y(), 1e-9);
            // The integer conversion has to be the rounded floating-point one. If the two drifted
            // apart, hit tests and drawing would disagree by a pixel.
            EXPECT_EQ(m.LPtoDP(QPoint(123, 456)), viaTransform.toPoint());
        }
    }
}

TEST(PageMappingTest, RectanglesComeBackNormalised)
{
    // The logical rectangle has a negative size: it starts at (400, 300) and reaches back to (200,
    // 200). The result must have its corners swapped into order. The expected rectangle takes one
    // pixel off the far corner because a QRect built from two points includes both of them.
    const PageMapping m(850, 1100, 1.0f, QPoint(10, 20));
    const QRect device = m.LPtoDP(QRect(QPoint(400, 300), QSize(-200, -100)));
    EXPECT_EQ(device, QRect(QPoint(m.LPtoDP(QPoint(200, 200))), QPoint(m.LPtoDP(QPoint(400, 300)) - QPoint(1, 1))));
    EXPECT_GE(device.width(), 0);
    EXPECT_GE(device.height(), 0);
}

TEST(PageMappingTest, TheFrameCarriesTheZoomInItsCoordinates)
{
    // Frame coordinates are page coordinates with the zoom already multiplied in, and FrameToDP
    // then applies only the mapping of zoom 1.0. Applying both the zoomed mapping and frame
    // coordinates would count the zoom twice.
    const PageMapping m(850, 1100, 0.75f);
    // MulDiv(c, 75, 100), rounded.
    EXPECT_EQ(m.ToFrame(50), 38);
    EXPECT_EQ(m.ToFrame(900), 675);
    // The right and bottom edges lie at 675 and 863 (862.5 rounded up). QRect stores the last
    // point inside, hence 674 and 862.
    EXPECT_EQ(m.FrameRect(), QRect(QPoint(38, 38), QPoint(674, 862)));
    // Drawn at zoom 1.0: 850 viewport units over 977 window units.
    EXPECT_EQ(m.FrameToDP(QPoint(977, 1265)), QPoint(850, 1100));
    // Halves round away from zero on both sides: -37.5 gives -38, just as 37.5 gives 38 above. A
    // zero divisor yields 0 rather than a division fault.
    EXPECT_EQ(PageMapping::MulDiv(-50, 75, 100), -38);
    EXPECT_EQ(PageMapping::MulDiv(5, 1, 0), 0);
}

TEST(PageMappingTest, MarginGuidesByTheLargerSide)
{
    // The pairs sit on the limits between the margins: a larger side of 50 gives 2 and 51 gives
    // 10, 200 gives 10 and 201 gives 25. The sizes 500 x 100 and 201 x 20 show that the smaller
    // side has no say.
    const struct {
        int width, height, margin;
    } cases[] = {
        {850, 1100, 50}, {1169, 827, 75}, {200, 200, 10}, {50, 40, 2},
        {500, 100, 25}, {1100, 1100, 50}, {201, 20, 25}, {51, 51, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageMapping::PageMargin(c.width, c.height), c.margin) << c.width << " x " << c.height;
}

// --- the view ---------------------------------------------------------------------

// An element that fills its rectangle, remembers how it was handed the
// painter, and then leaves the painter in a mess.
class ProbeElement : public CElement {
public:
    ProbeElement(quint16 kind, int page, QRect rect, QRgb colour) : m_colour(colour)
    {
        m_nKind = kind;
        m_nPage = page;
        // The far edges are computed from the width and height because QRect::right() and bottom()
        // are one less than left + width and top + height.
        m_rect = ElementRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }
    void Draw(QPainter& g) override
    {
        // The painter's state is recorded before anything is changed, and the fill uses the
        // transform as it was handed over. Everything after the fill is deliberate damage: if the
        // view did not restore the painter, the one-unit clip and the sevenfold scale would make
        // the next element vanish or land elsewhere.
        m_seenTransform = g.transform();
        m_seenAntialias = g.testRenderHint(QPainter::Antialiasing);
        ++m_nDrawn;
        g.fillRect(m_rect.ToRectF(), QColor::fromRgb(m_colour));
        g.scale(7.0, 7.0);
        g.translate(-300, 40);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setOpacity(0.1);
        g.setClipRect(QRect(0, 0, 1, 1));
    }
    QRgb m_colour;
    QTransform m_seenTransform;
    // Starts as true so that a probe that was never drawn fails the check for smoothing being off,
    // instead of passing by accident.
    bool m_seenAntialias = true;
    int m_nDrawn = 0;
};

QRgb Rgb(const QImage& image, int x, int y)
{
    // The alpha byte is dropped on both sides of a comparison, here and in the overload for plain
    // colours, so that a colour constant with or without alpha matches the opaque pixels of the
    // grabbed image.
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb Rgb(QRgb colour)
{
    return colour & 0xFFFFFF;
}

struct DesignViewTest : ::testing::Test {
    // Members are destroyed in reverse order: the view goes first, then the document it points to,
    // and the settings folder last. Moving the view above the document would leave it with a
    // dangling pointer during teardown.
    ScopedSettingsFolder settings;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;

    // The document's size and category are set before the view is built. The grid settings have
    // been read, or their defaults written, by the time this returns, so a test that wants its own
    // stored settings must write them before calling it. Members such as m_bInnerBorder are
    // changed afterwards, on the finished view.
    void Make(int width, int height, float zoom, int category, QSize size = QSize(1000, 1000))
    {
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        doc.m_nCategory = category;
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(size);
        view->show();
        // The zoom is set once the view has its size and is shown, and pending events are then
        // handled so that layout and scroll ranges are settled before a test reads the mapping or
        // grabs an image.
        view->SetZoom(zoom);
        ProcessEvents();
    }
    // Grabbing renders the viewport into an image at the time of the call, so changes a test makes
    // directly to view members show up without an explicit update. Scroll bars and the widget's
    // frame are not part of the picture.
    QImage Grab() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(DesignViewTest, DeskShadowPageBorderAndCaption)
{
    Make(850, 1100, 0.5f, 0, QSize(1000, 800));
    view->m_bInnerBorder = false;
    const QImage image = Grab();
    const PageMapping m = view->GetMapping();
    const QPoint pageTopLeft = m.LPtoDP(QPoint(50, 50));
    const QPoint pageBottomRight = m.LPtoDP(QPoint(900, 1150));
    // Halfway between the page's top and the bottom of the image, which at 50 % still falls on the
    // page: with the top at 22 and an image about 800 high it is near 411, and the page ends at
    // 500.
    const int midY = (pageTopLeft.y() + image.height()) / 2;

    EXPECT_EQ(Rgb(image, image.width() - 2, image.height() - 2), Rgb(CLumettoView::kDeskColor));
    EXPECT_EQ(Rgb(image, 3, midY), Rgb(CLumettoView::kDeskColor));
    EXPECT_EQ(Rgb(image, (pageTopLeft.x() + pageBottomRight.x()) / 2, midY), Rgb(CLumettoView::kPageColor));
    // The shadow shows a few pixels right of the page, and the desk beyond it.
    EXPECT_EQ(Rgb(image, pageBottomRight.x() + 2, midY), Rgb(CLumettoView::kShadowColor));
    // At 50 % the shadow is shifted by trunc(6 / 0.5) = 12 logical units, about 5 pixels. So 2
    // pixels right of the page is shadow and 12 pixels is desk again.
    EXPECT_EQ(Rgb(image, pageBottomRight.x() + 12, midY), Rgb(CLumettoView::kDeskColor));
    // Above the page: desk, not shadow.
    EXPECT_EQ(Rgb(image, pageBottomRight.x() + 2, pageTopLeft.y() - 1), Rgb(CLumettoView::kDeskColor));
    // The border.
    const QRect frame = m.FrameRect();
    EXPECT_EQ(Rgb(image, m.FrameToDP(frame.topLeft()).x(), midY), Rgb(CLumettoView::kBorderColor));
    // The caption: dark text above the page's left part.
    const QPoint captionCorner = m.FrameToDP(QPoint(50, -2));
    int dark = 0;
    // The caption's upper corner maps to a negative row, because it lies 2 frame units above the
    // window's origin, and reading a pixel outside the image is invalid. The rows are therefore
    // cut off at 0.
    for (int y = std::max(0, captionCorner.y()); y < pageTopLeft.y(); ++y)
        for (int x = captionCorner.x(); x < captionCorner.x() + 250; ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    EXPECT_GT(dark, 30);
    EXPECT_EQ(CLumettoView::CaptionText(0), QStringLiteral("You are designing: Flyers"));
    EXPECT_EQ(CLumettoView::CaptionText(41), QStringLiteral("You are designing: Brochures: Center-Fold"));
    // A category without a name leaves just the introductory words.
    EXPECT_EQ(CLumettoView::CaptionText(77), QStringLiteral("You are designing: "));
}

// Each fold is drawn as two dotted lines, 2 frame units to either side of the fold's position, and
// only while the margin guides are switched on. The test collects every column that holds the fold
// colour, so an extra line fails it as surely as a missing one.
TEST_F(DesignViewTest, FoldLinesFollowTheCategory)
{
    // Fold positions as fractions of the frame's width, cut toward zero.
    struct Fold {
        int num, den;
    };
    const struct {
        int category;
        bool marginGuides;
        QList<Fold> folds;
    } cases[] = {
        {0, true, {}},
        {2, true, {}},
        {13, true, {}},
        {4, true, {{1, 3}, {2, 3}}},
        {41, true, {{1, 2}}},
        {42, true, {{1, 4}, {1, 2}, {3, 4}}},
        {42, false, {}},
        {4, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " guides " << c.marginGuides);
        Make(850, 300, 1.0f, c.category, QSize(1000, 500));
        view->m_bInnerBorder = c.marginGuides;
        const QImage image = Grab();
        const PageMapping m = view->GetMapping();
        const QRect frame = m.FrameRect();
        const int left = frame.x();
        const int width = frame.width();
        QSet<int> expected;
        for (const Fold& f : c.folds) {
            // The multiplication comes before the division to keep the fraction. For a third of
            // 850 units with the frame at 50 this gives 50 + 283 = 333, so lines at 331 and 335,
            // which land on columns 288 and 291.
            const int x = left + f.num * width / f.den;
            expected << m.FrameToDP(QPoint(x - 2, 0)).x() << m.FrameToDP(QPoint(x + 2, 0)).x();
        }
        QSet<int> found;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (Rgb(image, x, y) == Rgb(CLumettoView::kFoldLineColor)) {
                    found << x;
                    break;
                }
        EXPECT_EQ(found, expected);
        // The fold lines run from the page's top to its bottom.
        for (int x : expected) {
            int dots = 0;
            for (int y = 0; y < image.height(); ++y)
                dots += Rgb(image, x, y) == Rgb(CLumettoView::kFoldLineColor);
            // The limit allows for both the mapping and the dots. The frame is 300 units high,
            // which is about 261 pixels, and every other pixel is set, giving around 130 dots
            // against a limit of 120.
            EXPECT_GE(dots, frame.height() * 0.8 / 2) << x;
        }
        // The old view is removed before the next round changes the document it is attached to.
        view.reset();
    }
}

TEST_F(DesignViewTest, MarginGuidesLieTheMarginInsideThePage)
{
    Make(200, 200, 1.0f, 0, QSize(500, 500));
    const QImage image = Grab();
    const PageMapping m = view->GetMapping();
    const QRect frame = m.FrameRect();
    // A 200 x 200 label: 10 hundredths of an inch.
    const int guideX = m.FrameToDP(QPoint(frame.x() + 10, 0)).x();
    const int guideY = m.FrameToDP(QPoint(0, frame.y() + 10)).y();
    int onColumn = 0;
    int onRow = 0;
    for (int i = 0; i < image.height(); ++i)
        onColumn += Rgb(image, guideX, i) == Rgb(CLumettoView::kMarginGuideColor);
    for (int i = 0; i < image.width(); ++i)
        onRow += Rgb(image, i, guideY) == Rgb(CLumettoView::kMarginGuideColor);
    // A guide is 180 units long, about 156 pixels. The limit of 50 proves that there is a line
    // along this column and row without demanding that it be unbroken.
    EXPECT_GT(onColumn, 50);
    EXPECT_GT(onRow, 50);
    // One pixel further out must still be page colour, which fixes the guide to its exact column
    // and shows that it is one pixel wide on that side.
    EXPECT_EQ(Rgb(image, guideX - 1, (m.FrameToDP(frame.topLeft()).y() + m.FrameToDP(frame.bottomRight()).y()) / 2),
              Rgb(CLumettoView::kPageColor));
}

// The grid is laid out in frame coordinates, so the step is the grid size times the zoom: 40 at 25
// % is 10 frame units, 12 at 25 % is 3. The expected columns and rows are mapped one by one,
// because at 0.87 pixels to the unit the distances between neighbouring lines are uneven.
TEST_F(DesignViewTest, GridStepAtASmallZoom)
{
    const struct {
        int gridSize;
        float zoom;
        int frameStep;
    } cases[] = {
        {40, 0.25f, 10},
        {12, 0.25f, 3},
        {50, 0.5f, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.gridSize << " zoom " << c.zoom);
        Make(850, 1100, c.zoom, 0, QSize(700, 700));
        view->m_bInnerBorder = false;
        view->m_bDisplayGrid = true;
        view->m_nGridType = 1;
        view->m_nGridSize = c.gridSize;
        const QImage image = Grab();
        const PageMapping m = view->GetMapping();
        const QRect frame = m.FrameRect();
        const int left = frame.x();
        const int right = frame.x() + frame.width();
        const int top = frame.y();
        const int bottom = frame.y() + frame.height();
        QSet<int> columns;
        QSet<int> rows;
        for (int x = left; x < right; x += c.frameStep)
            columns << m.FrameToDP(QPoint(x, 0)).x();
        for (int y = top; y < bottom; y += c.frameStep)
            rows << m.FrameToDP(QPoint(0, y)).y();
        const int borderLeft = m.FrameToDP(QPoint(left, top)).x();
        // The frame's right edge is exclusive, so the border is drawn on the pixel before it. Both
        // border columns leave the expected set, since the border's colour covers any grid line
        // there.
        const int borderRight = m.FrameToDP(QPoint(right, top)).x() - 1;
        columns.remove(borderLeft);
        columns.remove(borderRight);
        // A row between two horizontal grid lines in the page's lower half.
        int scanY = m.FrameToDP(QPoint(0, top + (bottom - top) * 2 / 3)).y();
        while (rows.contains(scanY))
            ++scanY;
        const QRgb grid = Rgb(view->m_clrGrid);
        QSet<int> found;
        for (int x = 0; x < image.width(); ++x)
            if (Rgb(image, x, scanY) == grid)
                found << x;
        EXPECT_EQ(found, columns);
        // And a column between two vertical lines sees the horizontal ones.
        int scanX = m.FrameToDP(QPoint(left + (right - left) / 2, 0)).x();
        while (columns.contains(scanX) || scanX == borderLeft)
            ++scanX;
        QSet<int> foundRows;
        for (int y = 0; y < image.height(); ++y)
            if (Rgb(image, scanX, y) == grid)
                foundRows << y;
        // The first horizontal line coincides with the frame's top border and is hidden by it.
        rows.remove(m.FrameToDP(QPoint(left, top)).y());
        EXPECT_EQ(foundRows, rows);
        view.reset();
    }
}

TEST_F(DesignViewTest, AGridTooFineForTheZoomDrawsEveryUnit)
{
    Make(850, 1100, 0.25f, 0, QSize(400, 400));
    view->m_bInnerBorder = false;
    view->m_bDisplayGrid = true;
    // The grid type is left at its default of 1, solid lines.
    view->m_nGridSize = 2;   // 2 x 0.25 gives a step below 1
    const QImage image = Grab();
    const PageMapping m = view->GetMapping();
    const QRect frame = m.FrameRect();
    const int y = m.FrameToDP(QPoint(0, frame.y() + frame.height() / 2)).y();
    // With the step held at one frame unit, neighbouring lines are only 0.87 pixels apart, so no
    // gap can appear and each pixel between the two borders must have the grid's colour.
    for (int x = m.FrameToDP(frame.topLeft()).x() + 1; x < m.FrameToDP(QPoint(frame.right(), 0)).x() - 1; ++x)
        ASSERT_EQ(Rgb(image, x, y), Rgb(view->m_clrGrid)) << x;
}

TEST_F(DesignViewTest, DottedGridLeavesEveryOtherPixel)
{
    Make(850, 1100, 1.0f, 0, QSize(900, 1100));
    view->m_bInnerBorder = false;
    view->m_bDisplayGrid = true;
    view->m_nGridType = 0;
    const QImage image = Grab();
    const PageMapping m = view->GetMapping();
    const QRect frame = m.FrameRect();
    // The fifth grid line right of the frame's edge, relying on the default grid size of 40 at
    // zoom 1: 50 + 200 = 250 in frame units.
    const int x = m.FrameToDP(QPoint(frame.x() + 40 * 5, 0)).x();
    int on = 0;
    int total = 0;
    // The stretch from 100 to 130 units below the frame's top covers 27 rows, so about 13 should
    // be set. The tolerance of 2 takes up where the dots begin and the horizontal grid line that
    // crosses at 120.
    for (int y = m.FrameToDP(QPoint(0, frame.y() + 100)).y(); y < m.FrameToDP(QPoint(0, frame.y() + 130)).y(); ++y) {
        ++total;
        on += Rgb(image, x, y) == Rgb(view->m_clrGrid);
    }
    EXPECT_GE(on, total / 2 - 2);
    EXPECT_LE(on, total / 2 + 2);
}

TEST_F(DesignViewTest, TheCdHoleScalesWithTheZoom)
{
    for (float zoom : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        Make(465, 465, zoom, 13, QSize(1000, 1000));
        view->m_bInnerBorder = false;
        const QImage image = Grab();
        const PageMapping m = view->GetMapping();
        const QRect frame = m.FrameRect();
        const QPoint centre = m.FrameToDP(frame.center());
        // The hole is 1.6 inches across on the page at every zoom.
        const int holeRadius = int(80 * m.ScaleX());
        // Half the page's 465 units, cut to 232, is the radius of the disc. Just inside it the
        // page colour must show.
        const int discRadius = int(232 * m.ScaleX());
        const QRgb lavender = Rgb(CLumettoView::kCdOutlineColor);
        EXPECT_EQ(Rgb(image, centre.x(), centre.y()), lavender);
        EXPECT_EQ(Rgb(image, centre.x() + holeRadius - 3, centre.y()), lavender);
        EXPECT_EQ(Rgb(image, centre.x() + holeRadius + 3, centre.y()), Rgb(CLumettoView::kPageColor));
        EXPECT_EQ(Rgb(image, centre.x() + discRadius - 3, centre.y()), Rgb(CLumettoView::kPageColor));
        // The corners outside the disc are shaded.
        const QPoint corner = m.FrameToDP(frame.topLeft() + QPoint(4, 4));
        EXPECT_EQ(Rgb(image, corner.x() + 1, corner.y() + 1), lavender);
        view.reset();
    }
}

// The three probes overlap on purpose, so the colour at one point tells which was drawn last. The
// element of page 2 sits between the two of page 1 in the list and covers both, so drawing it by
// mistake would show at once.
TEST_F(DesignViewTest, ElementsDrawFromHeadToTailOnTheCurrentPageWithACleanPainter)
{
    Make(850, 1100, 1.0f, 0, QSize(1000, 1000));
    auto* first = new ProbeElement(kindRectangle, 1, QRect(100, 100, 200, 200), qRgb(0, 160, 0));
    auto* second = new ProbeElement(kindCircle, 1, QRect(200, 200, 200, 200), qRgb(0, 0, 200));
    auto* otherPage = new ProbeElement(kindRectangle, 2, QRect(100, 100, 400, 400), qRgb(250, 250, 0));
    doc.m_elements << first << otherPage << second;
    doc.m_nPageCount = 2;
    // The element still being drawn out is held by the view and not by the document's list, so it
    // needs its own place in the drawing order, after the list.
    auto* drawing = new ProbeElement(kindRectangle, 1, QRect(250, 250, 20, 20), qRgb(200, 0, 200));
    view->m_pNewElement = drawing;

    const QImage image = Grab();
    const PageMapping m = view->GetMapping();
    const auto at = [&](int x, int y) { const QPoint p = m.LPtoDP(QPoint(x, y)); return Rgb(image, p.x(), p.y()); };
    EXPECT_EQ(at(150, 150), qRgb(0, 160, 0) & 0xFFFFFF);
    EXPECT_EQ(at(230, 230), qRgb(0, 0, 200) & 0xFFFFFF);   // later in the list, drawn above
    EXPECT_EQ(at(350, 350), qRgb(0, 0, 200) & 0xFFFFFF);
    EXPECT_EQ(at(260, 260), qRgb(200, 0, 200) & 0xFFFFFF);  // the element being drawn out comes last
    EXPECT_EQ(otherPage->m_nDrawn, 0);
    // At least one call, not exactly one: a grab may paint in several bands, and each may draw the
    // element again.
    EXPECT_GE(first->m_nDrawn, 1);
    // Each element gets the page's transform and no smoothing, whatever the
    // one before it left behind. (A band of the client area drawn on a
    // bitmap of its own moves the transform by whole hatch tiles.)
    for (ProbeElement* e : {first, second, drawing}) {
        const QTransform& seen = e->m_seenTransform;
        const QTransform page = m.Transform();
        EXPECT_EQ(seen.m11(), page.m11());
        EXPECT_EQ(seen.m12(), page.m12());
        EXPECT_EQ(seen.m21(), page.m21());
        EXPECT_EQ(seen.m22(), page.m22());
        // Only the translation may differ, and only by multiples of 8 pixels. A band shifted by
        // any other amount would put its hatch pattern out of step with its neighbour's, leaving a
        // visible seam.
        for (double shift : {page.dx() - seen.dx(), page.dy() - seen.dy()})
            EXPECT_NEAR(std::remainder(shift, 8.0), 0.0, 1e-9) << shift;
        EXPECT_FALSE(e->m_seenAntialias);
    }

    // Only the current page is changed. The mapping taken earlier stays valid because neither the
    // zoom nor the scroll position has moved.
    doc.m_nCurrentPage = 2;
    const QImage page2 = Grab();
    const QPoint p = m.LPtoDP(QPoint(150, 150));
    EXPECT_EQ(Rgb(page2, p.x(), p.y()), qRgb(250, 250, 0) & 0xFFFFFF);
    EXPECT_GE(otherPage->m_nDrawn, 1);
}

// A hatch's cell keeps its size on the page at every zoom: a grid hatch
// shows as many lines across a 3 inch rectangle at 50 %, 100 % and 200 % as
// the page shows on paper (37 or 38 cells of 8 hundredths of an inch), in
// one piece and in bands drawn on several threads.
TEST_F(DesignViewTest, HatchCellsKeepTheirSizeOnThePageAtEveryZoom)
{
    for (float zoom : {1.0f, 0.5f, 2.0f}) {
        for (int workers : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << workers << " workers");
            // The number of workers is forced before the grab, so the same picture is tested in
            // one piece and in bands regardless of the machine's processor count.
            ScopedParallelWorkers forced(workers);
            Make(850, 1100, zoom, 0, QSize(1000, 800));
            doc.m_elements = {GridHatchBox(1, {150, 150, 450, 250})};
            const QRect box = view->GetMapping().LPtoDP(QRect(150, 150, 300, 100)).adjusted(1, 1, -2, -2);
            // The box is 300 units wide, and 300 / 8 = 37.5 cells, so 37 and 38 lines both pass. A
            // hatch of fixed pixel size would show about half as many lines at 50 % and twice as
            // many at 200 %. The rectangle is pulled in beforehand to leave out the pixels along
            // its edge.
            EXPECT_NEAR(GridLinesAcross(Grab(), box), 37.5, 0.5);
            // The list holds plain pointers, so clearing it alone would leak the boxes. They are
            // deleted and removed together before the next round draws the document again.
            qDeleteAll(doc.m_elements);
            doc.m_elements.clear();
        }
    }
}

// Every case uses the same probe class and differs only in m_nKind, so the kind alone decides
// whether the frame is drawn a second time. The probe covers the whole page and its border: the
// border can be seen only if it was drawn again after the element.
TEST_F(DesignViewTest, ThePageFrameIsDrawnAgainAboveBackgroundsOnly)
{
    const struct {
        quint16 kind;
        bool frameOnTop;
    } cases[] = {{kindBkColor, true}, {kindBkgImage, true}, {kindRectangle, false}, {kindText, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (CElement* e : std::as_const(doc.m_elements))
            delete e;
        doc.m_elements.clear();
        Make(850, 1100, 1.0f, 4, QSize(1000, 1000));
        doc.m_elements << new ProbeElement(c.kind, 1, QRect(40, 40, 900, 1200), qRgb(255, 0, 0));
        const QImage image = Grab();
        const PageMapping m = view->GetMapping();
        const QRect frame = m.FrameRect();
        const QPoint border = m.FrameToDP(QPoint(frame.x(), frame.y() + 300));
        EXPECT_EQ(Rgb(image, border.x(), border.y()) == Rgb(CLumettoView::kBorderColor), c.frameOnTop);
        int foldDots = 0;
        // Category 4 folds in thirds, and this is the left one of the two lines at the first fold.
        // It has to reappear above a background together with the border, and stay covered by
        // ordinary elements.
        const int foldX = m.FrameToDP(QPoint(frame.x() + frame.width() / 3 - 2, 0)).x();
        for (int y = 0; y < image.height(); ++y)
            foldDots += Rgb(image, foldX, y) == Rgb(CLumettoView::kFoldLineColor);
        EXPECT_EQ(foldDots > 100, c.frameOnTop);
        view.reset();
    }
}

// At the lowest scroll position the page's top-left corner must be in sight, and at the highest
// the far corner of the shadow. The pages range from smaller than the client area to many times
// its size, so both empty and long scroll ranges occur.
TEST_F(DesignViewTest, ScrollRangesReachEveryEdgeOfThePageAtEveryZoom)
{
    const QSize pages[] = {{850, 1100}, {200, 200}, {50, 40}, {2500, 600}, {1169, 827}};
    const float zooms[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};
    for (QSize page : pages) {
        Make(page.width(), page.height(), 1.0f, 0, QSize(300, 200));
        for (float zoom : zooms) {
            SCOPED_TRACE(testing::Message() << page.width() << " x " << page.height() << " at " << zoom);
            view->SetZoom(zoom);
            QScrollBar* h = view->horizontalScrollBar();
            QScrollBar* v = view->verticalScrollBar();
            // Read after the zoom is set, because a scroll bar that appears or disappears changes
            // the size of the viewport.
            const QSize client = view->viewport()->size();
            h->setValue(0);
            v->setValue(0);
            PageMapping m = view->GetMapping();
            const QPoint corner = m.LPtoDP(QPoint(50, 50));
            EXPECT_GE(corner.x(), 0);
            EXPECT_GE(corner.y(), 0);
            h->setValue(h->maximum());
            v->setValue(v->maximum());
            // A mapping keeps the scroll position it was made with, so it has to be fetched again
            // after the bars have moved.
            m = view->GetMapping();
            EXPECT_EQ(m.ScrollPosition(), QPoint(h->maximum(), v->maximum()));
            const int o = m.ShadowOffset();
            // The far corner includes the shadow's shift, which grows as the zoom shrinks: at 25 %
            // it is 74, so for a page 850 wide the point is at 924.
            const QPoint far = m.LPtoDP(QPoint(page.width() + o, page.height() + o));
            EXPECT_LE(far.x(), client.width());
            EXPECT_LE(far.y(), client.height());
            // The lower limit of 0 keeps the range from running on past the page until nothing of
            // it is left in view.
            EXPECT_GE(far.x(), 0);
            EXPECT_GE(far.y(), 0);
        }
        view.reset();
    }
}

TEST_F(DesignViewTest, ScrollingMovesTheOriginAndTellsTheRulers)
{
    Make(850, 1100, 1.0f, 0, QSize(300, 200));
    QSignalSpy spy(view.get(), &CLumettoView::scrolled);
    view->horizontalScrollBar()->setValue(120);
    view->verticalScrollBar()->setValue(200);
    // One signal for each bar that moves. The second carries both coordinates, so a ruler needs
    // only the latest one.
    ASSERT_EQ(spy.count(), 2);
    const QPoint expected = view->GetMapping().DPtoLP(QPoint(0, 0));
    EXPECT_EQ(spy.last().at(0).toPoint(), expected);
    EXPECT_EQ(view->GetScrollOriginLP(), expected);
    EXPECT_EQ(view->GetScrollOrigin(), QPoint(120, 200));
    // At zoom 1 a logical unit is 0.87 pixels: 120 pixels are about 138 units.
    EXPECT_NEAR(expected.x(), 138, 1);
    EXPECT_NEAR(expected.y(), 230, 1);
    // A line step scrolls once.
    const int before = view->horizontalScrollBar()->value();
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->horizontalScrollBar()->value(), before + view->horizontalScrollBar()->singleStep());
}

// --- zoom -------------------------------------------------------------------------

TEST(ZoomStepTest, StepsInAndOutAndOtherZoomsOnlyClamped)
{
    // A zoom between the steps is returned unchanged, not moved to its nearest neighbour. Each
    // direction clamps only at its own end: zooming in from 4.0 gives 3.0 but zooming out leaves
    // 4.0, and 0.1 rises to 0.25 only when zooming out.
    const struct {
        float zoom, in, out;
    } cases[] = {
        {0.25f, 0.5f, 0.25f}, {0.5f, 0.75f, 0.25f}, {0.75f, 1.0f, 0.5f}, {1.0f, 1.5f, 0.75f},
        {1.5f, 2.0f, 1.0f},   {2.0f, 3.0f, 1.5f},   {3.0f, 3.0f, 2.0f},  {0.54f, 0.54f, 0.54f},
        {2.5f, 2.5f, 2.5f},   {4.0f, 3.0f, 4.0f},   {0.1f, 0.1f, 0.25f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CLumettoView::ZoomInStep(c.zoom), c.in) << c.zoom;
        EXPECT_FLOAT_EQ(CLumettoView::ZoomOutStep(c.zoom), c.out) << c.zoom;
    }
}

TEST_F(DesignViewTest, ZoomCommandsStepEnableAndTellTheRulers)
{
    Make(850, 1100, 0.5f, 0, QSize(400, 400));
    QSignalSpy spy(view.get(), &CLumettoView::zoomChanged);
    // Asks the view for a command's state the way a menu would. The view must also report that it
    // handles the command, or the enabled flag would be no more than its initial value.
    const auto enabled = [&](int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCmdUI(ui));
        return ui.m_bEnabled;
    };

    ASSERT_TRUE(view->OnCmdMsg(ID_VIEW_ZOOM_IN));
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.75f);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FLOAT_EQ(spy.last().at(0).toFloat(), 0.75f);

    // Four steps lead from 0.75 to 3.0 (1.0, 1.5, 2.0, 3.0). The remaining two show that the
    // command does nothing at the upper limit.
    for (int i = 0; i < 6; ++i)
        view->OnCmdMsg(ID_VIEW_ZOOM_IN);
    EXPECT_FLOAT_EQ(view->GetZoom(), 3.0f);
    EXPECT_FALSE(enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(enabled(ID_VIEW_ZOOM_OUT));

    view->OnCmdMsg(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(view->GetZoom(), 2.0f);
    EXPECT_TRUE(enabled(ID_VIEW_ZOOM_IN));

    view->OnCmdMsg(ID_VIEW_ZOOM_25);
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.25f);
    EXPECT_FALSE(enabled(ID_VIEW_ZOOM_OUT));
    EXPECT_TRUE(enabled(ID_VIEW_ZOOM_IN));
    view->OnCmdMsg(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.25f);

    const struct {
        int id;
        float zoom;
    } fixed[] = {{ID_VIEW_ZOOM_25, 0.25f}, {ID_VIEW_ZOOM_50, 0.5f},   {ID_VIEW_ZOOM_75, 0.75f},
                 {ID_VIEW_ZOOM_100, 1.0f}, {ID_VIEW_ZOOM_150, 1.5f}, {ID_VIEW_ZOOM_200, 2.0f},
                 {ID_VIEW_ZOOM_300, 3.0f}};
    for (const auto& f : fixed) {
        ASSERT_TRUE(view->OnCmdMsg(f.id));
        EXPECT_FLOAT_EQ(view->GetZoom(), f.zoom) << f.id;
    }

    // A zoom off the steps stays where it is, both ways.
    view->SetZoom(0.54f);
    view->OnCmdMsg(ID_VIEW_ZOOM_IN);
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.54f);
    view->OnCmdMsg(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.54f);
    // Off the steps both commands stay enabled although neither changes the zoom, because only the
    // two limits disable them.
    EXPECT_TRUE(enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(enabled(ID_VIEW_ZOOM_OUT));

    // Out-of-range zooms are held to 25 % to 300 %.
    view->SetZoom(7.0f);
    EXPECT_FLOAT_EQ(view->GetZoom(), 3.0f);
    view->SetZoom(0.0f);
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.25f);
    // A NaN compares false with both limits and would slip through a plain clamp into the mapping,
    // so it is replaced by 100 %.
    view->SetZoom(std::nanf(""));
    EXPECT_FLOAT_EQ(view->GetZoom(), 1.0f);
}

TEST_F(DesignViewTest, GridCommandTogglesWithoutStoring)
{
    Make(850, 1100, 1.0f, 0, QSize(300, 300));
    CCmdUI before(ID_VIEW_GRID);
    view->OnUpdateCmdUI(before);
    EXPECT_EQ(before.m_nCheck, 0);
    ASSERT_TRUE(view->OnCmdMsg(ID_VIEW_GRID));
    CCmdUI after(ID_VIEW_GRID);
    view->OnUpdateCmdUI(after);
    EXPECT_EQ(after.m_nCheck, 1);
    EXPECT_TRUE(view->m_bDisplayGrid);
    // Still the 0 written when the view first started. The fallback of -1 tells a stored 0 from a
    // missing entry.
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("DisplayGrid"), -1), 0);
}

// --- grid settings ------------------------------------------------------------------

TEST_F(DesignViewTest, FirstStartWritesTheDefaults)
{
    ASSERT_FALSE(Settings::HasProfileSection(QStringLiteral("Options")));
    Make(850, 1100, 1.0f, 0, QSize(200, 200));
    const QString o = QStringLiteral("Options");
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("DisplayGrid"), -1), 0);
    // The default grey has three equal bytes, so its stored form and its form in m_clrGrid differ
    // only by the alpha byte. The byte order is put to the test with the red of the next test.
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("GridColor"), -1), 0xE6E6E6);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("GridType"), -1), 1);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("GridSize"), -1), 40);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("ShowTip"), -1), 1);
    EXPECT_FALSE(view->m_bDisplayGrid);
    EXPECT_EQ(view->m_clrGrid, 0xFFE6E6E6u);
}

TEST_F(DesignViewTest, StoredGridSettingsAreRead)
{
    const QString o = QStringLiteral("Options");
    // Any value other than zero switches the grid on, and 7 also reveals a rewrite: a view that
    // stored its own state would leave a 1 here.
    Settings::WriteProfileInt(o, QStringLiteral("DisplayGrid"), 7);
    Settings::WriteProfileInt(o, QStringLiteral("GridColor"), 0x0000FF);   // red as an RGB value
    Settings::WriteProfileInt(o, QStringLiteral("GridType"), 0);
    Settings::WriteProfileInt(o, QStringLiteral("GridSize"), 25);
    Settings::WriteProfileInt(o, QStringLiteral("ShowTip"), 0);
    Make(850, 1100, 1.0f, 0, QSize(200, 200));
    EXPECT_TRUE(view->m_bDisplayGrid);
    // The stored number has red in its lowest byte, while QRgb has red above green and blue and
    // needs full alpha. Thus 0x0000FF turns into 0xFFFF0000; without the swap the grid would be
    // blue.
    EXPECT_EQ(view->m_clrGrid, 0xFFFF0000u);
    EXPECT_EQ(view->m_nGridType, 0);
    EXPECT_EQ(view->m_nGridSize, 25);
    // Nothing is written back.
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("ShowTip"), -1), 0);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("DisplayGrid"), -1), 7);
}

// A first start is recognised by the missing DisplayGrid entry and not by the missing section,
// since other options may have created the section earlier. The grid size of 99 is then
// overwritten with 40, while the unit setting, which is not among the defaults, survives.
TEST_F(DesignViewTest, AnOptionsSectionWithoutDisplayGridGetsTheDefaults)
{
    const QString o = QStringLiteral("Options");
    Settings::WriteProfileInt(o, QStringLiteral("Unit_in0_cm1"), 1);
    Settings::WriteProfileInt(o, QStringLiteral("GridSize"), 99);
    Make(850, 1100, 1.0f, 0, QSize(200, 200));
    EXPECT_EQ(view->m_nGridSize, 40);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("GridSize"), -1), 40);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("DisplayGrid"), -1), 0);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("ShowTip"), -1), 1);
    EXPECT_EQ(Settings::GetProfileInt(o, QStringLiteral("Unit_in0_cm1"), -1), 1);
}

// --- status bar ---------------------------------------------------------------------

TEST(DesignViewStatusTest, ZoomAndPrintSizeTexts)
{
    EXPECT_EQ(CLumettoView::ZoomPaneText(0.75f), QStringLiteral("Zoom: 75%"));
    EXPECT_EQ(CLumettoView::ZoomPaneText(0.54f), QStringLiteral("Zoom: 54%"));
    EXPECT_EQ(CLumettoView::ZoomPaneText(3.0f), QStringLiteral("Zoom: 300%"));
    EXPECT_EQ(CLumettoView::PrintSizePaneText(850, 1100, false), QStringLiteral("Print size: 8.50 x 11.00 inch"));
    // The page size is in hundredths of an inch, so centimetres are 850 * 2.54 / 100 = 21.59 and
    // 1100 * 2.54 / 100 = 27.94.
    EXPECT_EQ(CLumettoView::PrintSizePaneText(850, 1100, true), QStringLiteral("Print size: 21.59 x 27.94 cm"));
    EXPECT_EQ(CLumettoView::PrintSizePaneText(5, 2500, false), QStringLiteral("Print size: 0.05 x 25.00 inch"));
}

struct DesignViewInFrameTest : ::testing::Test {
    // The settings folder is a member of the fixture, so it exists before the test body creates
    // the application and outlives it. Start-up therefore reads and writes its options there.
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
};

TEST_F(DesignViewInFrameTest, TheStatusPanesShowTheViewAsItIs)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CLumettoView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    CLumettoDoc* doc = view->GetDocument();
    // The unit is a global shared by all tests in the process. It is set to inches after start-up,
    // to fix the texts expected below, and put back at the end.
    const int unit = g_bMetricUnits;
    g_bMetricUnits = 0;
    view->SetZoom(0.5f);
    ASSERT_TRUE(frame->Commands()->Execute(ID_VIEW_ZOOM_IN));
    ProcessEvents();
    ASSERT_EQ(frame->GetPaneText(ID_INDICATOR_ZOOM), QStringLiteral("Zoom: 75%"));

    // The size pane follows the selection, mouse or no mouse.
    auto* box = new CRectangle(QPoint(150, 150), QPoint(350, 250));
    // The rectangle is put on the page in view, where the select command can reach it. It runs
    // from 150 to 350 and from 150 to 250, which is 200 x 100 hundredths and so 2.00 x 1.00 inch.
    box->m_nPage = doc->m_nCurrentPage;
    doc->m_elements.append(box);
    ASSERT_TRUE(frame->Commands()->Execute(ID_EDIT_SELECT_ALL));
    ProcessEvents();
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral("Size: 2.00 x 1.00 inch"));
    ASSERT_TRUE(frame->Commands()->Execute(ID_EDIT_CLEAR_SELECTION));
    ProcessEvents();
    ASSERT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral(" "));
    // Undo brings back the deleted rectangle. Selecting again afterwards gives the size pane
    // something to show and sends the print commands off with a selection.
    ASSERT_TRUE(frame->Commands()->Execute(ID_EDIT_UNDO));
    ASSERT_TRUE(frame->Commands()->Execute(ID_EDIT_SELECT_ALL));
    ProcessEvents();
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral("Size: 2.00 x 1.00 inch"));

    // Sheets are drawn at the printer's scale; afterwards the panes name
    // the view's own zoom, whether the view paints again or not.
    QTemporaryDir dir;
    // These printer settings are shared beyond this test, so the format and file name are kept and
    // restored. Output goes to a PDF in a temporary folder, so no real printer is needed.
    QPrinter* printer = PrinterQueries::DefaultSettings();
    const QPrinter::OutputFormat format = printer->outputFormat();
    const QString file = printer->outputFileName();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("sheets.pdf")));
    QStringList dialogs;
    // Answers each dialog in place of a user and notes its kind. The responder refers to the local
    // list, so the previous one must be set again before the list goes out of scope.
    const DialogResponder previous = SetDialogResponder([&dialogs](QDialog& d) {
        if (auto* options = qobject_cast<CPrintDlg*>(&d)) {
            dialogs << QStringLiteral("options");
            options->OnOK();
            return d.result();
        }
        if (qobject_cast<QPrintDialog*>(&d)) {
            dialogs << QStringLiteral("print");
            return int(QDialog::Accepted);
        }
        if (qobject_cast<QPrintPreviewDialog*>(&d)) {
            dialogs << QStringLiteral("preview");
            // The preview renders its pages only when it is updated. Doing so here makes the
            // sheets get drawn at the printer's scale before the dialog is dismissed, which is
            // what could disturb the zoom pane.
            if (auto* widget = d.findChild<QPrintPreviewWidget*>())
                widget->updatePreview();
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    for (const int command : {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT}) {
        SCOPED_TRACE(command);
        dialogs.clear();
        ASSERT_TRUE(frame->Commands()->Execute(command));
        // Each command must show two dialogs, the options and then the preview or print dialog.
        // Without this count the zoom checks could pass although nothing had been drawn.
        EXPECT_EQ(dialogs.size(), 2) << dialogs.join(QLatin1Char(' ')).toStdString();
        EXPECT_FLOAT_EQ(view->GetZoom(), 0.75f);
        // Checked once straight after the command and again after pending events, so a wrong text
        // cannot hide behind a later repaint that corrects it.
        EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_ZOOM), QStringLiteral("Zoom: 75%"));
        ProcessEvents();
        EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_ZOOM), QStringLiteral("Zoom: 75%"));
    }
    SetDialogResponder(previous);
    // The file name goes back before the format, because setting a name can itself switch a
    // QPrinter's format. In this order the saved format has the last word.
    printer->setOutputFileName(file);
    printer->setOutputFormat(format);
    // Print empties the selection: the size pane is blank again.
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral(" "));
    g_bMetricUnits = unit;
    doc->SetModifiedFlag(false);
    ProcessEvents();
}

TEST_F(DesignViewInFrameTest, ZoomCommandsSetTheStatusBar)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CLumettoView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    view->SetZoom(0.5f);
    ASSERT_TRUE(frame->Commands()->Execute(ID_VIEW_ZOOM_IN));
    EXPECT_FLOAT_EQ(view->GetZoom(), 0.75f);
    // No events are processed in between: the command itself must update the panes, without
    // waiting for a paint.
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_ZOOM), QStringLiteral("Zoom: 75%"));
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_DESIGN_AREA), QStringLiteral("Print size: 8.50 x 11.00 inch"));

    const int unit = g_bMetricUnits;
    g_bMetricUnits = 1;
    // Changing the global unit does not touch the status bar, so the panes are refreshed by a
    // direct call. The size text must then follow the new unit although the page is the same.
    view->UpdateStatusZoomAndSize(view->GetZoom());
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_DESIGN_AREA), QStringLiteral("Print size: 21.59 x 27.94 cm"));
    g_bMetricUnits = unit;
    ProcessEvents();
}

}
