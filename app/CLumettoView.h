#pragma once
// The design view: the current page of a publication on a grey desk, with
// its shadow, the page frame (margin guides, fold lines, CD outline, grid,
// caption, border) and the elements of the page, zoomable from 25 % to
// 300 % and scrollable. Every paint is drawn off-screen first and copied to
// the window in one go, so the page never flickers.

#include "document/CDocumentView.h"
#include "document/PageMapping.h"
#include "app/ShadowSettings.h"
#include "output/PrintLayout.h"
#include "platform/Commands.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class CChildFrame;
class CElement;
class CLumettoDoc;
class ElementEditStep;
class CMainFrame;
class CMyEdit;
class QAction;
class QMenu;
class QPainter;
class QPrinter;
struct CPrintInfo;
struct ImageEffectParams;

class CLumettoView : public QAbstractScrollArea, public CCmdTarget, public CDocumentView {
    Q_OBJECT
public:
    // Colours of the desk, the page's shadow and the page frame.
    static constexpr QRgb kDeskColor = 0xFFC0C0C0;
    static constexpr QRgb kShadowColor = 0xFF6F6F6F;
    static constexpr QRgb kPageColor = 0xFFFFFFFF;
    static constexpr QRgb kMarginGuideColor = 0xFF0080FF;
    static constexpr QRgb kFoldLineColor = 0xFFFF80FF;
    static constexpr QRgb kCdOutlineColor = 0xFFE6E6FA;
    static constexpr QRgb kBorderColor = 0xFF000000;

    explicit CLumettoView(CLumettoDoc* doc, QWidget* parent = nullptr);
    ~CLumettoView() override;

    CLumettoDoc* GetDocument() const;

    // Zoom factor, 0.25 to 3.0: 1.0 shows the page at 100 %.
    float GetZoom() const override { return m_fZoom; }
    // Stores the zoom (kept within 0.25 to 3.0) and tells the rulers
    // (zoomChanged). The scroll bars follow the new zoom.
    void SetZoom(float zoom) override;

    // The mapping of the current page size, zoom and scroll position.
    PageMapping GetMapping() const;
    // Device position of the client area's top-left corner (the scroll bars'
    // values).
    QPoint GetScrollOrigin() const;
    // The logical point at the client area's top-left corner, as of the last
    // paint or scroll.
    QPoint GetScrollOriginLP() const { return m_ptScrollOrigin; }

    // Conversions between the client area's pixels and logical units.
    // Rectangles are taken by their edges; results are normalised.
    QPoint ClientDPtoLP(QPoint pt) const;
    QRect ClientDPtoLPRect(const QRect& rect) const;
    QPoint ClientLPtoDP(QPoint pt) const;
    QRect ClientLPtoDPRect(const QRect& rect) const;

    // Repaints the element's area, widened for its handles and outline.
    void InvalidateElementArea(const CElement* pElement);

    // Sets a status-bar pane (Cmd::ID_INDICATOR_...) of the main frame, when
    // this view is the frame's active view.
    void SetStatusPaneText(int paneId, const QString& text);
    // "Zoom: N%", "Print size: W x H inch" (or cm) and the size of the one
    // element selected (pane 3), so that the panes show the view as it is
    // whenever it paints or zooms.
    void UpdateStatusZoomAndSize(float zoom);
    static QString ZoomPaneText(float zoom);
    static QString PrintSizePaneText(int width, int height, bool metric);

    // Scroll ranges for the page size and zoom; repaints.
    void UpdateScrollSizes();

    // Grid settings in "Options"; a first start writes the defaults.
    void LoadGridSettings();
    void SaveGridSettings();

    // The zoom steps of Zoom In and Zoom Out: 25, 50, 75, 100, 150, 200 and
    // 300 % step to their neighbours; any other zoom is only clamped.
    static float ZoomInStep(float zoom);
    static float ZoomOutStep(float zoom);

