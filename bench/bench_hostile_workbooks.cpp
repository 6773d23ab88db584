// What opening a workbook as a data source costs, for workbooks shaped to
// cost far more than they hold and for ordinary ones with repetitive or
// large parts. A timed command, not a Google Benchmark: each workbook is
// opened in a fresh process of its own (this program again, with --open:
// the table list, then its first sheet read whole, as the data-source
// dialog does), and that process's processor time and peak memory are what
// it reports.
//
//   build/bench/bench_hostile_workbooks [FILTER]

#include "output/ExcelWorkbook.h"
#include "tests/support/HostileWorkbooks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Opens the workbook and reads its first sheet: 0 when it read, 1 when it
// was refused (the reason on the error output).
int OpenAndRead(const QString& path)
{
    QString error;
    std::unique_ptr<ExcelWorkbook> workbook = ExcelWorkbook::OpenXlsx(path, error);
    if (!workbook) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QList<DataSourceBackend::TableEntry> tables = workbook->Tables();
    DataTable table;
    if (tables.isEmpty() || !workbook->ReadTable(tables.first().name, table, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "%lld rows of %lld columns\n", qlonglong(table.rows.size()), qlonglong(table.columns.size()));
    return 0;
}

void Measure(const char* self, const char* what, const HostileWorkbooks::Parts& parts, const QString& folder)
{
    static int count = 0;
    const QString path = folder + QStringLiteral("/workbook%1.xlsx").arg(++count);
    if (!HostileWorkbooks::Write(path, parts)) {
        std::printf("| %s | could not be written |\n", what);
        return;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const QByteArray file = path.toLocal8Bit();
        execl(self, self, "--open", file.constData(), static_cast<char*>(nullptr));
        _exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                           + usage.ru_stime.tv_usec / 1e6;
    const char* outcome = WIFEXITED(status) ? (WEXITSTATUS(status) == 0 ? "read" : "refused") : "crashed";
    std::printf("| %s | %.0f KB | %s | %.2f s | %.0f MB |\n", what, QFileInfo(path).size() / 1024.0, outcome, seconds,
                usage.ru_maxrss / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return OpenAndRead(QString::fromLocal8Bit(argv[2]));
    const QByteArray filter = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("PRESSMOOR_KEEP"));
    std::printf("| workbook | file | outcome | processor time | peak memory |\n|---|---|---|---|---|\n");
    for (const auto& list : {HostileWorkbooks::Hostile(), HostileWorkbooks::Full(), HostileWorkbooks::Repetitive(),
                             HostileWorkbooks::Bordered()}) {
        for (const HostileWorkbooks::Shape& shape : list) {
            if (filter.isEmpty() || QByteArray(shape.what).contains(filter))
                Measure(argv[0], shape.what, shape.parts, dir.path());
        }
    }
    Measure(argv[0], "the ordinary workbook", HostileWorkbooks::Ordinary(), dir.path());
    return 0;
}
