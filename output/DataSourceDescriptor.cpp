#include "output/DataSourceDescriptor.h"

#include "app/SplitString.h"
#include "document/FileHelpers.h"

namespace {
const QString kSeparator = QStringLiteral("::");
const QLatin1String kPasswordKey(";Jet OLEDB:Database Password=");
} // namespace

QString DataSourceDescriptor::BuildAccess(const QString& connection, const QString& query)
{
    return QStringLiteral("type=accessdb::conn=") + ConnectionWithoutPassword(connection)
           + QStringLiteral("::sqlstring={?") + query + QStringLiteral("?}");
}

QString DataSourceDescriptor::BuildExcel(const QString& connection, const QString& query)
{
    return QStringLiteral("type=exceldb::conn=") + connection + QStringLiteral("::sqlstring={?") + query
           + QStringLiteral("?}");
}

QString DataSourceDescriptor::BuildDelimited(const QString& path, const QString& delimiter, bool bHasColumnNames)
{
    return QStringLiteral("type=delimitedtext::file=") + path + QStringLiteral("::delimiter=") + delimiter
           + QStringLiteral("::hascolnames=") + (bHasColumnNames ? QStringLiteral("yes") : QStringLiteral("no"));
}

bool DataSourceDescriptor::Parse(const QString& text, DataSourceDescriptor& descriptor)
{
    descriptor = DataSourceDescriptor();
    const QStringList pieces = SplitString(text, kSeparator);
    const QString& kind = pieces.first();
    if (kind == QLatin1String("type=accessdb") || kind == QLatin1String("type=exceldb")) {
        descriptor.type = kind == QLatin1String("type=accessdb") ? Type::Access : Type::Excel;
        if (pieces.size() < 3)
            return false;
        descriptor.strConnection = pieces[1].mid(5);
        // "sqlstring={?" and "?}" around the query.
        const QString rest = pieces.mid(2).join(kSeparator);
        descriptor.strQuery = rest.size() >= 14 ? rest.mid(12, rest.size() - 14) : QString();
        return true;
    }
    if (kind == QLatin1String("type=delimitedtext")) {
        descriptor.type = Type::Delimited;
        const qsizetype first = text.indexOf(kSeparator);
        const qsizetype last = text.lastIndexOf(kSeparator);
        const qsizetype middle = last - 2 > first ? text.lastIndexOf(kSeparator, last - 2) : -1;
        if (first < 0 || middle <= first)
            return false;
        // A ":" delimiter gives ":::" before the last piece: the last "::"
        // is the separator, the colon before it the delimiter.
        descriptor.strPath = text.mid(first + 2, middle - first - 2).mid(5);
        descriptor.strDelimiter = text.mid(middle + 2, last - middle - 2).mid(10);
        descriptor.bHasColumnNames = text.mid(last + 2) == QLatin1String("hascolnames=yes");
        return true;
    }
    return true;
}

QString AccessConnectionString(const QString& path, const QString& password)
{
    if (GetFileExtension(path).contains(QLatin1String("accdb")))
        return QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=") + path;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + kPasswordKey + password
           + QStringLiteral(";");
}

QString ExcelDriverId(const QString& version)
{
    if (version == QLatin1String("Excel 5.0/7.0"))
        return QStringLiteral("DriverId=22");
    if (version == QLatin1String("Excel 3.0/4.0"))
        return QStringLiteral("DriverId=278");
    return QStringLiteral("DriverId=790");
}

QString ExcelConnectionString(const QString& path, const QString& version)
{
    const QString folder = GetDirectoryOfPath(path);
    if (GetFileExtension(path).contains(QLatin1String("xlsx")))
        return QStringLiteral("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};READONLY=TRUE;")
               + QStringLiteral(";Dbq=") + path + QStringLiteral(";DefaultDir=") + folder + QStringLiteral(";");
    return QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE") + QStringLiteral(";")
           + ExcelDriverId(version) + QStringLiteral(";Dbq=") + path + QStringLiteral(";DefaultDir=") + folder
           + QStringLiteral(";");
}

namespace {

// Keys whose value is a secret: "Jet OLEDB:Database Password", "Password",
// "PWD" and the like, in any letter case.
bool IsPasswordKey(QStringView key)
{
    const QString name = key.trimmed().toString().toLower();
    return name == QLatin1String("pwd") || name.endsWith(QLatin1String("password"));
}

// Where a value that starts at from ends: at its closing quote or brace when
// it is quoted ("...", '...' or {...}, the closing character doubled inside),
// else at the next ";" (or the end).
qsizetype EndOfValue(QStringView text, qsizetype from, bool* quoted = nullptr)
{
    qsizetype i = from;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (quoted)
        *quoted = false;
    if (i < text.size()) {
        const QChar open = text[i];
        const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
        if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
            for (qsizetype j = i + 1; j < text.size(); ++j) {
                if (text[j] != close)
                    continue;
                if (j + 1 < text.size() && text[j + 1] == close) {
                    ++j;
                    continue;
                }
                if (quoted)
                    *quoted = true;
                const qsizetype semicolon = text.indexOf(QLatin1Char(';'), j + 1);
                return semicolon < 0 ? text.size() : semicolon;
            }
            // Never closed: the rest of the text is the value.
            return text.size();
        }
    }
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), from);
    return semicolon < 0 ? text.size() : semicolon;
}

// The connection string with every password field emptied. A password that
// is not quoted may hold ";" and anything else, so it runs to the end of the
// connection (the connections this program builds put it last); nothing of
// it is kept.
QString ConnectionStringWithoutPassword(QStringView connection)
{
    QString out;
    qsizetype i = 0;
    while (i < connection.size()) {
        const qsizetype semicolon = connection.indexOf(QLatin1Char(';'), i);
        const qsizetype fieldEnd = semicolon < 0 ? connection.size() : semicolon;
        const qsizetype equals = connection.indexOf(QLatin1Char('='), i);
        qsizetype end = fieldEnd;
        if (equals >= 0 && equals < fieldEnd) {
            bool quoted = false;
            end = EndOfValue(connection, equals + 1, &quoted);
            if (IsPasswordKey(connection.mid(i, equals - i))) {
                out += connection.mid(i, equals + 1 - i);
                if (!quoted)
                    return out + QLatin1Char(';');
            } else {
                out += connection.mid(i, end - i);
            }
        } else {
            // A field without a value is kept as it is.
            out += connection.mid(i, end - i);
        }
        i = end;
        if (i < connection.size()) {
            out += QLatin1Char(';');
            ++i;
        }
    }
    return out;
}

} // namespace

QString ConnectionWithoutPassword(const QString& connection)
{
    // A whole descriptor: only its connection piece is a connection string.
    static const QLatin1String kConnectionKey("::conn=");
    static const QLatin1String kQueryKey("::sqlstring={?");
    if (connection.startsWith(QLatin1String("type="))) {
        if (!connection.startsWith(QLatin1String("type=accessdb::"))
            && !connection.startsWith(QLatin1String("type=exceldb::")))
            return connection;
        const qsizetype at = connection.indexOf(kConnectionKey);
        if (at < 0)
            return connection;
        const qsizetype start = at + kConnectionKey.size();
        qsizetype end = connection.lastIndexOf(kQueryKey);
        if (end < start)
            end = connection.size();
        return connection.left(start) + ConnectionStringWithoutPassword(QStringView(connection).mid(start, end - start))
               + connection.mid(end);
    }
    return ConnectionStringWithoutPassword(connection);
}

QString GetDirectoryOfPath(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\'))
            return path.left(i);
    }
    return QString();
}
