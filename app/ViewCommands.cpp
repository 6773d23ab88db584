// The design view's editing commands: undo and redo, delete, stacking order,
// group alignment and resizing, locking, rotation, centring on the page, the
// publication size, Options, select all, the text styles and the merge of
// database texts; and the messages by which the properties pane and the
// picture dialogs change elements. The clipboard is in ViewClipboard.cpp.
//
// The selection holds the element selected last at its head and the one
// selected first at its tail: the stacking commands act on the head, Make
// Same Size and the merge take the tail as their reference.

#include "app/CLumettoView.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/COptionsGeneral.h"
#include "app/CTabView.h"
#include "elements/ImageEffectDispatch.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/CQdImage.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

const QString CLumettoView::kUnexpectedErrorText =
    QStringLiteral("Unexpected Error occurred... \nPlease close and re-open the application and try again!");

const QString CLumettoView::kMergeHintText = QStringLiteral(
    "These data columns will be merged into one column.\nThe resulting column will contain data separated by a "
    "space.\nThis is useful in placing 2 or more columns together (e.g. FirstName, LastName)\nwith a single space.");

namespace {

bool IsClass(const CElement* pElement, const char* className)
{
    return std::strcmp(pElement->GetRuntimeClass()->m_lpszClassName, className) == 0;
}

int ClampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Rectangle unions by the rule of the window system: a rectangle with no
// width or height adds nothing, and two such give the empty rectangle.
bool IsEmptyRect(const ElementRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

ElementRect UnionRect(const ElementRect& a, const ElementRect& b)
{
    const bool emptyA = IsEmptyRect(a);
    const bool emptyB = IsEmptyRect(b);
    if (emptyA && emptyB)
        return ElementRect();
    if (emptyA)
        return b;
    if (emptyB)
        return a;
    return ElementRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                       std::max(a.bottom, b.bottom));
}

// Runs the steps of a command; a failure is reported and what was done
// before it stays done.
template <class Steps> void Guarded(Steps&& steps)
{
    try {
        steps();
    } catch (...) {
        CLumettoView::ShowUnexpectedError();
    }
}

} // namespace

void CLumettoView::ShowUnexpectedError()
{
    AfxMessageBox(kUnexpectedErrorText, MB_OK | MB_ICONERROR);
}

