// The Size && Pos and Text pages: what typed positions, sizes and rotations
// become, the lock boxes, the alignment captions, the transparency slider,
// the text-entry dialog and the data-source button; and the pane staying
// current while the publication changes outside it.

#include "PaneFixture.h"
#include "PdfReading.h"
#include "TestSupport.h"
#include "app/CChildFrame.h"
#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/TextElements.h"
#include "output/CBrowDataSource.h"
#include "output/CPrintDlg.h"
#include "output/PrinterQueries.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CShadowDlg.h"
#include "properties/CTransparencySlider.h"
#include "widgets/CColorButton.h"
#include "properties/CTextEntryDlg.h"
#include "properties/PageExchange.h"
#include "properties/PropertyNumbers.h"
#include "resources/CommandIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

QList<int> PageIds(const CModelessPropSheet& sheet)
{
    QList<int> ids;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        ids << sheet.GetPage(i)->GetDialogId();
    return ids;
}

// --- the rules of the numeric edits ------------------------------------------------------

TEST(EditEntryRulesTest, PositionsOutsideTheirRangeBecomeZero)
{
    struct Case {
        const char* typed;
        const char* shown;   // nullptr: the text does not read, nothing is taken
        float value;
        int stored;
    };
    const Case cases[] = {
        {"1.25", "1.25", 1.25f, 175},
        {"-1", "-1", -1.0f, -50},          // the lower end is accepted
        {"-1.01", "0", 0.0f, 50},
        {"20", "20", 20.0f, 2050},
        {"20.01", "0", 0.0f, 50},
        {"abc", "0", 0.0f, 50},             // letters are filtered out
        {"1.5in", "1.5", 1.5f, 200},
        {"-", "0", 0.0f, 50},
        {".5", ".5", 0.5f, 100},
        {"0.7", "0.7", 0.7f, 120},          // rounded to the nearest, not cut
        {"1e9", "19", 19.0f, 1950},         // "e" is no number character here
        {"99999999999999999999999999999999999999999", "0", 0.0f, 50},
        // A decimal comma is the decimal point.
        {"1,5", "1,5", 1.5f, 200},
        {"-0,25", "-0,25", -0.25f, 25},
        {",5in", ",5", 0.5f, 100},
        {"20,01", "0", 0.0f, 50},
        // What the filter leaves is no number: nothing of it is taken.
        {"1-2", nullptr, 0.0f, 0},          // a sign in the wrong place
        {"--3", nullptr, 0.0f, 0},
        {"1,5,2", nullptr, 0.0f, 0},        // one decimal separator at most
        {"1.5,2", nullptr, 0.0f, 0},
        {"1.2.3", nullptr, 0.0f, 0},
        {"...", nullptr, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const EditEntry entry = PositionEntry(QString::fromLatin1(c.typed));
        EXPECT_EQ(entry.read, c.shown != nullptr);
        if (!c.shown)
            continue;
        EXPECT_EQ(entry.text, QString::fromLatin1(c.shown));
        EXPECT_FLOAT_EQ(entry.value, c.value);
        EXPECT_EQ(InchesToStoredPosition(entry.value), c.stored);
    }
}

TEST(EditEntryRulesTest, SizesOutsideTheirRangeTakeThePagesResetValue)
{
    enum Outcome { Taken, Reset, Unread };
    struct Case {
        const char* typed;
        Outcome outcome;
        float value;
    };
    const Case cases[] = {
        {"2", Taken, 2.0f},
        {"0.7", Taken, 0.7f},
        {"20", Taken, 20.0f},
        {"0.011", Taken, 0.011f},
        {" 3 ", Taken, 3.0f},
        {"4,5", Taken, 4.5f},               // a decimal comma is the decimal point
        {"0,7", Taken, 0.7f},
        {"0", Reset, 0.0f},
        {"0.01", Reset, 0.0f},
        {"-3", Reset, 0.0f},
        {"20.5", Reset, 0.0f},
        {"20,5", Reset, 0.0f},
        {"1e400", Reset, 0.0f},             // a number, beyond any size
        // No number as a whole: nothing of it is taken.
        {"abc", Unread, 0.0f},
        {"", Unread, 0.0f},
        {"nan", Unread, 0.0f},
        {"inf", Unread, 0.0f},
        {"0x10", Unread, 0.0f},             // hexadecimal is not read
        {"2abc", Unread, 0.0f},
        {"4,5,2", Unread, 0.0f},
        {"1.5,2", Unread, 0.0f},
        {"1,500.5", Unread, 0.0f},          // no separators of thousands
    };
    struct Page {
        QString resetText;
        float resetValue;
        int resetStored;
    };
    const Page pages[] = {{CPropShapeGeneral::ResetSizeText(), CPropShapeGeneral::kResetSize, 15},
                          {CPropText::ResetSizeText(), CPropText::kResetSize, 25}};
    for (const Page& page : pages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " on the page resetting to " + page.resetText.toStdString());
            const EditEntry entry = SizeEntry(QString::fromLatin1(c.typed), page.resetText, page.resetValue);
            EXPECT_EQ(entry.read, c.outcome != Unread);
            if (c.outcome == Unread)
                continue;
            if (c.outcome == Reset) {
                EXPECT_EQ(entry.text, page.resetText);
                EXPECT_EQ(InchesToStoredSize(entry.value), page.resetStored);
            } else {
                EXPECT_EQ(entry.text, QString::fromLatin1(c.typed));
                EXPECT_FLOAT_EQ(entry.value, c.value);
            }
            // Whatever is taken, the size stays above zero.
            EXPECT_GT(InchesToStoredSize(entry.value), 0);
        }
    }
}

