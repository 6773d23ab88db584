#pragma once
// The window of one publication inside the main frame's MDI area, shown
// maximised. Its client area is a fixed splitter of six panes:
//
//   (0,0) caption "Page N"   (0,1) corner            (0,2) horizontal ruler
//   (1,0) page tabs          (1,1) vertical ruler    (1,2) design view

#include "platform/Commands.h"

#include <QMdiSubWindow>
#include <QPointer>

class CLumettoDoc;
class CLumettoView;
class CParentView;
class CParentView00;
class CRulerSplitterWnd;
class CRulerView;
class CTabView;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    // Sizes of the fixed cells.
    static constexpr int kTabColumnWidth = 70;
    static constexpr int kRulerColumnWidth = 20;
    static constexpr int kRulerRowHeight = 20;

    explicit CChildFrame(CLumettoDoc* doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CLumettoDoc* GetDocument() const { return m_pDocument; }
    CLumettoView* GetDesignView() const { return m_pView; }

    // The panes.
    CRulerSplitterWnd* GetSplitter() const { return m_wndSplitter; }
    CParentView00* GetCaptionPane() const;
    CParentView* GetCornerPane() const;
    // type: 1 horizontal, 0 vertical.
    CRulerView* GetRuler(int type) const;
    CTabView* GetTabView() const;

    // Shows a page in the design view (emptying the selection when the page
    // changes) and names it in the caption; the design view takes the focus.
    void ShowPage(int page);
    // Brings the caption and the page tabs in line with the publication
    // after pages were added, removed or switched.
    void SyncPanes();
    // Runs a command on this window's view, document, this frame or the
    // main frame and application, the first that handles it.
    bool RouteCommand(int id);

    // Only the publication window in front is a stop of the main window's
    // focus chain. The MDI area brings a window to the front whenever the
    // keyboard enters it, so a window behind takes the keyboard from a click
    // in it and never from a focus move: a control of the Properties bar
    // that goes away, a Tab out of the bar or the main window taking the
    // keyboard back after a dialog would otherwise bring it to the front.
    void SetInFront(bool inFront);

    // Closes without asking (the document manager has asked already).
    void CloseWithoutPrompt();
    // True from the moment the window starts closing.
    bool IsClosing() const { return m_bClosing; }

    CRulerSplitterWnd* m_wndSplitter = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnCreateClient();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    bool IsBusy() const;

    CLumettoDoc* m_pDocument;
    CLumettoView* m_pView = nullptr;
    bool m_bClosing = false;
    // The page count and page that the panes last followed.
    int m_nSyncedCount = 0;
    int m_nSyncedPage = 0;
};
