#include "app/CChildFrame.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CParentView.h"
#include "app/CRulerSplitterWnd.h"
#include "app/CRulerView.h"
#include "app/CTabView.h"
#include "document/CLumettoDoc.h"
#include "resources/CommandIds.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QScrollBar>

CChildFrame::CChildFrame(CLumettoDoc* doc, QWidget* parent)
    : QMdiSubWindow(parent), m_pDocument(doc)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(doc->GetTitle());
    connect(doc, &Document::titleChanged, this, [this](const QString& t) { setWindowTitle(t); });
    OnCreateClient();
    // The caption and tabs follow the publication whenever it changes.
    connect(doc, &Document::viewsNeedUpdate, this, &CChildFrame::SyncPanes);
    SyncPanes();

    OnCommand(Cmd::ID_FILE_SAVE, this, &CChildFrame::OnFileSave);
    OnCommand(Cmd::ID_FILE_SAVE_AS, this, &CChildFrame::OnFileSaveAs);
    OnCommand(Cmd::ID_FILE_CLOSE, this, &CChildFrame::OnFileClose);
}

CChildFrame::~CChildFrame()
{
    // The views go before the document they show.
    QWidget* w = widget();
    setWidget(nullptr);
    delete w;
    if (m_pDocument) {
        m_pDocument->OnCloseDocument();
        delete m_pDocument;
    }
}

bool CChildFrame::OnCreateClient()
{
    m_wndSplitter = new CRulerSplitterWnd;
    if (!m_wndSplitter->CreateStatic(2, 3))
        return false;
    auto* horizontal = new CRulerView;
    auto* vertical = new CRulerView;
    m_wndSplitter->SetPane(0, 0, new CParentView00);
    m_wndSplitter->SetPane(0, 1, new CParentView);
    m_wndSplitter->SetPane(0, 2, horizontal);
    m_wndSplitter->SetPane(1, 0, new CTabView(this));
    m_wndSplitter->SetPane(1, 1, vertical);
    m_pView = new CLumettoView(m_pDocument);
    m_wndSplitter->SetPane(1, 2, m_pView);
    m_wndSplitter->SetColumnInfo(0, kTabColumnWidth, 0);
    m_wndSplitter->SetColumnInfo(1, kRulerColumnWidth, 0);
    m_wndSplitter->SetRowInfo(0, kRulerRowHeight, 0);
    setWidget(m_wndSplitter);
    m_wndSplitter->RecalcLayout();

    horizontal->SetDesignView(m_pView);
    vertical->SetDesignView(m_pView);
    horizontal->SetRulerType(CRulerView::kHorizontal, 0.5f);
    vertical->SetRulerType(CRulerView::kVertical, 0.5f);
    // The rulers take the view's zoom whenever it is set and follow every
    // scroll.
    connect(m_pView, &CLumettoView::zoomChanged, this, [horizontal, vertical](float zoom) {
        horizontal->SetRulerType(CRulerView::kHorizontal, zoom);
        vertical->SetRulerType(CRulerView::kVertical, zoom);
    });
    connect(m_pView->horizontalScrollBar(), &QScrollBar::valueChanged, horizontal, [this, horizontal]() {
        horizontal->SetRulerType(CRulerView::kHorizontal, m_pView->GetZoom());
    });
    connect(m_pView->verticalScrollBar(), &QScrollBar::valueChanged, vertical, [this, vertical]() {
        vertical->SetRulerType(CRulerView::kVertical, m_pView->GetZoom());
    });
    // The view takes the keyboard when the window comes to the front. It
    // asks for none before: the window is still hidden then, and a request
    // would bring it to the front at once, over the publication in front.
    setFocusProxy(m_pView);
    return true;
}

CParentView00* CChildFrame::GetCaptionPane() const
{
    return m_wndSplitter ? qobject_cast<CParentView00*>(m_wndSplitter->GetPane(0, 0)) : nullptr;
}

CParentView* CChildFrame::GetCornerPane() const
{
    return m_wndSplitter ? qobject_cast<CParentView*>(m_wndSplitter->GetPane(0, 1)) : nullptr;
}

