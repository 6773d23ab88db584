#include "elements/ImageFilters.h"

#include "elements/ExactDivider.h"
#include "elements/ImageEffectParams.h"
#include "platform/LargeImage.h"
#include "platform/ParallelWork.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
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

// Below this many pixels a band is not worth a thread of its own.
constexpr int kPixelsPerBand = 1 << 15;

int RowBands(const PixelRows& px)
{
    return BandCount(px.height, std::max(1, kPixelsPerBand / std::max(px.width, 1)));
}

// Runs rows(begin, end) over bands of whole rows, in parallel. For filters
// where a row's result depends on nothing but its own input pixels.
template <class Rows>
void ForEachRowBand(const PixelRows& px, Rows rows)
{
    if (px)
        ForEachBand(px.height, RowBands(px), rows);
}

template <class Op>
void ForEachPixel(const PixelRows& px, Op op)
{
    ForEachRowBand(px, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            QRgb* line = px.Row(y);
            for (int x = 0; x < px.width; ++x)
                line[x] = op(line[x]);
        }
    });
}

// The rows a filter given a source reads: rows of the source, or none (the
// filter then works on the bitmap in place).
struct SourceRows {
    const QRgb* base = nullptr;
    qsizetype stride = 0;   // QRgb values per row

    explicit operator bool() const { return base != nullptr; }
    const QRgb* Row(int y) const { return base + stride * y; }
};

// The source a filter can read its pixels from, called before the bitmap
// gets pixels of its own: one that does not cover the bitmap's part (or is
// not ARGB32) is copied over the bitmap first, as far as it reaches, and
// the filter works in place (null).
const QImage* CoveringSource(QImage& bitmap, int width, int height, const QImage* pSource)
{
    if (!pSource || pSource->isNull() || pSource == &bitmap)
        return nullptr;
    const bool covers = pSource->format() == QImage::Format_ARGB32 && pSource->width() >= std::min(width, bitmap.width())
        && pSource->height() >= std::min(height, bitmap.height());
    if (covers)
        return pSource;
    CImageFilter(width, height).CopyPixels(bitmap, *pSource);
    return nullptr;
}

// CoveringSource for a filter that writes all of the bitmap's part, from
// the source or from the rows it reads in place. When the bitmap shares its
// pixels with other images (an undo snapshot) and the part is all of it,
// it gets fresh pixels instead of a copy of the shared ones that would be
// overwritten anyway, and the shared ones (held in `shared`) become the
// source when there was none: one pass over the pixels instead of two.
const QImage* SourceForWriting(QImage& bitmap, int width, int height, const QImage* pSource, QImage& shared)
{
    pSource = CoveringSource(bitmap, width, height, pSource);
    if (bitmap.isNull() || bitmap.isDetached() || bitmap.format() != QImage::Format_ARGB32
        || width < bitmap.width() || height < bitmap.height())
        return pSource;
    QImage fresh = NewArgbImageLike(bitmap);
    if (fresh.isNull())
        return pSource;   // the copy on writing tries its own way
    if (!pSource) {
        shared = bitmap;
        pSource = &shared;
    }
    bitmap = std::move(fresh);
    return pSource;
}

// The source's rows once the bitmap has pixels of its own; none when they
// are the bitmap's own pixels.
SourceRows RowsOf(const QImage* pSource, const PixelRows& px)
{
    if (!pSource || !px)
        return {};
    const QRgb* base = reinterpret_cast<const QRgb*>(pSource->constBits());
    if (base == px.base)
        return {};
    return {base, pSource->bytesPerLine() / qsizetype(sizeof(QRgb))};
}

// A per-pixel filter over the top-left width x height of the bitmap. With
// a source, the pixels come from it: the bitmap gets what copying the
// source over it and filtering in place would give, in one pass.
template <class Op>
void MapPixels(QImage& bitmap, int width, int height, const QImage* pSource, Op op)
{
    QImage shared;
    pSource = SourceForWriting(bitmap, width, height, pSource, shared);
    const PixelRows px = WritablePixels(bitmap, width, height);
    if (!px)
        return;
    const SourceRows from = RowsOf(pSource, px);
    if (!from) {
        ForEachPixel(px, op);
        return;
    }
    ForEachRowBand(px, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const QRgb* in = from.Row(y);
            QRgb* line = px.Row(y);
            for (int x = 0; x < px.width; ++x)
                line[x] = op(in[x]);
        }
    });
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

// Moves each channel toward the colour's channel by t steps of a span s:
// c + int(float(t) * k), clamped, with k = float(colour - c) / float(s) in
// single precision, worked out once for every channel value.
class Fader {
public:
    Fader(int r, int g, int b, int s)
    {
        if (s <= 0)
            return;
        for (int c = 0; c < 256; ++c) {
            m_k[0][c] = float(r - c) / float(s);
            m_k[1][c] = float(g - c) / float(s);
            m_k[2][c] = float(b - c) / float(s);
        }
    }

    QRgb operator()(QRgb c, int t) const
    {
        const float ft = float(t);
        return WithRgb(c, Clamp255(qRed(c) + int(ft * m_k[0][qRed(c)])), Clamp255(qGreen(c) + int(ft * m_k[1][qGreen(c)])),
                       Clamp255(qBlue(c) + int(ft * m_k[2][qBlue(c)])));
    }

private:
    float m_k[3][256] = {};
};

// Adds delta (lightening) or subtracts it (darkening) from each channel.
inline QRgb ShiftPixel(QRgb c, int delta)
{
    return WithRgb(c, Clamp255(qRed(c) + delta), Clamp255(qGreen(c) + delta), Clamp255(qBlue(c) + delta));
}

// --- convolution in place ---------------------------------------------------------------------------
//
// The convolution works in place: the pixels above and to the left of the
// current one enter its sums already filtered. A row therefore depends on
// the filtered rows above it, and rows cannot be cut into independent
// bands. They run as a wavefront instead, in chunks of columns, each row
// never getting closer than `lag` columns to the row above. That keeps
// every read exactly what the plain top-to-bottom, left-to-right walk
// reads:
// - a pixel reads the row above (and those higher up) up to `right`
//   columns ahead, which the row above has filtered by then;
// - the row above reads this row from `left` columns behind its own
//   position onward, which this row, being at least left + 1 columns
//   behind, has not written yet.
// Rows further up or down are further ahead or behind still.
//
// Each thread takes a band of a few rows and walks them as a staircase:
// at each step every row of the band does one chunk, the row below `skew`
// chunks behind the row above, so the band's rows keep their distance with
// no waiting, and the rows a thread reads were mostly written by itself,
// still in its own cache. Only a band's first row waits on another thread:
// the last row of the band above.

