#pragma once
// What the shape benchmarks share: drawing one shape over and over at
// 100 % zoom, drawing a Letter page of shapes at 300 dpi, and main().

#include "elements/CElement.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace ShapeBench {

// Draws the shape smoothed into a white picture of the given size, as the
// design view does at 100 %. Qt fills large spans on helper threads, so the
// wall clock is what the callers time.
inline void DrawOnScreen(benchmark::State& state, CElement& e, int width, int height)
{
    g_bAntialias = 1;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    for (auto _ : state)
        e.Draw(p);
    state.SetItemsProcessed(state.iterations());
}

// Draws a Letter page (8.5 x 11 inches) holding the shapes at 300 dpi, as
// printing and picture export draw it: page units in hundredths of an inch
// with the corner at (50, 50).
inline void DrawLetterPage300Dpi(benchmark::State& state, const std::vector<std::unique_ptr<CElement>>& shapes)
{
    g_bAntialias = 1;
    QImage image(2550, 3300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.scale(3.0, 3.0);
    p.translate(-50, -50);
    for (auto _ : state) {
        p.fillRect(QRectF(50, 50, 850, 1100), Qt::white);
        for (const auto& e : shapes)
            e->Draw(p);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(shapes.size()));
}

// Turns a shape the way a user leaves it: a little turned, half transparent,
// with a shadow and a dashed outline.
inline void Dress(CElement& e)
{
    e.m_nLineWidth = 3;
    e.m_nDashStyle = 1;
    e.m_nOpacity = 200;
    e.m_nAngle = 20;
    e.m_bShadow = 1;
}

inline int Main(int argc, char** argv)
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

} // namespace ShapeBench