    // Draws the page, its frame and its elements. The painter's transform
    // maps the client area's pixels onto its device; clip is the part of the
    // client area to draw.
    void OnDraw(QPainter& painter, const QRect& clip);
    // Whether elements that paint nowhere inside the area being drawn are
    // skipped (they always are; tests turn it off to compare).
    bool m_bSkipElementsOutside = true;
    // The page frame; the painter as for OnDraw.
    // Only what reaches the clip is sure to be drawn (a null clip: all).
    void DrawPageFrame(QPainter& painter, const PageMapping& mapping, const QRect& clip = QRect());
    void DrawCdOutline(QPainter& painter, const PageMapping& mapping, const QRect& frame);
    void DrawGrid(QPainter& painter, const PageMapping& mapping, const QRect& frame, const QRect& clip = QRect());
    // Whether a one-pixel line between two client-area points draws
    // nothing in the clip (a null clip: never).
    static bool LineMisses(const QRect& clip, QPoint a, QPoint b);
    // "You are designing: " and the category's name.
    static QString CaptionText(int category);

    // Commands.
    void OnViewZoom25();
    void OnViewZoom50();
    void OnViewZoom75();
    void OnViewZoom100();
    void OnViewZoom150();
    void OnViewZoom200();
    void OnViewZoom300();
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnUpdateViewZoomIn(CCmdUI* pCmdUI);
    void OnUpdateViewZoomOut(CCmdUI* pCmdUI);
    void OnViewGrid();
    void OnUpdateViewGrid(CCmdUI* pCmdUI);

    // Editing commands on the selection and the publication
    // (ViewCommands.cpp, clipboard in ViewClipboard.cpp).
    void OnEditUndo();
    void OnEditRedo();
    // Deletes the selected elements that are not locked (one undo step).
    void OnEditDelete();
    void OnEditClearSelection();
    // Shows the one selected element in the properties bar.
    void OnEditProperties();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    // Paste is always enabled.
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnEditDuplicateSelection();
    // Every element of the current page but the backgrounds.
    void OnEditSelectAll();
    // Stacking order: the selection's head element (the one selected last).
    void OnToolsMoveToFront();
    void OnToolsMoveToBack();
    void OnToolsMoveOneStepFront();
    void OnToolsMoveOneStepBack();
    void OnToolsGroupAlignLeft();
    void OnToolsGroupAlignRight();
    void OnToolsGroupAlignCenter();
    void OnToolsGroupAlignTop();
    void OnToolsGroupAlignBottom();
    void OnToolsGroupAlignMiddle();
    void OnToolsMakeSameWidth();
    void OnToolsMakeSameHeight();
    void OnToolsMakeSameWidthHeight();
    // The selected elements take the size of the one selected first: mode 1
    // its width, 2 its height, 3 both.
    void MakeSameSize(int mode);
    void OnToolsLock();
    void OnToolsUnlock();
    void OnToolsLockAll();
    void OnToolsUnlockAll();
    // 45 degrees, angles kept within -360 to 360.
    void OnToolsRotateClockwise();
    void OnToolsRotateAntiClockwise();
    void OnCenterHorizontally();
    void OnCenterVertically();
    void OnCenterBoth();
    void OnEditChangePublicationSize();
    void OnToolsOptions();
    // Each selected plain text toggles its own style.
    void OnToolsTextFontBold();
    void OnToolsTextFontItalics();
    void OnToolsTextFontUnderlined();
    void OnUpdateToolsTextFontBold(CCmdUI* pCmdUI);
    void OnUpdateToolsTextFontItalics(CCmdUI* pCmdUI);
    void OnUpdateToolsTextFontUnderlined(CCmdUI* pCmdUI);
    // Joins the selected database texts into the one selected first.
    void OnToolsMergeSelectedDbTexts();
    // A selected element is a plain text (not a database text).
    bool SelectionHasText() const;
    // The box an editing command shows when one of its steps fails; what
    // was done before the failure stays done.
    static const QString kUnexpectedErrorText;
    static void ShowUnexpectedError();
    // The one-time hint of Merge Selected DB-Texts.
    static const QString kMergeHintText;

    // The view messages of ViewMessages.h; each answers 0.
    qintptr HandleViewMessage(unsigned msg, quintptr wParam, qintptr lParam);
    qintptr OnApplyProperties(quintptr wParam, qintptr lParam);
    qintptr OnApplyShadowAll(quintptr wParam, qintptr lParam);
    qintptr OnApplyImageEffect(quintptr wParam, qintptr lParam);
    // After an edit of one element: an edit that changed it keeps its undo
    // step, marks the publication modified and repaints; one that changed
    // nothing leaves undo, redo and the modified flag alone and has the pane
    // show the element's values again.
    void FinishElementEdit(std::optional<ElementEditStep>& step);
    qintptr OnImageBackup(quintptr wParam, qintptr lParam);

