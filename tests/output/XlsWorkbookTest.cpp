// Excel 97 workbooks as the spreadsheet programs write them, read through
// the database reader: every cell as the program that wrote it shows it,
// and damaged or hostile workbooks refused with a message.

#include "TestSupport.h"

#include "output/CBrowDataSource.h"
#include "output/DataSourceBackend.h"
#include "output/SelectQuery.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using Rows = QList<QStringList>;

QString Show(const Rows& rows)
{
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(cell.size() > 40 ? QStringLiteral("<%1 characters: %2...%3>")
                                                .arg(cell.size())
                                                .arg(cell.left(12), cell.right(12))
                                          : cell);
        out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}

// The texts the fixtures' inputs hold (make_xls_inputs.py).
QString Cycle(char first, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QLatin1Char(char(first + i % 26)));
    return text;
}
const QString kLong = Cycle('a', 32000);
const QString kFull = Cycle('A', 32767);
QString Mixed(const QString& middle)
{
    return QString(8300, QLatin1Char('x')) + middle.repeated(100) + QString(200, QLatin1Char('y'));
}

// The table a sheet reads as, its column names first; an error when it is
// refused.
Rows ReadSheet(const QString& path, const QString& sheet, QString* error = nullptr, QStringList* sheets = nullptr)
{
    QString why;
    const std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, why);
    DataTable table;
    if (backend && sheets) {
        sheets->clear();
        for (const DataSourceBackend::TableEntry& entry : backend->Tables())
            sheets->append(entry.name);
    }
    if (!backend || (!sheet.isEmpty() && !backend->ReadTable(sheet, table, why))) {
        if (error)
            *error = why;
        return {{QStringLiteral("refused: ") + why}};
    }
    if (error)
        error->clear();
    Rows rows{table.columns};
    rows.append(table.rows);
    return rows;
}

QString Fixture(const char* name)
{
    return FixturePath(QStringLiteral("datasource/xls/") + QLatin1String(name));
}

} // namespace

