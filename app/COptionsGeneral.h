#pragma once
// Tools > Options...: the "Options" sheet with its one page, COptionsGeneral
// (grid, inner border, smoothing, display unit, tips). The design view runs
// it through RunOptionsDialog, for the menu command and for a double click on
// an empty part of the page or on a background.

#include <QDialog>
#include <QRgb>
#include <QString>
#include <QWidget>

class CColorPickerCombo;
class CLumettoView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QRadioButton;
class QTabWidget;

class COptionsGeneral : public QWidget {
    Q_OBJECT
public:
    explicit COptionsGeneral(QWidget* parent = nullptr);

    // Shows the members in the controls, fills the grid-size list and reads
    // the tip settings. Called when the sheet is about to show the page.
    void OnInitDialog();
    // Controls to members (bSaveAndValidate) or members to controls: grid
    // colour, grid type, the "Display Grid", "Display Inner Border" and
    // "Antialias" boxes, grid size and unit.
    void DoDataExchange(bool bSaveAndValidate);

    // Handlers of "Display Grid", "Show Tip at Startup" and "Show Other
    // Tips/Messages".
    void OnBnClickedDisplayGrid();
    void OnBnClickedShowTipAtStartup();
    void OnBnClickedShowOtherTips();

    // The grid sizes offered, in hundredths of an inch.
    static QStringList GridSizes();
    // Selects the entry whose text is the text (ignoring case and the
    // spaces around it); selects nothing when no entry is, so a size the
    // list lacks is never taken for another that begins with it.
    static void SelectString(QComboBox& combo, const QString& text);

    // Show the tip of the day at start-up: 1 yes, 0 no.
    int m_bShowTip = 1;
    // Message tips: 0 hide them all, 1 show them all, 2 leave them.
    int m_nShowOtherTips = 0;
    // Display unit: 0 inch, 1 cm.
    int m_nUnit = 0;
    CColorPickerCombo* m_cboGridColor = nullptr;   // 1062
    QRgb m_clrGrid = 0xFF000000;
    bool m_bDisplayGrid = false;
    bool m_bInnerBorder = false;
    bool m_bAntialias = false;
    QComboBox* m_cboGridSize = nullptr;            // 1061
    // Grid size in hundredths of an inch, as decimal text.
    QString m_strGridSize = QStringLiteral("40");
    // 0 dotted, 1 solid.
    int m_nGridType = 0;

    QCheckBox* m_btnDisplayGrid = nullptr;         // 1059
    QCheckBox* m_btnInnerBorder = nullptr;         // 1100
    QCheckBox* m_btnAntialias = nullptr;           // 1175
    QRadioButton* m_btnDottedGrid = nullptr;       // 1065
    QRadioButton* m_btnSolidGrid = nullptr;        // 1066
    QRadioButton* m_btnInch = nullptr;             // 1200
    QRadioButton* m_btnCm = nullptr;               // 1189
    QCheckBox* m_btnShowTip = nullptr;             // 1123
    QCheckBox* m_btnShowOtherTips = nullptr;       // 1193, three states

private:
    QButtonGroup* m_grpGridType = nullptr;
    QButtonGroup* m_grpUnit = nullptr;
};

// The "Options" sheet: the page, OK and Cancel (no Apply). OK takes the
// page's controls into its members.
class COptionsSheet : public QDialog {
    Q_OBJECT
public:
    explicit COptionsSheet(QWidget* parent = nullptr);

    QTabWidget* m_tabs = nullptr;
    COptionsGeneral* m_pageGeneral = nullptr;
    QDialogButtonBox* m_buttons = nullptr;

protected:
    void accept() override;
};

// Tools > Options... for the view: loads the page from the view's grid
// settings, g_bAntialias, g_bMetricUnits and "ShowTip", runs the sheet and on
// OK gives the view and the globals the new values, writes "TIP100" to
// "TIP110" of "Options\TipMsg" unless the message-tip box was left undecided,
// repaints the view, marks the publication modified and stores the grid
// settings. Returns true on OK.
bool RunOptionsDialog(CLumettoView* view);
