// Entry point of every test program: an offscreen application, settings in a
// temporary folder, and message boxes that never block.

#include "TestSupport.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QTemporaryDir* g_settingsDir = nullptr;
}

QString DefaultTestSettingsFolder()
{
    return g_settingsDir ? g_settingsDir->path() : QString();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendry"));
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));

    QTemporaryDir settingsDir;
    g_settingsDir = &settingsDir;
    Settings::UseFolder(settingsDir.path());

    // No test may ever wait on a message box: unexpected ones take their
    // default answer.
    SetMessageBoxResponder([](const MessageBoxRequest& r) { return DefaultAnswer(r.type); });
    SetDialogResponder([](QDialog&) { return 2; /* Cancel */ });
    SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
    SetShellOpenResponder([](const QString&) { return true; });

    const int rc = RUN_ALL_TESTS();
    g_settingsDir = nullptr;
    return rc;
}