TEST(XlsWorkbook, WorkbooksOfTheSpreadsheetProgramsReadAsTheyShowThem)
{
    const Rows formulasLo = {
        {"Name", "Number", "Text", "Date", "Flag", "Error", "Empty", "Total"},
        {"Ann", "25", "Ann!", "2024-01-01", "TRUE", "#DIV/0!", "", "26"},
        {"Bo", "-6", "Bo!", "2024-02-29", "FALSE", "#N/A", "", "-5"},
        {"Cy", "0.2", "Cy!", "2023-03-15", "TRUE", "#VALUE!", "", "1.2"},
        {"Sum", "19.2", "ababab", "2024-02-29", "FALSE", "#REF!", "", "22.2"},
    };
    Rows formulasGnumeric = formulasLo;
    formulasGnumeric[3][5] = QStringLiteral("#NUM!");
    const auto list = [](const QString& mixed) {
        return Rows{
            {"Item", "When", "At", "Stamp", "Hours", "Long", "Minutes", "Paid", "Price", "Note", "Rich head"},
            {"Pen", "2024-02-29", "13:45:30", "2021-05-06 07:08:09", "37:30:00", "36:00:00", "01:01:12", "TRUE",
             "1234.5", "first", ""},
            {"Ink", "1999-12-31", "00:00:01", "2000-01-01 00:00:00", "36:30:00", "100:15:00", "02:05:00", "FALSE",
             "-0.25", kLong, ""},
            {"Nib fine steel", "", "", "", "", "", "", "", "", mixed, ""},
        };
    };
    const QStringList sheets = {"Formulas", "List", "Chart", "After"};
    const Rows dates1904 = {{"When", "Stamp", "Span"}, {"2024-02-29", "1904-01-02 06:00:00", "36:00:00"}};
    struct Case {
        const char* file;
        const char* sheet;
        Rows rows;
        QStringList sheets;
    };
    const Case cases[] = {
        // LibreOffice: formulas of every result type, the last row and
        // column only formulas; a list with comments, validation and
        // conditional formats, elapsed times and texts past a CONTINUE.
        {"lo-formulas-and-formats.xls", "Formulas", formulasLo, sheets},
        {"lo-formulas-and-formats.xls", "List", list(Mixed(QStringLiteral("\u0141\u00f3d\u017a "))), sheets},
        {"lo-formulas-and-formats.xls", "After", {{"Key"}, {"7"}}, sheets},
        {"lo-formulas-and-formats.xls", "Chart", {{}}, sheets},
        // LibreOffice, the same with the workbook's structure protected:
        // saved encrypted (RC4) with the default password.
        {"lo-protected.xls", "Formulas", formulasLo, sheets},
        {"lo-protected.xls", "List", list(Mixed(QStringLiteral("\u0141\u00f3d\u017a "))), sheets},
        {"lo-protected.xls", "After", {{"Key"}, {"7"}}, sheets},
        // Gnumeric: the same, its text results in STRING records and its
        // rich text in RSTRING records.
        {"gnumeric-formulas-and-formats.xls", "Formulas", formulasGnumeric, sheets},
        {"gnumeric-formulas-and-formats.xls", "List", list(Mixed(QStringLiteral("\u0141\u00f3d\u017a "))), sheets},
        // Gnumeric: text results longer than a record, their characters
        // going on in CONTINUE records with no flags byte (a two-byte
        // character cut in half at the first), between ordinary rows.
        {"gnumeric-long-results.xls",
         "Results",
         {{"Key", "Result"},
          {"before", "1"},
          {"x", QString(9000, QLatin1Char('x'))},
          {"zhe", QString(9000, QChar(0x0436))},
          {"full", QString(32767, QLatin1Char('y'))},
          {"short", "abcd"},
          {"after", "2"}},
         {"Results"}},
        // Gnumeric as Excel 95: code page text, and labels that go on in
        // CONTINUE records.
        {"gnumeric-excel95.xls", "Formulas", formulasGnumeric, sheets},
        {"gnumeric-excel95.xls", "List", list(Mixed(QStringLiteral("?\u00f3d? "))), sheets},
        // Workbooks counting days from 1904.
        {"lo-1904.xls", "Dates", dates1904, {"Dates"}},
        // The same workbook encrypted with the default password by
        // make_encrypted_xls.py: RC4 through CryptoAPI with a 40-bit and a
        // 128-bit key, and XOR obfuscation.
        {"script-cryptoapi-40bit.xls", "Dates", dates1904, {"Dates"}},
        {"script-cryptoapi-128bit.xls", "Dates", dates1904, {"Dates"}},
        {"script-xor.xls", "Dates", dates1904, {"Dates"}},
        {"xlwt-values.xls", "Dates 1904", {{"When"}, {"2028-03-01"}, {"30:00:00"}, {"12:00:00"}}, {"Values", "Dates 1904"}},
        // xlwt: booleans and errors as values, a cell of 32,767 characters.
        {"xlwt-values.xls",
         "Values",
         {{"Flag", "Error", "Text", "Count"},
          {"TRUE", "#NULL!", kFull, "0.5"},
          {"FALSE", "#DIV/0!", QStringLiteral("\u0141\u00f3d\u017a ") + kLong.left(9000), "1"},
          {"TRUE", "#VALUE!", "caf\u00e9", "2"},
          {"FALSE", "#REF!", "", "3000000.5"},
          {"TRUE", "#NAME?", "", "4"},
          {"FALSE", "#NUM!", "", "5"},
          {"TRUE", "#N/A", "", "6000000.5"}},
         {"Values", "Dates 1904"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.sheet);
        QStringList names;
        const Rows rows = ReadSheet(Fixture(c.file), QString::fromLatin1(c.sheet), nullptr, &names);
        EXPECT_EQ(Show(rows), Show(c.rows));
        EXPECT_EQ(names, c.sheets);
    }
}

TEST(XlsWorkbook, WorkbookSavedWithAPasswordIsRefusedWithThatReason)
{
    // LibreOffice's RC4 with "secret", and the script's CryptoAPI and XOR
    // forms with it.
    for (const char* file : {"lo-password.xls", "script-cryptoapi-other-password.xls", "script-xor-other-password.xls"}) {
        SCOPED_TRACE(file);
        const QString path = Fixture(file);
        QString error;
        ReadSheet(path, QString(), &error);
        EXPECT_EQ(error, QStringLiteral("The workbook '%1' is protected by a password.").arg(path));
    }
}

// --- workbooks made here -------------------------------------------------------------------------

namespace {

QByteArray U16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray U32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Record(quint16 type, const QByteArray& data)
{
    return U16(type) + U16(quint16(data.size())) + data;
}

constexpr quint16 kContinue = 0x003C;

QByteArray Bof(quint16 kind)
{
    return Record(0x0809, U16(0x0600) + U16(kind) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6));
}
QByteArray Eof()
{
    return Record(0x000A, QByteArray());
}
QByteArray Cell(quint16 row, quint16 column, quint16 xf = 0)
{
    return U16(row) + U16(column) + U16(xf);
}
// A string with a 16-bit length, in one byte per character or two.
QByteArray Text16(const QString& text, bool twoBytes = false)
{
    QByteArray bytes = U16(quint16(text.size())) + char(twoBytes ? 1 : 0);
    for (const QChar ch : text)
        bytes += twoBytes ? U16(ch.unicode()) : QByteArray(1, char(ch.unicode()));
    return bytes;
}
QByteArray LabelSst(quint16 row, quint16 column, quint32 index)
{
    return Record(0x00FD, Cell(row, column) + U32(index));
}
QByteArray Label(quint16 row, quint16 column, const QString& text)
{
    return Record(0x0204, Cell(row, column) + Text16(text));
}
QByteArray Number(quint16 row, quint16 column, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return Record(0x0203, Cell(row, column) + bytes);
}
// A formula (its tokens left out) whose saved result is a text: the STRING
// record follows.
QByteArray TextFormula(quint16 row, quint16 column)
{
    return Record(0x0006, Cell(row, column) + QByteArray::fromHex("000000000000ffff") + U16(0) + U32(0) + U16(0));
}

QByteArray Utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar ch : text)
        bytes += U16(ch.unicode());
    return bytes;
}

struct Sheet {
    QString name;
    QByteArray records;       // between BOF and EOF
    quint8 kind = 0;          // 0 worksheet, 1 macro sheet, 2 chart, 6 module
    qint64 offset = -1;       // the offset the sheet list gives, when not the real one
};

// A workbook stream: the globals (with more records before the sheet list)
// and the sheets.
QByteArray WorkbookStream(const QByteArray& globals, const QList<Sheet>& sheets)
{
    const auto build = [&](const QList<qint64>& offsets) {
        QByteArray bytes = Bof(0x0005) + globals;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            // In one byte a character when they all fit, else in two.
            const QString& text = sheets[i].name;
            const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
            QByteArray name = QByteArray(1, char(text.size())) + char(wide ? 1 : 0) + (wide ? Utf16(text) : text.toLatin1());
            bytes += Record(0x0085, U32(quint32(offsets[i])) + char(0) + char(sheets[i].kind) + name);
        }
        return bytes + Eof();
    };
    QList<qint64> offsets(sheets.size(), 0);
    qint64 at = build(offsets).size();
    QByteArray body;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        offsets[i] = sheets[i].offset >= 0 ? sheets[i].offset : at + body.size();
        body += Bof(sheets[i].kind == 2 ? 0x0020 : 0x0010) + sheets[i].records + Eof();
    }
    return build(offsets) + body;
}

