// The image effects split across threads: the exact divider against
// integer division, and every effect on a picture large enough to be cut
// into several bands (and wavefront rows) giving the very pixels it gave
// when it ran on one thread, whatever the number of workers.

#include "elements/CQdImage.h"
#include "elements/EdgeEffects.h"
#include "elements/ExactDivider.h"
#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"
#include "platform/ParallelWork.h"

#include "ElementTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A picture with smooth ramps, grain and a varying alpha, a little wider
// than a power of two so that bands and chunks end unevenly.
QImage PhotoLike(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    quint32 grain = 2024;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = int((grain >> 16) % 41) - 20;
            line[x] = qRgba(std::clamp(x * 255 / w + noise, 0, 255), std::clamp(y * 255 / h - noise, 0, 255),
                            int((grain >> 8) & 0xFF), 0x40 + ((x + y) % 4) * 0x3F);
        }
    }
    return image;
}

// FNV-1a over the pixels, row by row.
quint64 PixelHash(const QImage& image)
{
    quint64 hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype i = 0; i < qsizetype(image.width()) * 4; ++i)
            hash = (hash ^ line[i]) * 1099511628211ull;
    }
    return hash;
}

ImageEffectParams Settings(int value1, int value2 = 0, int value3 = 0, bool shadow = false)
{
    ImageEffectParams params;
    params.nValue1 = value1;
    params.nValue2 = value2;
    params.nValue3 = value3;
    params.bLeft = params.bTop = params.bRight = params.bBottom = 1;
    params.clrBack = 0x00336699;
    params.bEdgeShadow = shadow ? 1 : 0;
    return params;
}

} // namespace

TEST(ExactDivider, GivesTheQuotientOfIntegerDivision)
{
    // Every dividend of the whole range for the divisors of the blur and
    // the sharpen, in both signs.
    for (int d : {25, 7, -7, 1}) {
        const ExactDivider divide(d);
        for (int n = int(-ExactDivider::kLimit) + 1; n < ExactDivider::kLimit; ++n)
            if (divide(n) != n / d)
                FAIL() << n << " / " << d;
    }
    // The box blurs of the edge shadow (levels 1 to 5) over every sum they
    // can make, and other divisors at the ends of the range and across it.
    for (int level = 1; level <= 5; ++level) {
        const int d = (2 * level + 1) * (2 * level + 1);
        const ExactDivider divide(d);
        for (int n = 0; n <= d * 255; ++n)
            ASSERT_EQ(divide(n), n / d) << n << " / " << d;
    }
    for (int d : {2, 3, 10, 255, 256, 257, 65535, 1 << 23, (1 << 24) - 1, 1 << 24, 1 << 30, INT_MAX, -INT_MAX}) {
        const ExactDivider divide(d);
        const int limit = int(ExactDivider::kLimit) - 1;
        for (int n : {0, 1, -1, limit, -limit, limit - 1, d - 1 < limit ? d - 1 : 5, d < limit ? d : 6})
            ASSERT_EQ(divide(n), n / d) << n << " / " << d;
        for (int n = -limit; n <= limit; n += 997)
            ASSERT_EQ(divide(n), n / d) << n << " / " << d;
    }
}

