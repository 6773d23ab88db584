#pragma once
// Access databases are read by a C library that does not survive every
// damaged file, and Excel 97 workbooks by a compound-file library under our
// reader of their records. Both are read in a process of their own,
// the program's database reader (pressmoor-dbreader beside the program),
// with limits on its memory and time. The program gets the table list or a
// table through a checked reply (DatabaseReply), or a message; a reader
// that crashes, hangs or answers nonsense costs the program nothing but the
// message.
//
// The reader is run as
//   pressmoor-dbreader tables PATH          the table list
//   pressmoor-dbreader read PATH TABLE      one table whole
// and writes its reply to its standard output.

#include "output/DataSourceBackend.h"

#include <QString>
#include <memory>

namespace DatabaseReaderProcess {

// The reader's main: reads the file the arguments name and writes the reply.
int ReaderMain(int argc, char** argv);

// Limits the reader puts on itself before it touches the file: address
// space (not under AddressSanitizer, which needs far more), processor time,
// and no core files.
constexpr quint64 kMaxAddressSpace = quint64(2) << 30;
constexpr int kMaxProcessorSeconds = 60;
void ApplyReaderLimits();

// The reader's name, and the longest the program waits for it.
constexpr const char kReaderName[] = "pressmoor-dbreader";
constexpr int kDefaultTimeoutMs = 60 * 1000;
// The program reads no more of a reply than DatabaseReply::kMaxReplySize,
// and stops a reader as soon as its reply's header announces more than the
// limits allow.

// What the user is told when the reader fails in any way of its own
// (crash, hang, no or a damaged reply): the file is named.
QString WorkbookFailedMessage(const QString& path);
QString DatabaseFailedMessage(const QString& path);

// Opens the file through the reader: the table list is read at once. Null
// with the message in error when it cannot be read.
std::unique_ptr<DataSourceBackend> Open(const QString& path, DatabaseFileKind kind, QString& error);

// The reader program to run (the one beside the program when empty) and the
// wait, for tests. Each returns the value it replaces.
QString SetReaderProgram(const QString& program);
int SetReaderTimeout(int milliseconds);

// What the last run of a reader came to, for tests: the bytes of its reply
// the program took, and whether the program stopped it (past its time, or a
// reply past the limits).
struct RunRecord {
    qint64 replyBytes = 0;
    bool stopped = false;
};
RunRecord LastRun();

} // namespace DatabaseReaderProcess
