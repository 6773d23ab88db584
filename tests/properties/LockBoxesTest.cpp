// The lock boxes of the Line, Size && Pos and Text pages: the position,
// size and rotation boxes are greyed exactly while the element shown is
// locked, however it came to be locked and however it came to be shown.

#include "PaneFixture.h"
#include "TestSupport.h"
#include "elements/BasicShapes.h"
#include "elements/TextElements.h"
#include "resources/CommandIds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

using namespace Cmd;

namespace {

enum class Page { Line, SizePos, Text };

const char* Name(Page page)
{
    switch (page) {
    case Page::Line:
        return "Line";
    case Page::SizePos:
        return "Size && Pos";
    case Page::Text:
        return "Text";
    }
    return "";
}

struct LockBoxesTest : PaneFixture {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }

    // An element of the page's kind on the current page, in the rectangle
    // (a line falls from its top left to its bottom right corner, so the
    // rectangle's centre lies on it).
    CElement* Add(Page page, ElementRect r, bool locked = false)
    {
        CElement* e = nullptr;
        if (page == Page::Line) {
            e = new CLine(r.TopLeft(), r.BottomRight());
            e->m_nLineDir = 3;
        } else if (page == Page::Text) {
            e = new CText(r.TopLeft(), r.BottomRight());
        } else {
            e = new CRectangle(r.TopLeft(), r.BottomRight());
            e->m_bNoFill = 0;
        }
        e->m_nPage = doc->m_nCurrentPage;
        e->m_bLocked = locked ? 1 : 0;
        doc->AddElement(e);
        m_added << e;
        return e;
    }

    static int Tool(Page page)
    {
        return page == Page::Line ? ID_INSERT_LINE : page == Page::Text ? ID_INSERT_TEXT : ID_INSERT_RECTANGLE;
    }

    // The page in the pane, shown as a click on its tab shows it.
    CPositionSizePage* PositionPage(Page page)
    {
        return page == Page::Text ? static_cast<CPositionSizePage*>(&sheet->m_pageText) : &sheet->m_pageSizePos;
    }
    CPropertyPage* PageOf(Page page)
    {
        return page == Page::Line ? static_cast<CPropertyPage*>(&sheet->m_pageLine) : PositionPage(page);
    }
    void ShowPage(Page page)
    {
        const int index = sheet->GetTabControl()->indexOf(PageOf(page));
        ASSERT_GE(index, 0) << "the pane does not hold the page";
        QTabBar* tabs = sheet->GetTabControl()->tabBar();
        if (sheet->GetActiveIndex() != index)
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ProcessEvents();
        ASSERT_EQ(sheet->GetActiveIndex(), index);
    }

    // A click on the element in the design view selects and shows it; then
    // the page is brought up.
    void Click(CElement* e, Page page)
    {
        const ElementRect r = e->GetRect();
        ClickAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_EQ(doc->m_selection, QList<CElement*>{e});
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
    }
    void ClickAt(QPoint logical)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ClientLPtoDP(logical));
        ProcessEvents();
    }

    // Places a new element with the page's insert tool by dragging out its
    // rectangle; the pane shows it.
    CElement* Place(Page page, QPoint from, QPoint to)
    {
        const qsizetype before = doc->m_elements.size();
        EXPECT_TRUE(frame->Commands()->Execute(Tool(page)));
        DragInView(view, from, to);
        EXPECT_EQ(doc->m_elements.size(), before + 1);
        if (doc->m_elements.size() != before + 1)
            return nullptr;
        m_added << doc->m_selection.value(0);
        return m_added.last();
    }

    // The page's position, size and rotation boxes.
    QList<QLineEdit*> Boxes(Page page)
    {
        if (page == Page::Line) {
            CPropLine& line = sheet->m_pageLine;
            return {line.m_editEnd[0], line.m_editEnd[1], line.m_editEnd[2], line.m_editEnd[3]};
        }
        CPositionSizePage* p = PositionPage(page);
        return {p->m_editLeft, p->m_editTop, p->m_editWidth, p->m_editHeight, p->m_editRotation};
    }
    QCheckBox* LockBox(Page page)
    {
        return page == Page::Line ? sheet->m_pageLine.m_chkLock.data() : PositionPage(page)->m_chkLock.data();
    }

    // Every box greyed when the element is locked, every box open when not;
    // the lock box itself and the page's other controls stay open.
    void ExpectBoxes(Page page, bool locked)
    {
        for (QLineEdit* box : Boxes(page)) {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isEnabled(), !locked) << "box " << box->objectName().toStdString();
        }
        ASSERT_NE(LockBox(page), nullptr);
        EXPECT_TRUE(LockBox(page)->isEnabled());
        EXPECT_EQ(LockBox(page)->isChecked(), locked);
        if (page == Page::Line) {
            EXPECT_TRUE(sheet->m_pageLine.m_editWidth->isEnabled());
        }
        if (page == Page::Text) {
            EXPECT_TRUE(sheet->m_pageText.m_editText->isEnabled());
        }
    }
    QList<CElement*> m_added;

    // Nothing selected, then every element added goes: the next case starts on
    // an empty page.
    void Clear()
    {
        ClickAt(kEmpty);
        for (CElement* e : std::exchange(m_added, {}))
            if (doc->m_elements.contains(e))
                doc->DeleteElement(e);
        ProcessEvents();
    }
    static constexpr QPoint kEmpty{700, 200};

    void ClickLockBox(Page page)
    {
        QCheckBox* box = LockBox(page);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        ProcessEvents();
    }
};

