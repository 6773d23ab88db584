#pragma once
// The Properties bar: a docking pane titled "Properties" on the right of the
// main frame, holding the property sheet. Its close box only hides it; it
// lives as long as the frame. While it exists it is the pane that shows the
// elements the design view hands to the properties pane.

#include <QDockWidget>
#include <QSize>

class CElement;
class CLumettoDoc;
class CMainFrame;
class CModelessPropSheet;

class CPropFrame : public QDockWidget {
    Q_OBJECT
public:
    // Sizes of the bar: docked in a row (top or bottom), docked in a column
    // (left or right) and floating.
    static constexpr QSize kDockedRowSize{225, 300};
    static constexpr QSize kDockedColumnSize{235, 850};
    static constexpr QSize kFloatingSize{225, 355};

    // initialKind: the element kind whose pages the pane first shows (99:
    // nothing selected).
    explicit CPropFrame(int initialKind, CMainFrame* frame);
    ~CPropFrame() override;

    // Makes the property sheet and becomes the pane that shows elements;
    // false when the sheet cannot be made.
    bool Create(const QString& title);

    // Shows an element: the sheet gets the page set of its kind (the blank
    // page when pElement is null), a hidden bar is shown when bShowBar is
    // set, and the element's values are loaded. pDoc is the document whose
    // data source a database text's fields come from.
    void ShowElement(CLumettoDoc* pDoc, CElement* pElement, bool bShowBar);
    // Brings the pane up to date: an element it already shows has its
    // changed values loaded again on the page shown; any other element (or
    // none) is shown as ShowElement does, leaving a hidden bar hidden.
    void SyncElement(CLumettoDoc* pDoc, CElement* pElement);

    int m_nInitialKind;
    // The property sheet; null before Create and after a failed one.
    CModelessPropSheet* m_pSheet = nullptr;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMainFrame* m_pFrame;
};
