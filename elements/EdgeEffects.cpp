#include "elements/EdgeEffects.h"

#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"
#include "platform/ParallelWork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

namespace {

constexpr double kPi = 3.1415927410125732;

// An RGB value (0x00BBGGRR) as an opaque pixel.
QRgb PixelOf(quint32 clr)
{
    return qRgb(int(clr & 0xFF), int((clr >> 8) & 0xFF), int((clr >> 16) & 0xFF));
}

// Thins a torn line: points closer than h to the current point (along x or
// y) repeat it, so the line runs straight between depths about h apart.
void ThinTornLine(QPolygon& line, int h, bool bAlongX)
{
    if (h <= 1 || line.isEmpty())
        return;
    int nCurrent = 0;
    for (int i = 1; i < line.size(); ++i) {
        const int nGap = bAlongX ? line[i].x() - line[nCurrent].x() : line[i].y() - line[nCurrent].y();
        if (nGap < h)
            line[i] = line[nCurrent];
        else
            nCurrent = i;
    }
}

int WaveDepth(int s, int i)
{
    const int q = (100 * i) / s;
    return static_cast<int>(s + s * std::sin(q * kPi / 180));
}

// The rows of a picture in bands over the workers; below this many pixels
// a band is not worth a thread.
void ForEachRowBand(int width, int height, const std::function<void(int begin, int end)>& rows)
{
    ForEachBand(height, BandCount(height, std::max(1, (1 << 15) / std::max(width, 1))), rows);
}

QRgb* RowOf(uchar* bits, qsizetype bytesPerLine, int y)
{
    return reinterpret_cast<QRgb*>(bits + bytesPerLine * y);
}

[[maybe_unused]] const bool g_bEdgeCompositorInstalled = [] {
    InstallEdgeEffectCompositor([](QWidget* pView, QImage& bitmap, int nCode, int nDepth, int nSideMask,
                                   quint32 clrBack, int bShadow, quint32 clrShadow, int nShadowX,
                                   int nShadowY, int nBlurLevel) {
        CCommonLib lib;
        lib.ApplyEdgeEffect(pView, bitmap, nCode, nDepth, nSideMask, clrBack, bShadow, clrShadow, nShadowX,
                            nShadowY, nBlurLevel);
    });
    return true;
}();

} // namespace

std::vector<QPolygon> CCommonLib::CutSharkEdges(int W, int H, int s, int nSideMask) const
{
    std::vector<QPolygon> polygons;
    if (s <= 0 || W <= 0 || H <= 0)
        return polygons;
    // Left and right: n - 3 flanks down the height.
    auto vertical = [&](bool bRight) {
        int n = H / s + 2;
        if (n % 2 == 0)
            ++n;
        const int k = n - 3;
        if (k <= 0)
            return;
        const int d = H / k;
        const int r = H % k;
        const int xBorder = bRight ? W : 0;
        const int xDeep = bRight ? W - s : s;
        QPolygon poly;
        poly << QPoint(xBorder, 0) << QPoint(xDeep, 0);
        for (int i = 2; i <= n - 3; ++i) {
            const int y = poly.last().y() + d + ((i - 2) < r - 1 ? 1 : 0);
            poly << QPoint(i % 2 ? xDeep : xBorder, y);
        }
        poly << QPoint(xDeep, H) << QPoint(xBorder, H);
        polygons.push_back(poly);
    };
    // Top and bottom: n - 1 flanks across the span between the side strips.
    auto horizontal = [&](bool bBottom) {
        const int a = (nSideMask & kSideLeft) ? s : 0;
        const int b = (nSideMask & kSideRight) ? W - s : W;
        const int L = std::abs(b - a);
        int n = L / s;
        if (n % 2 == 0)
            ++n;
        const int k = n - 1;
        if (k <= 0)
            return;
        const int f = L / k;
        const int r = L % k;
        const int yBorder = bBottom ? H : 0;
        const int yDeep = bBottom ? H - s : s;
        QPolygon poly;
        poly << QPoint(a, yBorder);
        for (int i = 1; i <= n - 2; ++i) {
            const int x = poly.last().x() + f + ((i - 1) < r - 1 ? 1 : 0);
            poly << QPoint(x, i % 2 ? yDeep : yBorder);
        }
        poly << QPoint(b, yBorder);
        polygons.push_back(poly);
    };
    if (nSideMask & kSideLeft)
        vertical(false);
    if (nSideMask & kSideTop)
        horizontal(false);
    if (nSideMask & kSideRight)
        vertical(true);
    if (nSideMask & kSideBottom)
        horizontal(true);
    return polygons;
}

