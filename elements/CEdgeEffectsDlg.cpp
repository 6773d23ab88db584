/*
 * Lets the user tune an edge effect while the design view previews it. The constructor only builds
 * and wires the controls; the owner's settings are read when the dialog is first shown. Slider
 * requests pass through OnSliderAction to OnHScroll, which stores each new position but previews
 * only when the event filter reports the end of the scroll, while check boxes and the colour
 * button go to ApplySettings directly. ApplySettings packs the state of the controls into m_params
 * and sends the view its address.
 */
#include "elements/CEdgeEffectsDlg.h"

#include "widgets/CLabel.h"
#include "elements/ViewMessages.h"
#include "platform/MessageBox.h"
#include "widgets/CColorButton.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

// --- the dialog -----------------------------------------------------------------------------------

CEdgeEffectsDlg::CEdgeEffectsDlg(QWidget* parent)
    : QDialog(parent)
{
    // No setting is read here, so the owner can still fill m_nEffect, m_slider and m_clrBack
    // between construction and the first show.
    setWindowTitle(QStringLiteral("Edge Effects"));

    m_wndTitle = new CLabel(QStringLiteral("Title"), this);
    m_wndTitle->setAlignment(Qt::AlignCenter);
    m_wndSizeLabel = new QLabel(QStringLiteral("Size:"), this);
    m_wndSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_wndSlider = new QSlider(Qt::Horizontal, this);
    m_wndSlider->setTickPosition(QSlider::TicksBelow);
    m_wndValue = new QLabel(QStringLiteral("Val"), this);
    m_wndValue->setMinimumWidth(24);

    auto* sides = new QGroupBox(QStringLiteral("Apply To:"), this);
    m_chkLeft = new QCheckBox(QStringLiteral("Left"), sides);
    m_chkTop = new QCheckBox(QStringLiteral("Top"), sides);
    m_chkRight = new QCheckBox(QStringLiteral("Right"), sides);
    m_chkBottom = new QCheckBox(QStringLiteral("Bottom"), sides);
    auto* sideGrid = new QGridLayout(sides);
    sideGrid->addWidget(m_chkTop, 0, 1);
    sideGrid->addWidget(m_chkLeft, 1, 0);
    sideGrid->addWidget(m_chkRight, 1, 2);
    sideGrid->addWidget(m_chkBottom, 2, 1);

    auto* backLabel = new QLabel(QStringLiteral("Back Color:"), this);
    backLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_btnColor = new CColorButton(this);
    m_chkShadow = new QCheckBox(QStringLiteral("Shadow"), this);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_wndSizeLabel);
    sliderRow->addWidget(m_wndSlider, 1);
    sliderRow->addWidget(m_wndValue);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(backLabel);
    colorRow->addWidget(m_btnColor);
    colorRow->addStretch(1);
    colorRow->addWidget(m_chkShadow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_wndTitle);
    layout->addLayout(sliderRow);
    layout->addWidget(sides);
    layout->addLayout(colorRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // no resize

    // The actionTriggered signal comes before the slider's value takes the move, so OnHScroll can
    // work out a position of its own and put it in place of the slider's.
    connect(m_wndSlider, &QAbstractSlider::actionTriggered, this, &CEdgeEffectsDlg::OnSliderAction);
    m_wndSlider->installEventFilter(this);
    // The clicked signal is sent for the user's clicks and not for setChecked, so ticking the
    // boxes in OnInitDialog causes no extra previews.
    for (QCheckBox* box : {m_chkLeft, m_chkTop, m_chkRight, m_chkBottom, m_chkShadow})
        connect(box, &QCheckBox::clicked, this, [this] { OnBnClickedSide(); });
    connect(m_btnColor, &CColorButton::colorChangedFinally, this, [this](qint64 clr) { OnColorChanged(clr); });
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CEdgeEffectsDlg::~CEdgeEffectsDlg() = default;

void CEdgeEffectsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes each time the dialog is shown. The flag keeps a second show from
    // overwriting what the user has set.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
}

void CEdgeEffectsDlg::PlaceAtCursor()
{
    // Opens 20 pixels below the cursor, but keeps 300 pixels free to the right and below. On a
    // 1920 by 1080 area starting at 0,0, a cursor at 1800,1000 gives the corner 1620,780. The + 1
    // is there because QRect::right() and bottom() name the last pixel inside.
    QPoint corner = QCursor::pos() + QPoint(0, 20);
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The cursor may lie on no screen at all, for which screenAt gives null.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desktop = screen->availableGeometry();
        corner.setX(std::min(corner.x(), desktop.right() + 1 - 300));
        corner.setY(std::min(corner.y(), desktop.bottom() + 1 - 300));
    }
    move(corner);
}

