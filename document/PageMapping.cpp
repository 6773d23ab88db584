/*
 * Converts between page units, client-area pixels and page-frame coordinates. Each conversion is
 * worked out afresh from the stored page size, zoom and scroll position, so a setter takes effect
 * at the next call. The two extents feed the scales, and the scales feed the point, rectangle and
 * transform conversions. Frame coordinates take the zoom in ToFrame, so their own scales leave it
 * out.
 */
#include "document/PageMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
int RoundToInt(double v)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, whereas MulDiv turns -2.5 into
    // -3.
    return static_cast<int>(std::floor(v + 0.5));
}
}

PageMapping::PageMapping(int pageWidth, int pageHeight, float zoom, QPoint scrollPosition)
    : m_fZoom(zoom), m_ptScroll(scrollPosition)
{
    SetPageSize(pageWidth, pageHeight);
}

void PageMapping::SetPageSize(int width, int height)
{
    m_nWidth = std::max(width, 1);
    m_nHeight = std::max(height, 1);
}

QSize PageMapping::WindowExtent() const
{
    // At least 1, since the scales divide by these sides. A page 850 wide gives 977.
    return QSize(std::max(1, static_cast<int>(kWindowFactor * m_nWidth)),
                 std::max(1, static_cast<int>(kWindowFactor * m_nHeight)));
}

QSize PageMapping::ViewportExtent() const
{
    // Single precision, as the zoom is kept.
    const float w = static_cast<float>(m_nWidth) * m_fZoom;
    const float h = static_cast<float>(m_nHeight) * m_fZoom;
    // A side cut to 0 would make the scale 0, and DPtoLP divides by it.
    return QSize(std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)));
}

double PageMapping::ScaleX() const
{
    return double(ViewportExtent().width()) / WindowExtent().width();
}

double PageMapping::ScaleY() const
{
    return double(ViewportExtent().height()) / WindowExtent().height();
}

QPointF PageMapping::LPtoDPF(QPointF pt) const
{
    return QPointF(pt.x() * ScaleX() - m_ptScroll.x(), pt.y() * ScaleY() - m_ptScroll.y());
}

QPoint PageMapping::LPtoDP(QPoint pt) const
{
    // Rounded before the scroll is taken off, so scrolling shifts every point by the same whole
    // pixels.
    return QPoint(RoundToInt(pt.x() * ScaleX()) - m_ptScroll.x(),
                  RoundToInt(pt.y() * ScaleY()) - m_ptScroll.y());
}

QPoint PageMapping::DPtoLP(QPoint pt) const
{
    // Not an exact inverse: with width 850, zoom 1.0 and no scroll, logical 50 maps to pixel 44,
    // which maps back to 51.
    return QPoint(RoundToInt((double(pt.x()) + m_ptScroll.x()) / ScaleX()),
                  RoundToInt((double(pt.y()) + m_ptScroll.y()) / ScaleY()));
}

QRect PageMapping::LPtoDP(const QRect& rect) const
{
    const QPoint a = LPtoDP(QPoint(rect.x(), rect.y()));
    // The far edge is mapped as a point of its own, so rectangles sharing an edge still share it
    // in pixels.
    const QPoint b = LPtoDP(QPoint(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

QRect PageMapping::DPtoLP(const QRect& rect) const
{
    const QPoint a = DPtoLP(QPoint(rect.x(), rect.y()));
    const QPoint b = DPtoLP(QPoint(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

QTransform PageMapping::Transform() const
{
    return QTransform(ScaleX(), 0.0, 0.0, ScaleY(), -m_ptScroll.x(), -m_ptScroll.y());
}

int PageMapping::ToFrame(int c) const
{
    return MulDiv(c, static_cast<int>(m_fZoom * 100.0f), 100);
}

QRect PageMapping::FrameRect() const
{
    const int left = ToFrame(kPageCorner);
    const int top = ToFrame(kPageCorner);
    const int right = ToFrame(kPageCorner + m_nWidth);
    const int bottom = ToFrame(kPageCorner + m_nHeight);
    // The difference of rounded edges, not a rounded width: at zoom 1.25 a width of 850 gives 1125
    // - 63 = 1062, where ToFrame(850) is 1063.
    return QRect(left, top, right - left, bottom - top);
}

double PageMapping::FrameScaleX() const
{
    return double(m_nWidth) / WindowExtent().width();
}

double PageMapping::FrameScaleY() const
{
    return double(m_nHeight) / WindowExtent().height();
}

QPoint PageMapping::FrameToDP(QPoint pt) const
{
    return QPoint(RoundToInt(pt.x() * FrameScaleX()) - m_ptScroll.x(),
                  RoundToInt(pt.y() * FrameScaleY()) - m_ptScroll.y());
}

QTransform PageMapping::FrameTransform() const
{
    return QTransform(FrameScaleX(), 0.0, 0.0, FrameScaleY(), -m_ptScroll.x(), -m_ptScroll.y());
}

int PageMapping::ShadowOffset() const
{
    // Dividing by the zoom keeps the visible shift about even: 74 at zoom 0.25, 52 at 3.0.
    return static_cast<int>(6.0 / m_fZoom) + kPageCorner;
}

QSize PageMapping::ScrollExtent() const
{
    const int o = ShadowOffset();
    const double right = double(m_nWidth) + o + kPageCorner;
    const double bottom = double(m_nHeight) + o + kPageCorner;
    // Rounded up so that a partly covered last pixel counts: 850 wide at zoom 1.0 gives 956 units,
    // 831.7 pixels, so 832.
    return QSize(static_cast<int>(std::ceil(right * ScaleX())), static_cast<int>(std::ceil(bottom * ScaleY())));
}

int PageMapping::PageMargin(int width, int height)
{
    // Limits are inclusive: a larger side of 1100 gives 50, 1101 gives 75.
    const int larger = std::max(width, height);
    if (larger <= 50)
        return 2;
    if (larger <= 200)
        return 10;
    if (larger <= 500)
        return 25;
    if (larger <= 1100)
        return 50;
    return 75;
}

int PageMapping::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is taken in 64 bits, as two ints can overflow 32.
    const std::int64_t n = std::int64_t(a) * b;
    const std::int64_t half = std::llabs(c) / 2;
    const bool negative = (n < 0) != (c < 0);
    // Adding half the divisor to the magnitude rounds halves away from zero once the sign is
    // restored: 50 x 125 / 100 is 62.5 and gives 63.
    const std::int64_t q = (std::llabs(n) + half) / std::llabs(c);
    return static_cast<int>(negative ? -q : q);
}
