#include "elements/EdgeEffects.h"

#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"
#include "platform/LargeImage.h"
#include "platform/ParallelWork.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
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
    InstallEdgeEffectCompositor([](QWidget* /*pView*/, QImage& bitmap, int nCode, int nDepth, int nSideMask,
                                   quint32 clrBack, int bShadow, quint32 clrShadow, int nShadowX,
                                   int nShadowY, int nBlurLevel) {
        // The dispatcher keeps the picture's own size of the result.
        CCommonLib lib;
        lib.ApplyEdgeEffectKeepingSize(bitmap, nCode, nDepth, nSideMask, clrBack, bShadow, clrShadow, nShadowX,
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

namespace {

// The cut-away area of a set of polygons, kept as one small mask per
// polygon over its bounding box (clipped to the picture). The cut polygons
// lie along the borders, so the masks cover a thin frame of the picture
// rather than the whole of it. Each polygon is filled on its own, so
// overlapping corners stay cut.
class CutArea {
public:
    CutArea(const std::vector<QPolygon>& polygons, int W, int H)
    {
        const QRect picture(0, 0, W, H);
        for (const QPolygon& polygon : polygons) {
            // A pixel of margin around the points, so the fill is never
            // clipped by the canvas where the picture's own canvas would
            // not clip it.
            const QRect box = polygon.boundingRect().adjusted(-1, -1, 1, 1) & picture;
            if (box.isEmpty())
                continue;
            // Long strips are cut into lengths: filling a polygon of many
            // teeth on a long canvas takes far longer than on several short
            // ones.
            if (box.width() >= box.height()) {
                for (int x = box.left(); x <= box.right(); x += kLength)
                    m_pieces.push_back(Piece{&polygon, x, box.top(), std::min(kLength, box.right() + 1 - x),
                                             box.height(), {}});
            } else {
                for (int y = box.top(); y <= box.bottom(); y += kLength)
                    m_pieces.push_back(Piece{&polygon, box.left(), y, box.width(),
                                             std::min(kLength, box.bottom() + 1 - y), {}});
            }
        }
        // The pieces are filled on the workers, each on a small canvas of
        // its own: the pixels are those of filling the polygon on a canvas
        // of the whole picture, moved by whole pixels.
        ForEachBand(int(m_pieces.size()), BandCount(int(m_pieces.size()), 1), [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                Fill(m_pieces[size_t(i)]);
        });
    }

    // The largest part of the rectangle found clear of every piece by
    // cutting the pieces off it, each along the side where that loses the
    // least.
    QRect ClearPart(QRect rect) const
    {
        for (const Piece& piece : m_pieces) {
            const QRect box(piece.left, piece.top, piece.width, piece.height);
            if (!rect.intersects(box))
                continue;
            const QRect candidates[] = {
                QRect(QPoint(box.right() + 1, rect.top()), rect.bottomRight()),
                QRect(rect.topLeft(), QPoint(box.left() - 1, rect.bottom())),
                QRect(QPoint(rect.left(), box.bottom() + 1), rect.bottomRight()),
                QRect(rect.topLeft(), QPoint(rect.right(), box.top() - 1)),
            };
            QRect best;
            for (const QRect& candidate : candidates) {
                const QRect part = candidate & rect;
                if (!part.isEmpty() && (best.isEmpty() || qint64(part.width()) * part.height() > qint64(best.width()) * best.height()))
                    best = part;
            }
            rect = best;
            if (rect.isEmpty())
                break;
        }
        return rect;
    }

    // Calls cut(x) for every cut-away pixel x of row y, from the pieces in
    // turn (a pixel cut by two pieces comes twice).
    template <class Cut>
    void ForEachCutPixel(int y, Cut cut) const
    {
        for (const Piece& piece : m_pieces) {
            if (y < piece.top || y >= piece.top + piece.height)
                continue;
            const quint8* row = piece.bits.data() + size_t(y - piece.top) * size_t(piece.width);
            for (int i = 0; i < piece.width; ++i)
                if (row[i])
                    cut(piece.left + i);
        }
    }

private:
    static constexpr int kLength = 256;

    struct Piece {
        const QPolygon* polygon;
        int left, top, width, height;
        std::vector<quint8> bits;   // row-major, 1 where cut away
    };

    // The polygon as it fills the box: every run of edges lying wholly
    // beyond one side of the box (with a margin) becomes one straight edge
    // between the run's ends. The straight edge stays beyond that side,
    // and with the run it makes a loop that winds around no point of the
    // box, so each row of the box crosses the same edges with the same
    // cover and gets the same pixels; far fewer edges are left to fill.
    // Empty when the whole polygon lies beyond one side.
    static QPolygon NearPart(const QPolygon& polygon, const QRect& box)
    {
        constexpr int kMargin = 2;
        const int n = int(polygon.size());
        if (n < 3)
            return polygon;
        const auto side = [&](const QPoint& a, const QPoint& b) {
            if (a.x() < box.left() - kMargin && b.x() < box.left() - kMargin)
                return 1;
            if (a.x() > box.right() + kMargin && b.x() > box.right() + kMargin)
                return 2;
            if (a.y() < box.top() - kMargin && b.y() < box.top() - kMargin)
                return 3;
            if (a.y() > box.bottom() + kMargin && b.y() > box.bottom() + kMargin)
                return 4;
            return 0;
        };
        // Edge i runs from point i to point i + 1 (the last one closes).
        const auto sideOf = [&](int i) { return side(polygon[i], polygon[(i + 1) % n]); };
        // Start at an edge that begins a run (or stands in no run).
        int start = -1;
        for (int i = 0; i < n && start < 0; ++i)
            if (sideOf(i) == 0 || sideOf(i) != sideOf((i + n - 1) % n))
                start = i;
        if (start < 0)
            return QPolygon();   // one run all round: beyond a side
        QPolygon near;
        near.reserve(n);
        for (int k = 0; k < n;) {
            const int i = (start + k) % n;
            near << polygon[i];
            const int c = sideOf(i);
            ++k;
            // A run: its further edges are skipped, the next kept point is
            // its end.
            while (c != 0 && k < n && sideOf((start + k) % n) == c)
                ++k;
        }
        return near;
    }

    static void Fill(Piece& piece)
    {
        QImage canvas(piece.width, piece.height, QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull())
            throw std::bad_alloc();
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.translate(-piece.left, -piece.top);
            const QPolygon near = NearPart(*piece.polygon, QRect(piece.left, piece.top, piece.width, piece.height));
            if (!near.isEmpty())
                painter.drawPolygon(near, Qt::OddEvenFill);
        }
        piece.bits.resize(size_t(piece.width) * size_t(piece.height));
        quint8* out = piece.bits.data();
        for (int y = 0; y < piece.height; ++y) {
            const QRgb* pRow = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < piece.width; ++x)
                *out++ = qRed(pRow[x]) < 128 ? 1 : 0;
        }
    }

    std::vector<Piece> m_pieces;
};

// Where the shadow lies against the picture and the result.
struct ShadowLayout {
    int W, H;               // the picture
    int shadowX, shadowY;   // the shadow bitmap's top left in the result
    int pictureX, pictureY; // the picture's top left in the result
    const QImage* shadow;
    QRgb back;

    // The result pixel (x, y) where the picture does not show: the shadow
    // where it lies, else the background.
    QRgb Behind(int x, int y) const
    {
        const int sx = x - shadowX;
        const int sy = y - shadowY;
        if (sx >= 0 && sx < W + 6 && sy >= 0 && sy < H + 6)
            return reinterpret_cast<const QRgb*>(shadow->constScanLine(sy))[sx];
        return back;
    }

    // Row y of the result over [x0, x1) where the picture does not show.
    void FillBehind(QRgb* pRow, int y, int x0, int x1) const
    {
        if (x0 >= x1)
            return;
        const int sy = y - shadowY;
        if (sy < 0 || sy >= H + 6) {
            std::fill(pRow + x0, pRow + x1, back);
            return;
        }
        const QRgb* pShadow = reinterpret_cast<const QRgb*>(shadow->constScanLine(sy));
        const int s0 = std::clamp(shadowX, x0, x1);
        const int s1 = std::clamp(shadowX + W + 6, x0, x1);
        std::fill(pRow + x0, pRow + s0, back);
        std::copy(pShadow + (s0 - shadowX), pShadow + (s1 - shadowX), pRow + s0);
        std::fill(pRow + s1, pRow + x1, back);
    }
};

// A bitmap for the shadow of a cut: the one of the last cut when it has the
// same size, else a new one; it is kept for the next cut when done. Edge
// previews cut the same picture over and over, and the fresh pages of a
// picture-sized bitmap cost more than the cut itself on some systems. The
// caller writes every pixel but those of `clean`, a rectangle the last cut
// left all in the colour `cleanColour` (empty for a new bitmap).
class ScratchImage {
public:
    ScratchImage(int w, int h)
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex());
            Kept& kept = TheKept();
            if (kept.image.size() == QSize(w, h)) {
                image = std::move(kept.image);
                clean = kept.clean;
                cleanColour = kept.cleanColour;
            }
            kept = Kept();
        }
        if (image.isNull() || !image.isDetached()) {
            image = NewArgbImage(w, h);
            clean = QRect();
        }
        if (image.isNull())
            throw std::bad_alloc();
    }
    ~ScratchImage()
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        TheKept() = Kept{std::move(image), clean, cleanColour};
    }
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    QImage image;
    QRect clean;
    QRgb cleanColour = 0;