    // After a page was inserted: the page tabs show the current page, with
    // the new-page mark.
    void SyncPageTabs();

    // A gesture of the left button, from its press to its release (or to
    // Escape, the right button or a lost focus).
    enum class Gesture {
        None,
        Tracker,      // the selection tracker moves or resizes the selection
        RubberBand,   // a band is drawn to select the elements inside it
        Draw,         // a drawing tool makes a new element
        DoubleClick,  // the release after a double click
    };
    Gesture GetGesture() const;

    // Mouse and keyboard. Points are device pixels of the client area.
    void OnLButtonDown(Qt::KeyboardModifiers flags, QPoint point);
    void OnMouseMove(Qt::KeyboardModifiers flags, QPoint point);
    void OnLButtonUp(Qt::KeyboardModifiers flags, QPoint point);
    // A text element opens the in-place editor; a background or an empty
    // spot runs Options; any other element shows its properties.
    void OnLButtonDblClk(Qt::KeyboardModifiers flags, QPoint point);
    // Notes whether an element lies under the point and selects as a click
    // does; nothing is moved, drawn or banded.
    void OnRButtonDown(Qt::KeyboardModifiers flags, QPoint point);
    // The element menu when something is selected and the right click hit
    // an element, else the page menu; screenPoint in global pixels.
    void OnContextMenu(QPoint screenPoint);
    // Arrows nudge the selection, Delete deletes it, Ctrl+A selects all,
    // letters and digits bring a selected text's properties forward.
    // False when the key is not one of these.
    bool OnKeyDown(int key, Qt::KeyboardModifiers flags);
    // The in-place editor ended with the text (one undo step).
    void OnEndLabelEdit(const QString& text);
    // The tracker's sizing cursor over the selection's handles and bodies,
    // else the arrow for the pointer tool and the cross for any other.
    void OnSetCursor(QPoint point);
    // Ends the gesture in progress as Escape does: a move keeps the
    // positions reached, a resize is dropped, a band counts as a click at
    // its start, an element being drawn is dropped.
    void CancelGesture();
    // Cancels a drag and finishes the in-place editor, keeping the text.
    void EndGestureAndEditing() override;

    // Hands the element (or none) to the properties pane; bShowBar also
    // opens the pane. The view keeps the keyboard focus.
    void ShowProperties(CElement* pElement, bool bShowBar);
    // Brings the properties pane up to date with the selection once the
    // change in hand is done (the publication or the selection changed):
    // the one selected element with its current values, else the blank
    // page. Nothing while another publication's view is the active one.
    void SyncPropertiesPane();
    // Shows another page: the selection is emptied.
    void SetCurrentPage(int page) override;
    // The element under a logical point on the current page: the first
    // filled one from the front, else the smallest.
    CElement* HitTestElement(QPoint point) const;
    // Exactly one element is selected and it is a text or database text.
    bool IsSingleTextSelected() const;
    // The element of the current tool between the drag points, or none.
    // Empties the selection.
    CElement* CreateElementFromDrag();
    // Moves every unlocked selected element by 1 (10 with Ctrl) in the
    // arrow's direction, as one undo step.
    void NudgeSelection(int key, bool bCtrl);

    // The new element of a tool between two points; none for the pointer
    // and tools that make nothing this way.
    static CElement* MakeElementForTool(int tool, QPoint p1, QPoint p2);
    // The size a click that hardly moved gives each tool.
    static QSize DefaultSize(int tool, int pageWidth, int pageHeight);
    // "x,y: 1.00, 2.00 inch" for a logical point.
    static QString PositionPaneText(QPoint point, bool metric);
    // "Size: 2.00 x 1.00 inch" for the one selected element, else " ".
    static QString SizePaneText(const CElement* pSingle, bool metric);

