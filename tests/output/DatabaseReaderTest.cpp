// Excel 97 workbooks and Access databases are read in the database reader's
// process: whatever the reader does, the program gets a table or a message.

#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "output/CADODatabase.h"
#include "output/DataSourceDescriptor.h"
#include "output/DatabaseReaderProcess.h"
#include "output/DatabaseReply.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using DatabaseReply::Decoded;

QString SampleXlsConnection()
{
    return ExcelConnectionString(FixturePath(QStringLiteral("datasource/sample.xls")), QStringLiteral("Excel 97"));
}

// Runs the reader program and the wait given for the lifetime of the object.
class ScopedReader {
public:
    ScopedReader(const QString& program, int timeout = DatabaseReaderProcess::kDefaultTimeoutMs)
        : m_program(DatabaseReaderProcess::SetReaderProgram(program))
        , m_timeout(DatabaseReaderProcess::SetReaderTimeout(timeout))
    {
    }
    ~ScopedReader()
    {
        DatabaseReaderProcess::SetReaderProgram(m_program);
        DatabaseReaderProcess::SetReaderTimeout(m_timeout);
    }

private:
    QString m_program;
    int m_timeout;
};

// A reader that misbehaves: a shell script in a folder of its own.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString RealReader()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(DatabaseReaderProcess::kReaderName);
}

} // namespace

