// Peak memory of opening a publication, against the bytes of its pictures.
// A publication of ten pictures of 3000 x 2000 pixels (240 MB of pixels,
// the file a little more) is written, then opened by a fresh run of this
// program, which reports how far its resident memory rose above where it
// stood before the open. The same is done for the former way of opening:
// the whole file read into memory first, then parsed. A timed command, not
// a Google Benchmark: run
//
//   bench_open_memory                  (writes, opens in children, prints the ratios)
//   bench_open_memory --open F         (opens F and prints the peak in bytes)
//   bench_open_memory --open-whole F   (the same, reading the file whole first)

#include "document/CLumettoDoc.h"
#include "elements/CQdImage.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPictures = 10;
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// A value of /proc/self/status, in bytes ("VmRSS", "VmHWM").
qint64 StatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

int Open(const QString& path, bool whole)
{
    SetMessageBoxResponder([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return IDOK;
    });
    // The peak so far is forgotten, so the high-water mark below is the open's.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    const qint64 before = StatusBytes("VmRSS");
    CLumettoDoc doc;
    bool opened = false;
    if (whole) {
        QFile file(path);
        opened = file.open(QIODevice::ReadOnly) && doc.ReadFromBytes(file.readAll(), nullptr);
    } else {
        opened = doc.OnOpenDocument(path);
    }
    if (!opened || doc.m_elements.size() != kPictures)
        return 1;
    const qint64 peak = StatusBytes("VmHWM");
    std::printf("%lld\n", static_cast<long long>(peak - before));
    return 0;
}

int WriteAndMeasure(const QString& program)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten pictures.kvdf"));
    {
        CLumettoDoc doc;
        doc.m_nWidth = 850;
        doc.m_nHeight = 1100;
        for (int i = 0; i < kPictures; ++i) {
            QImage pixels(kWidth, kHeight, QImage::Format_ARGB32);
            pixels.fill(qRgba(10 * i, 100, 200, 255));
            auto* picture = new CQdImage(QPoint(60, 60), QPoint(60, 60), pixels, doc.m_nWidth, doc.m_nHeight, 0);
            picture->m_nPage = 1;
            doc.m_elements.append(picture);
        }
        if (!doc.OnSaveDocument(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const qint64 pictures = qint64(kPictures) * kWidth * kHeight * 4;
    std::printf("file %lld bytes, pictures %lld bytes\n", static_cast<long long>(QFile(path).size()),
                static_cast<long long>(pictures));
    for (const char* mode : {"--open-whole", "--open"}) {
        QProcess child;
        child.start(program, {QString::fromLatin1(mode), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the open failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        const qint64 peak = child.readAllStandardOutput().trimmed().toLongLong();
        std::printf("%-13s peak %lld bytes: %.3f x the pictures\n", mode, static_cast<long long>(peak),
                    double(peak) / double(pictures));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--open"))
        return Open(args.at(2), false);
    if (args.size() == 3 && args.at(1) == QLatin1String("--open-whole"))
        return Open(args.at(2), true);
    return WriteAndMeasure(app.applicationFilePath());
}
