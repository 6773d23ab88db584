#pragma once
// The one line of text that names a publication's data source and how to
// read it. Pieces are joined by "::"; the keywords are lower case:
//
//   type=accessdb::conn=CONNECTION::sqlstring={?QUERY?}
//   type=exceldb::conn=CONNECTION::sqlstring={?QUERY?}
//   type=delimitedtext::file=PATH::delimiter=D::hascolnames=yes|no
//
// The empty descriptor means that there is no data source. An Access
// database password is never kept in a descriptor: the connection's
// password field is stored empty, and nothing after it.

#include "document/StoredConnection.h"

#include <QString>

struct DataSourceDescriptor {
    enum class Type { Other, Access, Excel, Delimited };

    Type type = Type::Other;
    // Access and Excel.
    QString strConnection;
    QString strQuery;
    // Delimited text.
    QString strPath;
    QString strDelimiter;
    bool bHasColumnNames = false;

    static QString BuildAccess(const QString& connection, const QString& query);
    static QString BuildExcel(const QString& connection, const QString& query);
    static QString BuildDelimited(const QString& path, const QString& delimiter, bool bHasColumnNames);

    // Reads a descriptor. The first piece selects the type; the keys of the
    // other pieces are dropped by their length. The query is everything
    // after the second "::" (so a query may hold "::" itself), and the
    // delimiter and column-names pieces are taken from the end (so a ":"
    // delimiter and a path holding "::" read back as they were written).
    // False when the descriptor has fewer pieces than its type needs; a
    // descriptor of any other type reads as Type::Other.
    static bool Parse(const QString& text, DataSourceDescriptor& descriptor);

    // Whether an Access or Excel descriptor can name the file at path: its
    // connection is read up to the first "::", so the path may not hold
    // one. (A delimited file's path may; it is read back from the end.)
    static bool CanNameDatabaseFile(const QString& path);
};

// Connection strings, as Browse builds them from the chosen file. A path or
// password holding ";", a quote or a brace is written quoted, as one value
// (StoredConnection.h).
// Access: the .accdb driver when the file's extension contains "accdb",
// else the Jet provider with the password field.
QString AccessConnectionString(const QString& path, const QString& password);
// Excel: the .xlsx driver when the file's extension contains "xlsx", else
// the .xls driver with the driver id of the Excel version chosen.
QString ExcelConnectionString(const QString& path, const QString& version);
// "DriverId=22" for "Excel 5.0/7.0", "DriverId=278" for "Excel 3.0/4.0",
// "DriverId=790" for every other version.
QString ExcelDriverId(const QString& version);

// The folder part of a path: what stands before its last "/" or "\",
// searched from the end down to index 1; empty when there is none.
QString GetDirectoryOfPath(const QString& path);
