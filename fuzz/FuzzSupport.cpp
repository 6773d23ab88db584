/*
 * Prepares the process once, then hands fuzz inputs to the readers and aborts when a result breaks
 * the expected rules, which the fuzzer records as a crash. FuzzSetUp has to run first, since it
 * creates the application object and points the settings at the scratch folder. The same folder
 * holds the input file that FuzzOpenPublication writes through FuzzScratchFile and then opens by
 * path.
 */
#include "FuzzSupport.h"

#include "document/CLumettoDoc.h"
#include "output/DataSourceBackend.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_scratch;

QTemporaryDir& Scratch()
{
    if (!g_scratch) {
        g_scratch = std::make_unique<QTemporaryDir>();
        if (!g_scratch->isValid())
            std::abort();
    }
    return *g_scratch;
}

} // namespace

void FuzzSetUp(int* argc, char*** argv)
{
    // Kept to the end: the fuzzer leaves through exit(), after which the
    // application cannot be taken down any more.
    static QApplication* app = nullptr;
    if (app)
        return;
    // Qt reads this while QApplication is constructed, so it must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    app = new QApplication(*argc, *argv);
    QApplication::setOrganizationName(QStringLiteral("Quendry"));
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));
    Settings::UseFolder(Scratch().path());
    // Nothing modal may wait for an answer.
    SetMessageBoxResponder([](const MessageBoxRequest& r) { return DefaultAnswer(r.type); });
    SetDialogResponder([](QDialog&) { return 2; });
    SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
}

QString FuzzScratchFile(const QByteArray& bytes, const QString& suffix)
{
    // Calls with the same suffix share one name, so each input overwrites the last and a returned
    // path must be used before the next call.
    const QString path = Scratch().filePath(QStringLiteral("input") + suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

bool FuzzOpenPublication(CLumettoDoc& doc, const QByteArray& bytes)
{
    return doc.OnOpenDocument(FuzzScratchFile(bytes, QStringLiteral(".kvdf")));
}

void FuzzReadEveryTable(DataSourceBackend& backend)
{
    for (const DataSourceBackend::TableEntry& entry : backend.Tables()) {
        DataTable table;
        QString error;
        if (!backend.ReadTable(entry.name, table, error)) {
            if (error.isEmpty())
                std::abort();
            continue;
        }
        for (const QStringList& row : table.rows) {
            // With three columns, a row of two or four values aborts.
            if (row.size() != table.columns.size())
                std::abort();
        }
    }
}
