#include "TestSupport.h"

#include "platform/Settings.h"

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
