/*
 * Reads database files in a child process, and holds the code for both ends of that exchange. On
 * the program's side, Open and ReaderBackend::ReadTable go through RunReader, which starts the
 * reader, collects its standard output under a time and size limit, and decodes it. On the
 * reader's side, ReaderMain sets the output and the limits up before ReadAndReply opens the file,
 * then sends one encoded reply. The reader program, the timeout and the last run's record are
 * process-wide values shared by all backends.
 */
#include "output/DatabaseReaderProcess.h"

#include "output/DatabaseReply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PRESSMOOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined to the #elif, because a compiler without __has_feature could not parse
// the call there.
#define PRESSMOOR_UNDER_ASAN 1
#endif
#endif

namespace DatabaseReaderProcess {

QString WorkbookFailedMessage(const QString& path)
{
    return QStringLiteral("The workbook '%1' could not be read.").arg(path);
}

QString DatabaseFailedMessage(const QString& path)
{
    return QStringLiteral("The database '%1' could not be read.").arg(path);
}

namespace {

QString& ReaderProgramOverride()
{
    static QString program;
    return program;
}

RunRecord& LastRunRecord()
{
    static RunRecord record;
    return record;
}

int& ReaderTimeout()
{
    static int timeout = kDefaultTimeoutMs;
    return timeout;
}

QString ReaderProgram()
{
    if (!ReaderProgramOverride().isEmpty())
        return ReaderProgramOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kReaderName);
}

// --- the reader's side ----------------------------------------------------------------

QByteArray ReadAndReply(int argc, char** argv)
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The counts include the program's own name and must match exactly, so a missing or extra
    // argument is answered with a message.
    const bool tables = command == QLatin1String("tables") && argc == 3;
    const bool read = command == QLatin1String("read") && argc == 4;
    if (!tables && !read)
        return DatabaseReply::EncodeMessage(QStringLiteral("The database reader was called wrongly."));
    const QString path = QFile::decodeName(argv[2]);
    QString error;
    std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFileInProcess(path, error);
    if (!backend)
        return DatabaseReply::EncodeMessage(error);
    if (tables)
        return DatabaseReply::EncodeTables(backend->Tables(), path);
    DataTable table;
    if (!backend->ReadTable(QString::fromLocal8Bit(argv[3]), table, error))
        return DatabaseReply::EncodeMessage(error);
    return DatabaseReply::EncodeTable(table);
}

// A pipe may take only part of the data: if 65,536 of 100,000 bytes go out, the loop goes on with
// the other 34,464. An interrupted write is retried, and a result of 0 counts as failure so that
// the loop cannot spin.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// --- the program's side ---------------------------------------------------------------

// Runs the reader and takes its reply; false with the message to show.
bool RunReader(const QStringList& arguments, const QString& failed, DatabaseReply::Decoded& decoded,
               QString& error)
{
    // Reset first, so that a reader that never starts leaves 0 bytes and not stopped, instead of
    // the previous run's figures.
    LastRunRecord() = RunRecord();
    QProcess process;
    process.setProgram(ReaderProgram());
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QIODevice::ReadOnly);
    const int timeout = ReaderTimeout();
    if (!process.waitForStarted(timeout)) {
        error = failed;
        return false;
    }
    // The clock starts once the process is running, so the start and the reply each get the full
    // timeout.
    QElapsedTimer timer;
    timer.start();
    QByteArray reply;
    bool stopped = false;
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = timeout - timer.elapsed();
        if (left <= 0) {
            stopped = true;
            break;
        }
        // Waits in slices of at most a second and never past the deadline: with 300 ms left it
        // waits 300 ms. The size and the header are checked after each slice, so a bad reply is
        // cut off early.
        process.waitForReadyRead(int(qMin<qint64>(left, 1000)));
        reply += process.readAllStandardOutput();
        if (reply.size() > DatabaseReply::kMaxReplySize || DatabaseReply::StartIsDamaged(reply)) {
            stopped = true;
            break;
        }
    }
    LastRunRecord() = {reply.size(), stopped};
    if (stopped) {
        process.kill();
        // Lets the killed process be collected before the QProcess object is destroyed.
        process.waitForFinished(5000);
        error = failed;
        return false;
    }
    // Takes what was still buffered when the process ended. This comes after the loop's size
    // check, so the size is tested again below.
    reply += process.readAllStandardOutput();
    LastRunRecord().replyBytes = reply.size();
    // The exit code means something only after a normal exit, so the status is tested first.
    // ReaderMain exits with 2 when its reply was not written whole.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || reply.size() > DatabaseReply::kMaxReplySize || !DatabaseReply::Decode(reply, decoded)) {
        error = failed;
        return false;
    }
    // A message is the reader's own reason for failing, so callers that get true have a table list
    // or a table and need only check which.
    if (decoded.kind == DatabaseReply::Decoded::Kind::Message) {
        error = decoded.message.isEmpty() ? failed : decoded.message;
        return false;
    }
    return true;
}