// The columns a row worker is given at a time.
constexpr int kConvolutionChunk = 64;

class Wavefront {
public:
    Wavefront(int width, int height, int lag)
        : m_nWidth(width), m_nHeight(height), m_nLag(lag),
          m_nChunks((width + kChunk - 1) / kChunk),
          m_nSkew((lag - 1 + kChunk - 1) / kChunk), m_done(size_t(height))
    {
    }

    // Runs rowWorker().Begin(y) and .Columns(x0, x1) over the rows on the
    // workers; each worker makes a row worker (its scratch sums) for each
    // row of its bands.
    template <class MakeWorker>
    void Run(int nWorkers, MakeWorker makeWorker)
    {
        // Bands as tall as keeps every thread busy with room to spare: the
        // band below starts `rows x skew` steps after this one, and a band
        // takes chunks + (rows - 1) x skew steps.
        const int skew = std::max(m_nSkew, 1);
        const int rows = nWorkers <= 1
                             ? kMostBandRows
                             : std::clamp((m_nChunks - skew) / (2 * (nWorkers - 1) * skew), 1, kMostBandRows);
        RunOnWorkers(nWorkers, [&] {
            try {
                using RowWorker = decltype(makeWorker());
                std::vector<RowWorker> workers;
                workers.reserve(size_t(rows));
                for (int i = 0; i < rows; ++i)
                    workers.push_back(makeWorker());
                for (int first = m_nextRow.fetch_add(rows); first < m_nHeight; first = m_nextRow.fetch_add(rows)) {
                    const int count = std::min(rows, m_nHeight - first);
                    int seen = 0;   // how far the row above this band was last seen done
                    for (int i = 0; i < count; ++i)
                        workers[size_t(i)].Begin(first + i);
                    const int steps = m_nChunks + (count - 1) * m_nSkew;
                    for (int step = 0; step < steps; ++step) {
                        for (int i = 0; i < count; ++i) {
                            const int chunk = step - i * m_nSkew;
                            if (chunk < 0 || chunk >= m_nChunks)
                                continue;
                            const int x0 = chunk * kChunk;
                            const int x1 = std::min(x0 + kChunk, m_nWidth);
                            const int y = first + i;
                            if (i == 0 && y > 0) {
                                const int needed = std::min(m_nWidth, x1 - 1 + m_nLag);
                                if (seen < needed && !WaitFor(y - 1, needed, seen))
                                    return;
                            }
                            workers[size_t(i)].Columns(x0, x1);
                            if (i == count - 1) {
                                m_done[size_t(y)].columns.store(x1, std::memory_order_release);
                                m_done[size_t(y)].columns.notify_all();
                            }
                        }
                    }
                }
            } catch (...) {
                // Rows waiting on this one must not wait for ever.
                m_bFailed.store(true, std::memory_order_release);
                for (RowDone& row : m_done) {
                    row.columns.store(INT_MAX, std::memory_order_release);
                    row.columns.notify_all();
                }
                throw;
            }
        });
    }

private:
    static constexpr int kChunk = kConvolutionChunk;
    static constexpr int kMostBandRows = 8;

    // Waits until row y has filtered its first `columns` columns, and
    // leaves in `seen` how far it had got; false when another worker
    // failed. The row above is usually a chunk (a microsecond or two)
    // ahead, far less than a sleep and a wake-up cost,
    // so the thread spins first; then it gives its core away a few times,
    // and only then sleeps until the row moves on, so a busy machine's
    // cores go to the thread that is behind.
    bool WaitFor(int y, int columns, int& seen)
    {
        const std::atomic<int>& done = m_done[size_t(y)].columns;
        for (int spins = 0; spins < kSpins; ++spins) {
            if ((seen = done.load(std::memory_order_acquire)) >= columns)
                return true;
            CpuRelax();
        }
        for (int yields = 0; yields < kYields; ++yields) {
            if ((seen = done.load(std::memory_order_acquire)) >= columns)
                return true;
            std::this_thread::yield();
        }
        for (seen = done.load(std::memory_order_acquire); seen < columns; seen = done.load(std::memory_order_acquire)) {
            if (m_bFailed.load(std::memory_order_acquire))
                return false;
            done.wait(seen, std::memory_order_acquire);
        }
        return !m_bFailed.load(std::memory_order_acquire);
    }

    static void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // Some tens of microseconds of spinning, then some yields.
    static constexpr int kSpins = 2000;
    static constexpr int kYields = 50;

    // One counter per row, each on a cache line of its own.
    struct alignas(64) RowDone {
        std::atomic<int> columns{0};
    };

    int m_nWidth;
    int m_nHeight;
    int m_nLag;
    int m_nChunks;
    int m_nSkew;   // chunks a row of a band stays behind the row above
    std::vector<RowDone> m_done;
    std::atomic<int> m_nextRow{0};
    std::atomic<bool> m_bFailed{false};
};

// What every row of a convolution shares.
struct ConvolutionFrame {
    PixelRows px;
    const int* kernel = nullptr;
    int n = 0;
    int half = 0;
    int bias = 0;
    int divisor = 0;
    qint64 ex = 0;   // excluded margins, -1 already made the full size
    qint64 ey = 0;
    std::vector<int> columns;   // the column of x + dx is columns[x + dx + half]
    // Box-like kernels whose sums fit 16 bits walk with a pixel's channels
    // side by side in one register, dividing by a 16-bit multiply and a
    // shift found (and checked over every sum that can occur) beforehand.
    struct Lanes {
        bool usable = false;
        bool divide = true;   // false for a divisor of 1
        int magic = 0;
        int shift = 0;
        int cap = 0;   // sums are clamped to 0 .. cap first, when clamped at all
    } lanes;

    int RowOf(int y, int i) const { return int(std::clamp<qint64>(qint64(y) - half + i, 0, px.height - 1)); }
    bool InnerRow(int y) const { return ey <= y && y <= px.height - ey; }
    // The columns skipped on an inner row: [first, last], empty when
    // first > last.
    qint64 SkipFirst() const { return std::max<qint64>(ex, 0); }
    qint64 SkipLast() const { return std::min<qint64>(px.width - ex, px.width - 1); }

    int Store(qint64 quotient) const { return Clamp255(qint64(bias) + quotient); }
};

// The quotient of a sum, exactly as integer division gives it: through the
// exact divider, or the sum itself for a divisor of 0.
class SumDivider {
public:
    explicit SumDivider(int divisor) : m_bDivide(divisor != 0), m_divider(divisor != 0 ? divisor : 1) {}
    int operator()(int sum) const { return m_bDivide ? m_divider(sum) : sum; }

private:
    bool m_bDivide;
    ExactDivider m_divider;
};

