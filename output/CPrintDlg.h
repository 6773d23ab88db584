#pragma once
// "Print Options": runs before every print and print preview. It chooses
// the printer and its orientation, lays the publication page out as a grid
// of labels on the printer sheet (rows, columns, gaps, margins), the first
// label to print on the first sheet, crop and corner marks and the number of
// sheets, estimates the sheets a mail merge needs and paints a reduced
// preview of the sheet. A publication whose size matches a label sheet of
// the size catalogue gets that sheet's layout the first time.
//
// The caller fills the members (or SetLayout plus the document's values),
// runs the dialog and on OK reads them back (GetLayout). Gaps and margins
// are in the display unit (m_bMetric); the sheet and design sizes are
// hundredths of an inch. Printer and orientation changes act on the
// application's printer settings at once, so Cancel keeps them.

#include "output/PrintLayout.h"

#include <QDialog>
#include <QString>
#include <memory>

class CLabel;
class CSizeCatalogue;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

// A value with "%2.1f" .. "%2.4f" for 1 to 4 places, "%2f" otherwise.
QString FormatDecimal(double value, int places);
QString FormatDecimalF(float value, int places);

class CPrintDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 286 };
    // Control ids.
    enum {
        IDC_EDIT_LEFT_MARGIN = 1046,
        IDC_EDIT_TOP_MARGIN = 1047,
        IDC_EDIT_PAGES = 1093,
        IDC_COMBO_ROWS = 1094,
        IDC_COMBO_COLS = 1095,
        IDC_CHECK_CROP_MARKS = 1096,
        IDC_CHECK_CORNER_MARKS = 1097,
        IDC_EDIT_ROW_GAP = 1098,
        IDC_EDIT_COL_GAP = 1100,
        IDC_GROUP_LAYOUT = 1113,
        IDC_BUTTON_RESTORE_DEFAULTS = 1116,
        IDC_STATIC_DESIGN_SIZE = 1122,
        IDC_EDIT_START_ROW = 1144,
        IDC_EDIT_START_COL = 1145,
        IDC_STATIC_STATUS = 1150,
        IDC_BUTTON_ESTIMATE = 1151,
        IDC_COMBO_PRINTER = 1186,
        IDC_BUTTON_PAGE_SETUP = 1187,
        IDC_RADIO_PORTRAIT = 1188,
        IDC_RADIO_LANDSCAPE = 1189,
        IDC_STATIC_SHEET_SIZE = 1190,
        IDC_STATIC_UNIT_ROW_GAP = 1201,
        IDC_STATIC_UNIT_COL_GAP = 1202,
        IDC_STATIC_UNIT_TOP_MARGIN = 1203,
        IDC_STATIC_UNIT_LEFT_MARGIN = 1204
    };
    // Rows and columns offered: 1 to 20.
    static constexpr int kMaxGrid = 20;
    // Preview pixels per inch.
    static constexpr float kPreviewPixelsPerInch = 15.0f;

    explicit CPrintDlg(QWidget* parent = nullptr);
    ~CPrintDlg() override;

    // Built when the dialog starts, freed when it closes.
    std::unique_ptr<CSizeCatalogue> m_pCatalogue;
    // Last sheet count the estimate computed.
    int m_nSheetsNeeded = 0;
    CLabel* m_lblSheetSize = nullptr;
    CLabel* m_lblDesignSize = nullptr;
    // Display unit to inches for the preview: 1 for inches, 1/2.54 for cm.
    float m_fPreviewScale = 1.0f;
    // The current page, made by the caller; may be none; the caller owns it.
    const QImage* m_pThumbnail = nullptr;
    // Printer sheet, hundredths of an inch: set by the caller from the
    // document, overwritten from the printer whenever the sheet text is
    // refreshed.
    int m_nSheetWidth = 850;
    int m_nSheetHeight = 1100;
    QComboBox* m_cboPrinter = nullptr;
    // The publication's category.
    int m_nCategory = 0;
    // Display unit of the length fields: 1 centimetres, 0 inches.
    int m_bMetric = 0;
    // "Pages To Print".
    int m_nPagesToPrint = 1;
    // Gaps and margins in the display unit.
    float m_fRowGap = 0.0f;
    float m_fColGap = 0.0f;
    float m_fTopMargin = 0.0f;
    float m_fLeftMargin = 0.0f;
    // Publication page size, hundredths of an inch.
    int m_nDesignWidth = 850;
    int m_nDesignHeight = 1100;
    // Rows of the mail-merge table with its column-name row; -1 when the
    // design has no database text.
    int m_nRecordCount = -1;
    // On entry label rows and columns (0: no layout chosen yet); after OK
    // the lists' indexes, that is count - 1.
    int m_nRows = 0;
    int m_nCols = 0;
    // First label on the first sheet, 1-based.
    int m_nStartRow = 1;
    int m_nStartCol = 1;
    bool m_bCropMarks = false;
    bool m_bCornerMarks = false;

    // The view's layout in (lengths in inches, shown in the display unit
    // metric), and back after OK. SetLayout leaves the pages to print, the
    // sizes, the category and the record count to the caller.
    void SetLayout(const PrintLayout& layout, bool metric);
    void GetLayout(PrintLayout& layout) const;

    // Operations and handlers.
    void OnInitDialog();
    void FillPrinterList();
    void UpdatePrinterSheet();
    // Names the chosen queue below the list when it is paused, does not
    // take jobs or has gone; hides the note otherwise.
    void UpdatePrinterState();
    void UpdateStatusText();
    void UpdateSheetCount();
    // Over catalogue rows first..last: the first label sheet of the design's
    // size presets the layout (when none was chosen) and names the sheet.
    bool MatchesSheetSize(int first, int last);
    void OnCbnSelchangePrinter();
    void OnBnClickedPortrait();
    void OnBnClickedLandscape();
    void OnBnClickedPageSetup();
    void OnCbnSelchangeRowsCols();
    void OnEnChangeStartRow();
    void OnEnChangeStartCol();
    void OnEnKillfocusRowGap();
    void OnEnKillfocusColGap();
    void OnEnKillfocusLeftMargin();
    void OnEnKillfocusTopMargin();
    void OnBnClickedEstimate();
    // Paints the layout preview for a group box client of that size.
    void OnPaint(QPainter& dc, const QSize& client);
    void OnOK();
    void OnCancel();
    void NoOperation() {}

    // The entry of a printer list named name. The entry of that very name
    // comes first, so that "Office" never picks "Office Color"; without
    // one, the entry whose text begins with name (ignoring case; the
    // settings may hold only part of a long name), searching from entry 1
    // to the end, then entry 0; -1 for none.
    static int FindPrinterEntry(const QStringList& entries, const QString& name);
    // The sheet name of a catalogue row: the name after its first ":", the
    // whole name when it has none.
    static QString SheetNameOf(const QString& rowName);
    // The value of a typed decimal as far as it reads as a number (0 when
    // it does not start with one), as the field checks read it.
    static double LeadingDecimal(const QString& text);

    // Labels on the paper. How many labels of each sheet (for a booklet, of
    // the two pages of a side) fall off the paper with a layout (lengths in
    // inches): on the printer's sheet as it lies now, or turned the other
    // way.
    int LabelsOffPaper(const PrintLayout& layout, bool turned) const;
    // Sets the orientation the category prints in; the other one when the
    // layout falls off the paper that way and fits it the other.
    void PresetOrientation(int orientation);
    // At OK: when labels fall off the paper in the orientation chosen, says
    // how many and which orientation fits, and asks whether to print
    // anyway. False to go back to the dialog.
    bool ConfirmLabelsOnPaper();

    // The name of the label sheet matched at the start; empty for none.
    QString MatchedSheetName() const { return m_strSheetName; }

    // Controls.
    QRadioButton* PortraitRadio() const { return m_radPortrait; }
    QRadioButton* LandscapeRadio() const { return m_radLandscape; }
    QPushButton* PageSetupButton() const { return m_btnPageSetup; }
    // The note on the chosen queue (hidden while it prints).
    QLabel* PrinterStateText() const { return m_lblPrinterState; }
    QCheckBox* CropMarksCheck() const { return m_chkCropMarks; }
    QCheckBox* CornerMarksCheck() const { return m_chkCornerMarks; }
    QLineEdit* StartRowEdit() const { return m_edtStartRow; }
    QLineEdit* StartColEdit() const { return m_edtStartCol; }
    QLineEdit* PagesEdit() const { return m_edtPages; }
    QPushButton* EstimateButton() const { return m_btnEstimate; }
    QComboBox* RowsCombo() const { return m_cboRows; }
    QComboBox* ColsCombo() const { return m_cboCols; }
    QLineEdit* RowGapEdit() const { return m_edtRowGap; }
    QLineEdit* ColGapEdit() const { return m_edtColGap; }
    QLineEdit* TopMarginEdit() const { return m_edtTopMargin; }
    QLineEdit* LeftMarginEdit() const { return m_edtLeftMargin; }
    // The unit labels 1201 to 1204 (index 0 to 3).
    QLabel* UnitLabel(int index) const;
    QGroupBox* LayoutGroup() const { return m_grpLayout; }
    QLabel* StatusText() const { return m_txtStatus; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Field exchange into the members; false, after the message, when a
    // field does not parse (its field gets the focus), or when labels fall
    // off the paper and the user goes back to the dialog.
    bool ReadFields();
    void SelectGrid();
    // The printer names of the list's entries, in order.
    QStringList PrinterEntries() const;
    void OnEnChangeStart(QLineEdit* edit, QComboBox* grid, int& start);
    void Repaint();
    // The layout of the members as the dialog starts (no grid counts as one
    // label), and of the fields as they read now (false when one does not
    // read as a number); lengths in inches.
    PrintLayout MemberLayout() const;
    bool FieldLayout(PrintLayout& layout) const;

    QString m_strSheetName;
    QLabel* m_lblPrinterState = nullptr;
    QRadioButton* m_radPortrait = nullptr;
    QRadioButton* m_radLandscape = nullptr;
    QButtonGroup* m_grpOrientation = nullptr;
    QPushButton* m_btnPageSetup = nullptr;
    QCheckBox* m_chkCropMarks = nullptr;
    QCheckBox* m_chkCornerMarks = nullptr;
    QLineEdit* m_edtStartRow = nullptr;
    QLineEdit* m_edtStartCol = nullptr;
    QLineEdit* m_edtPages = nullptr;
    QPushButton* m_btnEstimate = nullptr;
    QComboBox* m_cboRows = nullptr;
    QComboBox* m_cboCols = nullptr;
    QLineEdit* m_edtRowGap = nullptr;
    QLineEdit* m_edtColGap = nullptr;
    QLineEdit* m_edtTopMargin = nullptr;
    QLineEdit* m_edtLeftMargin = nullptr;
    QLabel* m_lblUnits[4] = {};
    QGroupBox* m_grpLayout = nullptr;
    QLabel* m_txtStatus = nullptr;
    QPushButton* m_btnRestoreDefaults = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
