#include "properties/CPropertyPage.h"

#include "app/ViewMessages.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the page window (in a holder widget) and scrolls it up and down
// within the room the pane has, so that a page taller than the pane never
// makes the pane, and with it the main window, taller than the screen. It asks for the page's whole
// width and room for its scroll bar beside it, so the page never scrolls
// sideways.
class PageScroller : public QScrollArea {
public:
    explicit PageScroller(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("PageScroller"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The page shows through as it does without the scroller.
        viewport()->setAutoFillBackground(false);
    }

    QSize minimumSizeHint() const override
    {
        QSize size = QScrollArea::minimumSizeHint();
        if (const QWidget* page = widget()) {
            const QSize pageMin = page->minimumSizeHint().expandedTo(page->minimumSize());
            const int bar = verticalScrollBar()->sizeHint().width();
            size.setWidth(std::max(size.width(), pageMin.width() + bar + 2 * frameWidth()));
        }
        return size;
    }
    // The holder's layout changed (a page window came or went, a control
    // was shown or hidden): the room asked for follows it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    QSize sizeHint() const override
    {
        QSize size = minimumSizeHint();
        if (const QWidget* page = widget())
            size.setHeight(std::max(size.height(), page->sizeHint().height() + 2 * frameWidth()));
        return size;
    }
};

} // namespace

CPropertyPage::CPropertyPage(int nDialogId, const QString& strCaption, QWidget* parent)
    : QWidget(parent), m_nDialogId(nDialogId), m_strCaption(strCaption)
{
    setObjectName(QStringLiteral("PropertyPage%1").arg(nDialogId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The page window goes into a holder that the scroller scrolls.
    m_pScroller = new PageScroller(this);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("PageHolder"));
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_pScroller->setWidget(holder);
    // The page shows through as it does without the scroller.
    holder->setAutoFillBackground(false);
    layout->addWidget(m_pScroller);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::CreatePageWindow()
{
    if (m_pWnd)
        return;
    m_pWnd = new QWidget(m_pScroller->widget());
    m_pWnd->setObjectName(QStringLiteral("PageWindow"));
    m_pScroller->widget()->layout()->addWidget(m_pWnd);
    CreateControls(m_pWnd);
    OnInitDialog();
}

void CPropertyPage::DestroyPageWindow()
{
    if (!m_pWnd)
        return;
    // The page set may be rebuilt from a handler of one of the page's own
    // controls: the window goes once that handler has returned.
    QWidget* wnd = m_pWnd;
    m_pWnd = nullptr;
    wnd->hide();
    m_pScroller->widget()->layout()->removeWidget(wnd);
    wnd->deleteLater();
}

bool CPropertyPage::UpdateData(bool bSaveAndValidate)
{
    if (!m_pWnd)
        return true;
    return DoDataExchange(bSaveAndValidate);
}

void CPropertyPage::CreateControls(QWidget* pWnd)
{
    Q_UNUSED(pWnd);
}

bool CPropertyPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CPropertyPage::DoDataExchange(bool bSaveAndValidate)
{
    Q_UNUSED(bSaveAndValidate);
    return true;
}

bool CPropertyPage::SendApplyProperties(quintptr wParam, bool* pExchanged)
{
    if (pExchanged)
        *pExchanged = true;
    if (!m_pParentSheet)
        return false;
    // A value that cannot be read keeps the member's old value; the view is
    // still asked to apply the rest.
    const bool exchanged = UpdateData(true);
    if (pExchanged)
        *pExchanged = exchanged;
    if (!GetActiveDesignView())
        return false;
    NotifyView(WM_APPLY_PROPERTIES, wParam, 0);
    return true;
}
