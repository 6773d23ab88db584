#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Only regular files within the limit are opened; FIFOs and devices are
// refused at once (never waited on in open() or read without end), and a
// file larger than the limit is refused from its size alone.
TEST(InputFile, OpensOnlyRegularFilesWithinTheLimit)
{
    // A hang here would be the fault itself: end the program instead.
    alarm(60);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    ASSERT_TRUE(Write(small, "0123456789"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.kvdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = dir.filePath(QStringLiteral("sparse.bin"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2) << 30));   // 2 GB that take no disk
    }
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(small, link));

    struct Case {
        const char* what;
        QString path;
        qint64 limit;
        InputFile::Status expected;
        const char* reason;
    };
    const Case cases[] = {
        {"a regular file", small, 10, InputFile::Ok, ""},
        {"a link to one", link, 100, InputFile::Ok, ""},
        {"one byte over the limit", small, 9, InputFile::TooLarge, "too large"},
        {"a sparse 2 GB file", sparse, qint64(1) << 30, InputFile::TooLarge, "too large"},
        {"a FIFO with no writer", fifo, 100, InputFile::NotRegularFile, "not a regular file"},
        {"an endless device", QStringLiteral("/dev/zero"), 100, InputFile::NotRegularFile, "not a regular file"},
        {"a folder", dir.path(), 100, InputFile::NotRegularFile, "folder"},
        {"a missing file", dir.filePath(QStringLiteral("missing")), 100, InputFile::NotFound, "does not exist"},
        {"no name", QString(), 100, InputFile::NotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputFile file;
        EXPECT_EQ(file.Open(c.path, c.limit), c.expected);
        EXPECT_TRUE(file.ErrorString().contains(QLatin1String(c.reason))) << file.ErrorString().toStdString();
        QByteArray bytes;
        QString error;
        EXPECT_EQ(ReadWholeFile(c.path, c.limit, bytes, &error), c.expected);
        if (c.expected == InputFile::Ok)
            EXPECT_EQ(bytes, QByteArray("0123456789"));
        else
            EXPECT_TRUE(bytes.isEmpty());
    }
    alarm(0);
}

// Reading stops at the size the file had when it was opened: a file that
// keeps growing cannot take more memory than its limit allowed.
TEST(InputFile, ReadsNoMoreThanTheSizeAtOpening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing.csv"));
    ASSERT_TRUE(Write(path, "a,b\r\n"));
    InputFile file;
    ASSERT_EQ(file.Open(path, 5), InputFile::Ok);
    {
        QFile more(path);
        ASSERT_TRUE(more.open(QIODevice::Append));
        ASSERT_EQ(more.write(QByteArray(1000, 'x')), 1000);
    }
    QByteArray bytes;
    ASSERT_EQ(file.ReadAll(bytes), InputFile::Ok);
    EXPECT_EQ(bytes, QByteArray("a,b\r\n"));
    EXPECT_EQ(file.Size(), 5);
}