// A true division per channel, for sums that may not fit the exact
// divider; the sum itself for a divisor of 0.
class WideDivider {
public:
    explicit WideDivider(int divisor) : m_nDivisor(divisor) {}
    qint64 operator()(qint64 sum) const { return m_nDivisor != 0 ? sum / m_nDivisor : sum; }

private:
    int m_nDivisor;
};

// Any kernel: the full sums of every weight times the pixel, in Sum (32
// bits when every sum stays within the exact divider's range, else 64 bits
// with a true division: no effect of the program needs that, it serves
// kernels with very large weights).
template <class Sum, class Divide>
class FullSumRows {
public:
    explicit FullSumRows(const ConvolutionFrame& f) : m_f(f), m_divide(f.divisor), m_rows(size_t(f.n)) {}

    void Begin(int y)
    {
        for (int i = 0; i < m_f.n; ++i)
            m_rows[size_t(i)] = m_f.px.Row(m_f.RowOf(y, i));
        m_line = m_f.px.Row(y);
        m_bInner = m_f.InnerRow(y);
    }

    void Columns(int x0, int x1)
    {
        const int n = m_f.n;
        for (int x = x0; x < x1; ++x) {
            if (m_bInner && m_f.SkipFirst() <= x && x <= m_f.SkipLast())
                continue;
            Sum sumR = 0;
            Sum sumG = 0;
            Sum sumB = 0;
            const int* k = m_f.kernel;
            const int* col = m_f.columns.data() + x;
            for (int i = 0; i < n; ++i) {
                const QRgb* row = m_rows[size_t(i)];
                for (int j = 0; j < n; ++j, ++k) {
                    const QRgb c = row[col[j]];
                    const Sum weight = *k;
                    sumR += weight * qRed(c);
                    sumG += weight * qGreen(c);
                    sumB += weight * qBlue(c);
                }
            }
            m_line[x] = WithRgb(m_line[x], m_f.Store(m_divide(sumR)), m_f.Store(m_divide(sumG)),
                                m_f.Store(m_divide(sumB)));
        }
    }

private:
    const ConvolutionFrame& m_f;
    Divide m_divide;
    std::vector<const QRgb*> m_rows;
    QRgb* m_line = nullptr;
    bool m_bInner = false;
};

using NarrowSumRows = FullSumRows<int, SumDivider>;
using WideSumRows = FullSumRows<qint64, WideDivider>;

// Kernels whose values are all alike but the centre (the box blurs and the
// sharpens): each sum is the box sum of the window times the common value,
// plus the centre pixel times the difference. The box sums come from
// running column sums: each column's sum over the window's rows as they
// stood when the row began (worked out when the walk first needs it), plus
// the changes of the pixels of this row written since, so the result is
// exactly that of the full sums in place. The unchanged part of a chunk's
// sums is worked out ahead; only the changes of the last few pixels stay in
// the walk's chain from one pixel to the next.
class ColumnSumRows {
public:
    ColumnSumRows(const ConvolutionFrame& f, int common, int centreExtra)
        : m_f(f), m_nCommon(common), m_nCentreExtra(centreExtra), m_divide(f.divisor), m_rows(size_t(f.n)),
          m_sums(size_t(f.px.width)), m_changes(size_t(f.px.width))
    {
    }

    void Begin(int y)
    {
        m_nWeightOfRow = 0;
        for (int i = 0; i < m_f.n; ++i) {
            const int row = m_f.RowOf(y, i);
            m_rows[size_t(i)] = m_f.px.Row(row);
            m_nWeightOfRow += row == y ? 1 : 0;
        }
        m_line = m_f.px.Row(y);
        m_bInner = m_f.InnerRow(y);
        m_nNextSum = 0;
    }

    void Columns(int x0, int x1)
    {
        const int n = m_f.n;
        const int left = m_f.half;
        const int right = n - m_f.half - 1;
        const int w = m_f.px.width;
        const int* columns = m_f.columns.data();
        const auto skipped = [&](int x) { return m_bInner && m_f.SkipFirst() <= x && x <= m_f.SkipLast(); };

        // The column sums the chunk's windows need, as the row began; the
        // columns are in rising order, and those of this row from x0 on are
        // not written yet.
        const int last = columns[x1 - 1 + n - 1];
        for (int c = std::max(m_nNextSum, columns[x0]); c <= last; ++c) {
            if (c >= x0 && skipped(c) && skipped(std::max(c - right, x0)) && skipped(std::min(c + left, w - 1)))
                continue;   // no window of a drawn pixel reaches it
            Sums s{0, 0, 0};
            for (int i = 0; i < n; ++i) {
                const QRgb p = m_rows[size_t(i)][c];
                s.r += qRed(p);
                s.g += qGreen(p);
                s.b += qBlue(p);
            }
            m_sums[size_t(c)] = s;
            m_changes[size_t(c)] = Sums{0, 0, 0};
        }
        m_nNextSum = std::max(m_nNextSum, last + 1);

        // The part of each sum that does not depend on this row's writes.
        for (int x = x0; x < x1; ++x) {
            if (skipped(x))
                continue;
            const int* col = columns + x;
            Sums box{0, 0, 0};
            for (int j = 0; j < n; ++j) {
                const Sums& s = m_sums[size_t(col[j])];
                box.r += s.r;
                box.g += s.g;
                box.b += s.b;
            }
            const QRgb p = m_line[x];
            Sums& base = m_base[size_t(x - x0)];
            base.r = m_nCommon * box.r + m_nCentreExtra * qRed(p);
            base.g = m_nCommon * box.g + m_nCentreExtra * qGreen(p);
            base.b = m_nCommon * box.b + m_nCentreExtra * qBlue(p);
        }

        // The walk: each pixel adds the changes of the pixels to its left
        // in its window, written just before it.
        const int factor = m_nCommon * m_nWeightOfRow;
        Sums recent{0, 0, 0};   // the changes of columns x - left .. x - 1
        bool recentValid = false;
        for (int x = x0; x < x1; ++x) {
            if (skipped(x)) {
                recentValid = false;
                continue;
            }
            if (!recentValid || x < left) {
                recent = Sums{0, 0, 0};
                const int* col = columns + x;
                for (int j = 0; j < n; ++j) {
                    if (col[j] < x) {
                        const Sums& d = m_changes[size_t(col[j])];
                        recent.r += d.r;
                        recent.g += d.g;
                        recent.b += d.b;
                    }
                }
            }
            const QRgb before = m_line[x];
            const Sums& base = m_base[size_t(x - x0)];
            const int r = m_f.Store(m_divide(base.r + factor * recent.r));
            const int g = m_f.Store(m_divide(base.g + factor * recent.g));
            const int b = m_f.Store(m_divide(base.b + factor * recent.b));
            m_line[x] = WithRgb(before, r, g, b);
            const Sums change{r - qRed(before), g - qGreen(before), b - qBlue(before)};
            m_changes[size_t(x)] = change;
            // The window of x + 1 gains column x and loses column x - left.
            recentValid = x >= left && x + 1 + right <= w - 1;
            if (recentValid) {
                const Sums& gone = m_changes[size_t(x - left)];
                recent.r += change.r - gone.r;
                recent.g += change.g - gone.g;
                recent.b += change.b - gone.b;
            }
        }
    }

private:
    struct Sums {
        int r, g, b;
    };