TEST(EditEntryRulesTest, RotationsBeyondAFullTurnAreReduced)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"45", "45"},   {"370", "10"},   {"-365", "-5"}, {"360", "360"}, {"-360", "-360"},
        {"400", "40"},  {"-400", "-40"}, {"720", "0"},   {"0", "0"},     {"abc", "0"},
        {"4a5", "45"},  {"1.5", "15"},   {"99999999999", "127"},         {"-99999999999", "-128"},
        {"1,5", "15"},   // a whole number: a comma is no decimal point here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RotationEntry(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
    }
}

TEST(EditEntryRulesTest, OnlyAWholeNumberPassesTheExchange)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.3", true, 1.3f}, {" 2 ", true, 2.0f}, {"1.", true, 1.0f}, {"-.5", true, -0.5f},
        {"1e2", true, 100.0f}, {"2abc", false, 0}, {"1-2", false, 0}, {"", false, 0},
        {"nan", false, 0}, {"inf", false, 0}, {"1e60", false, 0},
        {"1,3", true, 1.3f}, {" -,5 ", true, -0.5f}, {"1,5,2", false, 0}, {"1.5,2", false, 0},
        {"1,500", true, 1.5f},   // a comma is never a separator of thousands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 0.0f;
        EXPECT_EQ(PageExchange::ParseFloat(QString::fromLatin1(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
    }
    int n = 0;
    EXPECT_TRUE(PageExchange::ParseInteger(QStringLiteral("-45"), n));
    EXPECT_EQ(n, -45);
    EXPECT_FALSE(PageExchange::ParseInteger(QStringLiteral("1-2"), n));
    EXPECT_FALSE(PageExchange::ParseInteger(QStringLiteral("99999999999"), n));
    // Shown values read back as typed.
    EXPECT_EQ(InchesText(StoredPositionToInches(175)), QStringLiteral("1.3"));
    EXPECT_EQ(InchesText(0.15f), QStringLiteral("0.15"));
}

// --- the pages in the program's window ---------------------------------------------------

struct PagesInFrameTest : PaneFixture {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }

    template <class T>
    T* AddSelected(T* e)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        Select(e);
        return e;
    }
    void Select(CElement* e)
    {
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        doc->m_selection.prepend(e);
        doc->m_tracker.Add(e);
    }

    // Shows the element in the pane, on the page at the index.
    void Show(CElement* e, int page = 0)
    {
        PropertiesPaneLink::ShowElement(doc, e, true);
        sheet->SetActivePage(page);
        ProcessEvents();
    }

    // Types into an edit as the user does and leaves it with Tab. Gives the
    // edit's text right after it was left, before the pane shows the
    // element's values again.
    QString TypeAndLeave(QLineEdit* edit, const QString& text)
    {
        EXPECT_TRUE(edit);
        if (!edit)
            return QString();
        edit->setFocus(Qt::MouseFocusReason);
        ProcessEvents();
        EXPECT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        const QString left = edit->text();
        ProcessEvents();
        return left;
    }

};

