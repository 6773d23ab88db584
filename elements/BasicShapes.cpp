#include "elements/BasicShapes.h"

#include <QPainter>

// --- CRectangle ---

PM_IMPLEMENT_SERIAL(CRectangle, 0)

CRectangle::CRectangle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRectangle::CRectangle(QPoint p1, QPoint p2)
{
    m_nKind = kindRectangle;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CRectangle::Clone() const
{
    auto* pElement = new CRectangle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRectangle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CCircle ---

PM_IMPLEMENT_SERIAL(CCircle, 0)

CCircle::CCircle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CCircle::CCircle(QPoint p1, QPoint p2)
{
    m_nKind = kindCircle;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CCircle::Clone() const
{
    auto* pElement = new CCircle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CCircle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CRhombus ---

PM_IMPLEMENT_SERIAL(CRhombus, 0)

CRhombus::CRhombus()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRhombus::CRhombus(QPoint p1, QPoint p2)
{
    m_nKind = kindRhombus;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CRhombus::Clone() const
{
    auto* pElement = new CRhombus(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRhombus::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CTriangle ---

PM_IMPLEMENT_SERIAL(CTriangle, 0)

CTriangle::CTriangle()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CTriangle::CTriangle(QPoint p1, QPoint p2)
{
    m_nKind = kindTriangle;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CTriangle::Clone() const
{
    auto* pElement = new CTriangle(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CTriangle::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CRectRound ---

PM_IMPLEMENT_SERIAL(CRectRound, 0)

CRectRound::CRectRound()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CRectRound::CRectRound(QPoint p1, QPoint p2)
{
    m_nKind = kindRectRound;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CRectRound::Clone() const
{
    auto* pElement = new CRectRound(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CRectRound::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeParallelo ---

PM_IMPLEMENT_SERIAL(CShapeParallelo, 0)

CShapeParallelo::CShapeParallelo()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeParallelo::CShapeParallelo(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeParallelo;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
}

CElement* CShapeParallelo::Clone() const
{
    auto* pElement = new CShapeParallelo(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeParallelo::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeArrowL ---

PM_IMPLEMENT_SERIAL(CShapeArrowL, 0)

CShapeArrowL::CShapeArrowL()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeArrowL::CShapeArrowL(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeArrowL;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 37;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFFFFFF00;
    m_bNoFill = 0;
}

CElement* CShapeArrowL::Clone() const
{
    auto* pElement = new CShapeArrowL(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeArrowL::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeArrowR ---

PM_IMPLEMENT_SERIAL(CShapeArrowR, 0)

CShapeArrowR::CShapeArrowR()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeArrowR::CShapeArrowR(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeArrowR;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 35;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFFFFFF00;
    m_bNoFill = 0;
}

CElement* CShapeArrowR::Clone() const
{
    auto* pElement = new CShapeArrowR(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeArrowR::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CLine ---

PM_IMPLEMENT_SERIAL(CLine, 0)

CLine::CLine()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CLine::CLine(QPoint p1, QPoint p2)
{
    m_nKind = kindLine;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nLineDir = 3;
}

void CLine::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << qint32(m_nLineDir);
    } else {
        qint32 dir = 0;
        ar >> dir;
        m_nLineDir = dir;
    }
}

CElement* CLine::Clone() const
{
    auto* pElement = new CLine(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    pElement->m_nLineDir = m_nLineDir;
    return pElement;
}

void CLine::Draw(QPainter& g)
{
    DrawOnPage(g);
}
