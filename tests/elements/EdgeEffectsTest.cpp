// The cut edges: the outlines of the four generators, sides too short for
// their teeth, the cut-away area and the edge shadow, and the compositor as
// the effect dispatcher runs it. Then the settings dialog of the edge
// effects: its controls, the trackbar requests and the previews it sends.

#include "widgets/CLabel.h"
#include "elements/CEdgeEffectsDlg.h"
#include "elements/CQdImage.h"
#include "elements/EdgeEffects.h"
#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "platform/MessageBox.h"
#include "widgets/CColorButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QPolygon>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Generator = std::vector<QPolygon> (CCommonLib::*)(int, int, int, int) const;

QImage Picture(int w, int h, const std::function<QRgb(int x, int y)>& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

QImage Opaque(int w, int h)
{
    return Picture(w, h, [](int x, int y) { return qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, 200); });
}

std::unique_ptr<CQdImage> PictureElement(const QImage& pixels)
{
    return std::make_unique<CQdImage>(QPoint(100, 100), QPoint(0, 0), pixels, 850, 1100, 0);
}

ImageEffectParams Block(int depth, int mask, quint32 back, int shadow = 0)
{
    ImageEffectParams params;
    params.nValue1 = depth;
    params.bLeft = (mask & kSideLeft) != 0;
    params.bTop = (mask & kSideTop) != 0;
    params.bRight = (mask & kSideRight) != 0;
    params.bBottom = (mask & kSideBottom) != 0;
    params.clrBack = back;
    params.bEdgeShadow = shadow;
    return params;
}

Generator GeneratorOf(int code)
{
    switch (code) {
    case kEffectTornEdges:
        return &CCommonLib::CutTornEdges;
    case kEffectSawEdges:
        return &CCommonLib::CutSawEdges;
    case kEffectSharkEdges:
        return &CCommonLib::CutSharkEdges;
    default:
        return &CCommonLib::CutWaveEdges;
    }
}

QPolygon Points(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

const int kCutCodes[] = {kEffectTornEdges, kEffectSawEdges, kEffectSharkEdges, kEffectWaveEdges};

} // namespace

TEST(EdgeEffects, ToothAndWaveOutlines)
{
    struct Case {
        const char* name;
        Generator generator;
        int w, h, s, mask;
        std::vector<QPolygon> expected;
    };
    const Case cases[] = {
        {"shark left", &CCommonLib::CutSharkEdges, 60, 40, 10, kSideLeft,
         {Points({{0, 0}, {10, 0}, {0, 10}, {10, 20}, {0, 30}, {10, 40}, {0, 40}})}},
        {"shark left, rest", &CCommonLib::CutSharkEdges, 60, 45, 10, kSideLeft,
         {Points({{0, 0}, {10, 0}, {0, 11}, {10, 22}, {0, 33}, {10, 45}, {0, 45}})}},
        {"shark right", &CCommonLib::CutSharkEdges, 60, 40, 10, kSideRight,
         {Points({{60, 0}, {50, 0}, {60, 10}, {50, 20}, {60, 30}, {50, 40}, {60, 40}})}},
        {"shark top, rest spread", &CCommonLib::CutSharkEdges, 64, 30, 10, kSideTop,
         {Points({{0, 0}, {11, 10}, {22, 0}, {33, 10}, {43, 0}, {53, 10}, {64, 0}})}},
        {"shark bottom between the side strips", &CCommonLib::CutSharkEdges, 64, 30, 10,
         kSideBottom | kSideLeft | kSideRight,
         {Points({{0, 0}, {10, 0}, {0, 15}, {10, 30}, {0, 30}}), Points({{64, 0}, {54, 0}, {64, 15}, {54, 30}, {64, 30}}),
          Points({{10, 30}, {21, 20}, {32, 30}, {43, 20}, {54, 30}})}},
        {"saw left and bottom: the corner is the bottom's", &CCommonLib::CutSawEdges, 60, 40, 10,
         kSideLeft | kSideBottom,
         {Points({{0, 30}, {10, 20}, {0, 20}, {10, 10}, {0, 10}, {10, 0}, {0, 0}}),
          Points({{60, 40}, {50, 30}, {50, 40}, {40, 30}, {40, 40}, {30, 30}, {30, 40}, {20, 30}, {20, 40},
                  {10, 30}, {10, 40}, {0, 30}, {0, 40}})}},
        {"saw top, rest on the first teeth", &CCommonLib::CutSawEdges, 47, 30, 10, kSideTop,
         {Points({{0, 0}, {12, 10}, {12, 0}, {24, 10}, {24, 0}, {35, 10}, {35, 0}, {47, 10}, {47, 0}})}},
        {"saw right below the top", &CCommonLib::CutSawEdges, 40, 30, 10, kSideRight | kSideTop,
         {Points({{0, 0}, {10, 10}, {10, 0}, {20, 10}, {20, 0}, {30, 10}, {30, 0}, {40, 10}, {40, 0}}),
          Points({{40, 10}, {30, 20}, {40, 20}, {30, 30}, {40, 30}})}},
        {"wave left", &CCommonLib::CutWaveEdges, 40, 8, 10, kSideLeft,
         {Points({{0, 0}, {11, 0}, {13, 4}, {15, 6}, {16, 8}, {0, 8}})}},
        {"wave bottom", &CCommonLib::CutWaveEdges, 8, 40, 10, kSideBottom,
         {Points({{0, 40}, {0, 28}, {4, 26}, {6, 24}, {8, 23}, {8, 40}})}},
    };
    CCommonLib lib;
    for (const Case& c : cases) {
        EXPECT_EQ((lib.*c.generator)(c.w, c.h, c.s, c.mask), c.expected) << c.name;
    }
}

