/*
 * Runs the print options dialog: printer and orientation, the grid of labels on a sheet, gaps and
 * margins, and a preview. SetLayout has to load the members before the dialog shows; showEvent
 * then has OnInitDialog turn them into controls, and GetLayout hands them back after OK. While the
 * dialog is open, the preview and the sheet count read grid and lengths from the controls, and
 * ReadFields copies these to the members on OK. The start row and column are the exception and
 * follow each change of text. Design and sheet sizes are whole hundredths of an inch, whatever
 * unit the fields show.
 */
#include "output/CPrintDlg.h"

#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "document/CSizeCatalogue.h"
#include "output/PrintQueue.h"
#include "output/PrinterQueries.h"
#include "platform/DecimalText.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Publication categories whose sizes are label sheets, and those printed
// across the sheet.
enum : int {
    kCategoryAddressLabels = 3,
    kCategoryTriFold = 4,
    kCategoryBooklets = 5,
    kCategoryEnvelopes = 6,
    kCategoryPostcards = 7,
    kCategoryNameBadges = 12,
    kCategoryCdDvdLabels = 13,
    kCategoryCenterFold = 41,
    kCategoryQuadFold = 42
};

constexpr double kCentimetresPerInch = 2.54;

// Lengths the preview takes from the fields are held within this many
// display units, so a wild number cannot upset the painting.
constexpr double kPreviewLengthLimit = 1000.0;

const QString kParseIntMessage = QStringLiteral("Please enter an integer.");

// "1 record", "2 records": a count with its noun in the right number.
QString Counted(int count, const char* singular, const char* plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? singular : plural));
}
const QString kParseRealMessage = QStringLiteral("Please enter a number.");

void SetControlId(QWidget* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
}

// Sets a field's text without running its change handler.
void SetFieldText(QLineEdit* edit, const QString& text)
{
    // The earlier blocking state is put back rather than simply switched off, so a call made while
    // the field is already blocked does not end that block.
    const bool blocked = edit->blockSignals(true);
    edit->setText(text);
    edit->blockSignals(blocked);
}

// A gap field of that value keeps to 0..15 inches: at or below 0 it reads
// "0", above 15 it reads "15".
void KeepGapInRange(QLineEdit* edit, double value)
{
    if (value <= 0)
        SetFieldText(edit, QStringLiteral("0"));
    else if (value > 15)
        SetFieldText(edit, QStringLiteral("15"));
}

// A margin field of a value outside 0..15 inches reads its default again.
void ResetMarginOutOfRange(QLineEdit* edit, double value, const QString& strDefault)
{
    if (value < 0 || value > 15)
        SetFieldText(edit, strDefault);
}

// A whole field as an integer (blanks around it allowed).
bool ParseInt(const QString& text, int& value)
{
    bool ok = false;
    // toInt fails on empty text, on a fraction such as "1.5" and on a number too large for an int;
    // value then keeps what it had.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// A whole field as a decimal (blanks around it allowed, a comma read as the
// decimal point) that a float holds.
bool ParseFloat(const QString& text, float& value)
{
    double v = 0.0;
    // The range is tested on the double, because converting one beyond the range of float is
    // undefined. value is written on success only.
    if (!DecimalText::ReadWhole(text, v) || !std::isfinite(v)
        || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    value = float(v);
    return true;
}

// The selected index of a rows or columns list as a count (at least 1).
int GridCount(const QComboBox* combo)
{
    // currentIndex is -1 in a list without a selection; max makes that 0, so the count is at least
    // 1 and UpdateSheetCount can divide by it.
    return std::max(combo->currentIndex(), 0) + 1;
}

int ClampGridIndex(int count)
{
    return std::clamp(count - 1, 0, CPrintDlg::kMaxGrid - 1);
}

// The group box the preview is painted in.
class LayoutPreviewBox : public QGroupBox {
public:
    LayoutPreviewBox(const QString& title, CPrintDlg* dialog)
        : QGroupBox(title, dialog), m_dialog(dialog)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QGroupBox::paintEvent(event);
        QPainter dc(this);
        m_dialog->OnPaint(dc, size());
    }

private:
    CPrintDlg* m_dialog;
};

}   // namespace

// places from 1 to 4 sets the number of decimals, with rounding: 8.2677 with 2 gives "8.27".
// Another value falls to the default, which writes printf's usual six: 1.5 gives "1.500000".
QString FormatDecimal(double value, int places)
{
    switch (places) {
    case 1: return QString::asprintf("%2.1f", value);
    case 2: return QString::asprintf("%2.2f", value);
    case 3: return QString::asprintf("%2.3f", value);
    case 4: return QString::asprintf("%2.4f", value);
    default: return QString::asprintf("%2f", value);
    }
}

QString FormatDecimalF(float value, int places)
{
    return FormatDecimal(double(value), places);
}

