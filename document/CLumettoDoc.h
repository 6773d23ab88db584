#pragma once
// The publication document: every element of every page in one list whose
// order is the stacking order (head drawn first), the page count and the
// current page, page and sheet size, category, insert tool, selection and
// tracker, undo and redo snapshots, data source and mail-merge records.

#include "app/CMultiRectTracker.h"
#include "document/FileHelpers.h"
#include "elements/CElement.h"
#include "platform/Commands.h"
#include "platform/Document.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

class CLumettoView;

// Version of the last publication header read (200 current). Saving leaves
// it as it is. The element reader takes the version from the archive it
// reads.
extern int g_nFileVersion;
// Element-stream flag: 2 for the current element layout. Set whenever a
// document object is made and by Copy; Paste takes it from the clipboard
// stream.
extern int g_nElementStreamFlag;

class CLumettoDoc : public Document, public CCmdTarget {
    Q_OBJECT
public:
    static constexpr int kUndoDepth = 5;

    explicit CLumettoDoc(QObject* parent = nullptr);
    ~CLumettoDoc() override;

    // The design view: the first view of the document that is one.
    CLumettoView* GetView() const;

    // Takes an undo snapshot, appends the element (frontmost) and empties
    // the selection and the tracker. The document owns the element.
    void AddElement(CElement* pElement);
    // Removes the element from the list, the selection and the tracker, and
    // deletes it.
    void DeleteElement(CElement* pElement);
    // Drops every reference of the selection and the tracker to the element.
    void RemoveFromSelection(const CElement* pElement);

    // Sets the element's kind code from its class name.
    static void SetElementKind(CElement* pElement);
    static quint16 ElementKindFromClassName(const char* className);

    // Zoom of the design views after the page size: 1.0 up to 5 x 5 inches,
    // 0.75 up to 8 x 8 inches, else 0.5.
    void SetInitialZoom();
    static double InitialZoomFor(int width, int height);

    // Moves the current page's background pictures, then its background
    // colours, to the head of the list.
    void SortBackgrounds();
    // The current page's background colour as an RGB value (0x00BBGGRR);
    // white when the page has none.
    quint32 GetBackgroundColor() const;
    // Gives the current page the background colour (ARGB), changing the
    // page's background-colour element or adding one.
    void SetBackgroundColor(QRgb colour);
    // True when any page has a background picture.
    bool HasBackgroundImage() const;

    // The tip of the day, when "ShowTip" in "Options" is 1.
    void ShowTipOfTheDay();

    // Pushes a copy of every element on the undo stack (five deep) and
    // empties the redo stack. bDeepPictures: the pixels of a picture are
    // about to change.
    void SaveUndoState(bool bDeepPictures);

    // Commands.
    void OnSelectBackgroundImage();
    void OnRemoveBackground();
    void OnUpdateSelectBackgroundImage(CCmdUI* pCmdUI);
    void OnUpdateRemoveBackground(CCmdUI* pCmdUI);
    void OnSelectBackgroundColor();
    void OnRemoveBackgroundColor();

    // The filter of the background picture's file dialog.
    static const QString kBackgroundFilter;

    QList<QStringList> m_ppRecords;
    int m_nRecordCount = -1;
    int m_nFieldCount = 0;
    int m_nWidth = 850;
    int m_nHeight = 1100;
    int m_nSheetWidth = 850;
    int m_nSheetHeight = 1100;
    int m_nWidthX1000 = 850000;
    int m_nHeightX1000 = 1100000;
    int m_nCategory = 0;
    quint16 m_nTool = kindPointer;
    QList<CElement*> m_elements;
    QList<CElement*> m_selection;
    CMultiRectTracker m_tracker;
    QList<CElement*> m_undo[kUndoDepth];
    QList<CElement*> m_redo[kUndoDepth];
    QString m_strDataSource;
    int m_nPageCount = 1;
    int m_nCurrentPage = 1;

private:
    void RegisterCommands();
    static void DeleteElements(QList<CElement*>& list);
};
