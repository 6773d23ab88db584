#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "document/DataSourceReconnect.h"
#include "output/CCSVParser.h"
#include "output/DelimitedReader.h"
#include "output/MailMergeTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

QStringList Fields(CCSVParser& parser)
{
    QStringList fields;
    for (int i = 0; i < parser.GetFieldCount(); ++i)
        fields.append(parser.GetFieldView(i).toString());
    return fields;
}

QString Show(const QStringList& list)
{
    QStringList quoted;
    for (const QString& s : list)
        quoted.append(QLatin1Char('[') + s + QLatin1Char(']'));
    return quoted.join(QLatin1Char(' '));
}

QString Show(const Rows& rows)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines.append(Show(row));
    return lines.join(QLatin1Char('\n'));
}

CsvOptions WithSeparator(CsvOptions options, char16_t separator)
{
    options.chSeparator = separator;
    return options;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A table that a failed load must leave alone.
MailMergeTable EarlierTable()
{
    MailMergeTable table;
    table.m_ppRecords = {{QStringLiteral("Name")}, {QStringLiteral("Ann")}};
    table.m_nRecordCount = 2;
    table.m_nFieldCount = 1;
    return table;
}

} // namespace

// --- cutting one line ----------------------------------------------------------------

TEST(CsvParser, CutsLinesIntoFields)
{
    // Q is the quote character.
    const CsvOptions comma = DelimitedReader::OptionsForDelimiter(QStringLiteral(","));
    const CsvOptions collapsing = WithSeparator(kDefaultCsvOptions, u',');  // the dialog's block, comma
    const CsvOptions space = DelimitedReader::OptionsForDelimiter(QStringLiteral(" "));
    const CsvOptions unsplit = WithSeparator(kDefaultCsvOptions, 0);
    CsvOptions keepQuotes = comma;
    keepQuotes.bKeepQuotes = 1;
    CsvOptions escaped = comma;
    escaped.chEscape = u'\\';
    CsvOptions unquoted = comma;
    unquoted.chQuote = 0;

    struct Case {
        const char* name;
        QString line;
        CsvOptions options;
        QStringList fields;
    };
    const Case cases[] = {
        {"empty fields kept", "a,,b", comma, {"a", "", "b"}},
        {"leading empty field", ",a", comma, {"", "a"}},
        {"trailing empty field", "a,b,", comma, {"a", "b", ""}},
        {"separator alone", ",", comma, {"", ""}},
        {"blank starts a value", "a, b", comma, {"a", " b"}},
        {"collapsing block: runs are one", "a,,b", collapsing, {"a", "b"}},
        {"collapsing block: leading empty", ",a", collapsing, {"", "a"}},
        {"collapsing block: no trailing empty", "a,b,", collapsing, {"a", "b"}},
        {"quoted separator", "\"x,y\",z", comma, {"x,y", "z"}},
        {"quoted last field", "x,\"y\"", comma, {"x", "y"}},
        {"doubled quote is one", "\"a\"\"b\"", comma, {"a\"b"}},
        {"doubled quote keeps the stretch open", "\"a\"\"b,c\"", comma, {"a\"b,c"}},
        {"only doubled quotes", "\"\"\"\"", comma, {"\""}},
        {"quoted quotes in a later field", "x,\"\"\"a\"\"\"", comma, {"x", "\"a\""}},
        {"lone quote", "\"", comma, {""}},
        {"empty quoted fields", "\"\",\"\"", comma, {"", ""}},
        {"quotes in mid-field group too", "a\"b,c\"d,e", comma, {"ab,cd", "e"}},
        {"unclosed quote runs to the end", "a,\"b,c", comma, {"a", "b,c"}},
        {"line breaks are ordinary within a line", "\"a\nb\",c", comma, {"a\nb", "c"}},
        {"space collapses", "a  b   c ", space, {"a", "b", "c"}},
        {"space in quotes", "a \"b c\" d", space, {"a", "b c", "d"}},
        {"no separator: one field", "a,b c", unsplit, {"a,b c"}},
        {"kept quotes", "x,\"a,b\"", keepQuotes, {"x", "\"a,b\""}},
        {"opening quote of the line never kept", "\"a,b\",c", keepQuotes, {"a,b\"", "c"}},
        {"escaped quote is ordinary", "a\\\"b,c", escaped, {"a\"b", "c"}},
        {"escape pair before a quote halves", "a\\\\\"b,c\"", escaped, {"a\\b,c"}},
        {"escapes without quote stay", "a\\\\b", escaped, {"a\\\\b"}},
        {"quoting off", "\"a,b\"", unquoted, {"\"a", "b\""}},
    };
    CCSVParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = parser.Parse(c.line, c.options);
        EXPECT_FALSE(parser.OutOfMemory());
        EXPECT_EQ(n, c.fields.size());
        EXPECT_EQ(Show(Fields(parser)), Show(c.fields));
    }
}