    const ConvolutionFrame& m_f;
    int m_nCommon;
    int m_nCentreExtra;
    SumDivider m_divide;
    std::vector<const QRgb*> m_rows;
    std::vector<Sums> m_sums;      // column sums as the row began
    std::vector<Sums> m_changes;   // what each written pixel of the row changed
    Sums m_base[kConvolutionChunk];
    QRgb* m_line = nullptr;
    bool m_bInner = false;
    int m_nWeightOfRow = 0;
    int m_nNextSum = 0;
};

// Four channel lanes of a pixel held together, so a running sum along a
// row moves a whole pixel a step.
typedef int Lanes __attribute__((vector_size(16)));

template <class T>
inline Lanes WidenLanes(const T* p)
{
    return Lanes{p[0], p[1], p[2], p[3]};
}

inline void StoreLanes(int* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// Kernels alike but the centre with no bias and a positive divisor (the
// blurs and sharpens of the program). A negative sum then stores 0 whether
// its quotient is cut toward zero or rounded down, so the quotient needs no
// sign, and each sum splits into two parts:
// - what does not depend on this row's writes (the other rows of the
//   window, and the centre and the pixels to its right as they stand),
//   worked out for a whole span at once in loops the compiler vectorises;
// - the running sum of the `left` pixels just written, the only chain from
//   one pixel to the next: an add, the divide (a multiply and a shift) and
//   at most a clamp per channel.
// Rows whose window holds the row itself more than once (the top and bottom
// rows, whose windows are clamped onto them) go to the column-sum walk, and
// the columns whose window is clamped at the picture's sides take the plain
// full sums.
//
// kCommon is the common weight when it is 1 or -1 (a sign, not a multiply,
// in the chain), else 0 and the weight comes from the frame. kClamp is
// false when no sum can leave 0 .. 256 x divisor - 1.
template <int kCommon, bool kClamp>
class BoxRows {
public:
    BoxRows(const ConvolutionFrame& f, int common, int centreExtra)
        : m_f(f), m_fallback(f, common, centreExtra), m_nCommon(common), m_nCentreExtra(centreExtra),
          m_divide(f.divisor), m_nCap(256 * f.divisor - 1), m_others(size_t(f.n)),
          m_vertical(size_t(4 * (kConvolutionChunk + f.n))), m_across(size_t(4 * (kConvolutionChunk + f.n + 1))),
          m_ownAcross(size_t(4 * (kConvolutionChunk + f.n + 1))),
          m_ahead(size_t(4 * (kConvolutionChunk + 1))), m_across16(size_t(4 * (kConvolutionChunk + f.n + 1))),
          m_ownAcross16(size_t(4 * (kConvolutionChunk + f.n + 1))), m_ahead16(size_t(4 * (kConvolutionChunk + 1)))
    {
    }

    void Begin(int y)
    {
        int own = 0;
        m_nOthers = 0;
        for (int i = 0; i < m_f.n; ++i) {
            const int row = m_f.RowOf(y, i);
            if (row == y)
                ++own;
            else
                m_others[size_t(m_nOthers++)] = reinterpret_cast<const quint8*>(m_f.px.Row(row));
        }
        m_bFallback = own != 1;
        if (m_bFallback) {
            m_fallback.Begin(y);
            return;
        }
        m_nY = y;
        m_line = m_f.px.Row(y);
        m_bInner = m_f.InnerRow(y);
    }

    void Columns(int x0, int x1)
    {
        if (m_bFallback) {
            m_fallback.Columns(x0, x1);
            return;
        }
        const int left = m_f.half;
        const int right = m_f.n - m_f.half - 1;
        // The columns whose windows stay inside the picture.
        const int a = std::clamp(left, x0, x1);
        const int b = std::clamp(m_f.px.width - right, a, x1);
        for (int x = x0; x < a; ++x)
            Plain(x);
        if (m_bInner && m_f.SkipFirst() <= m_f.SkipLast()) {
            const int skipFirst = int(std::clamp<qint64>(m_f.SkipFirst(), a, b));
            const int skipEnd = int(std::clamp<qint64>(m_f.SkipLast() + 1, skipFirst, b));
            Span(a, skipFirst);
            Span(skipEnd, b);
        } else {
            Span(a, b);
        }
        for (int x = b; x < x1; ++x)
            Plain(x);
    }

private:
    int Quotient(int sum) const
    {
        if constexpr (kClamp)
            sum = std::clamp(sum, 0, m_nCap);
        return m_divide.NonNegative(sum);
    }

    // The full sums of one pixel, reading the buffer as it stands.
    void Plain(int x)
    {
        if (m_bInner && m_f.SkipFirst() <= x && x <= m_f.SkipLast())
            return;
        const int y = m_nY;
        const int* col = m_f.columns.data() + x;
        int sum[3] = {0, 0, 0};
        for (int i = 0; i < m_f.n; ++i) {
            const QRgb* row = m_f.px.Row(m_f.RowOf(y, i));
            for (int j = 0; j < m_f.n; ++j) {
                const QRgb c = row[col[j]];
                sum[0] += qRed(c);
                sum[1] += qGreen(c);
                sum[2] += qBlue(c);
            }
        }
        const QRgb c = m_line[x];
        m_line[x] = WithRgb(c, Quotient(m_nCommon * sum[0] + m_nCentreExtra * qRed(c)),
                            Quotient(m_nCommon * sum[1] + m_nCentreExtra * qGreen(c)),
                            Quotient(m_nCommon * sum[2] + m_nCentreExtra * qBlue(c)));
    }

    // Columns a .. b - 1, all drawn, whose windows stay inside the picture.
    void Span(int a, int b)
    {
        if (a >= b)
            return;
        const int n = m_f.n;
        const int left = m_f.half;
        const int right = n - m_f.half - 1;
        const int count = b - a;

        // Channel sums of the other rows for columns a - left .. b + right - 1,
        // four lanes a pixel in the byte order of the pixels (blue, green,
        // red, alpha; the alpha lane is never used). They fit 16 bits: a
        // kernel narrow enough to come here is under 257 wide.
        const int first = a - left;
        const int lanes = 4 * (count + n - 1);
        quint16* __restrict vertical = m_vertical.data();
        {
            const quint8* __restrict row = m_others[0] + 4 * qsizetype(first);
            for (int i = 0; i < lanes; ++i)
                vertical[i] = row[i];
        }
        for (int r = 1; r < m_nOthers; ++r) {
            const quint8* __restrict row = m_others[size_t(r)] + 4 * qsizetype(first);
            for (int i = 0; i < lanes; ++i)
                vertical[i] = quint16(vertical[i] + row[i]);
        }
        const quint8* __restrict own = reinterpret_cast<const quint8*>(m_line + a);
        const int spanLanes = 4 * count;
        const int common = m_nCommon;
        const int centre = m_nCentreExtra;
        const int windowLanes = 4 * n;
        const int ownLanesAhead = 4 * (right + 1);
#if defined(__SSE2__)
        if (kCommon != 0 && m_f.lanes.usable) {
            // The same in 16 bits (signed when the sums are clamped, else
            // unsigned): wrapping in between changes nothing at the end.
            quint16* __restrict across = m_across16.data();
            {
                __m128i run = _mm_setzero_si128();
                _mm_storel_epi64(reinterpret_cast<__m128i*>(across), run);
                for (int j = 0; j < count + n - 1; ++j) {
                    run = _mm_add_epi16(run, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertical + 4 * j)));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(across + 4 * (j + 1)), run);
                }
            }
            quint16* __restrict ownAcross = m_ownAcross16.data();
            {
                __m128i run = _mm_setzero_si128();
                _mm_storel_epi64(reinterpret_cast<__m128i*>(ownAcross), run);
                for (int j = 0; j < count + right; ++j) {
                    run = _mm_add_epi16(run, PixelLanes(m_line[a + j]));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(ownAcross + 4 * (j + 1)), run);
                }
            }
            quint16* __restrict ahead = m_ahead16.data();
            const quint16 weight = quint16(common);
            const quint16 centreWeight = quint16(centre);
            for (int i = 0; i < spanLanes; ++i)
                ahead[i] = quint16(weight * quint16(across[i + windowLanes] - across[i] + ownAcross[i + ownLanesAhead] -
                                                    ownAcross[i]) +
                                   centreWeight * own[i]);
            ahead[spanLanes] = ahead[spanLanes + 1] = ahead[spanLanes + 2] = 0;   // past the last column
            WalkSpan(a, b, true);
            return;
        }
