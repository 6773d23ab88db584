// Image filters and the effect dispatcher: each filter's numbers on small
// pictures of known pixels, the border pixels, levels far outside the
// dialogs' ranges, the edit backup and the copies that share pixels.

#include "elements/ImageEffectDispatch.h"
#include "elements/CQdImage.h"
#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"
#include "platform/ParallelWork.h"

#include "ElementTestSupport.h"
#include "TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QRgb Grey(int v, int alpha = 255)
{
    return qRgba(v, v, v, alpha);
}

QImage Picture(int w, int h, const std::function<QRgb(int x, int y)>& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

QImage Filled(int w, int h, QRgb colour)
{
    return Picture(w, h, [colour](int, int) { return colour; });
}

// A picture in which every pixel differs, with an alpha that varies too.
QImage Varied(int w, int h)
{
    return Picture(w, h, [](int x, int y) {
        return qRgba((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * 17 ^ y * 29) & 0xFF,
                     0x40 + ((x + y) % 4) * 0x30);
    });
}

// One row of grey pixels.
QImage GreyRow(const std::vector<int>& values)
{
    return Picture(int(values.size()), 1, [&](int x, int) { return Grey(values[size_t(x)]); });
}

std::vector<int> RedRow(const QImage& image, int y = 0)
{
    std::vector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(qRed(image.pixel(x, y)));
    return out;
}

std::vector<int> RedColumn(const QImage& image, int x)
{
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y)
        out.push_back(qRed(image.pixel(x, y)));
    return out;
}

bool AlphaKept(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return false;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (qAlpha(before.pixel(x, y)) != qAlpha(after.pixel(x, y)))
                return false;
    return true;
}

// Runs one filter on a copy of the picture and returns the result.
QImage Filtered(const QImage& source, const std::function<void(CImageFilter&, QImage&)>& run)
{
    QImage image = source;
    CImageFilter filter(image.width(), image.height());
    run(filter, image);
    return image;
}

std::unique_ptr<CQdImage> PictureElement(const QImage& pixels)
{
    auto picture = std::make_unique<CQdImage>(QPoint(100, 100), QPoint(0, 0), pixels, 850, 1100, 0);
    return picture;
}

ImageEffectParams Block(int value1, int mask = 1, quint32 back = 0xFFFFFFFFu)
{
    ImageEffectParams params;
    params.nValue1 = value1;
    params.bLeft = (mask & kSideLeft) != 0;
    params.bTop = (mask & kSideTop) != 0;
    params.bRight = (mask & kSideRight) != 0;
    params.bBottom = (mask & kSideBottom) != 0;
    params.clrBack = back;
    return params;
}

// Installs an edge compositor for the lifetime of the object.
class ScopedCompositor {
public:
    explicit ScopedCompositor(EdgeEffectCompositor compositor)
        : m_previous(InstallEdgeEffectCompositor(std::move(compositor)))
    {
    }
    ~ScopedCompositor() { InstallEdgeEffectCompositor(std::move(m_previous)); }

private:
    EdgeEffectCompositor m_previous;
};

} // namespace

// --- the block ------------------------------------------------------------------------------------

TEST(ImageEffectParams, DefaultsAndSideMask)
{
    const ImageEffectParams params;
    EXPECT_EQ(params.nValue1, 0);
    EXPECT_EQ(params.nValue2, 0);
    EXPECT_EQ(params.nValue3, 0);
    EXPECT_EQ(params.clrBack, 0xFFFFFFFFu);
    EXPECT_EQ(params.SideMask(), 1);   // left only
    EXPECT_EQ(params.bEdgeShadow, 0);
    EXPECT_EQ(Block(0, 15).SideMask(), 15);
    EXPECT_EQ(Block(0, 2 | 8).SideMask(), 10);
    // Nine 32-bit fields in their order.
    EXPECT_EQ(sizeof(ImageEffectParams), 36u);
    EXPECT_EQ(offsetof(ImageEffectParams, clrBack), 12u);
    EXPECT_EQ(offsetof(ImageEffectParams, bEdgeShadow), 32u);
}

// --- lookup tables --------------------------------------------------------------------------------

TEST(ImageFilters, LookupTablesAtKnownAmounts)
{
    struct Case {
        bool contrast;
        int amount;
        int in;
        int out;
    };
    const Case cases[] = {
        {false, 250, 4, 204},    // gain 51
        {false, 250, 5, 255},
        {false, 250, 0, 0},
        {false, -250, 200, 3},   // 200 x 5 / 255 = 3.92
        {false, -250, 255, 5},
        {false, 0, 77, 77},
        {false, 100, 100, 164},  // 100 x 255 / 155 = 164.5
        {false, -100, 255, 155},
        {true, 0, 0, 0},
        {true, 0, 200, 200},
        {true, 64, 64, 64},      // gain 2, offset -64
        {true, 64, 96, 128},
        {true, 64, 20, 0},
        {true, 64, 200, 255},
        {true, -64, 100, 114},   // gain 0.5, offset +64
        {true, -64, 0, 64},
        {true, 115, 130, 255},
        {true, -115, 255, 140},  // 13 / 128 x 255 + 115 = 140.9
    };
    for (const Case& c : cases) {
        quint8 table[256];
        if (c.contrast)
            CImageFilter::BuildContrastTable(c.amount, table);
        else
            CImageFilter::BuildBrightnessTable(c.amount, table);
        EXPECT_EQ(table[c.in], c.out) << (c.contrast ? "contrast " : "brightness ") << c.amount << " at " << c.in;
    }
}