CPrintDlg::CPrintDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Options"));
    setObjectName(QStringLiteral("CPrintDlg"));

    // Printer and paper.
    auto* grpPrinter = new QGroupBox(QStringLiteral("Printer && Paper Size"), this);
    m_cboPrinter = new QComboBox(grpPrinter);
    SetControlId(m_cboPrinter, IDC_COMBO_PRINTER, "PrinterCombo");
    m_btnPageSetup = new QPushButton(QStringLiteral("Page Setup..."), grpPrinter);
    SetControlId(m_btnPageSetup, IDC_BUTTON_PAGE_SETUP, "PageSetupButton");
    auto* grpOrientation = new QGroupBox(QStringLiteral("Orientation"), grpPrinter);
    m_radPortrait = new QRadioButton(QStringLiteral("Portrait"), grpOrientation);
    SetControlId(m_radPortrait, IDC_RADIO_PORTRAIT, "PortraitRadio");
    m_radLandscape = new QRadioButton(QStringLiteral("Landscape"), grpOrientation);
    SetControlId(m_radLandscape, IDC_RADIO_LANDSCAPE, "LandscapeRadio");
    m_grpOrientation = new QButtonGroup(this);
    m_grpOrientation->addButton(m_radPortrait);
    m_grpOrientation->addButton(m_radLandscape);
    auto* orientationLayout = new QVBoxLayout(grpOrientation);
    orientationLayout->addWidget(m_radPortrait);
    orientationLayout->addWidget(m_radLandscape);
    m_lblSheetSize = new CLabel(QStringLiteral("Sheet Size"), grpPrinter);
    SetControlId(m_lblSheetSize, IDC_STATIC_SHEET_SIZE, "SheetSizeLabel");
    m_lblSheetSize->SetDlgCtrlID(IDC_STATIC_SHEET_SIZE);
    m_lblSheetSize->setMinimumHeight(36);
    m_lblPrinterState = new QLabel(this);
    m_lblPrinterState->setObjectName(QStringLiteral("PrinterStateText"));
    m_lblPrinterState->setWordWrap(true);
    m_lblPrinterState->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    m_lblPrinterState->hide();
    auto* printerLayout = new QGridLayout(grpPrinter);
    printerLayout->addWidget(m_cboPrinter, 0, 0, 1, 2);
    printerLayout->addWidget(m_btnPageSetup, 1, 0);
    printerLayout->addWidget(grpOrientation, 1, 1, 2, 1);
    printerLayout->addWidget(m_lblSheetSize, 3, 0, 1, 2);

    m_lblDesignSize = new CLabel(QStringLiteral("Design size"), this);
    SetControlId(m_lblDesignSize, IDC_STATIC_DESIGN_SIZE, "DesignSizeLabel");
    m_lblDesignSize->SetDlgCtrlID(IDC_STATIC_DESIGN_SIZE);
    m_lblDesignSize->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblDesignSize->setMinimumHeight(64);

    // Other options.
    auto* grpOther = new QGroupBox(QStringLiteral("Other Options"), this);
    m_chkCropMarks = new QCheckBox(QStringLiteral("Show crop marks"), grpOther);
    SetControlId(m_chkCropMarks, IDC_CHECK_CROP_MARKS, "CropMarksCheck");
    m_chkCornerMarks = new QCheckBox(QStringLiteral("Show corner marks"), grpOther);
    SetControlId(m_chkCornerMarks, IDC_CHECK_CORNER_MARKS, "CornerMarksCheck");
    // One validator serves the three whole-number fields; setValidator does not take ownership, so
    // the dialog is its parent. The pattern lets an empty field through, which OnEnChangeStart and
    // ReadFields then deal with.
    auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_edtStartRow = new QLineEdit(grpOther);
    SetControlId(m_edtStartRow, IDC_EDIT_START_ROW, "StartRowEdit");
    m_edtStartRow->setValidator(digitsOnly);
    m_edtStartCol = new QLineEdit(grpOther);
    SetControlId(m_edtStartCol, IDC_EDIT_START_COL, "StartColEdit");
    m_edtStartCol->setValidator(digitsOnly);
    auto* otherLayout = new QGridLayout(grpOther);
    otherLayout->addWidget(m_chkCropMarks, 0, 0, 1, 3);
    otherLayout->addWidget(m_chkCornerMarks, 1, 0, 1, 3);
    otherLayout->addWidget(new QLabel(QStringLiteral("Start Printing From:"), grpOther), 2, 0);
    otherLayout->addWidget(new QLabel(QStringLiteral("ROW        COL"), grpOther), 2, 1, 1, 2);
    otherLayout->addWidget(m_edtStartRow, 3, 1);
    otherLayout->addWidget(m_edtStartCol, 3, 2);

    // Pages to print.
    auto* grpPages = new QGroupBox(QStringLiteral("Pages To Print"), this);
    m_edtPages = new QLineEdit(grpPages);
    SetControlId(m_edtPages, IDC_EDIT_PAGES, "PagesEdit");
    m_edtPages->setValidator(digitsOnly);
    m_btnEstimate = new QPushButton(QStringLiteral("Estimate..."), grpPages);
    SetControlId(m_btnEstimate, IDC_BUTTON_ESTIMATE, "EstimateButton");
    auto* pagesLayout = new QHBoxLayout(grpPages);
    pagesLayout->addWidget(m_edtPages);
    pagesLayout->addWidget(m_btnEstimate);

    // Print layout.
    auto* grpPrintLayout = new QGroupBox(QStringLiteral("Print layout"), this);
    m_cboRows = new QComboBox(grpPrintLayout);
    SetControlId(m_cboRows, IDC_COMBO_ROWS, "RowsCombo");
    m_cboCols = new QComboBox(grpPrintLayout);
    SetControlId(m_cboCols, IDC_COMBO_COLS, "ColsCombo");
    m_edtRowGap = new QLineEdit(grpPrintLayout);
    SetControlId(m_edtRowGap, IDC_EDIT_ROW_GAP, "RowGapEdit");
    m_edtColGap = new QLineEdit(grpPrintLayout);
    SetControlId(m_edtColGap, IDC_EDIT_COL_GAP, "ColGapEdit");
    m_edtTopMargin = new QLineEdit(grpPrintLayout);
    SetControlId(m_edtTopMargin, IDC_EDIT_TOP_MARGIN, "TopMarginEdit");
    m_edtLeftMargin = new QLineEdit(grpPrintLayout);
    SetControlId(m_edtLeftMargin, IDC_EDIT_LEFT_MARGIN, "LeftMarginEdit");
    // The order row gap, column gap, top, left ties together these names, the ids counted up from
    // IDC_STATIC_UNIT_ROW_GAP, m_lblUnits and the lengths array below: entry i of each must mean
    // the same field.
    const char* unitNames[4] = {"RowGapUnit", "ColGapUnit", "TopMarginUnit", "LeftMarginUnit"};
    for (int i = 0; i < 4; ++i) {
        m_lblUnits[i] = new QLabel(QStringLiteral("inch"), grpPrintLayout);
        SetControlId(m_lblUnits[i], IDC_STATIC_UNIT_ROW_GAP + i, unitNames[i]);
    }
    auto* printLayout = new QGridLayout(grpPrintLayout);
    printLayout->addWidget(new QLabel(QStringLiteral("Rows:"), grpPrintLayout), 0, 0);
    printLayout->addWidget(m_cboRows, 0, 1);
    printLayout->addWidget(new QLabel(QStringLiteral("Cols:"), grpPrintLayout), 1, 0);
    printLayout->addWidget(m_cboCols, 1, 1);
    const struct {
        const char* caption;
        QLineEdit* edit;
    } lengths[4] = {{"Gap between rows:", m_edtRowGap},
                    {"Gap between cols:", m_edtColGap},
                    {"Top Margin:", m_edtTopMargin},
                    {"Left Margin:", m_edtLeftMargin}};
    for (int i = 0; i < 4; ++i) {
        printLayout->addWidget(new QLabel(QString::fromLatin1(lengths[i].caption), grpPrintLayout), 2 + i, 0);
        printLayout->addWidget(lengths[i].edit, 2 + i, 1);
        printLayout->addWidget(m_lblUnits[i], 2 + i, 2);
        lengths[i].edit->installEventFilter(this);
    }

    // The preview and the status note.
    m_grpLayout = new LayoutPreviewBox(QStringLiteral("Layout"), this);
    SetControlId(m_grpLayout, IDC_GROUP_LAYOUT, "LayoutGroup");
    m_grpLayout->setMinimumSize(230, 300);
    m_txtStatus = new QLabel(QStringLiteral("Please choose printing options."), this);
    SetControlId(m_txtStatus, IDC_STATIC_STATUS, "StatusText");
    m_txtStatus->setWordWrap(true);
    m_txtStatus->setMinimumHeight(40);

    // Buttons; "Restore Defaults" is kept hidden and does nothing.
    m_btnOk = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_btnRestoreDefaults = new QPushButton(QStringLiteral("Restore &Defaults"), this);
    SetControlId(m_btnRestoreDefaults, IDC_BUTTON_RESTORE_DEFAULTS, "RestoreDefaultsButton");
    m_btnRestoreDefaults->hide();
    auto* hint = new QLabel(QStringLiteral(" [Hint: 1 inch = 2.54 cm]"), this);
    hint->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* left = new QVBoxLayout;
    left->addWidget(grpPrinter);
    left->addWidget(m_lblDesignSize);
    left->addWidget(grpOther);
    left->addWidget(grpPages);
    auto* middle = new QVBoxLayout;
    middle->addWidget(grpPrintLayout);
    middle->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addWidget(m_grpLayout, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_lblPrinterState);
    layout->addWidget(m_txtStatus);
    layout->addLayout(buttons);

    // Handlers. Lists and radios answer the user only, as their
    // notifications do; the start fields answer every change of text.
    connect(m_cboPrinter, &QComboBox::activated, this, [this] { OnCbnSelchangePrinter(); });
    connect(m_radPortrait, &QRadioButton::clicked, this, [this] { OnBnClickedPortrait(); });
    connect(m_radLandscape, &QRadioButton::clicked, this, [this] { OnBnClickedLandscape(); });
    connect(m_btnPageSetup, &QPushButton::clicked, this, [this] { OnBnClickedPageSetup(); });
    connect(m_cboRows, &QComboBox::activated, this, [this] { OnCbnSelchangeRowsCols(); });
    connect(m_cboCols, &QComboBox::activated, this, [this] { OnCbnSelchangeRowsCols(); });
    // SetFieldText blocks this signal, so a correction made by the handler does not call it again.
    // Code that fills a start field that way must call the handler itself, as OnInitDialog does.
    connect(m_edtStartRow, &QLineEdit::textChanged, this, [this] { OnEnChangeStartRow(); });
    connect(m_edtStartCol, &QLineEdit::textChanged, this, [this] { OnEnChangeStartCol(); });
    connect(m_edtPages, &QLineEdit::textChanged, this, [this] { NoOperation(); });
    connect(m_btnEstimate, &QPushButton::clicked, this, [this] { OnBnClickedEstimate(); });
    connect(m_btnRestoreDefaults, &QPushButton::clicked, this, [this] { NoOperation(); });
    // accept is virtual, so the click reaches the override and from there OnOK; reject leads to
    // OnCancel in the same way.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(720, 540);
}

