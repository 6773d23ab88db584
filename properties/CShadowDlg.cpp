/*
 * Lets the user edit a copy of a shadow record and shows the result at once in a small painted
 * preview. The dialog loads its controls from m_settings on the first show, so the caller must
 * fill the record before that. From then on the colour, slider and spin handlers write straight
 * into m_settings and ask for a repaint, which reads the same record by reference.
 * RunShadowSettings wraps the whole round: it copies the page's record in, copies it back on OK,
 * and then tells the view.
 */
#include "properties/CShadowDlg.h"

#include "app/ViewMessages.h"
#include "platform/MessageBox.h"
#include "properties/CPropertyPage.h"
#include "properties/CTransparencySlider.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Read-only because the spin beside it is the only way to change a depth: the text is written from
// the record and never parsed back.
QLineEdit* MakeDepthEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(48);
    return edit;
}

} // namespace

// --- the preview -----------------------------------------------------------------------------------

CShadowPreview::CShadowPreview(const ShadowSettings& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Preview"), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("1171"));
    // Room for the square and its shadow at the deepest depths.
    setMinimumSize(140, 140);
}

QRect CShadowPreview::SquareRect() const
{
    // QRect::right() is left + width - 1, hence the + 1. In a 140 wide box the centre is (0 + 139
    // + 1) / 2 = 70, so the square covers 45..94, and a shadow moved by 30 ends at 124, still
    // inside.
    const QRect client = rect();
    const int cx = (client.left() + client.right() + 1) / 2;
    const int cy = (client.top() + client.bottom() + 1) / 2;
    return QRect(cx - 25, cy - 25, 50, 50);
}

