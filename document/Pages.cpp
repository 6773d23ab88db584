// Pages: inserting a page (blank or a copy of another page) and deleting the
// current page. Pages are only numbers on the elements, so both commands
// renumber the element list; the page count and the current page follow.

#include "document/CLumettoDoc.h"

#include "document/CDocumentView.h"
#include "document/CInsertPageDlg.h"
#include "elements/BackgroundElements.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <climits>

namespace {

const QString kTooManyPagesMessage = QStringLiteral("You can have a maximum of 40 pages in your design.");
const QString kOnlyOnePageMessage = QStringLiteral("You can't delete a page if there is only one page in your design.");
const QString kDeletePageQuestion = QStringLiteral(
    "If you delete this page you can't undo this action.\nDo you want to continue with deleting this page?");
const QString kBookletDeleteTipTitle = QStringLiteral("Catalog/Booklet Total Pages");
const QString kBookletDeleteTipText = QStringLiteral(
    "You must delete 4 pages at a time \nfor Catalog/Booklet design, to simplify printing.\n\n"
    "A typical booklet should have page numbers \nmultiple of 4 (i.e. 4 or 8 or 12, 16, 20 ...etc.)");

// Moves every element on page firstMoved or later up by count pages.
void MovePagesUp(const QList<CElement*>& list, int firstMoved, int count)
{
    for (CElement* pElement : list)
        if (pElement->m_nPage >= firstMoved)
            pElement->m_nPage += count;
}

}   // namespace

const QString CLumettoDoc::kInsertPagePrompt = QStringLiteral("Insert a new page\nInsert Page");

void CLumettoDoc::RegisterPageCommands()
{
    OnCommand(Cmd::ID_EDIT_INSERT_PAGE, this, &CLumettoDoc::OnInsertNewPage);
    OnCommand(Cmd::ID_EDIT_DELETE_PAGE, this, &CLumettoDoc::OnDeleteCurrentPage);
}

int CLumettoDoc::PagesPerInsertion() const
{
    return m_nCategory == kCategoryBooklet ? 4 : 1;
}

// --- insert ------------------------------------------------------------------------

void CLumettoDoc::OnInsertNewPage()
{
    if (m_nPageCount + PagesPerInsertion() > kMaxPageCount) {
        AfxMessageBox(kTooManyPagesMessage, MB_OK);
        return;
    }
    CInsertPageDlg dialog(GetDialogParent());
    dialog.m_nPageCount = m_nPageCount;
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    const int source = dialog.m_nNewPageMode == CInsertPageDlg::IDC_RADIO_COPY_PAGE ? dialog.m_nSourcePage : 0;
    InsertPages(dialog.m_nPosition, source);
}

void CLumettoDoc::InsertPages(int nPosition, int nSourcePage)
{
    const int k = PagesPerInsertion();
    const int oldCount = std::max(1, m_nPageCount);
    if (oldCount + k > kMaxPageCount)
        return;
    EndViewEditing();

    const int c = std::clamp(m_nCurrentPage, 1, oldCount);
    // Elements on firstMoved and later pages make room for the new ones.
    int firstMoved;
    int newCurrent;
    switch (nPosition) {
    case CInsertPageDlg::IDC_RADIO_BEFORE:
        firstMoved = c;
        newCurrent = c;
        break;
    case CInsertPageDlg::IDC_RADIO_AFTER:
        firstMoved = c + 1;
        newCurrent = c + k;
        break;
    default:
        firstMoved = INT_MAX;
        newCurrent = oldCount + k;
        break;
    }

    m_nPageCount = oldCount + k;
    MovePagesUp(m_elements, firstMoved, k);
    // The snapshots move with the pages, so an undo afterwards leaves every
    // page's elements on that page.
    for (UndoStack* stack : {&m_undo, &m_redo})
        for (int i = 0; i < stack->Count(); ++i)
            MovePagesUp((*stack)[i], firstMoved, k);

    if (nSourcePage >= 1 && nSourcePage <= oldCount) {
        // The page named was counted before the insertion.
        const int source = nSourcePage >= firstMoved ? nSourcePage + k : nSourcePage;
        const QList<CElement*> order = m_elements;
        for (const CElement* pElement : order) {
            if (pElement->m_nPage != source)
                continue;
            CElement* pCopy = pElement->Clone();
            pCopy->m_nPage = newCurrent;
            m_elements.append(pCopy);
        }
    } else {
        auto* pWhite = new CBkColor(0xFFFFFFFF, m_nWidth, m_nHeight);
        pWhite->m_nPage = newCurrent;
        m_elements.prepend(pWhite);
    }

    ShowPageAfterChange(newCurrent);
}

// --- delete --------------------------------------------------------------------------

void CLumettoDoc::OnDeleteCurrentPage()
{
    if (m_nPageCount <= 1) {
        AfxMessageBox(kOnlyOnePageMessage, MB_OK);
        return;
    }
    if (m_nCategory == kCategoryBooklet)
        ShowMessageTip(QStringLiteral("TIP101"), kBookletDeleteTipTitle, kBookletDeleteTipText,
                       QStringLiteral("Don't show this again"), 0);
    if (AfxMessageBox(kDeletePageQuestion, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    DeleteCurrentPage();
}

void CLumettoDoc::DeleteCurrentPage()
{
    if (m_nPageCount <= 1)
        return;
    EndViewEditing();

    // The snapshots hold the page about to go.
    m_undo.Clear();
    m_redo.Clear();
    m_selection.clear();
    m_tracker.RemoveAll();

    const int page = std::clamp(m_nCurrentPage, 1, m_nPageCount);
    QList<CElement*> removed;
    QList<CElement*> kept;
    kept.reserve(m_elements.size());
    for (CElement* pElement : std::as_const(m_elements)) {
        if (pElement->m_nPage == page) {
            removed.append(pElement);
            continue;
        }
        if (pElement->m_nPage > page)
            --pElement->m_nPage;
        kept.append(pElement);
    }
    m_elements = std::move(kept);
    qDeleteAll(removed);

    m_nPageCount -= 1;
    ShowPageAfterChange(std::min(page, m_nPageCount));
}

// --- both --------------------------------------------------------------------------

void CLumettoDoc::EndViewEditing()
{
    // A drag in progress or a text being typed belongs to the pages as they
    // were.
    if (CDocumentView* pView = GetView())
        pView->EndGestureAndEditing();
}

void CLumettoDoc::ShowPageAfterChange(int page)
{
    if (CDocumentView* pView = GetView())
        pView->SetCurrentPage(page);
    m_nCurrentPage = page;
    m_tracker.RemoveAll();
    m_selection.clear();
    SetModifiedFlag(true);
    // The caption and the page tabs follow the page count and the current
    // page, the new page's tab marked.
    UpdateAllViews();
}
