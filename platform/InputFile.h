#pragma once
// Opening the files that come from outside the program: publications,
// templates, pictures and data sources.
//
// Only regular files are opened. A FIFO, a device or a folder is refused at
// once, without waiting in open() for a writer or reading on without end.
// A file larger than the caller's limit is refused from its size, before
// anything of it is read, and reading never goes past the size the file had
// when it was opened, even when it grows meanwhile.

#include <QByteArray>
#include <QFile>
#include <QString>

class InputFile {
public:
    enum Status {
        Ok,
        NotFound,        // no such file
        NotRegularFile,  // a folder, a FIFO, a device or a socket
        TooLarge,        // larger than the limit given
        CannotOpen,      // no permission, or any other reason the system gives
        ReadFailed       // opened, but reading failed
    };

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the file for reading when it is a regular file of at most
    // maxBytes bytes.
    Status Open(const QString& path, qint64 maxBytes);

    // The open file, read-only, at its start after Open.
    QFile& Device() { return m_file; }
    // The size the file had when it was opened: what may be read of it.
    qint64 Size() const { return m_nSize; }
    // The limit given to Open.
    qint64 Limit() const { return m_nLimit; }

    // Reads the whole file (its size at opening, no more) into bytes.
    Status ReadAll(QByteArray& bytes);

    Status LastStatus() const { return m_status; }
    // One sentence saying why the file could not be opened or read.
    QString ErrorString() const { return m_strError; }

    // "12 MB", "3 KB": a size for messages.
    static QString SizeText(qint64 bytes);

private:
    Status Fail(Status status, const QString& error);

    QFile m_file;
    qint64 m_nSize = 0;
    qint64 m_nLimit = 0;
    Status m_status = CannotOpen;
    QString m_strError;
};

// Reads the whole of a regular file of at most maxBytes bytes. On failure
// error (when given) holds InputFile's sentence.
InputFile::Status ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error = nullptr);