void CLumettoView::RegisterEditCommands()
{
    using namespace Cmd;
    OnCommand(ID_EDIT_DELETE, this, &CLumettoView::OnEditDelete);
    OnCommand(ID_EDIT_PROPERTIES, this, &CLumettoView::OnEditProperties);
    OnCommand(ID_EDIT_CUT, this, &CLumettoView::OnEditCut);
    OnCommand(ID_EDIT_COPY, this, &CLumettoView::OnEditCopy);
    OnCommand(ID_EDIT_PASTE, this, &CLumettoView::OnEditPaste);
    OnCommand(ID_MOVE_TO_FRONT, this, &CLumettoView::OnToolsMoveToFront);
    OnCommand(ID_MOVE_TO_BACK, this, &CLumettoView::OnToolsMoveToBack);
    OnCommand(ID_MOVE_ONE_STEP_FRONT, this, &CLumettoView::OnToolsMoveOneStepFront);
    OnCommand(ID_MOVE_ONE_STEP_BACK, this, &CLumettoView::OnToolsMoveOneStepBack);
    OnCommand(ID_ALIGN_LEFT, this, &CLumettoView::OnToolsGroupAlignLeft);
    OnCommand(ID_MERGE_DBTEXTS, this, &CLumettoView::OnToolsMergeSelectedDbTexts);
    OnCommand(ID_ALIGN_RIGHT, this, &CLumettoView::OnToolsGroupAlignRight);
    OnCommand(ID_ALIGN_CENTER, this, &CLumettoView::OnToolsGroupAlignCenter);
    OnCommand(ID_ALIGN_TOP, this, &CLumettoView::OnToolsGroupAlignTop);
    OnCommand(ID_ALIGN_BOTTOM, this, &CLumettoView::OnToolsGroupAlignBottom);
    OnCommand(ID_ALIGN_MIDDLE, this, &CLumettoView::OnToolsGroupAlignMiddle);
    OnCommand(ID_SAME_WIDTH, this, &CLumettoView::OnToolsMakeSameWidth);
    OnCommand(ID_SAME_HEIGHT, this, &CLumettoView::OnToolsMakeSameHeight);
    OnCommand(ID_SAME_SIZE, this, &CLumettoView::OnToolsMakeSameWidthHeight);
    OnCommand(ID_EDIT_UNDO, this, &CLumettoView::OnEditUndo);
    OnCommand(ID_EDIT_REDO, this, &CLumettoView::OnEditRedo);
    OnCommand(ID_EDIT_CLEAR_SELECTION, this, &CLumettoView::OnEditClearSelection);
    OnCommand(ID_EDIT_DUPLICATE_SELECTION, this, &CLumettoView::OnEditDuplicateSelection);
    OnCommand(ID_EDIT_SELECT_ALL, this, &CLumettoView::OnEditSelectAll);
    OnCommand(ID_LOCK, this, &CLumettoView::OnToolsLock);
    OnCommand(ID_UNLOCK, this, &CLumettoView::OnToolsUnlock);
    OnCommand(ID_LOCK_ALL, this, &CLumettoView::OnToolsLockAll);
    OnCommand(ID_UNLOCK_ALL, this, &CLumettoView::OnToolsUnlockAll);
    OnCommand(ID_TEXT_BOLD, this, &CLumettoView::OnToolsTextFontBold);
    OnCommand(ID_TEXT_ITALIC, this, &CLumettoView::OnToolsTextFontItalics);
    OnCommand(ID_TEXT_UNDERLINE, this, &CLumettoView::OnToolsTextFontUnderlined);
    OnCommand(ID_TOOLS_OPTIONS, this, &CLumettoView::OnToolsOptions);
    OnUpdateCommand(ID_EDIT_PASTE, this, &CLumettoView::OnUpdateEditPaste);
    OnUpdateCommand(ID_TEXT_BOLD, this, &CLumettoView::OnUpdateToolsTextFontBold);
    OnUpdateCommand(ID_TEXT_ITALIC, this, &CLumettoView::OnUpdateToolsTextFontItalics);
    OnUpdateCommand(ID_TEXT_UNDERLINE, this, &CLumettoView::OnUpdateToolsTextFontUnderlined);
    OnCommand(ID_ROTATE_CLOCKWISE, this, &CLumettoView::OnToolsRotateClockwise);
    OnCommand(ID_ROTATE_ANTICLOCKWISE, this, &CLumettoView::OnToolsRotateAntiClockwise);
    OnCommand(ID_CENTER_HORIZONTALLY, this, &CLumettoView::OnCenterHorizontally);
    OnCommand(ID_CENTER_VERTICALLY, this, &CLumettoView::OnCenterVertically);
    OnCommand(ID_CENTER_BOTH, this, &CLumettoView::OnCenterBoth);
    OnCommand(ID_EDIT_CHANGE_PUBLICATION_SIZE, this, &CLumettoView::OnEditChangePublicationSize);
}

// --- helpers ----------------------------------------------------------------------

void CLumettoView::Repaint()
{
    viewport()->update();
    if (CLumettoDoc* doc = GetDocument())
        doc->UpdateAllViews(this);
}

void CLumettoView::RepaintNow()
{
    // What the closed dialog uncovered is put back on the screen first,
    // then the page is drawn at once.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (isVisible())
        viewport()->repaint();
}

void CLumettoView::RefreshPane()
{
    CLumettoDoc* doc = GetDocument();
    if (doc && doc->GetSelectedCount() == 1)
        ShowProperties(doc->m_selection.first(), false);
}

QList<CElement*> CLumettoView::DistinctSelection() const
{
    QList<CElement*> list;
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return list;
    // An element that the selection names twice is acted on once.
    QSet<const CElement*> seen;
    for (CElement* pElement : doc->m_selection) {
        if (seen.contains(pElement))
            continue;
        seen.insert(pElement);
        list.append(pElement);
    }
    return list;
}

// --- undo and redo -------------------------------------------------------------------