// Writes the stream as the "Workbook" of a compound file.
QString WriteCompoundFile(const QString& path, const QByteArray& stream, const char* streamName = "Workbook")
{
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    EXPECT_TRUE(sink);
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(ole, streamName, FALSE);
    EXPECT_TRUE(gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData())));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(sink);
    return path;
}

// The shared strings, in one SST record and the CONTINUE records given.
QByteArray SharedStrings(quint32 count, const QByteArray& first, const QList<QByteArray>& continues = {})
{
    QByteArray bytes = Record(0x00FC, U32(count) + U32(count) + first);
    for (const QByteArray& data : continues)
        bytes += Record(kContinue, data);
    return bytes;
}

// A formula's text result: a STRING record with the length and flags given,
// the bytes after them cut into the pieces given, the first in the record
// itself and the others in CONTINUE records.
QByteArray StringRecord(quint16 length, quint8 flags, const QList<QByteArray>& pieces)
{
    QByteArray bytes = Record(0x0207, U16(length) + char(flags) + pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i)
        bytes += Record(kContinue, pieces[i]);
    return bytes;
}

} // namespace

TEST(XlsWorkbook, TextsGoOnAcrossContinueRecordsWithTheirRunsAndPhoneticData)
{
    QTemporaryDir dir;
    // Shared strings that cross into CONTINUE records: the characters'
    // width changes at the crossing, formatting runs and phonetic data are
    // cut by it, and a string starts right at one.
    const QByteArray sst = SharedStrings(
        5,
        Text16(QStringLiteral("abcd\u0141\u00d3d\u017a"), false).left(3) + "abcd",
        {QByteArray(1, '\x01') + Utf16(QStringLiteral("\u0141\u00d3d\u017a"))
             // Rich text: two runs of four bytes, cut after the first.
             + U16(4) + char(0x08) + U16(2) + "rich" + U32(0x00010000),
         U32(0x00020002)
             // Phonetic data of six bytes, cut after two.
             + U16(3) + char(0x04) + U32(6) + "kan" + U16(0xAAAA),
         U32(0xBBBBBBBB) + Text16(QStringLiteral("next")),
         // A long string whose characters cross in two bytes each and then
         // go on in one.
         Text16(QString(20, QLatin1Char('p')), true).left(3 + 10 * 2),
         QByteArray(1, '\x00') + QByteArray(10, 'q')});
    // A formula's text result in a STRING record continued in one.
    const QByteArray string = Record(0x0207, Text16(QStringLiteral("formula result"), false).left(3 + 7))
                              + Record(kContinue, QByteArray(1, '\x01') + Utf16(QStringLiteral(" result")));
    const QByteArray records = LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(0, 2, 2) + LabelSst(0, 3, 3)
                               + LabelSst(0, 4, 4) + TextFormula(1, 0)
                               // A shared formula's record comes between
                               // the formula and its text.
                               + Record(0x04BC, QByteArray(10, '\0')) + string + Number(1, 1, 2.5);
    const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("continued.xls")),
                                           WorkbookStream(sst, {{QStringLiteral("S"), records}}));
    EXPECT_EQ(Show(ReadSheet(path, QStringLiteral("S"))),
              Show({{"abcd\u0141\u00d3d\u017a", "rich", "kan", "next", QString(10, QLatin1Char('p')) + QString(10, QLatin1Char('q'))},
                    {"formula result", "2.5", "", "", ""}}));
}

TEST(XlsWorkbook, FormulaTextsGoingOnWithoutFlagsBytesAreReadWhenTheirLengthsAddUp)
{
    QTemporaryDir dir;
    const QByteArray zhe = Utf16(QStringLiteral("ab\u0436"));
    // U+4136 is written 36 41: read with a flags byte, an even 0x36 says
    // one-byte characters and 0x41 is 'A'.
    const QByteArray twoWays = Utf16(QStringLiteral("\u4136"));
    struct Case {
        const char* what;
        QByteArray string;
        QString text;  // empty: the sheet is damaged
    };
    const Case cases[] = {
        {"one-byte characters in three pieces", StringRecord(10, 0, {"abcd", "efg", "hij"}), QStringLiteral("abcdefghij")},
        {"two-byte characters, one cut in half", StringRecord(3, 1, {zhe.left(3), zhe.mid(3)}), QStringLiteral("ab\u0436")},
        // Where the reading with a flags byte also accounts for every byte,
        // it is the one taken.
        {"a flags byte that fits as well", StringRecord(2, 1, {Utf16(QStringLiteral("a")), twoWays}), QStringLiteral("aA")},
        // Where it leaves a byte over, the bytes are the characters.
        {"a flags byte that leaves a byte over", StringRecord(3, 1, {Utf16(QStringLiteral("a")), twoWays + twoWays}),
         QStringLiteral("a\u4136\u4136")},
        {"one byte too many", StringRecord(10, 0, {"abcd", "efghijk"}), QString()},
        {"one byte too few", StringRecord(10, 0, {"abcd", "efghi"}), QString()},
        {"two-byte characters with one byte too many", StringRecord(3, 1, {zhe.left(3), zhe.mid(3) + '\0'}), QString()},
        {"two-byte characters with one byte too few", StringRecord(3, 1, {zhe.left(3), zhe.mid(3, 2)}), QString()},
        {"a flags byte saying two-byte before one-byte characters", StringRecord(6, 0, {"abc", "\x01" "def"}), QString()},
        {"flags with formatting runs", StringRecord(6, 0x08, {"abc", "def"}), QString()},
        {"no CONTINUE record", StringRecord(10, 0, {"abcd"}), QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray records = Label(0, 0, QStringLiteral("Key")) + Label(1, 0, QStringLiteral("before"))
                                   + TextFormula(2, 0) + c.string + Label(3, 0, QStringLiteral("after"));
        const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("string%1.xls").arg(++n)),
                                               WorkbookStream(QByteArray(), {{QStringLiteral("S"), records}}));
        QString error;
        const Rows rows = ReadSheet(path, QStringLiteral("S"), &error);
        if (c.text.isEmpty())
            EXPECT_EQ(error, QStringLiteral("The sheet 'S' of the workbook '%1' is damaged.").arg(path));
        else
            EXPECT_EQ(Show(rows), Show({{"Key"}, {"before"}, {c.text}, {"after"}})) << error.toStdString();
    }
}

