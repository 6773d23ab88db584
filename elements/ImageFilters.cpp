#include "elements/ImageFilters.h"

#include "elements/ImageEffectParams.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

// The writable pixels of a picture: its top-left width x height, rows of
// QRgb values (ARGB, not premultiplied).
struct PixelRows {
    QRgb* base = nullptr;
    qsizetype stride = 0;   // QRgb values per row
    int width = 0;
    int height = 0;

    explicit operator bool() const { return base != nullptr && width > 0 && height > 0; }
    QRgb* Row(int y) const { return base + stride * y; }
};

// Makes the picture ARGB32 and gives it pixels of its own (bits() detaches
// it from every copy that shares them), clipped to the filter's size.
PixelRows WritablePixels(QImage& image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    if (image.format() != QImage::Format_ARGB32) {
        QImage converted = image.convertToFormat(QImage::Format_ARGB32);
        if (converted.isNull())
            throw std::bad_alloc();
        image = std::move(converted);
    }
    PixelRows rows;
    rows.width = std::min(width, image.width());
    rows.height = std::min(height, image.height());
    if (rows.width <= 0 || rows.height <= 0)
        return {};
    uchar* bits = image.bits();
    if (!bits)
        throw std::bad_alloc();   // no memory for a copy of its own
    rows.base = reinterpret_cast<QRgb*>(bits);
    rows.stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    return rows;
}

inline int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

inline int Clamp255(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, 255));
}

// The pixel with new colour channels and its own alpha.
inline QRgb WithRgb(QRgb c, int r, int g, int b)
{
    return (c & 0xFF000000u) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

template <class Op>
void ForEachPixel(const PixelRows& px, Op op)
{
    for (int y = 0; y < px.height; ++y) {
        QRgb* line = px.Row(y);
        for (int x = 0; x < px.width; ++x)
            line[x] = op(line[x]);
    }
}

// The grey value of a pixel: (0.11 B + 0.59 G) + 0.3 R in double precision
// in that order, clamped and cut toward zero.
inline int GreyValue(QRgb c)
{
    const double v = (0.11 * qBlue(c) + 0.59 * qGreen(c)) + 0.3 * qRed(c);
    return int(std::clamp(v, 0.0, 255.0));
}

inline quint8 TableEntry(double v)
{
    return quint8(int(std::clamp(v, 0.0, 255.0)));
}

// Moves one channel toward the colour channel by t steps of a span s (the
// step computed in single precision).
inline int FadeChannel(int c, int colour, int t, int s)
{
    const float k = float(colour - c) / float(s);
    return Clamp255(c + int(float(t) * k));
}

inline QRgb FadePixel(QRgb c, int r, int g, int b, int t, int s)
{
    return WithRgb(c, FadeChannel(qRed(c), r, t, s), FadeChannel(qGreen(c), g, t, s), FadeChannel(qBlue(c), b, t, s));
}

// Adds delta (lightening) or subtracts it (darkening) from each channel.
inline QRgb ShiftPixel(QRgb c, int delta)
{
    return WithRgb(c, Clamp255(qRed(c) + delta), Clamp255(qGreen(c) + delta), Clamp255(qBlue(c) + delta));
}

} // namespace

CImageFilter::CImageFilter(int nWidth, int nHeight)
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0))
{
}

void CImageFilter::CopyPixels(QImage& dst, const QImage& src) const
{
    if (src.isNull())
        return;
    const QImage in = src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
    const PixelRows out = WritablePixels(dst, std::min(m_nWidth, in.width()), std::min(m_nHeight, in.height()));
    if (!out)
        return;
    for (int y = 0; y < out.height; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(in.constScanLine(y)), out.width, out.Row(y));
}

// --- convolutions ------------------------------------------------------------------------------

