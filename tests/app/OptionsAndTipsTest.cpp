// Tools > Options (the page, the sheet and what OK gives the view, the
// globals and the settings), the tip of the day over "tips.dat", and
// SplitString.

#include "TestSupport.h"

#include "widgets/CLabel.h"
#include "app/CLumettoView.h"
#include "app/COptionsGeneral.h"
#include "app/CTipOfTheDayDlg.h"
#include "app/SplitString.h"
#include "document/CLumettoDoc.h"
#include "elements/CColorPickerCombo.h"
#include "elements/CElement.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kOptions = QStringLiteral("Options");
// The eleven tip values are read from here, while the state of the box that governs them,
// ShowMsgTips, is stored under kOptions. Tests can therefore check the two separately.
const QString kTipSection = QStringLiteral("Options\\TipMsg");

// Sends a real press and release, so the button's own click handling runs. The point lies 6 pixels
// from the left edge at half height because a check box or radio button reacts only over its
// indicator and label, and the centre of a wide one may miss both.
void Click(QAbstractButton* button)
{
    // A fatal assertion returns from this helper alone. After a null button the calling test still
    // goes on to its next line.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

// --- SplitString -----------------------------------------------------------------

TEST(SplitStringTest, PiecesKeepEmptyOnesAndTheLimitCutsTheList)
{
    // A limit of -1 stands for no limit.
    struct Case {
        const char* text;
        const char* separator;
        int limit;
        QStringList expected;
    };
    // With limit 3, "a,b,,d" gives "a", "b" and "": the empty piece counts towards the limit, and
    // "d" is dropped rather than joined to the last piece. Text ending in a separator gets a final
    // empty piece, empty text gives one empty piece, and an empty separator leaves the text whole.
    const Case cases[] = {
        {"a,b,,d", ",", -1, {"a", "b", "", "d"}},
        {"a,b,,d", ",", 2, {"a", "b"}},
        {"a,b,,d", ",", 3, {"a", "b", ""}},
        {"a,b,,d", ",", 1, {"a"}},
        // A limit the text does not reach changes nothing.
        {"a,b,,d", ",", 10, {"a", "b", "", "d"}},
        {"abc", ",", -1, {"abc"}},
        {"", ",", -1, {""}},
        {"a,", ",", -1, {"a", ""}},
        {",", ",", -1, {"", ""}},
        {"tip one::tip two::", "::", -1, {"tip one", "tip two", ""}},
        {"a:b::c", "::", -1, {"a:b", "c"}},
        {"a\r\nb\r\n", "\r\n", -1, {"a", "b", ""}},
        {"a,b", "", -1, {"a,b"}},
    };
    for (const Case& c : cases) {
        // Adds the row's text, separator and limit to a failure message, since every row fails at
        // the same line.
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at \"" << c.separator << "\" limit " << c.limit);
        EXPECT_EQ(SplitString(QString::fromLatin1(c.text), QString::fromLatin1(c.separator), c.limit), c.expected);
    }
}

// --- the tip of the day -----------------------------------------------------------

namespace {

// A program folder of its own, with or without a "tips.dat".
struct TipOfTheDayTest : ::testing::Test {
    QTemporaryDir folder;
    MessageBoxRecorder boxes;

    // The dialog takes no path and looks for its tips while it is being constructed, so the
    // program folder has to be set before a test creates one.
    void SetUp() override { ProgramFolder::SetPath(folder.path()); }
    // Runs before the members are destroyed, so the program folder no longer names the temporary
    // directory when that is deleted.
    void TearDown() override { ProgramFolder::SetPath(QString()); }

