// The basic shapes through the whole drawing pipeline (opacity, turn,
// smoothing, shadow, fill, outline): every shape with each fill family at
// screen size, and a Letter page of shapes at printer resolution (300 dpi).

#include "ShapeBench.h"
#include "elements/BasicShapes.h"
#include "elements/CElement.h"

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

const std::array<ShapeMaker, 9> kShapes = {{
    {"line", [](QPoint a, QPoint b) { return new CLine(a, b); }},
    {"rectangle", [](QPoint a, QPoint b) { return new CRectangle(a, b); }},
    {"ellipse", [](QPoint a, QPoint b) { return new CCircle(a, b); }},
    {"diamond", [](QPoint a, QPoint b) { return new CRhombus(a, b); }},
    {"rounded", [](QPoint a, QPoint b) { return new CRectRound(a, b); }},
    {"triangle", [](QPoint a, QPoint b) { return new CTriangle(a, b); }},
    {"skewed", [](QPoint a, QPoint b) { return new CShapeParallelo(a, b); }},
    {"arrow-left", [](QPoint a, QPoint b) { return new CShapeArrowL(a, b); }},
    {"arrow-right", [](QPoint a, QPoint b) { return new CShapeArrowR(a, b); }},
}};

// One fill style of each family.
struct FillFamily {
    const char* name;
    int style;
};
const std::array<FillFamily, 7> kFamilies = {{
    {"none", 0},
    {"solid", 1},
    {"hatch", 11},
    {"linear", 25},
    {"bell", 26},
    {"ellipse-path", 37},
    {"rect-path", 42},
}};

// A shape as a user leaves it, in one fill family.
std::unique_ptr<CElement> MakeShape(int shape, int family, QPoint a, QPoint b)
{
    std::unique_ptr<CElement> e(kShapes[shape].make(a, b));
    e->m_nFillPattern = kFamilies[family].style;
    e->m_clrFill = 0xFFFFCC00;
    e->m_clrFill2 = 0xFF0033AA;
    e->m_clrLine = 0xFF202020;
    ShapeBench::Dress(*e);
    return e;
}

// One shape about 4 x 3 inches at 100 % zoom, smoothed, as the design view
// draws it. Qt fills large spans on helper threads, so the wall clock is
// timed.
void BM_ShapeScreen(benchmark::State& state)
{
    const int shape = int(state.range(0));
    const int family = int(state.range(1));
    state.SetLabel(std::string(kShapes[shape].name) + " / " + kFamilies[family].name);
    std::unique_ptr<CElement> e = MakeShape(shape, family, QPoint(60, 60), QPoint(460, 360));
    ShapeBench::DrawOnScreen(state, *e, 520, 420);
}
BENCHMARK(BM_ShapeScreen)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(kShapes.size()) - 1, 1),
                   benchmark::CreateDenseRange(0, int(kFamilies.size()) - 1, 1)})
    ->UseRealTime();

// A Letter page (8.5 x 11 inches) at 300 dpi, as printing and picture export
// draw it: the nine shapes in a 3 x 3 grid filling the page, all in one fill
// family, page units in hundredths of an inch with the corner at (50, 50).
void BM_ShapesLetterPage300Dpi(benchmark::State& state)
{
    const int family = int(state.range(0));
    state.SetLabel(kFamilies[family].name);
    std::vector<std::unique_ptr<CElement>> shapes;
    for (int i = 0; i < int(kShapes.size()); ++i) {
        const int col = i % 3, row = i / 3;
        const QPoint a(50 + 30 + col * 270, 50 + 40 + row * 350);
        shapes.push_back(MakeShape(i, family, a, a + QPoint(240, 310)));
    }
    ShapeBench::DrawLetterPage300Dpi(state, shapes);
}
BENCHMARK(BM_ShapesLetterPage300Dpi)->DenseRange(0, int(kFamilies.size()) - 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return ShapeBench::Main(argc, argv);
}