    // The right button's menus: 133 for elements, 138 for the page.
    static constexpr int kElementMenu = 133;
    static constexpr int kPageMenu = 138;
    struct ContextMenuEntry {
        int id;              // command; 0 a separator, -1 starts a submenu, -2 ends it
        const char* text;
    };
    static QList<ContextMenuEntry> ContextMenuEntries(int menuId);
    // Builds a menu with the commands' enabled state and texts as their
    // update handlers give them; each action holds its command id.
    void BuildContextMenu(QMenu& menu, int menuId);
    // Shows the menu at the point and returns the action chosen (or none).
    // Tests install their own and read the menu instead.
    using ContextMenuRunner = std::function<QAction*(QMenu& menu, int menuId, QPoint screenPoint)>;
    static ContextMenuRunner SetContextMenuRunner(ContextMenuRunner runner);

    // Runs a command where the main menu's commands run; false when nobody
    // handles it.
    bool RouteCommand(int id);
    // What the command's update handler says (enabled, checked, text); a
    // command nobody handles is disabled.
    CCmdUI QueryCommand(int id);

    // The Text page's "Add/Update Data Source": asks first when database
    // texts use the current source, then runs the data-source dialog. True
    // when a new source was loaded (output/ViewDataSource.cpp).
    bool ConfirmDatabaseChange();

    // The in-place editor while a text is being edited.
    CMyEdit* GetInPlaceEditor() const;
    // The logical band of a rubber band in progress.
    QRect GetBandRect() const { return m_rectBand; }

    // The merge command's one-time hint was shown.
    bool m_bMergeHintShown = false;
    // The last right click hit an element.
    bool m_bRightClickHit = false;
    // Set by the print commands: the publication holds database texts.
    bool m_bHasDbText = false;
    // The element being drawn out by a drag; drawn last. Owned by the view.
    CElement* m_pNewElement = nullptr;
    // The text element being edited in place.
    CElement* m_pEditElement = nullptr;
    // New elements take the shadow colour, alpha and offsets last applied
    // to all.
    bool m_bShadowDefaults = false;
    ShadowSettings m_shadowDefaults;
    // Logical start point and current point of a drag.
    QPoint m_ptDragStart;
    QPoint m_ptDragCurrent;
    float m_fZoom = 1.0f;
    // The zoom kept while printing.
    float m_fSavedZoom = 1.0f;
    // Grid and margin guides.
    static constexpr QRgb kDefaultGridColor = 0xFFE6E6E6;   // light grey
    QRgb m_clrGrid = kDefaultGridColor;
    int m_nGridType = 1;          // 1 solid lines, 0 dotted lines
    int m_bShowTip = 1;           // written as "ShowTip" with the grid settings
    bool m_bDisplayGrid = false;
    bool m_bInnerBorder = true;   // margin guides and fold lines
    int m_nGridSize = 40;         // hundredths of an inch
    // States of the Bold, Italics and Underlined commands.
    int m_bLastBold = 0;
    int m_bLastItalic = 0;
    int m_bLastUnderline = 0;
    // The logical point at the client area's top-left corner.
    QPoint m_ptScrollOrigin;

    // Printing (output/ViewPrinting.cpp). The printer last printed to and
    // the label layout, kept between prints.
    PrinterCaps m_printerCaps;
    PrintLayout m_printLayout;
    void OnFilePrint();
    void OnFilePrintPreview();
    // Fills and runs the print options; the layout comes back on OK.
    bool RunPrintOptionsDialog();
    // The current page reduced k times into the picture (resized to fit).
    void RenderPageToBitmap(QImage& bitmap, int k);
    // The framework's print operations.
    void OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(QPainter& dc, CPrintInfo* pInfo);
    void OnPrint(QPainter& dc, CPrintInfo* pInfo);
    void OnEndPrinting(QPainter& dc, CPrintInfo* pInfo);
    void GetPrinterCaps(QPainter& dc);
    void PrintPage(QPainter& dc, CPrintInfo* pInfo);
    void PrintBookletSheet(QPainter& dc, CPrintInfo* pInfo);
    // The framework's print loop on a printer (or a preview's printer):
    // the sheets of the range chosen, one OnPrint each. False when nothing
    // could be drawn on the printer.
    bool PrintSheets(QPrinter& printer, bool bPreview);
    // The print commands' checks of database texts; false stops the command.
    bool CheckDbTexts(bool bPrint);

