/*
 * Edits a straight line's values, held both in value members and in controls. DoDataExchange moves
 * them either way, but does not read colour, opacity or the stored ends from the controls; the
 * handlers put those into the members first and then call NotifyView, which hands the page to the
 * design view. The end points exist as stored integers and as shown inches. The stored ones lead,
 * because an exchange begins by recomputing the shown ones, and typed text reaches them in
 * OnEnKillfocusEndPoint. Several handlers ask IsLive first, so a page that is going away applies
 * nothing.
 */
#include "properties/CPropLine.h"

#include "platform/MessageBox.h"
#include "properties/CShadowDlg.h"
#include "properties/PageControls.h"
#include "properties/PageExchange.h"
#include "properties/CTransparencySlider.h"
#include "properties/PropertyNumbers.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CPropLine::CPropLine(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Line"), parent)
{
}

CPropLine::~CPropLine() = default;

QStringList CPropLine::StyleNames()
{
    return {QStringLiteral("Solid Line"), QStringLiteral("Dashed Line"), QStringLiteral("Dotted Line"),
            QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")};
}

// The order is fixed: entry i labels radio i, and that index is the value kept in m_nDirection, so
// Vertical is 1. CreateControls reads exactly four entries.
QStringList CPropLine::DirectionNames()
{
    return {QStringLiteral("Horizontal [---]"), QStringLiteral("Vertical [|]"), QStringLiteral("Diagonal Up [/]"),
            QStringLiteral("Diagonal Dn [\\]")};
}

bool CPropLine::NotifyView(quintptr wParam)
{
    // Starts as true so that a send that never reports on the exchange does not cause a reload.
    bool exchanged = true;
    const bool sent = SendApplyProperties(wParam, &exchanged);
    // A control that could not be read (and those after it) kept the
    // members' values, which the line now has: the page shows them rather
    // than choices the line never got.
    if (!exchanged && IsLive())
        UpdateData(false);
    return sent;
}

bool CPropLine::IsLive() const
{
    // HasWindow is tested first, so the page window is used only when there is one.
    return HasWindow() && GetPageWindow()->isVisible();
}

// Maps 0..3 to left, top, right, bottom, the order of m_editEnd, and StoredEnd follows the same
// order. The index is not checked here; callers keep it in range.
float* CPropLine::ShownEnd(int nIndex)
{
    float* shown[4] = {&m_fLeft, &m_fTop, &m_fRight, &m_fBottom};
    return shown[nIndex];
}

int* CPropLine::StoredEnd(int nIndex)
{
    int* stored[4] = {&m_nLeft, &m_nTop, &m_nRight, &m_nBottom};
    return stored[nIndex];
}

void CPropLine::UpdateShownValues()
{
    // Overwrites whatever the shown members held, so a typed value that was not stored is lost
    // here. With the page corner at 50 and 100 units to the inch, a stored 300 is shown as 2.5.
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fRight = StoredPositionToInches(m_nRight);
    m_fBottom = StoredPositionToInches(m_nBottom);
    m_nStyleIndex = m_nDashStyle;
}

// --- the controls --------------------------------------------------------------------------------

void CPropLine::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);

    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    auto* colorLabel = new QLabel(QStringLiteral("Line color:"), pWnd);
    m_btnColor = new CColorButton(pWnd);
    m_btnColor->setObjectName(QStringLiteral("1151"));
    form->addWidget(colorLabel, 0, 0);
    form->addWidget(m_btnColor, 0, 1, Qt::AlignLeft);

    auto* widthLabel = new QLabel(QStringLiteral("Line width:"), pWnd);
    form->addWidget(widthLabel, 1, 0);
    form->addLayout(PageControls::MakeWidthSpinRow(pWnd, 1029, 1030, m_editWidth, m_spinWidth), 1, 1);

    auto* styleLabel = new QLabel(QStringLiteral("Line style:"), pWnd);
    m_cboStyle = new QComboBox(pWnd);
    m_cboStyle->setObjectName(QStringLiteral("1031"));
    form->addWidget(styleLabel, 2, 0);
    form->addWidget(m_cboStyle, 2, 1);
    layout->addLayout(form);

    auto* typeBox = new QGroupBox(QStringLiteral("Line Type"), pWnd);
    auto* typeLayout = new QVBoxLayout(typeBox);
    auto* directions = new QButtonGroup(typeBox);
    // The ids do not run in sequence, the last being 1021, so they are listed and not computed
    // from the index.
    const char* directionIds[4] = {"1032", "1033", "1034", "1021"};
    const QStringList directionNames = DirectionNames();
    for (int i = 0; i < 4; ++i) {
        m_radDirection[i] = new QRadioButton(directionNames.at(i), typeBox);
        m_radDirection[i]->setObjectName(QString::fromLatin1(directionIds[i]));
        directions->addButton(m_radDirection[i], i);
        typeLayout->addWidget(m_radDirection[i]);
    }
    layout->addWidget(typeBox);

    auto* positionBox = new QGroupBox(QStringLiteral("Position (inch)"), pWnd);
    auto* positionGrid = new QGridLayout(positionBox);
    const char* endIds[4] = {"1051", "1052", "1053", "1054"};
    const QString endNames[4] = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                                 QStringLiteral("Bottom")};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(endNames[i], positionBox);
        label->setAlignment(Qt::AlignCenter);
        m_editEnd[i] = new QLineEdit(positionBox);
        m_editEnd[i]->setObjectName(QString::fromLatin1(endIds[i]));
        m_editEnd[i]->setMinimumWidth(36);
        positionGrid->addWidget(label, 0, i);
        positionGrid->addWidget(m_editEnd[i], 1, i);
    }
    layout->addWidget(positionBox);

    PageControls::AddTransparencyRows(pWnd, layout, m_sliderAlpha, m_lblAlpha);
    PageControls::AddShadowRow(pWnd, layout, m_chkShadow, m_btnShadow);

    m_chkLock = new QCheckBox(QStringLiteral("Lock shape"), pWnd);
    m_chkLock->setObjectName(QStringLiteral("1055"));
    layout->addWidget(m_chkLock);

    m_btnApply = PageControls::AddApplyRow(pWnd, layout, 1105);
    layout->addStretch(1);

    // The connections come last because the helpers above supply several of the controls used
    // here.
    connect(m_spinWidth, &CSpinButton::deltaPos, this, &CPropLine::OnDeltaPosWidth);
    connect(m_chkLock, &QCheckBox::clicked, this, [this]() {
        UpdateLockState();
        NotifyView();
    });
    for (int i = 0; i < 4; ++i)
        PageExchange::OnKillFocus(m_editEnd[i], [this, i]() { OnEnKillfocusEndPoint(i); });
    connect(m_btnApply, &QPushButton::clicked, this, &CPropLine::OnBnClickedApply);
    // clicked, like activated on the style list below, follows user actions only. Loading values
    // into the controls therefore does not send them back to the view.
    for (QRadioButton* radio : m_radDirection)
        connect(radio, &QRadioButton::clicked, this, [this]() { NotifyView(); });
    connect(m_chkShadow, &QCheckBox::clicked, this, [this]() { NotifyView(); });
    connect(m_cboStyle, &QComboBox::activated, this, [this]() { NotifyView(); });
    connect(m_sliderAlpha, &CTransparencySlider::releasedCapture, this, &CPropLine::OnSliderReleased);
    connect(m_btnColor, &CColorButton::colorChangedFinally, this, &CPropLine::OnColorChanged);
    connect(m_btnShadow, &QPushButton::clicked, this, &CPropLine::OnBnClickedShadowSettings);
}

