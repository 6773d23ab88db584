#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "platform/Settings.h"
#include "properties/CPropFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace Cmd;

namespace {
const QString kOptions = QStringLiteral("Options");
}

void EnableAndCheck(CCmdUI* pCmdUI, bool enable, int check)
{
    if (!pCmdUI)
        return;
    if (!enable) {
        pCmdUI->Enable(false);
        return;
    }
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(check);
}

CMainFrame::CMainFrame(CLumettoApp* app, QWidget* parent)
    : QMainWindow(parent), m_wndProgress(this), m_pApp(app), m_commands(new CommandRouter(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_commands->SetRoute([this]() { return Route(); });
    RegisterCommands();
}

CMainFrame::~CMainFrame()
{
    m_wndProgress.Clear();
    // Publication windows go first: their documents refer to nothing here.
    if (m_mdiArea)
        for (QMdiSubWindow* w : m_mdiArea->subWindowList())
            if (auto* f = qobject_cast<CChildFrame*>(w))
                f->CloseWithoutPrompt();
}

std::vector<CCmdTarget*> CMainFrame::Route() const
{
    std::vector<CCmdTarget*> route;
    if (CChildFrame* frame = GetActiveFrame()) {
        if (CLumettoView* view = frame->GetDesignView())
            route.push_back(view);
        if (CLumettoDoc* doc = frame->GetDocument())
            route.push_back(doc);
        route.push_back(frame);
    }
    route.push_back(const_cast<CMainFrame*>(this));
    if (m_pApp)
        route.push_back(m_pApp);
    return route;
}

void CMainFrame::RegisterCommands()
{
    // Each toolbar toggle answers to its menu command and to the bar's id.
    OnCommand(ID_VIEW_SHAPES_BAR, this, &CMainFrame::OnViewShapesBar);
    OnCommand(ID_VIEW_SHAPES_BAR_ALT, this, &CMainFrame::OnViewShapesBar);
    OnCommand(ID_VIEW_FORMATTING_BAR, this, &CMainFrame::OnViewFormattingBar);
    OnCommand(ID_VIEW_FORMATTING_BAR_ALT, this, &CMainFrame::OnViewFormattingBar);
    OnCommand(ID_VIEW_ACTIONS_BAR, this, &CMainFrame::OnViewActionsBar);
    OnCommand(ID_VIEW_ACTIONS_BAR_ALT, this, &CMainFrame::OnViewActionsBar);
    OnCommand(ID_VIEW_STANDARD_BAR, this, &CMainFrame::OnViewStandardBar);
    OnUpdateCommand(ID_VIEW_SHAPES_BAR, this, &CMainFrame::OnUpdateViewShapesBar);
    OnUpdateCommand(ID_VIEW_SHAPES_BAR_ALT, this, &CMainFrame::OnUpdateViewShapesBar);
    OnUpdateCommand(ID_VIEW_FORMATTING_BAR, this, &CMainFrame::OnUpdateViewFormattingBar);
    OnUpdateCommand(ID_VIEW_FORMATTING_BAR_ALT, this, &CMainFrame::OnUpdateViewFormattingBar);
    OnUpdateCommand(ID_VIEW_ACTIONS_BAR, this, &CMainFrame::OnUpdateViewActionsBar);
    OnUpdateCommand(ID_VIEW_ACTIONS_BAR_ALT, this, &CMainFrame::OnUpdateViewActionsBar);
    OnUpdateCommand(ID_VIEW_TOOLBAR, this, &CMainFrame::OnUpdateViewStandardBar);
    OnUpdateCommand(ID_VIEW_STANDARD_BAR, this, &CMainFrame::OnUpdateViewStandardBar);

    // The plain bar toggles: Standard toolbar and status bar.
    OnCommand(ID_VIEW_TOOLBAR, [this]() { ToggleBar(m_wndToolBarStandard, false); });
    OnCommand(ID_VIEW_STATUS_BAR, [this]() {
        if (m_wndStatusBar)
            m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible());
    });
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_wndStatusBar && m_wndStatusBar->isVisible());
    });

    // The Window menu.
    OnCommand(ID_WINDOW_CASCADE, [this]() {
        if (m_mdiArea)
            m_mdiArea->cascadeSubWindows();
    });
    OnCommand(ID_WINDOW_TILE_HORZ, [this]() {
        if (m_mdiArea)
            m_mdiArea->tileSubWindows();
    });
    OnCommand(ID_WINDOW_ARRANGE, [this]() {
        if (!m_mdiArea)
            return;
        // Minimised windows line up along the bottom of the area.
        int x = 0;
        for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
            if (!w->isMinimized())
                continue;
            const QSize s = w->size();
            w->move(x, m_mdiArea->viewport()->height() - s.height());
            x += s.width();
        }
    });
}

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QStringLiteral("Quendry Pressmoor"));
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // Size and place: the defaults of the screen, or what was stored.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->geometry().size() : QSize(1024, 768);
    QRect rect = DefaultWindowRect(desktop);
    LoadWindowRect(rect, desktop);
    setMinimumSize(kMinTrackWidth, kMinTrackHeight);
    resize(rect.size());
    move(rect.topLeft());

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setViewMode(QMdiArea::SubWindowView);
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this]() {
        // Focus moves reach the window in front only: the windows behind it
        // come to the front by the user's choice alone.
        CChildFrame* front = GetActiveFrame();
        for (QMdiSubWindow* w : m_mdiArea->subWindowList())
            if (auto* f = qobject_cast<CChildFrame*>(w))
                f->SetInFront(f == front);
        UpdateMenus();
        UpdateFrameTitle();
        m_commands->RequestUpdate();
        // The properties pane follows the publication in front once the
        // windows have settled; with none left it shows the blank page.
        QTimer::singleShot(0, this, [this]() {
            ShowActivePublicationPanes();
            if (CLumettoView* view = GetActiveView())
                view->SyncPropertiesPane();
            else
                PropertiesPaneLink::SyncElement(nullptr, nullptr);
        });
    });

    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    if (!CreatePropertiesBar())
        return false;
    SetAccelerators();
    UpdateMenus();
    m_commands->RequestUpdate();
    return true;
}

