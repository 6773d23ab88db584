#pragma once
// The publication document: every element of every page in one list whose
// order is the stacking order (head drawn first), the page count and the
// current page, page and sheet size, category, insert tool, selection and
// tracker, undo and redo snapshots, data source and mail-merge records.

#include "document/CMultiRectTracker.h"
#include "document/FileHelpers.h"
#include "document/UndoStack.h"
#include "elements/CElement.h"
#include "platform/Commands.h"
#include "platform/Document.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

class CDocumentView;
class CSpellChecker;
class QWidget;
// Appends every non-empty piece of the text between separators.
void SplitToArray(const QString& text, const QString& separator, QStringList& array);

// Version of the last publication header read (200 current). Saving leaves
// it as it is. The element reader takes the version from the archive it
// reads.
extern int g_nFileVersion;
// Element-stream flag: 2 for the current element layout. Set whenever a
// document object is made and by Copy; Paste takes it from the clipboard
// stream.
extern int g_nElementStreamFlag;
// Display unit of the status bar and the print options: 0 inches, 1
// centimetres. Each new publication takes it from "Unit_in0_cm1"; Options
// changes it without storing it.
extern int g_bMetricUnits;

// Raised when reading a file that is not a publication, after the user has
// been told so; callers show nothing more.
class CFileRefusedException : public CArchiveException {
public:
    using CArchiveException::CArchiveException;
};

class CLumettoDoc : public Document, public CCmdTarget {
    Q_OBJECT
public:
    static constexpr int kUndoDepth = UndoStack::kDepth;

    explicit CLumettoDoc(QObject* parent = nullptr);
    ~CLumettoDoc() override;

    // The design view: the first view of the document that is one.
    CDocumentView* GetView() const;
    // The window the document's dialogs sit on: the design view's window,
    // or none.
    QWidget* GetDialogParent() const;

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
    // page's background-colour element or adding one, after an undo
    // snapshot.
    void SetBackgroundColor(QRgb colour);
    // True when any page has a background picture.
    bool HasBackgroundImage() const;

    // The tip of the day, when "ShowTip" in "Options" is 1.
    void ShowTipOfTheDay();