bool CPropLine::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    PageControls::FillStyleList(m_cboStyle, m_nDashStyle);
    m_sliderAlpha->SetUp(255);
    m_sliderAlpha->SetLabel(m_lblAlpha);
    // The slider runs against the opacity: 255 gives position 0, and an opacity of 55 gives 200.
    // The label is attached first so that it can show this position.
    m_sliderAlpha->SetPositionAndLabel(255 - m_nAlpha);
    UpdateLockState();
    return true;
}

bool CPropLine::DoDataExchange(bool bSaveAndValidate)
{
    // Runs in both directions and before the controls are tested, so the shown members are right
    // even while the page has no window. It also sets m_nStyleIndex to the current dash style,
    // which the end of the method relies on.
    UpdateShownValues();
    if (!m_editWidth)
        return true;

    bool ok = true;
    if (bSaveAndValidate) {
        // A value that is not a number as a whole is refused with a message
        // and ends the exchange there.
        ok = PageExchange::Integer(m_editWidth, m_nWidth, true);
        // Stops at the first edit that cannot be read, and the check boxes, style and direction
        // below are then not read either. The values go to the shown inches, not to the stored
        // ends.
        for (int i = 0; ok && i < 4; ++i)
            ok = PageExchange::Float(m_editEnd[i], *ShownEnd(i), true);
        if (ok) {
            m_bLockedBox = m_chkLock->isChecked() ? 1 : 0;
            m_shadow.bShadow = m_chkShadow->isChecked() ? 1 : 0;
            m_nStyleIndex = m_cboStyle->currentIndex();
            // The button is set from the member even when saving, because a picked colour has
            // already arrived through OnColorChanged.
            m_btnColor->SetColor(CColorButton::RgbFromArgb(m_clrLineColor));
            // With no direction ticked the member keeps its value.
            for (int i = 0; i < 4; ++i)
                if (m_radDirection[i]->isChecked())
                    m_nDirection = i;
        }
    } else {
        PageExchange::Integer(m_editWidth, m_nWidth, false);
        for (int i = 0; i < 4; ++i)
            PageExchange::Float(m_editEnd[i], *ShownEnd(i), false);
        m_chkLock->setChecked(m_bLockedBox != 0);
        m_chkShadow->setChecked(m_shadow.bShadow != 0);
        // An index outside the list selects nothing instead of a wrong style.
        m_cboStyle->setCurrentIndex(m_nStyleIndex >= 0 && m_nStyleIndex < m_cboStyle->count() ? m_nStyleIndex : -1);
        m_btnColor->SetColor(CColorButton::RgbFromArgb(m_clrLineColor));
        for (int i = 0; i < 4; ++i)
            m_radDirection[i]->setChecked(i == m_nDirection);
        if (m_nDirection < 0 || m_nDirection > 3) {
            // None ticked: a button group with exclusive buttons cannot
            // untick its last one directly.
            for (QRadioButton* radio : m_radDirection) {
                radio->setAutoExclusive(false);
                radio->setChecked(false);
                radio->setAutoExclusive(true);
            }
        }
        // setChecked emits no clicked signal, so the edits are enabled or disabled here
        // explicitly.
        UpdateLockState();
    }
    // An index of -1, with no style selected, leaves the dash style as it was. After a refused
    // save the index still equals the dash style, so nothing changes.
    if (m_nStyleIndex >= 0 && m_nStyleIndex <= 4)
        m_nDashStyle = m_nStyleIndex;
    // Sets the slider from the member in both directions. A handler that wants the slider's
    // position must copy it into m_nAlpha before an exchange, or the slider jumps back.
    m_sliderAlpha->SetPositionAndLabel(CTransparencySlider::PositionForOpacity(m_nAlpha));
    return ok;
}

