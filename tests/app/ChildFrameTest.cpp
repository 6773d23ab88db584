// The publication window: its fixed splitter, the caption, the rulers and
// the page-tab strip.

#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CParentView.h"
#include "app/CRulerSplitterWnd.h"
#include "app/CRulerView.h"
#include "app/CTabView.h"
#include "document/CLumettoDoc.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct ChildFrameTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        main = app.GetMainWnd();
        main->resize(1100, 800);
        frame = main->GetActiveFrame();
        ASSERT_NE(frame, nullptr);
        doc = frame->GetDocument();
        tabs = frame->GetTabView();
        caption = frame->GetCaptionPane();
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(caption, nullptr);
        QCoreApplication::processEvents();
    }

    // Gives the publication a page count and current page as page commands
    // do, and lets every pane follow.
    void SetPages(int count, int current)
    {
        doc->m_nPageCount = count;
        doc->m_nCurrentPage = current;
        doc->UpdateAllViews();
    }

    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    CMainFrame* main = nullptr;
    CChildFrame* frame = nullptr;
    CLumettoDoc* doc = nullptr;
    CTabView* tabs = nullptr;
    CParentView00* caption = nullptr;
};

// The pixels of a ruler along its length of a logical coordinate, as the
// design view draws the page.
int PageToRuler(CLumettoView* view, CRulerView* ruler, int logical)
{
    const QPointF device = view->GetMapping().LPtoDPF(QPointF(logical, logical));
    const QPoint client = view->viewport()->mapTo(ruler->parentWidget(), QPoint(0, 0));
    if (ruler->m_nType == CRulerView::kHorizontal)
        return int(std::lround(device.x() + client.x() - ruler->x()));
    return int(std::lround(device.y() + client.y() - ruler->y()));
}
}

TEST_F(ChildFrameTest, SplitterKeepsItsFixedCellsAtEverySize)
{
    EXPECT_TRUE(frame->isMaximized());
    CRulerSplitterWnd* splitter = frame->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->GetRowCount(), 2);
    ASSERT_EQ(splitter->GetColumnCount(), 3);
    EXPECT_NE(qobject_cast<CParentView00*>(splitter->GetPane(0, 0)), nullptr);
    EXPECT_NE(qobject_cast<CParentView*>(splitter->GetPane(0, 1)), nullptr);
    EXPECT_NE(qobject_cast<CRulerView*>(splitter->GetPane(0, 2)), nullptr);
    EXPECT_NE(qobject_cast<CTabView*>(splitter->GetPane(1, 0)), nullptr);
    EXPECT_NE(qobject_cast<CRulerView*>(splitter->GetPane(1, 1)), nullptr);
    EXPECT_EQ(splitter->GetPane(1, 2), frame->GetDesignView());
    EXPECT_EQ(frame->GetRuler(CRulerView::kHorizontal)->m_nType, CRulerView::kHorizontal);
    EXPECT_EQ(frame->GetRuler(CRulerView::kVertical)->m_nType, CRulerView::kVertical);

    for (QSize size : {QSize(1100, 800), QSize(700, 560), QSize(1400, 1000)}) {
        main->resize(size);
        QCoreApplication::processEvents();
        SCOPED_TRACE(size.width());
        EXPECT_EQ(splitter->GetPane(0, 0)->size(), QSize(70, 20));
        EXPECT_EQ(splitter->GetPane(0, 1)->size(), QSize(20, 20));
        EXPECT_EQ(splitter->GetPane(0, 2)->height(), 20);
        EXPECT_EQ(splitter->GetPane(1, 0)->width(), 70);
        EXPECT_EQ(splitter->GetPane(1, 1)->width(), 20);
        // The last column and row take the rest, one-pixel gaps between.
        QWidget* view = splitter->GetPane(1, 2);
        EXPECT_EQ(view->x(), 1 + 70 + 1 + 20 + 1);
        EXPECT_EQ(view->y(), 1 + 20 + 1);
        EXPECT_EQ(view->x() + view->width(), splitter->width() - 1);
        EXPECT_EQ(view->y() + view->height(), splitter->height() - 1);
        EXPECT_EQ(splitter->GetPane(0, 2)->width(), view->width());
        EXPECT_EQ(splitter->GetPane(1, 1)->height(), view->height());
    }
    // The bars are never hit, so they cannot be dragged.
    EXPECT_EQ(splitter->HitTest(QPoint(71, 10)), 0);
    EXPECT_EQ(splitter->HitTest(QPoint(80, 21)), 0);
}