    // Opening with WriteOnly truncates, so a second call replaces the earlier tips. The file is
    // closed when the local object goes out of scope, which puts the bytes on disk before the
    // caller builds a dialog.
    void WriteTips(const QByteArray& bytes)
    {
        QFile file(folder.path() + QStringLiteral("/tips.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(TipOfTheDayTest, TheFileIsCutIntoTipsAtDoubleColons)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList tips;
    };
    // The single bytes E9 and 80 must come out as "é" and "€", as in the Windows-1252 code page.
    // The row with a zero byte passes its length, 8, because a QByteArray made from a plain
    // literal would stop at that zero and never put "::C" into the file.
    const Case cases[] = {
        {"two tips", "A::B", {"A", "B"}},
        {"a final separator gives an empty last tip", "A::B::", {"A", "B", ""}},
        {"line breaks and single colons stay", "Line one\r\nLine two: more::C", {"Line one\r\nLine two: more", "C"}},
        {"ANSI text", "caf\xE9::\x80 5", {QString::fromUtf8("café"), QString::fromUtf8("€ 5")}},
        {"the text ends at a zero byte", QByteArray("A::B\0::C", 8), {"A", "B"}},
        {"an empty file is one empty tip", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTips(c.bytes);
        // A new dialog for each row, because the tips are loaded on construction and the file has
        // just been rewritten.
        CTipOfTheDayDlg dialog;
        EXPECT_EQ(dialog.m_tips, c.tips);
        EXPECT_EQ(dialog.m_nCount, c.tips.size());
        // The opening tip is random, so only its range can be checked. Both range checks are fatal
        // because the index is used in at() just below, which requires a valid position.
        ASSERT_GE(dialog.m_nIndex, 0);
        ASSERT_LT(dialog.m_nIndex, dialog.m_nCount);
        EXPECT_EQ(dialog.TipLabel()->text(), c.tips.at(dialog.m_nIndex));
    }
    // The last row's empty file counts as a successful read, so it raises no message either.
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

TEST_F(TipOfTheDayTest, NextAndPreviousWrapRound)
{
    WriteTips("A::B");
    CTipOfTheDayDlg dialog;
    // Replaces the random opening index with a known one. The label is not compared until a click
    // has refreshed it.
    dialog.m_nIndex = 1;
    Click(dialog.NextButton());
    EXPECT_EQ(dialog.m_nIndex, 0);
    EXPECT_EQ(dialog.TipLabel()->text(), QStringLiteral("A"));
    Click(dialog.PreviousButton());
    EXPECT_EQ(dialog.m_nIndex, 1);
    EXPECT_EQ(dialog.TipLabel()->text(), QStringLiteral("B"));
    // Two steps forward over two tips go from 1 to 0 and back to 1, so "B" shows again.
    Click(dialog.NextButton());
    Click(dialog.NextButton());
    EXPECT_EQ(dialog.TipLabel()->text(), QStringLiteral("B"));

    // The empty last tip of a file ending in "::" can be shown.
    WriteTips("A::B::");
    CTipOfTheDayDlg ending;
    // "A::B::" holds three tips, so going back from 0 lands on index 2, the empty one.
    ending.m_nIndex = 0;
    Click(ending.PreviousButton());
    EXPECT_EQ(ending.m_nIndex, 2);
    EXPECT_EQ(ending.TipLabel()->text(), QString());
}

TEST_F(TipOfTheDayTest, TheStartingTipIsDrawnAtRandom)
{
    // Builds "tip 0::" to "tip 49::" and then "last" without a separator, which makes 51 tips and
    // no empty one at the end.
    QByteArray bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "tip " + QByteArray::number(i) + "::";
    bytes += "last";
    WriteTips(bytes);
    // Two seconds apart the clock seeds differently; at least one of a few
    // openings does not start with the first tip.
    bool other = false;
    // Stops at the first opening with an index other than 0, so the wait is spent only when the
    // first tip came up. Three openings in a row on tip 0 fail the test.
    for (int i = 0; i < 3 && !other; ++i) {
        CTipOfTheDayDlg dialog;
        EXPECT_EQ(dialog.m_nCount, 51);
        other = dialog.m_nIndex != 0;
        if (!other)
            QTest::qWait(1100);
    }
    EXPECT_TRUE(other);
}

TEST_F(TipOfTheDayTest, AMissingFileIsReportedAndTheDialogStillOpens)
{
    // No tips.dat was written, so the constructor itself meets the missing file and raises the
    // message.
    CTipOfTheDayDlg dialog;
    // Fatal, because the checks below read entry 0 of the list.
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().at(0).text,
              QStringLiteral("File could not be opened. \nIf it is opened by another application, please close it."));
    // The mask keeps only the bits that choose the buttons, so an icon flag in the type would not
    // affect the comparison.
    EXPECT_EQ(boxes.Requests().at(0).type & MB_TYPEMASK, unsigned(MB_OK));
    // With a count of 0 there is no index to wrap to, so the buttons must leave both the index and
    // the message in the label alone.
    EXPECT_EQ(dialog.m_nCount, 0);
    EXPECT_EQ(dialog.TipLabel()->text(), QStringLiteral("File tips.dat not found!"));
    // Next and Previous do nothing.
    Click(dialog.NextButton());
    Click(dialog.PreviousButton());
    EXPECT_EQ(dialog.m_nIndex, 0);
    EXPECT_EQ(dialog.TipLabel()->text(), QStringLiteral("File tips.dat not found!"));
}

TEST_F(TipOfTheDayTest, TheBoxStartsTickedAndItsStateIsTheResult)
{
    WriteTips("A");
    CTipOfTheDayDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tip of the Day"));
    EXPECT_EQ(dialog.ShowTipBox()->text(), QStringLiteral("Show Tip at Startup"));
    EXPECT_EQ(dialog.NextButton()->text(), QStringLiteral("&Next Tip"));
    EXPECT_EQ(dialog.PreviousButton()->text(), QStringLiteral("&Previous Tip"));
    EXPECT_TRUE(dialog.ShowTipBox()->isChecked());
    // The member is an int that has to agree with the tick from the start and after each click,
    // without waiting for the dialog to close.
    EXPECT_EQ(dialog.m_bShowTip, 1);
    EXPECT_EQ(dialog.m_lblPanel->text(), QStringLiteral(" "));
    EXPECT_EQ(dialog.m_lblPanel->m_hBkBrush.color(), QColor(Qt::white));
    EXPECT_EQ(dialog.m_lblTip->m_hBkBrush.color(), QColor(Qt::white));

    Click(dialog.ShowTipBox());
    EXPECT_EQ(dialog.m_bShowTip, 0);
    Click(dialog.ShowTipBox());
    EXPECT_EQ(dialog.m_bShowTip, 1);
}

// --- the Options page ----------------------------------------------------------------

TEST(OptionsPageTest, TheGridSizeIsFoundByItsWholeText)
{
    struct Case {
        const char* size;
        int selected;   // index in 12, 20, 40, 60, 100; -1 none
    };
    // " 60 " finds its entry, so blanks around the number are ignored. Matching by prefix would
    // take "1" or "10" for a longer entry and "6" for "60"; those rows must end with no selection.
    const Case cases[] = {
        {"40", 2}, {"12", 0}, {"20", 1}, {"100", 4}, {" 60 ", 3},
        // The beginning of an entry is not the entry.
        {"1", -1}, {"10", -1}, {"6", -1}, {"", -1},
        {"30", -1}, {"abc", -1},
    };
    QComboBox combo;
    combo.addItems(COptionsGeneral::GridSizes());
    ASSERT_EQ(combo.count(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Starting from a selected entry shows that a failed search clears the selection. If it
        // merely left the combo alone, the index would stay 0 instead of becoming -1.
        combo.setCurrentIndex(0);
        COptionsGeneral::SelectString(combo, QString::fromLatin1(c.size));
        EXPECT_EQ(combo.currentIndex(), c.selected);
    }
}

TEST(OptionsPageTest, DisplayGridEnablesTheGridControls)
{
    // Declared before the page, so it is destroyed after it and the page's whole life is spent on
    // the test's own settings.
    ScopedSettingsFolder settings;
    COptionsGeneral page;
    // Set before OnInitDialog, which carries the member's value to the check box and to the
    // enabled state of the grid controls.
    page.m_bDisplayGrid = false;
    page.OnInitDialog();
    page.show();
    EXPECT_EQ(page.m_cboGridSize->count(), 5);
    EXPECT_EQ(page.m_cboGridSize->currentText(), QStringLiteral("40"));
    EXPECT_FALSE(page.m_cboGridColor->isEnabled());
    EXPECT_FALSE(page.m_cboGridSize->isEnabled());
    // The controls follow the click at once, with no OK needed.
    Click(page.m_btnDisplayGrid);
    EXPECT_TRUE(page.m_cboGridColor->isEnabled());
    EXPECT_TRUE(page.m_cboGridSize->isEnabled());
    Click(page.m_btnDisplayGrid);
    EXPECT_FALSE(page.m_cboGridSize->isEnabled());
}

TEST(OptionsPageTest, ShowTipFollowsTheStoredValueAndAMissingOneShowsTicked)
{
    struct Case {
        std::optional<int> stored;
        bool ticked;
    };
    const Case cases[] = {{std::nullopt, true}, {0, false}, {1, true}};
    // The settings folder lives for one pass of the loop, so a value stored for one row cannot
    // reach the next.
    for (const Case& c : cases) {
        // -99 only labels the row without a stored value in failure messages; it is never written.
        SCOPED_TRACE(c.stored ? *c.stored : -99);
        ScopedSettingsFolder settings;
        if (c.stored)
            Settings::WriteProfileInt(kOptions, QStringLiteral("ShowTip"), *c.stored);
        COptionsGeneral page;
        page.OnInitDialog();
        EXPECT_EQ(page.m_btnShowTip->isChecked(), c.ticked);
        // What the box shows is what OK stores.
        EXPECT_EQ(page.m_bShowTip, c.ticked ? 1 : 0);
    }
}

// The states are numbered 0 unticked, 1 ticked, 2 undecided. Qt::CheckState numbers the last two
// the other way round, with PartiallyChecked as 1 and Checked as 2, so neither value can be cast
// to the other.
TEST(OptionsPageTest, TheMessageTipBoxStepsThroughThreeStatesAndWritesEachAtOnce)
{
    ScopedSettingsFolder settings;
    COptionsGeneral page;
    page.OnInitDialog();
    page.show();
    EXPECT_EQ(page.m_nShowOtherTips, 0);
    EXPECT_EQ(page.m_btnShowOtherTips->checkState(), Qt::Unchecked);
    // Opening the page must not create the entry; only a click does.
    EXPECT_FALSE(Settings::HasProfileEntry(kOptions, QStringLiteral("ShowMsgTips")));
    // The fourth click checks that the cycle starts again after 0.
    const int expected[] = {1, 2, 0, 1};
    for (int state : expected) {
        Click(page.m_btnShowOtherTips);
        EXPECT_EQ(page.m_nShowOtherTips, state);
        EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowMsgTips"), -1), state);
    }
}

// --- the sheet and the view ------------------------------------------------------------

namespace {

// Fixture for running the sheet against a real view and document. The view is built on a pointer
// to doc and is declared after it, so it is destroyed first. The saved globals are read when the
// fixture is constructed, before SetUp changes them.
struct OptionsDialogTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;
    int savedAntialias = g_bAntialias;
    int savedMetric = g_bMetricUnits;
    DialogResponder previous;
    int runs = 0;

    void SetUp() override
    {
        // Rejects a dialog that appears before Run installs its own responder, and keeps the
        // earlier responder for TearDown to put back.
        previous = SetDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(400, 400);
        view->m_bDisplayGrid = false;
        view->m_clrGrid = 0xFFE6E6E6;
        view->m_bInnerBorder = true;
        view->m_nGridType = 1;
        view->m_nGridSize = 40;
        view->m_bShowTip = 1;
        g_bAntialias = 1;
        g_bMetricUnits = 0;
        // Cleared after the view is set up, so a later IsModified reports only what the options
        // run did.
        doc.SetModifiedFlag(false);
    }
    void TearDown() override
    {
        // The responder and both globals are shared by the whole process, so leaving them changed
        // would affect later tests.
        SetDialogResponder(previous);
        g_bAntialias = savedAntialias;
        g_bMetricUnits = savedMetric;
    }

    // Runs Options; act changes the page, then OK (or Cancel) is pressed.
    bool Run(const std::function<void(COptionsGeneral&)>& act, bool ok = true)
    {
        // The responder takes the user's place while the sheet runs. It refers to act and ok,
        // which end with this call, so another dialog needs a responder of its own first; a
        // further Run installs one.
        SetDialogResponder([&](QDialog& dialog) {
            ++runs;
            auto* sheet = qobject_cast<COptionsSheet*>(&dialog);
            // A plain expectation with an explicit return, since fatal assertions return no value
            // and cannot be used in a lambda that returns int.
            EXPECT_NE(sheet, nullptr);
            if (!sheet)
                return int(QDialog::Rejected);
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Options"));
            EXPECT_EQ(sheet->m_buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            act(*sheet->m_pageGeneral);
            // Clicking the actual button takes the sheet's normal way out, and the result it
            // leaves is what the responder returns.
            sheet->m_buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            return sheet->result();
        });
        return RunOptionsDialog(view.get());
    }

    // Reads TIP100 to TIP110, eleven values in order. A missing entry reads as -7, so it cannot be
    // mistaken for a stored 0 or 1.
    std::vector<int> TipValues()
    {
        std::vector<int> values;
        for (int tip = 100; tip <= 110; ++tip)
            values.push_back(Settings::GetProfileInt(kTipSection, QStringLiteral("TIP%1").arg(tip), -7));
        return values;
    }
};

} // namespace

// The message tip box starts unticked, which is state 0, so OK writes 0 to every tip even though
// nothing was clicked. The document must stay unmodified because the view's settings come back
// with the same values.
TEST_F(OptionsDialogTest, OkWithoutChangesHidesTheMessageTipsAndLeavesThePublicationAsSaved)
{
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        // The page shows the view's settings and the globals.
        EXPECT_FALSE(page.m_btnDisplayGrid->isChecked());
        EXPECT_TRUE(page.m_btnInnerBorder->isChecked());
        EXPECT_TRUE(page.m_btnAntialias->isChecked());
        EXPECT_TRUE(page.m_btnSolidGrid->isChecked());
        EXPECT_TRUE(page.m_btnInch->isChecked());
        EXPECT_EQ(page.m_cboGridSize->currentText(), QStringLiteral("40"));
        EXPECT_EQ(page.m_cboGridColor->GetSelectedColor(), 0xFFE6E6E6);
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view->m_nGridSize, 40);
    EXPECT_EQ(view->m_clrGrid, 0xFFE6E6E6);
    EXPECT_EQ(view->m_nGridType, 1);
    EXPECT_TRUE(view->m_bInnerBorder);
    EXPECT_FALSE(view->m_bDisplayGrid);
    EXPECT_EQ(g_bAntialias, 1);
    EXPECT_EQ(g_bMetricUnits, 0);
    // Parentheses make eleven zeros; braces would make a list of the two numbers 11 and 0.
    EXPECT_EQ(TipValues(), std::vector<int>(11, 0));
    // Marks the upper end of the range: the entry after TIP110 must not be created.
    EXPECT_FALSE(Settings::HasProfileEntry(kTipSection, QStringLiteral("TIP111")));
    // The grid settings are stored.
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("GridSize"), -1), 40);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("GridType"), -1), 1);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("DisplayGrid"), -1), 0);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowTip"), -1), 1);
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