void CImageFilter::Convolve(QImage& bitmap, const int* pKernel, int nSize, int nDivisor, int nBias,
                            int nExcludeX, int nExcludeY)
{
    try {
        if (!pKernel || nSize <= 0)
            return;
        const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
        if (!px)
            return;
        const int w = px.width;
        const int h = px.height;
        const int n = nSize;
        const int half = n / 2;
        const qint64 ex = nExcludeX == -1 ? w : nExcludeX;
        const qint64 ey = nExcludeY == -1 ? h : nExcludeY;
        const auto rowOf = [&](int y, int i) { return int(std::clamp<qint64>(qint64(y) - half + i, 0, h - 1)); };

        // Column of each offset, the border repeated: the pixel at x + dx
        // is column columns[x + dx + half].
        std::vector<int> columns(size_t(w) + size_t(n));
        for (size_t j = 0; j < columns.size(); ++j)
            columns[j] = int(std::clamp<qint64>(qint64(j) - half, 0, w - 1));
        std::vector<const QRgb*> rows(size_t(n), nullptr);

        const auto store = [&](QRgb* line, int x, qint64 sumR, qint64 sumG, qint64 sumB) {
            if (nDivisor != 0) {
                sumR /= nDivisor;
                sumG /= nDivisor;
                sumB /= nDivisor;
            }
            line[x] = WithRgb(line[x], Clamp255(nBias + sumR), Clamp255(nBias + sumG), Clamp255(nBias + sumB));
        };

        // Kernels whose values are all alike but the centre (the box blurs
        // and the sharpens): each sum is the box sum of the window times
        // the common value, plus the centre pixel times the difference. The
        // box sums come from column sums of the window's rows, which follow
        // every pixel written in the current row, so the result is exactly
        // that of the full sums in place.
        bool alike = n > 1 && n <= 1024;
        const int centre = alike ? half * n + half : 0;   // never the first value
        const qint64 common = alike ? pKernel[0] : 0;
        for (int i = 0; alike && i < n * n; ++i)
            alike = i == centre || pKernel[i] == common;
        const qint64 centreExtra = alike ? qint64(pKernel[centre]) - common : 0;
        std::vector<int> sumsR;
        std::vector<int> sumsG;
        std::vector<int> sumsB;
        if (alike) {
            sumsR.resize(size_t(w));
            sumsG.resize(size_t(w));
            sumsB.resize(size_t(w));
        }

        for (int y = 0; y < h; ++y) {
            // The rows of the window; the current row and those above are
            // already filtered where the loop has been.
            for (int i = 0; i < n; ++i)
                rows[size_t(i)] = px.Row(rowOf(y, i));
            const bool innerRow = ey <= y && y <= h - ey;
            const bool skipsSome = innerRow && std::max<qint64>(ex, 0) <= std::min<qint64>(w - ex, w - 1);
            QRgb* line = px.Row(y);

            if (alike && !skipsSome) {
                int weightOfRow = 0;   // how often row y is in its own window
                for (int i = 0; i < n; ++i)
                    weightOfRow += rowOf(y, i) == y ? 1 : 0;
                std::fill(sumsR.begin(), sumsR.end(), 0);
                std::fill(sumsG.begin(), sumsG.end(), 0);
                std::fill(sumsB.begin(), sumsB.end(), 0);
                for (int i = 0; i < n; ++i) {
                    const QRgb* row = rows[size_t(i)];
                    for (int x = 0; x < w; ++x) {
                        sumsR[size_t(x)] += qRed(row[x]);
                        sumsG[size_t(x)] += qGreen(row[x]);
                        sumsB[size_t(x)] += qBlue(row[x]);
                    }
                }
                for (int x = 0; x < w; ++x) {
                    const int* col = columns.data() + x;
                    qint64 boxR = 0;
                    qint64 boxG = 0;
                    qint64 boxB = 0;
                    for (int j = 0; j < n; ++j) {
                        boxR += sumsR[size_t(col[j])];
                        boxG += sumsG[size_t(col[j])];
                        boxB += sumsB[size_t(col[j])];
                    }
                    const QRgb before = line[x];
                    store(line, x, common * boxR + centreExtra * qRed(before), common * boxG + centreExtra * qGreen(before),
                          common * boxB + centreExtra * qBlue(before));
                    const QRgb after = line[x];
                    sumsR[size_t(x)] += weightOfRow * (qRed(after) - qRed(before));
                    sumsG[size_t(x)] += weightOfRow * (qGreen(after) - qGreen(before));
                    sumsB[size_t(x)] += weightOfRow * (qBlue(after) - qBlue(before));
                }
                continue;
            }

            for (int x = 0; x < w; ++x) {
                if (innerRow && ex <= x && x <= w - ex) {
                    x = int(std::min<qint64>(w - ex, w));   // skip the rest of the inner region
                    continue;
                }
                qint64 sumR = 0;
                qint64 sumG = 0;
                qint64 sumB = 0;
                const int* k = pKernel;
                for (int i = 0; i < n; ++i) {
                    const QRgb* row = rows[size_t(i)];
                    const int* col = columns.data() + x;
                    for (int j = 0; j < n; ++j, ++k) {
                        const QRgb c = row[col[j]];
                        const qint64 weight = *k;
                        sumR += weight * qRed(c);
                        sumG += weight * qGreen(c);
                        sumB += weight * qBlue(c);
                    }
                }
                store(line, x, sumR, sumG, sumB);
            }
        }
    } catch (...) {
        // The convolution ends silently; the rows done so far stay done.
    }
}