TEST_F(ChildFrameTest, TabsAndButtonsFollowThePageCount)
{
    const struct {
        int pages;
        QRect firstTab;
        QRect lastTab;
        int resizeTop;
        int insertTop;
    } cases[] = {
        {1, CTabView::MakeRect(20, 4, 50, 19), CTabView::MakeRect(20, 4, 50, 19), 300, 330},
        {14, CTabView::MakeRect(20, 4, 50, 19), CTabView::MakeRect(20, 264, 50, 279), 300, 330},
        {15, CTabView::MakeRect(20, 4, 50, 19), CTabView::MakeRect(20, 284, 50, 299), 320, 350},
        {21, CTabView::MakeRect(5, 4, 25, 19), CTabView::MakeRect(30, 4, 50, 19), 420, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        SetPages(c.pages, 1);
        EXPECT_EQ(tabs->TabRect(1, c.pages), c.firstTab);
        EXPECT_EQ(tabs->TabRect(c.pages, c.pages), c.lastTab);
        EXPECT_EQ(tabs->m_rcResize, CTabView::MakeRect(2, c.resizeTop, 65, c.resizeTop + 20));
        EXPECT_EQ(tabs->m_rcInsertPage, CTabView::MakeRect(2, c.insertTop, 65, c.insertTop + 20));
        EXPECT_EQ(tabs->m_rcTab, c.pages > 20 ? CTabView::MakeRect(5, 20, 25, 35) : CTabView::MakeRect(20, 20, 50, 35));
    }
    // Page 20 ends the first column; the buttons never move back up.
    EXPECT_EQ(tabs->TabRect(20, 21), CTabView::MakeRect(5, 384, 25, 399));
    SetPages(3, 1);
    EXPECT_EQ(tabs->m_rcResize.top(), 420);
    EXPECT_EQ(tabs->m_rcInsertPage.top(), 450);

    // The strip draws every tab: the current one outlined in orange.
    SetPages(21, 21);
    const QImage strip = tabs->grab().toImage();
    const QRect current = tabs->TabRect(21, 21);
    EXPECT_EQ(QColor(strip.pixel(current.center().x(), current.top())), QColor(255, 128, 0));
    const QRect other = tabs->TabRect(2, 21);
    EXPECT_EQ(QColor(strip.pixel(other.center().x(), other.top())), QColor(192, 192, 192));
    EXPECT_EQ(QColor(strip.pixel(60, 200)), QColor(192, 250, 250));
}

TEST_F(ChildFrameTest, ClickingATabShowsItsPageAndNamesItInTheCaption)
{
    SetPages(5, 1);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 1"));

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(3, 5).center());
    EXPECT_EQ(doc->m_nCurrentPage, 3);
    EXPECT_EQ(tabs->m_nCurrentPage, 3);
    EXPECT_EQ(caption->m_nPage, 3);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 3"));
    EXPECT_TRUE(frame->GetDesignView()->hasFocus() || !main->isActiveWindow());

    // Between two tabs and on the background: the page stays.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(35, tabs->TabRect(3, 5).bottom() + 3));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(8, 60));
    EXPECT_EQ(doc->m_nCurrentPage, 3);
    EXPECT_EQ(caption->m_nPage, 3);

    // The arrow keys move only the outlined tab; the next click shows it.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Down);
    QTest::keyClick(tabs, Qt::Key_Down);
    QTest::keyClick(tabs, Qt::Key_Down);
    EXPECT_EQ(tabs->m_nCurrentPage, 5);
    EXPECT_EQ(doc->m_nCurrentPage, 3);
    EXPECT_EQ(caption->m_nPage, 3);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(tabs, Qt::Key_Up);
    EXPECT_EQ(tabs->m_nCurrentPage, 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(8, 60));
    EXPECT_EQ(doc->m_nCurrentPage, 1);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 1"));
}

