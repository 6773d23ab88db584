#pragma once
// The main window: menu bar (one menu without a publication, another with
// one), five toolbars, the status bar with its panes and progress bar, the
// docked Properties bar, and the MDI area where the publication windows open.
// Its size and place are kept in the settings ("Options": "cs_x", "cs_y",
// "cs_cx", "cs_cy").

#include "app/CProgressBar.h"
#include "platform/Commands.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>

class CChildFrame;
class CLumettoApp;
class CLumettoDoc;
class CLumettoView;
class CPropFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    // The smallest size the user can drag the window to.
    static constexpr int kMinTrackWidth = 500;
    static constexpr int kMinTrackHeight = 550;
    // The smallest size stored when the window closes.
    static constexpr int kMinStoredWidth = 770;
    static constexpr int kMinStoredHeight = 530;
    // Number of status-bar panes (0 is the message pane).
    static constexpr int kPaneCount = 7;

    explicit CMainFrame(CLumettoApp* app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds menus, bars and panes and places the window; false when
    // something cannot be made.
    bool LoadFrame();
    void ActivateFrame();
    // The title shown before the active document's name.
    void SetBaseTitle(const QString& title);
    QString GetBaseTitle() const { return m_strBaseTitle; }

    CommandRouter* Commands() const { return m_commands; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // Publication windows.
    CChildFrame* CreateChildFrame(CLumettoDoc* doc);
    void ShowChildFrame(CLumettoDoc* doc);
    void DestroyChildFrame(CLumettoDoc* doc);
    CChildFrame* FrameOf(CLumettoDoc* doc) const;
    CChildFrame* GetActiveFrame() const;
    CLumettoDoc* GetActiveDocument() const;
    CLumettoView* GetActiveView() const;
    QList<CLumettoDoc*> GetDocuments() const;

    // Shows the menu of the state: 128 without a publication, 129 with one.
    void UpdateMenus();
    int CurrentMenuId() const { return m_nMenuId; }
    // A top-level menu of the menu shown, by its title without "&".
    QMenu* FindMenu(const QString& title) const;
    // The top-level menus of menu 128 or 129.
    QList<QMenu*> Menus(int menuId) const;

    void UpdateFrameTitle();

    // Toolbars by their window ids (59392 Standard, 130 Shapebar, 302 More
    // Shapebar, 248 Actions, 255 Formatting), and the command ids of their
    // buttons in order, 0 for a separator.
    QToolBar* GetToolBar(int barId) const;
    static QList<int> ToolBarButtons(int barId);
    void ResetToolbarLayout();

    // Status-bar panes. paneIdOrIndex is a pane index 0..6 (0 is the message
    // pane) or a pane id (Cmd::ID_INDICATOR_...).
    void SetPaneText(int paneIdOrIndex, const QString& text);
    QString GetPaneText(int paneIdOrIndex) const;
    void SetPaneTextByIndex(int index, const QString& text);
    QString GetPaneTextByIndex(int index) const;
    // The pane's rectangle in status-bar coordinates.
    QRect GetItemRect(int index) const;
    QStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    // Repaints the status bar at once.
    void RefreshStatusBar();
    // The message pane's text while nothing else is shown ("Ready").
    static QString IdleMessage();

    // The Properties bar.
    void HidePropertiesBar();

    // A publication window is closing: the Properties bar shows its blank
    // page and the status-bar panes of the publication (design area,
    // position, size, zoom) their captions, so nothing of the closed
    // publication stays on show.
    void ClearPublicationPanes();
    // The status-bar panes of the publication in front (its print size, zoom
    // and selection), or their names when none is open. The publication
    // windows call it once the window in front changed or one closed: the
    // view left in front may not paint again, and its painting is what
    // otherwise brings the panes up to date.
    void ShowActivePublicationPanes();

    // Long operations: a progress bar in the message pane. StepProgress
    // lets waiting paint and timer events run, never user input, so nothing
    // can be closed or started while the operation runs; false when the
    // program is being ended.
    void BeginProgress(int maximum);
    bool StepProgress();
    static bool PeekAndPump();
    // True while a progress bar stands (a long operation is running).
    bool IsBusy() const { return m_wndProgress.IsCreated(); }

    // Window placement: the default for a screen, a stored rectangle made to
    // fit the desktop, and the rectangle stored when the window closes.
    static QRect DefaultWindowRect(QSize screen);
    static QRect FitWindowRect(QRect stored, QSize desktop);
    static QRect WindowRectToStore(QRect window);
    // Reads the stored placement into rect (left as it is when any value is
    // missing); writes the defaults when the settings have no "Options" yet.
    static void LoadWindowRect(QRect& rect, QSize desktop);
    static void SaveWindowRect(const QRect& rect);

    // Toolbar toggles.
    void OnViewStandardBar();
    void OnViewShapesBar();
    void OnViewFormattingBar();
    void OnViewActionsBar();
    void OnUpdateViewStandardBar(CCmdUI* pCmdUI);
    void OnUpdateViewShapesBar(CCmdUI* pCmdUI);
    void OnUpdateViewFormattingBar(CCmdUI* pCmdUI);
    void OnUpdateViewActionsBar(CCmdUI* pCmdUI);

    CPropFrame* m_pPropFrame = nullptr;
    CProgressBar m_wndProgress;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RegisterCommands();
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    // The names of the publication's status-bar panes in place of their texts.
    void ShowPublicationPaneNames();
    bool CreatePropertiesBar();
    void SetAccelerators();
    void ToggleBar(QToolBar* bar, bool resetLayout);
    void FillWindowMenu(QMenu* menu);
    std::vector<CCmdTarget*> Route() const;

    CLumettoApp* m_pApp;
    CommandRouter* m_commands;
    QMdiArea* m_mdiArea = nullptr;
    QList<QMenu*> m_menus128;
    QList<QMenu*> m_menus129;
    int m_nMenuId = 0;
    QString m_strBaseTitle;

    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBarStandard = nullptr;
    QToolBar* m_wndToolBarShapes = nullptr;
    QToolBar* m_wndToolBarActions = nullptr;
    QToolBar* m_wndToolBarFormatting = nullptr;
    QToolBar* m_wndToolBarMoreShapes = nullptr;
    QList<QLabel*> m_panes;   // panes 1..6
    QList<QAction*> m_aliases; // second menu entries of a command
};

// Update-handler helper: disables the command, or enables it and sets its
// check.
void EnableAndCheck(CCmdUI* pCmdUI, bool enable, int check);