TEST(ImageEffectBands, ConvolutionsMatchThePlainWalkOnAnyNumberOfWorkers)
{
    const auto box = BoxKernel;
    const ConvolutionCase cases[] = {
        {"blur 5", 5, box(5), 25, 0, -1, -1},
        {"sharpen", 3, {-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0, -1, -1},
        {"strong sharpen", 3, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0, -1, -1},
        {"shadow blur, middle excluded", 5, box(5), 25, 0, 25, 30},
        {"box 4 (even), negative divisor", 4, box(4), -16, 255, -1, -1},
        {"uneven weights", 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0, 40, -1},
        {"large weights", 3, {70000, -1, 0, -1, 900000, 1, 0, 1, 2}, 1000, 3, -1, -1},
        // Box-like kernels, each way the quicker walk can take: two, one or
        // more written pixels on the left, weights of 1, -1 or others, sums
        // that need clamping or not, the middle of the rows excluded.
        {"box 2", 2, box(2), 4, 0, -1, -1},
        {"box 6, clamped", 6, box(6), 30, 0, -1, -1},
        {"box 11, shadow margins", 11, box(11), 121, 0, 30, 20},
        {"weights of 3, negative centre", 3, {3, 3, 3, 3, -20, 3, 3, 3, 3}, 5, 0, -1, -1},
        {"sharpen, margin x only", 3, {-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0, 17, -1},
    };
    // A small picture, and one wide enough for many columns of work and
    // bands of several rows each.
    for (const QImage& source : {PhotoLike(301, 203), PhotoLike(1203, 161)}) {
        for (const ConvolutionCase& c : cases) {
            const QImage expected = PlainConvolution(source, c.kernel, c.n, c.divisor, c.bias, c.ex, c.ey);
            for (int workers : {1, 2, 5, 8}) {
                ScopedParallelWorkers forced(workers);
                QImage image = source;
                CImageFilter(image.width(), image.height())
                    .Convolve(image, c.kernel.data(), c.n, c.divisor, c.bias, c.ex, c.ey);
                EXPECT_TRUE(image == expected)
                    << c.name << " on " << workers << " workers, " << source.width() << " wide";
            }
        }
    }
}

TEST(ImageEffectBands, EveryEffectGivesTheSamePixelsOnAnyNumberOfWorkers)
{
    // The pixel hashes of each effect on a 301 x 203 picture as it was
    // worked out on one thread, before the effects were split into bands.
    struct Case {
        int code;
        ImageEffectParams params;
        quint64 hash;
    };
    const Case cases[] = {
        {kEffectBrightness, Settings(120), 6211653262635741268ull},
        {kEffectBrightness, Settings(-90), 13715044541044640322ull},
        {kEffectContrast, Settings(60), 6639781841589843158ull},
        {kEffectColorBalance, Settings(100, -60, 30), 4293944390038073283ull},
        {kEffectInvert, Settings(0), 16647994337276014945ull},
        {kEffectGrayscale, Settings(0), 12038088326912050890ull},
        {kEffectThreshold, Settings(100), 9427391977681255278ull},
        {kEffectBlur, Settings(0), 7909939999652059333ull},
        {kEffectEmboss, Settings(3), 2288666532750206742ull},
        {kEffectEmboss, Settings(-40), 14379418526968510420ull},
        {kEffectSharpen, Settings(0), 10133469343440508207ull},
        {kEffectSolarize, Settings(90), 3404752570408926274ull},
        {kEffectSharpenStrong, Settings(0), 13362645990284229871ull},
        {kEffectFadeEdges, Settings(30), 9306631738834022074ull},
        {kEffectFlipHorizontal, Settings(0), 17844431749374001208ull},
        {kEffectFlipVertical, Settings(0), 4733267771669976476ull},
        {kEffectBevel, Settings(20), 12853976291336738082ull},
        {kEffectTornEdges, Settings(15), 1532412895396213331ull},
        {kEffectTornEdges, Settings(15, 0, 0, true), 11212324663730602485ull},
        {kEffectSawEdges, Settings(12, 0, 0, true), 6709305668261106379ull},
        {kEffectSharkEdges, Settings(9, 0, 0, true), 1166204298902798074ull},
        {kEffectWaveEdges, Settings(6, 0, 0, true), 2417700381505361090ull},
    };
    const QImage source = PhotoLike(301, 203);
    for (const Case& c : cases) {
        for (int workers : {1, 3, 8}) {
            ScopedParallelWorkers forced(workers);
            auto picture = std::make_unique<CQdImage>(QPoint(100, 100), QPoint(0, 0), source, 850, 1100, 0);
            std::srand(77);   // the torn edges draw their random depths
            ApplyImageEffect(*picture, c.code, &c.params, nullptr);
            EXPECT_EQ(PixelHash(picture->m_pImage), c.hash)
                << "effect " << c.code << " with " << c.params.nValue1 << " on " << workers << " workers";
        }
    }
}

TEST(ImageEffectBands, WorkRunsWhenThePoolIsBusyAndFailuresComeBack)
{
    // Many more workers than pool threads: the caller does what the pool
    // cannot, and every band runs once.
    {
        ScopedParallelWorkers forced(64);
        std::vector<std::atomic<int>> runs(1000);
        ForEachBand(1000, BandCount(1000, 1), [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                runs[size_t(i)]++;
        });
        for (const auto& count : runs)
            ASSERT_EQ(count.load(), 1);
        EXPECT_EQ(BandCount(1000, 1), 64);
        EXPECT_EQ(BandCount(10, 1), 10);
    }
    // Without forcing, small work stays in one band.
    EXPECT_EQ(BandCount(100, 1000), 1);
    EXPECT_EQ(BandCount(0, 1), 1);

    // An exception in any band reaches the caller.
    ScopedParallelWorkers forced(4);
    std::atomic<int> ended{0};
    EXPECT_THROW(ForEachBand(4, 4,
                             [&](int begin, int) {
                                 ended++;
                                 if (begin == 2)
                                     throw std::runtime_error("band failed");
                             }),
                 std::runtime_error);
    EXPECT_GE(ended.load(), 3);
}

namespace {

// A photo-sized picture, with fully transparent pixels here and there.
QImage LargePhoto()
{
    QImage image = PhotoLike(1999, 1501);
    for (int y = 0; y < image.height(); y += 7) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = y % 5; x < image.width(); x += 11)
            line[x] &= 0x00FFFFFFu;
    }
    return image;
}

ImageEffectParams Sides(ImageEffectParams params, int mask)
{
    params.bLeft = (mask & kSideLeft) != 0;
    params.bTop = (mask & kSideTop) != 0;
    params.bRight = (mask & kSideRight) != 0;
    params.bBottom = (mask & kSideBottom) != 0;
    return params;
}

} // namespace

