#include "elements/BackgroundElements.h"

#include "elements/CQdImage.h"
#include "elements/PictureRecord.h"

#include <QPainter>

// --- CBkgImage ---

PM_IMPLEMENT_SERIAL(CBkgImage, 0)

CBkgImage::CBkgImage() = default;

CBkgImage::CBkgImage(const QImage& bitmap, int nWidth, int nHeight)
    : m_pImage(bitmap.convertToFormat(QImage::Format_ARGB32))
{
    m_nKind = kindBkgImage;
    m_rect = ElementRect(0, 0, nWidth, nHeight);
}

CBkgImage::~CBkgImage() = default;

void CBkgImage::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring())
        PictureRecord::Write(ar, m_pImage);
    else
        m_pImage = PictureRecord::Read(ar);
}

CElement* CBkgImage::Clone() const
{
    // The pixels are shared copy-on-write with the copy: writing to either
    // picture detaches it.
    auto* pElement = new CBkgImage(QImage(), m_rect.Width(), m_rect.Height());
    pElement->m_pImage = SharedArgbPixels(m_pImage);
    CopyElementBase(pElement, this);
    return pElement;
}

void CBkgImage::Draw(QPainter& g)
{
    DrawOnPage(g);
}

// --- CBkColor ---

PM_IMPLEMENT_SERIAL(CBkColor, 0)

CBkColor::CBkColor() = default;

CBkColor::CBkColor(QRgb colour, int nWidth, int nHeight)
{
    m_nKind = kindBkColor;
    m_clrFill = colour;
    m_rect = ElementRect(0, 0, nWidth, nHeight);
}

CBkColor::~CBkColor() = default;

CElement* CBkColor::Clone() const
{
    auto* pElement = new CBkColor(m_clrFill, m_rect.Width(), m_rect.Height());
    CopyElementBase(pElement, this);
    return pElement;
}

void CBkColor::Draw(QPainter& g)
{
    DrawOnPage(g);
}