    // Pushes a copy of every element on the undo stack (five deep) and
    // empties the redo stack. bDeepPictures: the pixels of a picture are
    // about to change.
    void SaveUndoState(bool bDeepPictures);
    // The copy of every element that SaveUndoState pushes, owned by the
    // caller; PushUndoState pushes such a copy and empties the redo stack.
    QList<CElement*> CopyElementsForUndo(bool bDeepPictures) const;
    void PushUndoState(QList<CElement*> snapshot);
    // Undo: the current elements go onto the redo stack and the newest undo
    // snapshot becomes the element list; Redo the other way round. Both
    // empty the selection and the tracker and do nothing without a snapshot.
    // The caller updates the views and marks the publication modified.
    void Undo();
    void Redo();
    // Undo and Redo are enabled while their stack holds a snapshot.
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);

    // Commands. Each background change takes an undo snapshot first.
    void OnSelectBackgroundImage();
    void OnRemoveBackground();
    void OnUpdateSelectBackgroundImage(CCmdUI* pCmdUI);
    void OnUpdateRemoveBackground(CCmdUI* pCmdUI);
    void OnSelectBackgroundColor();
    void OnRemoveBackgroundColor();

    // Check Spelling (CheckSpelling.cpp): every word of every plain text
    // element on all pages; replacements are whole words, one undo step.
    void OnToolsCheckSpelling();
    // The word cut to its first to last letter or digit, with the combining
    // marks that follow it, without a trailing "'s"; " " when it holds no
    // letter of the Latin script.
    static QString CleanWord(const QString& word);
    // " " for ordinal numbers, e-mail and web addresses, else the word.
    static QString FilterSpellWord(const QString& word);
    // "" when the word stands, is longer than 250 letters or the user leaves
    // it, "Cancel_Spell_Chk" when the user stops, otherwise the replacement.
    static QString CheckWord(const QString& text, const QString& word, CSpellChecker& dictionary);

    // The filter of the background picture's file dialog.
    static const QString kBackgroundFilter;

    // The publication file (DocumentFile.cpp): header, element list with
    // page-relative positions, tail. Reading takes the file whole or not at
    // all: a damaged file raises CArchiveException and leaves the document
    // as it was; a file that is not a publication is reported and raises
    // CFileRefusedException.
    static constexpr int kFileVersion = 200;
    static const QString kProductName;
    static const QString kCompanyName;
    static const QString kPublicationTag;
    static const QString kLabelTag;
    static const QString kPublicationFilter;
    static const QString kWrongFormatMessage;
    static const QString kOlderVersionMessage;
    static const QString kReconnectMessage;
    // Writes the header, or reads it: false when the kind tag is neither
    // "kvdf" nor "lblf". The version read selects the record layout.
    bool SerializeHeader(CArchive& ar);
    void Serialize(CArchive& ar) override;
    // Loads the data source the descriptor names and takes its records;
    // tells the user when it cannot be reached.
    void ReconnectDataSource();
    // Reads a publication from memory; false with the reason (empty when
    // the user has been told already).
    bool ReadFromBytes(const QByteArray& data, QString* error);
    // Reads a publication from the next size bytes of the device (an open
    // file), through a small buffer; the same as ReadFromBytes otherwise.
    bool ReadFromDevice(QIODevice& device, qint64 size, QString* error);
    // Writes the publication to the device; false with the reason.
    bool WriteToDevice(QIODevice& device, QString* error);
    // The name the Save dialog proposes: the path, else (when replacing) the
    // title, or "Untitled" for a title holding one of "#%;/\".
    QString ProposedSaveName(bool replace) const;
    // File New (NewPublication.cpp): the new-publication dialog sets the
    // publication up; cancelled, it keeps the defaults of a new document.
    // Then the pointer tool and the tip of the day.
    bool OnNewDocument() override;
    // Runs the new-publication dialog and applies its answers to this
    // freshly reset document: template content, size, category, background
    // picture, display unit and zoom.
    void NewFromWizard();
    bool OnOpenDocument(const QString& path) override;
    // Saves through a temporary file: a failed save keeps the earlier file
    // and is reported.
    bool OnSaveDocument(const QString& path) override;
    // Save (a path given) or Save As (none: the Save dialog); replace makes
    // the saved file the document's file. Saving over the file this
    // publication was opened from or last saved to, when the file has
    // changed on disk since (another window or program saved it), first
    // asks kChangedOnDiskQuestion; No saves nothing and leaves the
    // publication modified.
    bool DoSave(const QString& path, bool replace = true) override;
    static const QString kChangedOnDiskQuestion;

    // Templates (Templates.cpp). bPreview false: writes this publication to
    // templatePath as a template, without its background pictures and data
    // source (the user is told when it has one), through a temporary file;
    // the publication, its modified flag included, stays exactly as it was;
    // a failed save is reported and keeps the earlier file; returns a null
    // picture. bPreview true, on a freshly made document: reads the template
    // (none for an empty path) and returns its page 1 drawn over the
    // background picture (none for an empty path, or one that cannot be
    // loaded), one pixel per hundredth of an inch. The preview reads
    // silently: no message of the reader (older version, wrong format), no
    // data-source reconnection, and the reader's globals are left as they
    // were. A template that cannot be opened or read raises
    // CArchiveException with the message to show.
    virtual QImage SaveOrPreviewTemplate(const QString& templatePath, const QString& backgroundPath,
                                         bool bPreview);
    static const QString kTemplateDataSourceMessage;
    // The writing half: false when the template could not be saved.
    bool SaveAsTemplate(const QString& path);
    // Reads a template into this freshly made document; false with the
    // message to show (empty when the user has been told already).
    bool ReadTemplate(const QString& path, QString* error);
    // The preview of a template through a temporary document, as the
    // new-publication dialog shows it: the picture and the template's page
    // size (850 x 1100 without a template). A template that cannot be opened
    // or read is reported, and the preview passed in is left as it was.
    struct TemplatePreview {
        QImage picture;
        int nWidth = 850;
        int nHeight = 1100;
    };
    static bool MakeTemplatePreview(const QString& templatePath, const QString& backgroundPath,
                                    TemplatePreview& preview);

    // Insert tools, message tips and command states (InsertTools.cpp).
    // The tool commands: id, the tool (element kind) each one chooses, and
    // its prompt (status text, then the tool tip after "\n"; empty for the
    // menu commands).
    struct InsertToolCommand {
        int id;
        quint16 tool;
        QString prompt;
    };
    static const QList<InsertToolCommand>& InsertToolCommands();
    // The filter of Insert Picture's file dialog.
    static const QString kPictureFilter;

    // Shows a one-time hint unless its value in "Options\TipMsg" is 0;
    // closed with its box ticked, the value becomes 0.
    void ShowMessageTip(const QString& tipId, const QString& title, const QString& text,
                        const QString& checkText, int initialCheck);
    void ShowShapeTip();      // TIP104
    void ShowDrawLineTip();   // TIP105
    void ShowTextTip();       // TIP103
    void ShowDbTextTip();     // TIP102

    void OnToolPointer();
    void OnInsertRectangle();
    void OnInsertCircle();
    void OnInsertDiamond();
    void OnInsertTriangle();
    void OnInsertRoundRectangle();
    void OnInsertStraightLine();
    void OnInsertFreeformLine();
    void OnInsertClosedCurve();
    void OnInsertLeftCallout();
    void OnInsertRightCallout();
    void OnInsertSkewedRectangle();
    void OnInsertLeftArrow();
    void OnInsertStar();
    void OnInsertExplosion();
    void OnInsertMoon();
    void OnInsertRightArrow();
    void OnInsertSun();
    void OnInsertText();
    void OnInsertTextFromDatabase();
    void OnInsertPicture();

    // Check marks: each tool command is checked while its tool is current.
    void OnUpdateToolPointer(CCmdUI* pCmdUI);
    void OnUpdateInsertRectangle(CCmdUI* pCmdUI);
    void OnUpdateInsertCircle(CCmdUI* pCmdUI);
    void OnUpdateInsertDiamond(CCmdUI* pCmdUI);
    void OnUpdateInsertTriangle(CCmdUI* pCmdUI);
    void OnUpdateInsertRoundRectangle(CCmdUI* pCmdUI);
    void OnUpdateInsertStraightLine(CCmdUI* pCmdUI);
    void OnUpdateInsertFreeformLine(CCmdUI* pCmdUI);
    void OnUpdateInsertClosedCurve(CCmdUI* pCmdUI);
    void OnUpdateInsertLeftCallout(CCmdUI* pCmdUI);
    void OnUpdateInsertRightCallout(CCmdUI* pCmdUI);
    void OnUpdateInsertSkewedRectangle(CCmdUI* pCmdUI);
    void OnUpdateInsertLeftArrow(CCmdUI* pCmdUI);
    void OnUpdateInsertStar(CCmdUI* pCmdUI);
    void OnUpdateInsertExplosion(CCmdUI* pCmdUI);
    void OnUpdateInsertMoon(CCmdUI* pCmdUI);
    void OnUpdateInsertRightArrow(CCmdUI* pCmdUI);
    void OnUpdateInsertSun(CCmdUI* pCmdUI);
    void OnUpdateInsertText(CCmdUI* pCmdUI);
    void OnUpdateInsertTextFromDatabase(CCmdUI* pCmdUI);
    void OnUpdateInsertPicture(CCmdUI* pCmdUI);

    // Enable rules of the design view's edit, arrange and merge commands.
    // The number of distinct selected elements (one selected twice counts
    // once).
    int GetSelectedCount() const;
    void OnUpdateNeedSelection(CCmdUI* pCmdUI);
    void OnUpdateNeedElements(CCmdUI* pCmdUI);
    void OnUpdateGroupAlign(CCmdUI* pCmdUI);
    void OnUpdateGroupResize(CCmdUI* pCmdUI);
    void OnUpdateNeedSingleSelection(CCmdUI* pCmdUI);
    void OnUpdateNeedAnySelection(CCmdUI* pCmdUI);
    void OnUpdateMergeDbTexts(CCmdUI* pCmdUI);

    // Publication size (PublicationSize.cpp). Gives the page the new size
    // (hundredths of an inch, both above 0) and scales every element of
    // every page with it, except the backgrounds, which take the new page's
    // rectangle; marks the publication modified and empties both undo
    // stacks, whose snapshots hold the old size.
    void ChangePublicationSize(int nNewWidth, int nNewHeight);
    // Gives every background colour and picture of every page the page's
    // rectangle, so it covers the page at the current size.
    void FitBackgroundsToPage();
    // True for a background colour or picture.
    static bool IsPageBackground(const CElement* pElement);
    // Runs "Change Publication Size" for the current size and applies the
    // result; false when cancelled. A new size that would empty undo or redo
    // steps is applied only when the user answers Yes to
    // kChangeSizeQuestion.
    bool RunPublicationSizeDialog(QWidget* parent = nullptr);
    static const QString kChangeSizeQuestion;

    // Pages (Pages.cpp). A publication has 1 to kMaxPageCount pages; a
    // booklet (category 5, "Catalogs/Booklets") gains four at a time.
    static constexpr int kMaxPageCount = 40;
    static constexpr int kCategoryBooklet = 5;
    // The status-bar prompt of Insert Page.
    static const QString kInsertPagePrompt;
    // Pages one insertion adds: 4 for a booklet, else 1.
    int PagesPerInsertion() const;
    // Insert Page: refused past 40 pages, else runs "Insert New Page" and
    // inserts what it asks for.
    void OnInsertNewPage();
    // Delete Current Page: refused with one page; a booklet first shows
    // TIP101; the user confirms.
    void OnDeleteCurrentPage();
    // The insertion itself: PagesPerInsertion() pages before (1164) or after
    // (1165) the current page or at the end (1128); the new current page
    // gets a white background (nSourcePage 0) or a copy of every element of
    // page nSourcePage (counted before the insertion). Elements of the pages
    // that move, in the undo and redo snapshots too, move with them.
    void InsertPages(int nPosition, int nSourcePage);
    // The deletion itself: the current page's elements go, later pages move
    // down, both undo stacks are emptied; the current page stays within the
    // pages left.
    void DeleteCurrentPage();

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
    // Snapshots, [0] the newest; each owns its elements (UndoRedo.cpp).
    UndoStack m_undo;
    UndoStack m_redo;
    QString m_strDataSource;
    int m_nPageCount = 1;
    int m_nCurrentPage = 1;

