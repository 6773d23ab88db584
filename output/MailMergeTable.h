#pragma once
// The mail-merge table: row 0 the column names, rows 1 and on the records,
// every row exactly as wide as the table. The document, the data-source
// dialog and the data entry dialog each hold one under the same three
// member names, so a table moves between them member by member.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

struct DataSourceRecords;

struct MailMergeTable {
    // The most a data source may bring in, whatever kind of file it comes
    // from: cells (rows x columns) and characters of all values together.
    // Readers check them while they build, so a small file that claims or
    // repeats a great deal is refused before it takes much memory.
    static constexpr qsizetype kMaxCellCount = qsizetype(1) << 20;
    static constexpr qsizetype kMaxTextLength = qsizetype(1) << 25;

    // m_nRecordCount rows, row 0 included; each row holds m_nFieldCount
    // strings, a missing value being the empty string.
    QList<QStringList> m_ppRecords;
    // Rows, row 0 included; -1: no data source.
    int m_nRecordCount = -1;
    int m_nFieldCount = 0;

    // A data source is loaded (it may have no records).
    bool HasDataSource() const { return m_nRecordCount >= 0; }
    // Records below the column names.
    int GetRecordCount() const { return m_nRecordCount > 1 ? m_nRecordCount - 1 : 0; }
    // The value of a cell; empty outside the table.
    QString GetValue(int row, int column) const;
    // Row 0; empty without a data source.
    QStringList GetColumnNames() const;
    // Back to no data source.
    void Clear();
    // The rows match the counts: as many rows as m_nRecordCount, each as
    // wide as m_nFieldCount. Without a data source every row is empty.
    bool IsWellFormed() const;

    // Hands the table to an owner with the three members (the document, a
    // dialog) and leaves this one without a data source.
    template <class Owner>
    void MoveTo(Owner& owner)
    {
        owner.m_ppRecords = std::move(m_ppRecords);
        owner.m_nRecordCount = m_nRecordCount;
        owner.m_nFieldCount = m_nFieldCount;
        Clear();
    }
    // A copy of an owner's table.
    template <class Owner>
    static MailMergeTable CopyOf(const Owner& owner)
    {
        MailMergeTable table;
        table.m_ppRecords = owner.m_ppRecords;
        table.m_nRecordCount = owner.m_nRecordCount;
        table.m_nFieldCount = owner.m_nFieldCount;
        return table;
    }
    // The same rows in the form the publication reader takes them back in.
    DataSourceRecords TakeRecords();
};