#endif
        // Running sums along the row of those and of this row from a on
        // (not written yet), so a window's sum is one difference whatever
        // its width.
        int* __restrict across = m_across.data();
        {
            Lanes run = {0, 0, 0, 0};
            StoreLanes(across, run);
            for (int j = 0; j < count + n - 1; ++j) {
                run += WidenLanes(vertical + 4 * j);
                StoreLanes(across + 4 * (j + 1), run);
            }
        }
        int* __restrict ownAcross = m_ownAcross.data();
        {
            Lanes run = {0, 0, 0, 0};
            StoreLanes(ownAcross, run);
            for (int j = 0; j < count + right; ++j) {
                run += WidenLanes(own + 4 * j);
                StoreLanes(ownAcross + 4 * (j + 1), run);
            }
        }
        // The part of each sum that does not wait for this row's writes.
        int* __restrict ahead = m_ahead.data();
        for (int i = 0; i < spanLanes; ++i)
            ahead[i] = across[i + windowLanes] - across[i] + ownAcross[i + ownLanesAhead] - ownAcross[i];
        if (common != 1)
            for (int i = 0; i < spanLanes; ++i)
                ahead[i] *= common;
        if (centre != 0)
            for (int i = 0; i < spanLanes; ++i)
                ahead[i] += centre * own[i];
        ahead[spanLanes] = ahead[spanLanes + 1] = ahead[spanLanes + 2] = 0;   // past the last column
        WalkSpan(a, b, false);
    }

    // The walk for the number of written pixels in the window, in 16-bit
    // lanes or in 32-bit channels.
    void WalkSpan(int a, int b, [[maybe_unused]] bool lanes)
    {
#if defined(__SSE2__)
        if (lanes) {
            switch (m_f.half) {
            case 1: WalkLanes<1>(a, b); return;
            case 2: WalkLanes<2>(a, b); return;
            default: WalkLanes<0>(a, b); return;
            }
        }
#endif
        switch (m_f.half) {
        case 1: Walk<1>(a, b); return;
        case 2: Walk<2>(a, b); return;
        default: Walk<0>(a, b); return;
        }
    }

#if defined(__SSE2__)
    static __m128i PixelLanes(QRgb c)
    {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_setzero_si128());
    }

    // sum + weight x v and sum - weight x v, for a weight of 1 or -1.
    static __m128i AddWeighted(__m128i sum, __m128i v)
    {
        if constexpr (kCommon == 1)
            return _mm_add_epi16(sum, v);
        else
            return _mm_sub_epi16(sum, v);
    }

    static __m128i SubWeighted(__m128i sum, __m128i v)
    {
        if constexpr (kCommon == 1)
            return _mm_sub_epi16(sum, v);
        else
            return _mm_add_epi16(sum, v);
    }

    // The walk of Walk() with the three channels in the lanes of one
    // register: the chain from one pixel to the next is an add, a multiply
    // and a shift (and a clamp when sums can leave the range).
    template <int kLeft>
    void WalkLanes(int a, int b)
    {
        const int left = m_f.half;
        const ConvolutionFrame::Lanes& lanes = m_f.lanes;
        const __m128i zero = _mm_setzero_si128();
        const __m128i magic = _mm_set1_epi16(short(lanes.magic));
        const __m128i shift = _mm_cvtsi32_si128(lanes.shift);
        const __m128i cap = _mm_set1_epi16(short(lanes.cap));
        const quint16* ahead = m_ahead16.data();
        QRgb* line = m_line;
        __m128i written = zero;
        for (int x = a - left; x < a; ++x)
            written = _mm_add_epi16(written, PixelLanes(line[x]));
        __m128i sum = AddWeighted(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ahead)), written);
        __m128i last = PixelLanes(line[a - 1]);
        __m128i before = kLeft == 2 ? PixelLanes(line[a - 2]) : zero;
        for (int x = a; x < b; ++x) {
            const quint16* p = ahead + 4 * (x - a);
            const __m128i here = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i next = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4));
            __m128i gone;
            if constexpr (kLeft == 1)
                gone = last;
            else if constexpr (kLeft == 2)
                gone = before;
            else
                gone = PixelLanes(line[x - left]);
            const __m128i step = SubWeighted(_mm_sub_epi16(next, here), gone);
            __m128i s = sum;
            if constexpr (kClamp)
                s = _mm_min_epi16(_mm_max_epi16(s, zero), cap);
            const __m128i q = lanes.divide ? _mm_srl_epi16(_mm_mulhi_epu16(s, magic), shift) : s;
            const quint32 packed = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
            line[x] = (line[x] & 0xFF000000u) | (packed & 0x00FFFFFFu);
            sum = AddWeighted(_mm_add_epi16(sum, step), q);
            before = last;
            last = q;
        }
    }