CPrintDlg::~CPrintDlg() = default;

QLabel* CPrintDlg::UnitLabel(int index) const
{
    return index >= 0 && index < 4 ? m_lblUnits[index] : nullptr;
}

// Takes over a layout kept in inches and converts the four lengths to the display unit: a gap of
// 0.5 becomes 1.27 when metric. m_nRows and m_nCols are counts from here until ReadFields, with 0
// rows for a grid not chosen yet. The page count is not taken from the layout.
void CPrintDlg::SetLayout(const PrintLayout& layout, bool metric)
{
    const double f = metric ? kCentimetresPerInch : 1.0;
    m_bMetric = metric ? 1 : 0;
    m_fRowGap = float(layout.m_fRowGap * f);
    m_fColGap = float(layout.m_fColGap * f);
    m_fTopMargin = float(layout.m_fTopMargin * f);
    m_fLeftMargin = float(layout.m_fLeftMargin * f);
    m_nRows = layout.m_nRows;
    m_nCols = layout.m_nCols;
    m_nStartRow = layout.m_nStartRow;
    m_nStartCol = layout.m_nStartCol;
    m_bCropMarks = layout.m_bCropMarks;
    m_bCornerMarks = layout.m_bCornerMarks;
}

// Converts back to inches by the m_bMetric that SetLayout stored. The 1 is added because
// ReadFields leaves zero-based list indexes in m_nRows and m_nCols: three rows are index 2 and go
// out as 3. Call it after OK only; before that the members still hold counts and the result would
// be one too high.
void CPrintDlg::GetLayout(PrintLayout& layout) const
{
    const double f = m_bMetric == 1 ? kCentimetresPerInch : 1.0;
    layout.m_nPagesToPrint = m_nPagesToPrint;
    layout.m_nRows = m_nRows + 1;
    layout.m_nCols = m_nCols + 1;
    layout.m_nStartRow = m_nStartRow;
    layout.m_nStartCol = m_nStartCol;
    layout.m_bCropMarks = m_bCropMarks;
    layout.m_bCornerMarks = m_bCornerMarks;
    layout.m_fRowGap = float(m_fRowGap / f);
    layout.m_fColGap = float(m_fColGap / f);
    layout.m_fTopMargin = float(m_fTopMargin / f);
    layout.m_fLeftMargin = float(m_fLeftMargin / f);
}

