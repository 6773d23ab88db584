// The PDF export of a 40-page Letter publication at quality 3 (300 dots per
// inch), each page holding shapes, texts and a picture: on one worker and
// on all of them (BM_ExportPdf/1 and /0). Counters: the pages per second and
// the peak resident memory above what the process held before the export
// (peak_MB_above_doc). Plus the deflate levels on one rendered page, the
// measurement behind the writer's level: time and compressed size.

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "platform/LogFont.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"
#include "output/PageRenderer.h"
#include "platform/MessageBox.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kPages = 40;

// The process's peak resident memory in kB since the last reset.
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Starts the peak over from the present resident size.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) * 3) & 0xFF);
    }
    return image;
}

// A page of a flyer: a coloured band, boxes and ellipses, a star, three
// paragraphs of text and a picture.
void FillPage(CLumettoDoc& doc, int page, std::mt19937& random)
{
    std::uniform_int_distribution<int> channel(0, 255);
    const auto colour = [&] { return qRgba(channel(random), channel(random), channel(random), 255); };
    const auto add = [&](CElement* e) {
        e->m_nPage = page;
        e->m_clrFill = colour();
        e->m_clrLine = colour();
        doc.m_elements.append(e);
        return e;
    };
    add(new CRectangle(QPoint(50, 50), QPoint(900, 200)));
    for (int i = 0; i < 12; ++i) {
        const QPoint a(80 + (i % 4) * 200, 250 + (i / 4) * 150);
        CElement* e = i % 2 ? add(new CCircle(a, a + QPoint(160, 120))) : add(new CRectRound(a, a + QPoint(160, 120)));
        e->m_nLineWidth = 1 + i % 3;
        e->m_bShadow = i % 3 == 0;
    }
    add(new CShapeStar(QPoint(650, 700), QPoint(850, 900)));
    for (int i = 0; i < 3; ++i) {
        auto* text = new CText(QPoint(80, 720 + i * 130), QPoint(600, 840 + i * 130));
        text->m_strText = QStringLiteral("Pressmoor page %1: the quick brown fox jumps over the lazy dog, "
                                         "and the five boxing wizards jump quickly.")
                              .arg(page);
        LogFont lf = text->GetLogFont();
        lf.lfHeight = 28;
        text->SetFont(lf);
        add(text)->m_clrFill = 0xFFFFFFFF;
    }
    auto* picture = new CQdImage(QPoint(650, 950), QPoint(650, 950), Photo(400, 340), 200, 150, 0);
    picture->m_nPage = page;
    doc.m_elements.append(picture);
}

// The settings go to a folder of their own, before anything reads them.
struct SettingsFolder {
    QTemporaryDir dir;
    SettingsFolder() { Settings::UseFolder(dir.path()); }
};

struct Publication : SettingsFolder {
    CLumettoApp app;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;
    MessageBoxResponder previous;

    Publication()
    {
        doc.m_nWidth = 850;
        doc.m_nHeight = 1100;
        doc.m_nPageCount = kPages;
        std::mt19937 random(40);
        for (int page = 1; page <= kPages; ++page)
            FillPage(doc, page, random);
        view = std::make_unique<CLumettoView>(&doc);
        previous = SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    }
    ~Publication() { SetMessageBoxResponder(previous); }
};

// range(0): the workers, 0 for all of them.
void BM_ExportPdf(benchmark::State& state)
{
    Publication publication;
    const int workers = int(state.range(0));
    std::unique_ptr<ScopedParallelWorkers> forced;
    if (workers > 0)
        forced = std::make_unique<ScopedParallelWorkers>(workers);
    state.SetLabel(workers == 1 ? "one worker" : "all workers");
    const QString path = publication.dir.filePath(QStringLiteral("export.pdf"));
    long peakAbove = 0;
    for (auto _ : state) {
        const long before = ResidentKb();
        ResetPeakResident();
        if (!publication.view->RenderPagesForPdf(path, 3.0f, -1))
            state.SkipWithError("export failed");
        peakAbove = std::max(peakAbove, PeakResidentKb() - before);
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * kPages, benchmark::Counter::kIsRate);
    state.counters["peak_MB_above_doc"] = double(peakAbove) / 1024.0;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One page of the publication at 300 dots per inch, deflated at a level:
// the time, and the size as a share of the raw pixels.
void BM_DeflatePage(benchmark::State& state)
{
    Publication publication;
    QImage page(2550, 3300, QImage::Format_RGB888);
    {
        QPainter painter(&page);
        RenderPage(painter, publication.doc.m_elements, 3, 3.0);
    }
    const int level = int(state.range(0));
    std::vector<Bytef> out(compressBound(uLong(page.sizeInBytes())));
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(out.size());
        compress2(out.data(), &size, page.constBits(), uLong(page.sizeInBytes()), level);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["size_percent"] = 100.0 * double(size) / double(page.sizeInBytes());
}
BENCHMARK(BM_DeflatePage)->DenseRange(1, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    return 0;
}
