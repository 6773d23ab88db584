// Image effects on a 4000 x 3000 picture, as the Image page applies them:
// the effects with settings as dialog previews (each restarts from the edit
// backup, which is part of the cost), the one-step effects on the picture as
// it stands. Plus the shadow blur of the edge compositor, whole and with its
// flat middle excluded, and a plain copy of the same bytes to measure them
// against (BM_CopySameBytes).

#include "elements/CQdImage.h"
#include "elements/ImageEffectDispatcher.h"
#include "elements/ImageEffectParams.h"
#include "elements/ImageFilters.h"
#include "platform/ParallelWork.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photograph-like picture: smooth colour ramps with a little grain.
QImage MakePicture(int width = kWidth, int height = kHeight)
{
    QImage image(width, height, QImage::Format_ARGB32);
    quint32 grain = 12345;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = int((grain >> 16) & 7);
            line[x] = qRgb(((x >> 4) + noise) & 0xFF, ((y >> 4) + noise) & 0xFF, ((x ^ y) >> 5) & 0xFF);
        }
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
    {kEffectTornEdges, 15, "torn edges, four sides"},
    {kEffectSawEdges, 15, "saw edges, four sides"},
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
    // The edge cuts with their shadow, the slow case.
    params.bEdgeShadow = int(state.range(1));
    if (ImageEffectStartsFromBackup(effect.code))
        picture->EditBackup(1);
    for (auto _ : state) {
        ApplyImageEffect(*picture, effect.code, &params, nullptr);
        benchmark::DoNotOptimize(picture->m_pImage.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
void EffectArguments(benchmark::internal::Benchmark* bench)
{
    for (int i = 0; i < int(std::size(kEffects)); ++i) {
        const bool edgeCut = kEffects[i].code >= kEffectTornEdges && kEffects[i].code <= kEffectWaveEdges;
        bench->Args({i, edgeCut ? 1 : 0});
    }
}
BENCHMARK(BM_ImageEffect)->Apply(EffectArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every effect is measured against: one copy of the picture's bytes.
void BM_CopySameBytes(benchmark::State& state)
{
    const QImage picture = MakePicture();
    std::vector<uchar> target(size_t(picture.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), picture.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blur and the sharpen on one worker and on all (range 1: 1 or 0).
void BM_ConvolutionWorkers(benchmark::State& state)
{
    static const int blur[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static const int sharpen[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    const bool isBlur = state.range(0) == 0;
    const int workers = int(state.range(1));
    std::unique_ptr<ScopedParallelWorkers> forced;
    if (workers > 0)
        forced = std::make_unique<ScopedParallelWorkers>(workers);
    state.SetLabel(std::string(isBlur ? "blur" : "sharpen") + (workers == 1 ? ", one worker" : ", all workers"));
    QImage picture = MakePicture();
    CImageFilter filter(picture.width(), picture.height());
    for (auto _ : state) {
        if (isBlur)
            filter.Convolve(picture, blur, 5, 25, 0, -1, -1);
        else
            filter.Convolve(picture, sharpen, 3, 7, 0, -1, -1);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ConvolutionWorkers)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadow blur of a cut edge: a 5 x 5 box over the shadow bitmap of a
// 4000 x 3000 picture, whole (margin -1) or only its border (the margin the
// compositor passes for a depth of 15 and an offset of 5).
void BM_ShadowBoxBlur(benchmark::State& state)
{
    const int margin = int(state.range(0));
    state.SetLabel(margin < 0 ? "whole bitmap" : "border only");
    QImage shadow = MakePicture(kWidth + 6, kHeight + 6);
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