TEST_F(PagesInFrameTest, SizeAndPosEditsApplyTheirRulesWhenTheyLoseTheFocus)
{
    auto* box = AddSelected(new CRectangle(QPoint(150, 150), QPoint(350, 250)));
    Show(box, 1);
    CPropShapeGeneral& page = sheet->m_pageSizePos;
    ASSERT_EQ(sheet->GetActivePage(), &page);
    EXPECT_EQ(page.m_editLeft->text(), QStringLiteral("1"));
    EXPECT_EQ(page.m_editWidth->text(), QStringLiteral("2"));
    EXPECT_EQ(page.m_lblInfo->text(), QString());

    enum Side { Left, Top, Width, Height };
    struct Case {
        Side side;
        const char* typed;
        const char* shown;   // right after leaving the edit
        int stored;          // the element's left, top, width or height
    };
    const Case cases[] = {
        {Left, "1.25", "1.25", 175},
        {Left, "-1", "-1", -50},
        {Left, "-1.01", "0", 50},
        {Top, "abc", "0", 50},
        {Top, "0.7", "0.7", 120},
        {Width, "0", ".15", 15},
        {Width, "0.7", "0.7", 70},
        {Height, "25", ".15", 15},
        {Height, "-2", ".15", 15},
        {Height, "3.5", "3.5", 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->MoveTo(ElementRect(150, 150, 350, 250));
        Show(box, 1);
        QLineEdit* edits[] = {page.m_editLeft, page.m_editTop, page.m_editWidth, page.m_editHeight};
        EXPECT_EQ(TypeAndLeave(edits[c.side], QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
        const ElementRect r = box->GetRect();
        const int values[] = {r.left, r.top, r.Width(), r.Height()};
        EXPECT_EQ(values[c.side], c.stored);
        EXPECT_GT(r.Width(), 0);
        EXPECT_GT(r.Height(), 0);
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Typed as the user types and applied with the page's Apply button, whose
// click takes the focus from the edit: a decimal comma is the decimal point,
// and a value that does not read is refused with one message and changes
// nothing at all, neither the element nor the edit.
TEST_F(PagesInFrameTest, ADecimalCommaIsThePointAndAValueThatDoesNotReadChangesNothing)
{
    enum Side { Left, Top, Width, Height };
    constexpr int kRefused = -1;
    struct Case {
        Side side;
        const char* typed;
        int stored;   // the side's new value, or kRefused
    };
    const Case cases[] = {
        {Left, "1,5", 200},       {Top, "0,7", 120},         {Width, "4,5", 450},       {Height, "1,25", 125},
        {Left, "1,5,2", kRefused}, {Top, "1.5,2", kRefused},  {Left, "1-2", kRefused},   {Width, "4,5,2", kRefused},
        {Width, "3abc", kRefused}, {Height, "1.5,2", kRefused}, {Height, "", kRefused},
    };
    const ElementRect start(150, 150, 350, 250);
    const QString shownBefore[] = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")};
    auto* box = AddSelected(new CRectangle(QPoint(150, 150), QPoint(350, 250)));
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    struct Target {
        CElement* element;
        int tab;
        CPositionSizePage* page;
    };
    const Target targets[] = {{box, 1, &sheet->m_pageSizePos}, {text, 0, &sheet->m_pageText}};
    for (const Target& t : targets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.element == box ? "Size && Pos: " : "Text: ") + c.typed);
            t.element->MoveTo(start);
            Select(t.element);
            Show(t.element, t.tab);
            ASSERT_EQ(sheet->GetActivePage(), t.page);
            // The page's window, and with it the button, is made when shown.
            QPushButton* apply = t.element == box ? sheet->m_pageSizePos.m_btnApply.data()
                                                  : sheet->m_pageText.m_btnApply.data();
            ASSERT_TRUE(apply);
            QLineEdit* edits[] = {t.page->m_editLeft, t.page->m_editTop, t.page->m_editWidth, t.page->m_editHeight};
            QLineEdit* edit = edits[c.side];
            boxes.Clear();
            edit->setFocus(Qt::MouseFocusReason);
            ProcessEvents();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::mouseClick(apply, Qt::LeftButton);
            ProcessEvents();

            const ElementRect r = t.element->GetRect();
            const int after[] = {r.left, r.top, r.Width(), r.Height()};
            const int before[] = {start.left, start.top, start.Width(), start.Height()};
            for (int side = Left; side <= Height; ++side) {
                const int expected = side == c.side && c.stored != kRefused ? c.stored : before[side];
                EXPECT_EQ(after[side], expected) << "side " << side;
            }
            if (c.stored == kRefused) {
                EXPECT_EQ(boxes.Texts(), QStringList{PageExchange::kEnterNumberText});
                EXPECT_EQ(edit->text(), shownBefore[c.side]);
            } else {
                EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(QStringLiteral(" / ")).toStdString();
            }
        }
    }
}

TEST_F(PagesInFrameTest, RotationIsReducedAndTheLockBoxDisablesTheEdits)
{
    auto* box = AddSelected(new CRectangle(QPoint(150, 150), QPoint(350, 250)));
    Show(box, 1);
    CPropShapeGeneral& page = sheet->m_pageSizePos;
    TypeAndLeave(page.m_editRotation, QStringLiteral("370"));
    EXPECT_EQ(box->m_nAngle, 10);
    EXPECT_EQ(page.m_editRotation->text(), QStringLiteral("10"));
    TypeAndLeave(page.m_editRotation, QStringLiteral("-360"));
    EXPECT_EQ(box->m_nAngle, -360);

    // An unlocked shape's page starts with its edits enabled; the box's own
    // click disables them and locks the shape.
    box->m_bLocked = 0;
    Show(box, 1);
    QTest::mouseClick(page.m_chkLock, Qt::LeftButton, {}, QPoint(5, page.m_chkLock->height() / 2));
    ProcessEvents();
    EXPECT_EQ(box->m_bLocked, 1);
    for (QLineEdit* edit : {page.m_editLeft, page.m_editTop, page.m_editWidth, page.m_editHeight, page.m_editRotation})
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    QTest::mouseClick(page.m_chkLock, Qt::LeftButton, {}, QPoint(5, page.m_chkLock->height() / 2));
    ProcessEvents();
    EXPECT_EQ(box->m_bLocked, 0);
    EXPECT_TRUE(page.m_editLeft->isEnabled());
}

TEST_F(PagesInFrameTest, TextPageSizesResetToAQuarterInch)
{
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    Show(text);
    CPropText& page = sheet->m_pageText;
    TypeAndLeave(page.m_editWidth, QStringLiteral("0"));
    EXPECT_EQ(text->GetRect().Width(), 25);
    EXPECT_EQ(TypeAndLeave(page.m_editHeight, QStringLiteral("21")), QStringLiteral(".25"));
    EXPECT_EQ(text->GetRect().Height(), 25);
    TypeAndLeave(page.m_editLeft, QStringLiteral("2.5"));
    EXPECT_EQ(text->GetRect().left, 300);
    EXPECT_EQ(text->GetRect().Width(), 25);
    TypeAndLeave(page.m_editRotation, QStringLiteral("-400"));
    EXPECT_EQ(text->m_nAngle, -40);

    // Locking disables the position, size and rotation edits at once, and
    // a locked text's page starts that way.
    QTest::mouseClick(page.m_chkLock, Qt::LeftButton, {}, QPoint(5, page.m_chkLock->height() / 2));
    ProcessEvents();
    EXPECT_EQ(text->m_bLocked, 1);
    Show(text);
    for (QLineEdit* edit : {page.m_editLeft, page.m_editTop, page.m_editWidth, page.m_editHeight, page.m_editRotation})
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
}

TEST_F(PagesInFrameTest, PlaceVerticallySwapsTheAlignmentCaptionsNotTheirMeaning)
{
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    text->m_nVAlign = 0;
    text->m_nHAlign = 2;
    Show(text);
    CPropText& page = sheet->m_pageText;
    EXPECT_EQ(page.m_grpFirstAlign->title(), QStringLiteral("Vertical Align"));
    EXPECT_TRUE(page.m_radVAlign[0]->isChecked());
    EXPECT_TRUE(page.m_radHAlign[2]->isChecked());

    QTest::mouseClick(page.m_chkVertical, Qt::LeftButton, {}, QPoint(5, page.m_chkVertical->height() / 2));
    ProcessEvents();
    EXPECT_EQ(text->m_bVertical, 1);
    EXPECT_EQ(page.m_grpFirstAlign->title(), QStringLiteral("Horizontal Align"));
    EXPECT_EQ(page.m_grpSecondAlign->title(), QStringLiteral("Vertical Align"));
    EXPECT_EQ(page.m_radVAlign[0]->text(), QStringLiteral("Left"));
    EXPECT_EQ(page.m_radHAlign[0]->text(), QStringLiteral("Top"));

    // The first group still sets the element's vertical alignment.
    page.m_radVAlign[1]->click();
    ProcessEvents();
    EXPECT_EQ(text->m_nVAlign, 1);
    EXPECT_EQ(text->m_nHAlign, 2);

    // A vertical text's page opens in the vertical layout; unticking the
    // box brings the template's captions back.
    Show(text);
    EXPECT_EQ(page.m_radVAlign[2]->text(), QStringLiteral("Right"));
    QTest::mouseClick(page.m_chkVertical, Qt::LeftButton, {}, QPoint(5, page.m_chkVertical->height() / 2));
    ProcessEvents();
    EXPECT_EQ(text->m_bVertical, 0);
    EXPECT_EQ(page.m_grpFirstAlign->title(), QStringLiteral("Vertical Align"));
    EXPECT_EQ(page.m_radVAlign[2]->text(), QStringLiteral("Bottom"));
}

TEST_F(PagesInFrameTest, TheOpacityIsTakenOnApplyAndTheNearlyClearShowAt250)
{
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    text->m_nOpacity = 200;
    Show(text);
    CPropText& page = sheet->m_pageText;
    EXPECT_EQ(page.m_sliderAlpha->value(), 55);
    EXPECT_EQ(page.m_lblAlpha->text(), QStringLiteral("(55)"));
    // Moving the slider alone changes nothing until Apply.
    page.m_sliderAlpha->setValue(100);
    ProcessEvents();
    EXPECT_EQ(text->m_nOpacity, 200);
    EXPECT_EQ(page.m_lblAlpha->text(), QStringLiteral("(100)"));
    QTest::mouseClick(page.m_btnApply, Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(text->m_nOpacity, 155);

    text->m_nOpacity = 3;
    doc->SetModifiedFlag(true);
    ProcessEvents();
    EXPECT_EQ(page.m_sliderAlpha->value(), 250);
}

TEST_F(PagesInFrameTest, AddSymbolsPutsTheDialogsTextInAndAppliesIt)
{
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    text->m_strText = QStringLiteral("Price");
    Show(text);
    CPropText& page = sheet->m_pageText;
    QString shown;
    const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
        auto* dialog = dynamic_cast<CTextEntryDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = dialog->m_editEntry->toPlainText();
        // The euro sign is the first symbol.
        QTest::mouseClick(dialog->m_lblSymbols.at(0), Qt::LeftButton);
        QTest::mouseClick(dialog->m_btnOk, Qt::LeftButton);
        return dialog->result();
    });
    QTest::mouseClick(page.m_btnAddSymbols, Qt::LeftButton);
    ProcessEvents();
    SetDialogResponder(previous);
    EXPECT_EQ(shown, QStringLiteral("Price"));
    EXPECT_EQ(text->m_strText, QStringLiteral("Price") + QChar(0x20AC));
    EXPECT_EQ(page.m_editText->toPlainText(), text->m_strText);

    // Cancel leaves the text as it was.
    SetDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseClick(page.m_btnAddSymbols, Qt::LeftButton);
    SetDialogResponder(previous);
    EXPECT_EQ(text->m_strText, QStringLiteral("Price") + QChar(0x20AC));
}

TEST_F(PagesInFrameTest, AddUpdateDataSourceFillsTheFieldListFromTheNewSource)
{
    auto* dbText = AddSelected(new CDbText(QPoint(150, 150), QPoint(350, 250)));
    Show(dbText);
    CPropText& page = sheet->m_pageText;
    ASSERT_TRUE(page.m_cboDataField->isVisibleTo(page.GetPageWindow()));
    EXPECT_EQ(page.m_cboDataField->count(), 0);

    const DialogResponder previous = SetDialogResponder([](QDialog& d) {
        auto* dialog = dynamic_cast<CBrowDataSource*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->m_ppRecords = {{"Name", "City"}, {"Ann", "Oslo"}};
        dialog->m_nRecordCount = 1;
        dialog->m_nFieldCount = 2;
        dialog->m_strDataSource = QStringLiteral("TXT|names.csv");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(page.m_btnDataSource, Qt::LeftButton);
    ProcessEvents();
    SetDialogResponder(previous);
    EXPECT_EQ(doc->m_nFieldCount, 2);
    // The database text was reset by the new source, which empties the
    // selection: the pane shows the blank page. Selected again, its page
    // lists the new columns once.
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});
    Select(dbText);
    Show(dbText);
    ASSERT_TRUE(page.m_cboDataField);
    EXPECT_EQ(page.m_cboDataField->count(), 2);
    EXPECT_EQ(page.m_cboDataField->itemText(1), QStringLiteral("City"));
    page.m_cboDataField->setCurrentIndex(1);
    emit page.m_cboDataField->activated(1);
    EXPECT_EQ(dbText->m_strText, QStringLiteral("<<City>>"));
    EXPECT_EQ(dbText->m_strDbField, QStringLiteral("1"));
}

TEST_F(PagesInFrameTest, ADatabaseTextBoundToNoFieldShowsNoFieldChosen)
{
    doc->m_ppRecords = {{"Name", "City"}, {"Ann", "Oslo"}};
    doc->m_nRecordCount = 1;
    doc->m_nFieldCount = 2;
    const DialogResponder previous = SetDialogResponder([](QDialog& d) {
        auto* dialog = dynamic_cast<CBrowDataSource*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->m_ppRecords = {{"Surname", "Town", "Zip"}, {"Berg", "Bergen", "5003"}};
        dialog->m_nRecordCount = 1;
        dialog->m_nFieldCount = 3;
        dialog->m_strDataSource = QStringLiteral("TXT|people.csv");
        return int(QDialog::Accepted);
    });
    CPropText& page = sheet->m_pageText;
    // What the page says about the field it shows: none, or the column's name.
    const auto shownField = [&page]() {
        return page.m_cboDataField->currentIndex() < 0 ? QString() : page.m_cboDataField->currentText();
    };

    // Insert > Text From Database, then a click on the page: the new text is
    // bound to no column yet, and the page says so.
    ASSERT_TRUE(frame->Commands()->Execute(Cmd::ID_INSERT_DBTEXT));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ClientLPtoDP(QPoint(150, 150)));
    ProcessEvents();
    ASSERT_EQ(doc->GetSelectedCount(), 1);
    CElement* dbText = doc->m_selection.first();
    ASSERT_EQ(dbText->m_nKind, kindDbText);
    EXPECT_TRUE(dbText->m_strDbField.isEmpty());
    ASSERT_EQ(PageIds(*sheet), QList<int>({CPropText::IDD, CFontPage::IDD}));
    ASSERT_TRUE(page.m_cboDataField);
    EXPECT_EQ(page.m_cboDataField->count(), 2);
    EXPECT_EQ(shownField(), QString());

    // Picking the first column binds it; showing the text again shows it.
    page.m_cboDataField->setCurrentIndex(0);
    emit page.m_cboDataField->activated(0);
    ProcessEvents();
    EXPECT_EQ(dbText->m_strDbField, QStringLiteral("0"));
    EXPECT_EQ(dbText->m_strText, QStringLiteral("<<Name>>"));
    Show(dbText);
    EXPECT_EQ(shownField(), QStringLiteral("Name"));

    // A new data source unbinds it: shown again, it lists the new columns
    // with none chosen.
    QTest::mouseClick(page.m_btnDataSource, Qt::LeftButton);
    ProcessEvents();
    EXPECT_TRUE(dbText->m_strDbField.isEmpty());
    Select(dbText);
    Show(dbText);
    ASSERT_TRUE(page.m_cboDataField);
    EXPECT_EQ(page.m_cboDataField->count(), 3);
    EXPECT_EQ(shownField(), QString());
    SetDialogResponder(previous);
}