TEST_F(ChildFrameTest, CaptionAndTabsFollowPagesAddedAndRemoved)
{
    SetPages(4, 2);
    EXPECT_EQ(caption->m_nPage, 2);
    EXPECT_EQ(tabs->m_nCurrentPage, 2);

    // A page added and made current: its tab carries "*" and the caption
    // names it, until the next click on the strip.
    SetPages(5, 5);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 5"));
    EXPECT_EQ(tabs->m_nCurrentPage, 5);
    EXPECT_TRUE(tabs->m_bNewPageMark);
    EXPECT_EQ(tabs->TabLabel(5), QStringLiteral("5*"));
    EXPECT_EQ(tabs->TabLabel(4), QStringLiteral("4"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(5, 5).center());
    EXPECT_FALSE(tabs->m_bNewPageMark);
    EXPECT_EQ(tabs->TabLabel(5), QStringLiteral("5"));

    // The current page deleted: caption and tabs go to the page shown now.
    SetPages(4, 4);
    EXPECT_EQ(caption->m_nPage, 4);
    EXPECT_EQ(tabs->m_nCurrentPage, 4);
    EXPECT_FALSE(tabs->m_bNewPageMark);

    // A highlighted tab past the last page comes back within the pages.
    tabs->m_nCurrentPage = 4;
    SetPages(2, 2);
    EXPECT_EQ(tabs->m_nCurrentPage, 2);
    EXPECT_EQ(caption->m_nPage, 2);
}

TEST_F(ChildFrameTest, RulersMatchThePageAtEveryZoomAndScroll)
{
    CLumettoView* view = frame->GetDesignView();
    CRulerView* horizontal = frame->GetRuler(CRulerView::kHorizontal);
    CRulerView* vertical = frame->GetRuler(CRulerView::kVertical);
    const struct {
        float zoom;
        int labelStep;
    } zooms[] = {{1.0f, 100}, {2.0f, 100}, {0.5f, 100}, {0.25f, 200}, {3.0f, 100}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.zoom);
        view->SetZoom(z.zoom);
        QCoreApplication::processEvents();
        EXPECT_FLOAT_EQ(horizontal->m_fZoom, z.zoom);
        EXPECT_FLOAT_EQ(vertical->m_fZoom, z.zoom);
        for (int scroll : {0, 137}) {
            view->horizontalScrollBar()->setValue(scroll);
            view->verticalScrollBar()->setValue(scroll);
            for (CRulerView* ruler : {horizontal, vertical}) {
                const QVector<CRulerView::Tick> ticks = ruler->Ticks();
                int labels = 0;
                for (const CRulerView::Tick& t : ticks) {
                    if (!t.major)
                        continue;
                    ++labels;
                    const int logical = t.label.toInt();
                    EXPECT_EQ(logical % z.labelStep, 0);
                    // Each number stands where the page has that coordinate.
                    EXPECT_NEAR(t.pos, PageToRuler(view, ruler, logical), 1) << t.label.toStdString();
                }
                EXPECT_GE(labels, 2);
                // Short ticks every 20 hundredths of an inch between.
                ASSERT_GE(ticks.size(), 3);
                const double pitch = 20 * (ruler == horizontal ? view->GetMapping().ScaleX() : view->GetMapping().ScaleY());
                EXPECT_NEAR(ticks[1].pos - ticks[0].pos, pitch, 1.0);
            }
        }
    }
    // At zoom 1 an inch of page spans 100 / 1.15 pixels of ruler.
    view->SetZoom(1.0f);
    view->horizontalScrollBar()->setValue(0);
    const int at100 = PageToRuler(view, horizontal, 100);
    const int at200 = PageToRuler(view, horizontal, 200);
    EXPECT_NEAR(at200 - at100, 87, 1);
}

