// The fill renderer: every fill style on a shape of screen size, and the
// heavy styles over a whole Letter page at printer resolution (300 dpi).

#include "elements/CElement.h"
#include "elements/FillStyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr QRgb kFill = 0xFFFFCC00;
constexpr QRgb kFill2 = 0xFF0033AA;

// Qt fills large spans on helper threads, so the benchmarks time the wall
// clock.

// One shape about 4 x 3 inches on screen, smoothed, as the design view
// draws it.
void BM_FillStyleScreen(benchmark::State& state)
{
    const int style = int(state.range(0));
    QImage image(420, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(10, 10, 400, 300);
    for (auto _ : state)
        FillShapeWithStyle(p, bounds, style, kFill, kFill2, kindRectangle);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillStyleScreen)->DenseRange(0, 42)->UseRealTime();

// The same shape turned by 30 degrees as a star-like path, so the hatch
// brush, gradients and the path cut all work on a transformed painter.
void BM_FillStyleTurnedPath(benchmark::State& state)
{
    const int style = int(state.range(0));
    QImage image(420, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(210, 210);
    p.rotate(-30);
    p.translate(-210, -210);
    const QRectF bounds(60, 60, 300, 300);
    QPainterPath star;
    star.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i < 10; ++i) {
        const double a = i * 3.14159265358979 / 5;
        const double r = (i % 2) ? 70 : 160;
        const QPointF pt(210 + r * std::sin(a), 210 - r * std::cos(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    for (auto _ : state)
        FillShapeWithStyle(p, bounds, style, kFill, kFill2, kindShapeStar, nullptr, 0, &star);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillStyleTurnedPath)->DenseRange(0, 42)->UseRealTime();

// A full Letter page (8.5 x 11 inches) at 300 dpi into a picture, page units
// in hundredths of an inch as the page renderer uses them.
void BM_FillLetterPage300Dpi(benchmark::State& state)
{
    const int style = int(state.range(0));
    QImage image(2550, 3300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(3.0, 3.0);
    const QRectF page(0, 0, 850, 1100);
    for (auto _ : state)
        FillShapeWithStyle(p, page, style, kFill, kFill2, kindRectangle);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * image.sizeInBytes());
}
// Solid, a hatch, plain and bell linear, ellipse, corner and middle path
// gradients.
BENCHMARK(BM_FillLetterPage300Dpi)->Arg(1)->Arg(11)->Arg(25)->Arg(26)->Arg(37)->Arg(38)->Arg(42)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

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
