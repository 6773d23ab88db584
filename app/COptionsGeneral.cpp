/*
 * Lets the user edit the view's grid, border, antialias, unit and tip settings in a one-page
 * sheet. RunOptionsDialog copies the view's fields and two globals into the page's members, and
 * OnInitDialog moves those into the controls. On OK the sheet's accept calls DoDataExchange(true)
 * to bring the controls back into the members, and RunOptionsDialog then copies them to the view
 * and the globals. Cancel skips both steps, so the edits are dropped with the sheet. The exception
 * is the box for other tips, which writes its setting at the moment of the click.
 */
#include "app/COptionsGeneral.h"

#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/CColorPickerCombo.h"
#include "elements/CElement.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <tuple>

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kTipSection = QStringLiteral("Options\\TipMsg");

// A three-state box that steps unchecked, checked, undecided, unchecked.
class ThreeStateBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt's own order for a three-state box goes from unchecked to partially checked and then to
    // checked, so the step is replaced here.
    void nextCheckState() override
    {
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }
};

// The box's state as the program counts it: 0 unchecked, 1 checked, 2
// undecided.
int ButtonState(const QCheckBox& box)
{
    // Qt numbers partially checked as 1 and checked as 2, the reverse of the values used here, so
    // a plain cast would swap them.
    switch (box.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// Checks the button whose id is the value. A value without a button, such as the -1 that checkedId
// gives when nothing is checked, clears the whole group, so "none" survives a round trip through
// DoDataExchange.
void SetRadio(QButtonGroup& group, int value)
{
    QAbstractButton* button = group.button(value);
    if (button) {
        button->setChecked(true);
        return;
    }
    // No button for the value: none is checked.
    group.setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so this loop works only
    // while exclusivity is lifted.
    for (QAbstractButton* b : group.buttons())
        b->setChecked(false);
    group.setExclusive(true);
}

template <class Button>
Button* MakeButton(const QString& text, const char* id, QWidget* parent)
{
    auto* button = new Button(text, parent);
    button->setObjectName(QLatin1String(id));
    return button;
}

} // namespace

COptionsGeneral::COptionsGeneral(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("1544"));

    auto* grid = new QGroupBox(this);
    grid->setObjectName(QStringLiteral("1087"));
    m_btnDisplayGrid = MakeButton<QCheckBox>(QStringLiteral("Display Grid"), "1059", grid);
    m_cboGridColor = new CColorPickerCombo(grid);
    m_cboGridColor->setObjectName(QStringLiteral("1062"));
    // The grid's own grey has a name, rather than reading "More...".
    m_cboGridColor->AddNamedColor(QStringLiteral("Light Grey"), CLumettoView::kDefaultGridColor);
    m_cboGridColor->setMinimumWidth(130);
    m_cboGridSize = new QComboBox(grid);
    m_cboGridSize->setObjectName(QStringLiteral("1061"));
    auto* gridType = new QGroupBox(QStringLiteral("Grid Type"), grid);
    m_btnDottedGrid = MakeButton<QRadioButton>(QStringLiteral("Dotted Grid"), "1065", gridType);
    m_btnSolidGrid = MakeButton<QRadioButton>(QStringLiteral("Solid Grid"), "1066", gridType);
    m_grpGridType = new QButtonGroup(this);
    // The ids are the very values m_nGridType holds, 0 for dotted and 1 for solid, so loading and
    // saving need no translation. The unit group below works the same way, with 0 for inch and 1
    // for cm; changing an id changes the meaning of the stored value.
    m_grpGridType->addButton(m_btnDottedGrid, 0);
    m_grpGridType->addButton(m_btnSolidGrid, 1);
    auto* typeLayout = new QVBoxLayout(gridType);
    typeLayout->addWidget(m_btnDottedGrid);
    typeLayout->addWidget(m_btnSolidGrid);

    auto* gridLayout = new QGridLayout(grid);
    gridLayout->addWidget(m_btnDisplayGrid, 0, 0, 1, 2);
    gridLayout->addWidget(new QLabel(QStringLiteral("Grid Color"), grid), 1, 0);
    gridLayout->addWidget(m_cboGridColor, 1, 1);
    gridLayout->addWidget(new QLabel(QStringLiteral("Grid Size"), grid), 2, 0);
    gridLayout->addWidget(m_cboGridSize, 2, 1);
    gridLayout->addWidget(gridType, 3, 0, 1, 2);

    m_btnInnerBorder = MakeButton<QCheckBox>(QStringLiteral("Display Inner Border"), "1100", this);
    m_btnAntialias = MakeButton<QCheckBox>(QStringLiteral("Antialias (Smooth Edge Draw)"), "1175", this);
    auto* unit = new QGroupBox(QStringLiteral("Measurement Unit"), this);
    m_btnInch = MakeButton<QRadioButton>(QStringLiteral("Inch (Imperial Units)"), "1200", unit);
    m_btnCm = MakeButton<QRadioButton>(QStringLiteral("Cm (Metric Units)"), "1189", unit);
    m_grpUnit = new QButtonGroup(this);
    m_grpUnit->addButton(m_btnInch, 0);
    m_grpUnit->addButton(m_btnCm, 1);
    auto* unitLayout = new QVBoxLayout(unit);
    unitLayout->addWidget(m_btnInch);
    unitLayout->addWidget(m_btnCm);
    m_btnShowTip = MakeButton<QCheckBox>(QStringLiteral("Show Tip at Startup"), "1123", this);
    m_btnShowOtherTips = MakeButton<ThreeStateBox>(QStringLiteral("Show Other Tips/Messages"), "1193", this);
    m_btnShowOtherTips->setTristate(true);

    auto* right = new QVBoxLayout;
    right->addWidget(m_btnInnerBorder);
    right->addWidget(m_btnAntialias);
    right->addWidget(unit);
    right->addWidget(m_btnShowTip);
    right->addWidget(m_btnShowOtherTips);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(right, 1);

    // toggled also fires when code changes the state, so these two handlers follow setChecked as
    // well as the mouse. It stays silent when the state is already the wanted one.
    connect(m_btnDisplayGrid, &QCheckBox::toggled, this, [this] { OnBnClickedDisplayGrid(); });
    connect(m_btnShowTip, &QCheckBox::toggled, this, [this] { OnBnClickedShowTipAtStartup(); });
    // Only a click writes "ShowMsgTips"; setting up the box does not.
    connect(m_btnShowOtherTips, &QCheckBox::clicked, this, [this] { OnBnClickedShowOtherTips(); });
}