TEST(ImageFilters, LookupTablesAtAmountsBeyondTheirLimits)
{
    // Brightness 255 would divide by zero and more would turn the gain
    // negative: every amount from 254 up gives 0 for 0 and 255 for the rest.
    for (int amount : {254, 255, 256, 1000, INT_MAX}) {
        quint8 table[256];
        CImageFilter::BuildBrightnessTable(amount, table);
        EXPECT_EQ(table[0], 0) << amount;
        for (int i = 1; i < 256; ++i)
            ASSERT_EQ(table[i], 255) << amount << " at " << i;
    }
    for (int amount : {-255, -256, INT_MIN}) {
        quint8 table[256];
        CImageFilter::BuildBrightnessTable(amount, table);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(table[i], 0) << amount << " at " << i;
    }
    // Contrast 128 would divide by zero: from 127 up the table is that of
    // 127; from -128 down everything is the middle grey.
    quint8 at127[256];
    CImageFilter::BuildContrastTable(127, at127);
    for (int amount : {128, 129, 1000, INT_MAX}) {
        quint8 table[256];
        CImageFilter::BuildContrastTable(amount, table);
        EXPECT_TRUE(std::equal(table, table + 256, at127)) << amount;
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[255], 255);
    }
    for (int amount : {-128, -129, INT_MIN}) {
        quint8 table[256];
        CImageFilter::BuildContrastTable(amount, table);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(table[i], 128) << amount << " at " << i;
    }
}

// --- per-pixel filters ----------------------------------------------------------------------------

TEST(ImageFilters, PerPixelFiltersAtKnownPixels)
{
    // Each filter on a row of pixels, with the alpha of each kept.
    const QImage source = Picture(4, 1, [](int x, int) {
        const QRgb pixels[] = {qRgba(10, 200, 30, 255), qRgba(0, 128, 255, 200), Grey(77, 10), qRgba(255, 5, 0, 0)};
        return pixels[x];
    });
    struct Case {
        const char* name;
        std::function<void(CImageFilter&, QImage&)> run;
        QRgb expected[4];
    };
    const Case cases[] = {
        // (0.11 B + 0.59 G) + 0.3 R: 124.3, 103.57, grey kept, 79.45
        {"grey", [](CImageFilter& f, QImage& i) { f.Grayscale(i); },
         {Grey(124), Grey(103, 200), Grey(77, 10), Grey(79, 0)}},
        {"threshold 100", [](CImageFilter& f, QImage& i) { f.Threshold(i, 100); },
         {Grey(255), Grey(255, 200), Grey(0, 10), Grey(0, 0)}},
        {"invert", [](CImageFilter& f, QImage& i) { f.Invert(i); },
         {qRgba(245, 55, 225, 255), qRgba(255, 127, 0, 200), Grey(178, 10), qRgba(0, 250, 255, 0)}},
        {"solarize 0", [](CImageFilter& f, QImage& i) { f.Solarize(i, 0); },
         {qRgba(245, 55, 225, 255), qRgba(0, 127, 0, 200), Grey(178, 10), qRgba(0, 250, 0, 0)}},
        {"solarize 128", [](CImageFilter& f, QImage& i) { f.Solarize(i, 128); },
         {qRgba(10, 55, 30, 255), qRgba(0, 128, 0, 200), Grey(77, 10), qRgba(0, 5, 0, 0)}},
        {"brightness 250", [](CImageFilter& f, QImage& i) { f.Brightness(i, 250); },
         {qRgba(255, 255, 255, 255), qRgba(0, 255, 255, 200), Grey(255, 10), qRgba(255, 255, 0, 0)}},
        {"brightness -250", [](CImageFilter& f, QImage& i) { f.Brightness(i, -250); },
         {qRgba(0, 3, 0, 255), qRgba(0, 2, 5, 200), Grey(1, 10), qRgba(5, 0, 0, 0)}},
        {"contrast 64", [](CImageFilter& f, QImage& i) { f.Contrast(i, 64); },
         {qRgba(0, 255, 0, 255), qRgba(0, 192, 255, 200), Grey(90, 10), qRgba(255, 0, 0, 0)}},
        // red x 51, green x 5/255, blue as it is
        {"colour balance", [](CImageFilter& f, QImage& i) { f.ColorBalance(i, 250, -250, 0); },
         {qRgba(255, 3, 30, 255), qRgba(0, 2, 255, 200), qRgba(255, 1, 77, 10), qRgba(255, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        const QImage result = Filtered(source, c.run);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.pixel(x, 0), c.expected[x]) << c.name << " pixel " << x << " is "
                                                         << std::hex << result.pixel(x, 0);
    }
}

TEST(ImageFilters, GreyAndThresholdUseTheGreyValueAsComputed)
{
    // Grey pixels stay bit for bit.
    const QImage greys = Picture(256, 1, [](int x, int) { return Grey(x, x); });
    EXPECT_EQ(Filtered(greys, [](CImageFilter& f, QImage& i) { f.Grayscale(i); }), greys);

    // The threshold computes the grey value of grey pixels too: 128 stays
    // at 128 (black at level 128), 129 comes out above it (white), and 23
    // comes out as 22.999..., cut to 22 (black at level 22).
    struct Case {
        int grey, level, expected;
    };
    for (const Case& c : {Case{128, 128, 0}, Case{129, 128, 255}, Case{23, 22, 0}, Case{24, 22, 255},
                          Case{0, -1, 255}, Case{255, 255, 0}}) {
        const QImage result = Filtered(Filled(1, 1, Grey(c.grey)), [&](CImageFilter& f, QImage& i) { f.Threshold(i, c.level); });
        EXPECT_EQ(result.pixel(0, 0), Grey(c.expected)) << c.grey << " at level " << c.level;
    }

    // Every colour, at levels across the range, decides as its grey value
    // computed in full does.
    QImage colours(4096, 4096, QImage::Format_ARGB32);
    for (int y = 0; y < 4096; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(colours.scanLine(y));
        for (int x = 0; x < 4096; ++x)
            line[x] = 0x80000000u | quint32(y) << 12 | quint32(x);
    }
    for (int level : {0, 77, 200, 254}) {
        const QImage result = Filtered(colours, [&](CImageFilter& f, QImage& i) { f.Threshold(i, level); });
        for (int y = 0; y < 4096; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
            const QRgb* out = reinterpret_cast<const QRgb*>(result.constScanLine(y));
            for (int x = 0; x < 4096; ++x) {
                const double v = (0.11 * qBlue(in[x]) + 0.59 * qGreen(in[x])) + 0.3 * qRed(in[x]);
                const QRgb expected = Grey(int(std::clamp(v, 0.0, 255.0)) > level ? 255 : 0, 0x80);
                if (out[x] != expected)
                    FAIL() << std::hex << in[x] << " at level " << std::dec << level;
            }
        }
    }
}

TEST(ImageFilters, EmbossComparesWithTheNeighbourFurtherOn)
{
    // A flat picture is middle grey everywhere.
    const QImage flat = Filtered(Filled(6, 5, qRgba(90, 20, 200, 77)), [](CImageFilter& f, QImage& i) { f.Emboss(i, 3); });
    EXPECT_EQ(flat, Filled(6, 5, Grey(128, 77)));

    // On a varied picture the result is that of working from an untouched
    // copy, the neighbour held inside the picture; for negative depths too.
    const QImage source = Varied(9, 7);
    for (int depth : {0, 1, 3, 8, 50, INT_MAX, -2, INT_MIN}) {
        const QImage result = Filtered(source, [&](CImageFilter& f, QImage& i) { f.Emboss(i, depth); });
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                const qint64 d = depth;
                const QRgb c = source.pixel(x, y);
                const QRgb n = source.pixel(int(std::clamp<qint64>(x + d, 0, 8)), int(std::clamp<qint64>(y + d, 0, 6)));
                const int v = std::clamp(((qRed(c) - qRed(n) + 128) + (qGreen(c) - qGreen(n) + 128)
                                          + (qBlue(c) - qBlue(n) + 128)) / 3, 0, 255);
                ASSERT_EQ(result.pixel(x, y), Grey(v, qAlpha(c))) << "depth " << depth << " at " << x << "," << y;
            }
        }
    }
    // White against black: 383 clamps to 255; black against white: -127
    // clamps to 0. The last corner compares with itself: 128.
    const QImage edge = Filtered(GreyRow({255, 0, 0}), [](CImageFilter& f, QImage& i) { f.Emboss(i, 1); });
    EXPECT_EQ(RedRow(edge), (std::vector<int>{255, 128, 128}));
    const QImage edge2 = Filtered(GreyRow({0, 255, 255}), [](CImageFilter& f, QImage& i) { f.Emboss(i, 1); });
    EXPECT_EQ(RedRow(edge2), (std::vector<int>{0, 128, 128}));
}