#endif

    int Weighted(int s) const
    {
        if constexpr (kCommon == 1)
            return s;
        else if constexpr (kCommon == -1)
            return -s;
        else
            return m_nCommon * s;
    }

    // The walk along columns a .. b - 1. The sum of x + 1 is that of x with
    // the part ahead moved on a column, the pixel leaving the written ones
    // on the left taken out and x's new value put in: only that last step
    // waits for x. The value leaving was written `left` pixels before; with
    // one or two (kLeft), it is kept at hand rather than read back from the
    // line, whose store would otherwise lie on the chain.
    template <int kLeft>
    void Walk(int a, int b)
    {
        const int left = m_f.half;
        const int* ahead = m_ahead.data();
        QRgb* line = m_line;
        int sumB = 0;
        int sumG = 0;
        int sumR = 0;
        for (int x = a - left; x < a; ++x) {
            const QRgb c = line[x];
            sumB += qBlue(c);
            sumG += qGreen(c);
            sumR += qRed(c);
        }
        sumB = ahead[0] + Weighted(sumB);
        sumG = ahead[1] + Weighted(sumG);
        sumR = ahead[2] + Weighted(sumR);
        // The values written one and two pixels before x.
        int lastB = qBlue(line[a - 1]);
        int lastG = qGreen(line[a - 1]);
        int lastR = qRed(line[a - 1]);
        int beforeB = kLeft == 2 ? qBlue(line[a - 2]) : 0;
        int beforeG = kLeft == 2 ? qGreen(line[a - 2]) : 0;
        int beforeR = kLeft == 2 ? qRed(line[a - 2]) : 0;
        for (int x = a; x < b; ++x) {
            const int* p = ahead + 4 * (x - a);
            int goneB;
            int goneG;
            int goneR;
            if constexpr (kLeft == 1) {
                goneB = lastB;
                goneG = lastG;
                goneR = lastR;
            } else if constexpr (kLeft == 2) {
                goneB = beforeB;
                goneG = beforeG;
                goneR = beforeR;
            } else {
                const QRgb gone = line[x - left];
                goneB = qBlue(gone);
                goneG = qGreen(gone);
                goneR = qRed(gone);
            }
            const int stepB = p[4] - p[0] - Weighted(goneB);
            const int stepG = p[5] - p[1] - Weighted(goneG);
            const int stepR = p[6] - p[2] - Weighted(goneR);
            const int blue = Quotient(sumB);
            const int green = Quotient(sumG);
            const int red = Quotient(sumR);
            line[x] = WithRgb(line[x], red, green, blue);
            sumB += stepB + Weighted(blue);
            sumG += stepG + Weighted(green);
            sumR += stepR + Weighted(red);
            beforeB = lastB;
            beforeG = lastG;
            beforeR = lastR;
            lastB = blue;
            lastG = green;
            lastR = red;
        }
    }

    const ConvolutionFrame& m_f;
    ColumnSumRows m_fallback;
    int m_nCommon;
    int m_nCentreExtra;
    ExactDivider m_divide;
    int m_nCap;
    std::vector<const quint8*> m_others;
    int m_nOthers = 0;
    std::vector<quint16> m_vertical;
    std::vector<int> m_across;
    std::vector<int> m_ownAcross;
    std::vector<int> m_ahead;
    std::vector<quint16> m_across16;
    std::vector<quint16> m_ownAcross16;
    std::vector<quint16> m_ahead16;
    int m_nY = 0;
    QRgb* m_line = nullptr;
    bool m_bInner = false;
    bool m_bFallback = false;
};

// The 16-bit walk's divide for a positive divisor, when every sum the walk
// can meet (weights x 255 at most in size) fits: unsigned 16 bits for sums
// that are never clamped, signed for those that are (then divided after
// clamping to 0 .. 256 x divisor - 1). The multiplier and shift are tried
// in turn and kept only when they give the quotient of every sum that can
// be divided.
ConvolutionFrame::Lanes LanesFor(int divisor, bool clamp, qint64 weights)
{
    ConvolutionFrame::Lanes lanes;
    const qint64 largest = weights * 255;
    if (clamp ? largest > 32767 || 256 * qint64(divisor) - 1 > 32767 : largest > 65535)
        return lanes;
    lanes.cap = clamp ? 256 * divisor - 1 : 0;
    const int highest = int(clamp ? lanes.cap : largest);
    if (divisor == 1) {
        lanes.usable = true;
        lanes.divide = false;
        return lanes;
    }
    for (int shift = 0; shift < 16; ++shift) {
        const qint64 magic = ((qint64(1) << (16 + shift)) + divisor - 1) / divisor;
        if (magic > 65535)
            break;
        bool exact = true;
        for (int sum = 0; sum <= highest && exact; ++sum)
            exact = ((sum * magic) >> (16 + shift)) == sum / divisor;
        if (exact) {
            lanes.usable = true;
            lanes.magic = int(magic);
            lanes.shift = shift;
            return lanes;
        }
    }
    return lanes;
}

