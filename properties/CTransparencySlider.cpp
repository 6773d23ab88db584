/*
 * Keeps a slider and its "(n)" label in step and gives Home and End positions of their own. User
 * actions pass through OnTransparencyScroll, other value changes through UpdateLabel.
 */
#include "properties/CTransparencySlider.h"

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

CTransparencySlider::CTransparencySlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    connect(this, &QAbstractSlider::actionTriggered, this, &CTransparencySlider::OnTransparencyScroll);
    connect(this, &QAbstractSlider::valueChanged, this, &CTransparencySlider::UpdateLabel);
}

void CTransparencySlider::SetUp(int nMax)
{
    setTickInterval(20);
    setSingleStep(5);
    setPageStep(10);
    setRange(0, nMax);
}

void CTransparencySlider::SetLabel(QLabel* pLabel)
{
    m_pLabel = pLabel;
    UpdateLabel();
}

void CTransparencySlider::SetPositionAndLabel(int nPos)
{
    setValue(nPos);
    // setValue emits no signal when the value stays the same, so the label is refreshed here.
    UpdateLabel();
}

int CTransparencySlider::PositionForOpacity(int nAlpha)
{
    // Opacity 6 gives 249, while 5 and below all give 250.
    if (nAlpha == 255 || nAlpha > 5)
        return 255 - nAlpha;
    return 250;
}

void CTransparencySlider::OnTransparencyScroll(int nAction)
{
    // Qt has moved the position by its step already; only the ends differ.
    int nPos = sliderPosition();
    if (nAction == QAbstractSlider::SliderToMinimum)
        nPos = 255 - maximum();
    else if (nAction == QAbstractSlider::SliderToMaximum)
        nPos = 255 - minimum();
    // On a 0..250 slider End asks for 255 and lands on 250.
    nPos = std::clamp(nPos, minimum(), maximum());
    if (nPos != sliderPosition())
        setSliderPosition(nPos);
    // Uses nPos because value() may still hold the old position while the action is handled.
    if (m_pLabel)
        m_pLabel->setText(LabelText(nPos));
}

void CTransparencySlider::UpdateLabel()
{
    if (m_pLabel)
        m_pLabel->setText(LabelText(value()));
}

void CTransparencySlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit releasedCapture();
}