TEST(XlsWorkbook, OnlyWorksheetsAreListed)
{
    QTemporaryDir dir;
    const QString path = WriteCompoundFile(
        dir.filePath(QStringLiteral("kinds.xls")),
        WorkbookStream(QByteArray(), {{QStringLiteral("Data"), Label(0, 0, QStringLiteral("A")) + Label(1, 0, QStringLiteral("1"))},
                                      {QStringLiteral("Macros"), QByteArray(), 1},
                                      {QStringLiteral("Chart"), QByteArray(), 2},
                                      {QStringLiteral("Module"), QByteArray(), 6},
                                      // A chart within a worksheet is no part of its cells.
                                      {QStringLiteral("More"), Label(0, 0, QStringLiteral("B")) + Bof(0x0020)
                                                                   + Label(5, 5, QStringLiteral("chart")) + Eof()
                                                                   + Label(1, 0, QStringLiteral("2"))}}));
    QStringList sheets;
    EXPECT_EQ(Show(ReadSheet(path, QStringLiteral("More"), nullptr, &sheets)), Show({{"B"}, {"2"}}));
    EXPECT_EQ(sheets, QStringList({"Data", "More"}));
}

// Names shown with what cannot be read in a message written out.
QString Escaped(const QStringList& names)
{
    QString out;
    for (const QString& name : names) {
        for (const QChar c : name)
            out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        out += QLatin1Char('|');
    }
    return out;
}

// A sheet's name may hold what could not be carried to the program and back
// whole (a NUL, half of a surrogate pair), be another's as written, or
// differ from another's in letter case or a "$" only. Every sheet is listed
// under a name of its own (a name an earlier sheet has already gets " (2)",
// or the next number no sheet's name has in any letter case) and reads its
// own rows through the database reader, under the name listed and in the
// query built from it.
TEST(XlsWorkbook, EverySheetListedReadsItsOwnRows)
{
    QTemporaryDir dir;
    const QString nul(QChar(0)), high(QChar(0xD83D)), low(QChar(0xDE00)), fffd(QChar::ReplacementCharacter);
    struct Case {
        const char* what;
        QStringList names;   // as the workbook writes them
        QStringList listed;
    };
    const QStringList cased = {"list", "List", "LIST", "k", "\u212a"};
    const QStringList dollars = {"B$", "B", "c", "C$"};
    const QStringList quoted = {"]", "[x]]", "'E$'", "E"};
    const Case cases[] = {
        {"a NUL inside a name", {"A", "A" + nul + "B"}, {"A", "A" + fffd + "B"}},
        {"a NUL at its end", {"N" + nul, "N"}, {"N" + fffd, "N"}},
        {"lone high and low surrogates beside question marks", {"X?", "X" + high, "?" + low + "y", "??y"},
         {"X?", "X" + fffd, "?" + fffd + "y", "??y"}},
        {"a surrogate pair", {high + low, "?", fffd}, {high + low, "?", fffd}},
        {"a lone surrogate beside the U+FFFD it is listed as", {"X?", "X" + fffd, "X" + high},
         {"X?", "X" + fffd, "X" + fffd + " (2)"}},
        {"U+FFFD beside a lone surrogate", {fffd + low, fffd + fffd}, {fffd + fffd, fffd + fffd + " (2)"}},
        {"names differing in letter case only", cased, cased},
        {"names with and without the driver's $", dollars, dollars},
        {"brackets and quotes", quoted, quoted},
        {"one name twice", {"D", "E", "D"}, {"D", "E", "D (2)"}},
        {"a name a later sheet has as written", {"??", "??", "?? (2)", "??"}, {"??", "?? (3)", "?? (2)", "?? (4)"}},
        {"a name a later sheet has in another letter case", {"x" + nul, "x" + high, "X" + fffd + " (2)"},
         {"x" + fffd, "x" + fffd + " (3)", "X" + fffd + " (2)"}},
    };
    for (const Case& c : cases) {
        QList<Sheet> sheets;
        for (qsizetype i = 0; i < c.names.size(); ++i)
            sheets.append({c.names[i], Label(0, 0, QStringLiteral("Sheet")) + Label(1, 0, QString::number(i))});
        const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("names.xls")), WorkbookStream({}, sheets));
        QString error;
        const std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, error);
        ASSERT_TRUE(backend) << c.what << ": " << error.toStdString();
        QStringList listed;
        for (const DataSourceBackend::TableEntry& entry : backend->Tables())
            listed.append(entry.name);
        EXPECT_EQ(Escaped(listed), Escaped(c.listed)) << c.what;
        for (qsizetype i = 0; i < c.listed.size(); ++i) {
            SelectQuery query;
            EXPECT_TRUE(query.Parse(CBrowDataSource::SelectAllFrom(c.listed[i]))) << c.what << " " << i;
            QStringList names = {c.listed[i], query.TableName()};
            // So does the name as written, where the sheet is listed under it.
            if (DataSourceBackend::ListedTableName(c.names[i]) == c.listed[i])
                names.append(c.names[i]);
            for (const QString& name : std::as_const(names)) {
                DataTable table;
                const QString read = backend->ReadTable(name, table, error)
                                         ? Show(Rows{table.columns} + table.rows)
                                         : QStringLiteral("refused: ") + error;
                EXPECT_EQ(read, Show({{"Sheet"}, {QString::number(i)}})) << c.what << ": " << Escaped({name}).toStdString();
            }
        }
    }

    // A query may name a sheet in another letter case, or in the driver's
    // form, when that names one sheet alone; a name that two sheets have in
    // other letter cases reads neither.
    QList<Sheet> sheets;
    for (const char* name : {"list", "List", "Other", "c"})
        sheets.append({QString::fromUtf8(name), Label(0, 0, QStringLiteral("Sheet")) + Label(1, 0, QString::fromUtf8(name))});
    const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("forms.xls")), WorkbookStream({}, sheets));
    const std::pair<const char*, QString> lookups[] = {
        {"OTHER", QStringLiteral("Other")},
        {"'other$'", QStringLiteral("Other")},
        {"C$", QStringLiteral("c")},
        {"'c$'", QStringLiteral("c")},
        {"List", QStringLiteral("List")},
        {"lIST", QStringLiteral("refused: More than one sheet of the workbook is named 'lIST' when letter case is ignored.")},
        {"'lIST$'", QStringLiteral("refused: More than one sheet of the workbook is named ''lIST$'' when letter case is ignored.")},
    };
    for (const auto& [name, expected] : lookups) {
        QString error;
        const Rows rows = ReadSheet(path, QString::fromUtf8(name), &error);
        EXPECT_EQ(Show(rows), expected.startsWith(QLatin1String("refused")) ? Show({{expected}}) : Show({{"Sheet"}, {expected}}))
            << name;
    }
}

