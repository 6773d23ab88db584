/*
 * Keeps a list of element pointers and the current one; removing drops references only, and no
 * other element becomes current in its place.
 */
#include "app/CMultiRectTracker.h"

CMultiRectTracker::CMultiRectTracker() = default;

CMultiRectTracker::~CMultiRectTracker()
{
    RemoveAll();
}

void CMultiRectTracker::Add(CElement* pElement)
{
    m_elements.append(pElement);
    m_pCurrent = pElement;
}

void CMultiRectTracker::RemoveAll()
{
    m_elements.clear();
    m_pCurrent = nullptr;
}

void CMultiRectTracker::Remove(const CElement* pElement)
{
    m_elements.removeAll(const_cast<CElement*>(pElement));
    if (m_pCurrent == pElement)
        m_pCurrent = nullptr;
}