void CLumettoView::OnEditUndo()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    // A text being edited in place ends first, as its own step.
    EndInPlaceEdit();
    Guarded([&] {
        doc->m_tracker.RemoveAll();
        doc->m_selection.clear();
        doc->Undo();
        // The elements shown have left the publication: the pane lets them
        // go now, before anything can be selected in their place.
        PropertiesPaneLink::SyncElement(doc, nullptr);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnEditRedo()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    EndInPlaceEdit();
    Guarded([&] {
        doc->m_tracker.RemoveAll();
        doc->m_selection.clear();
        doc->Redo();
        // The elements shown have left the publication: the pane lets them
        // go now, before anything can be selected in their place.
        PropertiesPaneLink::SyncElement(doc, nullptr);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

// --- delete and properties -------------------------------------------------------------

void CLumettoView::OnEditDelete()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    EndInPlaceEdit();
    Guarded([&] {
        doc->SaveUndoState(false);
        const QList<CElement*> selection = DistinctSelection();
        // The elements go when the selection and the tracker no longer
        // refer to them.
        std::vector<std::unique_ptr<CElement>> removed;
        removed.reserve(size_t(selection.size()));
        for (CElement* pElement : selection) {
            if (pElement->m_bLocked || !doc->m_elements.contains(pElement))
                continue;
            removed.emplace_back(pElement);
            doc->m_elements.removeOne(pElement);
        }
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        removed.clear();
        ShowProperties(nullptr, false);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnEditClearSelection()
{
    OnEditDelete();
}

void CLumettoView::OnEditProperties()
{
    CLumettoDoc* doc = GetDocument();
    if (doc && doc->GetSelectedCount() == 1)
        ShowProperties(doc->m_selection.first(), true);
}

// --- stacking order ---------------------------------------------------------------------

void CLumettoView::OnToolsMoveToFront()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        // Only the element selected last moves, however many are selected.
        CElement* pElement = doc->m_selection.first();
        if (!doc->m_elements.contains(pElement))
            return;
        doc->SaveUndoState(false);
        doc->m_elements.removeOne(pElement);
        doc->m_elements.append(pElement);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnToolsMoveToBack()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        CElement* pElement = doc->m_selection.first();
        if (!doc->m_elements.contains(pElement))
            return;
        doc->SaveUndoState(false);
        doc->m_elements.removeOne(pElement);
        doc->m_elements.prepend(pElement);
        // The page's backgrounds stay behind everything.
        doc->SortBackgrounds();
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnToolsMoveOneStepFront()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        // The neighbour may lie on another page: then nothing changes on
        // this one.
        const qsizetype index = doc->m_elements.indexOf(doc->m_selection.first());
        if (index < 0 || index + 1 >= doc->m_elements.size())
            return;
        doc->SaveUndoState(false);
        doc->m_elements.swapItemsAt(index, index + 1);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnToolsMoveOneStepBack()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        const qsizetype index = doc->m_elements.indexOf(doc->m_selection.first());
        if (index <= 0)
            return;
        doc->SaveUndoState(false);
        doc->m_elements.swapItemsAt(index - 1, index);
        doc->SortBackgrounds();
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

// --- alignment and size ---------------------------------------------------------------------

void CLumettoView::OnToolsGroupAlignLeft() { GroupAlign(Cmd::ID_ALIGN_LEFT); }
void CLumettoView::OnToolsGroupAlignRight() { GroupAlign(Cmd::ID_ALIGN_RIGHT); }
void CLumettoView::OnToolsGroupAlignCenter() { GroupAlign(Cmd::ID_ALIGN_CENTER); }
void CLumettoView::OnToolsGroupAlignTop() { GroupAlign(Cmd::ID_ALIGN_TOP); }
void CLumettoView::OnToolsGroupAlignBottom() { GroupAlign(Cmd::ID_ALIGN_BOTTOM); }
void CLumettoView::OnToolsGroupAlignMiddle() { GroupAlign(Cmd::ID_ALIGN_MIDDLE); }

void CLumettoView::GroupAlign(int id)
{
    using namespace Cmd;
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        doc->SaveUndoState(false);
        const QList<CElement*> selection = DistinctSelection();

        // The reference: an edge of the group, or the middle of its union.
        qint64 a = 0;
        ElementRect all = doc->m_selection.first()->GetRect();
        for (const CElement* pElement : selection)
            all = UnionRect(all, pElement->GetRect());
        switch (id) {
        case ID_ALIGN_LEFT:
        case ID_ALIGN_TOP:
            a = 9999;
            for (const CElement* pElement : selection) {
                const ElementRect r = pElement->GetRect();
                a = std::min<qint64>(a, id == ID_ALIGN_LEFT ? r.left : r.top);
            }
            break;
        case ID_ALIGN_RIGHT:
        case ID_ALIGN_BOTTOM:
            a = 0;
            for (const CElement* pElement : selection) {
                const ElementRect r = pElement->GetRect();
                a = std::max<qint64>(a, id == ID_ALIGN_RIGHT ? r.right : r.bottom);
            }
            break;
        case ID_ALIGN_CENTER:
            a = (qint64(all.left) + all.right) / 2;
            break;
        case ID_ALIGN_MIDDLE:
            a = (qint64(all.top) + all.bottom) / 2;
            break;
        default:
            return;
        }

        // Every selected element moves, keeping its size; locked ones too.
        for (CElement* pElement : selection) {
            const ElementRect r = pElement->GetRect();
            const qint64 w = r.Width();
            const qint64 h = r.Height();
            qint64 left = r.left;
            qint64 top = r.top;
            switch (id) {
            case ID_ALIGN_LEFT: left = a; break;
            case ID_ALIGN_RIGHT: left = a - w; break;
            case ID_ALIGN_CENTER: left = a - w / 2; break;
            case ID_ALIGN_TOP: top = a; break;
            case ID_ALIGN_BOTTOM: top = a - h; break;
            case ID_ALIGN_MIDDLE: top = a - h / 2; break;
            default: break;
            }
            pElement->MoveTo(
                ElementRect(ClampToInt(left), ClampToInt(top), ClampToInt(left + w), ClampToInt(top + h)));
        }
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnToolsMakeSameWidth() { MakeSameSize(1); }
void CLumettoView::OnToolsMakeSameHeight() { MakeSameSize(2); }
void CLumettoView::OnToolsMakeSameWidthHeight() { MakeSameSize(3); }

void CLumettoView::MakeSameSize(int mode)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        doc->SaveUndoState(false);
        // The size of the element selected first.
        const ElementRect reference = doc->m_selection.last()->GetRect();
        for (CElement* pElement : DistinctSelection()) {
            const ElementRect r = pElement->GetRect();
            const int right = (mode & 1) ? ClampToInt(qint64(r.left) + reference.Width()) : r.right;
            const int bottom = (mode & 2) ? ClampToInt(qint64(r.top) + reference.Height()) : r.bottom;
            // Resized, so that the points of freehand lines and closed
            // curves follow their frame.
            pElement->ResizeTo(ElementRect(r.left, r.top, right, bottom));
        }
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnCenterHorizontally() { CenterSelection(true, false); }
void CLumettoView::OnCenterVertically() { CenterSelection(false, true); }
void CLumettoView::OnCenterBoth() { CenterSelection(true, true); }

void CLumettoView::CenterSelection(bool bHorizontal, bool bVertical)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    Guarded([&] {
        doc->SaveUndoState(false);
        for (CElement* pElement : DistinctSelection()) {
            const ElementRect r = pElement->GetRect();
            const qint64 w = r.Width();
            const qint64 h = r.Height();
            qint64 left = r.left;
            qint64 top = r.top;
            if (bHorizontal)
                left = doc->m_nWidth / 2 - w / 2 + 50;
            if (bVertical)
                top = doc->m_nHeight / 2 - h / 2 + 50;
            pElement->MoveTo(
                ElementRect(ClampToInt(left), ClampToInt(top), ClampToInt(left + w), ClampToInt(top + h)));
        }
        Repaint();
        doc->SetModifiedFlag(true);
        RefreshPane();
    });
}

// --- locking and rotation -----------------------------------------------------------------------

void CLumettoView::OnToolsLock() { SetLocked(true, false); }
void CLumettoView::OnToolsUnlock() { SetLocked(false, false); }
void CLumettoView::OnToolsLockAll() { SetLocked(true, true); }
void CLumettoView::OnToolsUnlockAll() { SetLocked(false, true); }

void CLumettoView::SetLocked(bool bLocked, bool bAll)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    Guarded([&] {
        // The lock flag is not stored and not part of an undo step.
        const QList<CElement*>& elements = bAll ? doc->m_elements : doc->m_selection;
        for (CElement* pElement : elements)
            pElement->m_bLocked = bLocked ? 1 : 0;
        Repaint();
        RefreshPane();
        if (!elements.isEmpty())
            doc->SetModifiedFlag(true);
    });
}

void CLumettoView::OnToolsRotateClockwise() { RotateSelection(-45); }
void CLumettoView::OnToolsRotateAntiClockwise() { RotateSelection(45); }

void CLumettoView::RotateSelection(int degrees)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    Guarded([&] {
        doc->SaveUndoState(false);
        for (CElement* pElement : DistinctSelection()) {
            int angle = pElement->m_nAngle + degrees;
            if (angle < -360)
                angle += 360;
            else if (angle > 360)
                angle -= 360;
            pElement->m_nAngle = angle;
            doc->SetModifiedFlag(true);
            ShowProperties(pElement, false);
        }
        Repaint();
    });
}

// --- publication size and options -----------------------------------------------------------------

void CLumettoView::OnEditChangePublicationSize()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    Guarded([&] {
        // The document scales every element, marks the publication
        // modified and empties the undo steps, which hold the old size
        // (after asking, when there are steps to lose).
        if (doc->RunPublicationSizeDialog(this))
            UpdateScrollSizes();
    });
}

void CLumettoView::OnToolsOptions()
{
    RunOptionsDialog(this);
}

// --- select all ----------------------------------------------------------------------------------------

void CLumettoView::OnEditSelectAll()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_selection.clear();
    doc->m_tracker.RemoveAll();
    for (CElement* pElement : std::as_const(doc->m_elements)) {
        if (pElement->m_nPage != doc->m_nCurrentPage || IsClass(pElement, "CBkgImage")
            || IsClass(pElement, "CBkColor"))
            continue;
        doc->m_selection.prepend(pElement);
        doc->m_tracker.Add(pElement);
    }
    Repaint();
    RequestCommandUpdate();
}

// --- text styles ---------------------------------------------------------------------------------------

bool CLumettoView::SelectionHasText() const
{
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return false;
    for (const CElement* pElement : doc->m_selection)
        if (IsClass(pElement, "CText"))
            return true;
    return false;
}

void CLumettoView::OnToolsTextFontBold() { ToggleTextStyle(1); }
void CLumettoView::OnToolsTextFontItalics() { ToggleTextStyle(2); }
void CLumettoView::OnToolsTextFontUnderlined() { ToggleTextStyle(3); }

void CLumettoView::ToggleTextStyle(int style)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    Guarded([&] {
        doc->SaveUndoState(false);
        // Each text toggles from its own state; database texts keep theirs.
        for (CElement* pElement : DistinctSelection()) {
            if (!IsClass(pElement, "CText"))
                continue;
            LogFont lf = pElement->GetLogFont();
            switch (style) {
            case 1:
                if (lf.lfWeight == LogFont::FW_BOLD) {
                    lf.lfWeight = LogFont::FW_NORMAL;
                    m_bLastBold = 0;
                } else {
                    lf.lfWeight = LogFont::FW_BOLD;
                    m_bLastBold = 1;
                }
                break;
            case 2:
                lf.lfItalic = lf.lfItalic == 0 ? 1 : 0;
                m_bLastItalic = lf.lfItalic;
                break;
            case 3:
                lf.lfUnderline = lf.lfUnderline == 0 ? 1 : 0;
                m_bLastUnderline = lf.lfUnderline;
                break;
            default:
                break;
            }
            pElement->DeleteFont();
            pElement->SetFont(lf);
        }
        Repaint();
        doc->SetModifiedFlag(true);
        RefreshPane();
    });
}

void CLumettoView::OnUpdateToolsTextFontBold(CCmdUI* pCmdUI)
{
    EnableAndCheck(pCmdUI, SelectionHasText(), m_bLastBold);
}

void CLumettoView::OnUpdateToolsTextFontItalics(CCmdUI* pCmdUI)
{
    EnableAndCheck(pCmdUI, SelectionHasText(), m_bLastItalic);
}

void CLumettoView::OnUpdateToolsTextFontUnderlined(CCmdUI* pCmdUI)
{
    EnableAndCheck(pCmdUI, SelectionHasText(), m_bLastUnderline);
}

// --- merge of database texts -------------------------------------------------------------------------

void CLumettoView::OnToolsMergeSelectedDbTexts()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    if (!m_bMergeHintShown) {
        AfxMessageBox(kMergeHintText, MB_OK);
        m_bMergeHintShown = true;
    }
    if (doc->m_selection.isEmpty())
        return;
    EndInPlaceEdit();
    Guarded([&] {
        doc->SaveUndoState(false);
        // From the element selected first to the one selected last.
        QList<CElement*> order = DistinctSelection();
        std::reverse(order.begin(), order.end());
        CElement* pFirst = order.first();
        QString spec = pFirst->m_strDbField;
        QString text = pFirst->m_strText;
        const ElementRect r = pFirst->GetRect();
        qint64 total = r.Width();
        for (qsizetype i = 1; i < order.size(); ++i) {
            const CElement* pElement = order[i];
            spec += QLatin1Char('-') + pElement->m_strDbField;
            text += QLatin1Char('+') + pElement->m_strText;
            total += pElement->GetRect().Width();
        }
        pFirst->m_strDbField = spec;
        pFirst->m_strText = text;
        // Wider by the others' widths, up to the page's width taken as a
        // coordinate; never narrower than it was.
        const qint64 right = std::max<qint64>(r.right, std::min<qint64>(r.right + total, doc->m_nWidth));
        pFirst->MoveTo(ElementRect(r.left, r.top, ClampToInt(right), r.bottom));
        Repaint();

        // The others go, but for locked ones.
        std::vector<std::unique_ptr<CElement>> removed;
        removed.reserve(size_t(order.size()));
        for (qsizetype i = 1; i < order.size(); ++i) {
            CElement* pElement = order[i];
            if (pElement->m_bLocked || !doc->m_elements.contains(pElement))
                continue;
            removed.emplace_back(pElement);
            doc->m_elements.removeOne(pElement);
        }
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        removed.clear();
        ShowProperties(nullptr, false);
        Repaint();
        doc->SetModifiedFlag(true);
    });
}

