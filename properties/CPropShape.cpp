/*
 * Builds a shape's style controls and moves values between them and the members that the sheet
 * loads and applies. DoDataExchange carries border width, border style, pattern and the two boxes
 * both ways, but colours and opacity go from member to control alone, so their handlers store a
 * new value first and then call NotifyView. The element kind in m_nKind decides which controls are
 * enabled and what the two boxes mean; SetKindMode returns the page to a neutral state before
 * adapting it to the kind.
 */
#include "properties/CPropShape.h"

#include "app/ViewMessages.h"
#include "elements/CElement.h"
#include "elements/CGradientPatternCbo.h"
#include "properties/CPropLine.h"
#include "properties/CShadowDlg.h"
#include "properties/PageControls.h"
#include "properties/CTransparencySlider.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CPropShape::CPropShape(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Style"), parent)
{
}

CPropShape::~CPropShape() = default;

bool CPropShape::NotifyView(quintptr wParam)
{
    bool sent = false;
    // Qt stacks override cursors, so this call needs its matching restore. Catching everything
    // around the send makes sure the restore runs; sent then stays false.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        sent = SendApplyProperties(wParam);
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
    return sent;
}

bool CPropShape::IsLive() const
{
    // HasWindow comes first because the page window is dereferenced next. isVisible is also false
    // while a parent widget is hidden.
    return HasWindow() && GetPageWindow()->isVisible();
}

// --- the controls --------------------------------------------------------------------------------

void CPropShape::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);

    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    m_btnBorder = new CColorButton(pWnd);
    m_btnBorder->setObjectName(QStringLiteral("1153"));
    form->addWidget(new QLabel(QStringLiteral("Border color:"), pWnd), 0, 0);
    form->addWidget(m_btnBorder, 0, 1, Qt::AlignLeft);

    // The helper hands back the edit and the spin button through its last two arguments; the spin
    // button must exist before it is connected below.
    QHBoxLayout* widthRow = PageControls::MakeWidthSpinRow(pWnd, 1006, 1004, m_editBorderWidth, m_spinBorderWidth);
    form->addWidget(new QLabel(QStringLiteral("Border width:"), pWnd), 1, 0);
    form->addLayout(widthRow, 1, 1);

    m_cboStyle = new QComboBox(pWnd);
    m_cboStyle->setObjectName(QStringLiteral("1008"));
    form->addWidget(new QLabel(QStringLiteral("Border Style:"), pWnd), 2, 0);
    form->addWidget(m_cboStyle, 2, 1);
    layout->addLayout(form);

    m_grpFill = new QGroupBox(QStringLiteral("Fill Shape"), pWnd);
    auto* fillForm = new QGridLayout(m_grpFill);
    fillForm->setColumnStretch(1, 1);
    m_btnFill = new CColorButton(m_grpFill);
    m_btnFill->setObjectName(QStringLiteral("1151"));
    fillForm->addWidget(new QLabel(QStringLiteral("Fill color:"), m_grpFill), 0, 0);
    fillForm->addWidget(m_btnFill, 0, 1, Qt::AlignLeft);
    m_btnPattern = new CColorButton(m_grpFill);
    m_btnPattern->setObjectName(QStringLiteral("1152"));
    fillForm->addWidget(new QLabel(QStringLiteral("Pattern Color:"), m_grpFill), 1, 0);
    fillForm->addWidget(m_btnPattern, 1, 1, Qt::AlignLeft);
    m_cboPattern = new CGradientPatternCbo(m_grpFill);
    m_cboPattern->setObjectName(QStringLiteral("1025"));
    m_cboPattern->setMinimumWidth(60);
    fillForm->addWidget(new QLabel(QStringLiteral("Fill Pattern:"), m_grpFill), 2, 0);
    fillForm->addWidget(m_cboPattern, 2, 1);
    layout->addWidget(m_grpFill);

    m_lblAspect = new QLabel(QStringLiteral("Fix Aspect Ratio => (wt/ht)"), pWnd);
    m_lblAspect->setObjectName(QStringLiteral("1168"));
    layout->addWidget(m_lblAspect);
    PageControls::AddShadowRow(pWnd, layout, m_chkShadow, m_btnShadow);
    m_chkNoFill = new QCheckBox(QStringLiteral("No Fill"), pWnd);
    m_chkNoFill->setObjectName(QStringLiteral("1012"));
    layout->addWidget(m_chkNoFill);

    PageControls::AddTransparencyRows(pWnd, layout, m_sliderAlpha, m_lblAlpha);

    m_btnApply = PageControls::AddApplyRow(pWnd, layout, 1104);
    layout->addStretch(1);

    connect(m_spinBorderWidth, &CSpinButton::deltaPos, this, &CPropShape::OnDeltaPosBorderWidth);
    // Both boxes share one handler. Qt emits clicked for a user's action and not for setChecked,
    // so loading values in DoDataExchange or SetAspectChoice sends nothing to the view.
    connect(m_chkNoFill, &QCheckBox::clicked, this, &CPropShape::OnBnClickedNoFill);
    connect(m_chkShadow, &QCheckBox::clicked, this, &CPropShape::OnBnClickedNoFill);
    connect(m_btnApply, &QPushButton::clicked, this, &CPropShape::OnBnClickedApply);
    connect(m_sliderAlpha, &CTransparencySlider::releasedCapture, this, &CPropShape::OnSliderReleased);
    for (CColorButton* button : {m_btnBorder.data(), m_btnFill.data(), m_btnPattern.data()})
        connect(button, &CColorButton::colorChangedFinally, this, &CPropShape::OnColorChanged);
    connect(m_btnShadow, &QPushButton::clicked, this, &CPropShape::OnBnClickedShadowSettings);
}

