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

namespace {

// What ListedTableNames puts after a name: " (2)", " (3)", ...
QString NumberAfterName(int number)
{
    return QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
}

} // namespace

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
    // Every name a table has, in letter case folded: a number put after a
    // name gives one unlike any of them.
    QSet<QString> taken;
    taken.reserve(names.size());
    for (const QString& name : names) {
        listed.append(ListedTableName(name));
        taken.insert(listed.last().toCaseFolded());
    }
    QSet<QString> kept;
    kept.reserve(names.size());
    // The number to try first after a name, by the name in letter case
    // folded: every number below it gives a name that is taken (the names
    // taken only grow). Kept per folded name, not per name as written, so
    // names that differ in letter case alone never step again past the
    // numbers one another took, and every number tried is either taken by
    // a name of that folded name's own or is the one given: the numbering
    // costs time in step with the number of tables.
    QHash<QString, int> next;
    for (QString& name : listed) {
        if (!kept.contains(name)) {
            kept.insert(name);
            continue;
        }
        // Folding goes character by character, so the name with a number
        // after it folds to the folded name with the same number after it.
        const QString folded = name.toCaseFolded();
        int& number = next[folded];
        number = std::max(number, 2);
        QString numbered, candidate;
        do {
            numbered = NumberAfterName(number++);
            candidate = folded + numbered;
        } while (taken.contains(candidate));
        taken.insert(std::move(candidate));
        name += numbered;
        kept.insert(name);
    }
    return listed;
}

qsizetype DataSourceBackend::TableNumberLength(QStringView name)
{
    // " (" and the number's digits, the first not 0, then ")". Only ASCII
    // counts, so what the end of a name holds beyond it reads as '?'.
    const QByteArray end = name.right(kMaxTableNumberLength).toLatin1();
    if (!end.endsWith(')'))
        return 0;
    const qsizetype open = end.lastIndexOf(" (");
    if (open < 0)
        return 0;
    const QByteArrayView digits = QByteArrayView(end).sliced(open + 2, end.size() - open - 3);
    if (digits.isEmpty() || digits.front() == '0'
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int number = digits.toInt();
    return number >= 2 && number <= kMaxTableCount ? end.size() - open : 0;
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