bool CMainFrame::CreatePropertiesBar()
{
    m_pPropFrame = new CPropFrame(99, this);
    if (!m_pPropFrame->Create(QStringLiteral("Properties"))) {
        delete m_pPropFrame;
        m_pPropFrame = nullptr;
        return false;
    }
    m_pPropFrame->setProperty("barId", ID_PROPERTIES_BAR);
    addDockWidget(Qt::RightDockWidgetArea, m_pPropFrame);
    resizeDocks({m_pPropFrame}, {CPropFrame::kDockedColumnSize.width()}, Qt::Horizontal);
    return true;
}

void CMainFrame::ActivateFrame()
{
    show();
    raise();
    activateWindow();
}

void CMainFrame::SetBaseTitle(const QString& title)
{
    m_strBaseTitle = title;
    UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle()
{
    QString title = m_strBaseTitle;
    if (CLumettoDoc* doc = GetActiveDocument()) {
        // A maximised publication window has no caption of its own: the MDI
        // area puts its name in brackets after the frame's title. Given in
        // that form here, the name is shown once and not added again.
        const CChildFrame* frame = GetActiveFrame();
        if (frame && frame->isMaximized())
            title += QStringLiteral(" - [") + doc->GetTitle() + QLatin1Char(']');
        else
            title += QStringLiteral(" - ") + doc->GetTitle();
    }
    setWindowTitle(title);
}

// Toolbars -----------------------------------------------------------------

void CMainFrame::ToggleBar(QToolBar* bar, bool resetLayout)
{
    if (!bar)
        return;
    bar->setVisible(!bar->isVisible());
    if (resetLayout)
        ResetToolbarLayout();
    m_commands->RequestUpdate();
}

void CMainFrame::OnViewStandardBar()
{
    ToggleBar(m_wndToolBarStandard, true);
}

void CMainFrame::OnViewShapesBar()
{
    ToggleBar(m_wndToolBarShapes, true);
}

void CMainFrame::OnViewFormattingBar()
{
    ToggleBar(m_wndToolBarFormatting, true);
}

void CMainFrame::OnViewActionsBar()
{
    ToggleBar(m_wndToolBarActions, true);
}

void CMainFrame::OnUpdateViewStandardBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_wndToolBarStandard && m_wndToolBarStandard->isVisible());
}

void CMainFrame::OnUpdateViewShapesBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_wndToolBarShapes && m_wndToolBarShapes->isVisible());
}

void CMainFrame::OnUpdateViewFormattingBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_wndToolBarFormatting && m_wndToolBarFormatting->isVisible());
}

void CMainFrame::OnUpdateViewActionsBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_wndToolBarActions && m_wndToolBarActions->isVisible());
}

// Status bar ---------------------------------------------------------------

QString CMainFrame::IdleMessage()
{
    return QStringLiteral("Ready");
}

void CMainFrame::SetPaneText(int paneIdOrIndex, const QString& text)
{
    if (paneIdOrIndex >= 0 && paneIdOrIndex < kPaneCount) {
        SetPaneTextByIndex(paneIdOrIndex, text);
        return;
    }
    for (int i = 0; i < m_panes.size(); ++i)
        if (m_panes[i]->property("paneId").toInt() == paneIdOrIndex)
            SetPaneTextByIndex(i + 1, text);
}