TEST(EdgeEffects, SidesTooShortForTheirTeethStayUncut)
{
    // Sides shorter than about twice the depth would give no tooth (and a
    // division by a count of 0): they draw nothing, and nothing breaks.
    CCommonLib lib;
    EXPECT_TRUE(lib.CutSharkEdges(60, 15, 10, kSideLeft | kSideRight).empty());
    EXPECT_TRUE(lib.CutSharkEdges(25, 60, 10, kSideTop | kSideBottom | kSideLeft | kSideRight).size() == 2);
    EXPECT_TRUE(lib.CutSawEdges(60, 9, 10, kSideLeft | kSideRight).empty());
    EXPECT_TRUE(lib.CutSawEdges(60, 40, 1, 15).empty());          // no half depth
    EXPECT_TRUE(lib.CutSawEdges(60, 12, 12, kSideLeft | kSideBottom).size() == 1);   // left: H - s is 0
    EXPECT_TRUE(lib.CutTornEdges(2, 2, 5, 15).empty());
    EXPECT_TRUE(lib.CutWaveEdges(1, 1, 5, 15).empty());
    for (int code : kCutCodes)
        for (int s : {0, -3})
            EXPECT_TRUE((lib.*GeneratorOf(code))(60, 40, s, 15).empty()) << code << " " << s;

    // Tiny pictures, every side set, with and without the shadow: the
    // picture keeps its size, or takes the shadow's margin.
    const QSize sizes[] = {{8, 1}, {8, 2}, {8, 3}, {9, 4}, {12, 5}};
    for (int code : kCutCodes)
        for (const QSize& size : sizes)
            for (int mask = 0; mask < 16; ++mask)
                for (int shadow : {0, 1}) {
                    QImage bitmap = Opaque(size.width(), size.height());
                    lib.ApplyEdgeEffect(nullptr, bitmap, code, 2, mask, 0x00FFFFFF, shadow, 0x006F6F6F, 5, 5, 2);
                    EXPECT_EQ(bitmap.size(), shadow ? size + QSize(11, 11) : size) << code << " " << mask;
                }
}