void CPrintDlg::showEvent(QShowEvent* event)
{
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored; setting up again then would throw away what the user has entered. The program's
    // own show runs the setup before the base class handles the event.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

// Fills the controls from the members in an order that matters: the catalogue before the sheet
// match, the match before the final grid and length fields, and the start fields after the grid,
// since their check needs the selected counts.
void CPrintDlg::OnInitDialog()
{
    // 1. The fields from the members.
    SetFieldText(m_edtPages, QString::asprintf("%d", m_nPagesToPrint));

    // 2. The size catalogue.
    m_pCatalogue = std::make_unique<CSizeCatalogue>();
    m_pCatalogue->FillAll();

    // 3. Printers.
    FillPrinterList();

    // 4. Display unit of the preview.
    m_fPreviewScale = m_bMetric == 1 ? 0.3937008f : 1.0f;

    // 5. Rows and columns 1 to 20.
    for (QComboBox* combo : {m_cboRows, m_cboCols}) {
        combo->clear();
        for (int i = 1; i <= kMaxGrid; ++i)
            combo->addItem(QString::asprintf("%d", i));
    }
    SelectGrid();

    // 6. Marks.
    m_chkCornerMarks->setChecked(m_bCornerMarks);
    m_chkCropMarks->setChecked(m_bCropMarks);

    // 7. The design size in the display unit.
    QString designSize;
    // The design size is in hundredths of an inch: a width of 850 reads 21.59 in centimetres and
    // 8.50 in inches.
    if (m_bMetric == 1)
        designSize = QString::asprintf("%2.2f", m_nDesignWidth * 2.54 / 100) + QStringLiteral(" x ")
                   + QString::asprintf("%2.2f", m_nDesignHeight * 2.54 / 100) + QStringLiteral(" cm ");
    else
        designSize = QString::asprintf("%2.2f", m_nDesignWidth / 100.0) + QStringLiteral(" x ")
                   + QString::asprintf("%2.2f", m_nDesignHeight / 100.0) + QStringLiteral(" inch ");

    // 8. Label sheets of the category, and the orientation it prints in.
    m_strSheetName.clear();
    // Categories with label sheets each search their own stretch of catalogue rows; the others
    // leave matched false, and the label then names no similar sheet.
    bool matched = false;
    int orientation = PrinterQueries::kPortrait;
    switch (m_nCategory) {
    case kCategoryAddressLabels:
        matched = MatchesSheetSize(3, 26);
        break;
    case kCategoryCdDvdLabels:
        matched = MatchesSheetSize(0, 2);
        break;
    case kCategoryPostcards:
        matched = MatchesSheetSize(38, 45);
        orientation = PrinterQueries::kLandscape;
        break;
    case kCategoryNameBadges:
        matched = MatchesSheetSize(46, 52);
        break;
    case kCategoryTriFold:
    case kCategoryBooklets:
    case kCategoryEnvelopes:
    case kCategoryCenterFold:
    case kCategoryQuadFold:
        orientation = PrinterQueries::kLandscape;
        break;
    default:
        break;
    }
    // The layout keeps to the paper where either orientation allows it.
    PresetOrientation(orientation);

    // 9. The layout, perhaps preset by the sheet.
    SelectGrid();
    // MatchesSheetSize may have replaced the grid and these lengths, hence the second SelectGrid
    // and the filling of the fields only now. The values are already in the display unit.
    SetFieldText(m_edtRowGap, FormatDecimalF(m_fRowGap, 2));
    SetFieldText(m_edtColGap, FormatDecimalF(m_fColGap, 2));
    SetFieldText(m_edtTopMargin, FormatDecimalF(m_fTopMargin, 2));
    SetFieldText(m_edtLeftMargin, FormatDecimalF(m_fLeftMargin, 2));

    // 10. The design size label.
    QString designText = QStringLiteral("Your design size is: ") + designSize;
    if (matched)
        designText += QStringLiteral("\nSimilar to ") + m_strSheetName;
    m_lblDesignSize->SetTextColor(qRgb(0, 128, 255)).SetFontBold(true).SetFontSize(9).SetBorderLine(true);
    m_lblDesignSize->SetText(designText);

    // 11. At least one label.
    if (m_nRows * m_nCols == 0) {
        // Comes after the sheet match, which takes a row count of 0 as the sign that the sheet's
        // layout may be used. If either number is 0, both become 1.
        m_nRows = 1;
        m_nCols = 1;
    }

    // 12. The first label; the change handlers clamp it and count sheets.
    SetFieldText(m_edtStartRow, QString::asprintf("%d", m_nStartRow));
    SetFieldText(m_edtStartCol, QString::asprintf("%d", m_nStartCol));
    // SetFieldText runs no handler, so both are called by hand. The first counts sheets with a
    // start column not yet checked; the second checks it and counts again, so the final number
    // rests on checked values.
    OnEnChangeStartRow();
    OnEnChangeStartCol();

    // 13. The note on the data source.
    UpdateStatusText();

    // 14. Units.
    const QString unit = m_bMetric == 1 ? QStringLiteral("cm") : QStringLiteral("inch");
    for (QLabel* label : m_lblUnits)
        label->setText(unit);
    Repaint();
}

// Needs the members as counts, that is before ReadFields: a count of 3 selects index 2. A count of
// 0 selects the first entry, and one above kMaxGrid the last.
void CPrintDlg::SelectGrid()
{
    m_cboRows->setCurrentIndex(ClampGridIndex(m_nRows));
    m_cboCols->setCurrentIndex(ClampGridIndex(m_nCols));
}

void CPrintDlg::Repaint()
{
    m_grpLayout->update();
}

// Looks for the exact name first, then for an entry that begins with it, ignoring case. The second
// search starts at entry 1 and comes to entry 0 last: with three entries the order is 1, 2, 0. For
// an empty list the loop body does not run and the result is -1, which selects nothing.
int CPrintDlg::FindPrinterEntry(const QStringList& entries, const QString& name)
{
    const int exact = int(entries.indexOf(name));
    if (exact >= 0)
        return exact;
    const int count = int(entries.size());
    for (int k = 1; k <= count; ++k) {
        const int i = k % count;
        if (entries.at(i).startsWith(name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Rebuilds the list so that entry i is printer i of the application's list; UpdatePrinterState and
// OnCbnSelchangePrinter pass the list index on as a printer index and depend on this. Then it
// selects the printer in use and refreshes state, sheet and preview.
void CPrintDlg::FillPrinterList()
{
    // The queues as they are now: one added, paused or gone since the last
    // time shows so. An entry names its queue, and says why it cannot
    // print when it cannot.
    m_cboPrinter->clear();
    if (CLumettoApp* app = AfxGetApp()) {
        app->m_printers.ReadPrinters();
        const int count = app->m_printers.GetPrinterCount();
        for (int i = 0; i < count; ++i) {
            const PrintQueueInfo queue = app->m_printers.GetPrinterQueue(i);
            QString text = app->m_printers.GetPrinterName(i);
            const QString words = PrintQueue::StateWords(queue);
            if (!words.isEmpty())
                text += QStringLiteral(" (") + words + QStringLiteral(")");
            // The text may carry state words, so the bare name is kept as item data;
            // PrinterEntries reads that, and the words do not disturb the search by name.
            m_cboPrinter->addItem(text, app->m_printers.GetPrinterName(i));
        }
    }
    m_cboPrinter->setCurrentIndex(FindPrinterEntry(PrinterEntries(), PrinterQueries::GetPrinterName()));
    UpdatePrinterState();
    UpdatePrinterSheet();
    Repaint();
}

QStringList CPrintDlg::PrinterEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_cboPrinter->count(); ++i)
        entries.append(m_cboPrinter->itemData(i).toString());
    return entries;
}

// Without a selected entry, the queue named by the settings is described afresh, unless the name
// reads "Failed". An empty note hides the label, so a printer with nothing to report takes up no
// room.
void CPrintDlg::UpdatePrinterState()
{
    // The chosen entry as the list was read; a queue the settings name but
    // the list lacks is asked after.
    QString note;
    const QString name = PrinterQueries::GetPrinterName();
    CLumettoApp* app = AfxGetApp();
    const int index = m_cboPrinter->currentIndex();
    if (app && index >= 0)
        note = PrintQueue::StateNote(app->m_printers.GetPrinterQueue(index));
    else if (name != QStringLiteral("Failed"))
        note = PrintQueue::StateNote(ThePrintSystem().Describe(name));
    m_lblPrinterState->setText(note);
    m_lblPrinterState->setVisible(!note.isEmpty());
}

// Brings the radios, the sheet label, m_nSheetWidth and m_nSheetHeight into line with the current
// printer settings, so it has to run after each change to them. setChecked emits no clicked
// signal, so the radio handlers do not run in turn.
void CPrintDlg::UpdatePrinterSheet()
{
    // 1. Orientation.
    const bool landscape = PrinterQueries::GetPrinterOrientation() == PrinterQueries::kLandscape;
    (landscape ? m_radLandscape : m_radPortrait)->setChecked(true);

    // 2. The printer's paper.
    float width = 0.0f;
    float height = 0.0f;
    QString formName;
    int unit = PrinterQueries::kUnitInch;
    // Width and height are used as inches whichever unit is reported; the unit only decides how
    // the text shows them, 8.2677 inches reading 21.00 cm.
    GetPrinterPaperInfo(width, height, formName, unit);
    formName.truncate(40);

    // 3. Its text.
    QString text = QStringLiteral("Printer Sheet: ") + formName + QStringLiteral(" \n(");
    if (unit == PrinterQueries::kUnitMetric)
        text += FormatDecimal(width * 2.54, 2) + QStringLiteral(" x ") + FormatDecimal(height * 2.54, 2)
              + QStringLiteral(" cm)");
    else
        text += FormatDecimalF(width, 2) + QStringLiteral(" x ") + FormatDecimalF(height, 2) + QStringLiteral(" in)");

    // 4. The label.
    m_lblSheetSize->SetTextColor(qRgb(64, 128, 255)).SetFontSize(10);
    m_lblSheetSize->SetText(text);

    // 5. The sheet to the nearest hundredth of an inch (A4's 8.2677 inches
    // are 827); never a zero size.
    const float sheetWidth = width * 100;
    // A size below a hundredth of an inch, one of 1.0e9 hundredths or more and a not-a-number all
    // fail the tests below; that side then falls back to 850 or 1100.
    const float sheetHeight = height * 100;
    m_nSheetWidth = sheetWidth >= 1.0f && sheetWidth < 1.0e9f ? int(std::lround(sheetWidth)) : 850;
    m_nSheetHeight = sheetHeight >= 1.0f && sheetHeight < 1.0e9f ? int(std::lround(sheetHeight)) : 1100;
}

// Drops everything up to and including the first colon: "A:B:C" gives "B:C", and a name without a
// colon is returned whole.
QString CPrintDlg::SheetNameOf(const QString& rowName)
{
    const qsizetype colon = rowName.indexOf(QLatin1Char(':'));
    return colon < 0 ? rowName : rowName.mid(colon + 1);
}

// Finds the first catalogue row from first to last, both included, whose width and height each
// differ from the design by at most 2 hundredths of an inch: a design width of 850 accepts 848 to
// 852. Later rows are not looked at, even if nearer. A match sets m_strSheetName and, when no grid
// was chosen, the grid and lengths too.
bool CPrintDlg::MatchesSheetSize(int first, int last)
{
    if (!m_pCatalogue)
        return false;
    for (int i = first; i <= last; ++i) {
        const SizeCatalogueRow row = m_pCatalogue->GetRow(i);
        if (row.IsEmpty())
            continue;
        int width = row.Width();
        int height = row.Height();
        if (row.IsMetric()) {
            // Metric rows are in hundredths of a centimetre and are cut down to whole hundredths
            // of an inch: 2100 gives 826, which still matches a design of 827.
            width = int(float(width) / 2.54f);
            height = int(float(height) / 2.54f);
        }
        if (std::abs(width - m_nDesignWidth) >= 3 || std::abs(height - m_nDesignHeight) >= 3)
            continue;

        // 1. A layout never chosen takes the sheet's, in the display unit.
        if (m_nRows == 0) {
            m_nRows = row.Rows();
            m_nCols = row.Columns();
            // The catalogue's lengths are in the row's own unit and are converted only when the
            // display unit differs: a gap of 0.5 in an inch row becomes 1.27 on a metric display.
            double factor = 1.0;
            if (row.IsMetric() && m_bMetric != 1)
                factor = 1.0 / 2.54;
            else if (!row.IsMetric() && m_bMetric == 1)
                factor = 2.54;
            m_fRowGap = float(row.RowGap() * factor);
            m_fColGap = float(row.ColumnGap() * factor);
            m_fTopMargin = float(row.TopMargin() * factor);
            m_fLeftMargin = float(row.LeftMargin() * factor);
        }
        // 2. The sheet's name.
        m_strSheetName = SheetNameOf(row.Name());
        return true;
    }
    return false;
}

void CPrintDlg::UpdateStatusText()
{
    // -1 stands for a design without a data source. Otherwise the count includes the row of column
    // names, hence the 1 taken off below: 11 rows are 10 records.
    if (m_nRecordCount == -1) {
        m_txtStatus->setText(QStringLiteral(
            "Note: There is no database-linked text in your design. So all printing will be identical."));
        m_btnEstimate->setEnabled(false);
    } else {
        m_txtStatus->setText(QStringLiteral("NOTE: You have %1 in your datasource. Click on the Estimate button to "
                                            "find out number of sheets needed to print your data.")
                                 .arg(Counted(m_nRecordCount - 1, "record", "records")));
        m_btnEstimate->setEnabled(true);
    }
}

// Works out how many sheets the records take, multiplies by m_nPagesToPrint and writes the product
// into the pages field, replacing what was there. m_nPagesToPrint itself is only read, so counting
// again does not multiply twice. Without a data source the field is left alone.
void CPrintDlg::UpdateSheetCount()
{
    if (m_nRecordCount >= 0) {
        const int rows = GridCount(m_cboRows);
        const int cols = GridCount(m_cboCols);
        const int per = rows * cols;
        // The records, plus the labels skipped on the first sheet.
        const int s = (m_nRecordCount - 1) + (m_nStartRow - 1) * cols + (m_nStartCol - 1);
        // Together these lines round s / per up. With a table of 26 rows, a grid of 5 rows by 2
        // columns and a start at row 2, column 1, s is 25 + 2 + 0 = 27 and per is 10; t is 17, q 1
        // and remainder 1, which makes 3 sheets. With s at 4, t is -6, q -1 and remainder 1, which
        // makes 1 sheet.
        const int t = s - per;
        const int q = int(std::floor(float(t) / float(per)));
        const int remainder = t - q * per > 0 ? 1 : 0;
        // A table count of 0 can make s negative; on a grid of one label the sum would then be -1,
        // so it is held at 0.
        const int sheets = std::max(q + remainder + 1, 0);
        m_nSheetsNeeded = sheets * m_nPagesToPrint;
        SetFieldText(m_edtPages, QString::asprintf("%d", m_nSheetsNeeded));
    }
    Repaint();
}

void CPrintDlg::OnCbnSelchangePrinter()
{
    const int index = m_cboPrinter->currentIndex();
    if (index >= 0) {
        // Another printer keeps the orientation the dialog had: the layout
        // was chosen for it.
        const int orientation = PrinterQueries::GetPrinterOrientation();
        if (PrinterQueries::SelectPrinter(index)) {
            PrinterQueries::SetPrinterOrientation(orientation);
        } else {
            // The queue went after the list was read: say so, and show the
            // list as it is now, with the printer still in use.
            const QStringList entries = PrinterEntries();
            PrintQueueInfo gone;
            // The name is taken from the old entries, before FillPrinterList clears them.
            gone.name = index < entries.size() ? entries.at(index) : QString();
            AfxMessageBox(PrintQueue::StateNote(gone), MB_OK | MB_ICONEXCLAMATION);
            FillPrinterList();
            return;
        }
    }
    UpdatePrinterState();
    UpdatePrinterSheet();
    Repaint();
}

// The setting is changed first and UpdatePrinterSheet then reads it back, so the radios and the
// sheet show what the printer settings hold, not merely what was clicked.
void CPrintDlg::OnBnClickedPortrait()
{
    PrinterQueries::SetPrinterOrientation(PrinterQueries::kPortrait);
    UpdatePrinterSheet();
    Repaint();
}

void CPrintDlg::OnBnClickedLandscape()
{
    PrinterQueries::SetPrinterOrientation(PrinterQueries::kLandscape);
    UpdatePrinterSheet();
    Repaint();
}

void CPrintDlg::OnBnClickedPageSetup()
{
    if (CLumettoApp* app = AfxGetApp())
        app->OnFilePrintSetup();
    FillPrinterList();
}

void CPrintDlg::OnCbnSelchangeRowsCols()
{
    // The start fields are not checked against the new grid here. If five rows become two while
    // the start row is 4, it stays 4 until edited, and OnOK refuses to close.
    UpdateSheetCount();
}

// Serves both start fields: reads the text after each change and keeps start between 1 and the
// selected count. Emptied or non-numeric text becomes 1 at once, and with five rows a typed 7
// becomes 5. Field and member are set together, so UpdateSheetCount and the preview can use the
// member.
void CPrintDlg::OnEnChangeStart(QLineEdit* edit, QComboBox* grid, int& start)
{
    const int count = GridCount(grid);
    int n = 0;
    if (!ParseInt(edit->text(), n))
        n = 0;
    if (n <= 0) {
        SetFieldText(edit, QStringLiteral("1"));
        start = 1;
    } else if (n > count) {
        SetFieldText(edit, QString::asprintf("%d", count));
        start = count;
    } else {
        start = n;
    }
    UpdateSheetCount();
}

void CPrintDlg::OnEnChangeStartRow()
{
    OnEnChangeStart(m_edtStartRow, m_cboRows, m_nStartRow);
}

void CPrintDlg::OnEnChangeStartCol()
{
    OnEnChangeStart(m_edtStartCol, m_cboCols, m_nStartCol);
}

// Gives the preview and the focus-out checks a number without any message; a result that is not
// finite counts as 0. ReadFields is stricter and wants the whole text to be a number.
double CPrintDlg::LeadingDecimal(const QString& text)
{
    double value = 0.0;
    DecimalText::ReadLeading(text, value);
    return std::isfinite(value) ? value : 0.0;
}

// Runs when the field loses the focus, not at each keystroke, so a half-typed number is not
// corrected under the user's hands. The preview takes its lengths from the field texts, hence the
// repaint after the correction.
void CPrintDlg::OnEnKillfocusRowGap()
{
    KeepGapInRange(m_edtRowGap, LeadingDecimal(m_edtRowGap->text()));
    Repaint();
}

void CPrintDlg::OnEnKillfocusColGap()
{
    KeepGapInRange(m_edtColGap, LeadingDecimal(m_edtColGap->text()));
    Repaint();
}

void CPrintDlg::OnEnKillfocusLeftMargin()
{
    // 0 and 15 themselves are accepted; a value such as -1 puts "0.25" back, where a gap would
    // have gone to the nearer limit.
    ResetMarginOutOfRange(m_edtLeftMargin, LeadingDecimal(m_edtLeftMargin->text()), QStringLiteral("0.25"));
    Repaint();
}

void CPrintDlg::OnEnKillfocusTopMargin()
{
    ResetMarginOutOfRange(m_edtTopMargin, LeadingDecimal(m_edtTopMargin->text()), QStringLiteral("0.07"));
    Repaint();
}

bool CPrintDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_edtRowGap)
            OnEnKillfocusRowGap();
        else if (watched == m_edtColGap)
            OnEnKillfocusColGap();
        else if (watched == m_edtLeftMargin)
            OnEnKillfocusLeftMargin();
        else if (watched == m_edtTopMargin)
            OnEnKillfocusTopMargin();
    }
    // The event is passed on after the check as well, because the line edit needs its own
    // focus-out handling.
    return QDialog::eventFilter(watched, event);
}

