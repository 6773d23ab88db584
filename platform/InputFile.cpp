/*
 * Opens a file by its path, checks through the descriptor that it is regular and within the limit,
 * then hands the descriptor to a QFile that owns it from there on. The size found at opening is
 * the bound for ReadAll. Failures go through Fail, which closes the file and keeps the status and
 * sentence for the caller to ask for later.
 */
#include "platform/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::Status InputFile::Fail(Status status, const QString& error)
{
    // Closing may reset the device's own error text; callers pass errorString() by value, so error
    // still holds the sentence.
    if (m_file.isOpen())
        m_file.close();
    m_nSize = 0;
    m_status = status;
    m_strError = error;
    return status;
}

QString InputFile::SizeText(qint64 bytes)
{
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = kKilo * 1024;
    // Rounded to the nearest unit: 1536 bytes give (1536 + 512) / 1024 = 2 KB. The unit is chosen
    // before rounding, so one byte under a megabyte reads "1024 KB".
    if (bytes >= kMega)
        return QStringLiteral("%1 MB").arg((bytes + kMega / 2) / kMega);
    if (bytes >= kKilo)
        return QStringLiteral("%1 KB").arg((bytes + kKilo / 2) / kKilo);
    return QStringLiteral("%1 bytes").arg(bytes);
}

InputFile::Status InputFile::Open(const QString& path, qint64 maxBytes)
{
    if (m_file.isOpen())
        m_file.close();
    m_nLimit = maxBytes;
    if (path.isEmpty())
        return Fail(NotFound, QStringLiteral("No file was named."));

    // Opened without blocking, so a FIFO with no writer does not hold the
    // program in open(); what it is, is asked of the open descriptor, so the
    // name cannot be swapped for something else between the two.
    const QByteArray name = QFile::encodeName(path);
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Fail(NotFound, QStringLiteral("The file does not exist."));
        return Fail(CannotOpen, QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Copied before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return Fail(CannotOpen, QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(NotRegularFile, S_ISDIR(info.st_mode)
                                        ? QStringLiteral("It is a folder, not a file.")
                                        : QStringLiteral("It is not a regular file (it is a pipe, a device or a "
                                                         "socket), so it is not read."));
    }
    if (qint64(info.st_size) > maxBytes) {
        ::close(fd);
        return Fail(TooLarge, QStringLiteral("It is too large: %1, where this program reads no more than %2 "
                                             "from a file of this kind.")
                                  .arg(SizeText(qint64(info.st_size)), SizeText(maxBytes)));
    }
    // Regular files never block; reads go back to the ordinary kind.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Until this succeeds the descriptor belongs to this method, so each failure above closes it
    // by hand; afterwards m_file closes it.
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(CannotOpen, m_file.errorString());
    }
    m_nSize = qint64(info.st_size);
    m_status = Ok;
    m_strError.clear();
    return Ok;
}

InputFile::Status InputFile::ReadAll(QByteArray& bytes)
{
    bytes.clear();
    // An Ok status without an open file means it was closed through Device(); otherwise the
    // earlier failure is repeated.
    if (!m_file.isOpen())
        return m_status == Ok ? Fail(ReadFailed, QStringLiteral("The file is not open.")) : m_status;
    // The caller may already have read through Device(), which moves the position.
    if (!m_file.seek(0))
        return Fail(ReadFailed, m_file.errorString());
    // The size is bounded by the caller's limit, so it may be asked for at
    // once; a file that shrank meanwhile gives what it still holds.
    QByteArray data(qsizetype(m_nSize), Qt::Uninitialized);
    qint64 total = 0;
    // A read may give less than asked for, so it is repeated until the size is reached or the file
    // ends. If 100 bytes were expected and 60 remain, the next read gives 0 and the data is cut to
    // 60, still with Ok.
    while (total < m_nSize) {
        const qint64 n = m_file.read(data.data() + total, m_nSize - total);
        if (n < 0)
            return Fail(ReadFailed, m_file.errorString());
        if (n == 0)
            break;
        total += n;
    }
    data.truncate(qsizetype(total));
    bytes = std::move(data);
    return Ok;
}

InputFile::Status ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error)
{
    InputFile file;
    InputFile::Status status = file.Open(path, maxBytes);
    // When Open fails, bytes is left untouched; ReadAll clears it first, so a failed read leaves
    // it empty.
    if (status == InputFile::Ok)
        status = file.ReadAll(bytes);
    if (status != InputFile::Ok && error)
        *error = file.ErrorString();
    return status;
}
