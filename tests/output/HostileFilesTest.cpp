// Files that are not files: every reader of outside files refuses a FIFO or
// a device at once with a message, and a file larger than any the program
// writes before reading it.

#include "TestSupport.h"
#include "document/CLumettoDoc.h"
#include "document/FileHelpers.h"
#include "output/CADODatabase.h"
#include "output/DelimitedReader.h"
#include "output/MailMergeTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Reader {
    const char* what;
    // Reads the file; false when it was refused, with the reason shown or
    // given in why.
    std::function<bool(const QString& path, QString& why)> read;
};

const Reader kReaders[] = {
    {"publication", [](const QString& path, QString&) { return CLumettoDoc().OnOpenDocument(path); }},
    {"template",
     [](const QString& path, QString& why) { return CLumettoDoc().ReadTemplate(path, &why); }},
    {"delimited text",
     [](const QString& path, QString&) {
         MailMergeTable table;
         return DelimitedReader::LoadDelimitedFile(path, QStringLiteral(","), true, table);
     }},
    {"picture", [](const QString& path, QString& why) { return !LoadBitmapFromFile(path, QSize(), nullptr, &why).isNull(); }},
    {"workbook",
     [](const QString& path, QString& why) {
         CADODatabase db;
         const bool opened = db.Open(QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};Dbq=") + path + QLatin1Char(';'));
         why = db.GetLastErrorString();
         return opened;
     }},
};

} // namespace

TEST(HostileFiles, PipesAndDevicesAreRefusedAtOnce)
{
    // A reader that waits on the pipe or reads the device for ever is the
    // fault itself: end the program rather than hang the run.
    alarm(120);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(reader.what) + " of " + path.toStdString());
            MessageBoxRecorder boxes;
            QString why;
            EXPECT_FALSE(reader.read(path, why));
            // The user is told (a message, or the reason handed back).
            EXPECT_TRUE(!boxes.Requests().isEmpty() || !why.isEmpty());
        }
    }
    alarm(0);
}

// A sparse file larger than the limit of its kind is refused from its size,
// before anything of it is read or allocated.
TEST(HostileFiles, FilesLargerThanAnyTheProgramWritesAreRefusedUnread)
{
    QTemporaryDir dir;
    struct Case {
        const char* reader;
        qint64 limit;
    };
    const Case cases[] = {
        {"publication", CLumettoDoc::kMaxFileSize},
        {"template", CLumettoDoc::kMaxFileSize},
        {"delimited text", DelimitedReader::kMaxFileSize},
        {"picture", kMaxPictureFileBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        const QString path = dir.filePath(QString::fromLatin1(c.reader));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (!file.resize(c.limit + 1))
                GTEST_SKIP() << "the file system takes no sparse file of " << c.limit + 1 << " bytes";
        }
        for (const Reader& reader : kReaders) {
            if (std::string(reader.what) != c.reader)
                continue;
            MessageBoxRecorder boxes;
            QString why;
            EXPECT_FALSE(reader.read(path, why));
            const QString told = boxes.Texts().join(QLatin1Char('\n')) + why;
            EXPECT_TRUE(told.contains(QLatin1String("too large"))) << told.toStdString();
        }
        QFile::remove(path);
    }
}
