#pragma once
// Reconnecting a publication that was read from a file to the data source
// its descriptor names, without showing the data-source dialog. The
// mail-merge side (the readers of workbooks, databases and delimited text)
// installs the reconnector; without one no stored source can be reached.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The record table a data source gives: row 0 the column names.
struct DataSourceRecords {
    QList<QStringList> rows;
    int nRecordCount = -1;   // rows including the column-name row
    int nFieldCount = 0;     // columns
};

namespace DataSourceReconnect {
// Reads the source the descriptor names into records; false when it cannot
// be reached or read.
using Reconnector = std::function<bool(const QString& descriptor, DataSourceRecords& records)>;

inline Reconnector& Current()
{
    static Reconnector reconnector;
    return reconnector;
}

// Installs the reconnector and returns the one it replaces.
inline Reconnector Install(Reconnector reconnector)
{
    Reconnector previous = std::move(Current());
    Current() = std::move(reconnector);
    return previous;
}

// Loads the source the descriptor names; false when it cannot be reached or
// no reconnector is installed. records is left alone on failure.
inline bool Load(const QString& descriptor, DataSourceRecords& records)
{
    if (!Current())
        return false;
    const Reconnector reconnector = Current();
    DataSourceRecords loaded;
    if (!reconnector(descriptor, loaded))
        return false;
    records = std::move(loaded);
    return true;
}
}