// --- the pane stays current --------------------------------------------------------------

TEST_F(PagesInFrameTest, ThePaneFollowsChangesMadeOutsideIt)
{
    auto* box = AddSelected(new CRectangle(QPoint(150, 150), QPoint(350, 250)));
    Show(box, 1);
    CPropShapeGeneral& page = sheet->m_pageSizePos;

    // A nudge: the page shown stays and shows the new position.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(box->GetRect().left, 160);
    EXPECT_EQ(sheet->GetActivePage(), &page);
    EXPECT_EQ(page.m_nLeft, 160);
    EXPECT_EQ(page.m_editLeft->text(), QStringLiteral("1.1"));

    // Typing into the page afterwards keeps the nudged position.
    TypeAndLeave(page.m_editRotation, QStringLiteral("30"));
    EXPECT_EQ(box->m_nAngle, 30);
    EXPECT_EQ(box->GetRect().left, 160);

    // Leaving an edit untouched changes nothing, though it shows one
    // decimal only.
    box->MoveTo(ElementRect(175, 150, 390, 250));
    doc->SetModifiedFlag(true);
    ProcessEvents();
    EXPECT_EQ(page.m_editLeft->text(), QStringLiteral("1.3"));
    page.m_editLeft->setFocus(Qt::MouseFocusReason);
    ProcessEvents();
    QTest::keyClick(page.m_editLeft, Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(box->GetRect(), ElementRect(175, 150, 390, 250));

    // A command shows the element again; its values are the new ones.
    EXPECT_TRUE(view->RouteCommand(Cmd::ID_ROTATE_ANTICLOCKWISE));
    ProcessEvents();
    EXPECT_EQ(box->m_nAngle, 75);
    sheet->SetActivePage(1);
    ASSERT_TRUE(page.m_editRotation);
    EXPECT_EQ(page.m_editRotation->text(), QStringLiteral("75"));

    // Undo empties the selection: the blank page.
    view->OnEditUndo();
    ProcessEvents();
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});
}

