#include "TestSupport.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>

#include <sys/resource.h>
#include <unistd.h>

#include <new>

MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
        m_requests.append(r);
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        return DefaultAnswer(r.type);
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxResponder(std::move(m_previous));
}

PaintRecorder::PaintRecorder(QWidget* widget)
    : m_widget(widget)
{
    if (widget)
        widget->installEventFilter(this);
}

PaintRecorder::~PaintRecorder()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
}

bool PaintRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Paint)
        m_painted += static_cast<QPaintEvent*>(event)->region();
    return false;
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList out;
    for (const MessageBoxRequest& r : m_requests)
        out << r.text;
    return out;
}

ScopedSettingsFolder::ScopedSettingsFolder()
{
    Settings::UseFolder(m_dir.path());
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    Settings::UseFolder(DefaultTestSettingsFolder());
}

QString FixturePath(const QString& name)
{
#ifdef PRESSMOOR_FIXTURES
    return QStringLiteral(PRESSMOOR_FIXTURES) + QLatin1Char('/') + name;
#else
    return name;
#endif
}

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
bool ReadUnderAddressSpaceLimit(const std::function<bool(QString&)>& read, QString& error, qint64 margin)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no /proc/self/statm");
        return false;
    }
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    rlimit old {};
    if (pages <= 0 || getrlimit(RLIMIT_AS, &old) != 0) {
        error = QStringLiteral("the address space cannot be measured");
        return false;
    }
    rlimit limit = old;
    limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + margin);
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < limit.rlim_cur)
        limit.rlim_cur = old.rlim_cur;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        error = QStringLiteral("the address space cannot be limited");
        return false;
    }
    bool done = false;
    try {
        done = read(error);
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
    }
    setrlimit(RLIMIT_AS, &old);
    return done;
}
#endif