// Every control is moved away from the value set in SetUp, so a setting that OK failed to pass on
// would show up as its old value.
TEST_F(OptionsDialogTest, OkGivesTheViewAndTheGlobalsTheNewSettings)
{
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        Click(page.m_btnDisplayGrid);
        page.m_cboGridSize->setCurrentIndex(4);            // "100"
        Click(page.m_btnDottedGrid);
        Click(page.m_btnInnerBorder);
        Click(page.m_btnAntialias);
        Click(page.m_btnCm);
        Click(page.m_btnShowTip);
        // One click takes the box from state 0 to 1, and OK then writes 1 to all eleven tips.
        Click(page.m_btnShowOtherTips);                    // ticked: show them all
    }));
    EXPECT_TRUE(view->m_bDisplayGrid);
    EXPECT_EQ(view->m_nGridSize, 100);
    // Dotted is grid type 0 and solid is 1, the value set in SetUp.
    EXPECT_EQ(view->m_nGridType, 0);
    EXPECT_FALSE(view->m_bInnerBorder);
    EXPECT_EQ(view->m_bShowTip, 0);
    EXPECT_EQ(g_bAntialias, 0);
    EXPECT_EQ(g_bMetricUnits, 1);
    EXPECT_EQ(TipValues(), std::vector<int>(11, 1));
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowMsgTips"), -1), 1);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowTip"), -1), 0);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("GridSize"), -1), 100);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("DisplayGrid"), -1), 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OptionsDialogTest, TheFirstNamedColourReachesTheView)
{
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        Click(page.m_btnDisplayGrid);
        page.m_cboGridColor->setCurrentIndex(0);
        // Makes sure the first entry differs from the starting grey; otherwise the final check
        // could pass without any change reaching the view.
        EXPECT_NE(page.m_cboGridColor->GetSelectedColor(), 0xFFE6E6E6);
    }));
    // A new combo reports its first entry's colour, which gives the expected value without
    // repeating the number here.
    CColorPickerCombo reference;
    EXPECT_EQ(view->m_clrGrid, reference.GetSelectedColor());
}