void ConvolveInPlace(const PixelRows& px, const int* pKernel, int nSize, int nDivisor, int nBias,
                     int nExcludeX, int nExcludeY)
{
    ConvolutionFrame f;
    f.px = px;
    f.kernel = pKernel;
    f.n = nSize;
    f.half = nSize / 2;
    f.bias = nBias;
    f.divisor = nDivisor;
    f.ex = nExcludeX == -1 ? px.width : nExcludeX;
    f.ey = nExcludeY == -1 ? px.height : nExcludeY;
    const int w = px.width;
    const int h = px.height;
    const int n = nSize;
    f.columns.resize(size_t(w) + size_t(n));
    for (size_t j = 0; j < f.columns.size(); ++j)
        f.columns[j] = int(std::clamp<qint64>(qint64(j) - f.half, 0, w - 1));

    // The largest sum: every weight times 255 at its sign's worst.
    qint64 weights = 0;
    for (int i = 0; i < n * n && weights < ExactDivider::kLimit; ++i)
        weights += std::abs(qint64(pKernel[i]));
    const bool narrow = weights * 255 < ExactDivider::kLimit && nDivisor != INT_MIN;

    bool alike = narrow && n > 1;
    const int centre = alike ? f.half * n + f.half : 0;   // never the first value
    const int common = alike ? pKernel[0] : 0;
    for (int i = 0; alike && i < n * n; ++i)
        alike = i == centre || pKernel[i] == common;

    // A pixel reads `left` columns back and `right` columns ahead.
    const int left = f.half;
    const int right = n - f.half - 1;
    Wavefront wave(w, h, std::max(left, right) + 1);
    // Only the cores that are free: the rows wait on each other, so one
    // thread sharing its core holds up all the rows below it.
    const int nWorkers = ParallelWorkersForced() ? ParallelWorkerCount()
                         : qint64(w) * h < 4 * kPixelsPerBand ? 1
                                                              : std::min(IdleWorkerCount(), h);
    const int centreExtra = alike ? pKernel[centre] - common : 0;
    if (alike && nBias == 0 && nDivisor > 0 && nDivisor < (1 << 16)) {
        // Sums that can leave 0 .. 256 x divisor - 1 need clamping before
        // the divide.
        const bool clamp = common < 0 || pKernel[centre] < 0 || weights * 255 > 256 * qint64(nDivisor) - 1;
        f.lanes = LanesFor(nDivisor, clamp, weights);
        const auto run = [&](auto box) {
            using Rows = typename decltype(box)::type;
            wave.Run(nWorkers, [&] { return Rows(f, common, centreExtra); });
        };
        if (common == 1 && !clamp)
            run(std::type_identity<BoxRows<1, false>>());
        else if (common == 1)
            run(std::type_identity<BoxRows<1, true>>());
        else if (common == -1)
            run(std::type_identity<BoxRows<-1, true>>());
        else
            run(std::type_identity<BoxRows<0, true>>());
    } else if (alike)
        wave.Run(nWorkers, [&] { return ColumnSumRows(f, common, centreExtra); });
    else if (narrow)
        wave.Run(nWorkers, [&] { return NarrowSumRows(f); });
    else
        wave.Run(nWorkers, [&] { return WideSumRows(f); });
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
        ConvolveInPlace(px, pKernel, nSize, nDivisor, nBias, nExcludeX, nExcludeY);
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
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource, [](QRgb c) {
        if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c))
            return c;
        const int v = GreyValue(c);
        return WithRgb(c, v, v, v);
    });
}

void CImageFilter::Threshold(QImage& bitmap, int nLevel)
{
    // The grey value only grows with each channel, so for each blue and
    // green there is a least red from which a pixel comes out white: a
    // table of those reds gives the very decisions of the grey value, with
    // a look-up per pixel instead of its arithmetic. For each blue the
    // least red only falls as green grows, so the table is walked out in
    // one sweep per blue.
    std::vector<quint16> leastRed(size_t(256) * 256);
    for (int b = 0; b < 256; ++b) {
        int r = 256;   // none yet
        for (int g = 0; g < 256; ++g) {
            while (r > 0 && GreyValue(qRgb(r - 1, g, b)) > nLevel)
                --r;
            leastRed[size_t(b) * 256 + size_t(g)] = quint16(r);
        }
    }
    const quint16* table = leastRed.data();
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource, [table](QRgb c) {
        const int v = qRed(c) >= table[(qBlue(c) << 8) | qGreen(c)] ? 255 : 0;
        return WithRgb(c, v, v, v);
    });
}

void CImageFilter::Invert(QImage& bitmap)
{
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource,
                 [](QRgb c) { return WithRgb(c, 255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); });
}

void CImageFilter::Solarize(QImage& bitmap, int nLevel)
{
    quint8 solar[256];
    for (int v = 0; v < 256; ++v)
        solar[v] = quint8(v > nLevel ? 255 - v : v);
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource,
              [&solar](QRgb c) { return WithRgb(c, solar[qRed(c)], solar[qGreen(c)], solar[qBlue(c)]); });
}

void CImageFilter::ApplyLut(QImage& bitmap)
{
    const quint8* lut = m_lut;
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource,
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
    MapPixels(bitmap, m_nWidth, m_nHeight, m_pSource,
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
    QImage shared;
    const QImage* pSource = SourceForWriting(bitmap, m_nWidth, m_nHeight, m_pSource, shared);
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    if (!px)
        return;
    const int w = px.width;
    const int h = px.height;
    // A depth beyond the picture reaches its far border all the same.
    const int d = std::clamp(nDepth, -std::max(w, h), std::max(w, h));
    // From a source every pixel reads the untouched pixels it needs there:
    // the rows are independent.
    if (const SourceRows from = RowsOf(pSource, px)) {
        ForEachRowBand(px, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const QRgb* in = from.Row(y);
                const QRgb* further = from.Row(std::clamp(y + d, 0, h - 1));
                QRgb* line = px.Row(y);
                for (int x = 0; x < w; ++x) {
                    const QRgb c = in[x];
                    const QRgb n = further[std::clamp(x + d, 0, w - 1)];
                    const int v = Clamp255(((qRed(c) - qRed(n) + 128) + (qGreen(c) - qGreen(n) + 128)
                                            + (qBlue(c) - qBlue(n) + 128)) / 3);
                    line[x] = WithRgb(c, v, v, v);
                }
            }
        });
        return;
    }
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
    // Bands pay when the rows copied at their seams are few.
    int nBands = RowBands(px);
    if (qint64(nBands) * std::abs(d) > h / 4 && !ParallelWorkersForced())
        nBands = 1;
    if (nBands == 1) {
        if (d >= 0) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    emboss(x, y);
        } else {
            for (int y = h - 1; y >= 0; --y)
                for (int x = w - 1; x >= 0; --x)
                    emboss(x, y);
        }
        return;
    }
    // In bands, a neighbour may lie in another band that is being written
    // meanwhile: the rows a band reads beyond its ends are copied first.
    // Within a band the walk is the one above.
    struct Seam {
        int first = 0;   // the first row copied
        std::vector<QRgb> rows;
        const QRgb* Row(int y, int w) const { return rows.data() + size_t(y - first) * size_t(w); }
    };
    std::vector<Seam> seams(static_cast<size_t>(nBands));
    for (int k = 0; k < nBands; ++k) {
        const int begin = BandBegin(h, nBands, k);
        const int end = BandBegin(h, nBands, k + 1);
        Seam& seam = seams[size_t(k)];
        seam.first = d >= 0 ? end : std::max(begin + d, 0);
        const int last = d >= 0 ? std::min(end + d, h) : begin;
        for (int y = seam.first; y < last; ++y)
            seam.rows.insert(seam.rows.end(), px.Row(y), px.Row(y) + w);
    }
    ForEachBand(h, nBands, [&](int begin, int end) {
        int k = 0;
        while (BandBegin(h, nBands, k) != begin)
            ++k;
        const Seam& seam = seams[size_t(k)];
        const auto pixel = [&](int x, int y) {
            const int nx = std::clamp(x + d, 0, w - 1);
            const int ny = std::clamp(y + d, 0, h - 1);
            const QRgb c = px.Row(y)[x];
            const QRgb n = ny >= begin && ny < end ? px.Row(ny)[nx] : seam.Row(ny, w)[nx];
            const int v = Clamp255(((qRed(c) - qRed(n) + 128) + (qGreen(c) - qGreen(n) + 128)
                                    + (qBlue(c) - qBlue(n) + 128)) / 3);
            px.Row(y)[x] = WithRgb(c, v, v, v);
        };
        if (d >= 0) {
            for (int y = begin; y < end; ++y)
                for (int x = 0; x < w; ++x)
                    pixel(x, y);
        } else {
            for (int y = end - 1; y >= begin; --y)
                for (int x = w - 1; x >= 0; --x)
                    pixel(x, y);
        }
    });
}

