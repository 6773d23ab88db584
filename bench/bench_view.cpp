// How long the design view takes to paint a page: an empty letter page, and
// one holding 1,000 rectangles and ellipses, at 100 % zoom. The time per
// iteration is the time one paint of the whole client area takes from start
// to end (off-screen drawing, in bands on several threads, and the copy to
// the window), smoothed and not; and the paint of the area a drag changes
// when one shape moves. The CPU column adds up the time of every thread.

#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "platform/Settings.h"
#include "platform/ParallelWork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Simple stand-ins for builds whose shapes cannot draw yet: a filled and
// outlined rectangle or ellipse, smoothed as the elements are.
template <class Shape, bool Ellipse>
class StandIn : public Shape {
public:
    StandIn(QPoint a, QPoint b) : Shape(a, b) {}
    void Draw(QPainter& g) override
    {
        g.setRenderHint(QPainter::Antialiasing, g_bAntialias != 0);
        g.setPen(QPen(QColor::fromRgba(this->m_clrLine), this->m_nLineWidth));
        g.setBrush(QColor::fromRgba(this->m_clrFill));
        const QRectF r = this->m_rect.ToRectF();
        if (Ellipse)
            g.drawEllipse(r);
        else
            g.drawRect(r);
    }
};

// True when the element classes draw something.
bool ShapesDraw()
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    CRectangle probe(QPoint(10, 10), QPoint(100, 100));
    probe.m_clrFill = 0xFF0000FF;
    {
        QPainter p(&image);
        probe.Draw(p);
    }
    return image.pixel(50, 50) != qRgb(255, 255, 255);
}

struct Page {
    QTemporaryDir settingsDir;
    std::unique_ptr<CLumettoDoc> doc;
    std::unique_ptr<CLumettoView> view;
    QImage target;
    bool standIns = false;

    explicit Page(int elements)
    {
        // The view writes its first-start settings: keep them out of the
        // user's own.
        Settings::UseFolder(settingsDir.path());
        doc = std::make_unique<CLumettoDoc>();
        standIns = !ShapesDraw();
        std::mt19937 random(1234);
        std::uniform_int_distribution<int> x(50, 850);
        std::uniform_int_distribution<int> y(50, 1100);
        std::uniform_int_distribution<int> size(20, 250);
        std::uniform_int_distribution<int> channel(0, 255);
        for (int i = 0; i < elements; ++i) {
            const QPoint a(x(random), y(random));
            const QPoint b = a + QPoint(size(random), size(random));
            CElement* e = nullptr;
            if (i % 2 == 0)
                e = standIns ? static_cast<CElement*>(new StandIn<CRectangle, false>(a, b)) : new CRectangle(a, b);
            else
                e = standIns ? static_cast<CElement*>(new StandIn<CCircle, true>(a, b)) : new CCircle(a, b);
            e->m_nPage = 1;
            e->m_clrFill = qRgba(channel(random), channel(random), channel(random), 255);
            e->m_clrLine = qRgba(channel(random), channel(random), channel(random), 255);
            e->m_nLineWidth = 1 + i % 4;
            doc->m_elements.append(e);
        }
        view = std::make_unique<CLumettoView>(doc.get());
        view->resize(900, 1100);
        view->SetZoom(1.0f);
        view->show();
        QCoreApplication::processEvents();
        target = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Paint()
    {
        view->viewport()->render(&target);
    }
    // The client area's pixels of a rectangle in page units, with room for
    // outlines and shadows.
    QRect DeviceArea(const ElementRect& r) const
    {
        return view->GetMapping().LPtoDP(QRect(r.left, r.top, r.Width(), r.Height()).normalized()).adjusted(-16, -16, 16, 16);
    }
};

void BM_PaintEmptyPage(benchmark::State& state)
{
    Page page(0);
    for (auto _ : state) {
        page.Paint();
        benchmark::DoNotOptimize(page.target.constBits());
    }
}
BENCHMARK(BM_PaintEmptyPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PaintThousandShapes(benchmark::State& state)
{
    Page page(1000);
    state.SetLabel(page.standIns ? "stand-in shapes (the element classes draw nothing yet)" : "element classes");
    for (auto _ : state) {
        page.Paint();
        benchmark::DoNotOptimize(page.target.constBits());
    }
    state.counters["paints_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintThousandShapes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PaintThousandShapesUnsmoothed(benchmark::State& state)
{
    Page page(1000);
    const int smoothing = g_bAntialias;
    g_bAntialias = 0;
    for (auto _ : state) {
        page.Paint();
        benchmark::DoNotOptimize(page.target.constBits());
    }
    g_bAntialias = smoothing;
}
BENCHMARK(BM_PaintThousandShapesUnsmoothed)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A drag: one shape moves by a few pixels each step, and the area it left
// and the area it reached are painted again.
void BM_PaintDragStep(benchmark::State& state)
{
    Page page(1000);
    CElement* moving = page.doc->m_elements[500];
    int step = 0;
    for (auto _ : state) {
        const ElementRect before = moving->GetRect();
        ElementRect after = before;
        const int dx = (step++ % 20) < 10 ? 3 : -3;
        after.left += dx;
        after.right += dx;
        moving->MoveTo(after);
        const QRect area = page.DeviceArea(before).united(page.DeviceArea(after));
        page.view->viewport()->render(&page.target, area.topLeft(), QRegion(area));
        benchmark::DoNotOptimize(page.target.constBits());
    }
}
BENCHMARK(BM_PaintDragStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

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
    // WORKERS=n draws on n workers instead of one per core.
    std::unique_ptr<ScopedParallelWorkers> forced;
    if (const int workers = qEnvironmentVariableIntValue("WORKERS"); workers > 0)
        forced = std::make_unique<ScopedParallelWorkers>(workers);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