bool CPropShape::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    PageControls::FillStyleList(m_cboStyle, m_nDashStyle);
    m_sliderAlpha->SetUp(250);
    m_sliderAlpha->SetLabel(m_lblAlpha);
    m_sliderAlpha->SetPositionAndLabel(CTransparencySlider::PositionForOpacity(m_nAlpha));
    // Called without a condition: new controls need their states set even if m_nModeKind still
    // holds this kind from an earlier window.
    SetKindMode();

    m_btnBorder->SetDefaultColor(0x000000);
    m_btnBorder->SetCookie(kCookieBorder);
    m_btnFill->SetDefaultColor(0xFFFFFF);
    m_btnFill->SetCookie(kCookieFill);
    // Black and white read the same in either byte order and are given as plain numbers; blue does
    // not, so it goes through the conversion.
    m_btnPattern->SetDefaultColor(CColorButton::RgbFromArgb(0xFF0000FF));   // RGB(0,0,255)
    m_btnPattern->SetCookie(kCookiePattern);
    return true;
}

// Undoes whatever the previous kind left behind, then applies the exceptions of the new one. The
// order matters: UpdateFillControls may disable "Show Shadow" because the other box is ticked, and
// SetPictureMode has to enable it again afterwards.
void CPropShape::SetKindMode()
{
    m_nModeKind = m_nKind;
    m_chkShadow->setText(QStringLiteral("Show Shadow"));
    m_chkNoFill->setText(QStringLiteral("No Fill"));
    m_lblAspect->hide();
    EnableAllControls();
    UpdateFillControls();
    if (m_nKind == kindPicture)
        SetPictureMode();
    if (m_nKind == kindFreehandLine)
        DisableFillControls();
}

