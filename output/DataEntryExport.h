#pragma once
// Writing the data entry dialog's table to a delimited text file: row 0
// (the column names) first, CR LF between rows and none after the last,
// UTF-8 text. A field is quoted (quotes doubled inside) when it holds the
// delimiter, a quote or a line break, or when it would otherwise not read
// back as it stands: white space at either end of a column name, an empty
// field with the space delimiter, or a row that would be an empty line.
// So the file reads back through the delimited reader into the same table.

#include "output/MailMergeTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace DataEntryExport {

// The filter of the export's file dialog; items 1 to 3 add an extension.
extern const QString kExportFilter;
extern const QString kCannotOpenMessage;

// ".dat", ".csv" or ".txt" for filter items 1 to 3, else empty.
QString FilterExtension(int filterIndex);
// The name with the filter's extension, added only when the name does not
// already end with one of the offered extensions (any letter case).
QString ExportFileName(const QString& chosen, int filterIndex);
// The delimiter written: the box's text trimmed, "|" when that is empty,
// TAB for "t", its first character otherwise; a comma for a .csv file.
QChar ExportDelimiter(const QString& boxText, const QString& fileName);

// One field as written.
QString FormatField(const QString& value, QChar delimiter, bool bColumnName);
// The whole file.
QByteArray ExportBytes(const MailMergeTable& table, QChar delimiter);
// Saves the bytes in one go: a failed save leaves the earlier file as it
// was. False on failure, with writeError (when given) set when the file was
// made but could not be written whole (a full disk), empty when it could
// not be made at all.
bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* writeError = nullptr);
// The message for a file that was made but could not be written whole.
QString WriteFailedMessage(const QString& path, const QString& reason);

} // namespace DataEntryExport
