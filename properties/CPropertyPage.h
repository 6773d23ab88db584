#pragma once
// A page of the properties sheet. The page object lives as long as the sheet
// and keeps the values it shows in plain members; its window (the controls)
// is made when the page is first shown after being added to the sheet and
// goes away when the sheet removes the page, so every new page set starts
// from controls as the page lays them out.
//
// A page fills its window in CreateControls and moves values between members
// and controls in DoDataExchange. Control pointers kept by a page should be
// QPointer, as they are cleared when the window goes; a window that goes is
// hidden at once and deleted when control returns to the event loop, so read
// controls only while HasWindow() is true.

#include <QPointer>
#include <QString>
#include <QWidget>

class CModelessPropSheet;
class QScrollArea;

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    CPropertyPage(int nDialogId, const QString& strCaption, QWidget* parent = nullptr);
    ~CPropertyPage() override;

    int GetDialogId() const { return m_nDialogId; }
    // The tab caption; empty for a page without one.
    QString GetCaption() const { return m_strCaption; }

    // The page window: made on demand, null while the page has none. It
    // scrolls up and down within the room the page has (a short pane shows
    // a scroll bar beside it).
    QWidget* GetPageWindow() const { return m_pWnd; }
    bool HasWindow() const { return m_pWnd != nullptr; }
    // Makes the page window (controls, then OnInitDialog); nothing when it
    // exists. DestroyPageWindow drops it with every control.
    void CreatePageWindow();
    void DestroyPageWindow();

    // Controls into members (bSaveAndValidate) or members into controls.
    // False when a control's value cannot be taken; the members of that
    // control and of the ones after it keep their values. Nothing is
    // exchanged while the page has no window.
    bool UpdateData(bool bSaveAndValidate = true);

    // The page's changes not yet handed on.
    void SetModified(bool bChanged = true) { m_bModified = bChanged; }
    bool IsModified() const { return m_bModified; }

    // The sheet whose page set holds this page; null outside the pane.
    CModelessPropSheet* GetParentSheet() const { return m_pParentSheet; }

protected:
    // Lays out the page's controls in the page window.
    virtual void CreateControls(QWidget* pWnd);
    // After the controls are made: shows the members (UpdateData(false)).
    virtual bool OnInitDialog();
    virtual bool DoDataExchange(bool bSaveAndValidate);

    // The common way a page hands a change on: when the page is inside the
    // pane, its controls go into its members (a failed exchange does not
    // stop it) and the active design view is sent WM_APPLY_PROPERTIES with
    // wParam. True when a view got it. pExchanged (optional) tells whether
    // every control could be read.
    bool SendApplyProperties(quintptr wParam, bool* pExchanged = nullptr);

private:
    friend class CModelessPropSheet;

    const int m_nDialogId;
    const QString m_strCaption;
    QPointer<QWidget> m_pWnd;
    // Scrolls the page window; lives as long as the page.
    QScrollArea* m_pScroller = nullptr;
    CModelessPropSheet* m_pParentSheet = nullptr;
    bool m_bModified = false;
};
