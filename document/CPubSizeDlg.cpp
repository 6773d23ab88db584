/*
 * Runs the choice between swapping the page's sides and typing a new size. OnInitDialog loads the
 * controls from the public members, at construction and again at each showing the program itself
 * starts, so the caller must set the current size before showing the dialog. The radio buttons
 * only switch the size controls on and off. OK goes through accept to OnOK, which swaps the sides
 * or checks, converts and stores the typed size; a refused size leaves the dialog open and
 * m_nNewWidth and m_nNewHeight as they were.
 */
#include "document/CPubSizeDlg.h"

#include "document/CLumettoDoc.h"
#include "document/CSizeCatalogue.h"
#include "platform/DecimalText.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

void SetControlId(QWidget* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
}

// A typed length, a comma read as the decimal point: text that is no number
// reads as 0.
double ReadDecimal(const QLineEdit* edit)
{
    // The result of ReadWhole decides, so whatever it leaves in value for bad text is not used.
    double value = 0.0;
    return DecimalText::ReadWhole(edit->text(), value) ? value : 0.0;
}

// NaN lies in no range.
bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

}   // namespace

CPubSizeDlg::CPubSizeDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Publication Size"));
    setObjectName(QStringLiteral("CPubSizeDlg"));

    m_radInterchange = new QRadioButton(QStringLiteral("Interchange width and height"), this);
    SetControlId(m_radInterchange, IDC_RADIO_INTERCHANGE, "InterchangeRadio");
    m_radNewSize = new QRadioButton(QStringLiteral("Apply a new size"), this);
    SetControlId(m_radNewSize, IDC_RADIO_NEW_SIZE, "NewSizeRadio");
    m_grpChoice = new QButtonGroup(this);
    // The button ids are the values of m_nSizeChoice.
    m_grpChoice->addButton(m_radInterchange, choiceInterchange);
    m_grpChoice->addButton(m_radNewSize, choiceNewSize);
    // clicked follows the user's action and not setChecked, so OnInitDialog has to set the enabled
    // state itself.
    connect(m_radNewSize, &QRadioButton::clicked, this, [this] { OnBnClickedApplyNewSize(); });
    connect(m_radInterchange, &QRadioButton::clicked, this, [this] { OnBnClickedInterchange(); });

    m_edtWidth = new QLineEdit(this);
    SetControlId(m_edtWidth, IDC_EDIT_WIDTH, "WidthEdit");
    m_edtHeight = new QLineEdit(this);
    SetControlId(m_edtHeight, IDC_EDIT_HEIGHT, "HeightEdit");
    m_cboUnit = new QComboBox(this);
    SetControlId(m_cboUnit, IDC_COMBO_UNIT, "UnitCombo");
    // The order matters: OnInitDialog selects index 0 for inches and OnOK takes index 1 as
    // centimetres.
    m_cboUnit->addItem(QStringLiteral("Inch"));
    m_cboUnit->addItem(QStringLiteral("cm"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 0);
    fields->addWidget(m_edtWidth, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    fields->addWidget(m_edtHeight, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Unit"), this), 2, 0);
    fields->addWidget(m_cboUnit, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral(" [1\" = 2.54 cm]"), this), 2, 2);
    fields->setContentsMargins(20, 0, 0, 0);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    // accept is virtual, so the click reaches the override below and through it OnOK.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_radInterchange);
    layout->addWidget(m_radNewSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    OnInitDialog();
}

CPubSizeDlg::~CPubSizeDlg() = default;

void CPubSizeDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored; starting afresh then would wipe what the user has typed.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

void CPubSizeDlg::OnInitDialog()
{
    (m_nSizeChoice == choiceNewSize ? m_radNewSize : m_radInterchange)->setChecked(true);
    // Has to go with the inch values written next: a width of 850 shows as 8.50.
    m_cboUnit->setCurrentIndex(0);
    // The current size is always shown in inches.
    m_edtWidth->setText(QString::asprintf("%2.2f", m_nCurWidth / 100.0));
    m_edtHeight->setText(QString::asprintf("%2.2f", m_nCurHeight / 100.0));
    EnableSizeFields(m_nSizeChoice == choiceNewSize);
}

void CPubSizeDlg::EnableSizeFields(bool enable)
{
    m_edtWidth->setEnabled(enable);
    m_edtHeight->setEnabled(enable);
    m_cboUnit->setEnabled(enable);
}

void CPubSizeDlg::OnBnClickedApplyNewSize()
{
    EnableSizeFields(true);
}

void CPubSizeDlg::OnBnClickedInterchange()
{
    EnableSizeFields(false);
}

void CPubSizeDlg::accept()
{
    OnOK();
}

void CPubSizeDlg::OnOK()
{
    // Stored before the size is checked, so the next showing starts from this choice even if the
    // size is refused and the user cancels.
    m_nSizeChoice = m_radNewSize->isChecked() ? choiceNewSize : choiceInterchange;
    if (m_nSizeChoice == choiceInterchange) {
        // An 850 x 1100 page becomes 1100 x 850. The typed fields, the display unit and the stored
        // setting play no part on this path.
        m_nNewWidth = m_nCurHeight;
        m_nNewHeight = m_nCurWidth;
        // The base class is named because a plain accept() would call OnOK again without end.
        QDialog::accept();
        return;
    }

    const double width = ReadDecimal(m_edtWidth);
    const double height = ReadDecimal(m_edtHeight);
    const bool metric = m_cboUnit->currentIndex() == 1;
    bool valid;
    int newWidth;
    int newHeight;
    if (metric) {
        valid = InRange(width, CSizeCatalogue::kMinCentimetres, CSizeCatalogue::kMaxCentimetres)
             && InRange(height, CSizeCatalogue::kMinCentimetres, CSizeCatalogue::kMaxCentimetres);
        // The conversion runs before valid is tested, which works for any number because the
        // rounding behind it keeps the result within int. 21 x 29.7 cm gives 827 x 1169.
        newWidth = CSizeCatalogue::HundredthsFromCentimetres(width);
        newHeight = CSizeCatalogue::HundredthsFromCentimetres(height);
    } else {
        valid = InRange(width, CSizeCatalogue::kMinInches, CSizeCatalogue::kMaxInches)
             && InRange(height, CSizeCatalogue::kMinInches, CSizeCatalogue::kMaxInches);
        newWidth = CSizeCatalogue::HundredthsFromInches(width);
        newHeight = CSizeCatalogue::HundredthsFromInches(height);
    }
    if (!valid) {
        AfxMessageBox(CSizeCatalogue::kSizeRangeMessage, MB_OK);
        return;
    }

    m_nNewWidth = newWidth;
    m_nNewHeight = newHeight;
    g_bMetricUnits = metric ? 1 : 0;
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("Unit_in0_cm1"), metric ? 1 : 0);
    QDialog::accept();
}