bool CPropShape::DoDataExchange(bool bSaveAndValidate)
{
    // Starting from the dash style means that a load shows the element's own style, and that a
    // save which fails below leaves the style unchanged.
    m_nStyleIndex = m_nDashStyle;
    if (!m_editBorderWidth)
        return true;

    bool ok = true;
    if (bSaveAndValidate) {
        bool parsed = false;
        // toInt gives 0 for text that is no number, so the flag decides. With "abc" or an empty
        // edit the old width stays, the boxes, style and pattern are not read, and the method
        // returns false.
        const int width = m_editBorderWidth->text().trimmed().toInt(&parsed);
        if (parsed)
            m_nBorderWidth = width;
        ok = parsed;
        if (ok) {
            m_bNoFillBox = m_chkNoFill->isChecked() ? 1 : 0;
            m_shadow.bShadow = m_chkShadow->isChecked() ? 1 : 0;
            m_nStyleIndex = m_cboStyle->currentIndex();
            // With nothing chosen the style stays as it is.
            if (m_cboPattern->currentIndex() >= 0)
                DDX_GradientPattern(true, *m_cboPattern, m_nPattern);
        }
    } else {
        m_editBorderWidth->setText(QString::number(m_nBorderWidth));
        m_chkNoFill->setChecked(m_bNoFillBox != 0);
        m_chkShadow->setChecked(m_shadow.bShadow != 0);
        // An index outside the list, or a list not filled yet, shows no choice instead of a wrong
        // one.
        m_cboStyle->setCurrentIndex(m_nStyleIndex >= 0 && m_nStyleIndex < m_cboStyle->count() ? m_nStyleIndex : -1);
        DDX_GradientPattern(false, *m_cboPattern, m_nPattern);
        // -1 means that SetKindMode has not run yet, and OnInitDialog will call it. Otherwise a
        // page made for one kind is adapted here when an element of another kind is loaded.
        if (m_nModeKind != -1 && m_nModeKind != m_nKind)
            SetKindMode();
    }
    // Done when saving too: the buttons show the members and are not read here, because
    // OnColorChanged has already stored a picked colour.
    m_btnBorder->SetColor(CColorButton::RgbFromArgb(m_clrBorder));
    m_btnFill->SetColor(CColorButton::RgbFromArgb(m_clrFillColor));
    m_btnPattern->SetColor(CColorButton::RgbFromArgb(m_clrPattern));
    m_cboPattern->m_clrFill = m_clrFillColor;
    m_cboPattern->m_clrFill2 = m_clrPattern;
    m_cboPattern->update();
    // The dash style takes over a valid index alone. If nothing is selected, the index is -1 and a
    // style of 3 stays 3.
    if (m_nStyleIndex >= 0 && m_nStyleIndex <= 4)
        m_nDashStyle = m_nStyleIndex;
    // This also runs on a save, so the slider would jump back to the old opacity if a handler had
    // not copied its position into m_nAlpha first.
    m_sliderAlpha->SetPositionAndLabel(CTransparencySlider::PositionForOpacity(m_nAlpha));

    // Pictures are left out: UpdateFillControls would disable "Based on Width" whenever "Based on
    // Height" is ticked, and would enable the fill colours when it is not.
    if (m_nKind == kindFreehandLine)
        DisableFillControls();
    else if (m_nKind != kindPicture)
        UpdateFillControls();
    return ok;
}

// --- control states --------------------------------------------------------------------------------

void CPropShape::EnableAllControls()
{
    if (!HasWindow())
        return;
    // m_btnShadow is listed here because UpdateFillControls does not touch it; without this it
    // would stay disabled after a picture.
    for (QWidget* control : std::initializer_list<QWidget*>{m_chkShadow, m_chkNoFill, m_btnFill, m_btnPattern,
                                                            m_cboPattern, m_btnShadow})
        control->setEnabled(true);
}

void CPropShape::UpdateFillControls()
{
    if (!HasWindow())
        return;
    // "No Fill" itself is not in the list below, so the user can untick it again.
    const bool fill = !m_chkNoFill->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_chkShadow, m_btnFill, m_btnPattern, m_cboPattern})
        control->setEnabled(fill);
}

void CPropShape::DisableFillControls()
{
    if (!HasWindow())
        return;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_chkShadow, m_chkNoFill, m_btnFill, m_btnPattern, m_cboPattern})
        control->setEnabled(false);
}