void CEdgeEffectsDlg::OnInitDialog()
{
    PlaceAtCursor();

    m_btnColor->SetColor(m_clrBack);
    m_btnColor->SetDefaultColor(m_clrBack);
    // A range given upside down is taken the right way round.
    const int nMin = std::min(m_slider.nMin, m_slider.nMax);
    const int nMax = std::max(m_slider.nMin, m_slider.nMax);
    m_wndSlider->setTickInterval(m_slider.nTickFreq);
    m_wndSlider->setSingleStep(m_slider.nLineSize);
    m_wndSlider->setPageStep(m_slider.nPageSize);
    // The range must be set before the value, because the slider cuts a value to the range it has
    // at that moment: under Qt's default of 0 to 99, a value of 150 would become 99.
    m_wndSlider->setRange(nMin, nMax);
    m_wndSlider->setValue(m_slider.nValue);
    m_wndTitle->SetText(m_slider.strTitle + QStringLiteral(" Edge Setting:"));
    // Read back from the slider, so the label shows the value after it was cut to the range: 100
    // for a setting of 150 in a range of 0 to 100.
    m_wndValue->setText(QString::number(m_wndSlider->value()));

    const bool bBevel = m_nEffect == kEffectBevel;
    m_btnColor->setEnabled(!bBevel);
    for (QCheckBox* box : {m_chkLeft, m_chkTop, m_chkRight, m_chkBottom}) {
        box->setEnabled(!bBevel);
        // The sides are ticked for a bevel too, though its boxes are disabled, so its block
        // carries 1 for all four.
        box->setChecked(true);
    }
    m_chkShadow->setEnabled(!bBevel && m_nEffect != kEffectFadeEdges);
    // Comes last, as it reads the settings from the controls filled above. Running at show time
    // rather than in the constructor also lets an override of ApplySettings in a derived class be
    // reached.
    ApplySettings();
}

void CEdgeEffectsDlg::OnSliderAction(int nAction)
{
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(SB_LINELEFT, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnHScroll(SB_LINERIGHT, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnHScroll(SB_PAGELEFT, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(SB_PAGERIGHT, 0);
        break;
    case QAbstractSlider::SliderMove:
        // During a drag sliderPosition() is already the requested place, while value() may still
        // be the old one.
        OnHScroll(SB_THUMBTRACK, m_wndSlider->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum:
        OnHScroll(SB_LEFT, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnHScroll(SB_RIGHT, 0);
        break;
    default:
        break;
    }
}

bool CEdgeEffectsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A key press or a drag on the trackbar ends when the key or the button
    // is released: that is the end of the scroll.
    if (watched == m_wndSlider) {
        // A held key sends repeated release events marked as auto-repeat. Skipping them gives one
        // preview, when the key is really let go.
        if (event->type() == QEvent::MouseButtonRelease
            || (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())) {
            const bool handled = QDialog::eventFilter(watched, event);
            OnHScroll(SB_ENDSCROLL, 0);
            return handled;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CEdgeEffectsDlg::OnHScroll(int nSBCode, int nPos)
{
    // The position before the request (the trackbar's value has not taken
    // the move yet while the request is handled).
    int nNewPos = m_wndSlider->value();
    switch (nSBCode) {
    case SB_LINELEFT:
        nNewPos -= m_slider.nLineSize;
        break;
    case SB_LINERIGHT:
        nNewPos += m_slider.nLineSize;
        break;
    case SB_PAGELEFT:
        nNewPos -= m_slider.nPageSize;
        break;
    case SB_PAGERIGHT:
        nNewPos += m_slider.nPageSize;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nNewPos = nPos;
        break;
    case SB_LEFT:   // Home
        nNewPos = m_wndSlider->maximum();
        break;
    case SB_RIGHT:  // End
        nNewPos = m_wndSlider->minimum();
        break;
    default:
        break;
    }
    // Keeps a step from leaving the range: from 95 with a page of 10 and a maximum of 100, the sum
    // 105 becomes 100. The slider, the label, m_slider and m_params then all get the same number.
    nNewPos = std::clamp(nNewPos, m_wndSlider->minimum(), m_wndSlider->maximum());
    m_wndSlider->setSliderPosition(nNewPos);
    m_wndSlider->setValue(nNewPos);
    m_wndValue->setText(QString::number(nNewPos));
    m_slider.nValue = nNewPos;
    m_params.nValue1 = nNewPos;
    // This code matches no case above, so the position stays as it is and only the preview is
    // sent.
    if (nSBCode == SB_ENDSCROLL)
        ApplySettings();
}

void CEdgeEffectsDlg::OnBnClickedSide()
{
    ApplySettings();
}

void CEdgeEffectsDlg::OnColorChanged(qint64 wParam)
{
    // The mask drops the top byte: 0x01FF8000 is kept as 0x00FF8000. For -1 the button is still
    // given m_clrBack again below, so that it shows the colour in use.
    if (wParam != -1)
        m_clrBack = quint32(wParam) & 0x00FFFFFFu;
    m_btnColor->SetColor(m_clrBack);
    m_btnColor->SetDefaultColor(m_clrBack);
    ApplySettings();
}

void CEdgeEffectsDlg::ApplySettings()
{
    m_params.nValue1 = m_wndSlider->value();
    m_params.bLeft = m_chkLeft->isChecked() ? 1 : 0;
    m_params.bTop = m_chkTop->isChecked() ? 1 : 0;
    m_params.bRight = m_chkRight->isChecked() ? 1 : 0;
    m_params.bBottom = m_chkBottom->isChecked() ? 1 : 0;
    m_params.bEdgeShadow = m_chkShadow->isChecked() ? 1 : 0;
    m_params.clrBack = m_clrBack;
    // The message carries the address of the member block, not a copy, and the block is refreshed
    // on each call. After the dialog closes, m_params still holds the settings last sent.
    NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(m_nEffect), reinterpret_cast<qintptr>(&m_params));
}
