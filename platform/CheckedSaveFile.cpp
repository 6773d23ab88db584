#include "platform/CheckedSaveFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CheckedSaveFile::CheckedSaveFile(const QString& path)
    : QSaveFile(path)
{
}

CheckedSaveFile::~CheckedSaveFile()
{
    // Never committed: the temporary file goes, the earlier file stays.
    Cancel();
}

void CheckedSaveFile::Fail(const QString& error)
{
    if (!m_bFailed) {
        m_bFailed = true;
        m_strError = error;
    }
}

QString CheckedSaveFile::ErrorText() const
{
    if (!m_strError.isEmpty())
        return m_strError;
    return errorString();
}

bool CheckedSaveFile::Open()
{
    m_bFailed = false;
    m_strError.clear();
    if (!open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(errorString());
        return false;
    }
    return true;
}

qint64 CheckedSaveFile::writeData(const char* data, qint64 len)
{
    if (m_bFailed)
        return -1;
    qint64 done = 0;
    while (done < len) {
        const qint64 n = QSaveFile::writeData(data + done, len - done);
        if (n <= 0) {
            // The system's reason, when it gave one (a full disk, a file too
            // large, an input/output error).
            const int code = errno;
            Fail(error() != QFileDevice::NoError ? errorString()
                 : code != 0                      ? QString::fromLocal8Bit(std::strerror(code))
                                                  : QStringLiteral("The data could not be written."));
            return -1;
        }
        done += n;
    }
    return len;
}

void CheckedSaveFile::Cancel()
{
    if (!isOpen())
        return;
    cancelWriting();
    QSaveFile::commit();   // with writing cancelled this only removes the temporary file
}

bool CheckedSaveFile::Commit()
{
    if (!isOpen()) {
        Fail(QStringLiteral("The file is not open."));
        return false;
    }
    if (!m_bFailed && error() != QFileDevice::NoError)
        Fail(errorString());
    // Written data may still wait in the system's cache; a disk that fills
    // up or fails says so here, before the earlier file is replaced.
    if (!m_bFailed && ::fsync(handle()) != 0 && errno != EINVAL && errno != EROFS)
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (m_bFailed) {
        Cancel();
        return false;
    }
    if (!QSaveFile::commit()) {
        Fail(errorString());
        return false;
    }
    return true;
}