TEST_F(PagesInFrameTest, AnotherPageOrAClosedPublicationLeavesTheBlankPage)
{
    doc->m_nPageCount = 2;
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    Show(text);
    ASSERT_EQ(PageIds(*sheet), QList<int>({CPropText::IDD, CFontPage::IDD}));
    view->SetCurrentPage(doc->m_nCurrentPage == 1 ? 2 : 1);
    ProcessEvents();
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});

    text->m_nPage = doc->m_nCurrentPage;
    Select(text);
    Show(text);
    ASSERT_EQ(PageIds(*sheet), QList<int>({CPropText::IDD, CFontPage::IDD}));
    doc->SetModifiedFlag(false);
    frame->GetActiveFrame()->close();
    ProcessEvents();
    ProcessEvents();
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});
}

// --- the text-entry dialog ---------------------------------------------------------------

TEST(TextEntryDlgTest, SymbolsSitInTheirGridAndAppendTheirCharacter)
{
    CTextEntryDlg dialog;
    dialog.m_strEntry = QStringLiteral("A\nB");
    dialog.show();
    ASSERT_EQ(dialog.m_lblSymbols.size(), 128);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Entry"));
    EXPECT_EQ(dialog.m_editEntry->toPlainText(), QStringLiteral("A\nB"));

    struct Case {
        int k;
        QPoint topLeft;
        ushort character;
    };
    const Case cases[] = {
        {0, {15, 30}, 0x20AC},     // 128, the euro sign
        {19, {93, 56}, 0x201C},    // the 20th, row 1 column 3: 147
        {41, {249, 82}, 0x00A9},   // 169, the copyright sign
        {127, {405, 212}, 0x00FF}, // 255
        {1, {41, 30}, 0x0081},     // a code without a character keeps its number
    };
    QString expected = dialog.m_editEntry->toPlainText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        CLabel* label = dialog.m_lblSymbols.at(c.k);
        EXPECT_EQ(label->geometry(), QRect(c.topLeft, QSize(25, 25)));
        EXPECT_EQ(label->GetDlgCtrlID(), 6000 + c.k);
        EXPECT_EQ(label->text(), QStringLiteral("   ") + QChar(c.character));
        // Clicked with the caret at the start, the symbol still goes to the end.
        dialog.m_editEntry->moveCursor(QTextCursor::Start);
        QTest::mouseClick(label, Qt::LeftButton);
        expected += QChar(c.character);
        EXPECT_EQ(dialog.m_editEntry->toPlainText(), expected);
    }
    // Other controls' notices add nothing.
    dialog.OnNotify(1144);
    EXPECT_EQ(dialog.m_editEntry->toPlainText(), expected);
    QTest::mouseClick(dialog.m_btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_strEntry, expected);
}

} // namespace

