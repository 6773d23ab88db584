/*
 * Reads and writes single settings through a short-lived QSettings opened for each call, so no
 * object is shared between callers. Key turns a section and entry into one QSettings path, and the
 * read functions fall back to the given default. UseFolder changes process-wide QSettings
 * defaults, so it has to run before the calls meant to use that folder.
 */
#include "platform/Settings.h"

#include <QCoreApplication>

namespace Settings {
namespace {
// Sections are named with "\" as the registry did; QSettings groups use "/".
QString Key(const QString& section, const QString& entry)
{
    QString s = section;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "Options\TipMsg" with entry "Tip1" gives "Options/TipMsg/Tip1"; an empty section puts the
    // entry at the top level.
    return s.isEmpty() ? entry : s + QLatin1Char('/') + entry;
}
}

std::unique_ptr<QSettings> Open()
{
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
}

int GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    auto s = Open();
    const QVariant v = s->value(Key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok);
    // A stored value that is not a number, such as "abc", gives the default rather than the 0
    // toInt returns.
    return ok ? n : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    auto s = Open();
    s->setValue(Key(section, entry), value);
    // Writing out now lets status() report a failure to store the value, which setValue alone does
    // not return.
    s->sync();
    return s->status() == QSettings::NoError;
}

QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    auto s = Open();
    const QVariant v = s->value(Key(section, entry));
    return v.isValid() ? v.toString() : defaultValue;
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    auto s = Open();
    s->setValue(Key(section, entry), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool HasProfileEntry(const QString& section, const QString& entry)
{
    return Open()->contains(Key(section, entry));
}

bool HasProfileSection(const QString& section)
{
    auto s = Open();
    QString g = section;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s->beginGroup(g);
    const bool any = !s->allKeys().isEmpty();
    s->endGroup();
    return any;
}

void UseFolder(const QString& folder)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString WebSiteAddress()
{
    // The address is a setting: a stored "Settings/WebSite" wins.
    const QString stored = GetProfileString(QStringLiteral("Settings"), QStringLiteral("WebSite"));
    // An entry stored as empty text counts as not set.
    if (!stored.isEmpty())
        return stored;
    return QStringLiteral("https://www.pressmoor.example");
}
}