const Page kPages[] = {Page::Line, Page::SizePos, Page::Text};
const ElementRect kFirst(150, 150, 350, 250);
const ElementRect kSecond(150, 400, 350, 500);

} // namespace

TEST_F(LockBoxesTest, ToolsLockAndUnlockGreyAndOpenTheBoxesOfThePageShown)
{
    for (Page page : kPages) {
        SCOPED_TRACE(Name(page));
        CElement* e = Add(page, kFirst);
        ASSERT_NO_FATAL_FAILURE(Click(e, page));
        ExpectBoxes(page, false);

        // The command shows the element again (on the first page of its
        // set): the user brings up the page again.
        ASSERT_TRUE(frame->Commands()->Execute(ID_LOCK));
        ProcessEvents();
        ASSERT_EQ(e->m_bLocked, 1);
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
        ExpectBoxes(page, true);

        ASSERT_TRUE(frame->Commands()->Execute(ID_UNLOCK));
        ProcessEvents();
        ASSERT_EQ(e->m_bLocked, 0);
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
        ExpectBoxes(page, false);
        Clear();
    }
}

TEST_F(LockBoxesTest, ThePagesOwnLockBoxGreysAndOpensTheBoxes)
{
    for (Page page : kPages) {
        SCOPED_TRACE(Name(page));
        CElement* e = Add(page, kFirst);
        ASSERT_NO_FATAL_FAILURE(Click(e, page));
        ASSERT_NO_FATAL_FAILURE(ClickLockBox(page));
        EXPECT_EQ(e->m_bLocked, 1);
        ExpectBoxes(page, true);
        ASSERT_NO_FATAL_FAILURE(ClickLockBox(page));
        EXPECT_EQ(e->m_bLocked, 0);
        ExpectBoxes(page, false);
        Clear();
    }
}

TEST_F(LockBoxesTest, EachElementShownGreysTheBoxesByItsOwnLock)
{
    for (Page page : kPages) {
        SCOPED_TRACE(Name(page));
        CElement* locked = Add(page, kFirst, true);
        CElement* unlocked = Add(page, kSecond);

        // Shown again after nothing was selected, after an unlocked element
        // of the same kind, and after the locked one itself.
        ASSERT_NO_FATAL_FAILURE(Click(locked, page));
        ExpectBoxes(page, true);
        ClickAt(kEmpty);
        ASSERT_TRUE(doc->m_selection.isEmpty());
        ASSERT_NO_FATAL_FAILURE(Click(locked, page));
        ExpectBoxes(page, true);
        ASSERT_NO_FATAL_FAILURE(Click(unlocked, page));
        ExpectBoxes(page, false);
        ASSERT_NO_FATAL_FAILURE(Click(locked, page));
        ExpectBoxes(page, true);
        ASSERT_NO_FATAL_FAILURE(Click(locked, page));
        ExpectBoxes(page, true);

        Clear();
    }
}

TEST_F(LockBoxesTest, ANewElementPlacedWhileALockedOneWasSelectedHasOpenBoxes)
{
    for (Page page : kPages) {
        SCOPED_TRACE(Name(page));
        CElement* locked = Add(page, kFirst, true);
        ASSERT_NO_FATAL_FAILURE(Click(locked, page));
        ExpectBoxes(page, true);

        CElement* placed = Place(page, QPoint(400, 400), QPoint(600, 500));
        ASSERT_NE(placed, nullptr);
        ASSERT_NE(placed, locked);
        EXPECT_EQ(placed->m_bLocked, 0);
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
        ExpectBoxes(page, false);

        Clear();
    }
}