TEST(EdgeEffects, TornLinesAreRaggedWithinTheDepth)
{
    const int W = 80, H = 60, s = 12, h = s / 2;
    std::srand(7);
    const std::vector<QPolygon> lines = CCommonLib().CutTornEdges(W, H, s, 15);
    ASSERT_EQ(lines.size(), 4u);
    // Left line: the border at both ends, random depths below s between,
    // and the depth held for at least h rows at a time.
    const QPolygon& left = lines[0];
    ASSERT_EQ(left.size(), H);
    EXPECT_EQ(left[0], QPoint(0, 0));
    EXPECT_EQ(left[1].y(), 0);
    EXPECT_EQ(left[H - 2].y(), H);
    EXPECT_EQ(left[H - 1], QPoint(0, H));
    int nChanges = 0;
    int nLastChange = 1;
    for (int i = 2; i < H - 2; ++i) {
        EXPECT_GE(left[i].x(), 0);
        EXPECT_LT(left[i].x(), s);
        if (left[i] != left[i - 1]) {
            ++nChanges;
            EXPECT_EQ(left[i].y(), i);
            if (nLastChange > 1) {
                EXPECT_GE(i - nLastChange, h);
            }
            nLastChange = i;
        }
    }
    EXPECT_GT(nChanges, 3);
    // Right and bottom lines lie within s of their borders.
    for (const QPoint& p : lines[2])
        EXPECT_GT(p.x(), W - s);
    for (const QPoint& p : lines[3])
        EXPECT_GT(p.y(), H - s);
    EXPECT_EQ(lines[1].last(), QPoint(W, 0));
    EXPECT_EQ(lines[3].first(), QPoint(0, H));

    // The runtime's generator decides the line: the same seed, the same line.
    std::srand(7);
    EXPECT_EQ(CCommonLib().CutTornEdges(W, H, s, 15), lines);
}

TEST(EdgeEffects, CutAwayAreaTakesTheBackgroundExactly)
{
    // Through the dispatcher: on an opaque picture the area between the
    // border and each cut line is the background colour, the rest keeps its
    // pixels.
    const QImage source = Opaque(70, 50);
    const int s = 10, mask = kSideLeft | kSideTop | kSideRight | kSideBottom;
    const QRgb back = qRgb(0x30, 0x20, 0x10);
    for (int code : kCutCodes) {
        auto picture = PictureElement(source);
        const ImageEffectParams params = Block(s, mask, 0x00102030);
        std::srand(11);
        ApplyImageEffect(*picture, code, &params, nullptr);
        std::srand(11);
        const std::vector<quint8> cut =
            CCommonLib::CutAwayMask((CCommonLib().*GeneratorOf(code))(70, 50, s, mask), 70, 50);
        const QImage& result = picture->m_pImage;
        ASSERT_EQ(result.size(), source.size()) << code;
        int nCut = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x) {
                const bool bCut = cut[std::size_t(y) * 70 + std::size_t(x)] != 0;
                nCut += bCut;
                ASSERT_EQ(result.pixel(x, y), bCut ? back : source.pixel(x, y)) << code << " " << x << "," << y;
            }
        // The corners are cut (a torn line may start at depth 0), the
        // middle is not.
        if (code != kEffectTornEdges) {
            EXPECT_EQ(result.pixel(0, 0), back) << code;
            EXPECT_EQ(result.pixel(69, 49), back) << code;
        }
        EXPECT_EQ(result.pixel(35, 25), source.pixel(35, 25)) << code;
        EXPECT_GT(nCut, 4 * 20) << code;
    }
}