QString CMainFrame::GetPaneText(int paneIdOrIndex) const
{
    if (paneIdOrIndex >= 0 && paneIdOrIndex < kPaneCount)
        return GetPaneTextByIndex(paneIdOrIndex);
    for (int i = 0; i < m_panes.size(); ++i)
        if (m_panes[i]->property("paneId").toInt() == paneIdOrIndex)
            return GetPaneTextByIndex(i + 1);
    return QString();
}

void CMainFrame::SetPaneTextByIndex(int index, const QString& text)
{
    if (!m_wndStatusBar)
        return;
    if (index == 0) {
        // An empty message shows the idle text; keep what was asked for.
        if (text.isEmpty())
            m_wndStatusBar->clearMessage();
        else
            m_wndStatusBar->showMessage(text);
        return;
    }
    if (index >= 1 && index <= m_panes.size())
        m_panes[index - 1]->setText(text);
}

QString CMainFrame::GetPaneTextByIndex(int index) const
{
    if (!m_wndStatusBar)
        return QString();
    if (index == 0)
        return m_wndStatusBar->currentMessage();
    if (index >= 1 && index <= m_panes.size())
        return m_panes[index - 1]->text();
    return QString();
}

QRect CMainFrame::GetItemRect(int index) const
{
    if (!m_wndStatusBar)
        return QRect();
    if (index >= 1 && index <= m_panes.size())
        return m_panes[index - 1]->geometry();
    if (index != 0)
        return QRect();
    // The message pane: from the left edge to the first pane shown.
    const QRect all = m_wndStatusBar->contentsRect();
    int right = all.x() + all.width();
    for (QLabel* pane : m_panes)
        if (pane->isVisible()) {
            right = qMin(right, pane->geometry().left() - 2);
            break;
        }
    return QRect(all.left(), all.top(), qMax(0, right - all.left()), all.height());
}

void CMainFrame::RefreshStatusBar()
{
    if (m_wndStatusBar)
        m_wndStatusBar->repaint();
}

// Properties bar -----------------------------------------------------------

void CMainFrame::HidePropertiesBar()
{
    if (m_pPropFrame)
        m_pPropFrame->hide();
}

// Progress -----------------------------------------------------------------

void CMainFrame::BeginProgress(int maximum)
{
    m_wndProgress.Create(QString(), 100, maximum, false, 0);
}

bool CMainFrame::StepProgress()
{
    m_wndProgress.StepIt();
    return PeekAndPump();
}

bool CMainFrame::PeekAndPump()
{
    // Paints, timers and posted events run; clicks and keys wait until the
    // operation is over, so nothing can be closed or started meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !QCoreApplication::closingDown();
}

// Window placement ---------------------------------------------------------

QRect CMainFrame::DefaultWindowRect(QSize screen)
{
    const int cy = 14 * screen.height() / 15;
    const int cx = 14 * screen.width() / 15;
    const int y = (25 * cy / 24 - cy) / 2;
    const int x = (25 * cx / 24 - cx) / 2;
    return QRect(x, y, cx, cy);
}

QRect CMainFrame::FitWindowRect(QRect stored, QSize desktop)
{
    const int W = desktop.width();
    const int H = desktop.height();
    int x = stored.x(), y = stored.y(), cx = stored.width(), cy = stored.height();
    if (cx >= W) {
        cx = W - 10;
        x = 5;
    }
    if (cy >= H) {
        cy = H - 10;
        y = 5;
    }
    // Never smaller than the window can be dragged to.
    cx = qMax(cx, kMinTrackWidth);
    cy = qMax(cy, kMinTrackHeight);
    if (x + cx > W)
        x = W / 2 - cx / 2;
    if (y + cy > H)
        y = H / 2 - cy / 2;
    // Never off the top or left of the screen, where it could not be reached.
    x = qMax(x, 0);
    y = qMax(y, 0);
    return QRect(x, y, cx, cy);
}

QRect CMainFrame::WindowRectToStore(QRect window)
{
    const int cx = qMax(kMinStoredWidth, window.width());
    const int cy = qMax(kMinStoredHeight, window.height());
    const int x = window.x() < -10 ? 10 : window.x();
    const int y = window.y() < -10 ? 10 : window.y();
    return QRect(x, y, cx, cy);
}

void CMainFrame::LoadWindowRect(QRect& rect, QSize desktop)
{
    if (!Settings::HasProfileSection(kOptions)) {
        SaveWindowRect(rect);
        return;
    }
    auto settings = Settings::Open();
    int values[4] = {0, 0, 0, 0};
    const char* names[4] = {"cs_cx", "cs_cy", "cs_x", "cs_y"};
    for (int i = 0; i < 4; ++i) {
        const QVariant v = settings->value(kOptions + QLatin1Char('/') + QLatin1String(names[i]));
        bool ok = false;
        values[i] = v.isValid() ? v.toInt(&ok) : 0;
        if (!ok)
            return;
    }
    rect = FitWindowRect(QRect(values[2], values[3], values[0], values[1]), desktop);
}

