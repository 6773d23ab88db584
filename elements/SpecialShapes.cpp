#include "elements/SpecialShapes.h"

#include <QPainter>

// --- CCalloutBL ---

PM_IMPLEMENT_SERIAL(CCalloutBL, 0)

CCalloutBL::CCalloutBL()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CCalloutBL::CCalloutBL(QPoint p1, QPoint p2)
{
    m_nKind = kindCalloutBL;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 32;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF7F7F7F;
    m_bNoFill = 0;
    m_bShadow = 1;
}

CElement* CCalloutBL::Clone() const
{
    auto* pElement = new CCalloutBL(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CCalloutBL::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CCalloutBR ---

PM_IMPLEMENT_SERIAL(CCalloutBR, 0)

CCalloutBR::CCalloutBR()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CCalloutBR::CCalloutBR(QPoint p1, QPoint p2)
{
    m_nKind = kindCalloutBR;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 35;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF7F7F7F;
    m_bNoFill = 0;
    m_bShadow = 1;
}

CElement* CCalloutBR::Clone() const
{
    auto* pElement = new CCalloutBR(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CCalloutBR::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeStar ---

PM_IMPLEMENT_SERIAL(CShapeStar, 0)

CShapeStar::CShapeStar()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeStar::CShapeStar(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeStar;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 35;
    m_clrLine = 0xFFC0C0C0;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF0000FF;
    m_bNoFill = 0;
    m_bShadow = 0;
}

CElement* CShapeStar::Clone() const
{
    auto* pElement = new CShapeStar(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeStar::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeExplosion ---

PM_IMPLEMENT_SERIAL(CShapeExplosion, 0)

CShapeExplosion::CShapeExplosion()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeExplosion::CShapeExplosion(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeExplosion;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 32;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF7F7F7F;
    m_bNoFill = 0;
    m_bShadow = 1;
}

CElement* CShapeExplosion::Clone() const
{
    auto* pElement = new CShapeExplosion(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeExplosion::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeMoon ---

PM_IMPLEMENT_SERIAL(CShapeMoon, 0)

CShapeMoon::CShapeMoon()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeMoon::CShapeMoon(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeMoon;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 36;
    m_clrLine = 0xFF7F7F7F;
    m_clrFill = 0xFFFFFFFF;
    m_clrFill2 = 0xFF8080FF;
    m_bNoFill = 0;
    m_bShadow = 0;
}

CElement* CShapeMoon::Clone() const
{
    auto* pElement = new CShapeMoon(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeMoon::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CShapeSun ---

PM_IMPLEMENT_SERIAL(CShapeSun, 0)

CShapeSun::CShapeSun()
{
    m_rect = ElementRect();
    m_nLineWidth = 0;
}

CShapeSun::CShapeSun(QPoint p1, QPoint p2)
{
    m_nKind = kindShapeSun;
    m_rect = ElementRect::FromPoints(p1, p2);
    m_nLineWidth = 1;
    m_nDashStyle = 0;
    m_nFillPattern = 33;
    m_clrLine = 0xFFFF7F00;
    m_clrFill = 0xFFFF7F00;
    m_clrFill2 = 0xFFFFFF00;
    m_bNoFill = 0;
    m_bShadow = 0;
}

CElement* CShapeSun::Clone() const
{
    auto* pElement = new CShapeSun(m_rect.TopLeft(), m_rect.BottomRight());
    CopyElementBase(pElement, this);
    return pElement;
}

void CShapeSun::Draw(QPainter& g)
{
    DrawOnPage(g);
}