// --- handlers --------------------------------------------------------------------------------------

void CPropLine::OnDeltaPosWidth(int nDelta)
{
    if (!IsLive())
        return;
    PageControls::StepWidth(m_nWidth, nDelta, 1, kMaxWidth, m_editWidth);
    SetModified(true);
    NotifyView();
}

bool CPropLine::ValidateEndPoints()
{
    // Reads the texts in the edits, not the members, so a corrected entry must be written to its
    // edit before this is called. Only two equal points are refused: (1, 2) to (1, 5) passes as a
    // vertical line, (1, 2) to (1, 2) does not.
    float ends[4];
    for (int i = 0; i < 4; ++i)
        ends[i] = LeadingNumber(m_editEnd[i]->text());
    if (ends[0] == ends[2] && ends[1] == ends[3]) {
        AfxMessageBox(QStringLiteral("Invalid dimension for line. Please correct it."), MB_OK);
        return false;
    }
    return true;
}

void CPropLine::OnEnKillfocusEndPoint(int nIndex)
{
    if (!IsLive() || nIndex < 0 || nIndex > 3)
        return;
    QLineEdit* edit = m_editEnd[nIndex];
    // An edit left as it was shown applies nothing: its one-decimal text
    // would otherwise round the stored end.
    if (!edit || !edit->isModified())
        return;
    // Filtered; beyond -1..20 inches "0"; no number, nothing taken.
    const EditEntry entry = PositionEntry(edit->text());
    // The refusal gets the last shown value, and both members stay untouched.
    if (!entry.read) {
        PageExchange::RefuseNumber(edit, *ShownEnd(nIndex));
        return;
    }
    float value = entry.value;
    PageExchange::SetEditText(edit, entry.text);
    if (!ValidateEndPoints()) {
        // Moves the edited end half an inch so the line gets a length: with both ends at (2, 3),
        // an edited left end becomes 2.50.
        value += 0.5f;
        PageExchange::SetEditText(edit, QString::asprintf("%2.2f", double(value)));
    }
    // Taken: leaving the edit again takes nothing more.
    edit->setModified(false);
    *ShownEnd(nIndex) = value;
    *StoredEnd(nIndex) = InchesToStoredPosition(value);
    // Copied after the new end is stored, so the comparison finds only what changed during
    // NotifyView.
    const int before[4] = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    NotifyView();
    // Ends given the wrong way round were put in order: show them so.
    const int after[4] = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    if (!std::equal(before, before + 4, after) && IsLive())
        UpdateData(false);
}

void CPropLine::UpdateLockState()
{
    // Asks for a window but not for a visible page, because OnInitDialog and the exchange call
    // this too.
    if (!HasWindow())
        return;
    const bool locked = m_chkLock->isChecked();
    for (QLineEdit* edit : m_editEnd)
        edit->setEnabled(!locked);
}

void CPropLine::OnColorChanged(qint64 clr, qintptr nCookie)
{
    Q_UNUSED(nCookie);
    // The parameter is 64 bits wide, so -1 cannot be confused with a 32-bit colour value.
    const quint32 rgb = clr == -1 ? m_btnColor->GetDefaultColor() : quint32(clr);
    m_clrLineColor = CColorButton::ArgbFromRgb(rgb);
    NotifyView();
}

void CPropLine::OnSliderReleased()
{
    if (!IsLive())
        return;
    // Taken before NotifyView, since an exchange moves the slider to m_nAlpha.
    m_nAlpha = m_sliderAlpha->GetOpacity();
    NotifyView();
}

void CPropLine::OnBnClickedApply()
{
    if (!IsLive())
        return;
    m_nAlpha = m_sliderAlpha->GetOpacity();
    NotifyView();
}

void CPropLine::OnBnClickedShadowSettings()
{
    // NotifyView goes along as a callback, so the helper can apply the page. A later saving
    // exchange takes bShadow from the check box again.
    RunShadowSettings(*this, m_shadow, [this]() { NotifyView(); });
}
