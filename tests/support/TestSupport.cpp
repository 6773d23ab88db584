#include "TestSupport.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QPaintEvent>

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
