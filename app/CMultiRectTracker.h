#pragma once
// The selection tracker: the elements the design view's selection handles
// work on. It refers to elements and never owns them.

#include <QList>

class CElement;

class CMultiRectTracker {
public:
    // Tracker styles.
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4,
        resizeInside = 8, resizeOutside = 16, hatchInside = 32
    };

    CMultiRectTracker();
    ~CMultiRectTracker();
    CMultiRectTracker(const CMultiRectTracker&) = delete;
    CMultiRectTracker& operator=(const CMultiRectTracker&) = delete;

    // Appends the element and makes it current; duplicates are allowed.
    void Add(CElement* pElement);
    // Empties the tracker.
    void RemoveAll();
    // Forgets every reference to an element that leaves the document.
    void Remove(const CElement* pElement);

    const QList<CElement*>& GetElements() const { return m_elements; }
    CElement* GetCurrent() const { return m_pCurrent; }

    int m_nStyle = solidLine | resizeOutside;
    int m_nHandleSize = 5;

private:
    QList<CElement*> m_elements;
    CElement* m_pCurrent = nullptr;
};
