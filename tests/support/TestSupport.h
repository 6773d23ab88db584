#pragma once
// Helpers shared by the test programs.

#include "platform/MessageBox.h"

#include <QPoint>
#include <QPointer>
#include <QRgb>
#include <QRegion>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>

class CLumettoView;

// Runs what waits in the event loop, deferred deletions included, a few
// rounds over so that what those events post runs too.
void ProcessEvents();

// Drags the left button across the design view from one point of the page
// to another (logical units) in a few steps, as the user draws out an
// element with an insert tool, and runs what the drag posted.
void DragInView(CLumettoView* view, QPoint from, QPoint to);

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

// Collects the areas a widget is asked to paint while it is installed on
// the widget (as an event filter).
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget);
    ~PaintRecorder() override;
    const QRegion& Painted() const { return m_painted; }
    // True when the painted areas hold the whole rectangle.
    bool Covered(const QRect& rect) const { return (QRegion(rect) - m_painted).isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    QRegion m_painted;
};

// The texts under the widget that are cut short where they are shown: a
// visible label narrower than its text (or, with word wrap, lower than its
// lines at its width), a check box or radio button narrower than its size
// hint, a push button or group box narrower than its caption. Each entry
// names the widget's class and text.
QStringList ClippedTexts(const QWidget* root);

// The folder that the test program uses for settings by default.
QString DefaultTestSettingsFolder();

// Path of a file under tests/fixtures.
QString FixturePath(const QString& name);

// Writes a picture of one colour as a palette PNG: one of tens of megapixels
// takes a byte a pixel to make and next to nothing on disk.
bool SaveFlatPng(const QString& path, int width, int height, QRgb colour);

#if !defined(__SANITIZE_ADDRESS__)
// Runs read with this process's address space limited to what it takes now
// and margin bytes more. An allocation that fails there counts as a failed
// read. Not under the address sanitizer, which reserves more address space
// than the limit leaves.
bool ReadUnderAddressSpaceLimit(const std::function<bool(QString&)>& read, QString& error,
                                qint64 margin = qint64(128) << 20);
#endif

#include <ostream>
#include <QString>
// Shows QStrings readably in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