// --- messages from the properties pane and the picture dialogs ---------------------------------------

qintptr CLumettoView::HandleViewMessage(unsigned msg, quintptr wParam, qintptr lParam)
{
    switch (msg) {
    case WM_APPLY_PROPERTIES: return OnApplyProperties(wParam, lParam);
    case WM_APPLY_SHADOW_ALL: return OnApplyShadowAll(wParam, lParam);
    case WM_APPLY_IMAGE_EFFECT: return OnApplyImageEffect(wParam, lParam);
    case WM_IMAGE_BACKUP: return OnImageBackup(wParam, lParam);
    default: return 0;
    }
}

qintptr CLumettoView::OnApplyProperties(quintptr wParam, qintptr)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return 0;
    CElement& element = *doc->m_selection.first();
    std::optional<ElementEditStep> step;
    try {
        step.emplace(*doc, element, false);
        // The properties pane writes its pages' values into the element, by
        // the element's kind. Copies, so that a pane rebuilt meanwhile
        // cannot take an operation away while it runs.
        const PropertiesPaneLink::Appliers appliers = PropertiesPaneLink::CurrentAppliers();
        switch (element.m_nKind) {
        case kindText:
            if (appliers.applyText)
                appliers.applyText(element);
            break;
        case kindDbText:
            if (appliers.applyDbText)
                appliers.applyDbText(element);
            break;
        case kindLine:
            if (appliers.applyLine)
                appliers.applyLine(element);
            break;
        case kindPicture:
            if (appliers.applyShape)
                appliers.applyShape(element, int(wParam), this);
            break;
        default:
            if (appliers.applyShape)
                appliers.applyShape(element, 0, nullptr);
            break;
        }
    } catch (...) {
        // The element keeps what was written before the failure.
    }
    FinishElementEdit(step);
    return 0;
}

