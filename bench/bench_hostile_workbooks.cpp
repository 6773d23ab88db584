// What opening a workbook as a data source costs, for workbooks shaped to
// cost far more than they hold and for ordinary ones with repetitive or
// large parts. A timed command, not a Google Benchmark: each workbook is
// opened in a fresh process of its own (this program again, with --open:
// the table list, then its first sheet read whole, as the data-source
// dialog does), and that process's processor time and peak memory are what
// it reports. Sheets named alike are also tried as Excel 97 workbooks,
// read through the database reader (build/pressmoor-dbreader) as the
// program reads them; the reader's processor time counts in.
//
//   build/bench/bench_hostile_workbooks [FILTER]

#include "output/DatabaseReaderProcess.h"
#include "output/ExcelWorkbook.h"
#include "tests/support/HostileWorkbooks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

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
    std::unique_ptr<DataSourceBackend> workbook;
    if (path.endsWith(QLatin1String(".xls"))) {
        DatabaseReaderProcess::SetReaderProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../")
                                                + QLatin1String(DatabaseReaderProcess::kReaderName));
        workbook = OpenDatabaseFile(path, error);
    } else {
        workbook = ExcelWorkbook::OpenXlsx(path, error);
    }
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

// An Excel 97 workbook whose sheets have the names given, each holding a
// column name over one value.
bool WriteXls(const QString& path, const QList<QByteArray>& names)
{
    const auto u16 = [](QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); };
    const auto record = [&](quint16 type, const QByteArray& data) {
        QByteArray out;
        u16(out, type);
        u16(out, quint16(data.size()));
        return out + data;
    };
    const auto bof = [&](quint16 kind) {
        QByteArray data;
        for (const quint16 v : {quint16(0x0600), kind, quint16(0x0DBB), quint16(0x07CC), quint16(0), quint16(0),
                                quint16(6), quint16(0)})
            u16(data, v);
        return record(0x0809, data);
    };
    const auto label = [&](quint16 row, const QByteArray& text) {
        QByteArray data;
        for (const quint16 v : {row, quint16(0), quint16(0), quint16(text.size())})
            u16(data, v);
        return record(0x0204, data + '\0' + text);
    };
    const auto globals = [&](const QList<quint32>& offsets) {
        QByteArray out = bof(0x0005);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QByteArray data(4, '\0');
            qToLittleEndian(offsets[i], data.data());
            out += record(0x0085, data + QByteArray("\0\0", 2) + char(names[i].size()) + '\0' + names[i]);
        }
        return out + record(0x000A, {});
    };
    QList<quint32> offsets(names.size(), 0);
    const qsizetype start = globals(offsets).size();
    QByteArray sheets;
    for (qsizetype i = 0; i < names.size(); ++i) {
        offsets[i] = quint32(start + sheets.size());
        sheets += bof(0x0010) + label(0, "Name") + label(1, QByteArray::number(i)) + record(0x000A, {});
    }
    const QByteArray stream = globals(offsets) + sheets;
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!sink)
        return false;
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    const bool written = gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(sink);
    return written;
}

// Writes the workbook (an Excel 2007 one from parts, else an Excel 97 one
// with the sheets named) and opens it in a fresh process.
void Measure(const char* self, const char* what, const HostileWorkbooks::Parts& parts, const QString& folder,
             const QList<QByteArray>& xlsSheets = {})
{
    static int count = 0;
    const QString path = folder + QStringLiteral("/workbook%1.xls%2").arg(++count).arg(xlsSheets.isEmpty() ? "x" : "");
    if (xlsSheets.isEmpty() ? !HostileWorkbooks::Write(path, parts) : !WriteXls(path, xlsSheets)) {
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
                             HostileWorkbooks::Bordered(), HostileWorkbooks::NamedAlike()}) {
        for (const HostileWorkbooks::Shape& shape : list) {
            if (filter.isEmpty() || QByteArray(shape.what).contains(filter))
                Measure(argv[0], shape.what, shape.parts, dir.path());
        }
    }
    // The same names in Excel 97 workbooks, read through the reader: a sheet
    // name there has at most 255 characters.
    const auto xlsNamed = [](const std::function<QByteArray(int)>& name) {
        QList<QByteArray> names = {"Data"};
        for (int i = 0; i < 2 * HostileWorkbooks::kLetterCaseVariants; ++i)
            names.append(name(i));
        return names;
    };
    const std::pair<const char*, QList<QByteArray>> xlsShapes[] = {
        {"32,000 sheets: 16,000 letter-case variants of a 15-letter name, each twice (.xls, through the reader)",
         xlsNamed([](int i) { return HostileWorkbooks::LetterCaseVariant(i % HostileWorkbooks::kLetterCaseVariants); })},
        {"32,000 sheets of 15-letter names of their own (.xls, through the reader)",
         xlsNamed([](int i) { return HostileWorkbooks::DistinctName(i); })},
    };
    for (const auto& [what, names] : xlsShapes) {
        if (filter.isEmpty() || QByteArray(what).contains(filter))
            Measure(argv[0], what, {}, dir.path(), names);
    }
    Measure(argv[0], "the ordinary workbook", HostileWorkbooks::Ordinary(), dir.path());
    return 0;
}