std::vector<QPolygon> CCommonLib::CutSawEdges(int W, int H, int s, int nSideMask) const
{
    std::vector<QPolygon> polygons;
    const int h = s / 2;
    if (h <= 0 || W <= 0 || H <= 0)
        return polygons;
    // The counts of a side of length L: n points, k teeth, step and rest.
    struct Counts {
        int n, step, rest;
    };
    auto counts = [h](int L, Counts& c) {
        if (L <= 0)
            return false;
        c.n = L / h;
        if (c.n % 2 == 0)
            ++c.n;
        const int k = (c.n - 1) / 2;
        if (k <= 0)
            return false;
        c.step = L / k;
        c.rest = L % k;
        return true;
    };
    Counts c{};
    if (nSideMask & kSideLeft) {
        const int L = (nSideMask & kSideBottom) ? H - s : H;
        if (counts(L, c)) {
            QPolygon poly;
            poly << QPoint(0, L);
            for (int i = 1; i <= c.n - 3; ++i) {
                const QPoint prev = poly.last();
                if (i % 2)
                    poly << QPoint(s, prev.y() - c.step - (i <= c.rest ? 1 : 0));
                else
                    poly << QPoint(0, prev.y());
            }
            poly << QPoint(s, 0) << QPoint(0, 0);
            polygons.push_back(poly);
        }
    }
    if (nSideMask & kSideTop) {
        const int a = (nSideMask & kSideLeft) ? s : 0;
        if (counts(W - a, c)) {
            QPolygon poly;
            poly << QPoint(a, 0);
            for (int i = 1; i <= c.n - 3; ++i) {
                const QPoint prev = poly.last();
                if (i % 2)
                    poly << QPoint(prev.x() + c.step + (i <= c.rest ? 1 : 0), s);
                else
                    poly << QPoint(prev.x(), 0);
            }
            poly << QPoint(W, s) << QPoint(W, 0);
            polygons.push_back(poly);
        }
    }
    if (nSideMask & kSideRight) {
        const int a = (nSideMask & kSideTop) ? s : 0;
        if (counts(H - a, c)) {
            QPolygon poly;
            poly << QPoint(W, a);
            for (int i = 1; i <= c.n - 3; ++i) {
                const QPoint prev = poly.last();
                if (i % 2)
                    poly << QPoint(W - s, prev.y() + c.step + (i <= c.rest ? 1 : 0));
                else
                    poly << QPoint(W, prev.y());
            }
            poly << QPoint(W - s, H) << QPoint(W, H);
            polygons.push_back(poly);
        }
    }
    if (nSideMask & kSideBottom) {
        const int L = (nSideMask & kSideRight) ? W - s : W;
        if (counts(L, c)) {
            QPolygon poly;
            poly << QPoint(L, H);
            for (int i = 1; i <= c.n - 3; ++i) {
                const QPoint prev = poly.last();
                if (i % 2)
                    poly << QPoint(prev.x() - c.step - (i <= c.rest ? 1 : 0), H - s);
                else
                    poly << QPoint(prev.x(), H);
            }
            poly << QPoint(0, H - s) << QPoint(0, H);
            polygons.push_back(poly);
        }
    }
    return polygons;
}

