// What one preview of a settings dialog costs on a 12-megapixel picture
// (4000 x 3000), as the design view handles it while the dialog is open:
// the picture goes back to its kept copy and takes the effect again, then the
// page is painted with the new pixels. Each step alone and the sum, for the
// effects of the slider and edge dialogs; the sum also with the picture drawn
// through a premultiplied copy that Qt makes in one piece, as the view drew
// it before, so that one run gives the before and after side by side.

#include "app/CLumettoView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "elements/CQdImage.h"
#include "elements/ImageEffectParams.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// A photograph-like picture: smooth colour ramps.
QImage MakePixels()
{
    QImage image(4000, 3000, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

struct PicturePage {
    QTemporaryDir settingsDir;
    std::unique_ptr<CLumettoDoc> doc;
    std::unique_ptr<CLumettoView> view;
    CQdImage* picture = nullptr;
    QImage target;

    // opacity below 255: a translucent picture.
    explicit PicturePage(int opacity = 255)
    {
        Settings::UseFolder(settingsDir.path());
        doc = std::make_unique<CLumettoDoc>();
        picture = new CQdImage(QPoint(100, 100), QPoint(100, 100), MakePixels(), 850, 1100, 1);
        picture->m_nPage = 1;
        if (opacity < 255) {
            picture->m_nOpacity = opacity;
            picture->ApplyOpacity();
        }
        doc->m_elements.append(picture);
        doc->m_selection = {picture};
        view = std::make_unique<CLumettoView>(doc.get());
        view->resize(900, 1100);
        view->SetZoom(1.0f);
        view->show();
        QCoreApplication::processEvents();
        target = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // The dialog keeps a copy of the picture while it is open.
        view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 1);
    }
    void Preview(int code, const ImageEffectParams& params)
    {
        view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, quintptr(code), reinterpret_cast<qintptr>(&params));
    }
    void Paint() { view->viewport()->render(&target); }
};

struct Effect {
    int code;
    int value;
    const char* name;
};

const Effect kEffects[] = {
    {kEffectBrightness, 120, "brightness"},
    {kEffectContrast, 60, "contrast"},
    {kEffectColorBalance, 100, "colour balance"},
    {kEffectThreshold, 100, "black and white"},
    {kEffectEmboss, 3, "emboss"},
    {kEffectSolarize, 10, "solarize"},
    {kEffectFadeEdges, 20, "fade edges"},
    {kEffectTornEdges, 15, "torn edges"},
    {kEffectBevel, 12, "bevel"},
};

ImageEffectParams ParamsOf(const Effect& effect)
{
    ImageEffectParams params;
    params.nValue1 = effect.value;
    params.nValue2 = effect.value / 2;
    params.nValue3 = -effect.value / 2;
    params.bLeft = params.bTop = params.bRight = params.bBottom = 1;
    params.clrBack = 0xFFFFFF;
    return params;
}

// One page for every benchmark, and one with the picture translucent; they
// go before the application does.
std::unique_ptr<PicturePage> g_page;
std::unique_ptr<PicturePage> g_translucentPage;

PicturePage& Page()
{
    if (!g_page)
        g_page = std::make_unique<PicturePage>();
    return *g_page;
}

PicturePage& TranslucentPage()
{
    if (!g_translucentPage)
        g_translucentPage = std::make_unique<PicturePage>(140);
    return *g_translucentPage;
}

// The effect as the view applies a preview (restore from the copy, then the
// effect), without painting.
void BM_PreviewEffect(benchmark::State& state)
{
    const Effect& effect = kEffects[state.range(0)];
    state.SetLabel(effect.name);
    PicturePage& page = Page();
    const ImageEffectParams params = ParamsOf(effect);
    for (auto _ : state)
        page.Preview(effect.code, params);
}
BENCHMARK(BM_PreviewEffect)->DenseRange(0, std::size(kEffects) - 1)->Unit(benchmark::kMillisecond);

// One paint of the page showing the picture.
void BM_PaintPicturePage(benchmark::State& state)
{
    PicturePage& page = Page();
    for (auto _ : state) {
        page.Paint();
        benchmark::DoNotOptimize(page.target.constBits());
    }
}
BENCHMARK(BM_PaintPicturePage)->Unit(benchmark::kMillisecond);

// A whole preview as the user waits for it: the effect and the paint. The
// second argument 1 draws the picture through a premultiplied copy made by
// Qt in one piece where it is first drawn, whether the picture is opaque or
// not, as the view used to: the before of the same run.
void PreviewAndPaint(benchmark::State& state, PicturePage& page, const Effect& effect, bool plainCopies)
{
    state.SetLabel(std::string(effect.name) + (plainCopies ? ", whole copy by Qt" : ""));
    const ImageEffectParams params = ParamsOf(effect);
    std::optional<ScopedPlainPremultipliedCopies> plain;
    if (plainCopies)
        plain.emplace();
    for (auto _ : state) {
        page.Preview(effect.code, params);
        page.Paint();
        benchmark::DoNotOptimize(page.target.constBits());
    }
}

void BM_PreviewAndPaint(benchmark::State& state)
{
    PreviewAndPaint(state, Page(), kEffects[state.range(0)], state.range(1) != 0);
}
BENCHMARK(BM_PreviewAndPaint)
    ->ArgsProduct({{0, 4, 7}, {0, 1}})
    ->ArgNames({"effect", "whole_copy"})
    ->Unit(benchmark::kMillisecond);

// The same for a translucent picture (opacity 140), which is drawn from a
// premultiplied copy either way: made in bands, or by Qt in one piece.
void BM_PreviewAndPaintTranslucent(benchmark::State& state)
{
    PreviewAndPaint(state, TranslucentPage(), kEffects[0], state.range(0) != 0);
}
BENCHMARK(BM_PreviewAndPaintTranslucent)->ArgName("whole_copy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendry"));
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_page.reset();
    g_translucentPage.reset();
    return 0;
}
