#pragma once
// An Access database (.mdb, .accdb) read through mdbtools: its tables and
// their rows, every value as text. The database password is not needed to
// read the data, so none is asked for.

#include "output/DataSourceBackend.h"

#include <memory>

class AccessDatabase : public DataSourceBackend {
public:
    ~AccessDatabase() override;

    // Null with the reason in error when the file cannot be read as an
    // Access database.
    static std::unique_ptr<AccessDatabase> Open(const QString& path, QString& error);

    // User tables are "TABLE", the database's own "SYSTEM TABLE"; linked
    // tables and saved queries are not listed. mdbtools gives the names
    // converted and cut at a NUL: tables it names alike are each listed
    // under a name of their own (ListedTableNames).
    QList<TableEntry> Tables() const override;
    bool ReadTable(const QString& name, DataTable& table, QString& error) override;

private:
    AccessDatabase() = default;

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QList<TableEntry> m_tables;
    // The names listed, and the catalog entry of each.
    QStringList m_names;
    QList<unsigned int> m_catalogIndexes;
    QString m_strPath;
};
