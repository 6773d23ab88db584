#include "properties/CPropertyPage.h"

#include "app/ViewMessages.h"

#include <QVBoxLayout>

CPropertyPage::CPropertyPage(int nDialogId, const QString& strCaption, QWidget* parent)
    : QWidget(parent), m_nDialogId(nDialogId), m_strCaption(strCaption)
{
    setObjectName(QStringLiteral("PropertyPage%1").arg(nDialogId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::CreatePageWindow()
{
    if (m_pWnd)
        return;
    m_pWnd = new QWidget(this);
    m_pWnd->setObjectName(QStringLiteral("PageWindow"));
    layout()->addWidget(m_pWnd);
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
    layout()->removeWidget(wnd);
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