// The cut-away area filled the plain way: every polygon on one canvas of
// the whole picture.
std::vector<quint8> MaskOnTheWholePicture(const std::vector<QPolygon>& polygons, int W, int H)
{
    QImage canvas(W, H, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QPolygon& polygon : polygons)
            painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    std::vector<quint8> mask(std::size_t(W) * std::size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            mask[std::size_t(y) * std::size_t(W) + std::size_t(x)] = qRed(canvas.pixel(x, y)) < 128 ? 1 : 0;
    return mask;
}

TEST(EdgeEffects, CutAwayAreaIsThatOfFillingTheWholePicture)
{
    // The area is filled in short lengths along the borders with the far
    // edges of each polygon drawn straight: the pixels must be those of
    // filling every polygon on the whole picture.
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{700, 520}, {1300, 90}, {90, 1300}, {2600, 41}};
    for (int code : kCutCodes)
        for (const Size& size : sizes)
            for (int s : {3, 14, 40})
                for (int mask : {15, kSideLeft | kSideBottom, kSideTop | kSideRight}) {
                    std::srand(unsigned(s + mask));
                    const std::vector<QPolygon> polygons = (CCommonLib().*GeneratorOf(code))(size.w, size.h, s, mask);
                    ASSERT_TRUE(CCommonLib::CutAwayMask(polygons, size.w, size.h)
                                == MaskOnTheWholePicture(polygons, size.w, size.h))
                        << code << " " << size.w << "x" << size.h << " depth " << s << " mask " << mask;
                }

    // Polygons of any shape: crossing themselves, reaching beyond the
    // picture, lying wholly outside it, winding round strips and corners.
    std::mt19937 random(5);
    const auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    for (int round = 0; round < 60; ++round) {
        const int W = between(20, 900);
        const int H = between(20, 900);
        std::vector<QPolygon> polygons;
        for (int k = between(1, 4); k > 0; --k) {
            QPolygon polygon;
            const bool strip = round % 3 == 0;   // a long thin zigzag near a border
            for (int i = between(3, 400); i > 0; --i) {
                if (strip)
                    polygon << QPoint(between(-5, W + 5), between(-3, 12));
                else
                    polygon << QPoint(between(-W / 2, W + W / 2), between(-H / 2, H + H / 2));
            }
            if (strip) {
                std::sort(polygon.begin(), polygon.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
                polygon << QPoint(W + 5, -5) << QPoint(-5, -5);
            }
            polygons.push_back(polygon);
        }
        if (round % 7 == 0)
            polygons.push_back(QPolygon({QPoint(-40, -40), QPoint(-10, -30), QPoint(-20, H + 40)}));
        ASSERT_TRUE(CCommonLib::CutAwayMask(polygons, W, H) == MaskOnTheWholePicture(polygons, W, H))
            << "round " << round << " " << W << "x" << H;
    }
}

TEST(EdgeEffects, NothingToCutLeavesThePicture)
{
    const QImage source = Opaque(40, 30);
    struct Case {
        int depth, mask;
    };
    // No side and no shadow; depth + 5 not below the width; no depth.
    const Case cases[] = {{10, 0}, {35, 15}, {0, 15}, {-4, 15}};
    for (int code : kCutCodes)
        for (const Case& c : cases) {
            auto picture = PictureElement(source);
            const ImageEffectParams params = Block(c.depth, c.mask, 0x000000FF);
            ApplyImageEffect(*picture, code, &params, nullptr);
            EXPECT_EQ(picture->m_pImage, source) << code << " depth " << c.depth << " mask " << c.mask;
        }
    // 34 + 5 is below 40: that one cuts.
    auto picture = PictureElement(source);
    const ImageEffectParams params = Block(34, kSideLeft, 0x000000FF);
    ApplyImageEffect(*picture, kEffectWaveEdges, &params, nullptr);
    EXPECT_NE(picture->m_pImage, source);
}

TEST(EdgeEffects, ShadowShowsInTheRightAndBottomCuts)
{
    const int W = 80, H = 60, s = 12;
    const QRgb white = qRgb(255, 255, 255);
    const QImage red = Picture(W, H, [](int, int) { return qRgb(220, 0, 0); });
    for (int code : kCutCodes) {
        const int mask = kSideRight | kSideBottom;
        std::srand(3);
        const std::vector<quint8> cut =
            CCommonLib::CutAwayMask((CCommonLib().*GeneratorOf(code))(W, H, s, mask), W, H);
        std::srand(3);
        auto picture = PictureElement(red);
        const ImageEffectParams params = Block(s, mask, 0x00FFFFFF, 1);
        ApplyImageEffect(*picture, code, &params, nullptr);
        const QImage& result = picture->m_pImage;
        ASSERT_EQ(result.size(), QSize(W, H)) << code;
        int nDark = 0;
        int nFullShadow = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QRgb p = result.pixel(x, y);
                if (!cut[std::size_t(y) * W + std::size_t(x)]) {
                    ASSERT_EQ(p, red.pixel(x, y)) << code << " " << x << "," << y;
                    continue;
                }
                // Grey: the blurred shadow over the white background.
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << code << " " << x << "," << y;
                ASSERT_EQ(qAlpha(p), 255);
                nDark += qRed(p) < 200;
                nFullShadow += qRed(p) <= 120;
                // The shadow lies 5 right of and below the picture: the
                // margin left of and above the blurred shadow gets none.
                if (x < 2 || y < 3) {
                    ASSERT_EQ(p, white) << code << " " << x << "," << y;
                }
            }
        EXPECT_GT(nDark, 20) << code;
        EXPECT_GT(nFullShadow, 0) << code;
    }
}

