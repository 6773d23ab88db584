/*
 * Guards reads of the table and moves its rows out. Lookups check both the stated counts and the
 * real list sizes, so a table whose counts and rows disagree yields empty strings instead of an
 * out-of-range access.
 */
#include "output/MailMergeTable.h"

#include "document/DataSourceReconnect.h"

#include <utility>

QString MailMergeTable::GetValue(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_nRecordCount || row >= m_ppRecords.size())
        return QString();
    const QStringList& cells = m_ppRecords.at(row);
    if (column >= m_nFieldCount || column >= cells.size())
        return QString();
    return cells.at(column);
}

QStringList MailMergeTable::GetColumnNames() const
{
    if (m_nRecordCount < 1 || m_ppRecords.isEmpty())
        return QStringList();
    return m_ppRecords.first();
}

void MailMergeTable::Clear()
{
    m_ppRecords.clear();
    m_nRecordCount = -1;
    m_nFieldCount = 0;
}

bool MailMergeTable::IsWellFormed() const
{
    // Rows may exist without a data source as long as each is empty; a list with no rows passes
    // too.
    if (m_nRecordCount == -1) {
        for (const QStringList& row : m_ppRecords) {
            if (!row.isEmpty())
                return false;
        }
        return true;
    }
    // A loaded table needs at least row 0, the column names.
    if (m_nRecordCount < 1 || m_nFieldCount < 0 || m_ppRecords.size() != m_nRecordCount)
        return false;
    for (const QStringList& row : m_ppRecords) {
        if (row.size() != m_nFieldCount)
            return false;
    }
    return true;
}

DataSourceRecords MailMergeTable::TakeRecords()
{
    DataSourceRecords records;
    records.rows = std::move(m_ppRecords);
    records.nRecordCount = m_nRecordCount;
    records.nFieldCount = m_nFieldCount;
    // The counts are copied before this, since Clear resets them to -1 and 0.
    Clear();
    return records;
}