void CLumettoView::FinishElementEdit(std::optional<ElementEditStep>& step)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || !step)
        return;
    // Values that change nothing make no undo step and leave the publication
    // as saved; the pane still shows the element's values again, in place of
    // what was typed.
    if (step->Finish()) {
        doc->SetModifiedFlag(true);
        Repaint();
    } else {
        SyncPropertiesPane();
    }
}

qintptr CLumettoView::OnApplyShadowAll(quintptr, qintptr lParam)
{
    CLumettoDoc* doc = GetDocument();
    const auto* settings = reinterpret_cast<const ShadowSettings*>(lParam);
    if (!doc || !settings)
        return 0;
    // Whether each element shows a shadow stays as it is.
    bool changed = false;
    for (CElement* pElement : std::as_const(doc->m_elements)) {
        changed = changed || pElement->m_clrShadow != settings->clrShadow
               || pElement->m_nShadowAlpha != settings->nAlpha || pElement->m_nShadowDX != settings->nDepthX
               || pElement->m_nShadowDY != settings->nDepthY;
        pElement->m_clrShadow = settings->clrShadow;
        pElement->m_nShadowAlpha = settings->nAlpha;
        pElement->m_nShadowDX = settings->nDepthX;
        pElement->m_nShadowDY = settings->nDepthY;
    }
    // Elements made later take the same look.
    m_bShadowDefaults = true;
    m_shadowDefaults = *settings;
    // Settings every element has already change nothing.
    if (changed)
        doc->SetModifiedFlag(true);
    Repaint();
    return 0;
}