QStringList COptionsGeneral::GridSizes()
{
    return {QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60"),
            QStringLiteral("100")};
}

// Selects the entry that equals the whole trimmed text, ignoring case; a prefix is not enough, so
// "4" does not pick "40". Without a match nothing is selected, which DoDataExchange relies on to
// keep a size that is not in the list.
void COptionsGeneral::SelectString(QComboBox& combo, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    combo.setCurrentIndex(-1);
}

// Moves values between members and controls: true reads the controls into the members, false fills
// the controls from them. The tip boxes are not part of it; their click handlers and OnInitDialog
// keep those members up to date.
void COptionsGeneral::DoDataExchange(bool bSaveAndValidate)
{
    DDX_ColorPicker(bSaveAndValidate, *m_cboGridColor, m_clrGrid);
    if (bSaveAndValidate) {
        m_nGridType = m_grpGridType->checkedId();
        m_bDisplayGrid = m_btnDisplayGrid->isChecked();
        m_bInnerBorder = m_btnInnerBorder->isChecked();
        m_bAntialias = m_btnAntialias->isChecked();
        // With nothing chosen in the list the size stays as it was, rather
        // than becoming an unreadable empty text (grid size 0).
        if (m_cboGridSize->currentIndex() >= 0)
            m_strGridSize = m_cboGridSize->currentText();
        m_nUnit = m_grpUnit->checkedId();
    } else {
        SetRadio(*m_grpGridType, m_nGridType);
        m_btnDisplayGrid->setChecked(m_bDisplayGrid);
        m_btnInnerBorder->setChecked(m_bInnerBorder);
        m_btnAntialias->setChecked(m_bAntialias);
        SelectString(*m_cboGridSize, m_strGridSize);
        SetRadio(*m_grpUnit, m_nUnit);
    }
}

// Needs the page's members filled in beforehand, except those of the two tip boxes, which are set
// here.
void COptionsGeneral::OnInitDialog()
{
    m_cboGridSize->clear();
    DoDataExchange(false);
    m_cboGridSize->addItems(GridSizes());
    // The list was still empty during the exchange above, so nothing could be selected there, and
    // adding items to an empty combo box makes the first one current. Without this second
    // selection a size of 40 would show as 12.
    SelectString(*m_cboGridSize, m_strGridSize);
    // Called directly because a box that was already unticked sends no toggled signal, and the
    // colour and size lists would stay enabled.
    OnBnClickedDisplayGrid();

    m_nShowOtherTips = 0;
    m_btnShowOtherTips->setCheckState(Qt::Unchecked);

    // The default of -1 counts as ticked like any other value but 0. The result replaces whatever
    // the caller put into m_bShowTip.
    const int showTip = Settings::GetProfileInt(kOptions, QStringLiteral("ShowTip"), -1);
    m_btnShowTip->setChecked(showTip != 0);
    // The value follows what the box shows, so a missing "ShowTip" (shown
    // ticked) is stored as 1.
    m_bShowTip = showTip != 0 ? 1 : 0;
}