void CPrintDlg::OnBnClickedEstimate()
{
    // Counting first brings m_nSheetsNeeded up to date for the message.
    UpdateSheetCount();
    if (m_nRecordCount >= 0)
        AfxMessageBox(QStringLiteral("You have a total of %1 linked to this print job.\n\n"
                                     "With the current print options you selected you need \n"
                                     "%2 to print all your records!")
                          .arg(Counted(m_nRecordCount - 1, "record", "records"),
                               Counted(m_nSheetsNeeded, "sheet", "sheets")));
    else
        AfxMessageBox(QStringLiteral("If you have database-linked-text you can click this \n"
                                     "button to estimate the total number of sheets needed \n"
                                     "to print all your records!"));
}

// Draws the sheet and its labels from what the controls read at this moment, so choices not yet
// confirmed by OK show at the next repaint. Nothing is clipped to the sheet, so labels that stick
// out beyond the paper can be seen doing so.
void CPrintDlg::OnPaint(QPainter& dc, const QSize& client)
{
    // 1. Margins and gaps in preview pixels, from the fields as they read.
    const double scale = double(kPreviewPixelsPerInch) * double(m_fPreviewScale);
    auto pixels = [scale](const QLineEdit* edit) {
        // m_fPreviewScale is 1 / 2.54 on a metric display, so 2.54 typed there and 1 typed in
        // inches give the same number of pixels.
        const double value = std::clamp(LeadingDecimal(edit->text()), -kPreviewLengthLimit, kPreviewLengthLimit);
        return float(value * scale);
    };
    const float leftMargin = pixels(m_edtLeftMargin);
    const float topMargin = pixels(m_edtTopMargin);
    const float colGap = pixels(m_edtColGap);
    const float rowGap = pixels(m_edtRowGap);

    // 2. The sheet, as large as the box allows.
    const float availableWidth = float(client.width() - 20);
    const float availableHeight = float(client.height() - 30);
    if (availableWidth <= 0 || availableHeight <= 0)
        return;
    const float paperWidth = float(m_nSheetWidth > 0 ? m_nSheetWidth : 850);
    const float paperHeight = float(m_nSheetHeight > 0 ? m_nSheetHeight : 1100);
    // The full width is tried first, then the full height if the result is too tall. A box of 230
    // by 300 leaves 210 by 270: paper of 850 by 1100 would be 271.8 high at full width, so the
    // height becomes 270 and the width 208.6.
    float sheetHeight = availableWidth * paperHeight / paperWidth;
    float sheetWidth = std::min(sheetHeight * paperWidth / paperHeight, availableWidth);
    if (sheetHeight > availableHeight) {
        sheetHeight = availableHeight;
        sheetWidth = sheetHeight * paperWidth / paperHeight;
    }
    const QRectF sheet(10, 20, sheetWidth, sheetHeight);
    dc.fillRect(sheet, Qt::white);
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(sheet);

    // 3. One label.
    const float cellWidth = sheetWidth * float(m_nDesignWidth) / paperWidth;
    // The label keeps its share of the paper: a design 550 high on paper 1100 high takes half the
    // height of the drawn sheet.
    const float cellHeight = sheetHeight * float(m_nDesignHeight) / paperHeight;

    // 4, 5. The grid: labels before the first one outlined, the others
    // filled with the page.
    const int rows = GridCount(m_cboRows);
    const int cols = GridCount(m_cboCols);
    const QPen outline(QColor(0, 0, 160, 255), 1);
    const QColor labelFill(255, 255, 192, 255);
    // A thumbnail larger than a label is shrunk by averaging its pixels: a
    // fine pattern (a hatch's lines a few pixels apart) shows as its tint,
    // where picking one pixel in two or three would leave bare stripes.
    QImage thumbnail;
    if (m_pThumbnail && !m_pThumbnail->isNull()) {
        thumbnail = *m_pThumbnail;
        // Scaled once before the loops, for all cells alike, and only when the label is smaller in
        // both directions; otherwise drawImage fits the image to the cell. The image behind
        // m_pThumbnail is not altered.
        const QSize label(qRound(cellWidth), qRound(cellHeight));
        if (label.width() > 0 && label.height() > 0 && label.width() < thumbnail.width()
            && label.height() < thumbnail.height())
            thumbnail = thumbnail.scaled(label, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x = float(c) * (cellWidth + colGap) + leftMargin + 10;
            const float y = float(r) * (cellHeight + rowGap) + topMargin + 20;
            const QRectF cell(x, y, cellWidth, cellHeight);
            // r and c count from 0, the start members from 1. With a start at row 2, column 3, all
            // of row 1 and the first two labels of row 2 stay empty.
            const bool beforeFirst = r + 1 < m_nStartRow || (r + 1 == m_nStartRow && c + 1 < m_nStartCol);
            if (!beforeFirst) {
                dc.fillRect(cell, labelFill);
                if (!thumbnail.isNull())
                    dc.drawImage(cell, thumbnail);
            }
            dc.setPen(outline);
            dc.drawRect(cell);
        }
    }
}