void CImageFilter::BoxBlur(QImage& bitmap, int nLevel, int nExcludeX, int nExcludeY)
{
    if (nLevel < 1 || nLevel > 5)
        return;
    const int n = 2 * nLevel + 1;
    const std::vector<int> kernel(size_t(n) * size_t(n), 1);
    Convolve(bitmap, kernel.data(), n, n * n, 0, nExcludeX, nExcludeY);
}

// --- per-pixel filters ------------------------------------------------------------------------------

void CImageFilter::Grayscale(QImage& bitmap)
{
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight), [](QRgb c) {
        if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c))
            return c;
        const int v = GreyValue(c);
        return WithRgb(c, v, v, v);
    });
}

void CImageFilter::Threshold(QImage& bitmap, int nLevel)
{
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight), [nLevel](QRgb c) {
        const int v = GreyValue(c) > nLevel ? 255 : 0;
        return WithRgb(c, v, v, v);
    });
}

void CImageFilter::Invert(QImage& bitmap)
{
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight),
                 [](QRgb c) { return WithRgb(c, 255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); });
}

void CImageFilter::Solarize(QImage& bitmap, int nLevel)
{
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight), [nLevel](QRgb c) {
        const auto solar = [nLevel](int v) { return v > nLevel ? 255 - v : v; };
        return WithRgb(c, solar(qRed(c)), solar(qGreen(c)), solar(qBlue(c)));
    });
}

void CImageFilter::ApplyLut(QImage& bitmap)
{
    const quint8* lut = m_lut;
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight),
                 [lut](QRgb c) { return WithRgb(c, lut[qRed(c)], lut[qGreen(c)], lut[qBlue(c)]); });
}

void CImageFilter::ColorBalance(QImage& bitmap, int nRed, int nGreen, int nBlue)
{
    quint8 red[256];
    quint8 green[256];
    quint8 blue[256];
    BuildBrightnessTable(nRed, red);
    BuildBrightnessTable(nGreen, green);
    BuildBrightnessTable(nBlue, blue);
    ForEachPixel(WritablePixels(bitmap, m_nWidth, m_nHeight),
                 [&](QRgb c) { return WithRgb(c, red[qRed(c)], green[qGreen(c)], blue[qBlue(c)]); });
}

void CImageFilter::Brightness(QImage& bitmap, int nAmount)
{
    BuildBrightnessTable(nAmount, m_lut);
    ApplyLut(bitmap);
}

void CImageFilter::Contrast(QImage& bitmap, int nAmount)
{
    BuildContrastTable(nAmount, m_lut);
    ApplyLut(bitmap);
}

void CImageFilter::BuildBrightnessTable(int nAmount, quint8 table[256])
{
    // At 255 the gain would divide by zero, above it turn negative.
    const int a = std::clamp(nAmount, -255, 254);
    const double gain = a <= 0 ? (255.0 + a) / 255.0 : 255.0 / (255.0 - a);
    for (int i = 0; i < 256; ++i)
        table[i] = TableEntry(gain * i);
}

void CImageFilter::BuildContrastTable(int nAmount, quint8 table[256])
{
    // At 128 the gain would divide by zero, above it turn negative; below
    // -128 it would turn negative too.
    const int a = std::clamp(nAmount, -128, 127);
    const double gain = a <= 0 ? (a + 128) * 0.0078125 : 128.0 / (128.0 - a);
    for (int i = 0; i < 256; ++i)
        table[i] = TableEntry(gain * i - a);
}

void CImageFilter::Emboss(QImage& bitmap, int nDepth)
{
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    if (!px)
        return;
    const int w = px.width;
    const int h = px.height;
    // A depth beyond the picture reaches its far border all the same.
    const int d = std::clamp(nDepth, -std::max(w, h), std::max(w, h));
    const auto emboss = [&](int x, int y) {
        const int nx = std::clamp(x + d, 0, w - 1);
        const int ny = std::clamp(y + d, 0, h - 1);
        const QRgb c = px.Row(y)[x];
        const QRgb n = px.Row(ny)[nx];
        const int v = Clamp255(((qRed(c) - qRed(n) + 128) + (qGreen(c) - qGreen(n) + 128)
                                + (qBlue(c) - qBlue(n) + 128)) / 3);
        px.Row(y)[x] = WithRgb(c, v, v, v);
    };
    // The neighbour always lies ahead of the walk (or is the pixel itself),
    // so the result is that of working from an untouched copy: forward for
    // a depth of 0 or more, backward for a negative one.
    if (d >= 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                emboss(x, y);
    } else {
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x)
                emboss(x, y);
    }
}