    // Export (output/ViewExport.cpp): Save As Image, Save As Template,
    // Save As and Export As PDF.
    void OnFileSaveAsImage();
    void OnFileSaveAsTemplate();
    void OnFileSaveAs();
    void OnFileExportAsPdf();
    // Writes the picture to path without its extension + number + the
    // extension ("card.png", 1 gives "card1.png"), in the format of the
    // extension (bmp, jpg, gif, png, tif; anything else BMP) at the export
    // resolution. False when the overwrite question was answered No, and
    // when the save failed: that is reported and keeps the earlier file.
    bool SaveBitmapToFile(const QString& path, const QImage& bitmap, int number, bool askOverwrite);
    // Options dialog, then the pages rendered and written.
    void ExportPdf(const QString& fileName);
    // Renders the pages (page -1: all) at quality dots per hundredth of an
    // inch and writes them one by one to the PDF; true when it was written.
    bool RenderPagesForPdf(const QString& pdfPath, float quality, int page);

signals:
    // The zoom was set; the rulers take it.
    void zoomChanged(float zoom);
    // The view scrolled; originLP is the logical point at the client area's
    // top-left corner.
    void scrolled(QPoint originLP);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void RegisterCommands();
    // The editing commands and their update handlers (ViewCommands.cpp).
    void RegisterEditCommands();
    // File > Print and Print Preview (output/ViewPrinting.cpp).
    void RegisterPrintCommands();
    // File > Database Settings and View Database Data (output/ViewDataSource.cpp).
    void RegisterDataSourceCommands();
    void OnFileDatabaseSettings();
    void OnFileViewDatabaseData();
    // File > Save As, Save As Image, Save As Template, Export As PDF
    // (output/ViewExport.cpp).
    void RegisterExportCommands();
    // Every pane of the publication window repaints.
    void Repaint();
    // The page is drawn again at once, and what a dialog that has just
    // closed covered is put back on the screen: for before a long piece of
    // work that keeps the window from repainting.
    void RepaintNow();
    // The properties pane shows the selection's only element, if there is
    // exactly one.
    void RefreshPane();
    // The selection, head first, each element once.
    QList<CElement*> DistinctSelection() const;
    // The body of the six alignment commands (ID_ALIGN_LEFT to
    // ID_ALIGN_MIDDLE).
    void GroupAlign(int id);
    // The body of the three centring commands.
    void CenterSelection(bool bHorizontal, bool bVertical);
    void SetLocked(bool bLocked, bool bAll);
    void RotateSelection(int degrees);
    // 1 bold, 2 italics, 3 underlined.
    void ToggleTextStyle(int style);
    // Copy: false when the selection could not be put on the clipboard
    // (the user has been told).
    bool CopySelection();
    // The three parts of Paste: the private format, plain text, a picture.
    void PasteElements(const QByteArray& data);
    void PasteText(const QString& text);
    void PasteImage(const QImage& image);
    // The body of every zoom command.
    void ApplyZoom(float zoom);
    // Scroll-bar ranges and steps for the page size, zoom and client size.
    void UpdateScrollBars();
    CMainFrame* GetMainFrame() const;
    CChildFrame* GetChildFrame() const;
    // Draws one element on the page's logical transform, inside save() and
    // restore(), so nothing it changes reaches the next.
    void DrawElement(QPainter& painter, const QTransform& logical, CElement* pElement);
    // Draws the clip's part of the client area into the off-screen bitmap,
    // in bands on the pool threads, as OnDraw draws it.
    void DrawOffscreen(const QRect& clip);
    // Whether a repaint is clipped to whole rows of the client area (and
    // may then be cut into bands); else it is drawn unclipped in one piece.
    bool PaintInRows() const;
    // How many bands a repaint of the clip is cut into.
    int PaintBandCount(const QRect& clip) const;
    // Where the bands of a repaint of the clip begin and end, in rows of
    // hatch tiles from the row first (tiles rows in all): 0, the cuts, then
    // tiles. areas holds ElementPaintAreas.
    std::vector<int> BandCuts(const QRect& clip, int first, int tiles, const std::vector<QRect>& areas) const;
    // Makes what drawing needs of the pictures in the clip (areas holds
    // ElementPaintAreas) before the bands draw them at once.
    void PreparePictures(const QRect& clip, const std::vector<QRect>& areas) const;
    // What OnDraw draws, without its bookkeeping (the scroll origin and
    // the status texts). Fills of the page and the elements that
    // DrawsAlikeAnywhere go to shifted, a painter on a bitmap of part of the
    // client area (shifted may be painter itself); the rest to painter.
    // areas holds ElementPaintAreas.
    void DrawScene(QPainter& painter, QPainter& shifted, const QRect& clip, const PageMapping& mapping,
                   const std::vector<QRect>& areas);
    // Whether every element drawn in the clip (areas holds
    // ElementPaintAreas) is a shape of plain colours: no blend, hatch,
    // picture or text.
    bool PlainColoursOnly(const QRect& clip, const std::vector<QRect>& areas) const;
    // Lines and shapes, the elements drawn through the shape pipeline.
    static bool IsShapeKind(int kind);
    // Whether an element, smoothed, comes out on the same pixels on a
    // bitmap whose corner lies elsewhere on the hatch grid.
    static bool DrawsAlikeAnywhere(const CElement* pElement);
    // Bitmaps of part of the client area start on a grid of this many
    // pixels (a hatch follows the page's transform, so it keeps its place on
    // a bitmap that starts on any whole pixel).
    static constexpr int kHatchTile = 8;
    // The client-area pixels an element paints on, widened for smoothing.
    QRect ElementPaintArea(const PageMapping& mapping, const CElement* pElement) const;
    // ElementPaintArea of each of the document's elements, in their order;
    // an empty rectangle for elements of other pages.
    std::vector<QRect> ElementPaintAreas(const PageMapping& mapping) const;
    // The end of a tracker gesture: marks the publication modified when
    // something changed, then ends the press.
    void EndTrackerGesture(bool changed);
    // The end of a band: the elements inside it when one was drawn (to the
    // device point), else the element under the press.
    void EndRubberBand(bool drawn, QPoint end);
    // The release of a drawing tool: the element is made and selected, and
    // the pointer tool comes back.
    void EndDrawGesture(Qt::KeyboardModifiers flags);
    // Drops the element being drawn.
    void DropNewElement();
    // The last steps of a press: the selection follows the tracker, the
    // properties pane shows the one selected element, all views repaint.
    void EndPress();
    // The click rule: the element under the logical point, backgrounds
    // left out, is added to the tracker.
    void SelectAtPoint(QPoint point);
    // Adds every element of the current page lying wholly inside the
    // logical band to the tracker.
    void SelectInBand(const QRect& band);
    // Adds an element to the tracker unless it is there already.
    void AddToTracker(CElement* pElement);
    // The document's selection := the tracker's elements, the last added
    // first.
    void RebuildSelectionFromTracker();
    // Forgets a tracker gesture that the tracker itself has ended (the
    // selection was emptied during the drag).
    void SyncGesture();
    void ClearTextStyleChecks();
    // The rulers' markers follow the mouse; forget leaves the marker drawn.
    void ShowRulerMarkers(QPoint point, bool forget);
    // Status-bar panes 2 and 3 for the logical mouse position.
    void UpdateStatusPosition(QPoint point);
    // Status-bar pane 3: the size of the one element selected, else blank.
    void UpdateStatusSelectionSize();
    void OpenInPlaceEditor(CElement* pElement);
    // Ends an in-place edit in progress, keeping the text typed.
    void EndInPlaceEdit();
    // The tool commands' check marks follow a tool change.
    void RequestCommandUpdate();

    Gesture m_gesture = Gesture::None;
    // A rubber band: press and current point (device), the logical band.
    QPoint m_ptBandStart;
    QPoint m_ptBandEnd;
    QRect m_rectBand;
    QPointer<CMyEdit> m_pEditor;

    QPointer<CLumettoDoc> m_pDocument;
    QImage m_buffer;
    // A pane update is due when control returns to the event loop.
    bool m_bPaneSyncPending = false;   // the off-screen bitmap, reused while its size fits
};
