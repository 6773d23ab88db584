// A mail-merge list of 100,000 addresses as a comma-separated file (about
// 9 MB): a header line, then eight columns a row, a third of the rows with
// a quoted value holding a comma, some with a doubled quote, CR LF line
// ends. Measured: the whole load from disk, the table built from text
// already decoded, and the cutting of single lines.

#include "output/CCSVParser.h"
#include "output/DelimitedReader.h"
#include "output/MailMergeTable.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 100000;

QByteArray MakeCsv()
{
    QByteArray csv;
    csv.reserve(kRows * 96);
    csv += "Title,First Name,Last Name,Company,Address,City,Postcode,Phone\r\n";
    for (int i = 0; i < kRows; ++i) {
        csv += (i % 2) ? "Ms," : "Mr,";
        csv += "Firstname" + QByteArray::number(i % 977) + ',';
        csv += "Lastname" + QByteArray::number(i) + ',';
        if (i % 3 == 0)
            csv += "\"Harbour Supplies, Ltd\",";
        else if (i % 7 == 0)
            csv += "\"The \"\"Anchor\"\" Inn\",";
        else
            csv += "Quayside Traders,";
        csv += QByteArray::number(i % 400 + 1) + " Harbour Road,";
        csv += "Portsmouth,";
        csv += "PO" + QByteArray::number(i % 90 + 1) + ' ' + QByteArray::number(i % 9) + "AB,";
        csv += "023 9" + QByteArray::number(1000000 + i) + "\r\n";
    }
    return csv;
}

const QByteArray& Csv()
{
    static const QByteArray csv = MakeCsv();
    return csv;
}

struct CsvFile {
    QTemporaryDir dir;
    QString path;
    CsvFile()
    {
        path = dir.filePath(QStringLiteral("addresses.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Csv()) != Csv().size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
};

void BM_LoadDelimitedFile(benchmark::State& state)
{
    static const CsvFile file;
    for (auto _ : state) {
        MailMergeTable table;
        if (!DelimitedReader::LoadDelimitedFile(file.path, QStringLiteral(","), true, table)
            || table.m_nRecordCount != kRows + 1) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(table.m_ppRecords.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * Csv().size());
}
BENCHMARK(BM_LoadDelimitedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadText(benchmark::State& state)
{
    const QString text = DelimitedReader::DecodeText(Csv());
    for (auto _ : state) {
        MailMergeTable table;
        if (DelimitedReader::ReadText(text, QStringLiteral(","), true, table) != DelimitedReader::ReadResult::Ok) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(table.m_ppRecords.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeText(benchmark::State& state)
{
    // Arg 0: plain ASCII (valid UTF-8); 1: one Windows-1252 byte at the end,
    // so the UTF-8 pass fails and the text is decoded again.
    QByteArray bytes = Csv();
    if (state.range(0))
        bytes += "M\xFCller";
    for (auto _ : state)
        benchmark::DoNotOptimize(DelimitedReader::DecodeText(bytes).size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseLine(benchmark::State& state)
{
    const QString line = QStringLiteral(
        "Ms,Firstname12,Lastname12345,\"The \"\"Anchor\"\" Inn\",17 Harbour Road,Portsmouth,PO3 4AB,023 91012345");
    const CsvOptions options = DelimitedReader::OptionsForDelimiter(QStringLiteral(","));
    CCSVParser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.Parse(line, options));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseLine);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A failed load must not wait on a message box.
    SetMessageBoxResponder([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return DefaultAnswer(r.type);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
