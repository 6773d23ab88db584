#pragma once
// The one kind of query a data source runs: a read-only SELECT over one
// table.
//
//   SELECT * | column [[AS] name], ...
//   FROM table
//   [WHERE condition]
//   [ORDER BY column | position [ASC | DESC], ...] [;]
//
// Names are plain words or written in [brackets] or `back quotes`; a column
// may be preceded by its table's name and a dot. Keywords and names ignore
// letter case. A condition compares columns and literals ('text' or "text",
// numbers) with = <> != < <= > >=, LIKE (wildcards * or %, ? or _, # a digit),
// IS [NOT] NULL, [NOT] IN (...), [NOT] BETWEEN ... AND ..., joined by AND,
// OR, NOT and parentheses. Two values compare as numbers when both are
// numbers, else as text ignoring letter case; an empty value is NULL.
// Anything else (other statements, joins, grouping, functions) is refused.
// So is a query longer than kMaxQueryLength characters or nested (by
// parentheses and NOTs) deeper than kMaxNestingDepth, each with its own
// message.

#include "output/DataSourceBackend.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SelectQuery {
public:
    SelectQuery();
    ~SelectQuery();
    SelectQuery(SelectQuery&&) noexcept;
    SelectQuery& operator=(SelectQuery&&) noexcept;

    // Reads the query; false (with where it went wrong in error) when it is
    // not a query of the form above.
    bool Parse(const QString& text, QString* error = nullptr);

    static constexpr qsizetype kMaxQueryLength = 65536;
    static constexpr int kMaxNestingDepth = 100;
    static const QString kTooLongMessage;
    static const QString kTooDeepMessage;
    // Whether Parse refused the query for its size (a message the user is
    // shown as it stands) rather than its form.
    static bool IsLimitMessage(const QString& message);

    // The table the query reads, as written (without its brackets).
    QString TableName() const { return m_strTable; }

    // Runs the query over the table read whole: keeps the rows the
    // condition admits, sorts them, and keeps the columns asked for. False
    // with the reason in error when the query names a column the table lacks.
    bool Run(const DataTable& source, DataTable& result, QString& error) const;

    struct Expression;

private:
    struct OutputColumn {
        QString name;     // the column as written
        QString alias;    // the name it is given, or empty
    };
    struct OrderKey {
        QString column;   // a column, or empty when position is used
        int position = 0; // 1-based position in the output
        bool descending = false;
    };

    bool m_bAllColumns = false;
    std::vector<OutputColumn> m_columns;
    QString m_strTable;
    std::unique_ptr<Expression> m_where;
    std::vector<OrderKey> m_order;
};
