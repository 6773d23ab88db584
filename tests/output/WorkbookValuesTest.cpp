// Workbooks made by real spreadsheet programs and libraries read as their
// program shows them: dates, times and durations by the format's code,
// dates written as ISO text, and characters written as _xHHHH_ escapes.
// The files and the scripts that made them are in fixtures/datasource/xlsx.

#include "TestSupport.h"

#include "output/DataSourceBackend.h"
#include "output/SpreadsheetNumberFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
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
        EXPECT_EQ(FormatCellNumber(c.value, NumberFormatOf(c.id, QStringView(c.code)), false),
                  QString::fromUtf8(c.shown));
    }
    // 1904 workbooks count from the first of January 1904.
    EXPECT_EQ(FormatCellNumber(38868, NumberFormatKind::Date, true), QStringLiteral("2010-06-01"));
}

// The section of a format a number takes decides what it shows: sections
// for positive, negative and zero numbers, sections with conditions, and
// the characters that do not end a section.
TEST(WorkbookValues, TheSectionANumberTakesDecidesWhatItShows)
{
    struct Case {
        const char16_t* code;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        // A condition on the first section, the second takes the rest.
        {u"[<1]h:mm;[h]:mm", 1.5, "36:00:00"},
        {u"[<1]h:mm;[h]:mm", 0.5, "12:00:00"},
        {u"[<1]mm:ss;[h]:mm:ss", 2.25, "54:00:00"},
        {u"[>=1]0.00;hh:mm:ss", 0.75, "18:00:00"},
        {u"[>=1]0.00;hh:mm:ss", 1.5, "1.5"},
        // The negative section shows the number without its sign, unless
        // it writes a minus; plain numbers keep their sign.
        {u"0.00;[h]:mm", -1.5, "36:00:00"},
        {u"0.00;[h]:mm", 1.5, "1.5"},
        {u"0.00;[h]:mm", 0, "0"},
        {u"0.00;-[h]:mm", -1.5, "-36:00:00"},
        {u"0.00;\\-[h]:mm", -1.5, "-36:00:00"},
        {u"0.00;\"-\"[h]:mm", -1.5, "-36:00:00"},
        {u"0;yyyy-mm-dd", -1.5, "1900-01-01"},
        {u"0;hh:mm:ss", -1.5, "12:00:00"},
        {u"[<0]h:mm;0", -1.5, "12:00:00"},
        {u"0.00;(0.00)", -1.5, "-1.5"},
        {u"[h]:mm;0.00", -1.5, "-1.5"},
        {u"[h]:mm", -1.5, "-36:00:00"},
        // Dates and times of day too: the size in the section's form, after
        // the minus the section writes. The time is rounded to the second
        // before the day is known, as for positive numbers.
        {u"hh:mm:ss;-hh:mm:ss", -0.25, "-06:00:00"},
        {u"yyyy-mm-dd;-yyyy-mm-dd", -1.5, "-1900-01-01"},
        {u"yyyy-mm-dd;\"-\"yyyy-mm-dd", -45351.75, "-2024-02-29"},
        {u"dd/mm/yyyy;-dd/mm/yyyy", -45351, "-2024-02-29"},
        {u"yyyy-mm-dd hh:mm:ss;-yyyy-mm-dd hh:mm:ss", -1.5, "-1900-01-01 12:00:00"},
        {u"yyyy-mm-dd hh:mm:ss;-yyyy-mm-dd hh:mm:ss", -45351.999999, "-2024-03-01 00:00:00"},
        {u"yyyy-mm-dd;-yyyy-mm-dd", -0.999999, "-1900-01-01"},
        {u"hh:mm:ss;-hh:mm:ss", -0.000001, "-00:00:00"},
        {u"\\-hh:mm:ss;\\-hh:mm:ss", -0.25, "-06:00:00"},
        {u"[<0]-hh:mm:ss;0", -0.25, "-06:00:00"},
        {u"0.00;-hh:mm:ss;0", -0.25, "-06:00:00"},
        {u"hh:mm:ss;-hh:mm:ss", 0.25, "06:00:00"},
        {u"[h]:mm;[h]:mm", -0.5, "12:00:00"},
        // So does a section whose condition takes no number above zero,
        // whatever its bound.
        {u"[<-1]-yyyy-mm-dd;yyyy-mm-dd", -1.5, "-1900-01-01"},
        {u"[<-1]-yyyy-mm-dd;yyyy-mm-dd", -61, "-1900-03-01"},
        {u"[<=-1]-hh:mm;hh:mm", -1.5, "-12:00:00"},
        {u"[<-1]yyyy-mm-dd;0", -61, "1900-03-01"},
        {u"[<=-0.5]-hh:mm:ss;hh:mm:ss", -0.75, "-18:00:00"},
        {u"[<=0]-hh:mm:ss;0", -0.25, "-06:00:00"},
        {u"[<=-1][h]:mm;0", -1.5, "36:00:00"},
        {u"[<=-1]-[h]:mm;0", -1.5, "-36:00:00"},
        {u"[<-1]-yyyy-mm-dd;-yyyy-mm-dd", -2958466, "-2958466"},
        // A negative number in a section that takes more than negative
        // numbers keeps its sign: a date or time of day has none.
        {u"[<1]h:mm;[h]:mm", -0.5, "-0.5"},
        {u"[<0.5]-hh:mm:ss;0", -0.25, "-0.25"},
        {u"[<-1]-yyyy-mm-dd;yyyy-mm-dd", -0.5, "-0.5"},
        {u"yyyy-mm-dd;@", -1.5, "-1.5"},
        // Three sections: positive, negative, zero.
        {u"0.00;0.00;[h]:mm", 0, "00:00:00"},
        {u"0.00;0.00;[h]:mm", 1.5, "1.5"},
        {u"0.00;0.00;[h]:mm", -1.5, "-1.5"},
        {u"[>100]0;[h]:mm;hh:mm:ss", -1.5, "36:00:00"},
        {u"[>100]0;[h]:mm;hh:mm:ss", 50.5, "12:00:00"},
        {u"[>100]0;[h]:mm;hh:mm:ss", 150, "150"},
        // Conditions with = and <>, the third section for the rest.
        {u"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", 1, "1900-01-01"},
        {u"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", 2.5, "60:00:00"},
        {u"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", 5, "5"},
        {u"[>=1]0;[>=5]0", 0.5, "0.5"},
        // A colour before or after the condition; a locale.
        {u"[Red][<1]h:mm;[Blue][h]:mm", 1.5, "36:00:00"},
        {u"[<1][RED]h:mm;[BLUE][h]:mm", 0.5, "12:00:00"},
        {u"[$-409][<1]h:mm;[h]:mm", 1.5, "36:00:00"},
        // A ";" or "[" quoted or escaped ends no section and opens nothing.
        {u"\"a;b[\" h:mm;[h]:mm", -1.5, "36:00:00"},
        {u"\"a;b[\" h:mm;[h]:mm", 0.5, "12:00:00"},
        {u"\\;0.00;[h]:mm", -1.5, "36:00:00"},
        {u"\\[h]:mm;0", 1.5, "12:00:00"},
        // Empty sections show the number.
        {u"0.00;;[h]:mm", 0, "00:00:00"},
        {u"0.00;;[h]:mm", -1.5, "-1.5"},
        {u";[h]:mm", -1.5, "36:00:00"},
        {u"[h]:mm;", -1.5, "-1.5"},
        // The text section never takes a number.
        {u"0.00;[h]:mm;0;\"text \"@", -2.25, "54:00:00"},
        {u"0.00;[h]:mm;0;[h]:mm", 0, "0"},
        {u"yyyy-mm-dd;@", 45351, "2024-02-29"},
        {u"[h]:mm;@", -1.5, "-36:00:00"},
        {u"\"n \"@", 1.5, "1.5"},
        // A fifth section is none.
        {u"0;0;0;@;[h]:mm", 1.5, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(FormatCellNumber(c.value, NumberFormatOf(164, QStringView(c.code)), false),
                  QString::fromUtf8(c.shown));
    }
    // A text cell written as a date takes the section of its serial number.
    const std::tuple<const char16_t*, const char*, const char*> iso[] = {
        {u"[<1]h:mm;[h]:mm", "1900-01-01T12:00:00", "36:00:00"},
        {u"[<1]h:mm;[h]:mm", "1899-12-31T12:00:00", "12:00:00"},
        {u"0.00;[h]:mm", "2024-02-29", "2024-02-29"},
        {u"yyyy-mm-dd;[h]:mm", "1850-01-01T06:00:00", "1850-01-01"},
    };
    for (const auto& [code, text, shown] : iso)
        EXPECT_EQ(FormatIsoDateCell(QString::fromLatin1(text), NumberFormatOf(164, QStringView(code)), false),
                  QString::fromLatin1(shown)) << text;
}

// The last day a date can be, 9999-12-31, holds every time of that day: the
// time is rounded to the second first, and a time that rounds to the next
// midnight is past it.
TEST(WorkbookValues, TheLastDayHoldsItsTimesOfDay)
{
    struct Case {
        const char16_t* code;
        double value;
        bool b1904;
        const char* shown;
    };
    const Case cases[] = {
        {u"yyyy-mm-dd hh:mm:ss", 2958465.99999, false, "9999-12-31 23:59:59"},
        {u"yyyy-mm-dd hh:mm:ss", 2958465.5, false, "9999-12-31 12:00:00"},
        {u"hh:mm:ss", 2958465.99999, false, "23:59:59"},
        {u"yyyy-mm-dd", 2958465.99999, false, "9999-12-31"},
        {u"yyyy-mm-dd hh:mm:ss", 2958465.999999, false, "2958465.999999"},
        {u"yyyy-mm-dd", 2958466, false, "2958466"},
        {u"yyyy-mm-dd", 1e300, false, "1e+300"},
        // Days counted from 1904 end sooner.
        {u"yyyy-mm-dd hh:mm:ss", 2957003.99999, true, "9999-12-31 23:59:59"},
        {u"yyyy-mm-dd", 2957004, true, "2957004"},
        // Elapsed times up to the end of the last day.
        {u"[h]:mm:ss", 2958465.5, false, "71003172:00:00"},
        {u"[h]:mm:ss", -2958465.99999, false, "-71003183:59:59"},
        {u"[h]:mm:ss", 2958465.999999, false, "2958465.999999"},
        {u"[h]:mm:ss", 2957003.5, true, "70968084:00:00"},
        {u"[h]:mm:ss", 2957004, true, "2957004"},
        // A negative section's date, up to the same last day; past it the
        // number keeps its sign.
        {u"yyyy-mm-dd;-yyyy-mm-dd", -2958465.99999, false, "-9999-12-31"},
        {u"yyyy-mm-dd;-yyyy-mm-dd", -2958466, false, "-2958466"},
        {u"0;yyyy-mm-dd", -2958466, false, "-2958466"},
        {u"yyyy-mm-dd;-yyyy-mm-dd", -2957003.99999, true, "-9999-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(FormatCellNumber(c.value, NumberFormatOf(164, QStringView(c.code)), c.b1904),
                  QString::fromUtf8(c.shown));
    }
    // A text cell written as a date: a moment that rounds past the last day
    // is given as it is.
    const NumberFormat stamp = NumberFormatOf(164, u"yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(FormatIsoDateCell(u"9999-12-31T23:59:59", stamp, false), QStringLiteral("9999-12-31 23:59:59"));
    EXPECT_EQ(FormatIsoDateCell(u"9999-12-31T23:59:59.9", stamp, false), QStringLiteral("9999-12-31T23:59:59.9"));
    EXPECT_EQ(FormatIsoDateCell(u"9999-12-31T24:00:00", stamp, true), QStringLiteral("9999-12-31T24:00:00"));
}

// Number formats of several sections saved by the spreadsheet programs, in
// both kinds of workbook: every cell as its program shows it. The files and
// the script that made them are in fixtures/datasource/xls.
TEST(WorkbookValues, FormatsOfSeveralSectionsReadAsTheSpreadsheetProgramsShowThem)
{
    const Pairs shown = {
        {"[<1]h:mm;[h]:mm", "36:00:00"},
        {"[<1]h:mm;[h]:mm", "12:00:00"},
        {"[<1]mm:ss;[h]:mm:ss", "54:00:00"},
        {"0.00;[h]:mm", "36:00:00"},
        {"0.00;-[h]:mm", "-36:00:00"},
        {"0.00;(0.00)", "-1.5"},
        {"[h]:mm;0.00", "-1.5"},
        {"0.00;0.00;[h]:mm", "00:00:00"},
        {"0.00;0.00;[h]:mm", "1.5"},
        {"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", "1900-01-01"},
        {"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", "60:00:00"},
        {"[=1]yyyy-mm-dd;[<>5][h]:mm;0.00", "5"},
        {"[>=1]0.00;hh:mm:ss", "18:00:00"},
        {"[Red][<1]h:mm;[Blue][h]:mm", "36:00:00"},
        {"\"a;b[\" h:mm;[h]:mm", "36:00:00"},
        {"\\;0.00;[h]:mm", "36:00:00"},
        {"0.00;;[h]:mm", "00:00:00"},
        {"0.00;[h]:mm;0;\"text \"@", "54:00:00"},
        {"yyyy-mm-dd;@", "2024-02-29"},
        {"yyyy-mm-dd hh:mm:ss", "9999-12-31 23:59:59"},
        {"[h]:mm:ss", "71003172:00:00"},
        {"hh:mm:ss;-hh:mm:ss", "-06:00:00"},
        {"yyyy-mm-dd;-yyyy-mm-dd", "-1900-01-01"},
        {"yyyy-mm-dd;\"-\"yyyy-mm-dd", "-2024-02-29"},
        {"dd/mm/yyyy;-dd/mm/yyyy", "-2024-02-29"},
        {"[h]:mm;[h]:mm", "12:00:00"},
        {"yyyy-mm-dd hh:mm:ss;-yyyy-mm-dd hh:mm:ss", "-2024-03-01 00:00:00"},
        {"hh:mm:ss;-hh:mm:ss", "-00:00:00"},
        {"[<0]-hh:mm:ss;0", "-06:00:00"},
        {"yyyy-mm-dd;-yyyy-mm-dd", "-9999-12-31"},
    };
    for (const char* fixture : {"lo-number-sections.xls", "gnumeric-number-sections.xls", "lo-number-sections.xlsx",
                                "gnumeric-number-sections.xlsx"}) {
        SCOPED_TRACE(fixture);
        QString error;
        const std::unique_ptr<DataSourceBackend> backend =
            OpenDatabaseFile(FixturePath(QStringLiteral("datasource/xls/") + QLatin1String(fixture)), error);
        ASSERT_TRUE(backend) << error.toStdString();
        DataTable table;
        ASSERT_TRUE(backend->ReadTable(QStringLiteral("Sections"), table, error)) << error.toStdString();
        EXPECT_EQ(table.columns, QStringList({QStringLiteral("Format"), QStringLiteral("Value")}));
        Pairs pairs;
        for (const QStringList& row : std::as_const(table.rows))
            pairs.append({row.value(0), row.value(1)});
        EXPECT_EQ(pairs, shown);
    }
}

// Sections whose condition takes negative numbers alone, written by xlwt
// (make_negative_sections_xls.py), as Gnumeric shows them: the size of the
// number in the section's form, after the minus the section writes.
TEST(WorkbookValues, ASectionItsConditionGivesOnlyNegativeNumbersShowsTheirSize)
{
    QString error;
    const std::unique_ptr<DataSourceBackend> backend =
        OpenDatabaseFile(FixturePath(QStringLiteral("datasource/xls/xlwt-negative-sections.xls")), error);
    ASSERT_TRUE(backend) << error.toStdString();
    DataTable table;
    ASSERT_TRUE(backend->ReadTable(QStringLiteral("Sections"), table, error)) << error.toStdString();
    EXPECT_EQ(table.columns, QStringList({QStringLiteral("Format"), QStringLiteral("Value")}));
    Pairs pairs;
    for (const QStringList& row : std::as_const(table.rows))
        pairs.append({row.value(0), row.value(1)});
    EXPECT_EQ(pairs, Pairs({
                         {"[<-1]-yyyy-mm-dd;yyyy-mm-dd", "-1900-01-01"},
                         {"[<-1]-yyyy-mm-dd;yyyy-mm-dd", "-1900-03-01"},
                         {"[<=-1]-hh:mm;hh:mm", "-12:00:00"},
                         {"[<-1]yyyy-mm-dd;0", "1900-03-01"},
                         {"[<=-0.5]-hh:mm:ss;hh:mm:ss", "-18:00:00"},
                     }));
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