TEST(RulerView, StandaloneRulerCountsFromItsOrigin)
{
    // Scrolled so that the left edge shows logical x 250: the number 300
    // stands 50 hundredths of an inch further, 50 / 1.15 pixels at zoom 1.
    CRulerView ruler;
    ruler.resize(600, 20);
    ruler.SetRulerType(CRulerView::kHorizontal, 1.0f);
    ruler.m_ptOrigin = QPoint(250, 0);
    const QVector<CRulerView::Tick> ticks = ruler.Ticks();
    bool found = false;
    for (const CRulerView::Tick& t : ticks)
        if (t.major && t.label == QStringLiteral("300")) {
            EXPECT_EQ(t.pos, 43);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(ticks.first().pos, 9);   // 260
    EXPECT_FALSE(ticks.first().major);
}

TEST(RulerView, MarkerFollowsTheMouseAndStaysAfterARelease)
{
    CRulerView ruler;
    ruler.resize(400, 20);
    ruler.SetRulerType(CRulerView::kHorizontal, 1.0f);
    ruler.ShowMarker(QPoint(100, 7), CRulerView::kHorizontal, false);
    EXPECT_EQ(ruler.MarkerPositions(), QVector<int>{100});
    ruler.ShowMarker(QPoint(120, 7), CRulerView::kHorizontal, false);
    EXPECT_EQ(ruler.MarkerPositions(), QVector<int>{120});
    EXPECT_EQ(ruler.m_nMarkX, 120);
    EXPECT_EQ(ruler.m_nMarkY, 7);

    // A release leaves its marker; the next move draws another.
    ruler.ShowMarker(QPoint(130, 7), CRulerView::kHorizontal, true);
    EXPECT_EQ(ruler.m_nMarkX, -1);
    ruler.ShowMarker(QPoint(150, 7), CRulerView::kHorizontal, false);
    EXPECT_EQ(ruler.MarkerPositions(), (QVector<int>{130, 150}));

    // The marker is inverted onto the white ruler.
    const QImage image = ruler.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 10)), QColor(255 ^ 255, 255 ^ 110, 255 ^ 255));
    EXPECT_EQ(QColor(image.pixel(149, 10)), QColor(0, 145, 0));
    EXPECT_EQ(QColor(image.pixel(152, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(150, 1)), QColor(Qt::white));

    // Repainting the whole ruler (a zoom or scroll) drops the one left behind.
    ruler.SetRulerType(CRulerView::kHorizontal, 2.0f);
    EXPECT_EQ(ruler.MarkerPositions(), QVector<int>{150});

    // The vertical ruler marks the y position.
    CRulerView side;
    side.resize(20, 400);
    side.SetRulerType(CRulerView::kVertical, 1.0f);
    side.ShowMarker(QPoint(100, 70), CRulerView::kVertical, false);
    EXPECT_EQ(side.MarkerPositions(), QVector<int>{70});
}

TEST_F(ChildFrameTest, CornerAndCaptionPanesDraw)
{
    main->show();
    QCoreApplication::processEvents();
    QWidget* corner = frame->GetCornerPane();
    ASSERT_NE(corner, nullptr);
    const QImage image = corner->grab().toImage();
    ASSERT_EQ(image.size(), QSize(20, 20));
    // Squares inset by 2, 5, 7 and 8 pixels.
    for (int inset : {2, 5, 7, 8})
        EXPECT_EQ(QColor(image.pixel(inset, 10)), QColor(200, 200, 200)) << inset;
    EXPECT_EQ(QColor(image.pixel(3, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));

    const QImage top = caption->grab().toImage();
    EXPECT_EQ(QColor(top.pixel(1, 18)), QColor(Qt::white));
    bool ink = false;
    for (int x = 0; x < top.width(); ++x)
        ink = ink || QColor(top.pixel(x, 8)).lightness() < 128;
    EXPECT_TRUE(ink);
}
