#include "elements/CQdImage.h"

#include "elements/FillStyle.h"
#include "elements/PictureRecord.h"
#include "elements/ShapePipeline.h"
#include "platform/LargeImage.h"
#include "platform/ParallelWork.h"
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <list>
#include <mutex>
#include <vector>

PM_IMPLEMENT_SERIAL(CQdImage, 0)

namespace {

// What the raster engine draws a picture from, for the pictures drawn
// lately, newest first, keyed by the pixels' cache key (which changes
// whenever the pixels are written to). The engine blends premultiplied
// pixels several times faster than plain ARGB ones. A picture whose every
// pixel is opaque is its own premultiplied form: only that is kept, and its
// pixels are drawn as they are. Any other gets a premultiplied copy, worked
// out in bands on fresh pixels; the copies are bounded by the bytes they
// hold, the oldest going first.
class DrawingForms {
public:
    static constexpr qint64 kBudget = qint64(192) << 20;
    static constexpr int kMaxEntries = 256;

    // The premultiplied form of argb, to be drawn while argb lives. A
    // thread that finds the form being made by another waits for it.
    QImage Get(const QImage& argb)
    {
        const qint64 key = argb.cacheKey();
        const bool plain = g_nPlainCopies.load(std::memory_order_relaxed) > 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
                return e.key == key && (e.bPlain || !plain);
            });
            if (it != m_entries.end()) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().bOpaque ? OpaqueForm(argb) : m_entries.front().pixels;
            }
            if (plain || std::find(m_making.begin(), m_making.end(), key) == m_making.end())
                break;
            m_made.wait(lock);
        }
        if (!plain)
            m_making.push_back(key);
        lock.unlock();

        Entry entry{key, QImage(), 0, false, plain};
        try {
            if (plain) {
                entry.pixels = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            } else {
                entry.bOpaque = AllOpaque(argb);
                if (!entry.bOpaque)
                    entry.pixels = PremultipliedCopy(argb);
            }
            if (!entry.pixels.isNull())
                g_nCopies.fetch_add(1, std::memory_order_relaxed);
        } catch (...) {
            if (!plain)
                Made(key, nullptr);
            throw;
        }
        entry.bytes = entry.pixels.sizeInBytes();
        const bool keep = entry.bOpaque || (!entry.pixels.isNull() && entry.bytes <= kBudget / 2);
        if (plain) {
            if (keep)
                Keep(entry);
        } else {
            Made(key, keep ? &entry : nullptr);
        }
        if (entry.bOpaque)
            return OpaqueForm(argb);
        // No memory for a copy: the pixels are drawn as they are.
        return entry.pixels.isNull() ? argb : entry.pixels;
    }

private:
    struct Entry {
        qint64 key;
        QImage pixels;   // null for an opaque picture
        qint64 bytes;
        bool bOpaque;
        bool bPlain;   // made by Qt's conversion under ScopedPlainPremultipliedCopies
    };

    // Ends the making of key's form, keeping the entry when there is one.
    void Made(qint64 key, const Entry* pEntry)
    {
        {
            std::lock_guard lock(m_mutex);
            m_making.erase(std::find(m_making.begin(), m_making.end(), key));
            if (pEntry)
                Add(*pEntry);
        }
        m_made.notify_all();
    }
    void Keep(const Entry& entry)
    {
        std::lock_guard lock(m_mutex);
        Add(entry);
    }
    // Under the lock.
    void Add(const Entry& entry)
    {
        m_entries.push_front(entry);
        m_bytes += entry.bytes;
        while ((m_bytes > kBudget || m_entries.size() > size_t(kMaxEntries)) && !m_entries.empty()) {
            m_bytes -= m_entries.back().bytes;
            m_entries.pop_back();
        }
    }

    // The opaque pixels read as premultiplied ones, without a copy.
    static QImage OpaqueForm(const QImage& argb)
    {
        QImage form(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
        if (argb.devicePixelRatio() != form.devicePixelRatio())
            form.setDevicePixelRatio(argb.devicePixelRatio());
        return form;
    }

    static int RowBands(const QImage& image)
    {
        return BandCount(image.height(), std::max(1, (1 << 16) / std::max(image.width(), 1)));
    }

    // True when every pixel has alpha 255. The bands stop at the first
    // pixel that is not opaque, wherever it is found.
    static bool AllOpaque(const QImage& argb)
    {
        std::atomic<bool> opaque{true};
        const int w = argb.width();
        ForEachBand(argb.height(), RowBands(argb), [&](int begin, int end) {
            for (int y = begin; y < end && opaque.load(std::memory_order_relaxed); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                QRgb all = 0xFFFFFFFFu;
                for (int x = 0; x < w; ++x)
                    all &= line[x];
                if (qAlpha(all) != 255)
                    opaque.store(false, std::memory_order_relaxed);
            }
        });
        return opaque.load();
    }

    // A premultiplied copy on fresh pixels, made in bands; null when there
    // is no memory for it.
    static QImage PremultipliedCopy(const QImage& argb)
    {
        QImage copy = NewArgbImage(argb.width(), argb.height());
        if (copy.isNull() || !copy.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied))
            return QImage();
        copy.setDevicePixelRatio(argb.devicePixelRatio());
        const int w = argb.width();
        uchar* bits = copy.bits();
        const qsizetype stride = copy.bytesPerLine();
        ForEachBand(argb.height(), RowBands(argb), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                QRgb* out = reinterpret_cast<QRgb*>(bits + stride * y);
                for (int x = 0; x < w; ++x)
                    out[x] = qPremultiply(in[x]);
            }
        });
        return copy;
    }

    std::mutex m_mutex;
    std::condition_variable m_made;
    std::list<Entry> m_entries;
    std::vector<qint64> m_making;
    qint64 m_bytes = 0;