void CShadowPreview::paintEvent(QPaintEvent* event)
{
    // The base class paints the frame and title first and has finished with the widget before a
    // second painter is opened on it.
    QGroupBox::paintEvent(event);
    QPainter painter(this);
    const QRect square = SquareRect();
    // Red sits in the lowest byte, then green, then blue: 0x0000FF is pure red.
    const quint32 clr = m_settings.clrShadow;
    // QColor takes components in 0..255 only; one outside makes the colour invalid.
    const int alpha = std::clamp(int(m_settings.nAlpha), 0, 255);
    // The shadow goes down first so that the white square covers the part they share.
    painter.fillRect(square.translated(m_settings.nDepthX, m_settings.nDepthY),
                     QColor(int(clr & 0xFF), int((clr >> 8) & 0xFF), int((clr >> 16) & 0xFF), alpha));
    painter.fillRect(square, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
    // is shrunk to stay within the 50 x 50 square.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

// --- the dialog ------------------------------------------------------------------------------------

CShadowDlg::CShadowDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShadowDlg%1").arg(IDD));
    setWindowTitle(QStringLiteral("Shadow Settings"));

    auto* colorLabel = new QLabel(QStringLiteral("Shadow Color:"), this);
    m_btnColor = new CColorButton(this);
    m_btnColor->setObjectName(QStringLiteral("1151"));
    auto* alphaLabel = new QLabel(QStringLiteral("Transparency:"), this);
    m_sliderAlpha = new CTransparencySlider(this);
    m_sliderAlpha->setObjectName(QStringLiteral("1162"));
    m_lblAlpha = new QLabel(QStringLiteral("(255)"), this);
    m_lblAlpha->setObjectName(QStringLiteral("1163"));
    // Reserves room for the widest text, so the row and the fixed-size dialog keep their width as
    // the number changes.
    m_lblAlpha->setMinimumWidth(m_lblAlpha->fontMetrics().horizontalAdvance(QStringLiteral("(255)")) + 4);
    auto* minLabel = new QLabel(QStringLiteral("Min"), this);
    auto* maxLabel = new QLabel(QStringLiteral("Max"), this);
    auto* depthXLabel = new QLabel(QStringLiteral("Horizontal Depth"), this);
    m_editDepthX = MakeDepthEdit(this, "1170");
    m_spinDepthX = new CSpinButton(this);
    m_spinDepthX->setObjectName(QStringLiteral("1169"));
    auto* depthYLabel = new QLabel(QStringLiteral("Vertical Depth"), this);
    m_editDepthY = MakeDepthEdit(this, "1031");
    m_spinDepthY = new CSpinButton(this);
    m_spinDepthY->setObjectName(QStringLiteral("1032"));
    // The preview keeps a reference to m_settings, so a handler only has to change the record and
    // call update().
    m_wndPreview = new CShadowPreview(m_settings, this);
    m_chkApplyAll = new QCheckBox(QStringLiteral("Apply this to all objects"), this);
    m_chkApplyAll->setObjectName(QStringLiteral("1174"));
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* form = new QGridLayout;
    form->addWidget(colorLabel, 0, 0);
    form->addWidget(m_btnColor, 0, 1, 1, 2, Qt::AlignLeft);
    form->addWidget(alphaLabel, 1, 0, 1, 3);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(minLabel);
    sliderRow->addWidget(m_sliderAlpha, 1);
    sliderRow->addWidget(maxLabel);
    sliderRow->addWidget(m_lblAlpha);
    form->addLayout(sliderRow, 2, 0, 1, 3);
    form->addWidget(depthXLabel, 3, 0);
    form->addWidget(m_editDepthX, 3, 1);
    form->addWidget(m_spinDepthX, 3, 2, Qt::AlignLeft);
    form->addWidget(depthYLabel, 4, 0);
    form->addWidget(m_editDepthY, 4, 1);
    form->addWidget(m_spinDepthY, 4, 2, Qt::AlignLeft);
    form->setRowStretch(5, 1);
    form->setColumnStretch(2, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_wndPreview);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkApplyAll);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_sliderAlpha->SetLabel(m_lblAlpha);
    connect(m_btnColor, &CColorButton::colorChangedFinally, this, &CShadowDlg::OnColorChanged);
    connect(m_sliderAlpha, &CTransparencySlider::releasedCapture, this, &CShadowDlg::OnSliderReleased);
    connect(m_spinDepthX, &CSpinButton::deltaPos, this, &CShadowDlg::OnDeltaPosDepthX);
    connect(m_spinDepthY, &CSpinButton::deltaPos, this, &CShadowDlg::OnDeltaPosDepthY);
    connect(m_btnOk, &QPushButton::clicked, this, &CShadowDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CShadowDlg::~CShadowDlg() = default;

// A dialog can be shown more than once; the flag keeps a later show from reloading the controls.
void CShadowDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
}

void CShadowDlg::DoDataExchange()
{
    m_btnColor->SetColor(m_settings.clrShadow);
}

void CShadowDlg::OnInitDialog()
{
    DoDataExchange();
    m_btnColor->SetDefaultColor(0x000000);
    m_sliderAlpha->SetUp(250);
    // Alpha 255 gives position 0 and alpha 55 gives 200. Alphas below 5 would pass the end of the
    // slider and stop at 250.
    const int nPos = std::clamp(255 - int(m_settings.nAlpha), 0, 250);
    m_sliderAlpha->SetPositionAndLabel(nPos);
    // Remembering the loaded position lets OnOK see whether the slider moved. An alpha of 2 shows
    // as 250 and stays 2 if the slider is left alone, instead of becoming 255 - 250 = 5.
    m_nTakenPosition = nPos;
    m_editDepthX->setText(QString::number(m_settings.nDepthX));
    m_editDepthY->setText(QString::number(m_settings.nDepthY));
    m_bApplyToAll = 0;
    m_wndPreview->update();
}

void CShadowDlg::OnColorChanged(qint64 clr, qintptr nCookie)
{
    Q_UNUSED(nCookie);
    // The mask keeps the three colour bytes and drops everything above them.
    m_settings.clrShadow = clr == -1 ? 0x000000u : quint32(clr) & 0x00FFFFFFu;
    m_btnColor->SetColor(m_settings.clrShadow);
    m_wndPreview->update();
}

void CShadowDlg::OnSliderReleased()
{
    m_nTakenPosition = m_sliderAlpha->value();
    // Position 100 gives alpha 155; at 250 the alpha is 5, so a released slider never makes the
    // shadow fully transparent.
    m_settings.nAlpha = 255 - m_nTakenPosition;
    m_wndPreview->update();
}

void CShadowDlg::OnDeltaPosDepthX(int nDelta)
{
    // The sum is clamped, not the step: from 29 a step of +1 gives 30, and the next one stays at
    // 30.
    m_settings.nDepthX = std::clamp(m_settings.nDepthX + nDelta, -kMaxDepth, kMaxDepth);
    m_editDepthX->setText(QString::number(m_settings.nDepthX));
    m_wndPreview->update();
}

void CShadowDlg::OnDeltaPosDepthY(int nDelta)
{
    m_settings.nDepthY = std::clamp(m_settings.nDepthY + nDelta, -kMaxDepth, kMaxDepth);
    m_editDepthY->setText(QString::number(m_settings.nDepthY));
    m_wndPreview->update();
}

// Before the first show m_nTakenPosition is still -1 and the slider has not been loaded, so
// without the m_bInitialized test the caller's alpha would be overwritten.
void CShadowDlg::OnOK()
{
    // A position reached with the keyboard is taken too, as the slider
    // shows it.
    if (m_bInitialized && m_sliderAlpha->value() != m_nTakenPosition)
        OnSliderReleased();
    // The box is read only here, so m_bApplyToAll stays 0 after a Cancel.
    m_bApplyToAll = m_chkApplyAll->isChecked() ? 1 : 0;
    accept();
}

// --- running it from a page ------------------------------------------------------------------------

bool ApplyShadowToAll(const CPropertyPage& page, ShadowSettings& shadow)
{
    try {
        if (!page.GetParentSheet() || !GetActiveDesignView())
            return false;
        // The message carries the address of the caller's record, not a copy.
        NotifyView(WM_APPLY_SHADOW_ALL, 0, reinterpret_cast<qintptr>(&shadow));
        return true;
    } catch (...) {
        return false;
    }
}

bool RunShadowSettings(CPropertyPage& page, ShadowSettings& shadow, const std::function<void()>& notify)
{
    CShadowDlg dlg;
    // Working on a copy is what lets Cancel leave the page's record untouched.
    dlg.m_settings = shadow;
    if (RunModalDialog(dlg) != QDialog::Accepted)
        return false;
    // The record is written before notify runs, since notify takes no arguments and can only pick
    // up the new values from there.
    shadow = dlg.m_settings;
    if (notify)
        notify();
    // Whether a view took the record is not looked at: the return value stands for OK alone.
    if (dlg.m_bApplyToAll == 1)
        ApplyShadowToAll(page, shadow);
    return true;
}