bool CPrintDlg::ReadFields()
{
    // Every field is read before any member changes, so a refused entry
    // leaves the members (the estimate's page count among them) as they were.
    auto refuse = [](QLineEdit* edit, const QString& message) {
        // The message comes before the focus change, so the user returns to the refused field with
        // its text selected, ready to be typed over.
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    int pages = 0;
    int startRow = 0;
    int startCol = 0;
    if (!ParseInt(m_edtPages->text(), pages))
        return refuse(m_edtPages, kParseIntMessage);
    if (!ParseInt(m_edtStartRow->text(), startRow))
        return refuse(m_edtStartRow, kParseIntMessage);
    if (!ParseInt(m_edtStartCol->text(), startCol))
        return refuse(m_edtStartCol, kParseIntMessage);
    float lengths[4] = {};
    // The order must match the assignments from lengths[0] to lengths[3] below.
    QLineEdit* const lengthEdits[4] = {m_edtRowGap, m_edtColGap, m_edtTopMargin, m_edtLeftMargin};
    for (int i = 0; i < 4; ++i)
        if (!ParseFloat(lengthEdits[i]->text(), lengths[i]))
            return refuse(lengthEdits[i], kParseRealMessage);
    // Labels that would fall off the paper are named before anything
    // prints; the user may go back to the dialog.
    if (!ConfirmLabelsOnPaper())
        return false;

    m_nPagesToPrint = pages;
    m_nStartRow = startRow;
    m_nStartCol = startCol;
    m_fRowGap = lengths[0];
    m_fColGap = lengths[1];
    m_fTopMargin = lengths[2];
    m_fLeftMargin = lengths[3];
    // From here the two members hold zero-based indexes rather than counts; GetLayout adds the 1
    // again. Three rows are stored as 2.
    m_nRows = std::max(m_cboRows->currentIndex(), 0);
    m_nCols = std::max(m_cboCols->currentIndex(), 0);
    m_bCropMarks = m_chkCropMarks->isChecked();
    m_bCornerMarks = m_chkCornerMarks->isChecked();
    return true;
}

void CPrintDlg::accept()
{
    OnOK();
}

// Escape and closing the window arrive here as well as the Cancel button, so the catalogue is
// released in each case.
void CPrintDlg::reject()
{
    OnCancel();
}

// Checks the start members against the grid as selected now, since a grid made smaller after the
// start was entered is not checked earlier. Each refusal returns before QDialog::accept, which
// leaves the dialog open and the catalogue in place.
void CPrintDlg::OnOK()
{
    // 1-3. The first label must lie on the sheet.
    const int rows = GridCount(m_cboRows);
    const int cols = GridCount(m_cboCols);
    if (m_nStartRow > rows) {
        AfxMessageBox(QStringLiteral("You have chosen:\n\tNo. Of Rows = ") + QString::asprintf("%d", rows)
                      + QStringLiteral("\n\tStart Printing From Row = ") + QString::asprintf("%d", m_nStartRow)
                      + QStringLiteral("\n\nStart Printing From Row number cannot exceed total No. Rows\n"
                                       "on a sheet. Please correct Start Printing From Row number!"));
        return;
    }
    if (m_nStartCol > cols) {
        AfxMessageBox(QStringLiteral("You have chosen:\n\tNo. Of Columns = ") + QString::asprintf("%d", cols)
                      + QStringLiteral("\n\tStart Printing From Col = ") + QString::asprintf("%d", m_nStartCol)
                      + QStringLiteral("\n\nStart Printing From Column number cannot exceed total No. Columns\n"
                                       "on a sheet. Please correct Start Printing From Column number!"));
        return;
    }
    // 4. The fields into the members; a field that does not read keeps the
    // dialog open.
    if (!ReadFields())
        return;
    m_pCatalogue.reset();
    // Named with its class, because a plain accept() would call the override and come back to OnOK
    // without end.
    QDialog::accept();
}

// Closes without ReadFields, so the entries in the fields are dropped. Printer and orientation
// were set as they were clicked, and this method puts none of that back.
void CPrintDlg::OnCancel()
{
    m_pCatalogue.reset();
    QDialog::reject();
}
