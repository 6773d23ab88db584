// The Properties pane on a screen 768 pixels high: the window keeps the
// screen's height with the whole status bar at its foot, and each page of
// the pane scrolls within the room it has, down to its last control.

#include "PaneFixture.h"
#include "TestSupport.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/TextElements.h"

#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct PaneOnShortScreenTest : PaneFixture {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }

    CElement* AddSelected(CElement* e)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        doc->m_selection = {e};
        doc->m_tracker.RemoveAll();
        doc->m_tracker.Add(e);
        PropertiesPaneLink::ShowElement(doc, e, true);
        ProcessEvents();
        return e;
    }

    // The page's last control: its Apply button, or on the Image page the
    // box of effects.
    static QWidget* LastControl(CModelessPropSheet& sheet, CPropertyPage* page)
    {
        if (page == &sheet.m_pageLine)
            return sheet.m_pageLine.m_btnApply;
        if (page == &sheet.m_pageStyle)
            return sheet.m_pageStyle.m_btnApply;
        if (page == &sheet.m_pageSizePos)
            return sheet.m_pageSizePos.m_btnApply;
        if (page == &sheet.m_pageText)
            return sheet.m_pageText.m_btnApply;
        if (page == &sheet.m_pageFont)
            return sheet.m_pageFont.m_btnApply;
        if (page == &sheet.m_pageImage)
            return sheet.m_pageImage.m_grpImageEdit;
        return nullptr;
    }
};

QImage SmallPicture()
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(qRgb(40, 120, 200));
    return image;
}

} // namespace

TEST_F(PaneOnShortScreenTest, EveryPageScrollsWithinThePaneAndTheStatusBarStaysWhole)
{
    const QSize screens[] = {{1024, 768}, {1366, 768}};
    const struct {
        const char* name;
        std::function<CElement*()> make;
    } elements[] = {
        {"line", [] { return new CLine(QPoint(150, 150), QPoint(350, 250)); }},
        {"rectangle", [] { return new CRectangle(QPoint(150, 150), QPoint(350, 250)); }},
        {"picture", [] { return new CQdImage(QPoint(150, 150), QPoint(150, 150), SmallPicture(), 850, 1100, 1); }},
        {"text", [] { return new CText(QPoint(150, 150), QPoint(350, 250)); }},
    };
    for (const QSize& screen : screens) {
        // The window as large as the screen's work area allows (less a
        // title bar and a panel).
        const QSize window(screen.width(), screen.height() - 60);
        frame->resize(window);
        ProcessEvents();
        for (const auto& e : elements) {
            SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " " << e.name);
            AddSelected(e.make());
            ASSERT_GE(sheet->GetPageCount(), 1);
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                CPropertyPage* page = sheet->GetPage(i);
                SCOPED_TRACE(page->GetCaption().toStdString());
                sheet->SetActivePage(i);
                ProcessEvents();

                // The pane does not make the window taller than it was made.
                EXPECT_LE(frame->minimumSizeHint().height(), window.height());
                EXPECT_EQ(frame->size(), window);
                // The whole status bar at the window's foot, with nothing on
                // it.
                QStatusBar* status = frame->statusBar();
                ASSERT_TRUE(status->isVisible());
                const QRect statusRect = status->geometry();
                EXPECT_TRUE(frame->rect().contains(statusRect));
                EXPECT_GE(statusRect.height(), status->minimumSizeHint().height());
                const QRect paneRect(frame->m_pPropFrame->mapTo(frame, QPoint(0, 0)), frame->m_pPropFrame->size());
                EXPECT_FALSE(paneRect.intersects(statusRect));
                // Nor on a toolbar.
                for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
                    if (bar->isVisible() && !bar->isFloating()) {
                        EXPECT_FALSE(paneRect.intersects(QRect(bar->mapTo(frame, QPoint(0, 0)), bar->size())))
                            << bar->windowTitle().toStdString();
                    }
                }

                // The page keeps its own height (no control squeezed onto
                // another) and scrolls down to its last control.
                QWidget* wnd = page->GetPageWindow();
                ASSERT_NE(wnd, nullptr);
                EXPECT_GE(wnd->height(), wnd->minimumSizeHint().height());
                QWidget* last = LastControl(*sheet, page);
                ASSERT_NE(last, nullptr);
                QScrollArea* scroller = nullptr;
                for (QWidget* w = wnd->parentWidget(); w && !scroller; w = w->parentWidget())
                    scroller = qobject_cast<QScrollArea*>(w);
                if (!scroller) {
                    ADD_FAILURE() << "the page does not scroll";
                    continue;
                }
                EXPECT_TRUE(paneRect.contains(QRect(scroller->mapTo(frame, QPoint(0, 0)), scroller->size())));
                scroller->ensureWidgetVisible(last);
                ProcessEvents();
                const QRect lastRect(last->mapTo(scroller->viewport(), QPoint(0, 0)), last->size());
                EXPECT_TRUE(scroller->viewport()->rect().contains(lastRect))
                    << "last control at " << lastRect.y() << "+" << lastRect.height() << " in "
                    << scroller->viewport()->height();
                // Never sideways.
                EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
                EXPECT_LE(wnd->minimumSizeHint().width(), scroller->viewport()->width());
            }
        }
    }
}
