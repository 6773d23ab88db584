// Print options: the printer list and queries, the options dialog (sheets,
// label grids, margins, gaps, marks, the sheet estimate) and the layout it
// hands back. No printer is installed where these run: the application's
// printer settings are a Letter sheet printing to a file.

#include "ElementTestSupport.h"
#include "FakePrintSystem.h"
#include "TestSupport.h"

#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "output/CEnumPrinters.h"
#include "output/CPrintDlg.h"
#include "output/PageRenderer.h"
#include "output/PrintLayout.h"
#include "output/PrinterQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Runs a dialog through the modal seam with a script; any other dialog that
// opens meanwhile (Page Setup) goes to nested, or is cancelled.
int RunScripted(CPrintDlg& dialog, const std::function<void(CPrintDlg&)>& script,
                const std::function<int(QDialog&)>& nested = {})
{
    const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
        auto* options = qobject_cast<CPrintDlg*>(&d);
        if (options != &dialog)
            return nested ? nested(d) : int(QDialog::Rejected);
        script(*options);
        return d.result();
    });
    const int result = RunModalDialog(dialog);
    SetDialogResponder(previous);
    return result;
}

// Types a field's new text as the user would: select all, then type (an
// empty text deletes).
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// The field loses the focus.
void LeaveField(QLineEdit* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// Picks an entry of a rows or columns list with the keyboard.
void Choose(QComboBox* combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QString LabelText(const CLabel* label)
{
    return label->text();
}

// A dialog for a publication of that size and category with the view's
// layout, in the display unit metric.
void Prepare(CPrintDlg& d, int width, int height, int category, const PrintLayout& layout = PrintLayout(),
             bool metric = false, int pages = 1, int records = -1)
{
    d.SetLayout(layout, metric);
    d.m_nPagesToPrint = pages;
    d.m_nCategory = category;
    d.m_nDesignWidth = width;
    d.m_nDesignHeight = height;
    d.m_nSheetWidth = 850;
    d.m_nSheetHeight = 1100;
    d.m_nRecordCount = records;
}

class PrintOptions : public ::testing::Test {
protected:
    CLumettoApp app;
    MessageBoxRecorder messages;
};

// ---------------------------------------------------------------------------
// Printer list and queries

TEST(PrinterList, EntriesByIndexWithTheirBounds)
{
    CEnumPrinters empty;
    empty.ReadPrinters();   // none installed here
    EXPECT_EQ(empty.GetPrinterCount(), 0);
    EXPECT_EQ(empty.GetPrinterName(0), QStringLiteral("Error"));
    EXPECT_EQ(empty.GetPrinterPort(-1), QStringLiteral("Error"));

    CEnumPrinters list;
    list.AddPrinter(QStringLiteral("Front Office"), QStringLiteral("Hall"), QString(), QStringLiteral("usb1"));
    list.AddPrinter(QStringLiteral("Back Office"), QStringLiteral("Store"), QStringLiteral("share2"),
                    QStringLiteral("lpt2"));
    EXPECT_EQ(list.GetPrinterCount(), 2);
    EXPECT_EQ(list.GetPrinterNames(), (QStringList{QStringLiteral("Front Office"), QStringLiteral("Back Office")}));
    const struct {
        int index;
        const char* name;
        const char* port;
    } cases[] = {
        {-5, "Front Office", "usb1"}, {0, "Front Office", "usb1"}, {1, "Back Office", "lpt2"}, {2, "Error", "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(list.GetPrinterName(c.index), QString::fromLatin1(c.name));
        EXPECT_EQ(list.GetPrinterPort(c.index), QString::fromLatin1(c.port));
    }
    EXPECT_EQ(list.GetPrinterLocation(1), QStringLiteral("Store"));
    EXPECT_EQ(list.GetPrinterShare(1), QStringLiteral("share2"));

    list.Refresh();
    EXPECT_EQ(list.GetPrinterCount(), 0);
}

TEST(PrinterList, PrinterThatCannotBeFoundLeavesTheSettings)
{
    QPrinter settings(QPrinter::HighResolution);
    settings.setPageSize(QPageSize(QPageSize::A5));
    settings.setPageOrientation(QPageLayout::Landscape);

    CEnumPrinters list;
    list.AddPrinter(QStringLiteral("No Such Printer"), QString(), QString(), QString());
    EXPECT_FALSE(list.SetNewPrinter(settings, 0));
    EXPECT_FALSE(list.SetNewPrinter(settings, 7));   // past the end: "Error"
    EXPECT_FALSE(CEnumPrinters::MakePrinterHandles(settings, QString(), QStringLiteral("winspool"), QString()));
    EXPECT_FALSE(PrinterQueries::SelectPrinter(&settings, list, 0));
    EXPECT_FALSE(PrinterQueries::SelectPrinter(nullptr, list, 0));

    EXPECT_EQ(settings.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(settings.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(settings.printerName().isEmpty());
}

TEST(PrinterQueriesTest, PaperCodesGiveNameAndUnit)
{
    const struct {
        int code;
        const char* name;
        int unit;
    } cases[] = {
        {1, "LETTER", 1},     {7, "EXECUTIVE", 1},   {9, "A4", 2},          {10, "A4", 2},
        {15, "Quarto", 2},    {20, "ENVELOPE#10", 1}, {27, "Env. DL", 2},   {36, "Env. Italy", 2},
        {37, "ENVELOPE MONARCH", 1}, {41, "FANFOLD LEGAL GERMAN", 1},
        {42, "", 2},          {47, "", 2},           {60, "", 2},           {68, "", 2},
        {5, "", 1},           {14, "", 1},           {69, "", 1},           {256, "", 1},
        {0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QString name = QStringLiteral("stale");
        int unit = 99;
        PrinterQueries::PaperCodeInfo(c.code, name, unit);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(unit, c.unit);
    }
}

TEST(PrinterQueriesTest, WithoutSettingsNothingIsZero)
{
    ASSERT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), -1);
    EXPECT_EQ(PrinterQueries::GetPrinterName(), QStringLiteral("Failed"));
    EXPECT_FALSE(PrinterQueries::SelectPrinter(0));
    PrinterQueries::SetPrinterOrientation(2);   // does nothing

    float width = 0;
    float height = 0;
    QString form = QStringLiteral("stale");
    int unit = 1;
    GetPrinterPaperInfo(width, height, form, unit);
    EXPECT_TRUE(form.isEmpty());
    EXPECT_EQ(unit, 1);
    EXPECT_FLOAT_EQ(width, 8.5f);
    EXPECT_FLOAT_EQ(height, 11.0f);
}

TEST_F(PrintOptions, ApplicationSettingsStartAsLetterPortrait)
{
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 1);
    EXPECT_EQ(PrinterQueries::GetPrinterName(), QStringLiteral("Failed"));   // no printer installed
    float width = 0;
    float height = 0;
    QString form;
    int unit = 1;
    GetPrinterPaperInfo(width, height, form, unit);
    EXPECT_FLOAT_EQ(width, 8.5f);
    EXPECT_FLOAT_EQ(height, 11.0f);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(form, QPageSize(QPageSize::Letter).name());

    PrinterQueries::SetPrinterOrientation(2);
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 2);
    GetPrinterPaperInfo(width, height, form, unit);
    EXPECT_FLOAT_EQ(width, 11.0f);
    EXPECT_FLOAT_EQ(height, 8.5f);
    PrinterQueries::SetPrinterOrientation(7);   // no orientation: ignored
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 2);
    // The same settings the application prints with.
    EXPECT_EQ(app.GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrinterQueriesTest, CapabilitiesOfAPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0.5, 0.25, 0.5, 0.25), QPageLayout::Inch);
    const PrinterCaps caps = PrinterQueries::ReadPrinterCaps(printer);
    const int dpi = printer.resolution();
    EXPECT_EQ(caps.nLogPixelsX, dpi);
    EXPECT_EQ(caps.nLogPixelsY, dpi);
    EXPECT_EQ(caps.nPhysicalWidth, qRound(8.5 * dpi));
    EXPECT_EQ(caps.nPhysicalHeight, 11 * dpi);
    EXPECT_EQ(caps.nPhysicalOffsetX, dpi / 2);
    EXPECT_EQ(caps.nPhysicalOffsetY, dpi / 4);
    EXPECT_NEAR(caps.nWidthMM, 7.5 * 25.4, 1.0);
    EXPECT_NEAR(caps.nHeightMM, 10.5 * 25.4, 1.0);
    EXPECT_FLOAT_EQ(caps.OffsetXInches(), 0.5f);
    EXPECT_FLOAT_EQ(caps.OffsetYInches(), 0.25f);

    const PrinterCaps unknown;   // no resolution yet: no division by zero
    EXPECT_EQ(unknown.OffsetXInches(), 0.0f);
    EXPECT_EQ(unknown.OffsetYInches(), 0.0f);
}