// --- fade and bevel -------------------------------------------------------------------------------

TEST(ImageFilters, FadeEdgesBandsAndSteps)
{
    // 10 percent of a 200-pixel-wide black picture: 20 columns each side.
    const QImage black = Filled(200, 10, Grey(0, 99));
    const QImage both = Filtered(black, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 10, kSideLeft | kSideRight, 0x00FFFFFF); });
    const std::vector<int> row = RedRow(both, 5);
    // Left: the outermost column takes the colour, t = 20 - x, step 12.75.
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[1], 242);
    EXPECT_EQ(row[19], 12);
    EXPECT_EQ(row[20], 0);
    EXPECT_EQ(row[179], 0);
    // Right: t = x - 180, one step short of the colour at the border.
    EXPECT_EQ(row[180], 0);
    EXPECT_EQ(row[181], 12);
    EXPECT_EQ(row[199], 242);
    EXPECT_TRUE(AlphaKept(black, both));

    // The colour is an RGB value (0x00BBGGRR); -1 reads as white.
    const QImage coloured = Filtered(black, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 10, kSideLeft, 0x001E140A); });
    EXPECT_EQ(coloured.pixel(0, 0), qRgba(10, 20, 30, 99));
    const QImage minusOne = Filtered(black, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 10, kSideLeft, 0xFFFFFFFF); });
    EXPECT_EQ(minusOne.pixel(0, 0), Grey(255, 99));

    // Rows: 10 percent of 100 rows is 10; the corner is faded by both sides,
    // the bottom after the right: 242, then 9 x 1.3 more = 253.
    const QImage tall = Filled(200, 100, Grey(0));
    const QImage corner = Filtered(tall, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 10, kSideRight | kSideBottom | kSideTop, 0x00FFFFFF); });
    EXPECT_EQ(qRed(corner.pixel(100, 0)), 255);
    EXPECT_EQ(qRed(corner.pixel(100, 9)), 25);    // t = 1 of 10: 25.5
    EXPECT_EQ(qRed(corner.pixel(100, 10)), 0);
    EXPECT_EQ(qRed(corner.pixel(100, 90)), 0);
    EXPECT_EQ(qRed(corner.pixel(100, 99)), 229);  // t = 9 of 10
    EXPECT_EQ(qRed(corner.pixel(199, 50)), 242);
    EXPECT_EQ(qRed(corner.pixel(199, 99)), 253);
    EXPECT_EQ(qRed(corner.pixel(0, 50)), 0);      // the left side was not chosen

    // No side, no percentage: nothing changes.
    EXPECT_EQ(Filtered(tall, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 10, 0, 0x00FFFFFF); }), tall);
    EXPECT_EQ(Filtered(tall, [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 0, 15, 0x00FFFFFF); }), tall);
}

TEST(ImageFilters, FadeEdgesPercentagesOutsideTheRange)
{
    const QImage source = Varied(30, 20);
    const auto fade = [&](int percent) {
        return Filtered(source, [=](CImageFilter& f, QImage& i) { f.FadeEdges(i, percent, 15, 0x00808080); });
    };
    const QImage full = fade(100);
    EXPECT_NE(full, source);
    for (int percent : {101, 1000, INT_MAX})
        EXPECT_EQ(fade(percent), full) << percent;
    for (int percent : {-1, -1000, INT_MIN})
        EXPECT_EQ(fade(percent), source) << percent;
}