// The sheet shows its page under a "General" tab. The grid colour list names
// the grid's default grey rather than reading "More...", and the grey can be
// picked back after another colour; a colour of the user's own still goes
// to "More...".
TEST_F(OptionsDialogTest, TabHeaderAndTheDefaultGreyByName)
{
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        auto* sheet = qobject_cast<COptionsSheet*>(page.window());
        // A failure here leaves only this lambda. Run still presses OK and the rest of the test
        // goes on.
        ASSERT_NE(sheet, nullptr);
        auto* tabs = sheet->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(tabs->widget(0), &page);
        EXPECT_TRUE(tabs->tabBar()->isVisible());
        EXPECT_EQ(page.m_cboGridColor->currentText(), QStringLiteral("Light Grey"));

        // The colour list is disabled while the grid is off, and a disabled widget does not act on
        // keys, so the grid is switched on first.
        Click(page.m_btnDisplayGrid);
        page.m_cboGridColor->setFocus();
        // One step up from "Light Grey" is "Fuchsia", so these key presses also fix the order of
        // the two entries.
        QTest::keyClick(page.m_cboGridColor, Qt::Key_Up);
        EXPECT_EQ(page.m_cboGridColor->currentText(), QStringLiteral("Fuchsia"));
        QTest::keyClick(page.m_cboGridColor, Qt::Key_Down);
        EXPECT_EQ(page.m_cboGridColor->currentText(), QStringLiteral("Light Grey"));
    }));
    EXPECT_EQ(view->m_clrGrid, CLumettoView::kDefaultGridColor);

    // A colour that no named entry has: the list shows the "More..." text, yet the exact value
    // must survive an OK without changes.
    view->m_clrGrid = 0xFF123456;
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        EXPECT_EQ(page.m_cboGridColor->currentText(), CColorPickerCombo::MoreText());
        EXPECT_EQ(page.m_cboGridColor->GetSelectedColor(), 0xFF123456u);
    }));
    EXPECT_EQ(view->m_clrGrid, 0xFF123456u);
}

