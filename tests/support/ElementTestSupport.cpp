/*
 * Turns elements into things a test can compare: bytes written through an in-memory archive, and
 * pixels drawn on a white image. Record and RoundTrip both write through Store, and both Render
 * overloads end in RenderDrawing at 300 by 300, whose pictures the pixel helpers can then read.
 * The wait cursor probe reports through two static objects that all probes share, so what one test
 * leaves in them is still there for the next until it is cleared.
 */
#include "ElementTestSupport.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The archive has its own scope so that it is flushed and gone before the buffer's bytes
        // are taken.
        CArchive ar(&buffer);
        write(ar);
        ar.Flush();
    }
    return buffer.data();
}

QByteArray Record(CElement& e)
{
    return Store([&](CArchive& ar) { e.Serialize(ar); });
}

std::unique_ptr<CElement> RoundTrip(const CElement& e)
{
    const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteObject(&e); });
    CArchive in(bytes);
    std::unique_ptr<CObject> obj(in.ReadObject());
    EXPECT_EQ(in.BytesLeft(), 0);
    auto* pElement = dynamic_cast<CElement*>(obj.get());
    EXPECT_NE(pElement, nullptr);
    // obj owns the same object the cast points at, so it must let go before the returned pointer
    // takes over, or the element would be deleted twice. When the cast fails, obj deletes what was
    // read and the caller gets null.
    if (pElement)
        obj.release();
    return std::unique_ptr<CElement>(pElement);
}

void ExpectCreated(const CElement& e, const CreatedShape& expected)
{
    EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, expected.name);
    EXPECT_EQ(e.m_nKind, expected.kind);
    EXPECT_EQ(e.m_rect, ElementRect(60, 30, 240, 190));
    EXPECT_EQ(e.m_nLineWidth, 1);
    EXPECT_EQ(e.m_nDashStyle, 0);
    EXPECT_EQ(e.m_nFillPattern, expected.fillStyle);
    EXPECT_EQ(e.m_clrLine, expected.line);
    EXPECT_EQ(e.m_clrFill, expected.fill);
    EXPECT_EQ(e.m_clrFill2, expected.fill2);
    EXPECT_EQ(e.m_bNoFill, expected.noFill);
    EXPECT_EQ(e.m_bShadow, expected.shadow);
    EXPECT_EQ(e.m_clrShadow, 0x808080u);
    EXPECT_EQ(e.m_nShadowAlpha, 255);
    EXPECT_EQ(e.m_nShadowDX, 8);
    EXPECT_EQ(e.m_nShadowDY, 8);
    EXPECT_EQ(e.m_nOpacity, 255);
    EXPECT_EQ(e.m_nAngle, 0);
}

void ExpectBlankFromFactory(const char* className)
{
    const CRuntimeClass* runtime = CRuntimeClass::FromName(className);
    // A failed ASSERT leaves only this function; the calling test goes on unless it wraps the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(runtime, nullptr);
    std::unique_ptr<CObject> blank(runtime->CreateObject());
    auto* pBlank = dynamic_cast<CElement*>(blank.get());
    ASSERT_NE(pBlank, nullptr);
    EXPECT_EQ(pBlank->m_nKind, 99);
    EXPECT_EQ(pBlank->m_rect, ElementRect());
    EXPECT_EQ(pBlank->m_nLineWidth, 0);
}

// The caller gets a bare new object and has to give it an owner.
CRectangle* Box(int page, ElementRect r, QRgb fill)
{
    auto* e = new CRectangle(r.TopLeft(), r.BottomRight());
    e->m_nPage = page;
    e->m_clrFill = fill;
    e->m_clrLine = fill;
    e->m_bNoFill = 0;
    e->m_nFillPattern = 1;
    e->m_bShadow = 0;
    return e;
}

CRectangle* GridHatchBox(int page, ElementRect r)
{
    // Box gives the outline the fill colour too, so the white outline adds no dark run when
    // GridLinesAcross counts the black lines.
    CRectangle* e = Box(page, r, 0xFFFFFFFF);
    e->m_nFillPattern = 11;
    e->m_clrFill2 = 0xFF000000;
    e->m_nLineWidth = 0;
    return e;
}

int GridLinesAcross(const QImage& image, const QRect& part)
{
    // A part wholly outside the picture leaves an empty rectangle, and the result is 0.
    const QRect r = part.intersected(image.rect());
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int runs = 0;
        bool dark = false;
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool d = qGray(image.pixel(x, y)) < 128;
            // A run counts once, at its first dark pixel: greys 255, 0, 0, 255, 0 make 2 runs.
            runs += d && !dark;
            dark = d;
        }
        most = std::max(most, runs);
    }
    return most;
}

