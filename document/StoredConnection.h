#pragma once
// Connection strings: "Key=value;Key=value;...". A value that holds ";",
// a quote or a brace is written quoted, as one piece: in double quotes for
// the Jet provider's fields, in braces for the drivers' fields, the closing
// character doubled inside. A value is read as quoted only when it is
// quoted whole (the closing character followed by nothing but blanks up to
// the ";"); any other value runs to the next ";", as it always did.
//
// What of a data source's connection a publication may store: the
// connection (or a whole Access or Excel descriptor) with the value of every
// password field emptied and the key kept. A password may hold anything,
// quotes and ";" included, and older files hold it and the path as they
// were typed, not quoted; so a password field, quoted or not, runs to the
// end of the connection (the connections this program builds put it last)
// and nothing after its key is kept. A password key counts in every piece
// between ";"s, inside a quoted value too; only the file's path (and the
// workbook's folder) as this program writes them quoted are taken whole.

#include <QString>

QString ConnectionWithoutPassword(const QString& connection);

namespace ConnectionString {

// value as one piece of a connection string: unchanged unless it holds
// ";", a quote or a brace; then quoted in
// "..." (Jet provider fields) or {...} (driver fields).
QString QuotedForProvider(const QString& value);
QString QuotedForDriver(const QString& value);

// The value of the first field whose key is key (letter case as given),
// unquoted; empty when there is none.
QString Value(const QString& connection, const QString& key, bool* found = nullptr);

} // namespace ConnectionString