std::vector<QPolygon> CCommonLib::CutTornEdges(int W, int H, int s, int nSideMask) const
{
    std::vector<QPolygon> polygons;
    if (s <= 0)
        return polygons;
    const int h = s / 2;
    // A side needs three points at least for its fixed end points.
    if ((nSideMask & kSideLeft) && H >= 3) {
        QPolygon line(H);
        for (int i = 0; i < H; ++i)
            line[i] = QPoint(std::rand() % s, i);
        ThinTornLine(line, h, false);
        line[0] = QPoint(0, 0);
        line[1].setY(0);
        line[H - 2].setY(H);
        line[H - 1] = QPoint(0, H);
        polygons.push_back(line);
    }
    if ((nSideMask & kSideTop) && W >= 3) {
        QPolygon line(W);
        for (int i = 0; i < W; ++i)
            line[i] = QPoint(i, std::rand() % s);
        ThinTornLine(line, h, true);
        line[0] = QPoint(0, 0);
        line[1].setX(0);
        line[W - 2].setX(W);
        line[W - 1] = QPoint(W, 0);
        polygons.push_back(line);
    }
    if ((nSideMask & kSideRight) && H >= 3) {
        QPolygon line(H);
        for (int i = 0; i < H; ++i)
            line[i] = QPoint(W - std::rand() % s, i);
        ThinTornLine(line, h, false);
        line[0] = QPoint(W, 0);
        line[1].setY(0);
        line[H - 2].setY(H);
        line[H - 1] = QPoint(W, H);
        polygons.push_back(line);
    }
    if ((nSideMask & kSideBottom) && W >= 3) {
        QPolygon line(W);
        for (int i = 0; i < W; ++i)
            line[i] = QPoint(i, H - std::rand() % s);
        ThinTornLine(line, h, true);
        line[0] = QPoint(0, H);
        line[1].setX(0);
        line[W - 2].setX(W);
        line[W - 1] = QPoint(W, H);
        polygons.push_back(line);
    }
    return polygons;
}

std::vector<QPolygon> CCommonLib::CutWaveEdges(int W, int H, int s, int nSideMask) const
{
    std::vector<QPolygon> polygons;
    if (s <= 0)
        return polygons;
    // Left and right: one point every two rows.
    auto vertical = [&](bool bRight) {
        const int half = H / 2;
        if (half < 1)
            return;
        const int n = half + 2;
        const int xBorder = bRight ? W : 0;
        QPolygon line(n);
        line[0] = QPoint(xBorder, 0);
        line[n - 1] = QPoint(xBorder, H);
        for (int i = 1; i <= half; ++i) {
            const int x = bRight ? static_cast<int>(W - s - s * std::sin(((100 * i) / s) * kPi / 180))
                                 : WaveDepth(s, i);
            line[i] = QPoint(x, 2 * i);
        }
        line[1].setY(0);
        line[n - 2].setY(H);
        polygons.push_back(line);
    };
    auto horizontal = [&](bool bBottom) {
        const int half = W / 2;
        if (half < 1)
            return;
        const int n = half + 2;
        const int yBorder = bBottom ? H : 0;
        QPolygon line(n);
        line[0] = QPoint(0, yBorder);
        line[n - 1] = QPoint(W, yBorder);
        for (int i = 1; i <= half; ++i) {
            const int y = bBottom ? static_cast<int>(H - s - s * std::sin(((100 * i) / s) * kPi / 180))
                                  : WaveDepth(s, i);
            line[i] = QPoint(2 * i, y);
        }
        line[1].setX(0);
        line[n - 2].setX(W);
        polygons.push_back(line);
    };
    if (nSideMask & kSideLeft)
        vertical(false);
    if (nSideMask & kSideTop)
        horizontal(false);
    if (nSideMask & kSideRight)
        vertical(true);
    if (nSideMask & kSideBottom)
        horizontal(true);
    return polygons;
}

std::vector<quint8> CCommonLib::CutAwayMask(const std::vector<QPolygon>& polygons, int W, int H)
{
    std::vector<quint8> mask;
    if (W <= 0 || H <= 0)
        return mask;
    mask.assign(std::size_t(W) * std::size_t(H), 0);
    if (polygons.empty())
        return mask;
    QImage canvas(W, H, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        throw std::bad_alloc();
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Each side is filled on its own, so overlapping corners stay cut.
        for (const QPolygon& polygon : polygons)
            painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    for (int y = 0; y < H; ++y) {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < W; ++x)
            mask[std::size_t(y) * std::size_t(W) + std::size_t(x)] = qRed(pRow[x]) < 128 ? 1 : 0;
    }
    return mask;
}

