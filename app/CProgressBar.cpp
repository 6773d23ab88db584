/*
 * Lays a QProgressBar over one pane of the frame's status bar, to the right of a message written
 * into that pane. Create saves the pane's text and starts watching the status bar; Resize then
 * works out the placement after each text change and whenever eventFilter sees the status bar's
 * layout change. Clear undoes all of this. The status bar is the control's parent, so m_pCtrl can
 * turn null by itself and is tested before use.
 */
#include "app/CProgressBar.h"

#include "app/CLumettoApp.h"
#include "app/CMainFrame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QProgressBar>
#include <QStatusBar>

CProgressBar::CProgressBar(CMainFrame* owner) : m_pOwner(owner) {}

CProgressBar::~CProgressBar()
{
    Clear();
}

CMainFrame* CProgressBar::Frame() const
{
    if (m_pOwner)
        return m_pOwner.data();
    CLumettoApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

QStatusBar* CProgressBar::GetStatusBar() const
{
    CMainFrame* frame = Frame();
    return frame ? frame->GetStatusBar() : nullptr;
}

bool CProgressBar::Create(const QString& text, int size, int maximum, bool smooth, int pane)
{
    QStatusBar* bar = GetStatusBar();
    if (!bar)
        return false;
    // A bar still standing from an earlier operation goes first.
    if (m_pCtrl)
        Clear();
    auto* ctrl = new QProgressBar(bar);
    ctrl->setObjectName(QStringLiteral("CProgressBar"));
    ctrl->setTextVisible(false);
    // Smooth or in blocks: the desktop style draws both kinds alike.
    Q_UNUSED(smooth);
    ctrl->setRange(0, qMax(0, maximum));
    ctrl->setValue(0);
    m_pCtrl = ctrl;
    m_nStep = 1;
    m_nSize = size;
    m_nPane = pane;
    m_strMessage = text;
    // Read after the Clear above and before Resize writes the message, or Clear would later put
    // back the wrong text.
    m_strPrevText = Frame()->GetPaneTextByIndex(pane);
    m_rcPlaced = QRect();
    bar->installEventFilter(this);
    // Shown before Resize, which writes the message only while the control is visible.
    ctrl->show();
    Resize();
    return true;
}

void CProgressBar::SetText(const QString& text)
{
    m_strMessage = text;
    Resize();
}

void CProgressBar::Resize()
{
    QStatusBar* bar = GetStatusBar();
    if (!m_pCtrl || !bar)
        return;
    CMainFrame* frame = Frame();
    if (m_pCtrl->isVisible()) {
        frame->SetPaneTextByIndex(m_nPane, m_strMessage);
        frame->RefreshStatusBar();
    }
    const QFontMetrics fm(bar->font());
    QRect rc = frame->GetItemRect(m_nPane);
    if (!m_strMessage.isEmpty())
        rc.setLeft(rc.left() + fm.horizontalAdvance(m_strMessage) + 4 * fm.horizontalAdvance(QLatin1Char(' ')));
    // Rectangles by their edges: right = x + width.
    int left = rc.left();
    int right = rc.x() + rc.width();
    // The share is cut from the right end: with left 60, right 300 and m_nSize 50, right becomes
    // 180. A message wider than the pane puts right before left, and the next line turns that into
    // zero width.
    right -= (right - left) * (100 - m_nSize) / 100;
    right = qMax(right, left);
    const int inset = rc.height() / 10;
    const QRect placed(left, rc.top() + inset, right - left, rc.height() - 2 * inset);
    if (placed != m_rcPlaced) {
        m_pCtrl->setGeometry(placed);
        m_rcPlaced = placed;
    }
}

void CProgressBar::SetRange(int lower, int upper)
{
    if (m_pCtrl)
        m_pCtrl->setRange(lower, upper);
}

void CProgressBar::SetPos(int position)
{
    if (!m_pCtrl)
        return;
    m_pCtrl->show();
    // QProgressBar ignores a value outside its range, so a position past either end is moved to
    // that end.
    m_pCtrl->setValue(qBound(m_pCtrl->minimum(), position, m_pCtrl->maximum()));
}

void CProgressBar::SetStep(int step)
{
    if (!m_pCtrl)
        return;
    m_pCtrl->show();
    m_nStep = step;
}

void CProgressBar::StepIt()
{
    if (!m_pCtrl)
        return;
    m_pCtrl->show();
    // Like the common control, a step past the end starts again at the bottom.
    int next = m_pCtrl->value() + m_nStep;
    // With range 0 to 100, value 95 and step 10, next is 105 and becomes 5. A step longer than the
    // range can still overshoot, hence the bound below.
    if (next > m_pCtrl->maximum())
        next = m_pCtrl->minimum() + (next - m_pCtrl->maximum());
    m_pCtrl->setValue(qBound(m_pCtrl->minimum(), next, m_pCtrl->maximum()));
}

QProgressBar* CProgressBar::GetControl() const
{
    return m_pCtrl.data();
}

int CProgressBar::GetPos() const
{
    return m_pCtrl ? m_pCtrl->value() : 0;
}

void CProgressBar::Clear()
{
    if (!m_pCtrl)
        return;
    QProgressBar* ctrl = m_pCtrl.data();
    // Cleared first, so that a Resize set off by the steps below finds no control and cannot write
    // the message again.
    m_pCtrl = nullptr;
    ctrl->hide();
    if (QStatusBar* bar = GetStatusBar())
        bar->removeEventFilter(this);
    if (CMainFrame* frame = Frame()) {
        frame->SetPaneTextByIndex(m_nPane, m_nPane == 0 ? CMainFrame::IdleMessage() : m_strPrevText);
        frame->RefreshStatusBar();
    }
    delete ctrl;
    m_rcPlaced = QRect();
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pCtrl && watched == GetStatusBar()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Resize();
    return QObject::eventFilter(watched, event);
}