namespace {

// --- the Font page ---------------------------------------------------------------------

struct FontPageTest : PagesInFrameTest {
    void SetUp() override
    {
        PagesInFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
        Show(text, 1);
        ASSERT_EQ(sheet->GetActivePage(), &sheet->m_pageFont);
    }

    // Types into a field and leaves it with Tab.
    void TypeAndLeave(QComboBox* combo, const QString& typed)
    {
        combo->setFocus(Qt::MouseFocusReason);
        ProcessEvents();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo, Qt::Key_Tab);
        ProcessEvents();
    }

    CText* text = nullptr;
};

TEST_F(FontPageTest, SizesAreClampedAndReadBackAsTyped)
{
    CFontPage& page = sheet->m_pageFont;
    struct Case {
        const char* typed;
        int size;   // the size the font is made with
    };
    const Case cases[] = {
        {"12", 12}, {"7", 7}, {"1", 5}, {"0", 5}, {"-3", 5}, {"abc", 5}, {"2", 2},
        {"1500", 1500}, {"2000", 1500}, {"99999999999", 1500}, {"36pt", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(page.m_cboSize, QString::fromLatin1(c.typed));
        ASSERT_TRUE(text->HasFont());
        // The size typed is the height stored, whatever the screen.
        EXPECT_EQ(text->GetLogFont().lfHeight, c.size);
        // The pane shows the element's font again: the size as made.
        EXPECT_EQ(page.m_cboSize->currentText(), QString::number(c.size));
    }
    // Every size of the list, and any other stored height, shows as it is
    // stored: a height of 48 is 48.
    QStringList sizes = CFontPage::StandardSizes();
    ASSERT_EQ(sizes.size(), 34);
    EXPECT_FALSE(sizes.contains(QStringLiteral("7")));
    sizes << QStringLiteral("7") << QStringLiteral("13") << QStringLiteral("120") << QStringLiteral("47");
    for (const QString& size : sizes) {
        LogFont lf = text->GetLogFont();
        lf.lfHeight = size.toInt();
        page.SetLogFont(lf);
        EXPECT_EQ(page.m_strSize, size);
    }
    // Shown in the pane from the element, a stored 48 reads 48.
    LogFont lf = text->GetLogFont();
    lf.lfHeight = 48;
    text->SetFont(lf);
    Show(text, 1);
    EXPECT_EQ(page.m_cboSize->currentText(), QStringLiteral("48"));
}

TEST_F(FontPageTest, TheSizeTypedIsTheSizePrinted)
{
    CFontPage& page = sheet->m_pageFont;
    TypeAndLeave(page.m_cboSize, QStringLiteral("36"));
    ASSERT_EQ(page.m_cboSize->currentText(), QStringLiteral("36"));
    text->m_strText = QStringLiteral("HHHH");
    text->m_bShadow = 0;

    // File > Print into a PDF file: one sheet of one label.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("font.pdf"));
    QPrinter* printer = PrinterQueries::DefaultSettings();
    ASSERT_NE(printer, nullptr);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    view->m_printLayout.m_nRows = 1;
    view->m_printLayout.m_nCols = 1;
    const DialogResponder previous = SetDialogResponder([](QDialog& d) {
        if (auto* options = qobject_cast<CPrintDlg*>(&d)) {
            options->PagesEdit()->setText(QStringLiteral("1"));
            options->OnOK();
            return d.result();
        }
        return int(qobject_cast<QPrintDialog*>(&d) ? QDialog::Accepted : QDialog::Rejected);
    });
    view->RouteCommand(Cmd::ID_FILE_PRINT);
    SetDialogResponder(previous);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();

    // The word's width on paper is that of the text's font at 36 points.
    const QList<PdfWord> words = PdfWords(pdf);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].text, QStringLiteral("HHHH"));
    const std::optional<QFont> font = TextElementFont(text->GetLogFont());
    ASSERT_TRUE(font);
    QFont large = *font;
    large.setPixelSize(3600);
    const double points = QFontMetricsF(large).horizontalAdvance(QStringLiteral("HHHH")) / 100.0;
    EXPECT_NEAR(words[0].box.width(), points, points * 0.03);
}

