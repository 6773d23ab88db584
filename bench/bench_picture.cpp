// Drawing a 2000 x 1500 picture as Insert Picture places it on a Letter page
// (fitted to 819 x 614 hundredths of an inch): at 100 % zoom in the design
// view, and on a Letter page at 300 dpi as printing and picture export draw
// it. Flat and turned, opaque and with transparent pixels and a shadow. The
// first drawing of a picture makes its premultiplied copy; the timings are
// of the drawings after it, as repaints draw the same pixels again.

#include "document/PageMapping.h"
#include "elements/BackgroundElements.h"
#include "elements/CQdImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A photograph-like picture: smooth colour ramps, with every 13th pixel of
// the key colour when keyed.
QImage MakePicture(bool keyed)
{
    QImage image(2000, 1500, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = keyed && (x + y) % 13 == 0 ? qRgb(253, 254, 255) : qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// Variants: 0 flat and opaque, 1 turned by 30 degrees, 2 with transparent
// pixels, half opacity, a shadow and a frame.
std::unique_ptr<CQdImage> MakeElement(int variant)
{
    const QPoint corner(60, 60);
    auto picture = std::make_unique<CQdImage>(corner, corner, MakePicture(variant == 2), 850, 1100, 1);
    if (variant == 1)
        picture->m_nAngle = 30;
    if (variant == 2) {
        picture->m_nOpacity = 128;
        picture->ApplyOpacity();
        picture->m_bShadow = 1;
        picture->m_nLineWidth = 2;
    }
    return picture;
}

const char* const kVariantNames[] = {"flat", "turned 30", "transparent, shadow, frame"};

void DrawPicture(benchmark::State& state, const QTransform& transform, QSize device)
{
    const int variant = int(state.range(0));
    state.SetLabel(kVariantNames[variant]);
    std::unique_ptr<CQdImage> picture = MakeElement(variant);
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setTransform(transform);
    picture->Draw(p);
    for (auto _ : state) {
        p.save();
        picture->Draw(p);
        p.restore();
    }
    state.SetItemsProcessed(state.iterations());
}

// The design view at 100 %: the page corner at the top-left of the client
// area.
void BM_PictureScreen100(benchmark::State& state)
{
    const PageMapping mapping(850, 1100, 1.0f);
    const QSize client = mapping.LPtoDP(QRect(0, 0, 950, 1200)).size();
    DrawPicture(state, mapping.Transform(), client);
}
BENCHMARK(BM_PictureScreen100)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Letter page at 300 dpi, page units in hundredths of an inch with the
// corner at (50, 50).
void BM_PictureLetter300Dpi(benchmark::State& state)
{
    QTransform transform;
    transform.scale(3.0, 3.0);
    transform.translate(-50, -50);
    DrawPicture(state, transform, QSize(2550, 3300));
}
BENCHMARK(BM_PictureLetter300Dpi)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture as a background stretched over a Letter page at 300 dpi.
void BM_BackgroundLetter300Dpi(benchmark::State& state)
{
    CBkgImage background(MakePicture(false), 850, 1100);
    QImage image(2550, 3300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.scale(3.0, 3.0);
    p.translate(-50, -50);
    background.Draw(p);
    for (auto _ : state)
        background.Draw(p);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BackgroundLetter300Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making the picture: the key-colour import of Insert Picture.
void BM_PictureImport(benchmark::State& state)
{
    const QImage source = MakePicture(true);
    for (auto _ : state) {
        CQdImage picture(QPoint(60, 60), QPoint(60, 60), source, 850, 1100, 1);
        benchmark::DoNotOptimize(picture.m_pImage.constBits());
    }
}
BENCHMARK(BM_PictureImport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
