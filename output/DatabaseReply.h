#pragma once
// What the database reader process sends back to the program: the table
// list or one table, or the reason why the file could not be read. The
// program trusts nothing in it. The counts in its header are checked against
// the limits of a data source, and every text's length before any text is
// decoded: each against what remains, all of them together against the
// bytes and then the characters the text limit allows (the texts are
// well-formed UTF-8, as the reader writes them, so their characters are
// counted from their bytes). A table list's names and types are held to
// the limits of a table list instead, the names as the file writes them
// (without the numbers ListedTableNames puts after names alike) and the
// types apart from them.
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

#include <algorithm>

namespace DatabaseReply {

// UTF-8 takes at most three bytes for a UTF-16 character (four for a
// surrogate pair, which is two characters), so the texts of a reply within
// the text limit take at most this many bytes.
inline constexpr qsizetype kMaxTextBytes = 3 * DataSourceBackend::kMaxTextLength;
// The largest reply within the limits: its header, four length bytes a text
// (a cell, or a table list's name and type) and the texts' bytes. Nothing
// longer is read.
inline constexpr qsizetype kMaxReplySize =
    std::max(14 + 4 * DataSourceBackend::kMaxCellCount, 10 + 8 * DataSourceBackend::kMaxTableCount) + kMaxTextBytes;

// A table list past the limits of one (WithinLimits) is sent as the
// message that names the file at path (FileTooLargeMessage), or as
// kFileTooLargeMessage when no path is given.
QByteArray EncodeTables(const QList<DataSourceBackend::TableEntry>& tables, const QString& path = QString());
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

// The table is within the limits of a data source: its cells (the column
// names a row of their own) and the characters of its column names and
// values together.
bool WithinLimits(const DataTable& table);
// The table list is within kMaxTableCount entries, each name and type
// within kMaxTableNameLength characters, the names together within
// kMaxTableListLength and the types together too. A name counts without a
// number at its end (DataSourceBackend::TableNumberLength): the names are
// held to these limits as the file writes them, so a name listed with the
// number put after names alike is taken too, at most kMaxTableNumberLength
// characters longer.
bool WithinLimits(const QList<DataSourceBackend::TableEntry>& tables);
extern const QString kTableTooLargeMessage;
extern const QString kFileTooLargeMessage;
// "The file '<path>' is too large to be used as a data source."
QString FileTooLargeMessage(const QString& path);

// Reads a reply; false when it is damaged in any way (nothing of it is kept
// then).
bool Decode(const QByteArray& reply, Decoded& decoded);

// The first bytes of a reply already show it damaged: not a reply, or
// counts past the limits. Lets the program stop a reader at once that
// announces more than it may send; false while too few bytes have come to
// tell.
bool StartIsDamaged(const QByteArray& start);

} // namespace DatabaseReply
