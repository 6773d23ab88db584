#pragma once
// Reading a delimited text file (comma, tab, semicolon, ...) into a
// mail-merge table.
//
// The bytes are UTF-8 when they form valid UTF-8 or start with its
// byte-order mark (dropped), UTF-16 after a UTF-16 byte-order mark, and
// Windows-1252 otherwise; the text ends at its first NUL. Records end at
// CR LF, LF or CR, except inside a quoted value that starts a field and is
// closed further on; a final line break adds no record. Fields are cut at
// the first character of the delimiter text (none when it is empty); empty
// fields count, and only the space delimiter takes a run of separators as
// one. Quotes group a field and a doubled quote inside them is one quote.

#include "output/CCSVParser.h"
#include "output/MailMergeTable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace DelimitedReader {

// Limits on what one file may bring in: the file's size, checked before it
// is read, and the table's cells and characters, checked as it is built.
// A table within the limits exported as delimited text (three bytes a
// character at most, quotes and delimiters added) gives a file within the
// size limit, so the program reads back whatever it writes.
inline constexpr qint64 kMaxFileSize = qint64(128) * 1024 * 1024;
inline constexpr int kMaxFieldCount = 16384;
inline constexpr qsizetype kMaxCellCount = MailMergeTable::kMaxCellCount;
inline constexpr qsizetype kMaxTextLength = MailMergeTable::kMaxTextLength;
// Characters kept of each value.
inline constexpr int kMaxValueLength = 255;

enum class ReadResult {
    Ok,
    NoData,       // no line holds anything but white space
    TooLarge,     // the file or the table passes the limits above
    OutOfMemory,  // a line could not be cut into fields
};

// The file's text, decoded as described above.
QString DecodeText(const QByteArray& bytes);

// The options for a delimiter text: its first character separates (none when
// empty), the double quote groups (unless it is the separator), and the space
// alone collapses runs and adds no empty last field.
CsvOptions OptionsForDelimiter(const QString& delimiter);

// Builds the table from the text. With column names, row r is line r and an
// empty first line gives the names FIELD0, FIELD1, ...; without, row 0 holds
// "Column 1" to "Column n" and row r is line r - 1. The first line that is
// not blank gives the column count; it and the lines above it are trimmed,
// later lines are taken as they are. Values are cut to kMaxValueLength
// characters; fields past the column count are dropped, missing ones empty.
// The table is changed only on success. maxCellCount bounds rows x columns,
// maxTextLength the characters of all values together.
ReadResult ReadText(QStringView text, const QString& delimiter, bool bHasColumnNames, MailMergeTable& table,
                    qsizetype maxCellCount = kMaxCellCount, qsizetype maxTextLength = kMaxTextLength);

// Reads the file into the table; on failure tells the user why, returns
// false and leaves the table as it was. Only a regular file within
// kMaxFileSize is read.
bool LoadDelimitedFile(const QString& path, const QString& delimiter, bool bHasColumnNames,
                       MailMergeTable& table);

// The messages of a failed load.
QString CannotOpenMessage(const QString& path);
QString NoDataMessage(const QString& path);
QString TooLargeMessage(const QString& path);
extern const QString kUnexpectedErrorMessage;

} // namespace DelimitedReader