TEST(PrintLayoutTest, LengthsRoundToTheNearestHundredth)
{
    const struct {
        float inches;
        int hundredths;
    } cases[] = {
        {0.7f, 70}, {0.19f, 19}, {0.48f / 2.54f, 19}, {0.006f, 1}, {-0.25f, -25}, {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0},
        {1.0e30f, std::numeric_limits<int>::max()}, {-1.0e30f, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inches);
        EXPECT_EQ(PrintLayout::Hundredths(c.inches), c.hundredths);
    }
}

TEST(PrintOptionsHelpers, PrinterEntryByExactNameThenPrefix)
{
    const QStringList entries = {QStringLiteral("Quill Laser 4000 Series PCL6 on the second floor"),
                                 QStringLiteral("Office Color"), QStringLiteral("Office"),
                                 QStringLiteral("office-2"), QStringLiteral("Hall")};
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Quill Laser 4000 Series PCL6 on", 0},   // the settings keep only part of a long name
        {"quill laser", 0},
        {"Office", 2},         // the printer of that name, not the first whose name begins with it
        {"Office Color", 1},
        {"office", 1},         // no exact name: by its beginning, entries from 1 on first
        {"OFFICE-", 3},
        {"Hall", 4},
        {"Failed", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPrintDlg::FindPrinterEntry(entries, QString::fromLatin1(c.name)), c.index);
    }
    EXPECT_EQ(CPrintDlg::FindPrinterEntry({QStringLiteral("Printer A"), QStringLiteral("Printer A2")},
                                          QStringLiteral("Printer A")),
              0);
    EXPECT_EQ(CPrintDlg::FindPrinterEntry({QStringLiteral("Printer A2"), QStringLiteral("Printer A3")},
                                          QStringLiteral("Printer A")),
              1);
    EXPECT_EQ(CPrintDlg::FindPrinterEntry({}, QStringLiteral("Printer")), -1);
}

TEST(PrintOptionsHelpers, DecimalsAndSheetNames)
{
    EXPECT_EQ(FormatDecimal(0.5, 1), QStringLiteral("0.5"));
    EXPECT_EQ(FormatDecimal(0.254, 2), QStringLiteral("0.25"));
    EXPECT_EQ(FormatDecimal(2.0, 3), QStringLiteral("2.000"));
    EXPECT_EQ(FormatDecimal(1.23456, 4), QStringLiteral("1.2346"));
    EXPECT_EQ(FormatDecimal(1.5, 0), QStringLiteral("1.500000"));
    EXPECT_EQ(FormatDecimalF(0.14f, 2), QStringLiteral("0.14"));

    EXPECT_EQ(CPrintDlg::SheetNameOf(QStringLiteral("Name Badge: 3.38 x 2.33\"")), QStringLiteral(" 3.38 x 2.33\""));
    EXPECT_EQ(CPrintDlg::SheetNameOf(QStringLiteral("a:b:c")), QStringLiteral("b:c"));
    EXPECT_EQ(CPrintDlg::SheetNameOf(QStringLiteral("No colon")), QStringLiteral("No colon"));

    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral(" 1.5cm")), 1.5);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("-.25")), -0.25);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("")), 0.0);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("1e999")), 0.0);
    // A decimal comma is the decimal point.
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("0,5")), 0.5);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("-,25cm")), -0.25);
    EXPECT_DOUBLE_EQ(CPrintDlg::LeadingDecimal(QStringLiteral("1,5,2")), 1.5);
}

// ---------------------------------------------------------------------------
// The dialog: printer sheet and orientation

TEST_F(PrintOptions, SheetTextFollowsTheLetterDefaultAndOrientation)
{
    CPrintDlg d;
    Prepare(d, 850, 1100, 0);
    QString portraitText;
    QString landscapeText;
    int landscapeWidth = 0;
    const int result = RunScripted(d, [&](CPrintDlg& dlg) {
        EXPECT_EQ(dlg.m_cboPrinter->count(), 0);
        EXPECT_EQ(dlg.m_cboPrinter->currentIndex(), -1);
        EXPECT_TRUE(dlg.PortraitRadio()->isChecked());
        portraitText = LabelText(dlg.m_lblSheetSize);
        EXPECT_EQ(dlg.m_nSheetWidth, 850);
        EXPECT_EQ(dlg.m_nSheetHeight, 1100);
        Click(dlg.LandscapeRadio());
        landscapeText = LabelText(dlg.m_lblSheetSize);
        landscapeWidth = dlg.m_nSheetWidth;
        EXPECT_EQ(dlg.m_nSheetHeight, 850);
        Click(dlg.CancelButton());
    });
    const QString letter = QPageSize(QPageSize::Letter).name();
    EXPECT_EQ(portraitText, QStringLiteral("Printer Sheet: ") + letter + QStringLiteral(" \n(8.50 x 11.00 in)"));
    EXPECT_EQ(landscapeText, QStringLiteral("Printer Sheet: ") + letter + QStringLiteral(" \n(11.00 x 8.50 in)"));
    EXPECT_EQ(landscapeWidth, 1100);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(d.m_pCatalogue);
    // Cancel keeps the orientation chosen.
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 2);
}

TEST_F(PrintOptions, PaperIsShownAtItsOwnSize)
{
    // Each paper at the size it is made in: A4 is 21.0 x 29.7 cm, not the
    // inches rounded to hundredths and turned back into centimetres.
    const struct {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        const char* size;
        int width;   // hundredths of an inch
        int height;
    } cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, "(21.00 x 29.70 cm)", 827, 1169},
        {QPageSize::A4, QPageLayout::Landscape, "(29.70 x 21.00 cm)", 1169, 827},
        {QPageSize::A5, QPageLayout::Portrait, "(14.80 x 21.00 cm)", 583, 827},
        {QPageSize::A3, QPageLayout::Portrait, "(29.70 x 42.00 cm)", 1169, 1654},
        {QPageSize::Legal, QPageLayout::Portrait, "(8.50 x 14.00 in)", 850, 1400},
        {QPageSize::ExecutiveStandard, QPageLayout::Portrait, "(7.25 x 10.50 in)", 725, 1050},
    };
    for (const auto& c : cases) {
        const QPageSize paper(c.paper);
        SCOPED_TRACE(paper.name().toStdString());
        PrinterQueries::DefaultSettings()->setPageSize(paper);
        PrinterQueries::DefaultSettings()->setPageOrientation(c.orientation);
        CPrintDlg d;
        Prepare(d, 850, 1100, 0);
        QString text;
        // Category 0 opens in portrait: the landscape case is picked.
        RunScripted(d, [&](CPrintDlg& dlg) {
            if (c.orientation == QPageLayout::Landscape)
                Click(dlg.LandscapeRadio());
            text = LabelText(dlg.m_lblSheetSize);
        });
        EXPECT_EQ(text, QStringLiteral("Printer Sheet: ") + paper.name() + QStringLiteral(" \n")
                            + QString::fromLatin1(c.size));
        EXPECT_EQ(d.m_nSheetWidth, c.width);
        EXPECT_EQ(d.m_nSheetHeight, c.height);
    }
}