public:
    static inline std::atomic<int> g_nPlainCopies{0};
    static inline std::atomic<qint64> g_nCopies{0};
};

DrawingForms& DrawingCache()
{
    static DrawingForms cache;
    return cache;
}

int ClampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Runs op on every pixel of the picture's top-left w x h, as ARGB. The
// picture is written through scanLine(), which detaches it from copies that
// share its pixels.
template <class Op>
void ForEachPixel(QImage& image, int w, int h, Op op)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    w = std::min(w, image.width());
    h = std::min(h, image.height());
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = op(line[x]);
    }
}

QRgb WithAlpha(QRgb c, int alpha)
{
    return (c & 0x00FFFFFFu) | (quint32(alpha) << 24);
}

// The picture turned a quarter, clockwise or not: rows of the result in
// bands over the workers, square tiles within a band so the column-wise
// reads stay in the cache. A null picture when there is no memory.
QImage TurnedQuarter(const QImage& argb, bool bClockwise)
{
    const int w = argb.width();
    const int h = argb.height();
    QImage turned = NewArgbImage(h, w);
    if (turned.isNull())
        return turned;
    const uchar* from = argb.constBits();
    const qsizetype fromStride = argb.bytesPerLine();
    uchar* to = turned.bits();
    const qsizetype toStride = turned.bytesPerLine();
    constexpr int kTile = 32;
    // Row y of the result is column y of the picture, read upward when
    // turning clockwise and downward else (from its right end).
    ForEachBand(w, BandCount(w, std::max(1, (1 << 15) / std::max(h, 1))), [&](int begin, int end) {
        for (int y0 = begin; y0 < end; y0 += kTile) {
            const int y1 = std::min(y0 + kTile, end);
            for (int x0 = 0; x0 < h; x0 += kTile) {
                const int x1 = std::min(x0 + kTile, h);
                for (int y = y0; y < y1; ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(to + toStride * y);
                    const int column = bClockwise ? y : w - 1 - y;
                    for (int x = x0; x < x1; ++x) {
                        const int row = bClockwise ? h - 1 - x : x;
                        line[x] = reinterpret_cast<const QRgb*>(from + fromStride * row)[column];
                    }
                }
            }
        }
    });
    return turned;
}

} // namespace

QImage SharedArgbPixels(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

ScopedPlainPremultipliedCopies::ScopedPlainPremultipliedCopies()
{
    DrawingForms::g_nPlainCopies.fetch_add(1);
}

ScopedPlainPremultipliedCopies::~ScopedPlainPremultipliedCopies()
{
    DrawingForms::g_nPlainCopies.fetch_sub(1);
}

qint64 PremultipliedCopiesMade()
{
    return DrawingForms::g_nCopies.load();
}

void PreparePicturePixels(const QImage& image)
{
    if (!image.isNull() && image.format() == QImage::Format_ARGB32
        && DrawingForms::g_nPlainCopies.load(std::memory_order_relaxed) == 0)
        DrawingCache().Get(image);
}

void DrawPicturePixels(QPainter& g, const QRectF& target, const QImage& image)
{
    if (image.isNull() || !g.isActive())
        return;
    const QRectF source(0, 0, image.width(), image.height());
    const QPaintEngine* engine = g.paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster && image.format() == QImage::Format_ARGB32) {
        g.drawImage(target, DrawingCache().Get(image), source);
        return;
    }
    // Other devices (PDF, printers) take the pixels as they are.
    g.drawImage(target, image, source);
}

// --- CQdImage --------------------------------------------------------------------

CQdImage::CQdImage() = default;

