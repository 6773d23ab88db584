#pragma once
// The program's stored settings: organisation "Quendry", application
// "Pressmoor", with the sections and value names the program has always used
// ("Options", "Options/TipMsg", "Recent File List", "Settings").

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace Settings {
inline constexpr const char* kOrganisation = "Quendry";
inline constexpr const char* kApplication = "Pressmoor";

// A QSettings for the program's store.
std::unique_ptr<QSettings> Open();

// The profile functions: section and entry as the program names them
// ("Options", "Options\\TipMsg" or "Options/TipMsg").
int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
bool WriteProfileInt(const QString& section, const QString& entry, int value);
QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = QString());
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
// True when the entry exists in the section.
bool HasProfileEntry(const QString& section, const QString& entry);
// True when the section holds anything.
bool HasProfileSection(const QString& section);

// Points the store at a folder of INI files (tests use a temporary folder).
void UseFolder(const QString& folder);

// The maker's web address (scheme and host) used by the Help menu's online
// commands, the About box and the PDF producer text.
QString WebSiteAddress();
}