TEST(DatabaseReader, RepliesReadBackAndDamagedOnesAreRefused)
{
    DataTable table;
    table.columns = {QStringLiteral("Name"), QStringLiteral("City")};
    table.rows = {{QStringLiteral("Zo\u00eb"), QString()}, {QStringLiteral("Bo"), QStringLiteral("Austin")}};
    const QList<DataSourceBackend::TableEntry> tables = {{QStringLiteral("People"), QStringLiteral("TABLE")},
                                                         {QStringLiteral("MSysObjects"), QStringLiteral("SYSTEM TABLE")}};
    const QByteArray tableReply = DatabaseReply::EncodeTable(table);
    const QByteArray tablesReply = DatabaseReply::EncodeTables(tables);
    const QByteArray messageReply = DatabaseReply::EncodeMessage(QStringLiteral("Locked."));

    Decoded decoded;
    ASSERT_TRUE(DatabaseReply::Decode(tableReply, decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Table);
    EXPECT_EQ(decoded.table.columns, table.columns);
    EXPECT_EQ(decoded.table.rows, table.rows);
    ASSERT_TRUE(DatabaseReply::Decode(tablesReply, decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Tables);
    ASSERT_EQ(decoded.tables.size(), 2);
    EXPECT_EQ(decoded.tables[1].name, QStringLiteral("MSysObjects"));
    EXPECT_EQ(decoded.tables[1].type, QStringLiteral("SYSTEM TABLE"));
    ASSERT_TRUE(DatabaseReply::Decode(messageReply, decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Message);
    EXPECT_EQ(decoded.message, QStringLiteral("Locked."));

    // Every cut-off reply is refused, and so is one with bytes after its end.
    for (const QByteArray& whole : {tableReply, tablesReply, messageReply}) {
        for (qsizetype n = 0; n < whole.size(); ++n)
            EXPECT_FALSE(DatabaseReply::Decode(whole.left(n), decoded)) << n;
        EXPECT_FALSE(DatabaseReply::Decode(whole + 'x', decoded));
    }

    // Counts that promise more than the reply holds are refused before
    // anything is allocated for them.
    const auto header = [](char status) { return QByteArray("PMDB\x01", 5) + status; };
    const QByteArray huge = QByteArray::fromHex("FFFFFFFF");
    const struct {
        const char* what;
        QByteArray reply;
    } damaged[] = {
        {"empty", QByteArray()},
        {"not a reply", QByteArray("hello, world")},
        {"another version", QByteArray("PMDB\x02\x02", 6) + QByteArray::fromHex("00000000")},
        {"unknown status", header(7) + QByteArray::fromHex("00000000")},
        {"table list of 4 billion", header(0) + huge},
        {"table of 4 billion columns", header(1) + huge + QByteArray::fromHex("01000000")},
        {"table of 4 billion rows", header(1) + QByteArray::fromHex("01000000") + huge},
        {"cells past the limit", header(1) + QByteArray::fromHex("00100000") + QByteArray::fromHex("00100000")},
        {"rows without columns", header(1) + QByteArray::fromHex("00000000") + huge},
        {"text longer than the reply", header(2) + huge + "abc"},
    };
    for (const auto& c : damaged)
        EXPECT_FALSE(DatabaseReply::Decode(c.reply, decoded)) << c.what;
}

// A reply brings in no more text than a table may hold, the column names
// counted; the reader tells why instead of sending a table past the limits.
TEST(DatabaseReader, RepliesPastTheTextLimitAreRefused)
{
    const qsizetype limit = DataSourceBackend::kMaxTextLength;
    // A table reply written out by hand: one column "N", rows of the
    // lengths given.
    const auto reply = [](const QList<qsizetype>& lengths) {
        QByteArray out = QByteArray("PMDB\x01\x01", 6);
        const auto number = [&](quint32 n) {
            for (int i = 0; i < 4; ++i)
                out.append(char((n >> (8 * i)) & 0xFF));
        };
        number(1);
        number(quint32(lengths.size()));
        number(1);
        out.append('N');
        for (const qsizetype length : lengths) {
            number(quint32(length));
            out.append(QByteArray(length, 'x'));
        }
        return out;
    };
    const qsizetype quarter = limit / 4;
    struct Case {
        const char* what;
        QList<qsizetype> lengths;
        bool taken;
    };
    const Case cases[] = {
        {"at the limit", {quarter, quarter, quarter, limit - 3 * quarter - 1}, true},
        {"one character past it", {quarter, quarter, quarter, limit - 3 * quarter}, false},
        {"one value past it", {limit}, false},
        {"many empty values and one long one", {0, 0, 0, 0, limit + 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded decoded;
        EXPECT_EQ(DatabaseReply::Decode(reply(c.lengths), decoded), c.taken);
        if (c.taken) {
            EXPECT_EQ(decoded.kind, Decoded::Kind::Table);
            EXPECT_EQ(decoded.table.rows.size(), c.lengths.size());
        }
    }

    // The reader's side: a table past either limit goes as a message.
    DataTable table;
    table.columns = {QStringLiteral("N")};
    table.rows = {{QString(quarter, QLatin1Char('x'))}, {QString(quarter, QLatin1Char('x'))},
                  {QString(quarter, QLatin1Char('x'))}, {QString(limit - 3 * quarter - 1, QLatin1Char('x'))}};
    Decoded decoded;
    ASSERT_TRUE(DatabaseReply::Decode(DatabaseReply::EncodeTable(table), decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Table);
    table.rows.last().first().append(QLatin1Char('x'));
    ASSERT_TRUE(DatabaseReply::Decode(DatabaseReply::EncodeTable(table), decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Message);
    EXPECT_EQ(decoded.message, DatabaseReply::kTableTooLargeMessage);
    DataTable wide;
    wide.columns.resize(DataSourceBackend::kMaxCellCount / 2 + 1);
    wide.rows = {QStringList(wide.columns), QStringList(wide.columns)};
    ASSERT_TRUE(DatabaseReply::Decode(DatabaseReply::EncodeTable(wide), decoded));
    EXPECT_EQ(decoded.kind, Decoded::Kind::Message);
}

TEST(DatabaseReader, ReadsWorkbooksInItsOwnProcessWithLimits)
{
    // The real reader answers as the program's own readers do.
    ASSERT_TRUE(QFile::exists(RealReader())) << RealReader().toStdString();
    CADODatabase db;
    ASSERT_TRUE(db.Open(SampleXlsConnection())) << db.GetLastErrorString().toStdString();
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT Name FROM [Addresses$] WHERE City = 'Austin'"))) << rs.GetLastErrorString().toStdString();
    ASSERT_EQ(rs.GetRecordCount(), 1);
    QString value;
    ASSERT_TRUE(rs.GetFieldValue(0, value));
    EXPECT_EQ(value, QStringLiteral("Bo Zhang"));
    // A table the file lacks is reported by the reader in its own words.
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT * FROM [Nowhere]")));
    EXPECT_TRUE(rs.GetLastErrorString().contains(QStringLiteral("Nowhere"))) << rs.GetLastErrorString().toStdString();

#if !defined(__SANITIZE_ADDRESS__)
    // The reader's memory is bounded: past the limit an allocation fails
    // instead of taking the machine's memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DatabaseReaderProcess::ApplyReaderLimits();
        void* block = std::malloc(size_t(DatabaseReaderProcess::kMaxAddressSpace));
        _exit(block == nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

TEST(DatabaseReader, AReaderThatCrashesHangsOrBabblesCostsOnlyAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString access = dir.filePath(QStringLiteral("shop.mdb"));
    {
        QFile file(access);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("00010000") + "Standard Jet DB" + QByteArray(4096, '\0'));
    }
    const QString real = RealReader();
    const struct {
        const char* what;
        QByteArray script;
        bool listsTables;   // the table list comes, reading a table fails
    } cases[] = {
        {"crashes", "kill -SEGV $$", false},
        {"aborts", "kill -ABRT $$", false},
        {"hangs", "exec sleep 60", false},
        {"says nonsense", "printf 'PMDB\\001\\001garbage'", false},
        {"says nothing", "exit 0", false},
        {"fails", "exit 3", false},
        {"crashes reading a table", "[ \"$1\" = tables ] && exec '" + real.toUtf8() + "' \"$@\"; kill -SEGV $$", true},
        {"hangs reading a table", "[ \"$1\" = tables ] && exec '" + real.toUtf8() + "' \"$@\"; exec sleep 60", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedReader reader(WriteScript(dir, QStringLiteral("reader.sh"), c.script), 1500);
        QElapsedTimer timer;
        timer.start();
        CADODatabase db;
        QString error;
        if (c.listsTables) {
            ASSERT_TRUE(db.Open(SampleXlsConnection())) << db.GetLastErrorString().toStdString();
            CADORecordset rs(&db);
            EXPECT_FALSE(rs.Open(QStringLiteral("SELECT * FROM [Addresses]")));
            EXPECT_EQ(rs.GetLastErrorString(), DatabaseReaderProcess::kWorkbookFailedMessage);
            EXPECT_EQ(rs.GetRecordCount(), -1);
        } else {
            EXPECT_FALSE(db.Open(SampleXlsConnection()));
            EXPECT_EQ(db.GetLastErrorString(), DatabaseReaderProcess::kWorkbookFailedMessage);
            EXPECT_FALSE(db.Open(AccessConnectionString(access, QString())));
            EXPECT_EQ(db.GetLastErrorString(), DatabaseReaderProcess::kDatabaseFailedMessage);
        }
        // A hanging reader is given up after the wait, not after its sleep.
        EXPECT_LT(timer.elapsed(), 20000);
    }

    // A reader that cannot be started at all.
    ScopedReader missing(dir.filePath(QStringLiteral("no-such-reader")));
    CADODatabase db;
    EXPECT_FALSE(db.Open(SampleXlsConnection()));
    EXPECT_EQ(db.GetLastErrorString(), DatabaseReaderProcess::kWorkbookFailedMessage);
}

TEST(DatabaseReader, APublicationWhoseWorkbookCrashesTheReaderStillOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CLumettoDoc doc;
    doc.m_strDataSource = DataSourceDescriptor::BuildExcel(SampleXlsConnection(), QStringLiteral("SELECT * FROM [Addresses]"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    }
    MessageBoxRecorder messages;
    {
        ScopedReader reader(WriteScript(dir, QStringLiteral("reader.sh"), "kill -SEGV $$"));
        CLumettoDoc read;
        ASSERT_TRUE(read.ReadFromBytes(bytes, nullptr));
        EXPECT_EQ(read.m_strDataSource, doc.m_strDataSource);
        EXPECT_EQ(read.m_nRecordCount, -1);
        EXPECT_EQ(messages.Texts(),
                  QStringList({DatabaseReaderProcess::kWorkbookFailedMessage, CLumettoDoc::kReconnectMessage}));
    }
    // With a reader that works, the same publication finds its records.
    messages.Clear();
    CLumettoDoc read;
    ASSERT_TRUE(read.ReadFromBytes(bytes, nullptr));
    EXPECT_EQ(read.m_nRecordCount, 5);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}