// Sheets named alike are numbered however many there are, through the
// database reader as in the program: the names the workbook writes are
// held to the bounds of a table list, never the numbers put after them, so
// the most one name may take together stays within them, and a workbook is
// refused only past them, with a message that names it. Each sheet still
// reads its own rows.
TEST(XlsWorkbook, SheetsNamedAlikeAreNumberedWithinTheBoundsOfTheirNames)
{
    QTemporaryDir dir;
    const QString longest(255, QLatin1Char('n'));  // the longest a sheet's name is in the workbook
    const qsizetype atBound = DataSourceBackend::kMaxTableListLength / longest.size();
    // "sheetnamedalike" in the letter case of the variant's bits.
    const auto variant = [](int bits) {
        QString name = QStringLiteral("sheetnamedalike");
        for (int i = 0; i < name.size(); ++i) {
            if (bits & (1 << i))
                name[i] = name[i].toUpper();
        }
        return name;
    };
    struct Case {
        const char* what;
        QStringList names;   // as the workbook writes them
        QStringList listed;  // empty when the workbook is refused
    };
    Case oneName{"4,112 sheets of one 255-character name: the names together at their bound",
                 QStringList(atBound, longest), {longest}};
    for (qsizetype i = 2; i <= atBound; ++i)
        oneName.listed.append(longest + QStringLiteral(" (%1)").arg(i));
    Case variants{"4,000 letter-case variants of a name, each twice", {}, {}};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4000; ++i) {
            variants.names.append(variant(i));
            // The second of each takes the number after those the variants
            // before it took.
            variants.listed.append(round == 0 ? variant(i) : variant(i) + QStringLiteral(" (%1)").arg(i + 2));
        }
    }
    const Case cases[] = {
        oneName,
        variants,
        {"one sheet more: past the bound", QStringList(atBound + 1, longest), {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<Sheet> sheets;
        for (qsizetype i = 0; i < c.names.size(); ++i)
            sheets.append({c.names[i], Label(0, 0, QStringLiteral("Sheet")) + Label(1, 0, QString::number(i))});
        const QString path =
            WriteCompoundFile(dir.filePath(QStringLiteral("alike%1.xls").arg(++n)), WorkbookStream({}, sheets));
        QString error;
        const std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, error);
        if (c.listed.isEmpty()) {
            EXPECT_FALSE(backend);
            EXPECT_EQ(error, QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(path));
            continue;
        }
        ASSERT_TRUE(backend) << error.toStdString();
        QStringList listed;
        for (const DataSourceBackend::TableEntry& entry : backend->Tables())
            listed.append(entry.name);
        EXPECT_EQ(listed, c.listed);
        // The first, the first numbered and the last read their own rows.
        for (const qsizetype i : {qsizetype(0), c.listed.indexOf(c.listed.first() + QStringLiteral(" (2)")),
                                  c.listed.size() - 1}) {
            DataTable table;
            const QString read = backend->ReadTable(c.listed.value(i), table, error)
                                     ? Show(Rows{table.columns} + table.rows)
                                     : QStringLiteral("refused: ") + error;
            EXPECT_EQ(read, Show({{"Sheet"}, {QString::number(i)}})) << i;
        }
    }
}

