// What a database reader that sends past the limits costs the program: the
// time from starting it to having stopped it, for a reply whose header
// announces too much (stopped on the header) and for one whose first text is
// endless (stopped once the reply passes the largest a reader may send).
// The reference is the real reader refusing a small damaged workbook: the
// cost of running a reader at all.
//
//   build/bench/bench_reader_stop

#include "output/DataSourceBackend.h"
#include "output/DatabaseReaderProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A file that starts as an Excel 97 workbook does, and is nothing more.
QString DamagedWorkbook()
{
    const QString path = Folder().filePath(QStringLiteral("damaged.xls"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(4096, '\0'));
    return path;
}

QByteArray Number(quint32 n)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    return out;
}

// A reader that writes these bytes, then zeros without end.
QString EndlessReader(const QByteArray& start)
{
    QByteArray printed = "printf '";
    for (const char c : start)
        printed += '\\' + QByteArray::number(uchar(c), 8);
    const QString path = Folder().filePath(QStringLiteral("reader%1.sh").arg(qHash(start)));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\n" + printed + "'; exec cat /dev/zero\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void Open(benchmark::State& state, const QString& reader)
{
    const QString workbook = DamagedWorkbook();
    const QString previous = DatabaseReaderProcess::SetReaderProgram(reader);
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(OpenDatabaseFile(workbook, error));
    }
    DatabaseReaderProcess::SetReaderProgram(previous);
}

void BM_RealReaderRefusesADamagedWorkbook(benchmark::State& state)
{
    Open(state, QCoreApplication::applicationDirPath() + QStringLiteral("/../")
                    + QLatin1String(DatabaseReaderProcess::kReaderName));
}
BENCHMARK(BM_RealReaderRefusesADamagedWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopReaderOnItsHeader(benchmark::State& state)
{
    // 50 million tables.
    Open(state, EndlessReader(QByteArray("PMDB\x01\x00", 6) + Number(50'000'000)));
}
BENCHMARK(BM_StopReaderOnItsHeader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopReaderPastTheLargestReply(benchmark::State& state)
{
    // One table whose name is 419 million characters long.
    Open(state, EndlessReader(QByteArray("PMDB\x01\x00", 6) + Number(1) + Number(419'430'400)));
}
BENCHMARK(BM_StopReaderPastTheLargestReply)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
