#pragma once
// The database connection and record set the data-source dialog works with.
// A connection string names an Access database ("Data Source=" or "DBQ=")
// or an Excel workbook ("Dbq="); the file itself decides how it is read.
// A record set holds either the list of tables (the tables schema) or the
// result of a query, every value as text. Queries are read-only SELECTs over
// one table (see SelectQuery).

#include "output/DataSourceBackend.h"

#include <QString>
#include <QStringList>
#include <memory>

class CADODatabase {
public:
    CADODatabase();
    ~CADODatabase();
    CADODatabase(CADODatabase&&) noexcept;
    CADODatabase& operator=(CADODatabase&&) noexcept;

    // Opens the file the connection string names (user name and password
    // are not needed to read it). False with the reason in
    // GetLastErrorString().
    bool Open(const QString& connection, const QString& user = QString(), const QString& password = QString());
    bool IsOpen() const { return m_backend != nullptr; }
    void Close();
    QString GetLastErrorString() const { return m_strLastError; }

    // The open file's reader; null when closed.
    DataSourceBackend* GetBackend() const { return m_backend.get(); }

    // The file path a connection string names: the value of its
    // "Data Source=", "DBQ=" or "Dbq=" field, unquoted (see
    // StoredConnection.h).
    static QString FilePathOfConnection(const QString& connection);

private:
    std::unique_ptr<DataSourceBackend> m_backend;
    QString m_strLastError;
};

class CADORecordset {
public:
    // How Open takes its source text.
    enum cadoOpenEnum { openUnknown = 0, openQuery = 1, openTable = 2 };
    // Schemas OpenSchema can list.
    enum { adSchemaTables = 20 };

    CADORecordset();
    explicit CADORecordset(CADODatabase* pConnection);
    ~CADORecordset();

    // Runs a query (openQuery, openUnknown) or reads a table whole
    // (openTable) on the connection. False with the reason in
    // GetLastErrorString(); a query that is not a read-only SELECT is
    // refused with "Please use a SELECT query." and the query reader's
    // reason (see RefusedQueryMessage).
    bool Open(const QString& source, int nOption = openUnknown);
    // The tables schema: one record per table with the fields
    // "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME" and "TABLE_TYPE".
    bool OpenSchema(int nSchema);
    bool IsOpen() const { return m_bOpen; }
    void Close();

    int GetFieldCount() const { return int(m_table.columns.size()); }
    int GetRecordCount() const { return m_bOpen ? int(m_table.rows.size()) : -1; }
    QString GetFieldName(int index) const { return m_table.columns.value(index); }
    // The current record's value as text; false outside the fields or past
    // the end.
    bool GetFieldValue(int index, QString& value) const;
    bool GetFieldValue(const QString& name, QString& value) const;

    bool IsEof() const { return !m_bOpen || m_nCurrent >= m_table.rows.size(); }
    void MoveNext()
    {
        if (m_nCurrent < m_table.rows.size())
            ++m_nCurrent;
    }

    QString GetLastErrorString() const { return m_strLastError; }

    // The message for a query that is refused.
    static const QString kSelectOnlyMessage;
    // What the user is told of a query the query reader refuses for the
    // reason given (SelectQuery::Parse): that sentence, then the reason on
    // a line of its own; a query past the reader's limits gets the limit's
    // message alone.
    static QString RefusedQueryMessage(const QString& reason);

private:
    CADODatabase* m_pConnection = nullptr;
    DataTable m_table;
    qsizetype m_nCurrent = 0;
    bool m_bOpen = false;
    QString m_strLastError;
};