TEST(XlsWorkbook, DamagedWorkbooksAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QByteArray people = Label(0, 0, QStringLiteral("Name")) + Label(1, 0, QStringLiteral("Ann"));
    const QByteArray sst = SharedStrings(1, Text16(QStringLiteral("one")));
    const QString notAWorkbook = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.");
    const QString sheetDamaged = QStringLiteral("The sheet 'S' of the workbook '%1' is damaged.");
    const QString stringsDamaged = QStringLiteral("The shared strings of the workbook '%1' are damaged.");
    const QString sheetsDamaged = QStringLiteral("The sheets of the workbook '%1' could not be read: the list of them is damaged.");
    struct Case {
        const char* what;
        QByteArray stream;
        QString message;  // %1 the path
        const char* streamName = "Workbook";
    };
    const Case cases[] = {
        {"no workbook stream", WorkbookStream(QByteArray(), {{QStringLiteral("S"), people}}), notAWorkbook, "Other"},
        {"no BOF first", Label(0, 0, QStringLiteral("x")), notAWorkbook},
        {"the BOF of a worksheet first", Bof(0x0010) + Eof(), notAWorkbook},
        {"an empty stream", QByteArray(), notAWorkbook},
        {"an Excel 95 workbook in a code page other than Windows-1252",
         Record(0x0809, U16(0x0500) + U16(0x0005) + U32(0)) + Record(0x0042, U16(1251)) + Eof(),
         QStringLiteral("The workbook '%1' is written in a code page (1251) that cannot be read. Save it as an Excel "
                        "97-2003 workbook."),
         "Book"},
        {"a record longer than the stream", Bof(0x0005) + U16(0x00FC) + U16(4000) + QByteArray(100, '\0'), sheetsDamaged},
        {"a sheet list entry cut short", Bof(0x0005) + Record(0x0085, U32(0)) + Eof(), sheetsDamaged},
        {"shared strings cut within their counts", Bof(0x0005) + Record(0x00FC, U32(1)) + Eof(), stringsDamaged},
        {"shared strings cut within a string",
         WorkbookStream(Record(0x00FC, U32(1) + U32(1) + U16(1000) + char(0) + "only ten c"), {{QStringLiteral("S"), people}}),
         stringsDamaged},
        {"a string that goes on past its last CONTINUE",
         WorkbookStream(SharedStrings(1, U16(30) + char(0) + "ten chars.", {QByteArray(1, '\0') + "ten more.."}),
                        {{QStringLiteral("S"), people}}),
         stringsDamaged},
        {"two-byte characters cut in half",
         WorkbookStream(SharedStrings(1, U16(4) + char(1) + "abc", {QByteArray(1, '\x01') + "defgh"}), {{QStringLiteral("S"), people}}),
         stringsDamaged},
        {"a shared string past the table", WorkbookStream(sst, {{QStringLiteral("S"), LabelSst(0, 0, 1)}}), sheetDamaged},
        {"a sheet offset past the stream", WorkbookStream(QByteArray(), {{QStringLiteral("S"), people, 0, 0x7FFFFFF0}}), sheetDamaged},
        {"a sheet offset within a record", WorkbookStream(QByteArray(), {{QStringLiteral("S"), people, 0, 6}}), sheetDamaged},
        {"a sheet offset at the globals", WorkbookStream(QByteArray(), {{QStringLiteral("S"), people, 0, 0}}), sheetDamaged},
        {"a label claiming 65,535 characters in a small record",
         WorkbookStream(QByteArray(), {{QStringLiteral("S"), Record(0x0204, Cell(0, 0) + U16(0xFFFF) + char(1) + "ab")}}),
         sheetDamaged},
        {"a cell record cut short", WorkbookStream(QByteArray(), {{QStringLiteral("S"), Record(0x0203, Cell(0, 0) + "1234")}}),
         sheetDamaged},
        {"a cell record running past the stream",
         WorkbookStream(QByteArray(), {{QStringLiteral("S"), people + U16(0x0204) + U16(200) + QByteArray(20, '\0')}}),
         sheetDamaged},
        // What follows the last sheet is no part of it.
        {"bytes after the last sheet",
         WorkbookStream(QByteArray(), {{QStringLiteral("S"), people}}) + U16(0x0204) + U16(200) + QByteArray(20, '\0'),
         QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("damaged%1.xls").arg(++n)), c.stream, c.streamName);
        QString error;
        const Rows rows = ReadSheet(path, QStringLiteral("S"), &error);
        if (c.message.isEmpty())
            EXPECT_EQ(Show(rows), Show({{"Name"}, {"Ann"}})) << error.toStdString();
        else
            EXPECT_EQ(error, c.message.arg(path));
    }
}

namespace {

// The FILEPASS record of RC4 through CryptoAPI, its verifier matching no
// password; change() alters a field first.
struct CryptoApiHeader {
    quint16 major = 4, minor = 2;
    quint32 flags = 0x04;
    qint64 headerSize = -1;  // the real size when negative
    quint32 cipher = 0x6801, hash = 0x8004, keyBits = 128;
    QByteArray provider = Utf16(QStringLiteral("Provider")) + U16(0);
    quint32 saltSize = 16, hashSize = 20;
    qsizetype length = -1;  // the record cut to this length
};
QByteArray CryptoApiFilePass(const std::function<void(CryptoApiHeader&)>& change = [](CryptoApiHeader&) {})
{
    CryptoApiHeader h;
    change(h);
    const QByteArray header = U32(h.flags) + U32(0) + U32(h.cipher) + U32(h.hash) + U32(h.keyBits) + U32(1) + U32(0)
                              + U32(0) + h.provider;
    const QByteArray bytes = U16(1) + U16(h.major) + U16(h.minor) + U32(h.flags)
                             + U32(quint32(h.headerSize >= 0 ? h.headerSize : header.size())) + header
                             + U32(h.saltSize) + QByteArray(16, 's') + QByteArray(16, 'v') + U32(h.hashSize)
                             + QByteArray(20, 'h');
    return h.length >= 0 ? bytes.left(h.length) : bytes;
}

} // namespace

