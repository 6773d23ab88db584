#pragma once
// The property sheet of the Properties bar. It owns one of each property
// page and shows the set that fits the kind of the element being edited.
// The design view has it load an element's values into the pages when the
// element is shown, and write them back into the element when a page sends
// WM_APPLY_PROPERTIES.

#include "properties/CFontPage.h"
#include "properties/CPropBlank.h"
#include "properties/CPropImgEdit.h"
#include "properties/CPropLine.h"
#include "properties/CPropShape.h"
#include "properties/CPropShapeGeneral.h"
#include "properties/CPropText.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class CElement;
class CLumettoDoc;
class QTabWidget;

class CModelessPropSheet : public QWidget {
    Q_OBJECT
public:
    // The sheet starts with the page set of nInitialKind.
    explicit CModelessPropSheet(int nInitialKind = 99, QWidget* parent = nullptr);
    ~CModelessPropSheet() override;

    // Rebuilds the page set for an element kind: every page is removed
    // (its window goes), the kind's pages are added and page 0 is shown with
    // a new window. 99 (nothing selected): Blank; 101: Line; 115 and 212:
    // Text, Font; 116: Image, Style, Size && Pos; any other kind: Style,
    // Size && Pos. The set is rebuilt also when the kind is unchanged. The
    // second argument is not used.
    void SetPagesForType(quint16 nKind, int nUnused = 0);
    // The pages a kind gets, in tab order.
    QList<CPropertyPage*> PagesForKind(quint16 nKind);

    int GetPageCount() const;
    CPropertyPage* GetPage(int nIndex) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    // Shows the page at the index (making its window when it has none).
    void SetActivePage(int nIndex);
    QTabWidget* GetTabControl() const { return m_tabs; }

    // The document whose data source a database text's fields come from;
    // when none is set, the active design view's document.
    void SetDocument(CLumettoDoc* pDoc);
    CLumettoDoc* GetDocument() const;

    // Element values into page members: the loaded pages become
    // unmodified and the active page shows the values. Failures are
    // swallowed. A picture loaded again while nothing else was shown since
    // (however the pane came to show it again) keeps its aspect choices,
    // which the picture never stores: the one last applied, and the boxes
    // as the user left them while the Style page keeps its window.
    void LoadLineProperties(CElement* pElement);
    void LoadTextProperties(CElement* pElement);
    void LoadDbTextProperties(CElement* pElement);
    void LoadShapeProperties(CElement* pElement);
    // Loads by the element's kind: 101 line, 115 text, 212 database text,
    // 99 nothing, any other kind shape.
    void LoadProperties(CElement* pElement);

    // Keeping the pane current. ShowsElement: the page set is the one of
    // the element's kind (of nothing selected for none) and the last load
    // was of this element. ReloadProperties loads the element again when
    // its values differ from those last loaded, keeping the page set, the
    // page shown and the page windows. PaneValues are the values the pages
    // show, in one block that two loads can compare.
    bool ShowsElement(const CElement* pElement) const;
    void ReloadProperties(CLumettoDoc* pDoc, CElement* pElement);
    static QByteArray PaneValues(const CElement& element);

    // Page members into the element. Failures are swallowed; what was
    // written before stays.
    void ApplyLineProperties(CElement* pElement);
    void ApplyTextProperties(CElement* pElement);
    void ApplyDbTextProperties(CElement* pElement);
    // wParam PROP_APPLY_OPACITY also gives a picture's pixels the new
    // opacity. The view window is not used.
    void ApplyShapeProperties(CElement* pElement, quintptr wParam, QWidget* pViewWnd);
    // Applies by the element's kind, as the design view does for the first
    // selected element: a picture gets wParam, other shapes 0.
    void ApplyProperties(CElement* pElement, quintptr wParam, QWidget* pViewWnd);

    CPropBlank m_pageBlank;
    CPropLine m_pageLine;
    CPropShape m_pageStyle;
    CPropImgEdit m_pageImage;
    CPropShapeGeneral m_pageSizePos;
    CPropText m_pageText;
    CFontPage m_pageFont;

private:
    void AddPage(CPropertyPage* pPage);
    void RemovePage(int nIndex);
    void LoadTextPages(CElement* pElement, bool bDbText);
    void ApplyTextPages(CElement* pElement, bool bDbText);
    // Notes the element just loaded and its values.
    void NoteLoaded(const CElement* pElement);

    QTabWidget* m_tabs = nullptr;
    QList<CPropertyPage*> m_pages;
    QPointer<CLumettoDoc> m_pDocument;
    bool m_bRebuilding = false;
    // The kind whose pages are shown, the element last loaded into them
    // (only compared, never followed) and its values then.
    quint16 m_nShownKind = 99;
    const CElement* m_pShownElement = nullptr;
    QByteArray m_shownValues;
    // The picture whose aspect choices the Style page holds (only compared,
    // never followed): the last element loaded when it was a picture, kept
    // while its page set is rebuilt, dropped when anything else is shown.
    const CElement* m_pAspectPicture = nullptr;
};