TEST(ImageEffectBands, EffectsOnAPhotoSizedPictureGiveTheRecordedPixels)
{
    // The pixel hashes of the effects as recorded before their faster
    // paths, on a picture large enough for every band, seam and strip; the edge cuts also on a translucent picture and with
    // depths reaching past the blurred border of their shadow.
    struct Case {
        int code;
        ImageEffectParams params;
        int opacity;
        quint64 hash;
    };
    const Case cases[] = {
        {kEffectBrightness, Settings(120), 255, 15236525226488939743ull},
        {kEffectContrast, Settings(60), 255, 8583080250373599328ull},
        {kEffectColorBalance, Settings(100, -60, 30), 255, 7554958790405623658ull},
        {kEffectInvert, Settings(0), 255, 6564246999813285817ull},
        {kEffectGrayscale, Settings(0), 255, 9637489553010855374ull},
        {kEffectThreshold, Settings(100), 255, 15209834927153987806ull},
        {kEffectThreshold, Settings(-3), 255, 9877953155517839150ull},
        {kEffectThreshold, Settings(300), 255, 15014887771525494347ull},
        {kEffectSolarize, Settings(90), 255, 16490323517532882794ull},
        {kEffectEmboss, Settings(3), 255, 10713922417095813892ull},
        {kEffectFadeEdges, Sides(Settings(30), kSideLeft | kSideBottom), 255, 13246520330339315309ull},
        {kEffectBevel, Settings(20), 255, 2215328505680793274ull},
        {kEffectBlur, Settings(0), 255, 9542251503465674052ull},
        {kEffectSharpen, Settings(0), 255, 16397985668630935210ull},
        {kEffectRotateRight, Settings(0), 255, 1264307831044904136ull},
        {kEffectRotateLeft, Settings(0), 255, 9671953265798082612ull},
        {kEffectTornEdges, Settings(15), 255, 13636842662243261364ull},
        {kEffectTornEdges, Settings(15, 0, 0, true), 255, 5741213416048430871ull},
        {kEffectTornEdges, Sides(Settings(40, 0, 0, true), kSideLeft | kSideBottom), 128, 6073637599335472198ull},
        {kEffectSawEdges, Settings(12, 0, 0, true), 255, 9588628155312007636ull},
        {kEffectSawEdges, Sides(Settings(25, 0, 0, true), kSideTop | kSideRight), 255, 4459082329682927070ull},
        {kEffectSharkEdges, Settings(9, 0, 0, true), 200, 13682887720217886824ull},
        {kEffectSharkEdges, Settings(30), 255, 12461172593664306368ull},
        {kEffectWaveEdges, Settings(6, 0, 0, true), 255, 14814116344806432480ull},
        {kEffectWaveEdges, Settings(40, 0, 0, true), 255, 7640503930606364979ull},
    };
    const QImage source = LargePhoto();
    for (const Case& c : cases) {
        for (int workers : {0, 3}) {
            std::unique_ptr<ScopedParallelWorkers> forced;
            if (workers)
                forced = std::make_unique<ScopedParallelWorkers>(workers);
            auto picture = std::make_unique<CQdImage>(QPoint(100, 100), QPoint(0, 0), source, 4000, 4000, 0);
            picture->m_nOpacity = c.opacity;
            if (ImageEffectStartsFromBackup(c.code)) {
                // A preview restarts from the backup, whatever the picture
                // became meanwhile.
                picture->EditBackup(1);
                ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
            }
            std::srand(77);
            ApplyImageEffect(*picture, c.code, &c.params, nullptr);
            EXPECT_EQ(PixelHash(picture->m_pImage), c.hash)
                << "effect " << c.code << " with " << c.params.nValue1 << " on " << workers << " workers";
        }
    }
}

