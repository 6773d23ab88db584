#pragma once
// What a spreadsheet cell's number format makes of its number, in the forms
// the data sources give: a plain number as a General cell shows it, a date
// "yyyy-MM-dd", a time "HH:mm:ss", both "yyyy-MM-dd HH:mm:ss", or an elapsed
// time as hours:minutes:seconds never wrapped at 24 hours ("37:30:00").
// Excel 97 and Excel 2007 workbooks share it, so the same cell reads the
// same from either.

#include <QString>
#include <QStringView>

enum class NumberFormatKind { Number, Date, Time, DateTime, Elapsed };

// One section of a number format: what it shows, the numbers it takes and
// whether it writes a minus sign of its own before what it shows.
struct NumberFormatSection {
    enum class Test : unsigned char { Any, Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };
    NumberFormatKind kind = NumberFormatKind::Number;
    Test test = Test::Any;
    bool writesMinus = false;
    double bound = 0;

    bool Takes(double value) const;
    // Its condition takes no number above zero ("[<0]", "[<=0]", "[<-1]"):
    // the numbers it shows are negative, or zero.
    bool TakesNoPositive() const;
};

// What a number format shows, worked out once from its code and applied to
// each number: the sections for numbers (the fourth section, or a last one
// that shows text with "@", is for text and never shows a number). Without
// conditions one section takes every number; two take zero and positive,
// then negative; three positive, negative, zero. A section may say which
// numbers it takes ("[<1]", "[>=100]", "[=0]", "[<>5]"); one without a
// condition takes what the ones before leave, or the negative numbers when
// it is the second of three. A date or time section for negative numbers
// alone (the second by default, or one whose condition takes no number
// above zero: "[<0]", "[<=0]", "[<-1]", "[<=-0.5]") shows their size, after
// the "-" it writes before its date or time if it writes one ("-06:00:00"
// from "hh:mm:ss;-hh:mm:ss"); plain numbers, and numbers in any other
// section, keep their sign.
struct NumberFormat {
    NumberFormatSection sections[3];
    int count = 1;

    NumberFormat(NumberFormatKind kind = NumberFormatKind::Number) { sections[0].kind = kind; }
    // The section a number takes, null when none does.
    const NumberFormatSection* SectionOf(double value) const;
    // Every number shows as a plain number.
    bool ShowsOnlyNumbers() const;
};

// The format of a code when it has one: any section that shows a date or
// time is one, whatever the format's number. Without a code, from the
// built-in numbers: 14-22, 45-47 and the East Asian date formats 27-36 and
// 50-58. An "m" right after an hour or right before seconds is minutes,
// elsewhere a month; [h], [m] or [s] make an elapsed time.
NumberFormat NumberFormatOf(int id, QStringView code);

// The number as its section of the format shows it; b1904 for workbooks
// that count days from 1904. A number no date can stand for, or that no
// section takes, shows as a number.
QString FormatCellNumber(double value, const NumberFormat& format, bool b1904);

// A cell that holds an ISO 8601 date, time or both ("2024-02-29",
// "2021-05-06T07:08:09.000Z", "13:45:30") as a serial number of the same
// moment shows with the section that number takes; with a section that
// shows no date or time, as a date at midnight and as a date and time
// otherwise. Text of no such form, or past the last day, is given as it is.
QString FormatIsoDateCell(QStringView text, const NumberFormat& format, bool b1904);

// The text of a workbook string with its _xHHHH_ escapes decoded: each
// stands for that UTF-16 unit ("_x000D_" a carriage return), and "_x005F_"
// for the "_" that keeps an escape's text as written.
QString DecodeEscapedString(const QString& text);
