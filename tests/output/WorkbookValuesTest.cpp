// Workbooks made by real spreadsheet programs and libraries read as their
// program shows them: dates, times and durations by the format's code,
// dates written as ISO text, and characters written as _xHHHH_ escapes.
// The files and the scripts that made them are in fixtures/datasource/xlsx.

#include "TestSupport.h"

#include "output/DataSourceBackend.h"
#include "output/SpreadsheetNumberFormat.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// The sheet's records as (Kind, Value) pairs.
Pairs ReadPairs(const QString& fixture, const QString& sheet)
{
    QString error;
    std::unique_ptr<DataSourceBackend> backend =
        OpenDatabaseFile(FixturePath(QStringLiteral("datasource/xlsx/") + fixture), error);
    EXPECT_TRUE(backend) << error.toStdString();
    if (!backend)
        return {};
    DataTable table;
    EXPECT_TRUE(backend->ReadTable(sheet, table, error)) << error.toStdString();
    EXPECT_EQ(table.columns, QStringList({QStringLiteral("Kind"), QStringLiteral("Value")}));
    Pairs pairs;
    for (const QStringList& row : std::as_const(table.rows))
        pairs.append({row.value(0), row.value(1)});
    return pairs;
}

TEST(WorkbookValues, DatesTimesAndDurationsShowAsTheirFormatsCodeSays)
{
    // The same sheet saved by three programs: each numbers its formats its
    // own way (Gnumeric from 100), and writes [h]:mm:ss, m:ss and MM:SS.
    const Pairs times = {
        {"date", "2024-02-29"},
        {"time", "13:45:30"},
        {"datetime", "2021-05-06 07:08:09"},
        {"h:mm:ss elapsed", "37:30:00"},
        {"h:mm elapsed", "50:15:00"},
        {"mm:ss elapsed", "36:30:00"},
        {"m:ss", "00:02:05"},
        {"MM:SS", "00:02:05"},
        {"month", "2024-02-29"},
    };
    for (const char* fixture : {"times-openpyxl.xlsx", "times-libreoffice.xlsx", "times-gnumeric.xlsx"}) {
        SCOPED_TRACE(fixture);
        EXPECT_EQ(ReadPairs(QString::fromLatin1(fixture), QStringLiteral("Times")), times);
    }
    // Formats numbered below 164 by the library that wrote them.
    EXPECT_EQ(ReadPairs(QStringLiteral("serial-dates-sheetjs.xlsx"), QStringLiteral("Serials")),
              Pairs({{"date", "2024-02-29"}, {"time", "13:45:30"}, {"datetime", "2021-05-06 07:08:09"}}));
}

TEST(WorkbookValues, DurationsAndEscapedCharactersFromXlsxWriter)
{
    EXPECT_EQ(ReadPairs(QStringLiteral("durations-escapes-xlsxwriter.xlsx"), QStringLiteral("Sheet1")),
              Pairs({{"h:mm:ss elapsed", "37:30:00"},
                     {"h:mm elapsed", "50:15:00"},
                     {"negative elapsed", "-01:30:00"},
                     {"carriage return", "Windows\r\nline"},
                     {"literal escape", "_x0041_ stays"},
                     {"tab", "a\tb"},
                     {"control", QStringLiteral("bell") + QChar(7)}}));
}

TEST(WorkbookValues, IsoDateCellsShowAsASerialOfTheSameMomentWould)
{
    const Pairs openpyxl = {
        {"date", "2024-02-29"},
        {"datetime", "2021-05-06 07:08:09"},
        {"time", "13:45:30"},
        {"general midnight", "2024-02-29"},
        {"general moment", "2021-05-06 07:08:09"},
    };
    EXPECT_EQ(ReadPairs(QStringLiteral("iso-dates-openpyxl.xlsx"), QStringLiteral("Dates")), openpyxl);
    // The library gives its dates without a format the built-in date format
    // 14, which shows no time of day.
    const Pairs sheetjs = {
        {"date", "2024-02-29"},
        {"datetime", "2021-05-06 07:08:09"},
        {"general midnight", "2024-02-29"},
        {"general moment", "2021-05-06"},
        {"time", "13:45:30"},
    };
    EXPECT_EQ(ReadPairs(QStringLiteral("iso-dates-sheetjs.xlsx"), QStringLiteral("Dates")), sheetjs);
}

// What a format's code makes of a number, for codes the fixtures do not
// hold: East Asian formats, locales, colours, conditions, text sections.
TEST(WorkbookValues, AFormatsCodeDecidesWhatItShows)
{
    struct Case {
        int id;
        const char16_t* code;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        // Built-in numbers without a code.
        {14, u"", 45351, "2024-02-29"},
        {20, u"", 0.5734375, "13:45:45"},
        {22, u"", 44322.2973263889, "2021-05-06 07:08:09"},
        {45, u"", 125.0 / 86400, "00:02:05"},
        {46, u"", 37.5 / 24, "37:30:00"},
        {31, u"", 45351, "2024-02-29"},
        {32, u"", 0.5, "12:00:00"},
        {57, u"", 45351, "2024-02-29"},
        {2, u"", 45351.5, "45351.5"},
        // Codes, whatever their number.
        {100, u"dd/mm/yyyy", 45351, "2024-02-29"},
        {164, u"[$-409]mmmm d, yyyy;@", 45351, "2024-02-29"},
        {164, u"[Red][h]:mm", 1.25, "30:00:00"},
        {164, u"h:mm AM/PM", 0.75, "18:00:00"},
        {164, u"yyyy\"年\"m\"月\"d\"日\"", 45351, "2024-02-29"},
        {164, u"\"上午/下午 \"hh\"時\"mm\"分\"ss\"秒 \"", 0.573263888888889, "13:45:30"},
        {164, u"mm/dd/yyyy hh:mm", 44322.2973263889, "2021-05-06 07:08:09"},
        {164, u"[ss]", 125.0 / 86400, "00:02:05"},
        // Not dates: numbers, text, scientific, quoted or escaped letters.
        {164, u"0.00E+00", 1234.5, "1234.5"},
        {164, u"#,##0 \"days\"", 12, "12"},
        {164, u"0\\h", 12, "12"},
        {164, u"General", 0.5, "0.5"},
        {164, u"[>=100][Red]0;0.00", 150, "150"},
        {164, u"@", 7, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString());
        EXPECT_EQ(FormatCellNumber(c.value, NumberFormatKindOf(c.id, QStringView(c.code)), false),
                  QString::fromUtf8(c.shown));
    }
    // 1904 workbooks count from the first of January 1904.
    EXPECT_EQ(FormatCellNumber(38868, NumberFormatKind::Date, true), QStringLiteral("2010-06-01"));
}

TEST(WorkbookValues, EscapesDecodeLeftToRight)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"a_x000D_b", u"a\rb"},
        {u"_x005F_x0041_", u"_x0041_"},
        {u"_x005f_", u"_"},
        {u"_x00e9_t_x00E9_", u"\u00e9t\u00e9"},
        {u"_xD83D__xDE00_", u"\U0001F600"},
        {u"_xD83D_ alone", u"_xD83D_ alone"},
        {u"_xDE00_", u"_xDE00_"},
        {u"_x12_ _x12345_ _xGGGG_ _x", u"_x12_ _x12345_ _xGGGG_ _x"},
        {u"__x0041_", u"_A"},
    };
    for (const auto& [written, shown] : cases)
        EXPECT_EQ(DecodeEscapedString(QString::fromUtf16(written)), QString::fromUtf16(shown));
}

} // namespace