TEST(ImageFilters, BevelBandsMeetOnMitres)
{
    // 100 x 50 at 20 percent: bands 10 deep, 12.8 per step.
    const QImage grey = Filled(100, 50, Grey(128, 60));
    const QImage bevel = Filtered(grey, [](CImageFilter& f, QImage& i) { f.Bevel(i, 20); });
    EXPECT_TRUE(AlphaKept(grey, bevel));
    // Left band, lightening from +128 at the border.
    EXPECT_EQ(RedRow(bevel, 25)[0], 255);
    EXPECT_EQ(RedRow(bevel, 25)[5], 192);
    EXPECT_EQ(RedRow(bevel, 25)[9], 140);
    EXPECT_EQ(RedRow(bevel, 25)[10], 128);
    // Right band, darkening, one step short at the border.
    EXPECT_EQ(RedRow(bevel, 25)[89], 128);
    EXPECT_EQ(RedRow(bevel, 25)[90], 128);
    EXPECT_EQ(RedRow(bevel, 25)[91], 116);
    EXPECT_EQ(RedRow(bevel, 25)[99], 13);
    // Top band lightening, bottom band darkening.
    EXPECT_EQ(RedColumn(bevel, 50)[0], 255);
    EXPECT_EQ(RedColumn(bevel, 50)[9], 140);
    EXPECT_EQ(RedColumn(bevel, 50)[10], 128);
    EXPECT_EQ(RedColumn(bevel, 50)[40], 128);
    EXPECT_EQ(RedColumn(bevel, 50)[41], 116);
    EXPECT_EQ(RedColumn(bevel, 50)[49], 13);
    // Corners: the top row belongs to the top band, the right column at
    // the bottom to the right band; nothing is changed twice.
    EXPECT_EQ(qRed(bevel.pixel(0, 0)), 255);
    EXPECT_EQ(qRed(bevel.pixel(99, 0)), 255);
    EXPECT_EQ(qRed(bevel.pixel(99, 49)), 13);
    EXPECT_EQ(qRed(bevel.pixel(0, 49)), 255);      // left band: t = 10
    EXPECT_EQ(qRed(bevel.pixel(3, 3)), 128 + 89);   // top band, row 3: t = 7, 89.6
    EXPECT_EQ(qRed(bevel.pixel(2, 3)), 128 + 102);  // left band, column 2: t = 8, 102.4
    EXPECT_EQ(qRed(bevel.pixel(10, 10)), 128);      // inside

    // With a depth of 0 nothing changes; percentages beyond 100 are 100.
    EXPECT_EQ(Filtered(grey, [](CImageFilter& f, QImage& i) { f.Bevel(i, 1); }), grey);   // 1 % of 50: 0
    EXPECT_EQ(Filtered(grey, [](CImageFilter& f, QImage& i) { f.Bevel(i, -30); }), grey);
    const QImage full = Filtered(grey, [](CImageFilter& f, QImage& i) { f.Bevel(i, 100); });
    EXPECT_EQ(Filtered(grey, [](CImageFilter& f, QImage& i) { f.Bevel(i, INT_MAX); }), full);
}

// --- convolutions ---------------------------------------------------------------------------------