void CCommonLib::ApplyEdgeEffect(QWidget* /*pView*/, QImage& bitmap, int nCode, int nDepth, int nSideMask,
                                 quint32 clrBack, int bShadow, quint32 clrShadow, int nShadowX, int nShadowY,
                                 int nBlurLevel)
{
    const int s = nDepth;
    if (s <= 0 || bitmap.isNull())
        return;
    const int W = bitmap.width();
    const int H = bitmap.height();
    if (s + 5 >= W)
        return;
    try {
        std::vector<QPolygon> polygons;
        switch (nCode) {
        case kEffectTornEdges:
            polygons = CutTornEdges(W, H, s, nSideMask);
            break;
        case kEffectSawEdges:
            polygons = CutSawEdges(W, H, s, nSideMask);
            break;
        case kEffectSharkEdges:
            polygons = CutSharkEdges(W, H, s, nSideMask);
            break;
        case kEffectWaveEdges:
            polygons = CutWaveEdges(W, H, s, nSideMask);
            break;
        default:
            return;
        }
        if (polygons.empty() && !bShadow)
            return;
        const std::vector<quint8> cutAway = CutAwayMask(polygons, W, H);
        const auto isCut = [&](int x, int y) { return cutAway[std::size_t(y) * std::size_t(W) + std::size_t(x)] != 0; };
        const QRgb back = PixelOf(clrBack);

        QImage picture = bitmap.convertToFormat(QImage::Format_ARGB32);
        if (picture.isNull())
            return;

        if (!bShadow) {
            // Pixels of its own before the bands write to them.
            uchar* bits = picture.bits();
            if (!bits)
                return;
            const qsizetype stride = picture.bytesPerLine();
            ForEachRowBand(W, H, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    for (int x = 0; x < W; ++x)
                        if (isCut(x, y))
                            pRow[x] = back;
                }
            });
            bitmap = std::move(picture);
            return;
        }

        // The silhouette of the cut picture in the shadow colour, at (3, 3)
        // on the background.
        QImage shadow(W + 6, H + 6, QImage::Format_ARGB32);
        const int nAbsX = std::abs(nShadowX);
        const int nAbsY = std::abs(nShadowY);
        QImage result(W + nAbsX + 6, H + nAbsY + 6, QImage::Format_ARGB32);
        if (shadow.isNull() || result.isNull())
            return;
        const QRgb shade = PixelOf(clrShadow);
        {
            uchar* bits = shadow.bits();
            const qsizetype stride = shadow.bytesPerLine();
            ForEachRowBand(W + 6, H + 6, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    std::fill_n(pRow, W + 6, back);
                    if (y < 3 || y >= H + 3)
                        continue;
                    for (int x = 0; x < W; ++x)
                        if (!isCut(x, y - 3))
                            pRow[x + 3] = shade;
                }
            });
        }
        if (nBlurLevel > 0) {
            CImageFilter filter(W + 6, H + 6);
            filter.BoxBlur(shadow, nBlurLevel, nAbsX + s + 15, nAbsY + s + 15);
        }

        // Background, the shadow, then the picture inside the cut outline.
        const int shadowX = nShadowX < 0 ? 0 : nShadowX - 3;
        const int shadowY = nShadowY < 0 ? 0 : nShadowY - 3;
        const int pictureX = nShadowX < 0 ? -nShadowX : 0;
        const int pictureY = nShadowY < 0 ? -nShadowY : 0;
        {
            uchar* bits = result.bits();
            const qsizetype stride = result.bytesPerLine();
            const int RW = result.width();
            ForEachRowBand(RW, result.height(), [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    const int sy = y - shadowY;
                    const int py = y - pictureY;
                    const QRgb* pShadow = sy >= 0 && sy < H + 6 ? reinterpret_cast<const QRgb*>(shadow.constScanLine(sy)) : nullptr;
                    const QRgb* pPicture = py >= 0 && py < H ? reinterpret_cast<const QRgb*>(picture.constScanLine(py)) : nullptr;
                    for (int x = 0; x < RW; ++x) {
                        const int px = x - pictureX;
                        const int sx = x - shadowX;
                        if (pPicture && px >= 0 && px < W && !isCut(px, py))
                            pRow[x] = pPicture[px];
                        else if (pShadow && sx >= 0 && sx < W + 6)
                            pRow[x] = pShadow[sx];
                        else
                            pRow[x] = back;
                    }
                }
            });
        }
        bitmap = std::move(result);
    } catch (...) {
        // The effect ends; the bitmap keeps what it had.
    }
}