CRulerView* CChildFrame::GetRuler(int type) const
{
    if (!m_wndSplitter)
        return nullptr;
    QWidget* pane = type == CRulerView::kHorizontal ? m_wndSplitter->GetPane(0, 2) : m_wndSplitter->GetPane(1, 1);
    return qobject_cast<CRulerView*>(pane);
}

CTabView* CChildFrame::GetTabView() const
{
    return m_wndSplitter ? qobject_cast<CTabView*>(m_wndSplitter->GetPane(1, 0)) : nullptr;
}

void CChildFrame::ShowPage(int page)
{
    if (!m_pDocument)
        return;
    page = qBound(1, page, qMax(1, m_pDocument->m_nPageCount));
    if (m_pView) {
        // A page change leaves nothing selected.
        m_pView->SetCurrentPage(page);
    } else if (m_pDocument->m_nCurrentPage != page) {
        m_pDocument->m_tracker.RemoveAll();
        m_pDocument->m_selection.clear();
        m_pDocument->m_nCurrentPage = page;
    }
    if (CParentView00* caption = GetCaptionPane())
        caption->SetPage(page);
    m_nSyncedPage = page;
    m_nSyncedCount = qMax(1, m_pDocument->m_nPageCount);
    if (m_pView)
        m_pView->setFocus();
}

void CChildFrame::SyncPanes()
{
    if (!m_pDocument)
        return;
    CTabView* tabs = GetTabView();
    CParentView00* caption = GetCaptionPane();
    const int count = qMax(1, m_pDocument->m_nPageCount);
    const int page = qBound(1, m_pDocument->m_nCurrentPage, count);
    if (tabs && (count != m_nSyncedCount || page != m_nSyncedPage)) {
        // A page was added: its tab carries the new-page mark until the next
        // click on the strip. Pages removed: the mark goes.
        if (m_nSyncedCount > 0 && count > m_nSyncedCount)
            tabs->m_bNewPageMark = true;
        else if (count < m_nSyncedCount)
            tabs->m_bNewPageMark = false;
        tabs->m_nCurrentPage = page;
        if (caption)
            caption->SetPage(page);
        m_nSyncedCount = count;
        m_nSyncedPage = page;
    }
    if (tabs) {
        tabs->m_nCurrentPage = qBound(1, tabs->m_nCurrentPage, count);
        tabs->LayoutForPageCount(count);
        tabs->update();
    }
}

bool CChildFrame::RouteCommand(int id)
{
    CCmdTarget* targets[] = {m_pView, m_pDocument, this};
    for (CCmdTarget* target : targets)
        if (target && target->OnCmdMsg(id))
            return true;
    CLumettoApp* app = AfxGetApp();
    CMainFrame* main = app ? app->GetMainWnd() : nullptr;
    if (main && main->OnCmdMsg(id))
        return true;
    return app && app->OnCmdMsg(id);
}

bool CChildFrame::IsBusy() const
{
    QMdiArea* area = mdiArea();
    auto* main = area ? qobject_cast<CMainFrame*>(area->window()) : nullptr;
    return main && main->IsBusy();
}

void CChildFrame::SetInFront(bool inFront)
{
    // The frame hands the focus to the view: the view's policy decides
    // whether the focus chain stops here.
    if (m_pView)
        m_pView->setFocusPolicy(inFront ? Qt::StrongFocus : Qt::ClickFocus);
}

void CChildFrame::CloseWithoutPrompt()
{
    m_bClosing = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    QMdiArea* area = mdiArea();
    // Nothing closes while a long operation (an export) runs.
    if (IsBusy()) {
        m_bClosing = false;
        event->ignore();
        return;
    }
    if (!m_bClosing && m_pDocument && !m_pDocument->SaveModified()) {
        event->ignore();
        return;
    }
    m_bClosing = true;
    // The panes let go of the publication before it goes.
    if (CMainFrame* main = area ? qobject_cast<CMainFrame*>(area->window()) : nullptr)
        main->ClearPublicationPanes();
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::OnFileSave()
{
    if (m_pDocument)
        m_pDocument->DoFileSave();
}

void CChildFrame::OnFileSaveAs()
{
    if (m_pDocument)
        m_pDocument->DoSave(QString());
}

void CChildFrame::OnFileClose()
{
    close();
}