TEST(XlsWorkbook, EveryFieldOfAnEncryptionHeaderIsCheckedBeforeUse)
{
    QTemporaryDir dir;
    const QByteArray people = Label(0, 0, QStringLiteral("Name")) + Label(1, 0, QStringLiteral("Ann"));
    const QString damaged = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.");
    const QString password = QStringLiteral("The workbook '%1' is protected by a password.");
    const QByteArray rc4 = U16(1) + U16(1) + U16(1) + QByteArray(48, 'r');
    struct Case {
        const char* what;
        QByteArray filePass;
        QString message;  // %1 the path
        bool excel95 = false;
    };
    const Case cases[] = {
        // Sound headers whose verifier does not match the default password.
        {"RC4 CryptoAPI, another password", CryptoApiFilePass(), password},
        {"RC4 CryptoAPI 2.2, a 40-bit key, another password",
         CryptoApiFilePass([](CryptoApiHeader& h) { h.major = 2, h.keyBits = 40; }), password},
        {"RC4 CryptoAPI, no cipher or hash named (RC4 and SHA-1)",
         CryptoApiFilePass([](CryptoApiHeader& h) { h.cipher = h.hash = 0; }), password},
        {"RC4 CryptoAPI, a key size of zero (40 bits)", CryptoApiFilePass([](CryptoApiHeader& h) { h.keyBits = 0; }),
         password},
        {"RC4, another password", rc4, password},
        {"XOR, another password", U16(0) + U16(0x1234) + U16(0x5678), password},
        {"Excel 95 XOR, another password", U16(0x1234) + U16(0x5678), password, true},
        // Damaged ones.
        {"an empty FILEPASS", QByteArray(), damaged},
        {"an unknown form", U16(2) + QByteArray(52, 'x'), damaged},
        {"XOR cut short", U16(0) + U16(0x1234), damaged},
        {"Excel 95 XOR cut short", U16(0x1234), damaged, true},
        {"no version", U16(1) + U16(1), damaged},
        {"RC4 cut short", rc4.left(40), damaged},
        {"an unknown version 1.2", CryptoApiFilePass([](CryptoApiHeader& h) { h.major = 1; }), damaged},
        {"an unknown version 5.2", CryptoApiFilePass([](CryptoApiHeader& h) { h.major = 5; }), damaged},
        {"an unknown version 4.4 (AES)", CryptoApiFilePass([](CryptoApiHeader& h) { h.minor = 4; }), damaged},
        {"CryptoAPI cut in its flags", CryptoApiFilePass([](CryptoApiHeader& h) { h.length = 8; }), damaged},
        {"a header size past the record", CryptoApiFilePass([](CryptoApiHeader& h) { h.headerSize = 1000; }), damaged},
        {"a header size past 32 bits", CryptoApiFilePass([](CryptoApiHeader& h) { h.headerSize = 0xFFFFFFF0; }), damaged},
        {"a header size short of its fields", CryptoApiFilePass([](CryptoApiHeader& h) { h.headerSize = 28; }), damaged},
        {"a provider name of an odd length",
         CryptoApiFilePass([](CryptoApiHeader& h) { h.provider = QByteArray("Provider", 7); }), damaged},
        {"AES named by the flags", CryptoApiFilePass([](CryptoApiHeader& h) { h.flags = 0x24; }), damaged},
        {"AES named as the cipher", CryptoApiFilePass([](CryptoApiHeader& h) { h.cipher = 0x660E; }), damaged},
        {"MD5 named as the hash", CryptoApiFilePass([](CryptoApiHeader& h) { h.hash = 0x8003; }), damaged},
        {"a key of 32 bits", CryptoApiFilePass([](CryptoApiHeader& h) { h.keyBits = 32; }), damaged},
        {"a key of 44 bits", CryptoApiFilePass([](CryptoApiHeader& h) { h.keyBits = 44; }), damaged},
        {"a key of 136 bits", CryptoApiFilePass([](CryptoApiHeader& h) { h.keyBits = 136; }), damaged},
        {"a key of 2^32 - 8 bits", CryptoApiFilePass([](CryptoApiHeader& h) { h.keyBits = 0xFFFFFFF8; }), damaged},
        {"a salt of 15 bytes", CryptoApiFilePass([](CryptoApiHeader& h) { h.saltSize = 15; }), damaged},
        {"a salt of 2^32 - 1 bytes", CryptoApiFilePass([](CryptoApiHeader& h) { h.saltSize = 0xFFFFFFFF; }), damaged},
        {"a verifier hash of 16 bytes", CryptoApiFilePass([](CryptoApiHeader& h) { h.hashSize = 16; }), damaged},
        {"the verifier hash cut short",
         CryptoApiFilePass([](CryptoApiHeader& h) { h.length = 2 + 4 + 8 + 32 + 18 + 4 + 32 + 4 + 19; }), damaged},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray stream =
            c.excel95 ? Record(0x0809, U16(0x0500) + U16(0x0005) + U32(0)) + Record(0x002F, c.filePass) + Eof()
                      : WorkbookStream(Record(0x002F, c.filePass), {{QStringLiteral("S"), people}});
        const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("header%1.xls").arg(++n)), stream,
                                               c.excel95 ? "Book" : "Workbook");
        QString error;
        ReadSheet(path, QStringLiteral("S"), &error);
        EXPECT_EQ(error, c.message.arg(path));
    }
    // A second FILEPASS after one that the default password opens (XOR,
    // its key and verifier).
    const QByteArray xorDefault = Record(0x002F, U16(0) + U16(0xB359) + U16(0x9A0A));
    const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("twice.xls")),
                                           WorkbookStream(xorDefault + xorDefault, {{QStringLiteral("S"), people}}));
    QString error;
    ReadSheet(path, QStringLiteral("S"), &error);
    EXPECT_EQ(error, damaged.arg(path));
}