TEST_F(PrintOptions, EachCategoryOpensInItsOrientation)
{
    const struct {
        int category;
        int orientation;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {12, 1}, {13, 1}, {41, 2}, {42, 2}, {99, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // The orientation left from before does not matter.
        PrinterQueries::SetPrinterOrientation(c.orientation == 1 ? 2 : 1);
        CPrintDlg d;
        Prepare(d, 400, 300, c.category);
        bool landscapeTicked = false;
        RunScripted(d, [&](CPrintDlg& dlg) { landscapeTicked = dlg.LandscapeRadio()->isChecked(); });
        EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), c.orientation);
        EXPECT_EQ(landscapeTicked, c.orientation == 2);
        EXPECT_EQ(d.m_nSheetWidth, c.orientation == 2 ? 1100 : 850);
    }
}

// ---------------------------------------------------------------------------
// Labels on the paper

// The category's orientation is preset where the layout (the sheet's grid,
// or the one design) fits the Letter sheet that way; where it fits only
// the other way, that one is.
TEST_F(PrintOptions, PresetOrientationKeepsTheLabelsOnThePaper)
{
    const struct {
        const char* what;
        int category;
        int width;
        int height;
        int orientation;   // 1 portrait, 2 landscape
    } cases[] = {
        {"quarter cards, 2 x 2", 7, 425, 550, 1},
        {"6 x 4 postcards, 2 x 1", 7, 600, 400, 1},
        {"laminated card: fits both ways", 7, 388, 206, 2},
        {"postcard of no sheet: one design", 7, 500, 350, 2},
        {"DL envelope, upright", 6, 433, 866, 1},
        {"#10 envelope, across", 6, 950, 413, 2},
        {"C4 envelope fits neither way", 6, 902, 1276, 2},
        {"Letter half-fold booklet", 5, 550, 850, 2},
        {"booklet of tall halves", 5, 425, 1100, 1},
        {"address labels", 3, 262, 100, 1},
        {"flyer across the page", 0, 1100, 850, 2},
        {"Legal flyer fits neither way", 0, 850, 1400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The orientation left from before does not matter.
        PrinterQueries::SetPrinterOrientation(c.orientation == 1 ? 2 : 1);
        CPrintDlg d;
        Prepare(d, c.width, c.height, c.category);
        bool landscapeTicked = false;
        QString sheetText;
        RunScripted(d, [&](CPrintDlg& dlg) {
            landscapeTicked = dlg.LandscapeRadio()->isChecked();
            sheetText = LabelText(dlg.m_lblSheetSize);
        });
        EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), c.orientation);
        EXPECT_EQ(landscapeTicked, c.orientation == 2);
        EXPECT_EQ(d.m_nSheetWidth, c.orientation == 2 ? 1100 : 850);
        EXPECT_TRUE(sheetText.endsWith(c.orientation == 2 ? QStringLiteral("(11.00 x 8.50 in)")
                                                           : QStringLiteral("(8.50 x 11.00 in)")))
            << sheetText.toStdString();
    }
}

// A layout chosen before is the one that must fit: quarter cards the user
// laid out 1 x 2 across the sheet keep the postcards' landscape.
TEST_F(PrintOptions, PresetOrientationFollowsTheChosenLayout)
{
    PrintLayout layout;
    layout.m_nRows = 1;
    layout.m_nCols = 2;
    CPrintDlg d;
    Prepare(d, 425, 550, 7, layout);
    RunScripted(d, [](CPrintDlg&) {});
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 2);
}

// OK with a layout that puts labels off the paper in the orientation chosen
// says how many and which orientation fits; No goes back to the dialog,
// Yes prints anyway. A layout on the paper asks nothing.
TEST_F(PrintOptions, OkNamesLabelsThatFallOffThePaper)
{
    const QString ask = QStringLiteral("\n\nPrint anyway? Choose No to go back to the print options.");
    const struct {
        const char* what;
        int category;
        int width;
        int height;
        int records;
        std::function<void(CPrintDlg&)> change;
        const char* message;
    } cases[] = {
        {"quarter cards turned across", 7, 425, 550, -1, [](CPrintDlg& dlg) { Click(dlg.LandscapeRadio()); },
         "2 of the 4 labels on each sheet fall off the paper in Landscape.\nThe layout fits in Portrait."},
        {"merged 6 x 4 postcards turned across", 7, 600, 400, 11,
         [](CPrintDlg& dlg) { Click(dlg.LandscapeRadio()); },
         "1 of the 2 labels on each sheet falls off the paper in Landscape.\nThe records on it will not print in "
         "full.\nThe layout fits in Portrait."},
        {"booklet on an upright sheet", 5, 550, 850, -1, [](CPrintDlg& dlg) { Click(dlg.PortraitRadio()); },
         "1 of the 2 pages on each sheet falls off the paper in Portrait.\nThe layout fits in Landscape."},
        {"a fourth column of address labels", 3, 262, 100, 31, [](CPrintDlg& dlg) { Choose(dlg.ColsCombo(), 3); },
         "10 of the 40 labels on each sheet fall off the paper in Portrait.\nThe records on them will not print "
         "in full.\nThe layout does not fit in Landscape either."},
        {"a top margin that pushes the last row off", 3, 262, 100, -1,
         [](CPrintDlg& dlg) { Type(dlg.TopMarginEdit(), QStringLiteral("1.5")); },
         "3 of the 30 labels on each sheet fall off the paper in Portrait.\nThe layout does not fit in Landscape "
         "either."},
        {"the same margin written with a decimal comma", 3, 262, 100, -1,
         [](CPrintDlg& dlg) { Type(dlg.TopMarginEdit(), QStringLiteral("1,5")); },
         "3 of the 30 labels on each sheet fall off the paper in Portrait.\nThe layout does not fit in Landscape "
         "either."},
        {"a Legal flyer", 0, 850, 1400, -1, [](CPrintDlg&) {},
         "Your design falls off the paper in Portrait.\nThe layout does not fit in Landscape either."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintDlg d;
        Prepare(d, c.width, c.height, c.category, PrintLayout(), false, 1, c.records);
        messages.Clear();
        QStringList asked;
        unsigned type = 0;
        bool openAfterNo = false;
        const int result = RunScripted(d, [&](CPrintDlg& dlg) {
            c.change(dlg);
            messages.Answer(IDNO);
            Click(dlg.OkButton());
            asked = messages.Texts();
            if (!messages.Requests().isEmpty())
                type = messages.Requests().first().type;
            openAfterNo = dlg.isVisible() && dlg.result() != QDialog::Accepted;
            messages.Answer(IDYES);
            Click(dlg.OkButton());
        });
        EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.message) + ask});
        EXPECT_EQ(type, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        EXPECT_TRUE(openAfterNo);
        EXPECT_EQ(result, int(QDialog::Accepted));
    }

    // Back on the paper, OK asks nothing.
    CPrintDlg d;
    Prepare(d, 425, 550, 7);
    messages.Clear();
    const int result = RunScripted(d, [&](CPrintDlg& dlg) {
        Click(dlg.LandscapeRadio());
        Click(dlg.OkButton());   // No: back to the dialog
        Click(dlg.PortraitRadio());
        Click(dlg.OkButton());
    });
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), 1);
}

TEST_F(PrintOptions, PageSetupRunsAndTheSheetIsReadAgain)
{
    CPrintDlg d;
    Prepare(d, 850, 1100, 0);
    QString nestedClass;
    QString text;
    RunScripted(
        d,
        [&](CPrintDlg& dlg) {
            Click(dlg.PageSetupButton());
            text = LabelText(dlg.m_lblSheetSize);
        },
        [&](QDialog& nested) {
            nestedClass = QString::fromLatin1(nested.metaObject()->className());
            // The user picks Legal.
            app.GetPrinter()->setPageSize(QPageSize(QPageSize::Legal));
            return int(QDialog::Accepted);
        });
    EXPECT_EQ(nestedClass, QStringLiteral("QPageSetupDialog"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("(8.50 x 14.00 in)"))) << text.toStdString();
    EXPECT_EQ(d.m_nSheetHeight, 1400);
}

