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
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace {

using DatabaseReply::Decoded;

QString SampleXlsConnection()
{
    return ExcelConnectionString(FixturePath(QStringLiteral("datasource/sample.xls")), QStringLiteral("Excel 97"));
}

// What the user is told when the reader fails over the sample workbook.
QString SampleXlsFailedMessage()
{
    return DatabaseReaderProcess::WorkbookFailedMessage(FixturePath(QStringLiteral("datasource/sample.xls")));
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

// Replies written out by hand: the start for a status, numbers and texts.
QByteArray ReplyStart(char status)
{
    return QByteArray("PMDB\x01", 5) + status;
}

QByteArray Number(quint32 n)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    return out;
}

QByteArray Text(const QByteArray& utf8)
{
    return Number(quint32(utf8.size())) + utf8;
}

// A shell command that writes the bytes.
QByteArray PrintBytes(const QByteArray& bytes)
{
    QByteArray out = "printf '";
    for (const char c : bytes)
        out += '\\' + QByteArray::number(uchar(c), 8);
    return out + "'";
}

// Runs run with margin bytes of address space to spare (under the address
// sanitizer, which reserves far more, without a limit). False with the
// reason when it ran out.
bool RunWithin(qint64 margin, const std::function<void()>& run, QString& error)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(margin);
    Q_UNUSED(error);
    run();
    return true;
#else
    return ReadUnderAddressSpaceLimit(
        [&](QString&) {
            run();
            return true;
        },
        error, margin);
#endif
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
    // anything is allocated for them, and so are texts that are no UTF-8
    // (the reader writes none).
    const QByteArray huge = QByteArray::fromHex("FFFFFFFF");
    const struct {
        const char* what;
        QByteArray reply;
    } damaged[] = {
        {"empty", QByteArray()},
        {"not a reply", QByteArray("hello, world")},
        {"another version", QByteArray("PMDB\x02\x02", 6) + QByteArray::fromHex("00000000")},
        {"unknown status", ReplyStart(7) + QByteArray::fromHex("00000000")},
        {"table list of 4 billion", ReplyStart(0) + huge},
        {"table of 4 billion columns", ReplyStart(1) + huge + QByteArray::fromHex("01000000")},
        {"table of 4 billion rows", ReplyStart(1) + QByteArray::fromHex("01000000") + huge},
        {"cells past the limit", ReplyStart(1) + QByteArray::fromHex("00100000") + QByteArray::fromHex("00100000")},
        {"rows without columns", ReplyStart(1) + QByteArray::fromHex("00000000") + huge},
        {"text longer than the reply", ReplyStart(2) + huge + "abc"},
        {"text that is no UTF-8", ReplyStart(2) + Text("ab\xFF")},
        {"text cut off inside a character", ReplyStart(2) + Text("ab\xE2\x82")},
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
    // lengths given in letters x, the last one ending in tail.
    const auto reply = [](const QList<qsizetype>& lengths, const QByteArray& tail) {
        QByteArray out = ReplyStart(1) + Number(1) + Number(quint32(lengths.size())) + Text("N");
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            const QByteArray end = i + 1 == lengths.size() ? tail : QByteArray();
            out += Number(quint32(lengths[i] + end.size())) + QByteArray(lengths[i], 'x') + end;
        }
        return out;
    };
    const qsizetype quarter = limit / 4;
    struct Case {
        const char* what;
        QList<qsizetype> lengths;
        bool taken;
        QByteArray tail = {};
    };
    // Characters are counted as the program holds them: a euro sign (three
    // bytes) as one, a character past the first 65,536 (four bytes) as two.
    const QByteArray euro = "\xE2\x82\xAC";
    const QByteArray face = "\xF0\x9F\x98\x80";
    const Case cases[] = {
        {"at the limit", {quarter, quarter, quarter, limit - 3 * quarter - 1}, true},
        {"one character past it", {quarter, quarter, quarter, limit - 3 * quarter}, false},
        {"one value past it", {limit}, false},
        {"many empty values and one long one", {0, 0, 0, 0, limit + 1}, false},
        {"at the limit with characters of three and four bytes",
         {quarter, quarter, quarter, limit - 3 * quarter - 4}, true, euro + face},
        {"one character past it in characters of four bytes",
         {quarter, quarter, quarter, limit - 3 * quarter - 4}, false, face + face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded decoded;
        EXPECT_EQ(DatabaseReply::Decode(reply(c.lengths, c.tail), decoded), c.taken);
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

// The column names count against the cell limit; a table list holds no more
// entries than a workbook holds sheets and, names and types together, no
// more text than a table. Every length is checked before any text is
// decoded, so what the limits refuse costs nothing beyond the reply itself.
// The reader sends a message in place of what the program would refuse.
TEST(DatabaseReader, RepliesPastTheCellOrTableLimitsAreRefusedBeforeAnythingIsDecoded)
{
    const qsizetype cells = DataSourceBackend::kMaxCellCount;
    const qsizetype limit = DataSourceBackend::kMaxTextLength;
    const qsizetype tables = DataSourceBackend::kMaxTableCount;
    const qsizetype name = DataSourceBackend::kMaxTableNameLength;
    const auto empty = [](qsizetype texts) { return QByteArray(4 * texts, '\0'); };
    const auto table = [](qsizetype columns, qsizetype rows, const QByteArray& texts) {
        return ReplyStart(1) + Number(quint32(columns)) + Number(quint32(rows)) + texts;
    };
    const auto list = [](qsizetype count, const QByteArray& texts) {
        return ReplyStart(0) + Number(quint32(count)) + texts;
    };
    const struct {
        const char* what;
        std::function<QByteArray()> reply;
        bool taken;
    } replies[] = {
        {"column names and rows at the cell limit", [&] { return table(1024, 1023, empty(cells)); }, true},
        {"a row more, the column names counted", [&] { return table(1024, 1024, empty(1024 * 1025)); }, false},
        {"column names alone at the cell limit", [&] { return table(cells, 0, empty(cells)); }, true},
        {"one column name more", [&] { return table(cells + 1, 0, empty(cells + 1)); }, false},
        {"10 million column names", [&] { return table(10'000'000, 0, empty(10'000'000)); }, false},
        {"a table list at its bound", [&] { return list(tables, empty(2 * tables)); }, true},
        {"one table more", [&] { return list(tables + 1, empty(2 * (tables + 1))); }, false},
        {"a table name past the text limit",
         [&] { return list(1, Text(QByteArray(limit + 1, 'x')) + Text("TABLE")); }, false},
        {"names and types together past the text limit",
         [&] {
             return list(2, Text(QByteArray(limit / 2, 'x')) + Text("TABLE") + Text(QByteArray(limit / 2, 'y'))
                                 + Text("TABLE"));
         },
         false},
        {"a table name at its bound", [&] { return list(1, Text(QByteArray(name, 'x')) + Text("TABLE")); }, true},
        {"a table name one longer", [&] { return list(1, Text(QByteArray(name + 1, 'x')) + Text("TABLE")); }, false},
        {"a table name of 1,024 four-byte characters (2,048 UTF-16 ones)",
         [&] { return list(1, Text(QByteArray("\xF0\x9F\x98\x80").repeated(name / 2 + 1)) + Text("TABLE")); }, false},
        {"names together past the list's bound",
         [&] { return list(1100, (Text(QByteArray(1000, 'x')) + Text("T")).repeated(1100)); }, false},
        {"a value past the text limit", [&] { return table(1, 1, Text("N") + Text(QByteArray(limit, 'x'))); }, false},
        {"a long value before a damaged end",
         [&] { return table(1, 1, Text("N") + Text(QByteArray(limit - 1, 'x'))) + "\xFF"; }, false},
    };
    for (const auto& c : replies) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = c.reply();
        bool taken = false;
        const auto decode = [&] {
            Decoded decoded;
            taken = DatabaseReply::Decode(reply, decoded);
        };
        // Taking the largest of these tables needs about 25 MB; decoding
        // the texts refused here would need 64 MB or more.
        QString error;
        EXPECT_TRUE(RunWithin(qint64(48) << 20, decode, error)) << error.toStdString();
        EXPECT_EQ(taken, c.taken);
    }

    // The reader's side.
    const auto columns = [](qsizetype count, qsizetype rows) {
        DataTable wide;
        wide.columns.resize(count);
        wide.rows = QList<QStringList>(rows, wide.columns);
        return DatabaseReply::EncodeTable(wide);
    };
    const auto entries = [](qsizetype count, const QString& name) {
        return DatabaseReply::EncodeTables(
            QList<DataSourceBackend::TableEntry>(count, {name, QStringLiteral("TABLE")}));
    };
    const struct {
        const char* what;
        std::function<QByteArray()> encode;
        QString message;   // empty: sent as it is
    } sent[] = {
        {"column names and rows at the cell limit", [&] { return columns(1024, 1023); }, {}},
        {"a row more, the column names counted", [&] { return columns(1024, 1024); },
         DatabaseReply::kTableTooLargeMessage},
        {"column names alone past the cell limit", [&] { return columns(cells + 1, 0); },
         DatabaseReply::kTableTooLargeMessage},
        {"a table list at its bound", [&] { return entries(tables, QStringLiteral("Sheet")); }, {}},
        {"one table more", [&] { return entries(tables + 1, QStringLiteral("Sheet")); },
         DatabaseReply::kFileTooLargeMessage},
        {"a table name past the text limit", [&] { return entries(1, QString(limit + 1, QLatin1Char('x'))); },
         DatabaseReply::kFileTooLargeMessage},
        {"a table name at its bound", [&] { return entries(1, QString(name, QLatin1Char('x'))); }, {}},
        {"a table name one longer", [&] { return entries(1, QString(name + 1, QLatin1Char('x'))); },
         DatabaseReply::kFileTooLargeMessage},
        {"names together past the list's bound", [&] { return entries(1100, QString(1000, QLatin1Char('x'))); },
         DatabaseReply::kFileTooLargeMessage},
    };
    for (const auto& c : sent) {
        SCOPED_TRACE(c.what);
        Decoded decoded;
        ASSERT_TRUE(DatabaseReply::Decode(c.encode(), decoded));
        if (c.message.isEmpty()) {
            EXPECT_NE(decoded.kind, Decoded::Kind::Message);
        } else {
            EXPECT_EQ(decoded.kind, Decoded::Kind::Message);
            EXPECT_EQ(decoded.message, c.message);
        }
    }
}

// A table list is held to its bounds by its names as the file writes them:
// the numbers put after names alike count in none of them, and the types
// count apart from the names. So the reader sends every list of names within
// the bounds with their numbers, and the program takes it, whoever wrote the
// reply; past the bounds the reader says so, and names the file. Only what
// the numbering puts after a name is passed over: " (2)" to " (65536)".
TEST(DatabaseReader, TableListsOfNamesAlikeAreSentWithTheirNumbers)
{
    using TableEntry = DataSourceBackend::TableEntry;
    const qsizetype name = DataSourceBackend::kMaxTableNameLength;
    const qsizetype list = DataSourceBackend::kMaxTableListLength;
    const QString longest(name, QLatin1Char('x'));
    const auto numbered = [](const QStringList& names, const QString& type = QStringLiteral("TABLE")) {
        QList<TableEntry> tables;
        for (const QString& listed : DataSourceBackend::ListedTableNames(names))
            tables.append({listed, type});
        return tables;
    };
    const auto one = [](const QString& listed) { return QList<TableEntry>{{listed, QStringLiteral("TABLE")}}; };
    const QString sixteen(16, QLatin1Char('s'));
    QStringList pastByOne(list / 16, sixteen);
    pastByOne.last() += QLatin1Char('s');
    const struct {
        const char* what;
        QList<TableEntry> tables;
        bool sent;
    } cases[] = {
        {"two tables of one name of the longest", numbered({longest, longest}), true},
        {"1,024 tables of one name of the longest: the names together at their bound",
         numbered(QStringList(list / name, longest)), true},
        {"65,536 tables of one name, numbered up to (65536), system tables: every bound at once",
         numbered(QStringList(list / 16, sixteen), QStringLiteral("SYSTEM TABLE")), true},
        {"one table more of the longest name", numbered(QStringList(list / name + 1, longest)), false},
        {"the same 65,536 names, one a character longer", numbered(pastByOne), false},
        {"the longest name with the largest number", one(longest + QStringLiteral(" (65536)")), true},
        {"a name one longer, numbered", one(longest + QStringLiteral("x (2)")), false},
        {"the longest name with (1)", one(longest + QStringLiteral(" (1)")), false},
        {"the longest name with (02)", one(longest + QStringLiteral(" (02)")), false},
        {"the longest name with (65537)", one(longest + QStringLiteral(" (65537)")), false},
        {"the longest name with (2) and no space", one(longest.left(name - 1) + QStringLiteral("x(2)")), false},
    };
    const QString path = QStringLiteral("/data/alike \u00e9.xls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader's side.
        Decoded decoded;
        ASSERT_TRUE(DatabaseReply::Decode(DatabaseReply::EncodeTables(c.tables, path), decoded));
        if (c.sent) {
            ASSERT_EQ(decoded.kind, Decoded::Kind::Tables);
            ASSERT_EQ(decoded.tables.size(), c.tables.size());
            EXPECT_EQ(decoded.tables.last().name, c.tables.last().name);
            EXPECT_EQ(decoded.tables.last().type, c.tables.last().type);
        } else {
            EXPECT_EQ(decoded.kind, Decoded::Kind::Message);
            EXPECT_EQ(decoded.message,
                      QStringLiteral("The file '/data/alike \u00e9.xls' is too large to be used as a data source."));
        }
        // The program's side, the same list written out by hand.
        QByteArray reply = ReplyStart(0) + Number(quint32(c.tables.size()));
        for (const TableEntry& entry : c.tables)
            reply += Text(entry.name.toUtf8()) + Text(entry.type.toUtf8());
        EXPECT_EQ(DatabaseReply::Decode(reply, decoded), c.sent);
    }
}

// A reader whose reply passes the limits is stopped as soon as its header
// says so, or once the reply is longer than any within the limits: it costs
// the program a moment and little memory, whatever it would send.
TEST(DatabaseReader, AReaderThatSendsPastTheLimitsIsStoppedEarly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray realTableList = "[ \"$1\" = tables ] && exec '" + RealReader().toUtf8() + "' \"$@\"; ";
    const QByteArray endlessly = "; exec cat /dev/zero";
    const struct {
        const char* what;
        QByteArray script;
        bool listsTables;   // the table list comes, reading a table fails
        bool byHeader;      // the header announces too much; else a text is too long
    } cases[] = {
        {"50 million tables", PrintBytes(ReplyStart(0) + Number(50'000'000)) + endlessly, false, true},
        {"a table name of 419 million characters",
         PrintBytes(ReplyStart(0) + Number(1) + Number(419'430'400)) + endlessly, false, false},
        {"100 million column names",
         realTableList + PrintBytes(ReplyStart(1) + Number(100'000'000) + Number(0)) + endlessly, true, true},
        {"a value of 500 million bytes",
         realTableList + PrintBytes(ReplyStart(1) + Number(1) + Number(1) + Text("N") + Number(500'000'000))
             + endlessly,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedReader reader(WriteScript(dir, QStringLiteral("reader.sh"), c.script), 30000);
        QString failure;
        const auto openAndRead = [&] {
            CADODatabase db;
            if (!c.listsTables) {
                EXPECT_FALSE(db.Open(SampleXlsConnection()));
                failure = db.GetLastErrorString();
                return;
            }
            ASSERT_TRUE(db.Open(SampleXlsConnection())) << db.GetLastErrorString().toStdString();
            CADORecordset rs(&db);
            EXPECT_FALSE(rs.Open(QStringLiteral("SELECT * FROM [Addresses]")));
            failure = rs.GetLastErrorString();
        };
        // The longest reply within the limits is about 105 MB: the program
        // must not hold one while it waits.
        QString error;
        EXPECT_TRUE(RunWithin(qint64(256) << 20, openAndRead, error)) << error.toStdString();
        EXPECT_EQ(failure, SampleXlsFailedMessage());
        // Stopped on the reply's header, or once the reply is longer than
        // any within the limits, however much the reader would send.
        const DatabaseReaderProcess::RunRecord run = DatabaseReaderProcess::LastRun();
        EXPECT_TRUE(run.stopped);
        EXPECT_LT(run.replyBytes, c.byHeader ? qint64(1) << 20 : DatabaseReply::kMaxReplySize + (qint64(1) << 20));
    }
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
        CADODatabase db;
        QString error;
        if (c.listsTables) {
            ASSERT_TRUE(db.Open(SampleXlsConnection())) << db.GetLastErrorString().toStdString();
            CADORecordset rs(&db);
            EXPECT_FALSE(rs.Open(QStringLiteral("SELECT * FROM [Addresses]")));
            EXPECT_EQ(rs.GetLastErrorString(), SampleXlsFailedMessage());
            EXPECT_EQ(rs.GetRecordCount(), -1);
        } else {
            EXPECT_FALSE(db.Open(SampleXlsConnection()));
            EXPECT_EQ(db.GetLastErrorString(), SampleXlsFailedMessage());
            EXPECT_FALSE(db.Open(AccessConnectionString(access, QString())));
            EXPECT_EQ(db.GetLastErrorString(), DatabaseReaderProcess::DatabaseFailedMessage(access));
        }
        // A hanging reader is stopped once the wait is over, not left to
        // end its sleep.
        if (QByteArrayView(c.what).startsWith("hangs")) {
            EXPECT_TRUE(DatabaseReaderProcess::LastRun().stopped);
        }
    }

    // A reader that cannot be started at all.
    ScopedReader missing(dir.filePath(QStringLiteral("no-such-reader")));
    CADODatabase db;
    EXPECT_FALSE(db.Open(SampleXlsConnection()));
    EXPECT_EQ(db.GetLastErrorString(), SampleXlsFailedMessage());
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
                  QStringList({SampleXlsFailedMessage(), CLumettoDoc::kReconnectMessage}));
    }
    // With a reader that works, the same publication finds its records.
    messages.Clear();
    CLumettoDoc read;
    ASSERT_TRUE(read.ReadFromBytes(bytes, nullptr));
    EXPECT_EQ(read.m_nRecordCount, 5);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}
