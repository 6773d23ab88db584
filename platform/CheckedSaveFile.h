#pragma once
// The file every save goes through. It is written beside the earlier file
// and takes its place only when it is complete, as QSaveFile does, and it
// also makes sure "complete" is true: nothing is buffered (every write goes
// to the system at once, so a full disk is seen by the write that meets it),
// a short write is retried and any failure is kept, the data is synced to
// the disk before the rename, and a save with any failure never replaces the
// earlier file.

#include <QSaveFile>
#include <QString>

class CheckedSaveFile : public QSaveFile {
public:
    explicit CheckedSaveFile(const QString& path);
    ~CheckedSaveFile() override;

    // Starts writing. False (with the reason in ErrorText) when the file
    // cannot be made.
    bool Open();
    // Replaces the earlier file with what was written. False when any write
    // failed or the data could not be synced or the file renamed; the
    // earlier file is then left as it was and the new one dropped.
    bool Commit();
    // Drops what was written; the earlier file stays.
    void Cancel();

    bool Failed() const { return m_bFailed; }
    // Why the save failed, in the system's words.
    QString ErrorText() const;

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    void Fail(const QString& error);

    bool m_bFailed = false;
    QString m_strError;
};