CQdImage::CQdImage(QPoint p1, QPoint, const QImage& bitmap, int nMaxWidth, int nMaxHeight, int bKeyColor)
{
    m_nKind = kindPicture;
    qint64 w = bitmap.width();
    qint64 h = bitmap.height();
    if (bKeyColor) {
        ImportBitmap(bitmap, kKeyColor);
    } else {
        // The element takes the picture as it is; its pixel size comes with
        // it, so the pixel operations cover the whole picture.
        m_pImage = SharedArgbPixels(bitmap);
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
    }

    const QSize fitted = FittedSize(w, h, nMaxWidth, nMaxHeight);
    m_rect = ElementRect::FromPoints(
        p1, QPoint(ClampToInt(qint64(p1.x()) + fitted.width()), ClampToInt(qint64(p1.y()) + fitted.height())));
    m_nLineWidth = 0;
    m_nDashStyle = 0;
    m_nAngle = 0;
    m_clrLine = 0xFF000000;
}

CQdImage::~CQdImage() = default;

QSize CQdImage::FittedSize(qint64 w, qint64 h, int nMaxWidth, int nMaxHeight)
{
    // Shrink by a fifth at a time until it fits; stop once nothing is left,
    // so that maxima of 10 or less cannot loop for ever.
    while ((w > qint64(nMaxWidth) - 10 || h > qint64(nMaxHeight) - 10) && (w > 0 || h > 0)) {
        w = qint64(double(w) * 0.8);
        h = qint64(double(h) * 0.8);
    }
    return QSize(ClampToInt(w), ClampToInt(h));
}

void CQdImage::ImportBitmap(const QImage& source, quint32 keyColor)
{
    WaitCursor wait;
    m_bTransparent = 0;
    const QImage src = PictureRecord::FitToRecord(source);
    m_nWidth = src.width();
    m_nHeight = src.height();
    m_pImage = src.isNull() ? QImage() : QImage(m_nWidth, m_nHeight, QImage::Format_ARGB32);
    if (m_pImage.isNull()) {
        // Nothing to import, or no memory for the pixels: an empty picture.
        m_nWidth = 0;
        m_nHeight = 0;
        return;
    }
    const int keyR = int(keyColor & 0xFF);
    const int keyG = int((keyColor >> 8) & 0xFF);
    const int keyB = int((keyColor >> 16) & 0xFF);
    for (int y = 0; y < m_nHeight; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(m_pImage.scanLine(y));
        for (int x = 0; x < m_nWidth; ++x) {
            const QRgb c = in[x];
            if (qRed(c) == keyR && qGreen(c) == keyG && qBlue(c) == keyB)
                out[x] = 0x00FFFFFF;
            else
                out[x] = c;
            if (qAlpha(c) == 0)
                m_bTransparent = 1;
        }
    }
}

void CQdImage::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring()) {
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
        PictureRecord::Write(ar, m_pImage);
    } else {
        m_bTransparent = 0;
        bool transparent = false;
        m_pImage = PictureRecord::Read(ar, &transparent);
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
        m_bTransparent = transparent ? 1 : 0;
    }
}

CElement* CQdImage::Clone() const
{
    return DeepClone();
}

bool CQdImage::SameContent(const CElement& other) const
{
    if (!SameCommonRecord(other))
        return false;
    const auto& picture = static_cast<const CQdImage&>(other);
    return m_pImage == picture.m_pImage;
}

CQdImage* CQdImage::DeepClone() const
{
    // The copy shares the pixels with this picture until either side writes
    // to them (QImage copy-on-write), so each behaves as the owner of its
    // own picture while a snapshot costs no pixel copy. Every write to
    // m_pImage therefore goes through a detaching call (scanLine(), bits(),
    // setPixel(), a QPainter on it, assignment), never through
    // constScanLine() or constBits().
    auto* pElement = new CQdImage(m_rect.TopLeft(), m_rect.BottomRight(), QImage(),
                                  std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0);
    pElement->m_pImage = SharedArgbPixels(m_pImage);
    CopyElementBase(pElement, this);
    pElement->m_nWidth = m_nWidth;
    pElement->m_nHeight = m_nHeight;
    return pElement;
}

void CQdImage::Draw(QPainter& g)
{
    DrawOnPage(g);
}

void CQdImage::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                      float fColGap, int nCellW, int nCellH)
{
    // The element's own changes come first, whatever the painter.
    ::ApplyOpacity(*this);
    if (m_nFillPattern != kFillStyleSolid)
        m_nFillPattern = kFillStyleSolid;
    if (!g.isActive())
        return;

    // Pictures are always drawn smoothed, whatever the options say.
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);

    const PlacedRect r = PlaceInCell(*this, CellPlacement{nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH});
    const QRectF rect = r.ToRectF();

    g.save();
    TurnAboutCentre(g, r, double(m_nAngle));

    // The shadow: the whole rectangle, moved by the offsets before the turn.
    if (m_bNoFill == 0 && m_bShadow != 0)
        g.fillRect(rect.translated(float(m_nShadowDX), float(m_nShadowDY)),
                   QBrush(QColor::fromRgba(ShadowArgb(*this))));

    // The frame, one unit wider than the line width; the pixels cover its
    // inner half.
    if (m_nLineWidth > 0) {
        g.setPen(ElementPen(m_clrLine, ClampToInt(qint64(m_nLineWidth) + 1), m_nDashStyle));
        g.setBrush(Qt::NoBrush);
        g.drawRect(rect);
    }

    // The pixels, their own alpha giving transparency and opacity.
    DrawPicturePixels(g, rect, m_pImage);

    g.restore();
    // The smoothing stays on, as after any shape.
    g.setRenderHint(QPainter::Antialiasing, true);
}