TEST_F(FontPageTest, StyleFaceEffectsAndColourReachTheText)
{
    CFontPage& page = sheet->m_pageFont;
    struct Case {
        int item;
        int weight;
        int italic;
    };
    const Case cases[] = {{1, 700, 0}, {2, 400, 1}, {3, 700, 1}, {0, 400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        page.m_cboStyle->setCurrentIndex(c.item);
        emit page.m_cboStyle->activated(c.item);
        ProcessEvents();
        EXPECT_EQ(text->GetLogFont().lfWeight, c.weight);
        EXPECT_EQ(text->GetLogFont().lfItalic, c.italic);
        EXPECT_EQ(page.m_cboStyle->currentText(), page.m_cboStyle->itemText(c.item));
    }

    // Each installed face once, in order.
    const QStringList faces = CFontPage::FaceNames();
    ASSERT_FALSE(faces.isEmpty());
    EXPECT_EQ(QSet<QString>(faces.begin(), faces.end()).size(), faces.size());
    EXPECT_EQ(page.m_cboFace->count(), faces.size());
    const int face = int(faces.size()) - 1;
    page.m_cboFace->setCurrentIndex(face);
    emit page.m_cboFace->activated(face);
    EXPECT_EQ(text->GetLogFont().lfFaceName, faces.at(face).left(LogFont::kMaxFaceNameLength));

    QTest::mouseClick(page.m_chkUnderline, Qt::LeftButton, {}, QPoint(5, page.m_chkUnderline->height() / 2));
    QTest::mouseClick(page.m_chkStrikeOut, Qt::LeftButton, {}, QPoint(5, page.m_chkStrikeOut->height() / 2));
    EXPECT_EQ(text->GetLogFont().lfUnderline, 1);
    EXPECT_EQ(text->GetLogFont().lfStrikeOut, 1);

    // A colour from the button is opaque; its default item means white.
    page.m_btnColor->ChooseColor(0x000000FF);   // red as RGB
    EXPECT_EQ(text->m_clrText, 0xFFFF0000u);
    ProcessEvents();
    EXPECT_EQ(page.m_btnColor->GetColor(), 0x000000FFu);
    page.m_btnColor->ChooseDefaultColor();
    EXPECT_EQ(text->m_clrText, 0xFFFFFFFFu);

    // Leaving a field untouched applies nothing.
    ProcessEvents();
    const int snapshots = doc->m_undo.Count();
    doc->SetModifiedFlag(false);
    page.m_cboSize->setFocus(Qt::MouseFocusReason);
    ProcessEvents();
    QTest::keyClick(page.m_cboSize, Qt::Key_Tab);
    ProcessEvents();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_undo.Count(), snapshots);
}

