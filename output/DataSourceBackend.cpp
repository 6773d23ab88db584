#include "output/DataSourceBackend.h"

#include "output/AccessDatabase.h"
#include "output/DatabaseReaderProcess.h"
#include "output/ExcelWorkbook.h"

#include "platform/InputFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

DataSourceBackend::~DataSourceBackend() = default;

QString DataSourceBackend::ListedTableName(const QString& name)
{
    QString listed = name;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QChar c = listed[i];
        if (c.isHighSurrogate() && i + 1 < listed.size() && listed[i + 1].isLowSurrogate())
            ++i;
        else if (c.isNull() || c.isSurrogate())
            listed[i] = QChar::ReplacementCharacter;
    }
    return listed;
}

QStringList DataSourceBackend::ListedTableNames(const QStringList& names)
{
    QStringList listed;
    listed.reserve(names.size());
    for (const QString& name : names)
        listed.append(ListedTableName(name));
    // Every name a table has, in letter case folded: a number put after a
    // name gives one unlike any of them.
    QSet<QString> taken;
    for (const QString& name : std::as_const(listed))
        taken.insert(name.toCaseFolded());
    QSet<QString> kept;
    // The number to try first after a name, past those already taken.
    QHash<QString, int> next;
    for (QString& name : listed) {
        if (!kept.contains(name)) {
            kept.insert(name);
            continue;
        }
        int& number = next[name];
        number = std::max(number, 2);
        QString numbered;
        do
            numbered = name + QStringLiteral(" (%1)").arg(number++);
        while (taken.contains(numbered.toCaseFolded()));
        taken.insert(numbered.toCaseFolded());
        kept.insert(numbered);
        name = numbered;
    }
    return listed;
}

int DataSourceBackend::FindTableName(const QStringList& names, const QString& name)
{
    const QString listed = ListedTableName(name);
    const qsizetype exact = names.indexOf(listed);
    if (exact >= 0)
        return int(exact);
    int found = kNoTable;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(listed, Qt::CaseInsensitive) == 0) {
            if (found != kNoTable)
                return kSeveralTables;
            found = int(i);
        }
    }
    return found;
}

QString DataSourceBackend::TableNotFoundMessage(int found, const QString& name, const QString& table, const QString& file)
{
    if (found == kSeveralTables)
        return QStringLiteral("More than one %1 of the %2 is named '%3' when letter case is ignored.")
            .arg(table, file, ListedTableName(name));
    return QStringLiteral("The %1 has no %2 named '%3'.").arg(file, table, ListedTableName(name));
}

DatabaseFileKind SniffDatabaseFile(const QString& path)
{
    InputFile file;
    if (file.Open(path, DataSourceBackend::kMaxFileSize) != InputFile::Ok)
        return DatabaseFileKind::Unknown;
    const QByteArray head = file.Device().read(32);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return DatabaseFileKind::Xls;
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return DatabaseFileKind::Xlsx;
    // Jet and ACE files: a page whose signature is followed by the
    // engine's name.
    if (head.size() >= 19 && head.startsWith(QByteArray::fromHex("00010000"))
        && (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")
            || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB")))
        return DatabaseFileKind::Access;
    return DatabaseFileKind::Unknown;
}

namespace {

enum class Reading { InProcess, InReader };

std::unique_ptr<DataSourceBackend> OpenDatabase(const QString& path, QString& error, Reading reading)
{
    if (path.isEmpty()) {
        error = QStringLiteral("The connection names no data source file.");
        return nullptr;
    }
    {
        // A pipe or a device is refused before any reader waits on it.
        InputFile file;
        switch (file.Open(path, DataSourceBackend::kMaxFileSize)) {
        case InputFile::Ok:
            break;
        case InputFile::NotFound:
            error = QStringLiteral("Could not find file '%1'.").arg(path);
            return nullptr;
        case InputFile::TooLarge:
            error = QStringLiteral("The file '%1' is too large to be used as a data source.\n%2")
                        .arg(path, file.ErrorString());
            return nullptr;
        default:
            error = QStringLiteral("The file '%1' could not be opened.\n%2").arg(path, file.ErrorString());
            return nullptr;
        }
    }
    switch (SniffDatabaseFile(path)) {
    case DatabaseFileKind::Xls:
        if (reading == Reading::InReader)
            return DatabaseReaderProcess::Open(path, DatabaseFileKind::Xls, error);
        return ExcelWorkbook::OpenXls(path, error);
    case DatabaseFileKind::Xlsx: return ExcelWorkbook::OpenXlsx(path, error);
    case DatabaseFileKind::Access:
        if (reading == Reading::InReader)
            return DatabaseReaderProcess::Open(path, DatabaseFileKind::Access, error);
        return AccessDatabase::Open(path, error);
    case DatabaseFileKind::Unknown: break;
    }
    InputFile file;
    if (file.Open(path, DataSourceBackend::kMaxFileSize) != InputFile::Ok)
        error = QStringLiteral("The file '%1' could not be opened.\n%2").arg(path, file.ErrorString());
    else
        error = QStringLiteral("The file '%1' is not an Excel workbook or an Access database that can be read.")
                    .arg(path);
    return nullptr;
}

} // namespace

std::unique_ptr<DataSourceBackend> OpenDatabaseFile(const QString& path, QString& error)
{
    return OpenDatabase(path, error, Reading::InReader);
}

std::unique_ptr<DataSourceBackend> OpenDatabaseFileInProcess(const QString& path, QString& error)
{
    return OpenDatabase(path, error, Reading::InProcess);
}

QString FormatSpreadsheetNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}