void CMainFrame::SaveWindowRect(const QRect& rect)
{
    auto settings = Settings::Open();
    settings->setValue(kOptions + QStringLiteral("/cs_cx"), rect.width());
    settings->setValue(kOptions + QStringLiteral("/cs_cy"), rect.height());
    settings->setValue(kOptions + QStringLiteral("/cs_x"), rect.x());
    settings->setValue(kOptions + QStringLiteral("/cs_y"), rect.y());
    settings->sync();
}

// Publication windows ------------------------------------------------------

CChildFrame* CMainFrame::CreateChildFrame(CLumettoDoc* doc)
{
    auto* frame = new CChildFrame(doc);
    m_mdiArea->addSubWindow(frame);
    connect(doc, &Document::titleChanged, this, [this]() { UpdateFrameTitle(); });
    // Maximised and restored, the window puts its name in the frame's title
    // or takes it back.
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this]() { UpdateFrameTitle(); });
    connect(frame, &QObject::destroyed, this, [this]() {
        // The frame is gone once the event loop runs again: look afterwards.
        QMetaObject::invokeMethod(this, [this]() {
            UpdateMenus();
            UpdateFrameTitle();
            ShowActivePublicationPanes();
            m_commands->RequestUpdate();
        }, Qt::QueuedConnection);
    });
    return frame;
}

void CMainFrame::ShowChildFrame(CLumettoDoc* doc)
{
    if (CChildFrame* frame = FrameOf(doc)) {
        frame->showMaximized();
        m_mdiArea->setActiveSubWindow(frame);
    }
    UpdateMenus();
    UpdateFrameTitle();
    m_commands->RequestUpdate();
}

void CMainFrame::DestroyChildFrame(CLumettoDoc* doc)
{
    if (CChildFrame* frame = FrameOf(doc)) {
        // A window that was never shown (its publication could not be opened
        // or set up) leaves quietly: the area would otherwise take it for the
        // window last in front and bring another forward in its place, and
        // the panes go on showing the publication in front.
        if (frame->isHidden() && m_mdiArea->activeSubWindow() != frame)
            m_mdiArea->removeSubWindow(frame);
        frame->CloseWithoutPrompt();
    }
    UpdateMenus();
    UpdateFrameTitle();
}

CChildFrame* CMainFrame::FrameOf(CLumettoDoc* doc) const
{
    if (!m_mdiArea)
        return nullptr;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList())
        if (auto* f = qobject_cast<CChildFrame*>(w))
            if (f->GetDocument() == doc && !f->IsClosing())
                return f;
    return nullptr;
}

CChildFrame* CMainFrame::GetActiveFrame() const
{
    if (!m_mdiArea)
        return nullptr;
    auto* f = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    if (f && f->IsClosing())
        f = nullptr;
    if (!f) {
        // Without focus (tests, a hidden frame) take the topmost window.
        const QList<QMdiSubWindow*> list = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto* c = qobject_cast<CChildFrame*>(*it); c && !c->IsClosing())
                return c;
    }
    return f;
}

CLumettoDoc* CMainFrame::GetActiveDocument() const
{
    CChildFrame* f = GetActiveFrame();
    return f ? f->GetDocument() : nullptr;
}

CLumettoView* CMainFrame::GetActiveView() const
{
    CChildFrame* f = GetActiveFrame();
    return f ? f->GetDesignView() : nullptr;
}

QList<CLumettoDoc*> CMainFrame::GetDocuments() const
{
    QList<CLumettoDoc*> docs;
    if (!m_mdiArea)
        return docs;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList())
        if (auto* f = qobject_cast<CChildFrame*>(w))
            if (f->GetDocument() && !f->IsClosing())
                docs << f->GetDocument();
    return docs;
}

// Window events ------------------------------------------------------------

bool CMainFrame::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // The window is in front again (a dialog over it closed). When the
        // control that had the keyboard went meanwhile (an in-place edit the
        // dialog ended, a page window the pane rebuilt), the keyboard goes
        // to the design view in front, not to the window's first control.
        QWidget* focus = focusWidget();
        if (!focus || !focus->isVisible())
            if (CLumettoView* view = GetActiveView())
                view->setFocus(Qt::ActiveWindowFocusReason);
    }
    return handled;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Nothing closes while a long operation runs on the publications.
    if (IsBusy()) {
        event->ignore();
        return;
    }
    SaveWindowRect(WindowRectToStore(QRect(pos(), size())));
    if (m_pApp && !m_pApp->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (m_pApp)
        m_pApp->CloseAllDocuments();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && m_pApp)
            m_pApp->OpenDocumentFile(url.toLocalFile());
}