TEST(ImageEffectBands, EdgeCompositorOnAPhotoSizedPictureGivesTheRecordedPixels)
{
    // The compositor as a whole, larger picture and all, with shadow
    // offsets either way and other blur levels.
    struct Case {
        int code, depth, mask, shadow, dx, dy, blur;
        quint64 hash;
    };
    const Case cases[] = {
        {kEffectTornEdges, 15, 15, 1, 5, 5, 2, 7592597560181908940ull},
        {kEffectTornEdges, 15, 15, 1, -5, 7, 2, 3069068766620070907ull},
        {kEffectSharkEdges, 20, kSideLeft | kSideTop, 1, 6, -4, 3, 3863213704623943253ull},
        {kEffectSawEdges, 10, 15, 1, 0, 0, 0, 12433425266713588631ull},
        {kEffectWaveEdges, 12, 15, 0, 5, 5, 1, 14858823056402079064ull},
        {kEffectSawEdges, 18, kSideRight, 1, 5, 5, 1, 12561742797170764095ull},
        // A deep wave reaches past the blurred border into the middle of
        // the shadow; the shallower cut after it must not keep its marks.
        {kEffectWaveEdges, 40, 15, 1, 5, 5, 2, 7160169911204388044ull},
        {kEffectTornEdges, 12, kSideTop | kSideRight, 1, 5, 5, 2, 1685664486035301083ull},
        {kEffectTornEdges, 12, kSideTop | kSideRight, 1, 5, 5, 2, 1685664486035301083ull},
    };
    const QImage source = LargePhoto();
    for (const Case& c : cases) {
        QImage bitmap = source;
        std::srand(77);
        CCommonLib().ApplyEdgeEffect(nullptr, bitmap, c.code, c.depth, c.mask, 0x00336699, c.shadow, 0x006F6F6F,
                                     c.dx, c.dy, c.blur);
        EXPECT_EQ(bitmap.size(), c.shadow ? source.size() + QSize(std::abs(c.dx) + 6, std::abs(c.dy) + 6) : source.size());
        EXPECT_EQ(PixelHash(bitmap), c.hash) << "effect " << c.code << " with depth " << c.depth;
    }
    // Nothing was written through the pixels the bitmap shared.
    EXPECT_TRUE(source == LargePhoto());
}

TEST(ImageEffectBands, ConvolutionsKeepTheirPixelsOnAPhotoSizedPicture)
{
    // Hashes of the blur, the sharpens and the edge shadow's box blurs (with
    // their excluded middle) on a 2400 x 1600 picture, recorded from the
    // full sums before the convolution was cut into chunks and bands.
    struct Case {
        const char* name;
        std::function<void(CImageFilter&, QImage&)> apply;
        quint64 hash;
    };
    static const int blur[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static const int sharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    static const int strong[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    const Case cases[] = {
        {"blur", [](CImageFilter& f, QImage& i) { f.Convolve(i, blur, 5, 25, 0, -1, -1); }, 6894161036789093905ull},
        {"sharpen", [](CImageFilter& f, QImage& i) { f.Convolve(i, sharpen, 3, 7, 0, -1, -1); }, 3631467908090013857ull},
        {"strong sharpen", [](CImageFilter& f, QImage& i) { f.Convolve(i, strong, 3, 1, 0, -1, -1); },
         10043830482595529517ull},
        {"box 1", [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 1, 61, 47); }, 5264665329233423137ull},
        {"box 3", [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 3, 61, 47); }, 2402650412126962970ull},
        {"box 5", [](CImageFilter& f, QImage& i) { f.BoxBlur(i, 5, 61, 47); }, 11233332351130004356ull},
    };
    const QImage source = PhotoLike(2400, 1600);
    for (const Case& c : cases) {
        QImage image = source;
        CImageFilter filter(image.width(), image.height());
        c.apply(filter, image);
        EXPECT_EQ(PixelHash(image), c.hash) << c.name;
    }
}