TEST(XlsWorkbook, AKeySizeOfZeroIsFortyBits)
{
    // The 40-bit fixture with its key size written as zero reads as before.
    QFile fixture(Fixture("script-cryptoapi-40bit.xls"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    const QByteArray fields = U32(0x6801) + U32(0x8004) + U32(40);
    const qsizetype at = bytes.indexOf(fields);
    ASSERT_GE(at, 0);
    bytes.replace(at, fields.size(), U32(0x6801) + U32(0x8004) + U32(0));
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("zero.xls")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();
    EXPECT_EQ(Show(ReadSheet(copy.fileName(), QStringLiteral("Dates"))),
              Show(ReadSheet(Fixture("lo-1904.xls"), QStringLiteral("Dates"))));
}

TEST(XlsWorkbook, WhatASheetBringsInIsBoundedByTheLimitsOfADataSource)
{
    QTemporaryDir dir;
    // A string of 32,767 characters named by more cells than the text limit
    // takes: a file of a few kilobytes.
    const int full = 32767;
    const QByteArray sst = SharedStrings(1, Text16(QString(8000, QLatin1Char('w'))), {});
    QByteArray sstLong = Record(0x00FC, U32(1) + U32(1) + U16(full) + char(0) + QByteArray(8000, 'w'));
    for (int left = full - 8000; left > 0; left -= 8000)
        sstLong += Record(kContinue, QByteArray(1, '\0') + QByteArray(std::min(left, 8000), 'w'));
    const qsizetype overText = DataSourceBackend::kMaxTextLength / full + 1;
    QByteArray manyLabels;
    for (qsizetype i = 0; i < overText; ++i)
        manyLabels += LabelSst(quint16(i), 0, 0);
    // Numbers in MULRK records, 256 to a record, one past the cell limit.
    const auto mulRk = [](qsizetype cells) {
        QByteArray records;
        for (qsizetype first = 0; first < cells; first += 256) {
            const qsizetype count = std::min<qsizetype>(256, cells - first);
            QByteArray data = U16(quint16(first / 256)) + U16(0);
            for (qsizetype i = 0; i < count; ++i)
                data += U16(0) + U32(quint32(((first + i) << 2) | 2));
            records += Record(0x00BD, data + U16(quint16(count - 1)));
        }
        return records;
    };
    // A million empty formatted cells cost nothing.
    QByteArray blanks;
    for (int i = 0; i < 1000000; ++i)
        blanks += Record(0x00BE, Cell(quint16(i % 60000 + 2), 0) + U16(0) + U16(0));
    const QString tooLarge = QStringLiteral("The sheet 'S' is too large to be used as a data source: %1.");
    const QString tooMuchText = tooLarge.arg(QStringLiteral("its values hold more than 33,554,432 characters"));
    const QString tooManyCells = tooLarge.arg(QStringLiteral("it holds more than 1,048,576 values"));
    struct Case {
        const char* what;
        QByteArray globals;
        QByteArray records;
        QString message;
        qsizetype rows;
    };
    const Case cases[] = {
        {"the text limit passed by cells of one long string", sstLong, manyLabels, tooMuchText, 0},
        {"the text limit reached, not passed", sstLong, manyLabels.left(manyLabels.size() - 14), QString(), overText - 2},
        {"one cell past the cell limit", QByteArray(), mulRk(DataSourceBackend::kMaxCellCount + 1), tooManyCells, 0},
        {"the cell limit", QByteArray(), mulRk(DataSourceBackend::kMaxCellCount), QString(), 4095},
        {"shared strings claiming 2^31 strings",
         Record(0x00FC, U32(0x80000000u) + U32(0x80000000u) + Text16(QStringLiteral("one"))),
         LabelSst(0, 0, 0) + Label(1, 0, QStringLiteral("x")), QString(), 1},
        {"a million blank cells", sst, LabelSst(0, 0, 0) + Label(1, 0, QStringLiteral("x")) + blanks, QString(), 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("large%1.xls").arg(++n)),
                                               WorkbookStream(c.globals, {{QStringLiteral("S"), c.records}}));
        QString error;
        const Rows rows = ReadSheet(path, QStringLiteral("S"), &error);
        EXPECT_EQ(error, c.message);
        if (c.message.isEmpty()) {
            EXPECT_EQ(rows.size() - 1, c.rows);
        }
    }
}

TEST(XlsWorkbook, ACellReadsTheSameFromAnExcel97AndAnExcel2007Workbook)
{
    // Gnumeric's .xls made from the .xlsx: every sheet reads the same.
    const QString xlsx = Fixture("formulas-and-formats.xlsx");
    const QString xls = Fixture("gnumeric-formulas-and-formats.xls");
    QStringList xlsxSheets, xlsSheets;
    ReadSheet(xlsx, QString(), nullptr, &xlsxSheets);
    ReadSheet(xls, QString(), nullptr, &xlsSheets);
    EXPECT_EQ(xlsSheets, xlsxSheets);
    for (const QString& sheet : xlsxSheets) {
        SCOPED_TRACE(sheet.toStdString());
        EXPECT_EQ(Show(ReadSheet(xls, sheet)), Show(ReadSheet(xlsx, sheet)));
    }
}

// A long number format is read once, however many cell formats use it: a
// 65,535-character format named by 65,000 cell formats (a file of 1.5 MB)
// would otherwise be looked through 65,000 times.
TEST(XlsWorkbook, ALongNumberFormatIsReadOnceForAllItsCellFormats)
{
    QTemporaryDir dir;
    const int length = 65535;
    QByteArray format = Record(0x041E, U16(200) + U16(length) + char(0) + QByteArray(8000, '0'));
    for (int left = length - 8000; left > 0; left -= 8000)
        format += Record(kContinue, QByteArray(1, '\0') + QByteArray(std::min(left, 8000), '0'));
    QByteArray globals = format;
    for (int i = 0; i < 65000; ++i)
        globals += Record(0x00E0, U16(0) + U16(200) + QByteArray(16, '\0'));
    const QString path = WriteCompoundFile(dir.filePath(QStringLiteral("format.xls")),
                                           WorkbookStream(globals, {{QStringLiteral("S"), Label(0, 0, QStringLiteral("N")) + Number(1, 0, 12.5)}}));
    QString error;
    EXPECT_EQ(ReadSheet(path, QStringLiteral("S"), &error), Rows({{"N"}, {"12.5"}}));
    EXPECT_EQ(error, QString());
}
