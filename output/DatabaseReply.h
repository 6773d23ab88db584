#pragma once
// What the database reader process sends back to the program: the table
// list or one table, or the reason why the file could not be read. The
// program trusts nothing in it: every count and length is checked against
// what remains and against the cell limit before anything is allocated, and
// the characters of a table's texts together against the text limit.
//
//   reply   := "PMDB" version:u8 status:u8 body
//   status  0: a table list   count:u32, then count x (name, type)
//           1: one table      columns:u32 rows:u32, then the column names,
//                             then rows x columns values
//           2: a message      text
//   text    := length:u32 (bytes), UTF-8 bytes
// Numbers are little-endian.

#include "output/DataSourceBackend.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace DatabaseReply {

QByteArray EncodeTables(const QList<DataSourceBackend::TableEntry>& tables);
// A table past the cell or text limit is sent as kTableTooLargeMessage.
QByteArray EncodeTable(const DataTable& table);
QByteArray EncodeMessage(const QString& message);

// What a reply holds once read.
struct Decoded {
    enum class Kind { Tables, Table, Message };
    Kind kind = Kind::Message;
    QList<DataSourceBackend::TableEntry> tables;
    DataTable table;
    QString message;
};

// The table is within the limits of a data source: rows x columns and the
// characters of its column names and values together.
bool WithinLimits(const DataTable& table);
extern const QString kTableTooLargeMessage;

// Reads a reply; false when it is damaged in any way (nothing of it is kept
// then).
bool Decode(const QByteArray& reply, Decoded& decoded);

} // namespace DatabaseReply
