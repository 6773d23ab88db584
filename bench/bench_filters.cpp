// Image effects on a 2000 x 1500 picture, as the Image page applies them:
// the effects with settings as dialog previews (each restarts from the edit
// backup, which is part of the cost), the one-step effects on the picture as
// it stands. Plus the shadow blur of the edge compositor, whole and with its
// flat middle excluded.

#include "elements/CQdImage.h"
#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A photograph-like picture: smooth colour ramps.
QImage MakePicture()
{
    QImage image(2000, 1500, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

struct Effect {
    int code;
    int value;
    const char* name;
};

const Effect kEffects[] = {
    {kEffectBrightness, 120, "brightness"},
    {kEffectContrast, 60, "contrast"},
    {kEffectColorBalance, 100, "colour balance"},
    {kEffectInvert, 0, "invert"},
    {kEffectGrayscale, 0, "grey"},
    {kEffectThreshold, 100, "black and white"},
    {kEffectBlur, 0, "blur 5x5"},
    {kEffectEmboss, 3, "emboss"},
    {kEffectSharpen, 0, "sharpen"},
    {kEffectSolarize, 10, "solarize"},
    {kEffectSharpenStrong, 0, "strong sharpen"},
    {kEffectFadeEdges, 20, "fade edges, four sides"},
    {kEffectFlipHorizontal, 0, "flip horizontal"},
    {kEffectFlipVertical, 0, "flip vertical"},
    {kEffectBevel, 12, "bevel"},
    {kEffectRotateRight, 0, "rotate right"},
};

void BM_ImageEffect(benchmark::State& state)
{
    const Effect& effect = kEffects[state.range(0)];
    state.SetLabel(effect.name);
    auto picture = std::make_unique<CQdImage>(QPoint(60, 60), QPoint(60, 60), MakePicture(), 850, 1100, 0);
    ImageEffectParams params;
    params.nValue1 = effect.value;
    params.nValue2 = -effect.value;
    params.nValue3 = effect.value / 2;
    params.bLeft = params.bTop = params.bRight = params.bBottom = 1;
    if (ImageEffectStartsFromBackup(effect.code))
        picture->EditBackup(1);
    for (auto _ : state) {
        ApplyImageEffect(*picture, effect.code, &params, nullptr);
        benchmark::DoNotOptimize(picture->m_pImage.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 2000 * 1500);
}
BENCHMARK(BM_ImageEffect)->DenseRange(0, int(std::size(kEffects)) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadow blur of a cut edge: a 5 x 5 box over the shadow bitmap of a
// 2000 x 1500 picture, whole (margin -1) or only its border (the margin the
// compositor passes for a depth of 15 and an offset of 5).
void BM_ShadowBoxBlur(benchmark::State& state)
{
    const int margin = int(state.range(0));
    state.SetLabel(margin < 0 ? "whole bitmap" : "border only");
    QImage shadow = MakePicture().copy(0, 0, 2006, 1506);
    CImageFilter filter(shadow.width(), shadow.height());
    for (auto _ : state) {
        filter.BoxBlur(shadow, 2, margin, margin);
        benchmark::DoNotOptimize(shadow.constBits());
    }
}
BENCHMARK(BM_ShadowBoxBlur)->Arg(-1)->Arg(35)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first effect after an undo snapshot: the picture's pixels are shared
// with the snapshot, so the effect copies them before writing.
void BM_InvertAfterSnapshot(benchmark::State& state)
{
    auto picture = std::make_unique<CQdImage>(QPoint(60, 60), QPoint(60, 60), MakePicture(), 850, 1100, 0);
    for (auto _ : state) {
        std::unique_ptr<CQdImage> snapshot(picture->DeepClone());
        ApplyImageEffect(*picture, kEffectInvert, nullptr, nullptr);
        benchmark::DoNotOptimize(picture->m_pImage.constBits());
    }
}
BENCHMARK(BM_InvertAfterSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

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
