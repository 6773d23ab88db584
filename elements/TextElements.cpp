#include "elements/TextElements.h"

#include <QPainter>

namespace {

// What a new text element of either class starts with.
void InitNewText(CElement* pElement, QPoint p1, QPoint p2)
{
    pElement->m_rect = ElementRect::FromPoints(p1, p2);
    pElement->m_strText.clear();
    pElement->SetFont(LogFont::DefaultTextFont());
    pElement->m_nHAlign = 0;
    pElement->m_nVAlign = 0;
    pElement->m_bVertical = 0;
    pElement->m_clrText = 0xFF000000;
    pElement->m_nAngle = 0;
    pElement->m_nOpacity = 255;
    pElement->m_nLineWidth = 0;
    pElement->m_nDashStyle = 0;
}

// The copy of a text element: the common fields, then its own font and
// its database binding.
void CopyText(CElement* pClone, const CElement* pSource)
{
    CopyElementBase(pClone, pSource);
    pClone->DeleteFont();
    pClone->SetFont(pSource->GetLogFont());
    pClone->m_strDbField = pSource->m_strDbField;
}

} // namespace

// --- CText ---

PM_IMPLEMENT_SERIAL(CText, 0)

CText::CText()
{
    SetFont(LogFont::DefaultTextFont());
    m_rect = ElementRect();
}

CText::CText(QPoint p1, QPoint p2)
{
    m_nKind = kindText;
    InitNewText(this, p1, p2);
    m_nShadowDX = 3;
    m_nShadowDY = 3;
}

CText::~CText() = default;

CElement* CText::Clone() const
{
    auto* pElement = new CText(m_rect.TopLeft(), m_rect.BottomRight());
    CopyText(pElement, this);
    return pElement;
}

void CText::Draw(QPainter& g)
{
    DrawText(g, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, false);
}

// --- CDbText ---

PM_IMPLEMENT_SERIAL(CDbText, 0)

CDbText::CDbText()
{
    SetFont(LogFont::DefaultTextFont());
    m_rect = ElementRect();
}

CDbText::CDbText(QPoint p1, QPoint p2)
{
    m_nKind = kindDbText;
    InitNewText(this, p1, p2);
}

CDbText::~CDbText() = default;

CElement* CDbText::Clone() const
{
    auto* pElement = new CDbText(m_rect.TopLeft(), m_rect.BottomRight());
    CopyText(pElement, this);
    return pElement;
}

void CDbText::Draw(QPainter& g)
{
    DrawText(g, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, false);
}
