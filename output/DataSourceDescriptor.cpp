/*
 * Writes and reads the one line of text that stands for a data source, and builds the driver
 * connection strings that go into it. The builders join their pieces with "::" and Parse takes
 * them apart by position, so the order of the pieces and the length of each keyword must change in
 * both together. No state is kept between calls.
 */
#include "output/DataSourceDescriptor.h"

#include "app/SplitString.h"
#include "document/FileHelpers.h"

namespace {
const QString kSeparator = QStringLiteral("::");
// The leading ";" ends the Data Source value, so the key follows the quoted path directly.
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
    // The last two pieces must stay last and in this order, because Parse finds them by searching
    // back from the end.
    return QStringLiteral("type=delimitedtext::file=") + path + QStringLiteral("::delimiter=") + delimiter
           + QStringLiteral("::hascolnames=") + (bHasColumnNames ? QStringLiteral("yes") : QStringLiteral("no"));
}

bool DataSourceDescriptor::Parse(const QString& text, DataSourceDescriptor& descriptor)
{
    // Clears what an earlier parse left. When false is returned the type may already be set, but
    // the strings are still empty.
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
        // The 14 is 12 characters of opening and 2 of closing: the 22 characters of
        // "sqlstring={?SELECT 1?}" give mid(12, 8), "SELECT 1". A shorter piece reads as an empty
        // query and still succeeds.
        descriptor.strQuery = rest.size() >= 14 ? rest.mid(12, rest.size() - 14) : QString();
        return true;
    }
    if (kind == QLatin1String("type=delimitedtext")) {
        descriptor.type = Type::Delimited;
        const qsizetype first = text.indexOf(kSeparator);
        const qsizetype last = text.lastIndexOf(kSeparator);
        // Starting at last - 2 keeps this match from overlapping the last separator: in
        // "delimiter=:::hascolnames=yes" it skips the first colon and finds the "::" before
        // "delimiter=". With a single separator the result is -1, which the next test rejects.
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

bool DataSourceDescriptor::CanNameDatabaseFile(const QString& path)
{
    return !path.contains(kSeparator);
}

QString AccessConnectionString(const QString& path, const QString& password)
{
    using namespace ConnectionString;
    if (GetFileExtension(path).contains(QLatin1String("accdb")))
        return QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=") + QuotedForDriver(path);
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + QuotedForProvider(path) + kPasswordKey
           + QuotedForProvider(password) + QStringLiteral(";");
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
    using namespace ConnectionString;
    const QString file = QuotedForDriver(path);
    // The folder is cut from the plain path and quoted afterwards; cut from the quoted path, it
    // would lose the closing quote.
    const QString folder = QuotedForDriver(GetDirectoryOfPath(path));
    if (GetFileExtension(path).contains(QLatin1String("xlsx")))
        return QStringLiteral("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};READONLY=TRUE;")
               + QStringLiteral(";Dbq=") + file + QStringLiteral(";DefaultDir=") + folder + QStringLiteral(";");
    return QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE") + QStringLiteral(";")
           + ExcelDriverId(version) + QStringLiteral(";Dbq=") + file + QStringLiteral(";DefaultDir=") + folder
           + QStringLiteral(";");
}

QString GetDirectoryOfPath(const QString& path)
{
    // "/data/a.xls" gives "/data", but "/a.xls" gives an empty folder because index 0 is not
    // looked at.
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\'))
            return path.left(i);
    }
    return QString();
}