void SetEveryShapeField(CElement& e)
{
    e.m_nPage = 3;
    e.m_bLocked = 1;
    e.m_clrLine = 0xFF102030;
    e.m_clrFill = 0xFF405060;
    e.m_clrFill2 = 0xFF708090;
    e.m_bShadow = 1;
    e.m_clrShadow = 0x00332211;
    e.m_nShadowAlpha = 99;
    e.m_nShadowDX = -6;
    e.m_nShadowDY = 12;
    e.m_nReserved = 5;
    e.m_nLineWidth = 4;
    e.m_nDashStyle = 3;
    e.m_nFillPattern = 17;
    e.m_bNoFill = 1;
    e.m_nAngle = 33;
    e.m_nOpacity = 140;
}

QImage RenderDrawing(const std::function<void(QPainter&)>& draw, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kWhite);
    QPainter p(&image);
    draw(p);
    return image;
}

QImage Render(const std::function<void(QPainter&)>& draw)
{
    return RenderDrawing(draw, 300, 300);
}

QImage Render(CElement& e, const std::function<void(QPainter&)>& draw)
{
    // A drawing that is given replaces the element's own, and e is then not used.
    if (draw)
        return Render(draw);
    return Render([&](QPainter& p) { e.Draw(p); });
}

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance)
{
    // The worst channel decides, alpha included: with tolerance 2, a red of 253 against 255 passes
    // and 252 fails.
    const int d = std::max({std::abs(qRed(actual) - qRed(expected)),
                            std::abs(qGreen(actual) - qGreen(expected)),
                            std::abs(qBlue(actual) - qBlue(expected)),
                            std::abs(qAlpha(actual) - qAlpha(expected))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QString::number(actual, 16).toStdString()
                                         << " is not near "
                                         << QString::number(expected, 16).toStdString();
}

bool InkNear(const QImage& image, QPoint pt, QRgb colour)
{
    // The nine pixels are read without clipping, so the point must lie at least one pixel inside
    // the picture's edge. The colour has to match exactly.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(pt + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                return false;
    return true;
}

QImage PlainConvolution(QImage image, const std::vector<int>& k, int n, int q, int b, int ex, int ey)
{
    const int w = image.width();
    const int h = image.height();
    const int half = n / 2;
    // The full size puts the skipped range out of reach, since x stays below w, so every pixel is
    // filtered.
    const qint64 mx = ex == -1 ? w : ex;
    const qint64 my = ey == -1 ? h : ey;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Skips the middle and filters the border, and a pixel is skipped only when both
            // directions agree. With w = 10 and mx = 2, columns 2 to 8 are in the skipped range;
            // with both margins 0 nothing is filtered.
            if (mx <= x && x <= w - mx && my <= y && y <= h - my)
                continue;
            qint64 s[3] = {0, 0, 0};
            // An even kernel reaches one further up and left: n = 3 covers -1 to 1, n = 4 covers
            // -2 to 1.
            for (int dy = -half; dy <= n - half - 1; ++dy) {
                // Rows and columns beyond the edge repeat the nearest edge pixel. This reads the
                // buffer being written, so pixels already filtered feed later ones.
                const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(std::clamp(y + dy, 0, h - 1)));
                for (int dx = -half; dx <= n - half - 1; ++dx) {
                    const QRgb c = row[std::clamp(x + dx, 0, w - 1)];
                    const qint64 weight = k[size_t((dy + half) * n + (dx + half))];
                    s[0] += weight * qRed(c);
                    s[1] += weight * qGreen(c);
                    s[2] += weight * qBlue(c);
                }
            }
            int v[3];
            // A divisor of 0 means no division, and the bias is added after dividing: a sum of
            // -500 with divisor 9 and bias 128 gives -55 + 128 = 73.
            for (int i = 0; i < 3; ++i)
                v[i] = int(std::clamp<qint64>(b + (q ? s[i] / q : s[i]), 0, 255));
            line[x] = qRgba(v[0], v[1], v[2], qAlpha(line[x]));
        }
    }
    return image;
}

// --- the wait cursor probe ----------------------------------------------------------

namespace {
QString CursorNow()
{
    // There is no override cursor when none has been set; that and any other shape both read as
    // "arrow".
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait") : QStringLiteral("arrow");
}
}

PM_IMPLEMENT_SERIAL(WaitCursorProbe, 0)

WaitCursorProbe::WaitCursorProbe(int page, ElementRect r)
    : CRectangle(r.TopLeft(), r.BottomRight())
{
    m_nPage = page;
}

void WaitCursorProbe::Serialize(CArchive& ar)
{
    Seen() << (ar.IsStoring() ? QStringLiteral("write: ") : QStringLiteral("read: ")) + CursorNow();
    CRectangle::Serialize(ar);
}

void WaitCursorProbe::DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                             float fColGap, int nCellW, int nCellH)
{
    Seen() << QStringLiteral("draw: ") + CursorNow();
    // Runs before the base class draws, so a test can act in the middle of a drawing command; an
    // empty function is skipped.
    if (OnDraw())
        OnDraw()();
    CRectangle::DrawAt(g, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH);
}

QStringList& WaitCursorProbe::Seen()
{
    static QStringList seen;
    return seen;
}

std::function<void()>& WaitCursorProbe::OnDraw()
{
    static std::function<void()> onDraw;
    return onDraw;
}