// ---------------------------------------------------------------------------
// The printer list: queues as the printing system describes them

namespace {

// The entries of a list as they read.
QStringList Entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// A print server with a Letter queue (its default) and an A4 queue.
class PrintQueues : public ::testing::Test {
protected:
    PrintQueues()
    {
        system.Add(QStringLiteral("Letter Queue"), QPageSize::Letter);
        system.Add(QStringLiteral("A4 Queue"), QPageSize::A4);
    }
    // Made before the application, whose settings are filled from it.
    FakePrintSystem system;
    CLumettoApp app;
    MessageBoxRecorder messages;
};

}   // namespace

TEST(PrintQueuesFirstOpening, ShowsTheDefaultQueuesOwnPaper)
{
    // The settings start on the default queue with a paper of their own
    // (Qt's start as A4 whatever the queue's paper is), or on no queue at
    // all; from the first opening the print options show, and the job
    // gets, the default queue's own paper.
    const struct {
        const char* queue;
        QPageSize::PageSizeId queuePaper;
        QPageSize::PageSizeId startPaper;
        bool bStartOnQueue;
        const char* size;
        int width;
    } cases[] = {
        {"Letter Queue", QPageSize::Letter, QPageSize::A4, true, "(8.50 x 11.00 in)", 850},
        {"A4 Queue", QPageSize::A4, QPageSize::Letter, true, "(21.00 x 29.70 cm)", 827},
        {"A4 Queue", QPageSize::A4, QPageSize::Letter, false, "(21.00 x 29.70 cm)", 827},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.queue << (c.bStartOnQueue ? " set" : " unset"));
        FakePrintSystem system;
        system.Add(QString::fromLatin1(c.queue), c.queuePaper);
        system.Add(QStringLiteral("Other Queue"), QPageSize::Legal);
        CLumettoApp app;
        MessageBoxRecorder messages;
        QPrinter* settings = app.GetPrinter();
        settings->setPageSize(QPageSize(c.startPaper));
        if (c.bStartOnQueue) {
            ASSERT_TRUE(system.UseQueue(*settings, QString::fromLatin1(c.queue)));
        }

        CPrintDlg d;
        Prepare(d, 850, 1100, 0);
        QString text;
        QString entry;
        RunScripted(d, [&](CPrintDlg& dlg) {
            text = LabelText(dlg.m_lblSheetSize);
            entry = dlg.m_cboPrinter->currentText();
        });
        EXPECT_EQ(entry, QString::fromLatin1(c.queue));
        EXPECT_EQ(text, QStringLiteral("Printer Sheet: ") + QPageSize(c.queuePaper).name() + QStringLiteral(" \n")
                            + QString::fromLatin1(c.size));
        EXPECT_EQ(d.m_nSheetWidth, c.width);
        // The job prints on it.
        EXPECT_TRUE(settings->pageLayout().pageSize().isEquivalentTo(QPageSize(c.queuePaper)));
        EXPECT_EQ(system.QueueOf(*settings), QString::fromLatin1(c.queue));
    }
}

TEST_F(PrintQueues, AnotherPrinterKeepsTheOrientation)
{
    // Landscape chosen by hand, and a booklet's landscape: the other
    // queue's sheet lies the same way, with that queue's own paper.
    const struct {
        int category;
        bool bClickLandscape;
    } cases[] = {{0, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        ASSERT_TRUE(system.UseQueue(*PrinterQueries::DefaultSettings(), QStringLiteral("Letter Queue")));
        CPrintDlg d;
        Prepare(d, 400, 300, c.category);
        bool bLandscape = false;
        QString text;
        QString entry;
        RunScripted(d, [&](CPrintDlg& dlg) {
            if (c.bClickLandscape)
                Click(dlg.LandscapeRadio());
            ASSERT_TRUE(dlg.LandscapeRadio()->isChecked());
            Choose(dlg.m_cboPrinter, 1);
            bLandscape = dlg.LandscapeRadio()->isChecked();
            text = LabelText(dlg.m_lblSheetSize);
            entry = dlg.m_cboPrinter->currentText();
            Click(dlg.OkButton());
        });
        EXPECT_EQ(entry, QStringLiteral("A4 Queue"));
        EXPECT_EQ(system.QueueOf(*PrinterQueries::DefaultSettings()), QStringLiteral("A4 Queue"));
        EXPECT_TRUE(bLandscape);
        EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), PrinterQueries::kLandscape);
        EXPECT_EQ(text, QStringLiteral("Printer Sheet: A4 \n(29.70 x 21.00 cm)"));
        EXPECT_EQ(d.m_nSheetWidth, 1169);
        EXPECT_EQ(d.m_nSheetHeight, 827);
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    }
}

TEST_F(PrintQueues, TheListIsReadEachTimeTheDialogOpens)
{
    auto entriesOnOpening = [this] {
        CPrintDlg d;
        Prepare(d, 850, 1100, 0);
        QStringList entries;
        RunScripted(d, [&](CPrintDlg& dlg) { entries = Entries(dlg.m_cboPrinter); });
        return entries;
    };
    EXPECT_EQ(entriesOnOpening(), (QStringList{"Letter Queue", "A4 Queue"}));
    // A queue deleted, another added, while the program runs.
    system.Remove(QStringLiteral("A4 Queue"));
    system.Add(QStringLiteral("Photo Queue"), QPageSize::A5);
    EXPECT_EQ(entriesOnOpening(), (QStringList{"Letter Queue", "Photo Queue"}));
}

TEST_F(PrintQueues, QueuesThatCannotPrintAreNamed)
{
    system.Add(QStringLiteral("Paused Queue"), QPageSize::Letter).state = PrintQueueInfo::kPaused;
    system.Add(QStringLiteral("Closed Queue"), QPageSize::Letter).bAcceptingJobs = false;
    system.Add(QStringLiteral("Gone Queue"), QPageSize::Letter);
    const struct {
        const char* queue;
        const char* note;   // empty: none shown
    } cases[] = {
        {"Letter Queue", ""},
        {"Paused Queue", "The printer \"Paused Queue\" is paused: jobs wait in its queue until it is resumed."},
        {"Closed Queue", "The printer \"Closed Queue\" does not accept jobs at present."},
        // Deleted after the settings took it (or the printing system
        // stopped): no entry is chosen, and the note says why.
        {"Gone Queue", "The printer \"Gone Queue\" is not available: it is no longer set up, or the printing "
                       "system is not running."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const QString name = QString::fromLatin1(c.queue);
        ASSERT_TRUE(system.UseQueue(*PrinterQueries::DefaultSettings(), name));
        const bool bGone = name == QStringLiteral("Gone Queue");
        if (bGone)
            system.Remove(name);
        CPrintDlg d;
        Prepare(d, 850, 1100, 0);
        QStringList entries;
        QString entry;
        QString note;
        bool bNoteShown = false;
        QStringList clipped;
        RunScripted(d, [&](CPrintDlg& dlg) {
            ProcessEvents();
            entries = Entries(dlg.m_cboPrinter);
            entry = dlg.m_cboPrinter->currentText();
            note = dlg.PrinterStateText()->text();
            bNoteShown = dlg.PrinterStateText()->isVisible();
            clipped = ClippedTexts(&dlg);
        });
        QStringList expected{"Letter Queue", "A4 Queue", "Paused Queue (paused)", "Closed Queue (not accepting jobs)"};
        if (!bGone)
            expected << QStringLiteral("Gone Queue");
        EXPECT_EQ(entries, expected);
        if (bGone)
            EXPECT_TRUE(entry.isEmpty()) << entry.toStdString();
        else
            EXPECT_TRUE(entry.startsWith(name)) << entry.toStdString();
        EXPECT_EQ(note, QString::fromLatin1(c.note));
        EXPECT_EQ(bNoteShown, *c.note != 0);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
    }
}

TEST_F(PrintQueues, AQueueGoneSinceTheListWasReadIsNamedWhenPicked)
{
    ASSERT_TRUE(system.UseQueue(*PrinterQueries::DefaultSettings(), QStringLiteral("Letter Queue")));
    CPrintDlg d;
    Prepare(d, 850, 1100, 0);
    QStringList entries;
    QString entry;
    RunScripted(d, [&](CPrintDlg& dlg) {
        system.Remove(QStringLiteral("A4 Queue"));
        Choose(dlg.m_cboPrinter, 1);
        entries = Entries(dlg.m_cboPrinter);
        entry = dlg.m_cboPrinter->currentText();
    });
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("The printer \"A4 Queue\" is not available: it is no "
                                                          "longer set up, or the printing system is not running.")});
    // The list as it is now, on the printer still in use.
    EXPECT_EQ(entries, QStringList{QStringLiteral("Letter Queue")});
    EXPECT_EQ(entry, QStringLiteral("Letter Queue"));
    EXPECT_EQ(system.QueueOf(*PrinterQueries::DefaultSettings()), QStringLiteral("Letter Queue"));
}