TEST_F(PagesInFrameTest, TheShadowButtonRunsTheShadowDialogOnThePagesShadow)
{
    auto* text = AddSelected(new CText(QPoint(150, 150), QPoint(350, 250)));
    text->m_bShadow = 1;
    text->m_nShadowDX = 4;
    Show(text);
    CPropText& page = sheet->m_pageText;
    int shownDepth = -1;
    const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
        auto* dialog = dynamic_cast<CShadowDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shownDepth = dialog->m_settings.nDepthX;
        dialog->m_settings.nDepthX = 12;
        dialog->m_settings.clrShadow = 0x0000FF00;
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(page.m_btnShadow, Qt::LeftButton);
    ProcessEvents();
    SetDialogResponder(previous);
    EXPECT_EQ(shownDepth, 4);
    EXPECT_EQ(text->m_nShadowDX, 12);
    EXPECT_EQ(text->m_clrShadow, 0x0000FF00u);
    EXPECT_EQ(text->m_bShadow, 1);

    // Releasing the slider takes its opacity.
    page.m_sliderAlpha->setValue(55);
    QTest::mouseClick(page.m_sliderAlpha, Qt::LeftButton, {}, QPoint(page.m_sliderAlpha->width() / 2, 5));
    ProcessEvents();
    EXPECT_EQ(text->m_nOpacity, 255 - page.m_sliderAlpha->value());
}

} // namespace

namespace {

TEST_F(PagesInFrameTest, SizeAndPosStartsOnLockShapeOnlyWhenTheUserIsInThePane)
{
    auto* box = AddSelected(new CRectangle(QPoint(150, 150), QPoint(350, 250)));
    view->setFocus(Qt::MouseFocusReason);
    Show(box);
    // Shown from the view: the view keeps the keyboard (a drag in progress
    // would end if it lost it).
    EXPECT_TRUE(view->hasFocus());

    QTabBar* tabs = sheet->GetTabControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ProcessEvents();
    CPropShapeGeneral& page = sheet->m_pageSizePos;
    ASSERT_EQ(sheet->GetActivePage(), &page);
    EXPECT_TRUE(page.m_chkLock->hasFocus());

    // "Apply" takes the focus from the edit typed in, which applies it.
    page.m_editHeight->setFocus(Qt::MouseFocusReason);
    ProcessEvents();
    page.m_editHeight->selectAll();
    QTest::keyClicks(page.m_editHeight, QStringLiteral("1.5"));
    QTest::mouseClick(page.m_btnApply, Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(box->GetRect().Height(), 150);
}

} // namespace
