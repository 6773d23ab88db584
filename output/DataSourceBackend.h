#pragma once
// What a database file gives the database interface: the names of its
// tables (or sheets) and, for one table, its column names and rows, every
// value as text. One reader per kind of file: Excel workbooks (.xls and
// .xlsx) and Access databases (.mdb and .accdb).

#include "output/MailMergeTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One table read whole: the column names and the rows, each row as wide as
// the column list. An empty value stands for a missing one.
struct DataTable {
    QStringList columns;
    QList<QStringList> rows;
};

class DataSourceBackend {
public:
    // One entry of the table list. type is "TABLE" for a table or sheet
    // that holds data, "SYSTEM TABLE" for the database's own tables.
    struct TableEntry {
        QString name;
        QString type;
    };

    virtual ~DataSourceBackend();

    // The tables in the order the file keeps them.
    virtual QList<TableEntry> Tables() const = 0;
    // Reads the table of that name whole (FindTableName). False with the
    // reason in error when there is no such table or it cannot be read.
    virtual bool ReadTable(const QString& name, DataTable& table, QString& error) = 0;

    // A table's name as it is listed and looked up: the name as the file
    // writes it, but for what could not be carried whole to the program and
    // back to the reader in a query (a NUL, half of a surrogate pair), each
    // shown as U+FFFD.
    static QString ListedTableName(const QString& name);
    // The names the tables of a file are listed and looked up under, from
    // their names in the file's order: each one's ListedTableName, but where
    // an earlier table is listed so already (a producer that wrote two names
    // it could not keep as "??", or two that differ only in what could not
    // be carried), that name with " (2)" after it, or the next number that
    // gives a name no table has in any letter case. Every table so has a
    // name of its own, the same on every read of the file. Takes time in
    // step with the number of names, however they differ in letter case.
    static QStringList ListedTableNames(const QStringList& names);
    // The index of the listed name a name in a query stands for: the one
    // written exactly so (once listed), else the one name that differs from
    // it in letter case only. kNoTable when none does, kSeveralTables when
    // more than one does (so neither is read in place of the other).
    static constexpr int kNoTable = -1;
    static constexpr int kSeveralTables = -2;
    static int FindTableName(const QStringList& names, const QString& name);
    // Why a name found no one table (FindTableName gave found): the table
    // a "sheet" or "table" of the file, a "workbook" or "database".
    static QString TableNotFoundMessage(int found, const QString& name, const QString& table, const QString& file);

    // Limits on what one table may bring in: rows x columns, and the
    // characters of all values together.
    static constexpr qsizetype kMaxCellCount = MailMergeTable::kMaxCellCount;
    static constexpr qsizetype kMaxTextLength = MailMergeTable::kMaxTextLength;
    // The most entries a table list holds (as many as a workbook's sheets),
    // the longest name (or type) of one, and the characters of all its names
    // and types together. Real names are short (31 characters for a sheet,
    // 64 for an Access table); the list is shown to the user whole, and a
    // longer name could not be named in a query anyway.
    static constexpr qsizetype kMaxTableCount = 65536;
    static constexpr qsizetype kMaxTableNameLength = 1024;
    static constexpr qsizetype kMaxTableListLength = qsizetype(1) << 20;
    // These hold for the names as the file writes them: the numbers
    // ListedTableNames puts after names alike count in none of them (so no
    // file within them is refused for its names being alike). A number
    // takes at most kMaxTableNumberLength characters, " (65536)", as it
    // never passes the count of tables; TableNumberLength tells how many
    // the end of a listed name takes.
    static constexpr qsizetype kMaxTableNumberLength = 8;
    static qsizetype TableNumberLength(QStringView name);
    // The largest database file opened (the most an Access database holds).
    static constexpr qint64 kMaxFileSize = qint64(2) << 30;
};

// The kind of database file, from its first bytes.
enum class DatabaseFileKind { Unknown, Xls, Xlsx, Access };
DatabaseFileKind SniffDatabaseFile(const QString& path);

// Opens the file with the reader its content calls for. Null with the reason
// in error when it cannot be opened or is of no kind that can be read. Only
// a regular file within kMaxFileSize is opened. Excel 97 workbooks and
// Access databases are read in the database reader's process
// (DatabaseReaderProcess).
std::unique_ptr<DataSourceBackend> OpenDatabaseFile(const QString& path, QString& error);
// The same, every kind read in this process: the database reader's own.
std::unique_ptr<DataSourceBackend> OpenDatabaseFileInProcess(const QString& path, QString& error);

// A number as a spreadsheet shows it in a General cell: whole numbers
// without a decimal point, others with up to 15 significant digits.
QString FormatSpreadsheetNumber(double value);