// ---------------------------------------------------------------------------
// Label sheets of the catalogue

TEST_F(PrintOptions, AddressLabelsTakeTheMatchingSheetLayout)
{
    const QString sheet = QStringLiteral(" 2.62 x 1.00\" - Avery 5160 or similar");
    const struct {
        int width;
        int height;
        bool matches;
    } cases[] = {
        {262, 100, true}, {264, 102, true}, {260, 98, true}, {268, 100, false}, {262, 97, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CPrintDlg d;
        Prepare(d, c.width, c.height, 3);
        QString design;
        QStringList fields;
        int rows = 0;
        int cols = 0;
        RunScripted(d, [&](CPrintDlg& dlg) {
            design = LabelText(dlg.m_lblDesignSize);
            rows = dlg.RowsCombo()->currentIndex() + 1;
            cols = dlg.ColsCombo()->currentIndex() + 1;
            fields = {dlg.RowGapEdit()->text(), dlg.ColGapEdit()->text(), dlg.TopMarginEdit()->text(),
                      dlg.LeftMarginEdit()->text()};
            Click(dlg.OkButton());
        });
        const QString size = QString::asprintf("%2.2f x %2.2f inch ", c.width / 100.0, c.height / 100.0);
        if (c.matches) {
            EXPECT_EQ(design, QStringLiteral("Your design size is: ") + size + QStringLiteral("\nSimilar to ") + sheet);
            EXPECT_EQ(d.MatchedSheetName(), sheet);
            EXPECT_EQ(rows, 10);
            EXPECT_EQ(cols, 3);
            EXPECT_EQ(fields, (QStringList{"0.00", "0.14", "0.50", "0.19"}));
        } else {
            EXPECT_EQ(design, QStringLiteral("Your design size is: ") + size);
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(cols, 1);
            EXPECT_EQ(fields, (QStringList{"0.00", "0.00", "0.00", "0.00"}));
        }
    }
}

TEST_F(PrintOptions, EveryCaptionShowsWholeAtTheDefaultSize)
{
    // Run as File > Print runs it, in either unit, for a flyer and for a
    // label sheet, whose matched sheet lengthens the size texts.
    const struct {
        int width;
        int height;
        int category;
        bool metric;
    } cases[] = {{850, 1100, 0, false}, {262, 100, 3, false}, {262, 100, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << (c.metric ? " cm" : " inch"));
        CPrintDlg d;
        Prepare(d, c.width, c.height, c.category, PrintLayout(), c.metric);
        QStringList clipped;
        QStringList captions;
        RunScripted(d, [&](CPrintDlg& dlg) {
            ProcessEvents();
            clipped = ClippedTexts(&dlg);
            for (const QLabel* label : dlg.findChildren<QLabel*>())
                if (label->isVisible() && !label->wordWrap())
                    captions << label->text();
            Click(dlg.OkButton());
        });
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
        for (const char* caption : {"Gap between rows:", "Gap between cols:", "Start Printing From:"})
            EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
    }
}

TEST_F(PrintOptions, ChosenLayoutStaysAfterOneOk)
{
    PrintLayout layout;
    CPrintDlg first;
    Prepare(first, 262, 100, 3, layout);
    ASSERT_EQ(RunScripted(first, [](CPrintDlg& dlg) { Click(dlg.OkButton()); }), int(QDialog::Accepted));
    // After OK the lists give indexes.
    EXPECT_EQ(first.m_nRows, 9);
    EXPECT_EQ(first.m_nCols, 2);
    first.GetLayout(layout);
    EXPECT_EQ(layout.m_nRows, 10);
    EXPECT_EQ(layout.m_nCols, 3);
    EXPECT_FLOAT_EQ(layout.m_fColGap, 0.14f);
    EXPECT_FLOAT_EQ(layout.m_fTopMargin, 0.5f);
    EXPECT_FLOAT_EQ(layout.m_fLeftMargin, 0.19f);

    // The user makes it 5 x 2 with no gaps; the next run keeps that.
    CPrintDlg second;
    Prepare(second, 262, 100, 3, layout);
    RunScripted(second, [](CPrintDlg& dlg) {
        Choose(dlg.RowsCombo(), 4);
        Choose(dlg.ColsCombo(), 1);
        Type(dlg.ColGapEdit(), QStringLiteral("0"));
        Click(dlg.OkButton());
    });
    second.GetLayout(layout);
    CPrintDlg third;
    Prepare(third, 262, 100, 3, layout);
    QString colGap;
    QString design;
    RunScripted(third, [&](CPrintDlg& dlg) {
        EXPECT_EQ(dlg.RowsCombo()->currentIndex(), 4);
        EXPECT_EQ(dlg.ColsCombo()->currentIndex(), 1);
        colGap = dlg.ColGapEdit()->text();
        design = LabelText(dlg.m_lblDesignSize);
    });
    EXPECT_EQ(colGap, QStringLiteral("0.00"));
    // The sheet is still named.
    EXPECT_TRUE(design.endsWith(QStringLiteral("Avery 5160 or similar")));
}

TEST_F(PrintOptions, SheetsOfEachLabelGroupAndUnit)
{
    const struct {
        int category;
        int width;
        int height;
        bool metric;
        int rows;
        int cols;
        const char* fields[4];   // row gap, column gap, top margin, left margin
        const char* nameEnd;
    } cases[] = {
        // A centimetre sheet shown in inches and in centimetres.
        {3, 252, 133, false, 8, 3, {"0.00", "0.10", "0.51", "0.25"}, "Avery J8159, J8359, L7159 etc."},
        {3, 252, 133, true, 8, 3, {"0.00", "0.25", "1.31", "0.65"}, "Avery J8159, J8359, L7159 etc."},
        // An inch sheet shown in centimetres.
        {3, 262, 100, true, 10, 3, {"0.00", "0.36", "1.27", "0.48"}, "Avery 5160 or similar"},
        // The first of two sheets of one size wins.
        {13, 463, 463, false, 2, 1, {"0.37", "0.00", "0.69", "1.94"}, "Avery 8931, 5931, 8691 or similar"},
        {7, 600, 400, false, 2, 1, {"0.50", "0.00", "1.25", "1.25"}, "Avery 5389 or similar"},
        {12, 338, 233, false, 4, 2, {"0.17", "0.37", "0.58", "0.69"}, "Avery 5395 or similar"},
        // Label sizes are only looked up for label categories.
        {0, 262, 100, false, 1, 1, {"0.00", "0.00", "0.00", "0.00"}, nullptr},
        {12, 262, 100, false, 1, 1, {"0.00", "0.00", "0.00", "0.00"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << ": " << c.width << " x " << c.height << " metric "
                                        << c.metric);
        CPrintDlg d;
        Prepare(d, c.width, c.height, c.category, PrintLayout(), c.metric);
        QStringList fields;
        QStringList units;
        int rows = 0;
        int cols = 0;
        RunScripted(d, [&](CPrintDlg& dlg) {
            rows = dlg.RowsCombo()->currentIndex() + 1;
            cols = dlg.ColsCombo()->currentIndex() + 1;
            fields = {dlg.RowGapEdit()->text(), dlg.ColGapEdit()->text(), dlg.TopMarginEdit()->text(),
                      dlg.LeftMarginEdit()->text()};
            for (int i = 0; i < 4; ++i)
                units.append(dlg.UnitLabel(i)->text());
        });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(cols, c.cols);
        EXPECT_EQ(fields, (QStringList{c.fields[0], c.fields[1], c.fields[2], c.fields[3]}));
        const QString unit = c.metric ? QStringLiteral("cm") : QStringLiteral("inch");
        EXPECT_EQ(units, (QStringList{unit, unit, unit, unit}));
        EXPECT_FLOAT_EQ(d.m_fPreviewScale, c.metric ? 0.3937008f : 1.0f);
        if (c.nameEnd)
            EXPECT_TRUE(d.MatchedSheetName().endsWith(QString::fromLatin1(c.nameEnd))) << d.MatchedSheetName().toStdString();
        else
            EXPECT_TRUE(d.MatchedSheetName().isEmpty());
    }
}

TEST_F(PrintOptions, DesignSizeInTheDisplayUnit)
{
    const struct {
        bool metric;
        const char* text;
    } cases[] = {
        {false, "Your design size is: 8.50 x 11.00 inch "},
        {true, "Your design size is: 21.59 x 27.94 cm "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric);
        CPrintDlg d;
        Prepare(d, 850, 1100, 0, PrintLayout(), c.metric);
        QString text;
        bool bold = false;
        RunScripted(d, [&](CPrintDlg& dlg) {
            text = LabelText(dlg.m_lblDesignSize);
            bold = dlg.m_lblDesignSize->m_lf.lfWeight >= 700;
        });
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_TRUE(bold);
        EXPECT_EQ(d.m_lblDesignSize->m_crText & 0xFFFFFF, qRgb(0, 128, 255) & 0xFFFFFF);
    }
}

TEST_F(PrintOptions, LayoutRoundTripsThroughCentimetres)
{
    PrintLayout layout;
    layout.m_nRows = 4;
    layout.m_nCols = 2;
    layout.m_nStartRow = 2;
    layout.m_nStartCol = 2;
    layout.m_fRowGap = 0.25f;
    layout.m_fColGap = 0.19f;
    layout.m_fTopMargin = 0.5f;
    layout.m_fLeftMargin = 0.7f;
    layout.m_bCropMarks = true;
    CPrintDlg d;
    Prepare(d, 300, 200, 0, layout, true, 3);
    QStringList shown;
    bool crop = false;
    bool corner = true;
    ASSERT_EQ(RunScripted(d,
                          [&](CPrintDlg& dlg) {
                              shown = {dlg.RowGapEdit()->text(), dlg.ColGapEdit()->text(),
                                       dlg.TopMarginEdit()->text(), dlg.LeftMarginEdit()->text(),
                                       dlg.StartRowEdit()->text(), dlg.StartColEdit()->text(),
                                       dlg.PagesEdit()->text()};
                              crop = dlg.CropMarksCheck()->isChecked();
                              corner = dlg.CornerMarksCheck()->isChecked();
                              Click(dlg.CornerMarksCheck());
                              Click(dlg.OkButton());
                          }),
              int(QDialog::Accepted));
    EXPECT_EQ(shown, (QStringList{"0.63", "0.48", "1.27", "1.78", "2", "2", "3"}));
    EXPECT_TRUE(crop);
    EXPECT_FALSE(corner);

    PrintLayout back;
    d.GetLayout(back);
    EXPECT_EQ(back.m_nPagesToPrint, 3);
    EXPECT_EQ(back.m_nRows, 4);
    EXPECT_EQ(back.m_nCols, 2);
    EXPECT_EQ(back.m_nStartRow, 2);
    EXPECT_EQ(back.m_nStartCol, 2);
    EXPECT_TRUE(back.m_bCropMarks);
    EXPECT_TRUE(back.m_bCornerMarks);
    // Two decimals of centimetres come back to the same hundredths of an inch.
    EXPECT_EQ(PrintLayout::Hundredths(back.m_fRowGap), 25);
    EXPECT_EQ(PrintLayout::Hundredths(back.m_fColGap), 19);
    EXPECT_EQ(PrintLayout::Hundredths(back.m_fTopMargin), 50);
    EXPECT_EQ(PrintLayout::Hundredths(back.m_fLeftMargin), 70);
}

// ---------------------------------------------------------------------------
// Sheets, start label and the estimate

TEST_F(PrintOptions, EstimateAtTheSheetNumbers)
{
    const struct {
        int records;   // table rows with the column names
        int startRow;
        int startCol;
        int pages;
        int sheets;   // for one document page
    } cases[] = {
        {26, 2, 1, 1, 1},   // 25 + 3 = 28 labels of 30
        {29, 2, 1, 1, 2},   // 28 + 3 = 31
        {26, 2, 1, 2, 1},   // two document pages double it
        {29, 2, 1, 2, 2},
        {31, 1, 1, 1, 1},   // exactly one sheet
        {32, 1, 1, 1, 2},
        {1, 1, 1, 1, 0},    // no records
        {0, 1, 1, 1, 0},    // an empty table is no negative count
        {2, 10, 3, 1, 1},   // the last label of the first sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " rows from " << c.startRow << "," << c.startCol << " pages "
                                        << c.pages);
        PrintLayout layout;
        layout.m_nRows = 10;
        layout.m_nCols = 3;
        layout.m_nStartRow = c.startRow;
        layout.m_nStartCol = c.startCol;
        CPrintDlg d;
        Prepare(d, 262, 100, 3, layout, false, c.pages, c.records);
        messages.Clear();
        QString pages;
        QString status;
        bool estimateEnabled = false;
        RunScripted(d, [&](CPrintDlg& dlg) {
            pages = dlg.PagesEdit()->text();
            status = dlg.StatusText()->text();
            estimateEnabled = dlg.EstimateButton()->isEnabled();
            Click(dlg.EstimateButton());
        });
        EXPECT_EQ(pages, QString::number(c.sheets * c.pages));
        EXPECT_EQ(d.m_nSheetsNeeded, c.sheets * c.pages);
        EXPECT_TRUE(estimateEnabled);
        // One record and one sheet are named in the singular.
        const int records = c.records - 1;
        const int sheets = c.sheets * c.pages;
        const QString recordText = QString::number(records) + (records == 1 ? " record" : " records");
        const QString sheetText = QString::number(sheets) + (sheets == 1 ? " sheet" : " sheets");
        EXPECT_EQ(status, QStringLiteral("NOTE: You have %1 in your datasource. Click on the Estimate button "
                                         "to find out number of sheets needed to print your data.")
                              .arg(recordText));
        EXPECT_EQ(messages.Texts(),
                  QStringList{QStringLiteral("You have a total of %1 linked to this print job.\n\nWith the "
                                             "current print options you selected you need \n%2 to print all "
                                             "your records!")
                                  .arg(recordText, sheetText)});
    }
}

TEST_F(PrintOptions, EstimateFollowsTheGridAndTheStartLabel)
{
    PrintLayout layout;
    layout.m_nRows = 10;
    layout.m_nCols = 3;
    CPrintDlg d;
    Prepare(d, 262, 100, 3, layout, false, 1, 61);   // 60 records
    QStringList counts;
    RunScripted(d, [&](CPrintDlg& dlg) {
        counts << dlg.PagesEdit()->text();         // 60 of 30 a sheet
        Choose(dlg.RowsCombo(), 4);               // 15 a sheet
        counts << dlg.PagesEdit()->text();
        Type(dlg.StartRowEdit(), QStringLiteral("2"));   // 3 skipped
        counts << dlg.PagesEdit()->text();
        Type(dlg.StartColEdit(), QStringLiteral("3"));   // 5 skipped
        counts << dlg.PagesEdit()->text();
    });
    EXPECT_EQ(counts, (QStringList{"2", "4", "5", "5"}));
}

TEST_F(PrintOptions, WithoutDatabaseTextThePagesStay)
{
    CPrintDlg d;
    Prepare(d, 850, 1100, 0, PrintLayout(), false, 4, -1);
    QString pages;
    QString status;
    bool estimateEnabled = true;
    RunScripted(d, [&](CPrintDlg& dlg) {
        Choose(dlg.RowsCombo(), 3);
        pages = dlg.PagesEdit()->text();
        status = dlg.StatusText()->text();
        estimateEnabled = dlg.EstimateButton()->isEnabled();
        dlg.OnBnClickedEstimate();   // the button itself is disabled
    });
    EXPECT_EQ(pages, QStringLiteral("4"));
    EXPECT_EQ(status, QStringLiteral("Note: There is no database-linked text in your design. So all printing will be "
                                     "identical."));
    EXPECT_FALSE(estimateEnabled);
    EXPECT_EQ(messages.Texts(),
              QStringList{QStringLiteral("If you have database-linked-text you can click this \nbutton to estimate the "
                                         "total number of sheets needed \nto print all your records!")});
}

TEST_F(PrintOptions, StartFieldsAreHeldOnTheSheet)
{
    PrintLayout layout;
    layout.m_nRows = 10;
    layout.m_nCols = 3;
    layout.m_nStartRow = 12;   // more than the rows: clamped on start
    layout.m_nStartCol = 0;
    CPrintDlg d;
    Prepare(d, 262, 100, 3, layout);
    QStringList seen;
    RunScripted(d, [&](CPrintDlg& dlg) {
        seen << dlg.StartRowEdit()->text() << dlg.StartColEdit()->text();
        Type(dlg.StartRowEdit(), QString());
        seen << dlg.StartRowEdit()->text() << QString::number(dlg.m_nStartRow);
        Type(dlg.StartRowEdit(), QStringLiteral("7"));
        seen << dlg.StartRowEdit()->text() << QString::number(dlg.m_nStartRow);
        Type(dlg.StartColEdit(), QStringLiteral("9"));
        seen << dlg.StartColEdit()->text() << QString::number(dlg.m_nStartCol);
    });
    EXPECT_EQ(seen, (QStringList{"10", "1", "1", "1", "7", "7", "3", "3"}));
}

TEST_F(PrintOptions, OkRefusesAStartBeyondTheReducedGrid)
{
    const QString rowMessage = QStringLiteral(
        "You have chosen:\n\tNo. Of Rows = 2\n\tStart Printing From Row = 5\n\nStart Printing From Row number cannot "
        "exceed total No. Rows\non a sheet. Please correct Start Printing From Row number!");
    const QString colMessage = QStringLiteral(
        "You have chosen:\n\tNo. Of Columns = 1\n\tStart Printing From Col = 3\n\nStart Printing From Column number "
        "cannot exceed total No. Columns\non a sheet. Please correct Start Printing From Column number!");
    PrintLayout layout;
    layout.m_nRows = 10;
    layout.m_nCols = 3;
    layout.m_nStartRow = 5;
    layout.m_nStartCol = 3;
    CPrintDlg d;
    Prepare(d, 262, 100, 3, layout);
    QStringList texts;
    bool visibleAfterRefusals = false;
    const int result = RunScripted(d, [&](CPrintDlg& dlg) {
        Choose(dlg.RowsCombo(), 1);   // 2 rows; the start row stays 5
        Choose(dlg.ColsCombo(), 0);
        Click(dlg.OkButton());
        texts = messages.Texts();
        Type(dlg.StartRowEdit(), QStringLiteral("2"));
        Click(dlg.OkButton());
        texts = messages.Texts();
        visibleAfterRefusals = dlg.isVisible() && dlg.m_pCatalogue != nullptr;
        Type(dlg.StartColEdit(), QStringLiteral("1"));
        Click(dlg.OkButton());
    });
    EXPECT_EQ(texts, (QStringList{rowMessage, colMessage}));
    EXPECT_TRUE(visibleAfterRefusals);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(d.m_nRows, 1);
    EXPECT_EQ(d.m_nStartRow, 2);
}

// ---------------------------------------------------------------------------
// Gaps, margins and what OK reads

TEST_F(PrintOptions, GapsAndMarginsAreHeldWhenLeft)
{
    const struct {
        int field;   // 0 row gap, 1 column gap, 2 top margin, 3 left margin
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, "-3", "0"},   {0, "16", "15"},  {0, "abc", "0"},  {0, "2.5", "2.5"}, {0, "15", "15"},
        {1, "-0.1", "0"}, {1, "20", "15"},  {1, "0.25", "0.25"},
        {2, "-1", "0.07"}, {2, "16", "0.07"}, {2, "0", "0"},   {2, "1.5", "1.5"},
        {3, "-1", "0.25"}, {3, "20", "0.25"}, {3, "15", "15"}, {3, "abc", "abc"},
        // A decimal comma is the decimal point.
        {0, "15,5", "15"}, {1, "0,25", "0,25"}, {2, "15,01", "0.07"}, {3, "0,5", "0,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        CPrintDlg d;
        Prepare(d, 400, 300, 0);
        QString shown;
        RunScripted(d, [&](CPrintDlg& dlg) {
            QLineEdit* fields[4] = {dlg.RowGapEdit(), dlg.ColGapEdit(), dlg.TopMarginEdit(), dlg.LeftMarginEdit()};
            Type(fields[c.field], QString::fromLatin1(c.typed));
            LeaveField(fields[c.field]);
            shown = fields[c.field]->text();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    }
}

TEST_F(PrintOptions, OkRefusesFieldsThatDoNotRead)
{
    const struct {
        int field;   // 0 pages, 1 row gap, 2 left margin
        const char* typed;
        const char* message;
    } cases[] = {
        {0, "", "Please enter an integer."},
        {0, "99999999999", "Please enter an integer."},
        {1, "1.5x", "Please enter a number."},
        {1, "1e39", "Please enter a number."},
        {2, "", "Please enter a number."},
        // One decimal separator at most.
        {1, "0,5,2", "Please enter a number."},
        {2, "1.5,2", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintLayout layout;   // chosen before: no label sheet preset
        layout.m_nRows = 10;
        layout.m_nCols = 3;
        layout.m_fRowGap = 0.5f;
        CPrintDlg d;
        Prepare(d, 262, 100, 3, layout, false, 2, 26);
        messages.Clear();
        QLineEdit* focused = nullptr;
        QLineEdit* typedInto = nullptr;
        const int result = RunScripted(d, [&](CPrintDlg& dlg) {
            QLineEdit* fields[3] = {dlg.PagesEdit(), dlg.RowGapEdit(), dlg.LeftMarginEdit()};
            typedInto = fields[c.field];
            Type(typedInto, QString::fromLatin1(c.typed));
            QTest::keyClick(typedInto, Qt::Key_Return);   // Enter presses OK
            focused = qobject_cast<QLineEdit*>(dlg.focusWidget());
        });
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_NE(result, int(QDialog::Accepted));
        EXPECT_EQ(focused, typedInto);
        // Nothing was taken from the fields.
        EXPECT_EQ(d.m_nPagesToPrint, 2);
        EXPECT_FLOAT_EQ(d.m_fRowGap, 0.5f);
    }
}

// ---------------------------------------------------------------------------
// The preview

class PrintPreviewPaint : public PrintOptions {
protected:
    // Paints the preview of a started dialog into a white picture of the
    // given client size.
    QImage Paint(CPrintDlg& dlg, QSize client = QSize(240, 330))
    {
        QImage image(client, QImage::Format_ARGB32);
        image.fill(qRgb(200, 200, 200));
        QPainter dc(&image);
        dlg.OnPaint(dc, client);
        return image;
    }
};

TEST_F(PrintPreviewPaint, LabelsFromTheStartLabelShowThePage)
{
    // Letter sheet 220 x 284.7 pixels in a 240 x 330 box; labels 2.62 x 1.00
    // (67.8 x 25.9 px) from a left margin of 0.19 and a top margin of 0.50.
    PrintLayout layout;
    layout.m_nStartRow = 1;
    layout.m_nStartCol = 2;
    QImage thumbnail(26, 10, QImage::Format_RGB32);
    thumbnail.fill(qRgb(200, 0, 0));
    CPrintDlg d;
    Prepare(d, 262, 100, 3, layout);
    QImage withPage;
    QImage plain;
    QImage groupPicture;
    RunScripted(d, [&](CPrintDlg& dlg) {
        dlg.m_pThumbnail = &thumbnail;
        withPage = Paint(dlg);
        groupPicture = dlg.LayoutGroup()->grab().toImage();
        dlg.m_pThumbnail = nullptr;
        plain = Paint(dlg);
    });
    // The box around the sheet is not painted; the sheet is white with a
    // black outline.
    EXPECT_EQ(withPage.pixel(5, 5), qRgb(200, 200, 200));
    EXPECT_EQ(withPage.pixel(10, 150), qRgb(0, 0, 0));
    EXPECT_EQ(withPage.pixel(200, 290), qRgb(255, 255, 255));
    // Row 1, column 1 comes before the first label: outlined only.
    EXPECT_EQ(withPage.pixel(46, 40), qRgb(255, 255, 255));
    EXPECT_EQ(withPage.pixel(12, 40), qRgb(0, 0, 160));
    // Row 1, column 2 and everything after it show the page.
    EXPECT_EQ(withPage.pixel(116, 40), qRgb(200, 0, 0));
    EXPECT_EQ(withPage.pixel(46, 66), qRgb(200, 0, 0));
    EXPECT_EQ(plain.pixel(116, 40), qRgb(255, 255, 192));
    EXPECT_EQ(plain.pixel(46, 40), qRgb(255, 255, 255));
    // The group box paints the same preview on screen.
    EXPECT_FALSE(groupPicture.isNull());
}

// The thumbnail of a Letter page, drawn at half size, is stretched into a
// label about half as large again: a grid hatch in it shows as a grid or an
// even tint all over the shape, never as stripes with bare patches between
// them where every pixel the stretch picked fell between the lines.
TEST_F(PrintPreviewPaint, AHatchInTheThumbnailKeepsItsTintWhenStretched)
{
    QList<CElement*> page{GridHatchBox(1, {100, 100, 800, 1000})};
    const QImage thumbnail = RenderPageToImage(page, 1, 850, 1100, ThumbnailReduction(850));
    qDeleteAll(page);
    CPrintDlg d;
    Prepare(d, 850, 1100, 0);
    QImage shown;
    RunScripted(d, [&](CPrintDlg& dlg) {
        dlg.m_pThumbnail = &thumbnail;
        shown = Paint(dlg);
    });
    // The shape lies at (0.5, 0.5) to (7.5, 9.5) inch of the 220 pixel wide
    // sheet drawn from (10, 20): about (23, 33) to (204, 266). The grid's
    // lines are about two pixels apart there; along any row or column inside
    // the shape, no stretch wider than two of them is bare.
    const auto longestBare = [&](QPoint from, QPoint step, int count) {
        int longest = 0;
        int run = 0;
        for (int i = 0; i < count; ++i) {
            const QPoint p = from + step * i;
            run = qGray(shown.pixel(p)) > 240 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    int widest = 0;
    for (int y = 40; y < 260; ++y)
        widest = std::max(widest, longestBare(QPoint(30, y), QPoint(1, 0), 170));
    for (int x = 30; x < 200; ++x)
        widest = std::max(widest, longestBare(QPoint(x, 40), QPoint(0, 1), 220));
    EXPECT_LE(widest, 4);
}

// A margin or gap typed with a decimal comma is drawn as with the point, and
// OK takes it.
TEST_F(PrintPreviewPaint, ADecimalCommaInAMarginOrGapIsThePoint)
{
    const char* const names[4] = {"row gap", "column gap", "top margin", "left margin"};
    const float typed[4] = {0.3f, 0.25f, 0.75f, 0.5f};
    const QString comma[4] = {QStringLiteral("0,3"), QStringLiteral("0,25"), QStringLiteral("0,75"),
                              QStringLiteral(",5")};
    const QString point[4] = {QStringLiteral("0.3"), QStringLiteral("0.25"), QStringLiteral("0.75"),
                              QStringLiteral(".5")};
    CPrintDlg d;
    Prepare(d, 262, 100, 3);
    const int result = RunScripted(d, [&](CPrintDlg& dlg) {
        QLineEdit* fields[4] = {dlg.RowGapEdit(), dlg.ColGapEdit(), dlg.TopMarginEdit(), dlg.LeftMarginEdit()};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            Type(fields[i], QStringLiteral("0"));
            LeaveField(fields[i]);
            const QImage none = Paint(dlg);
            Type(fields[i], point[i]);
            LeaveField(fields[i]);
            const QImage withPoint = Paint(dlg);
            Type(fields[i], comma[i]);
            LeaveField(fields[i]);
            EXPECT_EQ(fields[i]->text(), comma[i]);
            const QImage withComma = Paint(dlg);
            EXPECT_NE(withPoint, none);
            EXPECT_EQ(withComma, withPoint);
        }
        // The gaps push the lower rows off the sheet: OK reads the commas
        // as it reads points, says so, and prints anyway on Yes.
        messages.Answer(IDYES);
        Click(dlg.OkButton());
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(messages.Texts(),
              QStringList{QStringLiteral("14 of the 30 labels on each sheet fall off the paper in Portrait.\n"
                                         "The layout does not fit in Landscape either.\n\n"
                                         "Print anyway? Choose No to go back to the print options.")});
    EXPECT_FLOAT_EQ(d.m_fRowGap, typed[0]);
    EXPECT_FLOAT_EQ(d.m_fColGap, typed[1]);
    EXPECT_FLOAT_EQ(d.m_fTopMargin, typed[2]);
    EXPECT_FLOAT_EQ(d.m_fLeftMargin, typed[3]);
}

TEST_F(PrintPreviewPaint, ZeroSizesPaintWithoutDividingByZero)
{
    CPrintDlg d;
    Prepare(d, 0, 0, 0);
    QImage zeroSheet;
    QImage tiny;
    QImage wild;
    RunScripted(d, [&](CPrintDlg& dlg) {
        dlg.m_nSheetWidth = 0;
        dlg.m_nSheetHeight = 0;
        zeroSheet = Paint(dlg);
        tiny = Paint(dlg, QSize(12, 12));
        dlg.m_nDesignWidth = 850;
        dlg.m_nDesignHeight = 1100;
        dlg.LeftMarginEdit()->setText(QStringLiteral("1e300"));
        dlg.RowGapEdit()->setText(QStringLiteral("-1e300"));
        wild = Paint(dlg);
    });
    // The missing sheet is taken as Letter.
    EXPECT_EQ(zeroSheet.pixel(200, 290), qRgb(255, 255, 255));
    EXPECT_EQ(zeroSheet.pixel(200, 310), qRgb(200, 200, 200));
    EXPECT_EQ(tiny.pixel(6, 6), qRgb(200, 200, 200));
    EXPECT_FALSE(wild.isNull());
}

}   // namespace
