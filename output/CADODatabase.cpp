/*
 * Offers a connection and a record set with a current row on top of the file readers. CADODatabase
 * turns a connection string into a path and owns the backend that reads it. CADORecordset borrows
 * the database by pointer and copies a table, a query result or the table list whole into m_table.
 * Moving through records and fetching fields then uses m_table alone. The database must stay at
 * its address while a record set may still be opened on it.
 */
#include "output/CADODatabase.h"

#include "document/StoredConnection.h"
#include "output/SelectQuery.h"

// --- CADODatabase ----------------------------------------------------------------

CADODatabase::CADODatabase() = default;
CADODatabase::~CADODatabase() = default;
CADODatabase::CADODatabase(CADODatabase&&) noexcept = default;
// The object assigned to keeps its address, so a record set that points at it stays attached and
// finds the new backend, or none.
CADODatabase& CADODatabase::operator=(CADODatabase&&) noexcept = default;

// Keys are tried in order and the first one present decides, even when its value is empty. With
// none of them the path is empty.
QString CADODatabase::FilePathOfConnection(const QString& connection)
{
    static const QString keys[] = {QStringLiteral("Data Source"), QStringLiteral("DBQ"), QStringLiteral("Dbq")};
    for (const QString& key : keys) {
        bool found = false;
        const QString path = ConnectionString::Value(connection, key, &found);
        if (found)
            return path;
    }
    return QString();
}

// The old backend goes first, so a failed open leaves the connection closed and not still on the
// previous file.
bool CADODatabase::Open(const QString& connection, const QString& /*user*/, const QString& /*password*/)
{
    Close();
    m_strLastError.clear();
    const QString path = FilePathOfConnection(connection);
    m_backend = OpenDatabaseFile(path, m_strLastError);
    return m_backend != nullptr;
}

void CADODatabase::Close()
{
    m_backend.reset();
}

// --- CADORecordset -----------------------------------------------------------------

const QString CADORecordset::kSelectOnlyMessage = QStringLiteral("Please use a SELECT query.");

// An empty reason gives the sentence alone, without a trailing line break.
QString CADORecordset::RefusedQueryMessage(const QString& reason)
{
    if (SelectQuery::IsLimitMessage(reason))
        return reason;
    if (reason.isEmpty())
        return kSelectOnlyMessage;
    return kSelectOnlyMessage + QLatin1Char('\n') + reason;
}

CADORecordset::CADORecordset() = default;

CADORecordset::CADORecordset(CADODatabase* pConnection)
    : m_pConnection(pConnection)
{
}

CADORecordset::~CADORecordset() = default;

// The connection pointer and the last error stay, so the same record set can be opened again.
void CADORecordset::Close()
{
    m_table = DataTable();
    m_nCurrent = 0;
    m_bOpen = false;
}

// Starts by closing, and sets m_bOpen only at the end of a successful path, so after a failure
// IsEof is true and GetRecordCount is -1.
bool CADORecordset::Open(const QString& source, int nOption)
{
    Close();
    m_strLastError.clear();
    if (!m_pConnection || !m_pConnection->IsOpen()) {
        m_strLastError = QStringLiteral("The connection is not open.");
        return false;
    }
    DataSourceBackend* backend = m_pConnection->GetBackend();
    if (nOption == openTable) {
        if (!backend->ReadTable(source, m_table, m_strLastError))
            return false;
        m_bOpen = true;
        return true;
    }
    // Parsed before anything is read, because the query supplies the table name and a refused one
    // should not cost a table read.
    SelectQuery query;
    QString why;
    if (!query.Parse(source, &why)) {
        m_strLastError = RefusedQueryMessage(why);
        return false;
    }
    DataTable table;
    if (!backend->ReadTable(query.TableName(), table, m_strLastError))
        return false;
    if (!query.Run(table, m_table, m_strLastError)) {
        // GetFieldCount does not look at m_bOpen, so columns left behind by a failed run would
        // still be counted.
        m_table = DataTable();
        return false;
    }
    m_bOpen = true;
    return true;
}

bool CADORecordset::OpenSchema(int nSchema)
{
    Close();
    m_strLastError.clear();
    if (!m_pConnection || !m_pConnection->IsOpen()) {
        m_strLastError = QStringLiteral("The connection is not open.");
        return false;
    }
    if (nSchema != adSchemaTables) {
        m_strLastError = QStringLiteral("This list is not available.");
        return false;
    }
    // The rows appended below must keep this column order; catalog and schema stay empty.
    m_table.columns = {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                       QStringLiteral("TABLE_TYPE")};
    for (const DataSourceBackend::TableEntry& entry : m_pConnection->GetBackend()->Tables())
        m_table.rows.append({QString(), QString(), entry.name, entry.type});
    m_bOpen = true;
    return true;
}

// On false the value is left as the caller passed it. A row shorter than the column list gives an
// empty text for the missing cells.
bool CADORecordset::GetFieldValue(int index, QString& value) const
{
    if (IsEof() || index < 0 || index >= m_table.columns.size())
        return false;
    value = m_table.rows[m_nCurrent].value(index);
    return true;
}

// Case is ignored, and where two columns share a name the first one is taken.
bool CADORecordset::GetFieldValue(const QString& name, QString& value) const
{
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (m_table.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return GetFieldValue(i, value);
    }
    return false;
}