TEST(EdgeEffects, CompositorWithShadowGivesALargerPictureKeepingAlpha)
{
    // Half-transparent pixels inside the outline keep their colour and
    // alpha; the cut-away areas and the margin are opaque background.
    const int W = 50, H = 40, s = 10;
    const QImage source = Picture(W, H, [](int x, int y) { return qRgba(x * 5, y * 6, 90, 60 + x); });
    QImage bitmap = source;
    CCommonLib().ApplyEdgeEffect(nullptr, bitmap, kEffectSharkEdges, s, kSideLeft, 0x00FF0000, 1, 0x006F6F6F, 5, 5, 2);
    ASSERT_EQ(bitmap.size(), QSize(W + 11, H + 11));
    EXPECT_EQ(source, Picture(W, H, [](int x, int y) { return qRgba(x * 5, y * 6, 90, 60 + x); }));   // not written
    const std::vector<quint8> cut =
        CCommonLib::CutAwayMask(CCommonLib().CutSharkEdges(W, H, s, kSideLeft), W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!cut[std::size_t(y) * W + std::size_t(x)]) {
                ASSERT_EQ(bitmap.pixel(x, y), source.pixel(x, y)) << x << "," << y;
            }
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap.pixel(W + 10, 0), qRgb(0, 0, 255));
    // The shadow beyond the right side: about the shadow colour (the
    // in-place blur carries a little of the blue background into it).
    const QRgb shade = bitmap.pixel(W + 2, H / 2);
    EXPECT_EQ(qRed(shade), qGreen(shade));
    EXPECT_GE(qBlue(shade), qRed(shade));
    EXPECT_GE(qRed(shade), 90);
    EXPECT_LE(qRed(shade), 115);

    // Without the shadow the size stays and only the cut-away area changes.
    QImage plain = source;
    CCommonLib().ApplyEdgeEffect(nullptr, plain, kEffectSharkEdges, s, kSideLeft, 0x00FF0000, 0, 0x006F6F6F, 5, 5, 2);
    ASSERT_EQ(plain.size(), source.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(plain.pixel(x, y), cut[std::size_t(y) * W + std::size_t(x)] ? qRgb(0, 0, 255) : source.pixel(x, y));

    // Other codes and a missing picture change nothing.
    QImage other = source;
    CCommonLib().ApplyEdgeEffect(nullptr, other, kEffectBevel, s, 15, 0, 1, 0, 5, 5, 2);
    EXPECT_EQ(other, source);
    QImage none;
    CCommonLib().ApplyEdgeEffect(nullptr, none, kEffectSawEdges, s, 15, 0, 1, 0, 5, 5, 2);
    EXPECT_TRUE(none.isNull());
}

// --- the settings dialog --------------------------------------------------------------------------

namespace {

// Keeps every block the dialog sends for a preview.
class RecordingEdgeDlg : public CEdgeEffectsDlg {
public:
    void ApplySettings() override
    {
        CEdgeEffectsDlg::ApplySettings();
        sent.push_back(m_params);
    }
    std::vector<ImageEffectParams> sent;
};

void Prepare(CEdgeEffectsDlg& dlg, int code, int nMin, int nMax, int nValue, const char* title)
{
    dlg.m_nEffect = code;
    dlg.m_slider.nMin = nMin;
    dlg.m_slider.nMax = nMax;
    dlg.m_slider.nValue = nValue;
    dlg.m_slider.nTickFreq = 5;
    dlg.m_slider.nPageSize = 5;
    dlg.m_slider.nLineSize = 1;
    dlg.m_slider.strTitle = QString::fromLatin1(title);
}

} // namespace