private:
    struct Kept {
        QImage image;
        QRect clean;
        QRgb cleanColour = 0;
    };
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static Kept& TheKept()
    {
        static Kept kept;
        return kept;
    }
};

} // namespace

std::vector<quint8> CCommonLib::CutAwayMask(const std::vector<QPolygon>& polygons, int W, int H)
{
    std::vector<quint8> mask;
    if (W <= 0 || H <= 0)
        return mask;
    mask.assign(std::size_t(W) * std::size_t(H), 0);
    const CutArea area(polygons, W, H);
    for (int y = 0; y < H; ++y) {
        quint8* row = mask.data() + std::size_t(y) * std::size_t(W);
        area.ForEachCutPixel(y, [row](int x) { row[x] = 1; });
    }
    return mask;
}

void CCommonLib::ApplyEdgeEffect(QWidget* /*pView*/, QImage& bitmap, int nCode, int nDepth, int nSideMask,
                                 quint32 clrBack, int bShadow, quint32 clrShadow, int nShadowX, int nShadowY,
                                 int nBlurLevel)
{
    CutEdges(bitmap, nCode, nDepth, nSideMask, clrBack, bShadow, clrShadow, nShadowX, nShadowY, nBlurLevel, false);
}

void CCommonLib::ApplyEdgeEffectKeepingSize(QImage& bitmap, int nCode, int nDepth, int nSideMask, quint32 clrBack,
                                            int bShadow, quint32 clrShadow, int nShadowX, int nShadowY,
                                            int nBlurLevel)
{
    CutEdges(bitmap, nCode, nDepth, nSideMask, clrBack, bShadow, clrShadow, nShadowX, nShadowY, nBlurLevel, true);
}

