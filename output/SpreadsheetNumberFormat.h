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

// The kind of a number format, from its code when it has one: any code that
// shows a date or time is one, whatever its number. Without a code, from the
// built-in numbers: 14-22, 45-47 and the East Asian date formats 27-36 and
// 50-58. An "m" right after an hour or right before seconds is minutes,
// elsewhere a month; [h], [m] or [s] make an elapsed time.
NumberFormatKind NumberFormatKindOf(int id, QStringView code);

// The number as a cell of that kind shows it; b1904 for workbooks that count
// days from 1904. A number no date can stand for shows as a number.
QString FormatCellNumber(double value, NumberFormatKind kind, bool b1904);

// A cell that holds an ISO 8601 date, time or both ("2024-02-29",
// "2021-05-06T07:08:09.000Z", "13:45:30") as a serial number of the same
// moment shows with a format of that kind; with a format that shows no date
// or time, as a date at midnight and as a date and time otherwise. Text of
// no such form is given as it is.
QString FormatIsoDateCell(QStringView text, NumberFormatKind kind, bool b1904);

// The text of a workbook string with its _xHHHH_ escapes decoded: each
// stands for that UTF-16 unit ("_x000D_" a carriage return), and "_x005F_"
// for the "_" that keeps an escape's text as written.
QString DecodeEscapedString(const QString& text);