private:
    // Set while a template is read for its preview only (see
    // SaveOrPreviewTemplate).
    bool m_bPreviewRead = false;

    // The file this publication was opened from or last saved to, as it was
    // on disk then: a save over it that finds it otherwise asks first.
    struct DiskFileStamp {
        QString path;   // canonical; empty for none
        qint64 size = 0;
        qint64 modifiedSec = 0;
        qint64 modifiedNsec = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const DiskFileStamp&) const = default;
    };
    DiskFileStamp m_diskFile;
    // The stamp of the file at path now; an empty path when there is none.
    static DiskFileStamp StampOf(const QString& path);
    // True when path is the file remembered and it has changed on disk.
    bool ChangedOnDisk(const QString& path) const;

    void RegisterCommands();
    static void DeleteElements(QList<CElement*>& list);
    // Insert tools (InsertTools.cpp).
    void RegisterInsertToolCommands();
    void SetShapeTool(quint16 tool);
    void InsertPictureFromDialog();
    // Deletes the current page's background pictures; marks the publication
    // modified and updates the views.
    void RemoveBackgroundPictures();
    void CheckTool(CCmdUI* pCmdUI, quint16 tool) const;
    // Pages (Pages.cpp).
    void RegisterPageCommands();
    // Spelling (CheckSpelling.cpp).
    void RegisterSpellingCommands();
    // Ends a drag or an in-place edit in the design view before the pages
    // change.
    void EndViewEditing();
    // Shows the page after an insertion or deletion: empty selection,
    // modified, every view updated.
    void ShowPageAfterChange(int page);
};

// An edit of one element that is an undo step only when it changes the
// element. Made before the edit, it holds the copy of every element that
// SaveUndoState takes. Finish, after the edit, pushes that copy as the newest
// undo step (emptying the redo stack) when the element's content or lock
// changed, or the element list did; otherwise it drops the copy, and undo,
// redo and the element stay as they were. A step not finished is dropped.
class ElementEditStep {
public:
    ElementEditStep(CLumettoDoc& doc, const CElement& element, bool bDeepPictures);
    ~ElementEditStep();
    ElementEditStep(const ElementEditStep&) = delete;
    ElementEditStep& operator=(const ElementEditStep&) = delete;

    // True when the edit changed something and the step was pushed. Once
    // finished, the step is done with: a second call pushes nothing.
    bool Finish();

private:
    CLumettoDoc& m_doc;
    const CElement& m_element;
    qsizetype m_nIndex;
    int m_bLocked;
    QList<CElement*> m_snapshot;
    bool m_bFinished = false;
};