TEST(CsvParser, FieldsAreNulTerminatedInOneBlock)
{
    CCSVParser parser;
    const char16_t line[] = u"one,,three,";
    const CsvOptions comma = DelimitedReader::OptionsForDelimiter(QStringLiteral(","));
    ASSERT_EQ(parser.Parse(line, comma), 4);
    EXPECT_EQ(QString::fromUtf16(parser.GetField(0)), QStringLiteral("one"));
    EXPECT_EQ(QString::fromUtf16(parser.GetField(1)), QString());
    EXPECT_EQ(QString::fromUtf16(parser.GetField(2)), QStringLiteral("three"));
    EXPECT_EQ(QString::fromUtf16(parser.GetField(3)), QString());
    EXPECT_EQ(parser.GetField(4), nullptr);
    EXPECT_EQ(parser.GetField(-1), nullptr);

    // Null and empty lines give no field; so does a freed parser.
    EXPECT_EQ(parser.Parse(static_cast<const char16_t*>(nullptr), comma), 0);
    EXPECT_EQ(parser.Parse(u"", comma), 0);
    EXPECT_EQ(parser.GetField(0), nullptr);
    ASSERT_EQ(parser.Parse(QStringView(u"a,b"), comma), 2);
    parser.Free();
    EXPECT_EQ(parser.GetFieldCount(), 0);
    EXPECT_EQ(parser.GetField(0), nullptr);

    // A NUL ends the line.
    EXPECT_EQ(parser.Parse(QStringView(u"a,b\0c,d", 7), comma), 2);
    EXPECT_EQ(Show(Fields(parser)), Show(QStringList{"a", "b"}));
}

// --- reading delimited text into a table -----------------------------------------------