TEST_F(OptionsDialogTest, AnUndecidedMessageTipBoxLeavesTheTipValues)
{
    // TIP101 holds a value and TIP100 has none, so the test notices both an overwritten entry and
    // a newly created one.
    Settings::WriteProfileInt(kTipSection, QStringLiteral("TIP101"), 0);
    EXPECT_TRUE(Run([](COptionsGeneral& page) {
        // Two clicks lead from 0 through 1 to 2, the undecided state, in which OK leaves the tip
        // entries alone.
        Click(page.m_btnShowOtherTips);
        Click(page.m_btnShowOtherTips);
        EXPECT_EQ(page.m_btnShowOtherTips->checkState(), Qt::PartiallyChecked);
    }));
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowMsgTips"), -1), 2);
    EXPECT_EQ(Settings::GetProfileInt(kTipSection, QStringLiteral("TIP101"), -7), 0);
    EXPECT_FALSE(Settings::HasProfileEntry(kTipSection, QStringLiteral("TIP100")));
    // The tips belong to the program: the publication stays as saved.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(OptionsDialogTest, CancelChangesNothingButTheClickedMessageTipState)
{
    // Stored beforehand so that the check at the end can tell an untouched 1 from a 0 written by
    // the cleared box.
    Settings::WriteProfileInt(kOptions, QStringLiteral("ShowTip"), 1);
    EXPECT_FALSE(Run(
        [](COptionsGeneral& page) {
            Click(page.m_btnDisplayGrid);
            page.m_cboGridSize->setCurrentIndex(0);
            Click(page.m_btnAntialias);
            Click(page.m_btnCm);
            Click(page.m_btnShowTip);
            Click(page.m_btnShowOtherTips);
        },
        false));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(view->m_bDisplayGrid);
    EXPECT_EQ(view->m_nGridSize, 40);
    EXPECT_EQ(view->m_bShowTip, 1);
    EXPECT_EQ(g_bAntialias, 1);
    EXPECT_EQ(g_bMetricUnits, 0);
    // The box is in state 1 here, but the tip values themselves are written only on OK.
    EXPECT_FALSE(Settings::HasProfileEntry(kTipSection, QStringLiteral("TIP100")));
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowTip"), -1), 1);
    // Written when the box was clicked.
    EXPECT_EQ(Settings::GetProfileInt(kOptions, QStringLiteral("ShowMsgTips"), -1), 1);
}

TEST_F(OptionsDialogTest, AGridSizeTheListLacksIsKeptOnOk)
{
    struct Case {
        int size;
        bool selected;
        int after;
    };
    // A size the list lacks selects nothing and stays as it was, rather
    // than becoming 0 or an entry that begins with it (10 is not 100).
    const Case cases[] = {{30, false, 30}, {10, false, 10}, {1, false, 1}, {12, true, 12}};
    // With size 10 the combo has index -1 and OK leaves the view at 10. The row with 12 shows the
    // ordinary case, where an entry is selected and the same size comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        view->m_nGridSize = c.size;
        EXPECT_TRUE(Run([&](COptionsGeneral& page) {
            EXPECT_EQ(page.m_cboGridSize->currentIndex() >= 0, c.selected);
        }));
        EXPECT_EQ(view->m_nGridSize, c.after);
    }
}

TEST_F(OptionsDialogTest, WithoutAViewNothingRuns)
{
    // This responder would accept, so the false result must come from the null view and not from a
    // rejected dialog. The count of 0 shows that no dialog was opened.
    SetDialogResponder([&](QDialog&) { ++runs; return int(QDialog::Accepted); });
    EXPECT_FALSE(RunOptionsDialog(nullptr));
    EXPECT_EQ(runs, 0);
}
