#pragma once
// One of the document's two snapshot stacks (undo or redo): up to five
// element lists, [0] the newest, each owning its elements, and how many of
// them hold a snapshot. A snapshot may be an empty list (taken while the
// publication had no element), so the count, not the lists' contents, says
// whether there is anything to undo or redo.

#include <QList>

class CElement;

class UndoStack {
public:
    static constexpr int kDepth = 5;

    UndoStack() = default;
    // Deletes the elements of every list.
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // The list at a depth, 0 the newest.
    QList<CElement*>& operator[](int i) { return m_lists[i]; }
    const QList<CElement*>& operator[](int i) const { return m_lists[i]; }

    // Number of snapshots held, 0 to 5.
    int Count() const { return m_nCount; }
    bool HasSnapshot() const { return m_nCount > 0; }

    // Puts a list on top, taking over its elements. The oldest list falls
    // off the end and its elements are deleted.
    void Push(QList<CElement*> snapshot);
    // Takes the newest list off (the caller owns its elements); the deeper
    // lists move one place up. An empty list when nothing is held.
    QList<CElement*> Pop();
    // Deletes the elements of every list; nothing is held afterwards.
    void Clear();

private:
    static void DeleteElements(QList<CElement*>& list);

    QList<CElement*> m_lists[kDepth];
    int m_nCount = 0;
};
