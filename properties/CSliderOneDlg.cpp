#include "properties/CSliderOneDlg.h"

#include "app/ViewMessages.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rows of the settings box, top to bottom, by slider: slider 1 in the
// middle, slider 2 on top, slider 3 at the bottom.
constexpr int kRowOfSlider[3] = {1, 0, 2};
// Control ids of the trackbars, titles and value labels, by slider.
constexpr int kSliderIds[3] = {1212, 1213, 1214};
constexpr int kTitleIds[3] = {1209, 1210, 1211};
constexpr int kValueIds[3] = {1215, 1216, 1217};

} // namespace

CSliderOneDlg::CSliderOneDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Image Edit"));
    setObjectName(QStringLiteral("SliderOneDlg"));

    auto* box = new QGroupBox(QStringLiteral("Settings"), this);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < 3; ++i) {
        auto* title = new QLabel(QStringLiteral("Title%1").arg(i + 1), box);
        title->setObjectName(QString::number(kTitleIds[i]));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(QString::number(kSliderIds[i]));
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(130);
        auto* value = new QLabel(QStringLiteral("Val%1").arg(i + 1), box);
        value->setObjectName(QString::number(kValueIds[i]));
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-8888")));
        grid->addWidget(title, kRowOfSlider[i], 0);
        grid->addWidget(slider, kRowOfSlider[i], 1);
        grid->addWidget(value, kRowOfSlider[i], 2);
        m_wndTitle[i] = title;
        m_wndSlider[i] = slider;
        m_wndValue[i] = value;

        connect(slider, &QAbstractSlider::actionTriggered, this, [this, i](int action) { OnSliderAction(i, action); });
        slider->installEventFilter(this);
    }

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("1"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    // Small enough to open beside the cursor with the room placement keeps.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnOk, &QPushButton::clicked, this, &CSliderOneDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(0);
    connect(&m_previewTimer, &QTimer::timeout, this, &CSliderOneDlg::SendPreview);
}

CSliderOneDlg::~CSliderOneDlg() = default;

QPoint CSliderOneDlg::PlaceNearCursor(QPoint cursor, const QRect& desktop, QSize size)
{
    int x = cursor.x();
    int y = cursor.y() + 20;
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    if (right - x < 300)
        x = right - 300;
    if (bottom - y < 300)
        y = bottom - 300;
    // A dialog larger than that room (large fonts) still ends on the
    // desktop, and a desktop smaller than the dialog shows its top-left.
    x = std::min(x, right - size.width());
    y = std::min(y, bottom - size.height());
    return QPoint(std::max(x, desktop.x()), std::max(y, desktop.y()));
}

void CSliderOneDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
}

void CSliderOneDlg::OnInitDialog()
{
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(PlaceNearCursor(cursor, screen->geometry(), frameGeometry().size()));

    const int count = std::clamp(m_nSliderCount, 1, 3);
    for (int i = 0; i < 3; ++i) {
        QSlider* slider = m_wndSlider[i];
        const bool shown = i < count;
        slider->setVisible(shown);
        m_wndTitle[i]->setVisible(shown);
        m_wndValue[i]->setVisible(shown);
        if (!shown)
            continue;
        const SliderSettings& s = m_sliders[i];
        slider->setTickInterval(s.nTickFreq);
        slider->setSingleStep(s.nLineSize);
        slider->setPageStep(s.nPageSize);
        // A range given upside down is taken the right way round.
        slider->setRange(std::min(s.nMin, s.nMax), std::max(s.nMin, s.nMax));
        slider->setValue(s.nValue);
        m_wndTitle[i]->setText(s.strTitle);
        m_wndValue[i]->setText(QString::number(slider->value()));
    }
    // The first slider shown takes the keys.
    m_wndSlider[0]->setFocus();
}

void CSliderOneDlg::OnSliderAction(int nIndex, int nAction)
{
    QSlider* slider = m_wndSlider[nIndex];
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(nIndex, SB_LINELEFT, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnHScroll(nIndex, SB_LINERIGHT, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnHScroll(nIndex, SB_PAGELEFT, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(nIndex, SB_PAGERIGHT, 0);
        break;
    case QAbstractSlider::SliderMove:
        OnHScroll(nIndex, SB_THUMBTRACK, slider->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum:   // the Home key
        OnHScroll(nIndex, SB_LEFT, 0);
        break;
    case QAbstractSlider::SliderToMaximum:   // the End key
        OnHScroll(nIndex, SB_RIGHT, 0);
        break;
    default:
        break;
    }
}

bool CSliderOneDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A drag, a click on the groove or a key press ends when the button or
    // the key is released; a turn of the wheel ends at once. That is the
    // end of the scroll.
    const auto it = std::find(m_wndSlider.begin(), m_wndSlider.end(), watched);
    if (it != m_wndSlider.end()) {
        const QEvent::Type type = event->type();
        const bool ends = type == QEvent::MouseButtonRelease || type == QEvent::Wheel
            || (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
        if (ends) {
            const bool handled = QDialog::eventFilter(watched, event);
            if (type == QEvent::Wheel) {
                // The wheel moves the slider only once the event reaches it.
                (*it)->event(event);
                OnHScroll(int(it - m_wndSlider.begin()), SB_ENDSCROLL, 0);
                return true;
            }
            OnHScroll(int(it - m_wndSlider.begin()), SB_ENDSCROLL, 0);
            return handled;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSliderOneDlg::OnHScroll(int nIndex, int nSBCode, int nPos)
{
    if (nIndex < 0 || nIndex > 2)
        return;
    QSlider* slider = m_wndSlider[nIndex];
    SliderSettings& settings = m_sliders[nIndex];
    // The position before the request: the trackbar's value takes the move
    // only after the request is handled, so a key moves by one step.
    int p = slider->value();
    switch (nSBCode) {
    case SB_LINELEFT:
        p -= settings.nLineSize;
        break;
    case SB_LINERIGHT:
        p += settings.nLineSize;
        break;
    case SB_PAGELEFT:
        p -= settings.nPageSize;
        break;
    case SB_PAGERIGHT:
        p += settings.nPageSize;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        p = nPos;
        break;
    case SB_LEFT:
        p = slider->maximum();
        break;
    case SB_RIGHT:
        p = slider->minimum();
        break;
    default:
        break;
    }
    p = std::clamp(p, slider->minimum(), slider->maximum());
    slider->setSliderPosition(p);
    slider->setValue(p);
    m_wndValue[nIndex]->setText(QString::number(p));
    settings.nValue = p;
    switch (nIndex) {
    case 0: m_params.nValue1 = p; break;
    case 1: m_params.nValue2 = p; break;
    default: m_params.nValue3 = p; break;
    }
    if (nSBCode == SB_ENDSCROLL && GetActiveDesignView())
        m_previewTimer.start();
}

void CSliderOneDlg::SendPreview()
{
    if (!isVisible())
        return;
    NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(m_nEffect), reinterpret_cast<qintptr>(&m_params));
}

void CSliderOneDlg::OnOK()
{
    m_params.nValue1 = m_sliders[0].nValue;
    m_params.nValue2 = m_sliders[1].nValue;
    m_params.nValue3 = m_sliders[2].nValue;
    accept();
}

void CSliderOneDlg::done(int result)
{
    // A preview still waiting would come after the owner's restore.
    m_previewTimer.stop();
    QDialog::done(result);
}