void CCommonLib::CutEdges(QImage& bitmap, int nCode, int nDepth, int nSideMask, quint32 clrBack, int bShadow,
                          quint32 clrShadow, int nShadowX, int nShadowY, int nBlurLevel, bool bKeepSize)
{
    const int s = nDepth;
    if (s <= 0 || bitmap.isNull())
        return;
    const int W = bitmap.width();
    const int H = bitmap.height();
    if (s + 5 >= W)
        return;
    // The picture's pixels, taken from the bitmap (not shared with it, so
    // they are written in place when nothing else shares them); the bitmap
    // gets them back when the cut ends on the way.
    QImage picture;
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
        const CutArea cut(polygons, W, H);
        const QRgb back = PixelOf(clrBack);

        if (bitmap.format() == QImage::Format_ARGB32) {
            picture = std::move(bitmap);
            bitmap = QImage();
        } else {
            picture = bitmap.convertToFormat(QImage::Format_ARGB32);
            if (picture.isNull())
                return;
        }
        // Pixels of its own before the bands write to them: a copy when
        // another image shares them (bits() would lose them were that copy
        // to fail).
        const auto ownPixels = [&picture]() -> uchar* {
            if (!picture.isDetached()) {
                QImage copy = picture.copy();
                if (copy.isNull())
                    return nullptr;
                picture = std::move(copy);
            }
            return picture.bits();
        };

        // Writes pixel(x, y) over each cut-away pixel of the picture, in
        // place.
        const auto writeCutPixels = [&](const auto& pixel) {
            uchar* bits = ownPixels();
            if (!bits)
                throw std::bad_alloc();
            const qsizetype stride = picture.bytesPerLine();
            ForEachRowBand(W, H, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    cut.ForEachCutPixel(y, [&pixel, pRow, y](int x) { pRow[x] = pixel(x, y); });
                }
            });
        };

        if (!bShadow) {
            // Only the cut-away pixels change.
            writeCutPixels([back](int, int) { return back; });
            bitmap = std::move(picture);
            return;
        }

        // The silhouette of the cut picture in the shadow colour, at (3, 3)
        // on the background.
        ScratchImage shadow(W + 6, H + 6);
        const QRgb shade = PixelOf(clrShadow);
        {
            // What the last cut left in the shade colour need not be
            // written again (it lies inside the silhouette).
            const QRect kept = shadow.cleanColour == shade ? shadow.clean : QRect();
            shadow.clean = QRect();
            uchar* bits = shadow.image.bits();
            const qsizetype stride = shadow.image.bytesPerLine();
            ForEachRowBand(W + 6, H + 6, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    if (y < 3 || y >= H + 3) {
                        std::fill_n(pRow, W + 6, back);
                        continue;
                    }
                    std::fill_n(pRow, 3, back);
                    if (y >= kept.top() && y <= kept.bottom()) {
                        std::fill(pRow + 3, pRow + kept.left(), shade);
                        std::fill(pRow + kept.right() + 1, pRow + W + 3, shade);
                    } else {
                        std::fill_n(pRow + 3, W, shade);
                    }
                    std::fill_n(pRow + W + 3, 3, back);
                    QRgb* pSilhouette = pRow + 3;
                    cut.ForEachCutPixel(y - 3, [pSilhouette, back](int x) { pSilhouette[x] = back; });
                }
            });
        }
        const int nAbsX = std::abs(nShadowX);
        const int nAbsY = std::abs(nShadowY);
        QRect unblurred = shadow.image.rect();
        if (nBlurLevel > 0) {
            CImageFilter filter(W + 6, H + 6);
            const int ex = nAbsX + s + 15;
            const int ey = nAbsY + s + 15;
            filter.BoxBlur(shadow.image, nBlurLevel, ex, ey);
            // The blur leaves the pixels with ex <= x <= width - ex and
            // ey <= y <= height - ey as they are.
            if (nBlurLevel <= 5)
                unblurred = QRect(QPoint(ex, ey), QPoint(W + 6 - ex, H + 6 - ey));
        }
        // Inside the silhouette, clear of the cut and of the blur, the
        // shade colour stays for the next cut.
        shadow.clean = cut.ClearPart(QRect(0, 0, W, H)).translated(3, 3) & unblurred;
        shadow.cleanColour = shade;

        // Background, the shadow, then the picture inside the cut outline.
        const ShadowLayout layout{W, H, nShadowX < 0 ? 0 : nShadowX - 3, nShadowY < 0 ? 0 : nShadowY - 3,
                                  nShadowX < 0 ? -nShadowX : 0, nShadowY < 0 ? -nShadowY : 0, &shadow.image,
                                  back};

        if (bKeepSize && layout.pictureX == 0 && layout.pictureY == 0) {
            // The picture's own part of the result is the picture itself but
            // where it is cut away: only those pixels change.
            writeCutPixels([&layout](int x, int y) { return layout.Behind(x, y); });
            bitmap = std::move(picture);
            return;
        }

        QImage result(W + nAbsX + 6, H + nAbsY + 6, QImage::Format_ARGB32);
        if (result.isNull())
            throw std::bad_alloc();
        {
            uchar* bits = result.bits();
            const qsizetype stride = result.bytesPerLine();
            const int RW = result.width();
            ForEachRowBand(RW, result.height(), [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    QRgb* pRow = RowOf(bits, stride, y);
                    const int py = y - layout.pictureY;
                    if (py < 0 || py >= H) {
                        layout.FillBehind(pRow, y, 0, RW);
                        continue;
                    }
                    const int px = layout.pictureX;
                    layout.FillBehind(pRow, y, 0, px);
                    std::copy_n(reinterpret_cast<const QRgb*>(picture.constScanLine(py)), W, pRow + px);
                    layout.FillBehind(pRow, y, px + W, RW);
                    cut.ForEachCutPixel(py, [&layout, pRow, px, y](int x) { pRow[px + x] = layout.Behind(px + x, y); });
                }
            });
        }
        if (bKeepSize) {
            QImage own = result.copy(0, 0, W, H);
            if (own.isNull())
                throw std::bad_alloc();
            result = std::move(own);
        }
        bitmap = std::move(result);
    } catch (...) {
        // The effect ends; the bitmap keeps what it had.
    }
    if (bitmap.isNull())
        bitmap = std::move(picture);
}
