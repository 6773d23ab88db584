// The special shapes (balloons, star, burst, moon, sun) through the whole
// drawing pipeline: every shape with each fill family at screen size, and a
// Letter page of them at printer resolution (300 dpi).

#include "ShapeBench.h"
#include "elements/CElement.h"
#include "elements/SpecialShapes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>

namespace {

struct ShapeMaker {
    const char* name;
    std::function<CElement*(QPoint, QPoint)> make;
};

const std::array<ShapeMaker, 6> kShapes = {{
    {"balloon-left", [](QPoint a, QPoint b) { return new CCalloutBL(a, b); }},
    {"balloon-right", [](QPoint a, QPoint b) { return new CCalloutBR(a, b); }},
    {"star", [](QPoint a, QPoint b) { return new CShapeStar(a, b); }},
    {"burst", [](QPoint a, QPoint b) { return new CShapeExplosion(a, b); }},
    {"moon", [](QPoint a, QPoint b) { return new CShapeMoon(a, b); }},
    {"sun", [](QPoint a, QPoint b) { return new CShapeSun(a, b); }},
}};

// One fill style of each family; -1 keeps the shape's own.
struct FillFamily {
    const char* name;
    int style;
};
const std::array<FillFamily, 5> kFamilies = {{
    {"own", -1},
    {"solid", 1},
    {"hatch", 11},
    {"ellipse-path", 37},
    {"rect-path", 42},
}};

// A shape as a user leaves it, in one fill family.
std::unique_ptr<CElement> MakeShape(int shape, int family, QPoint a, QPoint b)
{
    std::unique_ptr<CElement> e(kShapes[shape].make(a, b));
    if (kFamilies[family].style >= 0)
        e->m_nFillPattern = kFamilies[family].style;
    ShapeBench::Dress(*e);
    return e;
}

// One shape about 3 x 2 inches at 100 % zoom, smoothed, as the design view
// draws it (room left for the tails, points and rays beyond the rectangle).
// Qt fills large spans on helper threads, so the wall clock is timed.
void BM_SpecialShapeScreen(benchmark::State& state)
{
    const int shape = int(state.range(0));
    const int family = int(state.range(1));
    state.SetLabel(std::string(kShapes[shape].name) + " / " + kFamilies[family].name);
    std::unique_ptr<CElement> e = MakeShape(shape, family, QPoint(160, 160), QPoint(460, 360));
    ShapeBench::DrawOnScreen(state, *e, 620, 620);
}
BENCHMARK(BM_SpecialShapeScreen)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(kShapes.size()) - 1, 1),
                   benchmark::CreateDenseRange(0, int(kFamilies.size()) - 1, 1)})
    ->UseRealTime();

// A Letter page (8.5 x 11 inches) at 300 dpi, as printing and picture export
// draw it: the six shapes in a 2 x 3 grid, all in one fill family, page units
// in hundredths of an inch with the corner at (50, 50).
void BM_SpecialShapesLetterPage300Dpi(benchmark::State& state)
{
    const int family = int(state.range(0));
    state.SetLabel(kFamilies[family].name);
    std::vector<std::unique_ptr<CElement>> shapes;
    for (int i = 0; i < int(kShapes.size()); ++i) {
        const int col = i % 2, row = i / 2;
        const QPoint a(50 + 100 + col * 400, 50 + 80 + row * 340);
        shapes.push_back(MakeShape(i, family, a, a + QPoint(250, 160)));
    }
    ShapeBench::DrawLetterPage300Dpi(state, shapes);
}
BENCHMARK(BM_SpecialShapesLetterPage300Dpi)->DenseRange(0, int(kFamilies.size()) - 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return ShapeBench::Main(argc, argv);
}