TEST(DelimitedReader, ReadsTables)
{
    const QString comma = QStringLiteral(",");
    const QString value300(300, QLatin1Char('v'));
    const QString value254 = QString(254, QLatin1Char('x'));

    struct Case {
        const char* name;
        QByteArray bytes;
        QString delimiter;
        bool columnNames;
        Rows rows;
    };
    const Case cases[] = {
        // Line ends.
        {"CR LF, names", "a,b\r\n1,2\r\n", comma, true, {{"a", "b"}, {"1", "2"}}},
        {"CR LF, no names", "a,b\r\n1,2\r\n", comma, false, {{"Column 1", "Column 2"}, {"a", "b"}, {"1", "2"}}},
        {"LF", "a,b\n1,2\n3,4", comma, true, {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        {"CR", "a,b\r1,2\r", comma, true, {{"a", "b"}, {"1", "2"}}},
        {"mixed", "a,b\n1,2\r3,4\r\n5,6", comma, true, {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
        {"empty line inside", "a,b\n\n1,2", comma, true, {{"a", "b"}, {"", ""}, {"1", "2"}}},
        {"only the last break is dropped", "a\n1\n\n", comma, true, {{"a"}, {"1"}, {""}}},
        {"CR LF counts once", "a\r\n\r\n1", comma, true, {{"a"}, {""}, {"1"}}},
        // Fields.
        {"empty fields", "a,b,c\n1,,3\n,,\n", comma, true, {{"a", "b", "c"}, {"1", "", "3"}, {"", "", ""}}},
        {"longer row cut, shorter padded", "a,b,c\n1,2,3,4\n1\n", comma, true,
         {{"a", "b", "c"}, {"1", "2", "3"}, {"1", "", ""}}},
        {"trailing separator is an empty column", "a,b,\n1,2,3\n", comma, true, {{"a", "b", ""}, {"1", "2", "3"}}},
        {"tab with an empty first name", "\tb\tc\n1\t2\t3\n", "\t", true, {{"", "b", "c"}, {"1", "2", "3"}}},
        {"semicolon", "a;b\n1,5;2\n", ";", true, {{"a", "b"}, {"1,5", "2"}}},
        {"pipe", "a|b\n1|2", "|", true, {{"a", "b"}, {"1", "2"}}},
        {"space collapses", "a  b c\nx y  z \n", " ", true, {{"a", "b", "c"}, {"x", "y", "z"}}},
        {"first character of the delimiter text", "a;b\n1;2", ";,", true, {{"a", "b"}, {"1", "2"}}},
        {"empty delimiter: one column", "a,b\n1,2", "", true, {{"a,b"}, {"1,2"}}},
        {"quote as delimiter switches quoting off", "a\"b\n1\"2", "\"", true, {{"a", "b"}, {"1", "2"}}},
        // Quotes.
        {"quoted separators and quotes", "name,addr\n\"Doe, J\",\"1 \"\"Main\"\" St\"\n", comma, true,
         {{"name", "addr"}, {"Doe, J", "1 \"Main\" St"}}},
        {"quoted line break", "name,addr\n\"Ann\",\"12 Main St\r\nApt 4\"\nBob,x\n", comma, true,
         {{"name", "addr"}, {"Ann", "12 Main St\r\nApt 4"}, {"Bob", "x"}}},
        {"quoted break in a name", "\"first\nname\",b\n1,2", comma, true, {{"first\nname", "b"}, {"1", "2"}}},
        {"unclosed quote ends with its line", "a,b\n\"x,1\n2,3\n", comma, true, {{"a", "b"}, {"x,1", ""}, {"2", "3"}}},
        {"mid-field quote ends with its line", "name,size\ndisk,5\" floppy\ndisk,3\" floppy\n", comma, true,
         {{"name", "size"}, {"disk", "5 floppy"}, {"disk", "3 floppy"}}},
        // Blank lines and blanks.
        {"blank lines above, names", "\n  \nx,y,z\n1,2,3", comma, true,
         {{"FIELD0", "FIELD1", "FIELD2"}, {"", "", ""}, {"x", "y", "z"}, {"1", "2", "3"}}},
        {"blank lines above, no names", "\n  \nx,y,z\n", comma, false,
         {{"Column 1", "Column 2", "Column 3"}, {"", "", ""}, {"", "", ""}, {"x", "y", "z"}}},
        {"generated names with space delimiter", "\nx y\n", " ", true, {{"FIELD0", "FIELD1"}, {"x", "y"}}},
        {"first line trimmed, records kept as they are", "  a , b  \n  1 , 2  \n", comma, true,
         {{"a ", " b"}, {"  1 ", " 2  "}}},
        // Lengths.
        {"values cut to 255", "a\n" + value300.toUtf8(), comma, true, {{"a"}, {value300.left(255)}}},
        {"no half surrogate pair", "a\n" + (value254 + QStringLiteral("\U0001F600z")).toUtf8(), comma, true,
         {{"a"}, {value254}}},
        // Encodings.
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBFname\nAnn", comma, true, {{"name"}, {"Ann"}}},
        {"UTF-8", "name\nM\xC3\xBCller \xE2\x82\xAC", comma, true, {{"name"}, {QStringLiteral("M\u00FCller \u20AC")}}},
        {"Windows-1252", "name\nM\xFCller \x80", comma, true, {{"name"}, {QStringLiteral("M\u00FCller \u20AC")}}},
        {"byte-order mark with a stray byte stays UTF-8", "\xEF\xBB\xBFname\nM\xFCller", comma, true,
         {{"name"}, {QStringLiteral("M\uFFFDller")}}},
        {"UTF-16 LE", QByteArray("\xFF\xFEn\0a\0,\0b\0\n\0\xFC\0,\0\xAC\x20", 18), comma, true,
         {{"na", "b"}, {QStringLiteral("\u00FC"), QStringLiteral("\u20AC")}}},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0,\0b", 8), comma, true, {{"a", "b"}}},
        {"text ends at NUL", QByteArray("a,b\n1,2\0\n3,4", 12), comma, true, {{"a", "b"}, {"1", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMergeTable table;
        const QString text = DelimitedReader::DecodeText(c.bytes);
        ASSERT_EQ(DelimitedReader::ReadText(text, c.delimiter, c.columnNames, table), DelimitedReader::ReadResult::Ok);
        EXPECT_EQ(Show(table.m_ppRecords), Show(c.rows));
        EXPECT_EQ(table.m_nRecordCount, c.rows.size());
        EXPECT_EQ(table.m_nFieldCount, c.rows.first().size());
        EXPECT_TRUE(table.IsWellFormed());
    }
}

TEST(DelimitedReader, RefusesWhatItCannotHold)
{
    using DelimitedReader::ReadResult;
    const QByteArray widest(DelimitedReader::kMaxFieldCount - 1, ',');
    struct Case {
        const char* name;
        QByteArray bytes;
        QString delimiter;
        ReadResult result;
    };
    const Case cases[] = {
        {"empty file", "", ",", ReadResult::NoData},
        {"blank lines only", "\r\n  \t\n\r\n", ",", ReadResult::NoData},
        {"line breaks only", "\n\n\r", ",", ReadResult::NoData},
        {"byte-order mark only", "\xEF\xBB\xBF", ",", ReadResult::NoData},
        {"NUL first", QByteArray("\0a,b", 4), ",", ReadResult::NoData},
        {"widest header", widest + "\n1,2\n", ",", ReadResult::Ok},
        {"one column too many", widest + ",\n1,2\n", ",", ReadResult::TooLarge},
        {"far too many columns", QByteArray(1000000, ',') + "\n1\n", ",", ReadResult::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMergeTable table = EarlierTable();
        const ReadResult result = DelimitedReader::ReadText(DelimitedReader::DecodeText(c.bytes), c.delimiter, true, table);
        EXPECT_EQ(result, c.result);
        if (result == ReadResult::Ok) {
            EXPECT_EQ(table.m_nFieldCount, DelimitedReader::kMaxFieldCount);
            EXPECT_TRUE(table.IsWellFormed());
        } else {
            EXPECT_EQ(table.m_nRecordCount, 2);
            EXPECT_EQ(table.GetValue(1, 0), QStringLiteral("Ann"));
        }
    }

    // The whole table is bounded too, not only its width.
    MailMergeTable table = EarlierTable();
    EXPECT_EQ(DelimitedReader::ReadText(u"a,b\n1,2\n3,4\n5,6", QStringLiteral(","), true, table, 8),
              ReadResult::Ok);
    EXPECT_EQ(DelimitedReader::ReadText(u"a,b\n1,2\n3,4\n5,6\n7,8", QStringLiteral(","), true, table, 8),
              ReadResult::TooLarge);
    EXPECT_EQ(table.m_nRecordCount, 4);
    // ... and so are its characters: few cells of long values are refused
    // as many cells are.
    EXPECT_EQ(DelimitedReader::ReadText(u"name,city\nAnn,Oslo\nBo,Rome", QStringLiteral(","), true, table, 100, 21),
              ReadResult::Ok);
    EXPECT_EQ(DelimitedReader::ReadText(u"name,city\nAnn,Oslo\nBob,Rome", QStringLiteral(","), true, table, 100, 21),
              ReadResult::TooLarge);
    EXPECT_EQ(table.GetValue(2, 0), QStringLiteral("Bo"));
}

// --- loading a file ----------------------------------------------------------------------

TEST(DelimitedReader, LoadsFilesAndTellsWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(WriteFile(good, "Name,City\r\n\"Doe, Ann\",Oslo\r\nBob,\r\n"));
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(WriteFile(empty, " \r\n\t\r\n"));
    const QString wide = dir.filePath(QStringLiteral("wide.csv"));
    ASSERT_TRUE(WriteFile(wide, QByteArray(DelimitedReader::kMaxFieldCount, ',')));
    const QString huge = dir.filePath(QStringLiteral("huge.csv"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(DelimitedReader::kMaxFileSize + 1));  // sparse: costs no disk
    }
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));

    {
        MessageBoxRecorder boxes;
        MailMergeTable table;
        ASSERT_TRUE(DelimitedReader::LoadDelimitedFile(good, QStringLiteral(","), true, table));
        EXPECT_TRUE(boxes.Requests().isEmpty());
        EXPECT_EQ(Show(table.m_ppRecords), Show(Rows{{"Name", "City"}, {"Doe, Ann", "Oslo"}, {"Bob", ""}}));
        EXPECT_TRUE(table.IsWellFormed());
    }

    struct Case {
        const char* name;
        QString path;
        QString text;
        unsigned type;
    };
    const Case cases[] = {
        {"missing file", missing,
         QStringLiteral("The linked data source file: \n'") + missing
             + QStringLiteral("' \ncould not be opened. \nIf it is opened by another application, please close it."),
         MB_OK},
        {"folder", dir.path(), DelimitedReader::CannotOpenMessage(dir.path()), MB_OK},
        {"no data", empty, QStringLiteral("No data found in file: ") + empty, MB_OK},
        {"too wide", wide, DelimitedReader::TooLargeMessage(wide), MB_OK},
        {"too big", huge, DelimitedReader::TooLargeMessage(huge), MB_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        MailMergeTable table = EarlierTable();
        EXPECT_FALSE(DelimitedReader::LoadDelimitedFile(c.path, QStringLiteral(","), true, table));
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests().first().text, c.text);
        EXPECT_EQ(boxes.Requests().first().type, c.type);
        EXPECT_EQ(Show(table.m_ppRecords), Show(EarlierTable().m_ppRecords));
        EXPECT_EQ(table.m_nRecordCount, 2);
    }
}

// --- the table ---------------------------------------------------------------------------

TEST(MailMergeTable, GuardsCellsAndMovesWhole)
{
    MailMergeTable table = EarlierTable();
    EXPECT_EQ(table.GetValue(1, 0), QStringLiteral("Ann"));
    EXPECT_EQ(table.GetValue(2, 0), QString());
    EXPECT_EQ(table.GetValue(1, 1), QString());
    EXPECT_EQ(table.GetValue(-1, 0), QString());
    EXPECT_EQ(table.GetRecordCount(), 1);
    EXPECT_EQ(table.GetColumnNames(), QStringList{QStringLiteral("Name")});

    // A row that does not match the width is caught.
    MailMergeTable ragged = EarlierTable();
    ragged.m_ppRecords[1].append(QStringLiteral("extra"));
    EXPECT_FALSE(ragged.IsWellFormed());
    EXPECT_EQ(ragged.GetValue(1, 1), QString());

    // The document takes the table over; the source is left without one.
    CLumettoDoc doc;
    table.MoveTo(doc);
    EXPECT_EQ(doc.m_nRecordCount, 2);
    EXPECT_EQ(doc.m_nFieldCount, 1);
    EXPECT_EQ(doc.m_ppRecords.value(1), QStringList{QStringLiteral("Ann")});
    EXPECT_FALSE(table.HasDataSource());
    EXPECT_TRUE(table.IsWellFormed());

    // And a copy of the document's table comes back whole.
    MailMergeTable copy = MailMergeTable::CopyOf(doc);
    EXPECT_EQ(copy.GetValue(1, 0), QStringLiteral("Ann"));
    const DataSourceRecords records = copy.TakeRecords();
    EXPECT_EQ(records.nRecordCount, 2);
    EXPECT_EQ(records.nFieldCount, 1);
    EXPECT_EQ(records.rows.size(), 2);
    EXPECT_FALSE(copy.HasDataSource());
}