TEST(ImageFilters, ConvolutionWorksInPlace)
{
    struct Case {
        const char* name;
        std::vector<int> row;
        std::function<void(CImageFilter&, QImage&)> run;
        std::vector<int> expected;
    };
    const int blur[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int sharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    const int doubled[1] = {2};
    const Case cases[] = {
        // The filtered pixels to the left enter the sums: the blur smears
        // to the right (from an untouched copy it would be 150 50 50 0 0).
        {"blur", {250, 0, 0, 0, 0}, [&](CImageFilter& f, QImage& i) { f.Convolve(i, blur, 5, 25, 0, -1, -1); },
         {150, 60, 42, 20, 12}},
        // The sharpen builds on the sharpened neighbour (untouched: 100 43 255).
        {"sharpen", {100, 100, 200}, [&](CImageFilter& f, QImage& i) { f.Convolve(i, sharpen, 3, 7, 0, -1, -1); },
         {100, 57, 255}},
        {"flat sharpen", {90, 90, 90}, [&](CImageFilter& f, QImage& i) { f.Convolve(i, sharpen, 3, 7, 0, -1, -1); },
         {90, 90, 90}},
        // Divisor 0 divides by nothing; the bias is added.
        {"divisor 0", {0, 50, 200}, [&](CImageFilter& f, QImage& i) { f.Convolve(i, doubled, 1, 0, 10, -1, -1); },
         {10, 110, 255}},
        {"negative bias", {0, 50, 200}, [&](CImageFilter& f, QImage& i) { f.Convolve(i, doubled, 1, 1, -120, -1, -1); },
         {0, 0, 255}},
    };
    for (const Case& c : cases) {
        const QImage source = GreyRow(c.row);
        const QImage result = Filtered(source, c.run);
        EXPECT_EQ(RedRow(result), c.expected) << c.name;
        EXPECT_TRUE(AlphaKept(source, result)) << c.name;
    }
}

TEST(ImageFilters, ConvolutionMatchesPlainSumsInPlace)
{
    const auto box = BoxKernel;
    const ConvolutionCase cases[] = {
        {"blur 5", 5, box(5), 25, 0, -1, -1},
        {"sharpen", 3, {-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0, -1, -1},
        {"strong sharpen", 3, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0, -1, -1},
        {"box 11 with margins", 11, box(11), 121, 0, 4, 3},
        {"box 3, margin x only", 3, box(3), 9, 0, 2, -1},
        {"box 2 (even)", 2, box(2), 4, 3, -1, -1},
        {"box 4 (even), divisor 0", 4, box(4), 0, -300, -1, -1},
        {"uneven weights", 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0, -1, -1},
        {"emboss-like", 3, {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 128, -1, -1},
        {"wide box on a narrow picture", 9, box(9), 81, 5, -1, -1},
    };
    for (const QImage& source : {Varied(13, 9), Varied(3, 17), Varied(1, 1), Varied(2, 5)}) {
        for (const ConvolutionCase& c : cases) {
            const QImage result = Filtered(source, [&](CImageFilter& f, QImage& i) {
                f.Convolve(i, c.kernel.data(), c.n, c.divisor, c.bias, c.ex, c.ey);
            });
            EXPECT_EQ(result, PlainConvolution(source, c.kernel, c.n, c.divisor, c.bias, c.ex, c.ey))
                << c.name << " on " << source.width() << " x " << source.height();
        }
    }
}

TEST(ImageFilters, BoxBlurSkipsTheExcludedMiddle)
{
    // A checkerboard, which any blur changes everywhere.
    const QImage board = Picture(20, 16, [](int x, int y) { return Grey((x + y) % 2 ? 255 : 0, 200); });
    const QImage blurred = Filtered(board, [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 2, 5, 4); });
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inner = 5 <= x && x <= 15 && 4 <= y && y <= 12;
            if (inner)
                ASSERT_EQ(blurred.pixel(x, y), board.pixel(x, y)) << x << "," << y;
            else
                ASSERT_NE(blurred.pixel(x, y), board.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(AlphaKept(board, blurred));

    // Level 2 is the 5 x 5 box; levels outside 1 to 5 do nothing.
    const int box[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Filtered(board, [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 2, -1, -1); }),
              Filtered(board, [&](CImageFilter& f, QImage& i) { f.Convolve(i, box, 5, 25, 0, -1, -1); }));
    for (int level : {0, 6, -1, INT_MAX})
        EXPECT_EQ(Filtered(board, [=](CImageFilter& f, QImage& i) { f.BoxBlur(i, level, -1, -1); }), board) << level;
    EXPECT_NE(Filtered(board, [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 5, -1, -1); }), board);
}

TEST(ImageFilters, ConvolutionGuards)
{
    const QImage source = Varied(7, 5);
    const int one[1] = {1};
    // No kernel or no size: nothing. Margins far out: nothing skipped or
    // everything skipped, and no endless loop.
    EXPECT_EQ(Filtered(source, [](CImageFilter& f, QImage& i) { f.Convolve(i, nullptr, 3, 1, 0, -1, -1); }), source);
    EXPECT_EQ(Filtered(source, [&](CImageFilter& f, QImage& i) { f.Convolve(i, one, 0, 1, 0, -1, -1); }), source);
    EXPECT_EQ(Filtered(source, [&](CImageFilter& f, QImage& i) { f.Convolve(i, one, -3, 1, 0, -1, -1); }), source);
    const int big[9] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    for (int margin : {INT_MIN, -2, 0, 3, INT_MAX}) {
        const QImage result = Filtered(source, [&](CImageFilter& f, QImage& i) { f.Convolve(i, big, 3, 1, INT_MAX, margin, margin); });
        EXPECT_TRUE(AlphaKept(source, result)) << margin;
    }
}

// --- guards and formats ---------------------------------------------------------------------------

TEST(ImageFilters, ExtremeLevelsStayInsideThePicture)
{
    const QImage source = Varied(13, 9);
    const std::function<void(CImageFilter&, QImage&, int)> filters[] = {
        [](CImageFilter& f, QImage& i, int v) { f.Brightness(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.Contrast(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.ColorBalance(i, v, v == INT_MIN ? INT_MAX : -v, v / 2); },
        [](CImageFilter& f, QImage& i, int v) { f.Threshold(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.Solarize(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.Emboss(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.FadeEdges(i, v, 15, quint32(v)); },
        [](CImageFilter& f, QImage& i, int v) { f.Bevel(i, v); },
        [](CImageFilter& f, QImage& i, int v) { f.BoxBlur(i, v, v, v); },
    };
    for (const auto& run : filters) {
        for (int level : {INT_MIN, -1000, -256, -1, 0, 1, 128, 255, 256, 1000, INT_MAX}) {
            QImage image = source;
            CImageFilter filter(13, 9);
            run(filter, image, level);
            ASSERT_EQ(image.size(), source.size());
            ASSERT_TRUE(AlphaKept(source, image)) << level;
        }
    }
}

TEST(ImageFilters, PictureSizeAndFormat)
{
    // A filter made larger than the picture works on what the picture has;
    // a smaller one leaves the rest as it is.
    const QImage source = Filled(4, 3, qRgba(10, 20, 30, 40));
    QImage image = source;
    CImageFilter(100, 100).Invert(image);
    EXPECT_EQ(image, Filled(4, 3, qRgba(245, 235, 225, 40)));
    image = source;
    CImageFilter(2, 1).Invert(image);
    EXPECT_EQ(image.pixel(1, 0), qRgba(245, 235, 225, 40));
    EXPECT_EQ(image.pixel(2, 0), source.pixel(2, 0));
    EXPECT_EQ(image.pixel(0, 1), source.pixel(0, 1));

    // Another format becomes ARGB32 first.
    QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    CImageFilter(4, 3).Invert(rgb);
    EXPECT_EQ(rgb.format(), QImage::Format_ARGB32);
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(245, 235, 225));

    // No pixels, or no size: nothing, and no failure.
    QImage empty;
    CImageFilter(4, 3).Grayscale(empty);
    CImageFilter(4, 3).Bevel(empty, 20);
    EXPECT_TRUE(empty.isNull());
    image = source;
    CImageFilter(0, 0).Invert(image);
    CImageFilter(-5, 7).FlipVertical(image);
    EXPECT_EQ(image, source);

    // CopyPixels copies the filter's size, within both pictures.
    QImage dst = Filled(3, 3, 0);
    CImageFilter(2, 5).CopyPixels(dst, Varied(4, 4));
    EXPECT_EQ(dst.pixel(1, 2), Varied(4, 4).pixel(1, 2));
    EXPECT_EQ(dst.pixel(2, 0), 0u);
}

// --- the dispatcher -------------------------------------------------------------------------------

TEST(ImageEffects, MirrorsAndQuarterTurns)
{
    const QImage source = Varied(3, 2);
    auto picture = PictureElement(source);
    ApplyImageEffect(*picture, kEffectFlipHorizontal, nullptr, nullptr);
    EXPECT_EQ(picture->m_pImage, source.mirrored(true, false));
    ApplyImageEffect(*picture, kEffectFlipVertical, nullptr, nullptr);
    EXPECT_EQ(picture->m_pImage, source.mirrored(true, true));

    // A 300 x 100 picture turned right is 100 x 300, and its rectangle
    // turns about its centre so that it is not drawn squashed.
    auto wide = PictureElement(Picture(300, 100, [](int x, int y) { return qRgb(x & 0xFF, y, x >> 8); }));
    wide->m_rect = ElementRect(100, 100, 400, 200);
    ApplyImageEffect(*wide, kEffectRotateRight, nullptr, nullptr);
    EXPECT_EQ(wide->m_pImage.size(), QSize(100, 300));
    EXPECT_EQ(wide->m_nWidth, 100);
    EXPECT_EQ(wide->m_nHeight, 300);
    EXPECT_EQ(wide->m_rect, ElementRect(200, 0, 300, 300));
    // Clockwise: the top-left pixel goes to the top-right corner.
    EXPECT_EQ(wide->m_pImage.pixel(99, 0), qRgb(0, 0, 0));
    EXPECT_EQ(wide->m_pImage.pixel(0, 0), qRgb(0, 99, 0));
    ApplyImageEffect(*wide, kEffectRotateLeft, nullptr, nullptr);
    EXPECT_EQ(wide->m_pImage.size(), QSize(300, 100));
    EXPECT_EQ(wide->m_rect, ElementRect(100, 100, 400, 200));
    EXPECT_EQ(wide->m_pImage.pixel(299, 99), qRgb(299 & 0xFF, 99, 1));
}

TEST(ImageEffects, CodesWithoutAnOperationOrWithoutTheirBlock)
{
    const QImage source = Varied(8, 6);
    // Codes with no operation change nothing, with a block or without.
    const ImageEffectParams params = Block(40, 15);
    for (int code : {1999, 0, -5, 2005, 2007, 2011, 2012, 2014, 2015, 2018, 2019, 2020, 2023, 2024, 2025, 2032, 2039, 2042, 99999}) {
        auto picture = PictureElement(source);
        ApplyImageEffect(*picture, code, &params, nullptr);
        ApplyImageEffect(*picture, code, nullptr, nullptr);
        EXPECT_EQ(picture->m_pImage, source) << code;
        EXPECT_EQ(picture->m_rect, PictureElement(source)->m_rect) << code;
    }
    // Without a block the effects that read one do nothing at all, not even
    // the restore from the backup.
    for (int code : {2000, 2001, 2002, 2006, 2009, 2013, 2017, 2026, 2027, 2028, 2029, 2030, 2031}) {
        auto picture = PictureElement(source);
        picture->EditBackup(1);
        ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
        const QImage preview = picture->m_pImage;
        ApplyImageEffect(*picture, code, nullptr, nullptr);
        EXPECT_EQ(picture->m_pImage, preview) << code;
        EXPECT_TRUE(ImageEffectReadsSettings(code));
        EXPECT_TRUE(ImageEffectStartsFromBackup(code));
    }
    // Those that read nothing run without one.
    for (int code : {2003, 2004, 2008, 2010, 2016, 2021, 2022, 2040, 2041}) {
        auto picture = PictureElement(source);
        ApplyImageEffect(*picture, code, nullptr, nullptr);
        EXPECT_NE(picture->m_pImage, source) << code;
        EXPECT_FALSE(ImageEffectReadsSettings(code));
        EXPECT_FALSE(ImageEffectStartsFromBackup(code));
    }
}

TEST(ImageEffects, EachEffectRunsItsFilter)
{
    const QImage source = Varied(40, 30);
    struct Case {
        int code;
        ImageEffectParams params;
        std::function<void(CImageFilter&, QImage&)> run;
    };
    const int blur[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int sharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    const int sharpenStrong[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    ImageEffectParams balance = Block(100);
    balance.nValue2 = -60;
    balance.nValue3 = 30;
    const Case cases[] = {
        {2000, Block(-70), [](CImageFilter& f, QImage& i) { f.Brightness(i, -70); }},
        {2001, Block(50), [](CImageFilter& f, QImage& i) { f.Contrast(i, 50); }},
        {2002, balance, [](CImageFilter& f, QImage& i) { f.ColorBalance(i, 100, -60, 30); }},
        {2003, Block(0), [](CImageFilter& f, QImage& i) { f.Invert(i); }},
        {2004, Block(0), [](CImageFilter& f, QImage& i) { f.Grayscale(i); }},
        {2006, Block(90), [](CImageFilter& f, QImage& i) { f.Threshold(i, 90); }},
        {2008, Block(0), [&](CImageFilter& f, QImage& i) { f.Convolve(i, blur, 5, 25, 0, -1, -1); }},
        {2009, Block(4), [](CImageFilter& f, QImage& i) { f.Emboss(i, 4); }},
        {2010, Block(0), [&](CImageFilter& f, QImage& i) { f.Convolve(i, sharpen, 3, 7, 0, -1, -1); }},
        {2013, Block(60), [](CImageFilter& f, QImage& i) { f.Solarize(i, 60); }},
        {2016, Block(0), [&](CImageFilter& f, QImage& i) { f.Convolve(i, sharpenStrong, 3, 1, 0, -1, -1); }},
        {2017, Block(20, 6, 0x00112233), [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 20, 6, 0x00112233); }},
        {2026, Block(30, 9), [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 30, 9, 0xFFFFFFFF); }},
        // The bevel has four sides whatever the block's side flags say.
        {2031, Block(12, 0), [](CImageFilter& f, QImage& i) { f.Bevel(i, 12); }},
    };
    for (const Case& c : cases) {
        auto picture = PictureElement(source);
        ApplyImageEffect(*picture, c.code, &c.params, nullptr);
        const QImage expected = Filtered(source, c.run);
        EXPECT_NE(expected, source) << c.code;
        EXPECT_EQ(picture->m_pImage, expected) << c.code;
    }

    // A block whose four side flags are clear makes the fade change nothing.
    auto picture = PictureElement(source);
    const ImageEffectParams noSides = Block(20, 0);
    ApplyImageEffect(*picture, kEffectFadeEdges, &noSides, nullptr);
    EXPECT_EQ(picture->m_pImage, source);
}

TEST(ImageEffects, PreviewsRestartFromTheBackupOneStepEffectsAddUp)
{
    const QImage source = Varied(20, 12);
    auto picture = PictureElement(source);
    picture->EditBackup(1);
    const QImage backup = picture->m_pBackup;

    // Two previews of brightness do not add up.
    const ImageEffectParams first = Block(120);
    const ImageEffectParams second = Block(-40);
    ApplyImageEffect(*picture, kEffectBrightness, &first, nullptr);
    EXPECT_NE(picture->m_pImage, source);
    ApplyImageEffect(*picture, kEffectBrightness, &second, nullptr);
    EXPECT_EQ(picture->m_pImage, Filtered(source, [](CImageFilter& f, QImage& i) { f.Brightness(i, -40); }));
    EXPECT_EQ(picture->m_pBackup, backup);

    // Invert works on the picture as it is, backup or not: twice gives it back.
    const QImage before = picture->m_pImage;
    ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
    EXPECT_NE(picture->m_pImage, before);
    ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
    EXPECT_EQ(picture->m_pImage, before);

    // Blur twice blurs twice.
    auto blurred = PictureElement(source);
    blurred->EditBackup(1);
    ApplyImageEffect(*blurred, kEffectBlur, nullptr, nullptr);
    const QImage once = blurred->m_pImage;
    ApplyImageEffect(*blurred, kEffectBlur, nullptr, nullptr);
    EXPECT_NE(blurred->m_pImage, once);
    const int box[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(blurred->m_pImage, Filtered(once, [&](CImageFilter& f, QImage& i) { f.Convolve(i, box, 5, 25, 0, -1, -1); }));

    // Cancel restores the picture as it was.
    picture->EditBackup(0);
    EXPECT_EQ(picture->m_pImage, source);
}

TEST(ImageEffects, PreviewsGiveWhatTheEffectGivesOnTheBackupItself)
{
    // The filters read the backup directly instead of having it copied
    // over the picture first: each preview, after another one, must give
    // what the effect gives on a picture of the backup's pixels. Settings
    // that leave nothing to filter must give the backup back.
    struct Case {
        int code;
        ImageEffectParams params;
    };
    const Case cases[] = {
        {kEffectBrightness, Block(90)},      {kEffectContrast, Block(-30)},
        {kEffectColorBalance, Block(20)},    {kEffectThreshold, Block(128)},
        {kEffectSolarize, Block(200)},       {kEffectEmboss, Block(4)},
        {kEffectEmboss, Block(-7)},          {kEffectEmboss, Block(0)},
        {kEffectFadeEdges, Block(25, 15)},   {kEffectFadeEdgesPlain, Block(0, 15)},
        {kEffectBevel, Block(30)},           {kEffectBevel, Block(0)},
    };
    const QImage source = Varied(301, 203);
    for (int workers : {1, 3}) {
        ScopedParallelWorkers forced(workers);
        for (const Case& c : cases) {
            auto plain = PictureElement(source);
            ApplyImageEffect(*plain, c.code, &c.params, nullptr);

            auto previewed = PictureElement(source);
            previewed->EditBackup(1);
            const ImageEffectParams other = Block(50);
            ApplyImageEffect(*previewed, kEffectSolarize, &other, nullptr);
            ASSERT_FALSE(previewed->m_pImage == source);
            ApplyImageEffect(*previewed, c.code, &c.params, nullptr);
            EXPECT_TRUE(previewed->m_pImage == plain->m_pImage)
                << c.code << " with " << c.params.nValue1 << " on " << workers << " workers";
        }
    }
}

TEST(ImageFilters, SharedPixelsAreReplacedNotCopiedAndKeepTheirImage)
{
    // A bitmap sharing its pixels with another image (an undo snapshot)
    // gets fresh pixels written from the shared ones: the same pixels as
    // filtering an unshared copy, the other image untouched, and what a
    // copy keeps besides the pixels kept too. Large enough for the huge
    // pages, and from a source as well.
    QImage source = Varied(1449, 1451);
    source.setDotsPerMeterX(5000);
    source.setDotsPerMeterY(6000);
    source.setText(QStringLiteral("Author"), QStringLiteral("Pat"));
    const QImage backup = Varied(1449, 1451).convertToFormat(QImage::Format_ARGB32);
    struct Case {
        const char* name;
        std::function<void(CImageFilter&, QImage&)> run;
    };
    const Case cases[] = {
        {"invert", [](CImageFilter& f, QImage& i) { f.Invert(i); }},
        {"threshold", [](CImageFilter& f, QImage& i) { f.Threshold(i, 90); }},
        {"emboss", [](CImageFilter& f, QImage& i) { f.Emboss(i, -3); }},
        {"fade", [](CImageFilter& f, QImage& i) { f.FadeEdges(i, 20, 15, 0x00102030); }},
        {"bevel", [](CImageFilter& f, QImage& i) { f.Bevel(i, 10); }},
    };
    for (const Case& c : cases)
        for (bool fromBackup : {false, true}) {
            QImage unshared = source.copy();
            CImageFilter plainFilter(unshared.width(), unshared.height());
            if (fromBackup)
                plainFilter.CopyPixels(unshared, backup);
            c.run(plainFilter, unshared);

            QImage bitmap = source;
            const QImage snapshot = bitmap;
            CImageFilter filter(bitmap.width(), bitmap.height());
            if (fromBackup)
                filter.m_pSource = &backup;
            c.run(filter, bitmap);
            EXPECT_TRUE(bitmap == unshared) << c.name << (fromBackup ? " from the backup" : "");
            EXPECT_NE(bitmap.constBits(), snapshot.constBits()) << c.name;
            EXPECT_TRUE(snapshot == Varied(1449, 1451)) << c.name;
            EXPECT_EQ(bitmap.dotsPerMeterX(), 5000) << c.name;
            EXPECT_EQ(bitmap.dotsPerMeterY(), 6000) << c.name;
            EXPECT_EQ(bitmap.text(QStringLiteral("Author")), QStringLiteral("Pat")) << c.name;
        }
}

TEST(ImageEffects, CopiesThatSharePixelsKeepThem)
{
    // Every effect writes to pixels of the picture's own: an undo copy
    // taken before, and the edit backup, keep theirs.
    const QImage source = Varied(24, 16);
    const QImage untouched = source.copy();
    const ImageEffectParams params = Block(30, 15, 0x00405060);
    for (int code = 2000; code <= 2041; ++code) {
        auto picture = PictureElement(source);
        std::unique_ptr<CQdImage> snapshot(picture->DeepClone());
        ASSERT_EQ(snapshot->m_pImage.cacheKey(), picture->m_pImage.cacheKey());   // shared until written
        ApplyImageEffect(*picture, code, &params, nullptr);
        EXPECT_EQ(snapshot->m_pImage, untouched) << code;
        EXPECT_EQ(source, untouched) << code;

        // With a backup held, a preview restarts from it and leaves it.
        picture->EditBackup(1);
        const QImage backup = picture->m_pBackup.copy();
        std::unique_ptr<CQdImage> second(picture->DeepClone());
        const QImage secondPixels = second->m_pImage.copy();
        ApplyImageEffect(*picture, code, &params, nullptr);
        EXPECT_EQ(picture->m_pBackup, backup) << code;
        EXPECT_EQ(second->m_pImage, secondPixels) << code;
    }
}

TEST(ImageEffects, EdgeCutsGoThroughTheCompositor)
{
    struct Call {
        QWidget* view;
        QImage bitmap;
        int code, depth, mask;
        quint32 back;
        int shadow;
        quint32 shadowColour;
        int dx, dy, blur;
        bool waitCursor;
    };
    std::vector<Call> calls;
    ScopedCompositor compositor([&](QWidget* view, QImage& bitmap, int code, int depth, int mask, quint32 back,
                                    int shadow, quint32 shadowColour, int dx, int dy, int blur) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        calls.push_back({view, bitmap, code, depth, mask, back, shadow, shadowColour, dx, dy, blur,
                         cursor && cursor->shape() == Qt::WaitCursor});
        // With a shadow the compositor gives a larger bitmap back.
        QImage larger(bitmap.width() + 11, bitmap.height() + 11, QImage::Format_ARGB32);
        larger.fill(qRgba(1, 2, 3, 200));
        bitmap = larger;
    });

    const QImage source = Picture(10, 8, [](int x, int y) { return qRgba(x * 20, y * 30, 5, (x + y) % 3 ? 128 : 0); });
    auto picture = PictureElement(source);
    picture->m_nOpacity = 128;
    picture->EditBackup(1);
    ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);   // a preview to be undone

    ImageEffectParams params = Block(7, kSideRight | kSideBottom, 0x00ABCDEF);
    params.bEdgeShadow = 1;
    QWidget* const view = reinterpret_cast<QWidget*>(0x1234);
    ApplyImageEffect(*picture, kEffectSawEdges, &params, view);
    ASSERT_EQ(calls.size(), 1u);
    const Call& call = calls[0];
    EXPECT_EQ(call.view, view);
    EXPECT_EQ(call.code, kEffectSawEdges);
    EXPECT_EQ(call.depth, 7);
    EXPECT_EQ(call.mask, kSideRight | kSideBottom);
    EXPECT_EQ(call.back, 0x00ABCDEFu);
    EXPECT_EQ(call.shadow, 1);
    EXPECT_EQ(call.shadowColour, 0x006F6F6Fu);
    EXPECT_EQ(call.dx, 5);
    EXPECT_EQ(call.dy, 5);
    EXPECT_EQ(call.blur, 2);
    EXPECT_TRUE(call.waitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The compositor got the picture restored from the backup, made opaque
    // where it was not fully transparent.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(call.bitmap.pixel(x, y), (source.pixel(x, y) & 0x00FFFFFFu) | (qAlpha(source.pixel(x, y)) ? 0xFF000000u : 0u));
    // The picture keeps its own size of the result and takes its opacity
    // again.
    EXPECT_EQ(picture->m_pImage.size(), QSize(10, 8));
    EXPECT_EQ(picture->m_pImage, Filled(10, 8, qRgba(1, 2, 3, 128)));

    // Without a block, nothing is cut.
    calls.clear();
    ApplyImageEffect(*picture, kEffectTornEdges, nullptr, view);
    EXPECT_TRUE(calls.empty());

    // Without a compositor the cut edges change nothing.
    {
        ScopedCompositor none{EdgeEffectCompositor()};
        auto plain = PictureElement(source);
        ApplyImageEffect(*plain, kEffectWaveEdges, &params, view);
        EXPECT_EQ(plain->m_pImage, source);
    }
}

TEST(ImageEffects, FailuresAreReportedAndThePictureKeepsItsState)
{
    ScopedCompositor compositor([](QWidget*, QImage&, int, int, int, quint32, int, quint32, int, int, int) {
        throw std::runtime_error("cut failed");
    });
    MessageBoxRecorder boxes;
    const QImage source = Varied(6, 6);
    auto picture = PictureElement(source);
    picture->EditBackup(1);
    ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
    const ImageEffectParams params = Block(3, 15);
    ApplyImageEffect(*picture, kEffectSharkEdges, &params, nullptr);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].text,
              QStringLiteral("IMAGE PROCESSING: Unexpected Error occurred... \nPlease close and re-open the application and try again!"));
    EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONERROR));
    // The restore from the backup had happened.
    EXPECT_EQ(picture->m_pImage, source);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ImageEffects, TheDesignViewSendsEffectsHere)
{
    // The library installs the dispatcher where the view hands its effects.
    ASSERT_TRUE(bool(ImageEffectDispatch::Current()));
    const QImage source = Varied(5, 4);
    auto picture = PictureElement(source);
    ImageEffectDispatch::ApplyEffect(*picture, kEffectInvert, nullptr, nullptr);
    EXPECT_EQ(picture->m_pImage, Filtered(source, [](CImageFilter& f, QImage& i) { f.Invert(i); }));
    const ImageEffectParams params = Block(-100);
    ImageEffectDispatch::ApplyEffect(*picture, kEffectBrightness, &params, nullptr);
    EXPECT_EQ(picture->m_pImage, Filtered(source, [](CImageFilter& f, QImage& i) {
        f.Invert(i);
        f.Brightness(i, -100);
    }));
}