// Keeps the table list that Open received, but no running reader: each ReadTable starts a new
// process, which opens the file again.
class ReaderBackend : public DataSourceBackend {
public:
    ReaderBackend(const QString& path, const QString& failed, QList<TableEntry> tables)
        : m_strPath(path)
        , m_strFailed(failed)
        , m_tables(std::move(tables))
    {
    }

    QList<TableEntry> Tables() const override { return m_tables; }

    bool ReadTable(const QString& name, DataTable& table, QString& error) override
    {
        table = DataTable();
        // An argument ends at a NUL and holds UTF-8: the name goes in its
        // listed form, which both carry whole and which finds the same
        // table.
        DatabaseReply::Decoded decoded;
        if (!RunReader({QStringLiteral("read"), m_strPath, ListedTableName(name)}, m_strFailed, decoded, error))
            return false;
        // A well-formed table list is still no answer to "read".
        if (decoded.kind != DatabaseReply::Decoded::Kind::Table) {
            error = m_strFailed;
            return false;
        }
        table = std::move(decoded.table);
        return true;
    }

private:
    QString m_strPath;
    QString m_strFailed;
    QList<TableEntry> m_tables;
};

} // namespace

void ApplyReaderLimits()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // This counts processor time: the soft limit signals at 60 seconds and the hard one kills at
    // 65. A reader that merely blocks uses none, and is ended by the program's own timeout.
    const rlimit cpu{rlim_t(kMaxProcessorSeconds), rlim_t(kMaxProcessorSeconds + 5)};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef PRESSMOOR_UNDER_ASAN
    const rlimit space{rlim_t(kMaxAddressSpace), rlim_t(kMaxAddressSpace)};
    setrlimit(RLIMIT_AS, &space);
#endif
}

int ReaderMain(int argc, char** argv)
{
    // The reply has the standard output to itself: whatever the libraries
    // print goes to the error output.
    const int replyFd = ::dup(STDOUT_FILENO);
    if (replyFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    ApplyReaderLimits();
    QByteArray reply;
    // An allocation refused under the address space limit arrives here as bad_alloc and becomes a
    // readable message. Other exceptions end the process abnormally, which RunReader reports as a
    // failed read.
    try {
        reply = ReadAndReply(argc, argv);
    } catch (const std::bad_alloc&) {
        reply = DatabaseReply::EncodeMessage(argc > 2 ? DatabaseReply::FileTooLargeMessage(QFile::decodeName(argv[2]))
                                                      : DatabaseReply::kFileTooLargeMessage);
    }
    const bool written = WriteAll(replyFd, reply);
    ::close(replyFd);
    // Leave without running the libraries' exit handlers (nor leak checks):
    // the reply is all that counts.
    ::_exit(written ? 0 : 2);
}

std::unique_ptr<DataSourceBackend> Open(const QString& path, DatabaseFileKind kind, QString& error)
{
    // The kind only chooses the failure message; the reader is given the path alone.
    const QString failed = kind == DatabaseFileKind::Access ? DatabaseFailedMessage(path) : WorkbookFailedMessage(path);
    DatabaseReply::Decoded decoded;
    if (!RunReader({QStringLiteral("tables"), path}, failed, decoded, error))
        return nullptr;
    if (decoded.kind != DatabaseReply::Decoded::Kind::Tables) {
        error = failed;
        return nullptr;
    }
    return std::make_unique<ReaderBackend>(path, failed, std::move(decoded.tables));
}

QString SetReaderProgram(const QString& program)
{
    return std::exchange(ReaderProgramOverride(), program);
}

int SetReaderTimeout(int milliseconds)
{
    // RunReader copies the timeout once, so a new value applies from the next run.
    return std::exchange(ReaderTimeout(), milliseconds);
}

RunRecord LastRun()
{
    return LastRunRecord();
}

} // namespace DatabaseReaderProcess