void CQdImage::EditBackup(int nMode)
{
    if (nMode == -1)
        return;
    if (nMode == 1) {
        QImage backup = m_nWidth > 0 && m_nHeight > 0
            ? QImage(m_nWidth, m_nHeight, QImage::Format_ARGB32) : QImage();
        if (!backup.isNull()) {
            backup.fill(Qt::transparent);
            CopyPixels(backup, m_pImage);
        }
        m_pBackup = backup;
        m_bBackup = 1;
        return;
    }
    if (!m_bBackup)
        return;
    if (!m_pBackup.isNull()) {
        // The copy comes back whole, whatever happened to the picture since
        // it was taken.
        const QSize before(m_nWidth, m_nHeight);
        m_pImage = m_pBackup;
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
        // Turned a quarter (or three) meanwhile: the rectangle turns back
        // with the pixels.
        if (before != m_pImage.size() && before.transposed() == m_pImage.size())
            TurnRectangle();
    }
    m_pBackup = QImage();
    m_bBackup = 0;
}

void CQdImage::CopyPixels(QImage& dst, const QImage& src) const
{
    if (dst.isNull() || src.isNull())
        return;
    if (dst.format() != QImage::Format_ARGB32)
        dst = dst.convertToFormat(QImage::Format_ARGB32);
    const QImage in = SharedArgbPixels(src);
    const int w = std::min({m_nWidth, dst.width(), in.width()});
    const int h = std::min({m_nHeight, dst.height(), in.height()});
    if (w <= 0 || h <= 0)
        return;
    // Pixels of its own before the bands write to them: fresh ones rather
    // than a copy of shared ones that are all written over.
    if (!dst.isDetached() && w == dst.width() && h == dst.height()) {
        QImage fresh = NewArgbImageLike(dst);
        if (!fresh.isNull())
            dst = std::move(fresh);
    }
    uchar* bits = dst.bits();
    if (!bits)
        return;
    const qsizetype stride = dst.bytesPerLine();
    ForEachBand(h, BandCount(h, std::max(1, (1 << 15) / w)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(in.constScanLine(y)), w,
                        reinterpret_cast<QRgb*>(bits + stride * y));
    });
}

void CQdImage::ResetAlpha()
{
    if (m_nOpacity == 255)
        return;
    ForEachPixel(m_pImage, m_nWidth, m_nHeight,
                 [](QRgb c) { return qAlpha(c) != 0 ? WithAlpha(c, 255) : c; });
}

void CQdImage::RestoreTransparency()
{
    ForEachPixel(m_pImage, m_nWidth, m_nHeight, [](QRgb c) {
        return qBlue(c) == 123 && qGreen(c) == 0 && qRed(c) == 0 ? WithAlpha(c, 0) : c;
    });
}

void CQdImage::ApplyOpacity()
{
    const int opacity = m_nOpacity;
    ForEachPixel(m_pImage, m_nWidth, m_nHeight,
                 [opacity](QRgb c) { return qAlpha(c) != 0 ? WithAlpha(c, opacity) : c; });
}

void CQdImage::TurnQuarter(bool bClockwise)
{
    if (!m_pImage.isNull()) {
        const QImage turned = TurnedQuarter(SharedArgbPixels(m_pImage), bClockwise);
        if (turned.isNull())
            return;   // no memory: the picture stays as it was
        m_pImage = SharedArgbPixels(turned);
    }
    std::swap(m_nWidth, m_nHeight);
    TurnRectangle();
}

void CQdImage::TurnRectangle()
{
    // The rectangle turns about its centre: width and height exchange. The
    // half of an odd difference is cut toward zero both ways, so a turn and
    // a turn back give the same rectangle.
    const qint64 w = qint64(m_rect.right) - m_rect.left;
    const qint64 h = qint64(m_rect.bottom) - m_rect.top;
    const qint64 shift = (w - h) / 2;
    const qint64 left = qint64(m_rect.left) + shift;
    const qint64 top = qint64(m_rect.top) - shift;
    m_rect = ElementRect(ClampToInt(left), ClampToInt(top), ClampToInt(left + h), ClampToInt(top + w));
}