void CPropShape::SetPictureMode()
{
    if (!HasWindow())
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{m_btnFill, m_btnPattern, m_cboPattern, m_btnShadow})
        control->setEnabled(false);
    m_chkNoFill->setEnabled(true);
    m_chkShadow->setEnabled(true);
    m_lblAspect->show();
    m_chkShadow->setText(QStringLiteral("Based on Width"));
    m_chkNoFill->setText(QStringLiteral("Based on Height"));
}

// Members and boxes are recorded separately because a click on a picture's box is not sent at
// once. After ticking "Based on Width" without applying, nByWidth can be 0 while nBoxByWidth is 1.
CPropShape::AspectChoice CPropShape::GetAspectChoice() const
{
    AspectChoice choice;
    choice.nByWidth = m_shadow.bShadow;
    choice.nByHeight = m_bNoFillBox;
    if (HasWindow() && m_chkShadow && m_chkNoFill) {
        choice.nBoxByWidth = m_chkShadow->isChecked() ? 1 : 0;
        choice.nBoxByHeight = m_chkNoFill->isChecked() ? 1 : 0;
    }
    return choice;
}

void CPropShape::SetAspectChoice(const AspectChoice& choice)
{
    m_shadow.bShadow = choice.nByWidth;
    m_bNoFillBox = choice.nByHeight;
    if (!HasWindow() || !m_chkShadow || !m_chkNoFill)
        return;
    // -1 marks a choice recorded without a window, and the box then keeps its present state.
    if (choice.nBoxByWidth >= 0)
        m_chkShadow->setChecked(choice.nBoxByWidth != 0);
    if (choice.nBoxByHeight >= 0)
        m_chkNoFill->setChecked(choice.nBoxByHeight != 0);
}

// --- handlers --------------------------------------------------------------------------------------

void CPropShape::OnDeltaPosBorderWidth(int nDelta)
{
    if (!IsLive())
        return;
    // The member and the edit are passed together so that the new width is in place before
    // NotifyView sends it.
    PageControls::StepWidth(m_nBorderWidth, nDelta, 0, kMaxBorderWidth, m_editBorderWidth);
    SetModified(true);
    NotifyView(0);
}

void CPropShape::OnBnClickedNoFill()
{
    if (!IsLive())
        return;
    // A picture's two boxes take effect at the next Apply.
    if (m_nKind == kindPicture)
        return;
    if (m_nKind == kindFreehandLine)
        DisableFillControls();
    else
        UpdateFillControls();
    NotifyView(0);
}

void CPropShape::OnColorChanged(qint64 clr, qintptr nCookie)
{
    // Both arrays follow the order of the cookies, so cookie 3 gives index 2, the pattern colour.
    // A new cookie needs an entry in each array and a wider range check.
    CColorButton* buttons[] = {m_btnBorder, m_btnFill, m_btnPattern};
    QRgb* members[] = {&m_clrBorder, &m_clrFillColor, &m_clrPattern};
    if (nCookie >= kCookieBorder && nCookie <= kCookiePattern) {
        const int index = int(nCookie) - kCookieBorder;
        // clr has 64 bits, which keeps -1 distinct from any 32-bit colour. For the fill button it
        // becomes the default 0xFFFFFF set in OnInitDialog.
        const quint32 rgb = clr == -1 ? (buttons[index] ? buttons[index]->GetDefaultColor() : 0u) : quint32(clr);
        *members[index] = CColorButton::ArgbFromRgb(rgb);
    }
    NotifyView(0);
}

void CPropShape::OnSliderReleased()
{
    if (!IsLive())
        return;
    // Stored before sending, since DoDataExchange sets the slider from this member.
    m_nAlpha = m_sliderAlpha->GetOpacity();
    NotifyView(PROP_APPLY_OPACITY);
}

void CPropShape::OnBnClickedApply()
{
    if (!IsLive())
        return;
    m_nAlpha = m_sliderAlpha->GetOpacity();
    NotifyView(0);
}

void CPropShape::OnBnClickedShadowSettings()
{
    // The callback goes through NotifyView, so shadow changes get the same wait cursor and error
    // handling as the other controls.
    RunShadowSettings(*this, m_shadow, [this]() { NotifyView(0); });
}
