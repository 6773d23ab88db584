// Print options: labels on the paper. The orientation preset when the
// dialog opens keeps every label on the sheet where one orientation allows
// it, and OK says so before anything prints when labels would fall off the
// paper in the orientation chosen.

#include "output/CPrintDlg.h"

#include "output/PrinterQueries.h"
#include "output/SheetPrinting.h"
#include "platform/DecimalText.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace {

// Booklets print two pages side by side on each sheet, whatever the grid.
constexpr int kCategoryBooklets = 5;

constexpr double kCentimetresPerInch = 2.54;

QString OrientationName(bool landscape)
{
    return landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

// A length field as a number, as OK will read it (a comma as the decimal
// point).
bool ReadLength(const QLineEdit* edit, double& value)
{
    // Infinity and NaN are turned down as well, because the values go on into size calculations.
    return DecimalText::ReadWhole(edit->text(), value) && std::isfinite(value);
}

}   // namespace

PrintLayout CPrintDlg::MemberLayout() const
{
    // With m_bMetric at 1 the members hold centimetres, and dividing by f gives the inches a
    // PrintLayout is kept in: 5.08 becomes 2.
    const double f = m_bMetric == 1 ? kCentimetresPerInch : 1.0;
    PrintLayout layout;
    // A count of 0, which in a PrintLayout means that no layout is chosen yet, is taken as 1 here.
    layout.m_nRows = std::clamp(m_nRows, 1, kMaxGrid);
    layout.m_nCols = std::clamp(m_nCols, 1, kMaxGrid);
    layout.m_fRowGap = float(m_fRowGap / f);
    layout.m_fColGap = float(m_fColGap / f);
    layout.m_fTopMargin = float(m_fTopMargin / f);
    layout.m_fLeftMargin = float(m_fLeftMargin / f);
    return layout;
}

// Builds the same kind of layout as MemberLayout, but from the controls as they stand. When a
// length cannot be read, the caller's layout is left untouched.
bool CPrintDlg::FieldLayout(PrintLayout& layout) const
{
    const double f = m_bMetric == 1 ? kCentimetresPerInch : 1.0;
    double lengths[4] = {};
    // The order is the one in which lengths is used below: row gap, column gap, top margin, left
    // margin.
    const QLineEdit* const edits[4] = {m_edtRowGap, m_edtColGap, m_edtTopMargin, m_edtLeftMargin};
    for (int i = 0; i < 4; ++i)
        if (!ReadLength(edits[i], lengths[i]))
            return false;
    layout = PrintLayout();
    // Entry 0 stands for one row. With nothing selected the index is -1, which is raised to 0 and
    // also gives one row.
    layout.m_nRows = std::max(m_cboRows->currentIndex(), 0) + 1;
    layout.m_nCols = std::max(m_cboCols->currentIndex(), 0) + 1;
    layout.m_fRowGap = float(lengths[0] / f);
    layout.m_fColGap = float(lengths[1] / f);
    layout.m_fTopMargin = float(lengths[2] / f);
    layout.m_fLeftMargin = float(lengths[3] / f);
    return true;
}

// Tests the sheet as set or, with turned, with its sides swapped, so the other orientation can be
// tried without touching the printer's settings.
int CPrintDlg::LabelsOffPaper(const PrintLayout& layout, bool turned) const
{
    const int paperWidth = turned ? m_nSheetHeight : m_nSheetWidth;
    const int paperHeight = turned ? m_nSheetWidth : m_nSheetHeight;
    if (m_nCategory == kCategoryBooklets)
        return BookletPagesOffPaper(m_nDesignWidth, m_nDesignHeight, paperWidth, paperHeight);
    // The leading :: is needed, as the member of the same name hides the free function.
    return ::LabelsOffPaper(layout, m_nDesignWidth, m_nDesignHeight, paperWidth, paperHeight);
}

// Sets the orientation asked for and flips it only when that cures the problem: labels fall off as
// set and none do when turned. If neither way fits, the one asked for stays.
void CPrintDlg::PresetOrientation(int orientation)
{
    PrinterQueries::SetPrinterOrientation(orientation);
    // Follows each orientation change, so that LabelsOffPaper works from the sheet as it now lies.
    UpdatePrinterSheet();
    const PrintLayout layout = MemberLayout();
    if (LabelsOffPaper(layout, false) > 0 && LabelsOffPaper(layout, true) == 0) {
        // Asked from the printer settings, not taken from the argument, so the flip starts from
        // what is really in force.
        const bool landscape = PrinterQueries::GetPrinterOrientation() == PrinterQueries::kLandscape;
        PrinterQueries::SetPrinterOrientation(landscape ? PrinterQueries::kPortrait : PrinterQueries::kLandscape);
        UpdatePrinterSheet();
    }
}

bool CPrintDlg::ConfirmLabelsOnPaper()
{
    PrintLayout layout;
    if (!FieldLayout(layout))
        return true;   // the field is refused when OK reads it
    const int off = LabelsOffPaper(layout, false);
    if (off == 0)
        return true;

    const bool booklet = m_nCategory == kCategoryBooklets;
    // A 10 x 3 grid gives 30 and a booklet sheet 2; a total of 1 takes the wording for a single
    // design.
    const int total = booklet ? 2 : layout.m_nRows * layout.m_nCols;
    const bool landscape = m_radLandscape->isChecked();
    QString text;
    if (total == 1)
        text = QStringLiteral("Your design falls off the paper in %1.").arg(OrientationName(landscape));
    else
        text = QStringLiteral("%1 of the %2 %3 on each sheet %4 off the paper in %5.")
                   .arg(off)
                   .arg(total)
                   .arg(booklet ? QStringLiteral("pages") : QStringLiteral("labels"),
                        off == 1 ? QStringLiteral("falls") : QStringLiteral("fall"), OrientationName(landscape));
    // A record count of -1 means no data source, so the line about records is left out.
    if (m_nRecordCount >= 0 && !booklet)
        text += off == 1 ? QStringLiteral("\nThe records on it will not print in full.")
                         : QStringLiteral("\nThe records on them will not print in full.");
    if (LabelsOffPaper(layout, true) == 0)
        text += QStringLiteral("\nThe layout fits in %1.").arg(OrientationName(!landscape));
    else
        text += QStringLiteral("\nThe layout does not fit in %1 either.").arg(OrientationName(!landscape));
    text += QStringLiteral("\n\nPrint anyway? Choose No to go back to the print options.");
    // No is the default button, so a hasty Enter goes back to the options and prints nothing.
    return AfxMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