void COptionsGeneral::OnBnClickedDisplayGrid()
{
    const bool enable = m_btnDisplayGrid->isChecked();
    m_cboGridColor->setEnabled(enable);
    m_cboGridSize->setEnabled(enable);
}

void COptionsGeneral::OnBnClickedShowTipAtStartup()
{
    m_bShowTip = m_btnShowTip->isChecked() ? 1 : 0;
}

// Stores the state at once, so the written value remains even if the sheet is cancelled
// afterwards. The member is kept too, for RunOptionsDialog to use after OK.
void COptionsGeneral::OnBnClickedShowOtherTips()
{
    m_nShowOtherTips = ButtonState(*m_btnShowOtherTips);
    Settings::WriteProfileInt(kOptions, QStringLiteral("ShowMsgTips"), m_nShowOtherTips);
}

// --- the sheet -----------------------------------------------------------------

COptionsSheet::COptionsSheet(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Options"));
    setObjectName(QStringLiteral("COptionsSheet"));
    // A property sheet: its one page under a tab of its own.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("OptionsTabs"));
    m_pageGeneral = new COptionsGeneral(m_tabs);
    m_tabs->addTab(m_pageGeneral, QStringLiteral("General"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_buttons);
}

void COptionsSheet::accept()
{
    // Must come before the dialog closes with Accepted, because RunOptionsDialog reads the page's
    // members and not its controls.
    m_pageGeneral->DoDataExchange(true);
    QDialog::accept();
}

bool RunOptionsDialog(CLumettoView* view)
{
    if (!view)
        return false;
    COptionsSheet sheet(view->window());
    COptionsGeneral& page = *sheet.m_pageGeneral;
    page.m_bDisplayGrid = view->m_bDisplayGrid;
    page.m_clrGrid = view->m_clrGrid;
    page.m_bInnerBorder = view->m_bInnerBorder;
    page.m_nGridType = view->m_nGridType;
    // The size travels as text to match the list entries. A view size of 50 becomes "50", matches
    // no entry, leaves the list without a selection and comes back from an OK as 50.
    page.m_strGridSize = QString::asprintf("%d", view->m_nGridSize);
    page.m_bAntialias = g_bAntialias != 0;
    page.m_nUnit = g_bMetricUnits;
    page.m_bShowTip = Settings::GetProfileInt(kOptions, QStringLiteral("ShowTip"), 1);
    page.OnInitDialog();

    if (RunModalDialog(sheet) != QDialog::Accepted)
        return false;

    // What the view shows before, to tell an OK that changed nothing.
    const auto shown = [view]() {
        return std::make_tuple(view->m_bDisplayGrid, view->m_clrGrid, view->m_bInnerBorder, view->m_nGridSize,
                               view->m_nGridType, g_bAntialias, g_bMetricUnits);
    };
    // Has to be taken before the assignments below, since the lambda reads the view and the
    // globals afresh at each call. The tip settings are not in the tuple, so changing only those
    // does not mark the document as modified.
    const auto before = shown();
    view->m_bDisplayGrid = page.m_bDisplayGrid;
    view->m_clrGrid = page.m_clrGrid;
    view->m_bInnerBorder = page.m_bInnerBorder;
    view->m_nGridSize = std::atoi(page.m_strGridSize.toLatin1().constData());
    view->m_nGridType = page.m_nGridType;
    view->m_bShowTip = page.m_bShowTip;
    g_bAntialias = page.m_bAntialias ? 1 : 0;
    // Anything but 1 becomes 0, including the -1 of a group with no button checked.
    g_bMetricUnits = page.m_nUnit == 1 ? 1 : 0;

    // A state of 0 or 1 is written to all eleven entries, TIP100 to TIP110. The undecided state,
    // 2, leaves each of them as stored.
    if (page.m_nShowOtherTips == 0 || page.m_nShowOtherTips == 1) {
        for (int tip = 100; tip <= 110; ++tip)
            Settings::WriteProfileInt(kTipSection, QStringLiteral("TIP%1").arg(tip), page.m_nShowOtherTips);
    }

    view->viewport()->update();
    if (CLumettoDoc* doc = view->GetDocument(); doc && shown() != before)
        doc->SetModifiedFlag(true);
    // Runs after each OK, even one that changed nothing; only the modified flag depends on the
    // comparison.
    view->SaveGridSettings();
    return true;
}
