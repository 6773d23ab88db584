#include "elements/BackgroundElements.h"

#include "elements/CQdImage.h"
#include "elements/PictureRecord.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// The page in the label cell: the cell shift plus the page corner (50, 50),
// as wide and high as the element's rectangle.
QRectF PageInCell(const CElement& e, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                  float fColGap, int nCellW, int nCellH)
{
    const QPoint offset = CElement::CellOffset(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH);
    const ElementRect& r = e.m_rect;
    return QRectF(double(float(qint64(offset.x()) + 50)), double(float(qint64(offset.y()) + 50)),
                  double(float(qint64(r.right) - r.left)), double(float(qint64(r.bottom) - r.top)));
}

// The page at its corner (50, 50), as large as the element's rectangle.
ElementRect PageBounds(const CElement& e)
{
    const auto clamp = [](qint64 v) {
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const ElementRect& r = e.m_rect;
    return ElementRect(50, 50, clamp(50 + (qint64(r.right) - r.left)), clamp(50 + (qint64(r.bottom) - r.top)));
}

} // namespace

// --- CBkgImage ---

PM_IMPLEMENT_SERIAL(CBkgImage, 0)

CBkgImage::CBkgImage() = default;

CBkgImage::CBkgImage(const QImage& bitmap, int nWidth, int nHeight)
    : m_pImage(PictureRecord::FitToRecord(bitmap))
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

bool CBkgImage::SameContent(const CElement& other) const
{
    return SameCommonRecord(other) && m_pImage == static_cast<const CBkgImage&>(other).m_pImage;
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

ElementRect CBkgImage::GetPaintBounds() const
{
    return PageBounds(*this);
}

void CBkgImage::Draw(QPainter& g)
{
    DrawOnPage(g);
}

void CBkgImage::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                       float fColGap, int nCellW, int nCellH)
{
    if (!g.isActive() || m_pImage.isNull())
        return;
    // Stretched pictures are interpolated as the graphics library does by
    // default; the smoothing of lines and edges stays as the caller set it.
    const bool smooth = g.testRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DrawPicturePixels(g, PageInCell(*this, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH),
                      m_pImage);
    g.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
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

ElementRect CBkColor::GetPaintBounds() const
{
    return PageBounds(*this);
}

void CBkColor::Draw(QPainter& g)
{
    DrawOnPage(g);
}

void CBkColor::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                      float fColGap, int nCellW, int nCellH)
{
    if (!g.isActive())
        return;
    g.fillRect(PageInCell(*this, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH),
               QColor::fromRgba(m_clrFill));
}
