#pragma once
// Helpers shared by the test programs.

#include "platform/MessageBox.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <deque>
#include <memory>

// Records every message box and answers from a script (default answers when
// the script is empty). Restores the earlier responder when destroyed.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    void Answer(int answer) { m_answers.push_back(answer); }
    const QVector<MessageBoxRequest>& Requests() const { return m_requests; }
    QStringList Texts() const;
    void Clear() { m_requests.clear(); }

private:
    MessageBoxResponder m_previous;
    QVector<MessageBoxRequest> m_requests;
    std::deque<int> m_answers;
};

// Points the program's settings at a fresh empty folder for the lifetime of
// the object, and back to the test program's folder afterwards.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The folder that the test program uses for settings by default.
QString DefaultTestSettingsFolder();

// Path of a file under tests/fixtures.
QString FixturePath(const QString& name);

#include <ostream>
#include <QString>
// Shows QStrings readably in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