TEST(EdgeEffectsDlg, OpensWithTheOwnersSettingsAndPreviewsAtOnce)
{
    RecordingEdgeDlg dlg;
    Prepare(dlg, kEffectTornEdges, 2, 50, 15, "Torn");
    dlg.m_clrBack = 0x00102030;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edge Effects"));
    EXPECT_EQ(dlg.m_wndTitle->text(), QStringLiteral("Torn Edge Setting:"));
    EXPECT_EQ(dlg.m_wndValue->text(), QStringLiteral("15"));
    EXPECT_EQ(dlg.m_wndSlider->minimum(), 2);
    EXPECT_EQ(dlg.m_wndSlider->maximum(), 50);
    EXPECT_EQ(dlg.m_wndSlider->pageStep(), 5);
    EXPECT_EQ(dlg.m_btnColor->GetColor(), 0x00102030u);
    for (QCheckBox* box : {dlg.m_chkLeft, dlg.m_chkTop, dlg.m_chkRight, dlg.m_chkBottom}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_TRUE(dlg.m_chkShadow->isEnabled());
    EXPECT_FALSE(dlg.m_chkShadow->isChecked());
    ASSERT_EQ(dlg.sent.size(), 1u);
    EXPECT_EQ(dlg.sent[0].nValue1, 15);
    EXPECT_EQ(dlg.sent[0].SideMask(), 15);
    EXPECT_EQ(dlg.sent[0].clrBack, 0x00102030u);
    EXPECT_EQ(dlg.sent[0].bEdgeShadow, 0);

    // A second show does not start again.
    dlg.hide();
    dlg.show();
    EXPECT_EQ(dlg.sent.size(), 1u);
}

TEST(EdgeEffectsDlg, BevelAndFadeDisableWhatTheyDoNotUse)
{
    struct Case {
        int code;
        bool sides, colour, shadow;
    };
    const Case cases[] = {
        {kEffectBevel, false, false, false},
        {kEffectFadeEdges, true, true, false},
        {kEffectWaveEdges, true, true, true},
    };
    for (const Case& c : cases) {
        RecordingEdgeDlg dlg;
        Prepare(dlg, c.code, 2, 50, 12, "Beveled");
        dlg.show();
        for (QCheckBox* box : {dlg.m_chkLeft, dlg.m_chkTop, dlg.m_chkRight, dlg.m_chkBottom}) {
            EXPECT_TRUE(box->isChecked()) << c.code;
            EXPECT_EQ(box->isEnabled(), c.sides) << c.code;
        }
        EXPECT_EQ(dlg.m_btnColor->isEnabled(), c.colour) << c.code;
        EXPECT_EQ(dlg.m_chkShadow->isEnabled(), c.shadow) << c.code;
        ASSERT_EQ(dlg.sent.size(), 1u);
        EXPECT_EQ(dlg.sent[0].nValue1, 12);
    }
}

TEST(EdgeEffectsDlg, TrackbarRequestsPreviewWhenTheScrollEnds)
{
    RecordingEdgeDlg dlg;
    Prepare(dlg, kEffectTornEdges, 2, 50, 15, "Torn");
    dlg.show();
    dlg.sent.clear();

    struct Step {
        Qt::Key key;
        int expected;
    };
    // Home jumps to the maximum and End to the minimum; a line step moves
    // by the line size once, a page by the page size; the ends hold.
    const Step steps[] = {
        {Qt::Key_Right, 16}, {Qt::Key_Left, 15}, {Qt::Key_Home, 50}, {Qt::Key_Right, 50},
        {Qt::Key_End, 2},    {Qt::Key_Left, 2},  {Qt::Key_PageUp, 7},
    };
    for (const Step& step : steps) {
        QTest::keyPress(dlg.m_wndSlider, step.key);
        EXPECT_EQ(dlg.m_wndSlider->value(), step.expected) << step.key;
        EXPECT_EQ(dlg.m_wndValue->text(), QString::number(step.expected));
        EXPECT_EQ(dlg.m_slider.nValue, step.expected);
        EXPECT_EQ(dlg.m_params.nValue1, step.expected);
        const std::size_t before = dlg.sent.size();
        QTest::keyRelease(dlg.m_wndSlider, step.key);
        ASSERT_EQ(dlg.sent.size(), before + 1) << step.key;
        EXPECT_EQ(dlg.sent.back().nValue1, step.expected);
    }

    // Dragging the thumb moves without a preview until the end of the
    // scroll; positions beyond the range are clamped.
    dlg.sent.clear();
    dlg.OnHScroll(CEdgeEffectsDlg::SB_THUMBTRACK, 33);
    dlg.OnHScroll(CEdgeEffectsDlg::SB_THUMBTRACK, 80);
    EXPECT_EQ(dlg.m_wndSlider->value(), 50);
    EXPECT_TRUE(dlg.sent.empty());
    dlg.OnHScroll(CEdgeEffectsDlg::SB_THUMBPOSITION, -4);
    dlg.OnHScroll(CEdgeEffectsDlg::SB_ENDSCROLL, 0);
    ASSERT_EQ(dlg.sent.size(), 1u);
    EXPECT_EQ(dlg.sent[0].nValue1, 2);
}

TEST(EdgeEffectsDlg, SidesShadowAndColourPreviewAtOnce)
{
    RecordingEdgeDlg dlg;
    Prepare(dlg, kEffectSawEdges, 2, 50, 15, "Saw");
    dlg.show();
    dlg.sent.clear();

    QTest::mouseClick(dlg.m_chkTop, Qt::LeftButton);
    QTest::mouseClick(dlg.m_chkShadow, Qt::LeftButton);
    ASSERT_EQ(dlg.sent.size(), 2u);
    EXPECT_EQ(dlg.sent[0].SideMask(), kSideLeft | kSideRight | kSideBottom);
    EXPECT_EQ(dlg.sent[1].bEdgeShadow, 1);
    EXPECT_EQ(dlg.sent[1].nValue1, 15);

    // A colour is stored and sent; the button's default keeps the colour.
    dlg.OnColorChanged(0x00336699);
    EXPECT_EQ(dlg.m_clrBack, 0x00336699u);
    EXPECT_EQ(dlg.sent.back().clrBack, 0x00336699u);
    dlg.OnColorChanged(-1);
    EXPECT_EQ(dlg.m_clrBack, 0x00336699u);
    EXPECT_EQ(dlg.m_btnColor->GetColor(), 0x00336699u);
    EXPECT_EQ(dlg.sent.back().clrBack, 0x00336699u);
    EXPECT_EQ(dlg.sent.size(), 4u);
}

TEST(EdgeEffectsDlg, ColourButtonAndModalRun)
{
    RecordingEdgeDlg dlg;
    Prepare(dlg, kEffectSharkEdges, 2, 50, 15, "Shark");

    // The dialog runs through RunModalDialog; OK closes it with OK. The
    // colour button's chooser is answered first.
    int nChooser = 0;
    const DialogResponder previous = SetDialogResponder([&](QDialog& shown) {
        if (&shown != &dlg) {
            ++nChooser;
            auto* chooser = qobject_cast<QColorDialog*>(&shown);
            if (!chooser)
                return int(QDialog::Rejected);
            chooser->setCurrentColor(QColor(0x11, 0x22, 0x33));
            return int(QDialog::Accepted);
        }
        // The button offers its menu; "More Colors..." asks the chooser.
        QTest::mouseClick(dlg.m_btnColor, Qt::LeftButton);
        QMenu* menu = dlg.m_btnColor->GetMenu();
        EXPECT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->text() == CColorButton::MoreColorsText())
                action->trigger();
        menu->close();
        QTest::mouseClick(dlg.m_btnOk, Qt::LeftButton);
        return dlg.result();
    });
    const int result = RunModalDialog(dlg);
    SetDialogResponder(previous);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(nChooser, 1);
    EXPECT_EQ(dlg.m_clrBack, 0x00332211u);
    ASSERT_EQ(dlg.sent.size(), 2u);
    EXPECT_EQ(dlg.sent[1].clrBack, 0x00332211u);
}
