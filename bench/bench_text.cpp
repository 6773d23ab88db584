// Text elements on a Letter page: 200 text boxes in a 10 x 20 grid, as a
// label sheet or a busy flyer holds them, drawn the way the design view
// draws them at 100 % zoom and the way printing and picture export draw
// them at 300 dpi. The boxes mix the usual faces, weights, alignments,
// shadows, turned and vertical texts; the words either fit their box or
// run over it and are trimmed.

#include "document/PageMapping.h"
#include "elements/CElement.h"
#include "elements/TextElements.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kPageWidth = 850;
constexpr int kPageHeight = 1100;
constexpr int kColumns = 10;
constexpr int kRows = 20;

const std::array<const char*, 4> kFaces = {"Arial", "Arial Narrow", "Times New Roman", "Courier New"};

// Words that fit a box, and words that run over it.
const char* const kShortWords = "Grace Hopper\r\n12 Harbour Road";
const char* const kLongWords =
    "Join us for the summer fair on the village green, with stalls, music, games for the "
    "children and a cake competition judged at four o'clock.";

std::vector<std::unique_ptr<CElement>> MakePage(bool longWords)
{
    std::vector<std::unique_ptr<CElement>> texts;
    const int cellW = kPageWidth / kColumns;
    const int cellH = kPageHeight / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int col = i % kColumns, row = i / kColumns;
        const QPoint a(50 + col * cellW + 2, 50 + row * cellH + 2);
        auto text = std::make_unique<CText>(a, a + QPoint(cellW - 4, cellH - 4));
        text->m_strText = QString::fromLatin1(longWords ? kLongWords : kShortWords);
        LogFont lf = LogFont::DefaultTextFont();
        lf.lfHeight = 7 + i % 4;
        lf.lfWeight = i % 3 == 0 ? 700 : 400;
        lf.lfItalic = i % 5 == 0 ? 1 : 0;
        lf.SetFaceName(QString::fromLatin1(kFaces[size_t(i) % kFaces.size()]));
        text->SetFont(lf);
        text->m_nHAlign = i % 3;
        text->m_nVAlign = (i / 3) % 3;
        text->m_clrText = 0xFF203040;
        text->m_bShadow = i % 4 == 0 ? 1 : 0;
        text->m_nOpacity = i % 6 == 0 ? 160 : 255;
        text->m_nAngle = i % 7 == 0 ? 15 : 0;
        text->m_bVertical = i % 11 == 0 ? 1 : 0;
        texts.push_back(std::move(text));
    }
    return texts;
}

const char* Label(bool longWords)
{
    return longWords ? "words run over" : "words fit";
}

// The design view at 100 % zoom: its page mapping, smoothing on, the page
// drawn element by element inside save and restore. Qt fills large spans
// on helper threads, so the wall clock is timed.
void BM_TextPageScreen(benchmark::State& state)
{
    const bool longWords = state.range(0) != 0;
    state.SetLabel(Label(longWords));
    g_bAntialias = 1;
    std::vector<std::unique_ptr<CElement>> texts = MakePage(longWords);
    const PageMapping mapping(kPageWidth, kPageHeight, 1.0f);
    QImage image(mapping.ScrollExtent(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setWorldTransform(mapping.Transform());
    for (auto _ : state) {
        p.fillRect(QRectF(50, 50, kPageWidth, kPageHeight), Qt::white);
        for (auto& e : texts) {
            p.save();
            e->Draw(p);
            p.restore();
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_TextPageScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page at 300 dpi, as printing and picture export draw it: the
// page corner moved to the picture's origin, three pixels per hundredth of
// an inch.
void BM_TextPage300Dpi(benchmark::State& state)
{
    const bool longWords = state.range(0) != 0;
    state.SetLabel(Label(longWords));
    g_bAntialias = 1;
    std::vector<std::unique_ptr<CElement>> texts = MakePage(longWords);
    QImage image(kPageWidth * 3, kPageHeight * 3, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    QPainter p(&image);
    p.scale(3.0, 3.0);
    for (auto _ : state) {
        p.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
        for (auto& e : texts)
            e->DrawText(p, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0, false);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_TextPage300Dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
