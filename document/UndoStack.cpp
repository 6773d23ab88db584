/*
 * Snapshots stay packed from index 0 by moving whole lists on each push and pop, so the first
 * m_nCount slots are the ones in use.
 */
#include "document/UndoStack.h"

#include "elements/CElement.h"

#include <utility>

UndoStack::~UndoStack()
{
    Clear();
}

void UndoStack::DeleteElements(QList<CElement*>& list)
{
    // The slot is emptied before its elements are deleted, so it holds no dangling pointers
    // meanwhile.
    const QList<CElement*> elements = std::exchange(list, {});
    qDeleteAll(elements);
}

void UndoStack::Push(QList<CElement*> snapshot)
{
    DeleteElements(m_lists[kDepth - 1]);
    for (int i = kDepth - 1; i > 0; --i)
        m_lists[i] = std::exchange(m_lists[i - 1], {});
    m_lists[0] = std::move(snapshot);
    if (m_nCount < kDepth)
        ++m_nCount;
}

QList<CElement*> UndoStack::Pop()
{
    if (m_nCount == 0)
        return {};
    QList<CElement*> newest = std::exchange(m_lists[0], {});
    for (int i = 0; i < kDepth - 1; ++i)
        m_lists[i] = std::exchange(m_lists[i + 1], {});
    --m_nCount;
    return newest;
}

void UndoStack::Clear()
{
    for (QList<CElement*>& list : m_lists)
        DeleteElements(list);
    m_nCount = 0;
}