// --- edges ------------------------------------------------------------------------------------------

void CImageFilter::FadeEdges(QImage& bitmap, int nPercent, int nSideMask, quint32 clrColor)
{
    try {
        QImage shared;
    const QImage* pSource = SourceForWriting(bitmap, m_nWidth, m_nHeight, m_pSource, shared);
        const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
        if (!px)
            return;
        // From a source, each row is copied over in the band that fades it.
        const SourceRows from = RowsOf(pSource, px);
        const int w = px.width;
        const int h = px.height;
        // Beyond 100 the bands would reach outside the picture.
        const int p = std::clamp(nPercent, 0, 100);
        const int dx = int(qint64(w) * p / 100);
        const int dy = int(qint64(h) * p / 100);
        const int r = int(clrColor & 0xFF);
        const int g = int((clrColor >> 8) & 0xFF);
        const int b = int((clrColor >> 16) & 0xFF);

        const Fader acrossX(r, g, b, dx);
        const Fader acrossY(r, g, b, dy);

        // Row by row, each pixel sees the sides in the order right, left,
        // bottom, top, so the corners fade twice in that order.
        ForEachRowBand(px, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                QRgb* line = px.Row(y);
                if (from)
                    std::copy_n(from.Row(y), w, line);
                if (nSideMask & kSideRight) {
                    for (int x = w - dx; x < w; ++x)
                        line[x] = acrossX(line[x], x - (w - dx));
                }
                if (nSideMask & kSideLeft) {
                    for (int x = 0; x < dx; ++x)
                        line[x] = acrossX(line[x], dx - x);
                }
                if ((nSideMask & kSideBottom) && y >= h - dy) {
                    for (int x = 0; x < w; ++x)
                        line[x] = acrossY(line[x], y - (h - dy));
                }
                if ((nSideMask & kSideTop) && y < dy) {
                    for (int x = 0; x < w; ++x)
                        line[x] = acrossY(line[x], dy - y);
                }
            }
        });
    } catch (...) {
        // The fade ends silently.
    }
}

void CImageFilter::Bevel(QImage& bitmap, int nPercent)
{
    try {
        QImage shared;
    const QImage* pSource = SourceForWriting(bitmap, m_nWidth, m_nHeight, m_pSource, shared);
        const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
        if (!px)
            return;
        // From a source, each row is copied over in the band that bevels it.
        const SourceRows from = RowsOf(pSource, px);
        const int w = px.width;
        const int h = px.height;
        // Beyond 100 the bands would reach outside the picture.
        const int p = std::clamp(nPercent, 0, 100);
        const int a = int(qint64(p) * std::min(w, h) / 100);
        if (a <= 0) {
            if (from)
                ForEachRowBand(px, [&](int begin, int end) {
                    for (int y = begin; y < end; ++y)
                        std::copy_n(from.Row(y), w, px.Row(y));
                });
            return;
        }
        const float g = 128.0f / float(a);
        const auto step = [g](int t) { return int(float(t) * g); };
        // How far the band of a side column draws back at row y, for the
        // mitres at the corners.
        const auto mitre = [a, h](int y) { return y < a ? a - y : y > h - a ? y + a - h : 0; };

        // Row by row, each pixel sees the bands in the order right, bottom,
        // left, top.
        ForEachRowBand(px, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                QRgb* line = px.Row(y);
                if (from)
                    std::copy_n(from.Row(y), w, line);
                // Right band, darkening.
                for (int x = (w - a) + mitre(y); x < w; ++x)
                    line[x] = ShiftPixel(line[x], -step(x - (w - a)));
                // Bottom band, darkening.
                if (y >= h - a) {
                    for (int x = h - y; x < w - (h - y); ++x)
                        line[x] = ShiftPixel(line[x], -step(y - (h - a)));
                }
                // Left band, lightening.
                for (int x = 0; x < a - mitre(y); ++x)
                    line[x] = ShiftPixel(line[x], step(a - x));
                // Top band, lightening.
                if (y < a) {
                    for (int x = y; x < w - y; ++x)
                        line[x] = ShiftPixel(line[x], step(a - y));
                }
            }
        });
    } catch (...) {
        // The bevel ends silently.
    }
}

// --- mirrors ------------------------------------------------------------------------------------------

void CImageFilter::FlipHorizontal(QImage& bitmap)
{
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    ForEachRowBand(px, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::reverse(px.Row(y), px.Row(y) + px.width);
    });
}

void CImageFilter::FlipVertical(QImage& bitmap)
{
    const PixelRows px = WritablePixels(bitmap, m_nWidth, m_nHeight);
    if (!px || px.height < 2)
        return;
    const int pairs = px.height / 2;
    ForEachBand(pairs, BandCount(pairs, std::max(1, kPixelsPerBand / px.width)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::swap_ranges(px.Row(y), px.Row(y) + px.width, px.Row(px.height - 1 - y));
    });
}