// --- edges ------------------------------------------------------------------------------------------

void CImageFilter::FadeEdges(QImage& bitmap, int nPercent, int nSideMask, quint32 clrColor)
{
    try {
        const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
        if (!px)
            return;
        const int w = px.width;
        const int h = px.height;
        // Beyond 100 the bands would reach outside the picture.
        const int p = std::clamp(nPercent, 0, 100);
        const int dx = int(qint64(w) * p / 100);
        const int dy = int(qint64(h) * p / 100);
        const int r = int(clrColor & 0xFF);
        const int g = int((clrColor >> 8) & 0xFF);
        const int b = int((clrColor >> 16) & 0xFF);

        if (nSideMask & kSideRight) {
            for (int y = 0; y < h; ++y) {
                QRgb* line = px.Row(y);
                for (int x = w - dx; x < w; ++x)
                    line[x] = FadePixel(line[x], r, g, b, x - (w - dx), dx);
            }
        }
        if (nSideMask & kSideLeft) {
            for (int y = 0; y < h; ++y) {
                QRgb* line = px.Row(y);
                for (int x = 0; x < dx; ++x)
                    line[x] = FadePixel(line[x], r, g, b, dx - x, dx);
            }
        }
        if (nSideMask & kSideBottom) {
            for (int y = h - dy; y < h; ++y) {
                QRgb* line = px.Row(y);
                for (int x = 0; x < w; ++x)
                    line[x] = FadePixel(line[x], r, g, b, y - (h - dy), dy);
            }
        }
        if (nSideMask & kSideTop) {
            for (int y = 0; y < dy; ++y) {
                QRgb* line = px.Row(y);
                for (int x = 0; x < w; ++x)
                    line[x] = FadePixel(line[x], r, g, b, dy - y, dy);
            }
        }
    } catch (...) {
        // The fade ends silently.
    }
}

void CImageFilter::Bevel(QImage& bitmap, int nPercent)
{
    try {
        const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
        if (!px)
            return;
        const int w = px.width;
        const int h = px.height;
        // Beyond 100 the bands would reach outside the picture.
        const int p = std::clamp(nPercent, 0, 100);
        const int a = int(qint64(p) * std::min(w, h) / 100);
        if (a <= 0)
            return;
        const float g = 128.0f / float(a);
        const auto step = [g](int t) { return int(float(t) * g); };
        // How far the band of a side column draws back at row y, for the
        // mitres at the corners.
        const auto mitre = [a, h](int y) { return y < a ? a - y : y > h - a ? y + a - h : 0; };

        // Right band, darkening.
        for (int y = 0; y < h; ++y) {
            QRgb* line = px.Row(y);
            for (int x = (w - a) + mitre(y); x < w; ++x)
                line[x] = ShiftPixel(line[x], -step(x - (w - a)));
        }
        // Bottom band, darkening.
        for (int y = h - a; y < h; ++y) {
            QRgb* line = px.Row(y);
            for (int x = h - y; x < w - (h - y); ++x)
                line[x] = ShiftPixel(line[x], -step(y - (h - a)));
        }
        // Left band, lightening.
        for (int y = 0; y < h; ++y) {
            QRgb* line = px.Row(y);
            for (int x = 0; x < a - mitre(y); ++x)
                line[x] = ShiftPixel(line[x], step(a - x));
        }
        // Top band, lightening.
        for (int y = 0; y < a; ++y) {
            QRgb* line = px.Row(y);
            for (int x = y; x < w - y; ++x)
                line[x] = ShiftPixel(line[x], step(a - y));
        }
    } catch (...) {
        // The bevel ends silently.
    }
}

// --- mirrors ------------------------------------------------------------------------------------------

void CImageFilter::FlipHorizontal(QImage& bitmap)
{
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    for (int y = 0; px && y < px.height; ++y)
        std::reverse(px.Row(y), px.Row(y) + px.width);
}

void CImageFilter::FlipVertical(QImage& bitmap)
{
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    for (int y = 0; px && y < px.height / 2; ++y)
        std::swap_ranges(px.Row(y), px.Row(y) + px.width, px.Row(px.height - 1 - y));
}
