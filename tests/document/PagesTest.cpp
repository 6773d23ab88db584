// Pages: the "Insert New Page" dialog, inserting blank and copied pages
// before, after and at the end, the 40-page limit and the booklet's four
// pages at a time, deleting the current page, and the publication window
// following both.

#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CMessageTipDlg.h"
#include "app/CMyEdit.h"
#include "app/CParentView.h"
#include "app/CTabView.h"
#include "widgets/CLabel.h"
#include "document/CInsertPageDlg.h"
#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/TextElements.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Cmd;

namespace {

// The tests compare these strings with the recorded message texts character for character, line
// breaks included, so rewording a message in the program means changing it here as well.
const QString kTooManyPages = QStringLiteral("You can have a maximum of 40 pages in your design.");
const QString kOnlyOnePage = QStringLiteral("You can't delete a page if there is only one page in your design.");
const QString kDeleteQuestion = QStringLiteral(
    "If you delete this page you can't undo this action.\nDo you want to continue with deleting this page?");
const QString kBookletTipText = QStringLiteral(
    "You must delete 4 pages at a time \nfor Catalog/Booklet design, to simplify printing.\n\n"
    "A typical booklet should have page numbers \nmultiple of 4 (i.e. 4 or 8 or 12, 16, 20 ...etc.)");
// These control ids are also the values the dialog reports: after OK, m_nNewPageMode and
// m_nPosition hold the id of the chosen button, so the same constants serve for clicking and for
// checking.
constexpr int kBlank = CInsertPageDlg::IDC_RADIO_BLANK_PAGE;
constexpr int kCopy = CInsertPageDlg::IDC_RADIO_COPY_PAGE;
constexpr int kBefore = CInsertPageDlg::IDC_RADIO_BEFORE;
constexpr int kAfter = CInsertPageDlg::IDC_RADIO_AFTER;
constexpr int kAtEnd = CInsertPageDlg::IDC_RADIO_AT_END;

void Click(QRadioButton* radio)
{
    // A radio button reacts only to clicks on its indicator or label. The widget can be wider than
    // both, so the click goes 6 pixels from the left edge at mid height instead of to the centre.
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

// A rectangle that counts the objects alive, so a test sees elements being
// destroyed.
class CountedRect : public CRectangle {
public:
    CountedRect() { ++s_alive; }
    ~CountedRect() override { --s_alive; }
    // Copies go through the counting constructor, so the ones made for a copied page or an undo
    // snapshot raise s_alive too. The totals expected by the delete tests rest on this.
    CElement* Clone() const override
    {
        auto* pCopy = new CountedRect;
        CopyElementBase(pCopy, this);
        return pCopy;
    }
    // One counter serves the whole test process and nothing resets it. A test that compares it
    // with a number therefore has to free the rectangles of its earlier cases first, snapshots
    // included.
    static inline int s_alive = 0;
};

// Chooses the content and the position in the dialog as a user does, types
// the source page in copy mode and clicks OK.
void ChooseInDialog(CInsertPageDlg& d, int mode, int position, const QString& source)
{
    // The mode comes first because the page edit is disabled while a blank page is chosen and
    // would not take the typed number.
    Click(mode == kCopy ? d.CopyPageRadio() : d.BlankPageRadio());
    if (mode == kCopy) {
        // The edit opens with "1" in it; without clearing, the typed digits would be added to that
        // one and name another page.
        d.SourcePageEdit()->clear();
        QTest::keyClicks(d.SourcePageEdit(), source);
    }
    // Any position other than kBefore or kAfter ends up as "at the end".
    Click(position == kBefore ? d.BeforeRadio() : position == kAfter ? d.AfterRadio() : d.AtEndRadio());
    // The click does not guarantee a closed dialog: with a source page that does not exist it
    // stays open. Callers look at result() or isVisible() afterwards.
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
}

// Answers the program's dialogs: the insert dialog through a script, message
// tips with OK (their box as it opens, or ticked).
class DialogScript {
public:
    DialogScript()
    {
        // The responder is called with each modal dialog the program runs, and the number it
        // returns is the dialog's result code. It holds this object's address, so it must not
        // outlive the object.
        SetDialogResponder([this](QDialog& dialog) {
            if (auto* tip = qobject_cast<CMessageTipDlg*>(&dialog)) {
                tips.append(tip->m_lblTitle->text() + QLatin1Char('|') + tip->m_lblText->text());
                // Noted before tickTips is applied, so the list shows how the box stood when the
                // tip opened, not what the script did to it.
                tipsTicked.append(tip->CheckBox()->isChecked());
                if (tickTips)
                    tip->CheckBox()->setChecked(true);
                tip->OkButton()->click();
                return dialog.result();
            }
            // Anything else (the new-publication dialog) is cancelled.
            auto* insert = qobject_cast<CInsertPageDlg*>(&dialog);
            // An insert dialog with no script set is rejected as well, so a test that forgets
            // Choose sees an unchanged publication instead of a hanging dialog.
            if (!insert || !insertScript)
                return int(QDialog::Rejected);
            ++insertRuns;
            // Read before the script runs, to show that the document passed its page count to the
            // dialog before opening it.
            pageCountGiven = insert->m_nPageCount;
            return insertScript(*insert);
        });
    }
    // Replaces the responder that refers to this object with one that captures nothing, so a
    // dialog opened later does not reach destroyed members.
    ~DialogScript() { SetDialogResponder([](QDialog&) { return 2; }); }

    // The insert dialog chooses and clicks OK.
    void Choose(int mode, int position, int source = 1)
    {
        // The values are captured by copy because the script runs after Choose has returned. It
        // stays in place until replaced, so one Choose can answer several insert commands in a
        // row.
        insertScript = [mode, position, source](CInsertPageDlg& d) {
            ChooseInDialog(d, mode, position, QString::number(source));
            return d.result();
        };
    }

    std::function<int(CInsertPageDlg&)> insertScript;
    int insertRuns = 0;
    int pageCountGiven = 0;
    bool tickTips = false;
    QStringList tips;
    QList<bool> tipsTicked;
};

// A publication whose page p holds two rectangles tagged p0 and p1 (in the
// reserved value), in page order.
class Pages : public ::testing::Test {
protected:
    // Only adds elements and never removes old ones, so a test that calls it again must empty the
    // list first. It writes the fields directly, which leaves the modified flag alone. The tests
    // use category 5 for a booklet.
    void SetUpPages(int count, int current, int category = 0)
    {
        doc.m_nCategory = category;
        doc.m_nPageCount = count;
        doc.m_nCurrentPage = current;
        for (int p = 1; p <= count; ++p)
            for (int i = 0; i < 2; ++i)
                Add(p, p * 10 + i);
    }

    // The element goes into the document's list as a raw pointer, and the tests that refill the
    // list free it with qDeleteAll before clearing. Kind and page are set by hand because Layout
    // reads both.
    CElement* Add(int page, int tag)
    {
        auto* pElement = new CountedRect;
        pElement->m_nKind = kindRectangle;
        pElement->m_rect = ElementRect(100, 100, 200, 150);
        pElement->m_nPage = page;
        pElement->m_nReserved = tag;
        doc.m_elements.append(pElement);
        return pElement;
    }

    // Each page's elements in list order: their tags, "bk" for a white
    // background; pages joined by "|".
    QString Layout() const
    {
        // A page without elements gives an empty string, so neighbouring bars mark empty pages:
        // "20,21||||bk" is page 2, three empty pages and then a page with a background. An element
        // numbered beyond m_nPageCount does not show up at all.
        QStringList pages;
        for (int p = 1; p <= doc.m_nPageCount; ++p) {
            QStringList items;
            for (const CElement* e : doc.m_elements) {
                if (e->m_nPage != p)
                    continue;
                items << (e->m_nKind == kindBkColor ? QStringLiteral("bk") : QString::number(e->m_nReserved));
            }
            pages << items.join(QLatin1Char(','));
        }
        return pages.join(QLatin1Char('|'));
    }

    // Asks through the command update that also drives the menu item, so the tests check what the
    // user would see enabled and not the undo stack itself.
    bool CanUndo()
    {
        CCmdUI ui(ID_EDIT_UNDO);
        doc.OnUpdateCmdUI(ui);
        return ui.m_bEnabled;
    }
    bool CanRedo()
    {
        CCmdUI ui(ID_EDIT_REDO);
        doc.OnUpdateCmdUI(ui);
        return ui.m_bEnabled;
    }

    // Members are destroyed in reverse order, so the document goes first, while the settings
    // folder, the message recorder and the dialog script are still in place for anything it does
    // on the way out.
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    DialogScript dialogs;
    CLumettoDoc doc;
};

} // namespace

// --- the dialog ----------------------------------------------------------------------

TEST(InsertPageDialog, OpensOnABlankPageAtTheEnd)
{
    CInsertPageDlg d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert New Page"));
    EXPECT_TRUE(d.BlankPageRadio()->isChecked());
    EXPECT_FALSE(d.CopyPageRadio()->isChecked());
    EXPECT_EQ(d.SourcePageEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(d.SourcePageEdit()->isEnabled());
    EXPECT_TRUE(d.AtEndRadio()->isChecked());
    EXPECT_FALSE(d.BeforeRadio()->isChecked());
    EXPECT_FALSE(d.AfterRadio()->isChecked());

    const struct {
        QWidget* control;
        int id;
        const char* text;
    } controls[] = {
        {d.BlankPageRadio(), 1166, "Insert blank page"},
        {d.CopyPageRadio(), 1167, "Copy all elements from page"},
        {d.BeforeRadio(), 1164, "Insert before current page"},
        {d.AfterRadio(), 1165, "Insert after current page"},
        {d.AtEndRadio(), 1128, "Insert at the end"},
        {d.SourcePageEdit(), 1144, ""},
    };
    for (const auto& c : controls) {
        // The numeric ids are spelled out here instead of taken from the dialog's constants, so
        // renumbering a constant by mistake fails this test.
        EXPECT_EQ(c.control->property("controlId").toInt(), c.id) << c.text;
        if (auto* radio = qobject_cast<QRadioButton*>(c.control)) {
            EXPECT_EQ(radio->text(), QString::fromLatin1(c.text));
        }
    }
    QStringList labels;
    for (const QLabel* label : d.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("NOTE: For Catalogs/Booklets 4 pages will be added at once.")));
}

TEST(InsertPageDialog, PageEditOpensOnlyForACopyAndTakesDigitsOnly)
{
    DialogScript script;
    CInsertPageDlg d;
    d.m_nPageCount = 3;
    // The checks run inside the script, while the dialog is open and its controls can take mouse
    // and key events.
    script.insertScript = [](CInsertPageDlg& dialog) {
        Click(dialog.CopyPageRadio());
        EXPECT_TRUE(dialog.SourcePageEdit()->isEnabled());
        Click(dialog.BlankPageRadio());
        EXPECT_FALSE(dialog.SourcePageEdit()->isEnabled());
        // However the choice moves (arrow keys), the edit goes with it.
        dialog.CopyPageRadio()->setChecked(true);
        EXPECT_TRUE(dialog.SourcePageEdit()->isEnabled());

        dialog.SourcePageEdit()->clear();
        // Sent as key presses because setText would bypass the filtering of typed input. Of "a2-x"
        // only the 2 gets through.
        QTest::keyClicks(dialog.SourcePageEdit(), QStringLiteral("a2-x"));
        EXPECT_EQ(dialog.SourcePageEdit()->text(), QStringLiteral("2"));
        return int(QDialog::Rejected);
    };
    RunModalDialog(d);
}

TEST(InsertPageDialog, OkReadsTheChoices)
{
    MessageBoxRecorder boxes;
    DialogScript script;
    // In the blank cases ChooseInDialog types nothing, so the edit still holds its opening "1" and
    // the expected source of 0 shows that it was not read. "03" is read as a decimal number and
    // gives 3.
    const struct {
        int mode;
        int position;
        const char* typed;
        int expectedSource;
    } cases[] = {
        {kBlank, kAtEnd, "2", 0},   // a blank page ignores the edit
        {kBlank, kBefore, "", 0},
        {kCopy, kAfter, "3", 3},
        {kCopy, kBefore, "1", 1},
        {kCopy, kAtEnd, "03", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so every one starts from the opening choices and not from
        // what the case before it clicked.
        CInsertPageDlg d;
        d.m_nPageCount = 3;
        script.insertScript = [&c](CInsertPageDlg& dialog) {
            ChooseInDialog(dialog, c.mode, c.position, QString::fromLatin1(c.typed));
            return dialog.result();
        };
        EXPECT_EQ(RunModalDialog(d), int(QDialog::Accepted));
        EXPECT_EQ(d.m_nNewPageMode, c.mode);
        EXPECT_EQ(d.m_nPosition, c.position);
        EXPECT_EQ(d.m_nSourcePage, c.expectedSource);
    }
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

TEST(InsertPageDialog, MissingSourcePageKeepsTheDialogOpen)
{
    MessageBoxRecorder boxes;
    DialogScript script;
    // The page must lie between 1 and m_nPageCount, here 3. The message names the number as it was
    // read: an empty edit counts as 0, and 99999999999 is cut to 2147483647, the largest int.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"0", "Page # 0 does not exist.\nPlease enter a page number between 1 and 3."},
        {"", "Page # 0 does not exist.\nPlease enter a page number between 1 and 3."},
        {"4", "Page # 4 does not exist.\nPlease enter a page number between 1 and 3."},
        {"99999999999", "Page # 2147483647 does not exist.\nPlease enter a page number between 1 and 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.Clear();
        CInsertPageDlg d;
        d.m_nPageCount = 3;
        script.insertScript = [&c](CInsertPageDlg& dialog) {
            ChooseInDialog(dialog, kCopy, kAtEnd, QString::fromLatin1(c.typed));
            // ChooseInDialog has already clicked OK, so a visible dialog here means the click was
            // refused.
            EXPECT_TRUE(dialog.isVisible());
            // The user corrects the number and the dialog closes.
            dialog.SourcePageEdit()->setText(QStringLiteral("2"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            return dialog.result();
        };
        EXPECT_EQ(RunModalDialog(d), int(QDialog::Accepted));
        // Exactly one message: the first OK was refused and the second, after the correction to 2,
        // passed without another.
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_OK));
        EXPECT_EQ(d.m_nSourcePage, 2);
    }
}

TEST(InsertPageDialog, PageNumberReadsLeadingDigits)
{
    // Reading stops at the first character that is not a digit, so "12ab" gives 12 and "ab12"
    // gives 0. A number too large for an int becomes 2147483647 instead of wrapping round to a
    // small or negative page.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"7", 7}, {"40", 40}, {"12ab", 12}, {"ab12", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(CInsertPageDlg::PageNumberFromText(QString::fromLatin1(c.text)), c.value) << c.text;
}

// --- inserting -------------------------------------------------------------------------

TEST_F(Pages, InsertPutsTheNewPageWhereAsked)
{
    // With one new page, "before" gives it the current number and "after" the next one. A booklet
    // gets four, and the filled page is the first of them for "before" and the last otherwise.
    // After page 2 of 8, pages 3 to 6 are new, old page 3 becomes 7 and page 6 is current. Before
    // page 2 of 4, pages 2 to 5 are new, page 2 is current and old page 2 becomes 6.
    const struct {
        const char* name;
        int category;
        int pages;
        int current;
        int mode;
        int position;
        int source;
        int newCount;
        int newCurrent;
        const char* layout;
    } cases[] = {
        {"blank at the end", 0, 3, 1, kBlank, kAtEnd, 0, 4, 4, "10,11|20,21|30,31|bk"},
        {"blank before", 0, 3, 2, kBlank, kBefore, 0, 4, 2, "10,11|bk|20,21|30,31"},
        {"blank after", 0, 3, 2, kBlank, kAfter, 0, 4, 3, "10,11|20,21|bk|30,31"},
        {"blank after the last", 0, 3, 3, kBlank, kAfter, 0, 4, 4, "10,11|20,21|30,31|bk"},
        {"blank before the first", 0, 1, 1, kBlank, kBefore, 0, 2, 1, "bk|10,11"},
        // The source page is named as it was before the insertion.
        {"copy of a moved page", 0, 3, 2, kCopy, kBefore, 3, 4, 2, "10,11|30,31|20,21|30,31"},
        {"copy of the current page before it", 0, 3, 2, kCopy, kBefore, 2, 4, 2, "10,11|20,21|20,21|30,31"},
        {"copy of an earlier page after", 0, 3, 2, kCopy, kAfter, 1, 4, 3, "10,11|20,21|10,11|30,31"},
        {"copy of the current page after", 0, 3, 2, kCopy, kAfter, 2, 4, 3, "10,11|20,21|20,21|30,31"},
        {"copy of a later page after", 0, 3, 1, kCopy, kAfter, 3, 4, 2, "10,11|30,31|20,21|30,31"},
        {"copy at the end", 0, 2, 1, kCopy, kAtEnd, 1, 3, 3, "10,11|20,21|10,11"},
        // A booklet gains four pages; only the new current page is filled.
        {"booklet after", 5, 8, 2, kBlank, kAfter, 0, 12, 6,
         "10,11|20,21||||bk|30,31|40,41|50,51|60,61|70,71|80,81"},
        {"booklet before with a copy", 5, 4, 2, kCopy, kBefore, 4, 8, 2, "10,11|40,41||||20,21|30,31|40,41"},
        {"booklet at the end", 5, 4, 3, kBlank, kAtEnd, 0, 8, 8, "10,11|20,21|30,31|40,41||||bk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshots and elements of the previous case go before the new pages are built. That
        // case's insert has already emptied the selection and the tracker, so neither still points
        // at the elements deleted here.
        doc.m_undo.Clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.SetModifiedFlag(false);
        SetUpPages(c.pages, c.current, c.category);
        // One element is selected and tracked beforehand, so the empty selection and tracker
        // checked below are the work of the insert.
        CElement* selected = doc.m_elements.first();
        doc.m_selection.append(selected);
        doc.m_tracker.Add(selected);
        dialogs.Choose(c.mode, c.position, c.source);

        doc.OnCmdMsg(ID_EDIT_INSERT_PAGE);
        // The dialog gets the count from before the insertion, which is the numbering the user's
        // source page refers to.
        EXPECT_EQ(dialogs.pageCountGiven, c.pages);
        EXPECT_EQ(doc.m_nPageCount, c.newCount);
        EXPECT_EQ(doc.m_nCurrentPage, c.newCurrent);
        EXPECT_EQ(Layout(), QString::fromLatin1(c.layout));
        EXPECT_TRUE(doc.m_selection.isEmpty());
        EXPECT_EQ(doc.m_tracker.GetElements().size(), 0);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(boxes.Requests().isEmpty());
        if (c.mode == kBlank) {
            // A white background of the page size at the head of the list.
            const CElement* head = doc.m_elements.first();
            // The class and the kind are checked apart because m_nKind is a plain field that could
            // disagree with the object's real type.
            EXPECT_NE(dynamic_cast<const CBkColor*>(head), nullptr);
            EXPECT_EQ(head->m_nKind, kindBkColor);
            EXPECT_EQ(head->m_clrFill, 0xFFFFFFFFu);
            EXPECT_EQ(head->m_nPage, c.newCurrent);
            EXPECT_EQ(head->m_rect.Width(), doc.m_nWidth);
            EXPECT_EQ(head->m_rect.Height(), doc.m_nHeight);
        } else {
            // The copies are new objects at the tail, in the source's order.
            ASSERT_GE(doc.m_elements.size(), 2);
            // Each source page holds two rectangles, so its copies are the last two entries of the
            // list. Their tags, source * 10 and source * 10 + 1, tell which page they came from
            // and that the order was kept.
            const CElement* first = doc.m_elements[doc.m_elements.size() - 2];
            const CElement* second = doc.m_elements.last();
            EXPECT_EQ(first->m_nPage, c.newCurrent);
            EXPECT_EQ(second->m_nPage, c.newCurrent);
            EXPECT_EQ(first->m_nReserved, c.source * 10);
            EXPECT_EQ(second->m_nReserved, c.source * 10 + 1);
            // The pointer must be in the list once. If the source object itself had been appended
            // again, it would be found twice and later be deleted twice.
            EXPECT_EQ(doc.m_elements.count(const_cast<CElement*>(first)), 1);
        }
    }
}

TEST_F(Pages, CopyClonesEveryKindWithItsOwnFontAndPixels)
{
    SetUpPages(1, 1);
    auto* text = new CText(QPoint(60, 60), QPoint(300, 120));
    CLumettoDoc::SetElementKind(text);
    text->m_strText = QStringLiteral("Heading");
    text->m_nPage = 1;
    // Locked on purpose: the copy is expected to come out unlocked, while text, font and rectangle
    // are carried over.
    text->m_bLocked = 1;
    doc.m_elements.append(text);
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(0xFF102030);
    auto* picture = new CBkgImage(pixels, doc.m_nWidth, doc.m_nHeight);
    CLumettoDoc::SetElementKind(picture);
    picture->m_nPage = 1;
    doc.m_elements.prepend(picture);

    dialogs.Choose(kCopy, kAfter, 1);
    doc.OnCmdMsg(ID_EDIT_INSERT_PAGE);
    ASSERT_EQ(doc.m_nPageCount, 2);
    // The picture and the text have no tag and print as 0, so each page reads picture, 10, 11,
    // text.
    EXPECT_EQ(Layout(), QStringLiteral("0,10,11,0|0,10,11,0"));

    // Collected in list order, which puts the picture's copy at index 0 and the text's copy at
    // index 3.
    QList<CElement*> copies;
    for (CElement* e : doc.m_elements)
        if (e->m_nPage == 2)
            copies.append(e);
    ASSERT_EQ(copies.size(), 4);
    auto* pictureCopy = dynamic_cast<CBkgImage*>(copies[0]);
    auto* textCopy = dynamic_cast<CText*>(copies[3]);
    ASSERT_NE(pictureCopy, nullptr);
    ASSERT_NE(textCopy, nullptr);
    EXPECT_NE(pictureCopy, picture);
    EXPECT_EQ(pictureCopy->m_nKind, kindBkgImage);
    EXPECT_EQ(textCopy->m_strText, QStringLiteral("Heading"));
    EXPECT_EQ(textCopy->m_nKind, kindText);
    ASSERT_TRUE(textCopy->HasFont());
    EXPECT_EQ(textCopy->GetLogFont(), text->GetLogFont());
    EXPECT_EQ(textCopy->m_bLocked, 0);
    EXPECT_EQ(textCopy->m_rect, text->m_rect);
}

TEST_F(Pages, CancelOrTheLimitLeavesThePublicationAlone)
{
    // The limit applies to the count after the insertion. A single page fits at 39, since 39 + 1 =
    // 40, and a booklet's four fit at 36, since 36 + 4 = 40, but not at 37, which would give 41. A
    // refused insert shows the message in place of the dialog.
    const struct {
        const char* name;
        int category;
        int pages;
        bool dialogShown;
        int newCount;
    } cases[] = {
        {"cancelled", 0, 3, true, 3},
        {"40 pages", 0, 40, false, 40},
        {"39 pages", 0, 39, true, 40},
        {"booklet of 37", 5, 37, false, 37},
        {"booklet of 38", 5, 38, false, 38},
        {"booklet of 39", 5, 39, false, 39},
        {"booklet of 36", 5, 36, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.SetModifiedFlag(false);
        boxes.Clear();
        dialogs.insertRuns = 0;
        SetUpPages(c.pages, 2, c.category);
        const QString before = Layout();
        if (QLatin1String(c.name) == QLatin1String("cancelled"))
            dialogs.insertScript = [](CInsertPageDlg& d) {
                // The choice is changed before Cancel, so the case also shows that a changed
                // choice is dropped.
                Click(d.CopyPageRadio());
                QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
                return d.result();
            };
        else
            dialogs.Choose(kBlank, kAtEnd);

        doc.OnCmdMsg(ID_EDIT_INSERT_PAGE);
        EXPECT_EQ(dialogs.insertRuns, c.dialogShown ? 1 : 0);
        EXPECT_EQ(doc.m_nPageCount, c.newCount);
        // Where the count stays the same, the layout, the current page and the modified flag must
        // stay too. This covers both the cancelled dialog and the refused inserts.
        if (c.newCount == c.pages) {
            EXPECT_EQ(Layout(), before);
            EXPECT_EQ(doc.m_nCurrentPage, 2);
            EXPECT_FALSE(doc.IsModified());
        }
        if (c.dialogShown) {
            EXPECT_TRUE(boxes.Requests().isEmpty());
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1);
            EXPECT_EQ(boxes.Requests()[0].text, kTooManyPages);
            EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_OK));
        }
    }
}

TEST_F(Pages, InsertKeepsUndoAndRedoWithTheirPagesInPlace)
{
    SetUpPages(3, 2);
    doc.SaveUndoState(false);                // the state before an edit
    doc.m_elements.last()->m_nReserved = 99;  // the edit: page 3's second element
    doc.SaveUndoState(false);
    doc.m_elements.first()->m_nReserved = 98;
    // Three states now exist: the oldest with tags 10 and 31 on the undo stack, the live one with
    // 10 and 99, and the one with 98 and 99 on the redo stack. The insert has to renumber the
    // pages in all three.
    doc.Undo();                               // one step on each stack
    ASSERT_TRUE(CanUndo());
    ASSERT_TRUE(CanRedo());

    dialogs.Choose(kBlank, kBefore);
    doc.OnCmdMsg(ID_EDIT_INSERT_PAGE);
    EXPECT_EQ(Layout(), QStringLiteral("10,11|bk|20,21|30,99"));
    EXPECT_TRUE(CanUndo());
    EXPECT_TRUE(CanRedo());

    // The snapshots moved with the pages: every page keeps its elements.
    doc.Redo();
    // Page 2 is empty because the snapshot was taken before the background existed. The count is
    // still 4, so stepping through the history restores elements but not the number of pages.
    // Without renumbered snapshots, 20 and 21 would turn up on page 2.
    EXPECT_EQ(Layout(), QStringLiteral("98,11||20,21|30,99"));
    // The first step returns to the state right after the insertion, the second to the oldest
    // snapshot, where page 3's second element, now on page 4, is 31 again.
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(Layout(), QStringLiteral("10,11||20,21|30,31"));
}

// --- deleting --------------------------------------------------------------------------

TEST_F(Pages, DeleteRemovesTheCurrentPageAndEmptiesUndo)
{
    // The current number stays and shows the page that moved up, unless the last page was deleted;
    // then it drops by one. Deleting page 2 of 3 keeps 2, which now shows old page 3, while
    // deleting page 3 of 3 gives 2.
    const struct {
        int pages;
        int current;
        int newCurrent;
        const char* layout;
    } cases[] = {
        {3, 3, 2, "10,11|20,21"},
        {3, 2, 2, "10,11|30,31"},
        {3, 1, 1, "20,21|30,31"},
        {2, 1, 1, "20,21"},
        {2, 2, 1, "10,11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, page " << c.current);
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        // The undo stack is not cleared by hand between cases: the previous delete must have
        // emptied it. A snapshot left over would keep this count above zero.
        ASSERT_EQ(CountedRect::s_alive, 0);
        doc.SetModifiedFlag(false);
        boxes.Clear();
        SetUpPages(c.pages, c.current);
        // Two saves and one undo leave one step on each stack, so the test can see both being
        // emptied.
        doc.SaveUndoState(false);
        doc.SaveUndoState(false);
        doc.Undo();
        ASSERT_TRUE(CanUndo() && CanRedo());
        // Picked after Undo, so the pointer belongs to the list as restored.
        CElement* selected = doc.m_elements.last();
        doc.m_selection.append(selected);
        doc.m_tracker.Add(selected);

        doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].text, kDeleteQuestion);
        EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_YESNO | MB_ICONINFORMATION));
        EXPECT_EQ(doc.m_nPageCount, c.pages - 1);
        EXPECT_EQ(doc.m_nCurrentPage, c.newCurrent);
        EXPECT_EQ(Layout(), QString::fromLatin1(c.layout));
        // The page's two elements are gone for good, and so are the
        // snapshots' copies.
        EXPECT_EQ(CountedRect::s_alive, 2 * (c.pages - 1));
        EXPECT_FALSE(CanUndo());
        EXPECT_FALSE(CanRedo());
        EXPECT_TRUE(doc.m_selection.isEmpty());
        EXPECT_EQ(doc.m_tracker.GetElements().size(), 0);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(Pages, DeleteRefusedOrDeclinedChangesNothing)
{
    const struct {
        const char* name;
        int pages;
        int answer;
        QStringList messages;
    } cases[] = {
        {"the only page", 1, IDYES, {kOnlyOnePage}},
        {"answered No", 3, IDNO, {kDeleteQuestion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed here because a refused or declined delete keeps its snapshot. The first case's
        // two copies would otherwise raise the second case's count from 12 to 14.
        doc.m_undo.Clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.SetModifiedFlag(false);
        boxes.Clear();
        SetUpPages(c.pages, 1);
        doc.SaveUndoState(false);
        // The only-page case is given Yes as its answer to show that the refusal does not depend
        // on it.
        boxes.Answer(c.answer);
        doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
        EXPECT_EQ(boxes.Texts(), c.messages);
        if (c.pages == 1) {
            EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_OK));
        }
        EXPECT_EQ(doc.m_nPageCount, c.pages);
        EXPECT_EQ(doc.m_nCurrentPage, 1);
        // The elements and their undo copies are all still there.
        EXPECT_EQ(CountedRect::s_alive, 4 * c.pages);
        EXPECT_TRUE(CanUndo());
        // A state was saved above, so this also requires that SaveUndoState(false) leaves the
        // modified flag clear.
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(Pages, BookletDeleteShowsItsTipUntilSwitchedOff)
{
    SetUpPages(8, 8, 5);
    // The tip, then the question; No keeps every page.
    boxes.Answer(IDNO);
    doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
    ASSERT_EQ(dialogs.tips.size(), 1);
    // The expected text is passed through DisplayText as well, because the label shows the
    // converted form and not the raw string.
    EXPECT_EQ(dialogs.tips[0], QStringLiteral("Catalog/Booklet Total Pages|") + CMessageTipDlg::DisplayText(kBookletTipText));
    EXPECT_FALSE(dialogs.tipsTicked[0]);
    EXPECT_EQ(boxes.Texts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(doc.m_nPageCount, 8);

    // Yes deletes one page only; the box ticked switches the tip off.
    dialogs.tickTips = true;
    doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
    EXPECT_EQ(dialogs.tips.size(), 2);
    EXPECT_EQ(doc.m_nPageCount, 7);
    EXPECT_EQ(doc.m_nCurrentPage, 7);
    // The default of -1 keeps a value that was never written apart from the 0 that means switched
    // off.
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options\\TipMsg"), QStringLiteral("TIP101"), -1), 0);

    boxes.Clear();
    doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
    EXPECT_EQ(dialogs.tips.size(), 2);
    EXPECT_EQ(boxes.Texts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(doc.m_nPageCount, 6);

    // Other publications never see it.
    qDeleteAll(doc.m_elements);
    doc.m_elements.clear();
    // The tip is switched on again first, so its absence below comes from the category and not
    // from the stored setting.
    Settings::WriteProfileInt(QStringLiteral("Options\\TipMsg"), QStringLiteral("TIP101"), 1);
    SetUpPages(3, 1, 4);
    doc.OnCmdMsg(ID_EDIT_DELETE_PAGE);
    EXPECT_EQ(dialogs.tips.size(), 2);
    EXPECT_EQ(doc.m_nPageCount, 2);
}

// --- the publication window ------------------------------------------------------------------

namespace {
class PagesInWindow : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can use these
    // pointers without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        main = app.GetMainWnd();
        main->resize(1100, 800);
        frame = main->GetActiveFrame();
        ASSERT_NE(frame, nullptr);
        doc = frame->GetDocument();
        view = frame->GetDesignView();
        tabs = frame->GetTabView();
        caption = frame->GetCaptionPane();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(caption, nullptr);
        // Lets the pending resize and layout events run, since the tests click at coordinates
        // taken from the tab strip.
        QCoreApplication::processEvents();
    }

    // The helpers are declared before the application, so they are ready when its start-up opens a
    // dialog and are still there while it is destroyed. The pointers below are borrowed from the
    // application's windows and are not deleted here.
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    DialogScript dialogs;
    CLumettoApp app;
    CMainFrame* main = nullptr;
    CChildFrame* frame = nullptr;
    CLumettoDoc* doc = nullptr;
    CLumettoView* view = nullptr;
    CTabView* tabs = nullptr;
    CParentView00* caption = nullptr;
};
}

TEST_F(PagesInWindow, TabsAndCaptionFollowInsertAndDelete)
{
    ASSERT_EQ(doc->m_nPageCount, 1);
    // The strip's Insert Page button: the new page is shown, its tab marked.
    dialogs.Choose(kBlank, kAtEnd);
    // The click goes to the rectangle the strip itself holds for the button, so the test does not
    // depend on pixel positions.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->m_rcInsertPage.center());
    EXPECT_EQ(dialogs.insertRuns, 1);
    EXPECT_EQ(doc->m_nPageCount, 2);
    EXPECT_EQ(doc->m_nCurrentPage, 2);
    EXPECT_EQ(tabs->m_nCurrentPage, 2);
    EXPECT_TRUE(tabs->m_bNewPageMark);
    EXPECT_EQ(tabs->TabLabel(2), QStringLiteral("2*"));
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 2"));
    EXPECT_TRUE(doc->IsModified());

    // Through the menu command, before page 1.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(1, 2).center());
    ASSERT_EQ(doc->m_nCurrentPage, 1);
    dialogs.Choose(kBlank, kBefore);
    EXPECT_TRUE(main->Commands()->Execute(ID_EDIT_INSERT_PAGE));
    EXPECT_EQ(doc->m_nPageCount, 3);
    // The new page takes over number 1 and the old page 1 becomes 2, so the current number does
    // not change although another page is shown.
    EXPECT_EQ(doc->m_nCurrentPage, 1);
    EXPECT_EQ(tabs->m_nCurrentPage, 1);
    EXPECT_TRUE(tabs->m_bNewPageMark);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 1"));

    // Deleting the last page shows the new last page.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(3, 3).center());
    ASSERT_EQ(doc->m_nCurrentPage, 3);
    EXPECT_TRUE(main->Commands()->Execute(ID_EDIT_DELETE_PAGE));
    EXPECT_EQ(doc->m_nPageCount, 2);
    EXPECT_EQ(doc->m_nCurrentPage, 2);
    EXPECT_EQ(tabs->m_nCurrentPage, 2);
    EXPECT_FALSE(tabs->m_bNewPageMark);
    EXPECT_EQ(caption->CaptionText(), QStringLiteral("Page 2"));
    // The action's enabled state is refreshed only on an update, so one is asked for before
    // reading it. Undo has to be off because the delete emptied the history.
    main->Commands()->UpdateCommand(ID_EDIT_UNDO);
    EXPECT_FALSE(main->Commands()->FindAction(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(PagesInWindow, DeletingThePageOfATextBeingTypedIsSafe)
{
    // A middle page, so the page shown keeps its number.
    dialogs.Choose(kBlank, kAtEnd);
    // The same script answers both commands, taking the publication from one page to three.
    doc->OnCmdMsg(ID_EDIT_INSERT_PAGE);
    doc->OnCmdMsg(ID_EDIT_INSERT_PAGE);
    frame->ShowPage(2);
    ASSERT_EQ(doc->m_nCurrentPage, 2);
    auto* text = new CText(QPoint(100, 100), QPoint(400, 200));
    CLumettoDoc::SetElementKind(text);
    text->m_strText = QStringLiteral("Title");
    text->m_nPage = 2;
    doc->m_elements.append(text);
    // The point (250, 150) is the middle of the text's rectangle, converted from page to window
    // coordinates so that the double click hits the text and opens the editor on it.
    view->OnLButtonDblClk({}, view->ClientLPtoDP(QPoint(250, 150)));
    CMyEdit* editor = view->GetInPlaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("New"));

    doc->OnCmdMsg(ID_EDIT_DELETE_PAGE);
    // Handles pending events such as repaints, so a view still holding on to the deleted text
    // would be caught here.
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->m_nPageCount, 2);
    EXPECT_EQ(doc->m_nCurrentPage, 2);
    // The edit ended before its text went with the page.
    EXPECT_EQ(view->GetInPlaceEditor(), nullptr);
    // The view keeps a plain pointer to the text being edited. It has to be cleared when the page
    // goes, or it would point at a deleted element.
    EXPECT_EQ(view->m_pEditElement, nullptr);
    for (const CElement* e : doc->m_elements)
        EXPECT_NE(e->m_nKind, kindText);
}
