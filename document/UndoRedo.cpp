// The document's five-step undo and redo. A snapshot is a copy of the whole
// element list (all pages) taken before an edit; Undo and Redo swap the
// current elements with the newest snapshot of one stack, moving the
// current objects themselves onto the other.

#include "document/CLumettoDoc.h"

#include "elements/CQdImage.h"

#include <utility>

void CLumettoDoc::SaveUndoState(bool bDeepPictures)
{
    PushUndoState(CopyElementsForUndo(bDeepPictures));
}

void CLumettoDoc::PushUndoState(QList<CElement*> snapshot)
{
    m_redo.Clear();
    m_undo.Push(std::move(snapshot));
}

QList<CElement*> CLumettoDoc::CopyElementsForUndo(bool bDeepPictures) const
{
    // Pictures share their pixels with the copy until either side writes to
    // them, so a snapshot does not copy every picture.
    QList<CElement*> snapshot;
    snapshot.reserve(m_elements.size());
    try {
        for (const CElement* pElement : std::as_const(m_elements)) {
            const auto* pPicture = dynamic_cast<const CQdImage*>(pElement);
            if (bDeepPictures && pPicture && pElement->m_nKind == kindPicture)
                snapshot.append(pPicture->DeepClone());
            else
                snapshot.append(pElement->Clone());
        }
    } catch (...) {
        qDeleteAll(snapshot);
        throw;
    }
    return snapshot;
}

ElementEditStep::ElementEditStep(CLumettoDoc& doc, const CElement& element, bool bDeepPictures)
    : m_doc(doc), m_element(element), m_nIndex(doc.m_elements.indexOf(&element)),
      m_bLocked(element.m_bLocked), m_snapshot(doc.CopyElementsForUndo(bDeepPictures))
{
}

ElementEditStep::~ElementEditStep()
{
    qDeleteAll(m_snapshot);
}

bool ElementEditStep::Finish()
{
    if (std::exchange(m_bFinished, true))
        return false;
    const QList<CElement*>& now = m_doc.m_elements;
    // The element against its copy, found at its place in the list.
    const bool unchanged = m_nIndex >= 0 && now.size() == m_snapshot.size() && now[m_nIndex] == &m_element
        && m_element.m_bLocked == m_bLocked && m_element.SameContent(*m_snapshot[m_nIndex]);
    if (unchanged)
        return false;
    m_doc.PushUndoState(std::exchange(m_snapshot, {}));
    return true;
}

void CLumettoDoc::Undo()
{
    if (!m_undo.HasSnapshot())
        return;
    // The selection and the tracker refer to elements that now leave the
    // publication.
    m_selection.clear();
    m_tracker.RemoveAll();
    m_redo.Push(std::exchange(m_elements, {}));
    m_elements = m_undo.Pop();
}

void CLumettoDoc::Redo()
{
    if (!m_redo.HasSnapshot())
        return;
    m_selection.clear();
    m_tracker.RemoveAll();
    m_undo.Push(std::exchange(m_elements, {}));
    m_elements = m_redo.Pop();
}

void CLumettoDoc::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    // Also a snapshot of an empty publication can be undone: it takes away
    // the first element drawn.
    pCmdUI->Enable(m_undo.HasSnapshot());
}

void CLumettoDoc::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_redo.HasSnapshot());
}