qintptr CLumettoView::OnApplyImageEffect(quintptr wParam, qintptr lParam)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return 0;
    const int code = int(wParam);
    const auto* params = reinterpret_cast<const ImageEffectParams*>(lParam);
    Guarded([&] {
        CElement* pElement = doc->m_selection.first();
        auto* pPicture = pElement->m_nKind == kindPicture ? dynamic_cast<CQdImage*>(pElement) : nullptr;
        if (!pPicture)
            return;
        if (pPicture->m_bBackup) {
            // A dialog's preview: the dialog puts the picture back when it
            // closes and then applies its final values as one step.
            ImageEffectDispatch::ApplyEffect(*pPicture, code, params, this);
            Repaint();
            return;
        }
        std::optional<ElementEditStep> step;
        step.emplace(*doc, *pPicture, true);
        try {
            ImageEffectDispatch::ApplyEffect(*pPicture, code, params, this);
        } catch (...) {
            // What the effect changed before it failed stays undoable.
            FinishElementEdit(step);
            throw;
        }
        // A quarter turn turns the rectangle too: marking the change has the
        // pane load the new size once the page that sent the effect is done,
        // keeping the page as it is, so its next change does not put the old
        // size back.
        FinishElementEdit(step);
    });
    return 0;
}

qintptr CLumettoView::OnImageBackup(quintptr, qintptr lParam)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return 0;
    try {
        CElement* pElement = doc->m_selection.first();
        if (pElement->m_nKind == kindPicture)
            if (auto* pPicture = dynamic_cast<CQdImage*>(pElement))
                pPicture->EditBackup(lParam == 1 ? 1 : lParam == -1 ? -1 : 0);
        Repaint();
    } catch (...) {
    }
    return 0;
}

// --- page tabs ------------------------------------------------------------------------------------------

void CLumettoView::SyncPageTabs()
{
    CLumettoDoc* doc = GetDocument();
    CChildFrame* frame = GetChildFrame();
    if (!doc || !frame)
        return;
    frame->SyncPanes();
    if (CTabView* tabs = frame->GetTabView()) {
        tabs->m_nCurrentPage = std::clamp(doc->m_nCurrentPage, 1, std::max(1, doc->m_nPageCount));
        // The new page's tab shows "*" until the next click on the strip.
        tabs->m_bNewPageMark = true;
        tabs->update();
    }
}
