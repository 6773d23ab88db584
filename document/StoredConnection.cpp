#include "document/StoredConnection.h"

namespace {

// Keys whose value is a secret: "Jet OLEDB:Database Password", "Password",
// "PWD" and the like, in any letter case.
bool IsPasswordKey(QStringView key)
{
    const QString name = key.trimmed().toString().toLower();
    return name == QLatin1String("pwd") || name.endsWith(QLatin1String("password"));
}

// One field of a connection string.
struct Field {
    QStringView key;           // up to its "=", or the whole field without one
    qsizetype valueStart = -1; // just after the "="; -1 without one
    qsizetype end = 0;         // its ";", or the end of the text
    QString value;             // unquoted
    QChar quote;               // the opening ", ' or { of a value quoted whole; null for others
};

// The field that starts at from. A value is quoted when, after blanks, it
// opens with ", ' or { and closes with the matching character (doubled
// inside) followed by nothing but blanks up to the ";" or the end; any
// other value runs to the next ";".
Field FieldAt(QStringView text, qsizetype from)
{
    Field field;
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), from);
    const qsizetype fieldEnd = semicolon < 0 ? text.size() : semicolon;
    const qsizetype equals = text.indexOf(QLatin1Char('='), from);
    if (equals < 0 || equals > fieldEnd) {
        field.key = text.mid(from, fieldEnd - from);
        field.end = fieldEnd;
        return field;
    }
    field.key = text.mid(from, equals - from);
    field.valueStart = equals + 1;
    qsizetype i = field.valueStart;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i < text.size()
        && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('{'))) {
        const QChar close = text[i] == QLatin1Char('{') ? QLatin1Char('}') : text[i];
        QString content;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            if (text[j] != close) {
                content += text[j];
                continue;
            }
            if (j + 1 < text.size() && text[j + 1] == close) {
                content += close;
                ++j;
                continue;
            }
            qsizetype k = j + 1;
            while (k < text.size() && text[k] == QLatin1Char(' '))
                ++k;
            if (k == text.size() || text[k] == QLatin1Char(';')) {
                field.end = k;
                field.value = std::move(content);
                field.quote = text[i];
                return field;
            }
            break;
        }
    }
    field.end = fieldEnd;
    field.value = text.mid(field.valueStart, fieldEnd - field.valueStart).toString();
    return field;
}

// Calls visit (field) for each field in order while it returns true.
template <class Visit>
void ForEachField(QStringView text, Visit visit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const Field field = FieldAt(text, i);
        if (!visit(field, i))
            return;
        i = field.end + 1;
    }
}

// Tells the paths this program writes quoted from other quoted values: the
// first field that names the file ("Data Source" in double quotes, "DBQ" or
// "Dbq" in braces, as the connection strings are built) and the
// "DefaultDir" in braces right after such a path. Fed every field in order.
class QuotedPaths {
public:
    bool IsQuotedPath(const Field& field)
    {
        const bool bAfterBracedPath = m_bAfterBracedPath;
        m_bAfterBracedPath = false;
        if (field.valueStart < 0)
            return false;
        const bool bDataSource = field.key == QLatin1String("Data Source");
        if (!m_bPathSeen && (bDataSource || field.key == QLatin1String("DBQ") || field.key == QLatin1String("Dbq"))) {
            m_bPathSeen = true;
            const QChar quote = bDataSource ? QLatin1Char('"') : QLatin1Char('{');
            m_bAfterBracedPath = !bDataSource && field.quote == quote;
            return field.quote == quote;
        }
        return bAfterBracedPath && field.key == QLatin1String("DefaultDir") && field.quote == QLatin1Char('{');
    }

private:
    bool m_bPathSeen = false;
    bool m_bAfterBracedPath = false;
};

// Where the first password's value starts: just after the "=" of the first
// password key, whether it stands as a field of its own or inside a value
// quoted whole. Older versions wrote paths and passwords as they were
// typed, so a path holding ';k="' and a password ending in '"' read as one
// quoted value that holds the password field: every piece between ";"s
// counts, as a reader that splits at every ";" sees it. Only a path that
// this program wrote quoted is taken whole; it is a folder or file name the
// user chose, and may hold a password key's text. -1 when there is none.
qsizetype PasswordValueStart(QStringView connection)
{
    qsizetype valueStart = -1;
    QuotedPaths paths;
    ForEachField(connection, [&](const Field& field, qsizetype start) {
        if (paths.IsQuotedPath(field))
            return true;
        for (qsizetype piece = start; piece <= field.end;) {
            qsizetype pieceEnd = connection.indexOf(QLatin1Char(';'), piece);
            if (pieceEnd < 0 || pieceEnd > field.end)
                pieceEnd = field.end;
            const qsizetype equals = connection.mid(piece, pieceEnd - piece).indexOf(QLatin1Char('='));
            if (equals >= 0 && IsPasswordKey(connection.mid(piece, equals))) {
                valueStart = piece + equals + 1;
                return false;
            }
            piece = pieceEnd + 1;
        }
        return true;
    });
    return valueStart;
}

// The connection string with its password emptied: the first password key
// is kept, and nothing after it.
QString ConnectionStringWithoutPassword(QStringView connection)
{
    const qsizetype valueStart = PasswordValueStart(connection);
    if (valueStart < 0)
        return connection.toString();
    return connection.left(valueStart).toString() + QLatin1Char(';');
}

bool NeedsQuotes(const QString& value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('{')
            || c == QLatin1Char('}'))
            return true;
    }
    return false;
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
        // The connection holds no "::" (a descriptor is read so); the
        // query may, a table's name in it included.
        const qsizetype start = at + kConnectionKey.size();
        qsizetype end = connection.indexOf(kQueryKey, start);
        if (end < 0)
            end = connection.size();
        return connection.left(start) + ConnectionStringWithoutPassword(QStringView(connection).mid(start, end - start))
               + connection.mid(end);
    }
    return ConnectionStringWithoutPassword(connection);
}

namespace ConnectionString {

QString QuotedForProvider(const QString& value)
{
    if (!NeedsQuotes(value))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString QuotedForDriver(const QString& value)
{
    if (!NeedsQuotes(value))
        return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

QString Value(const QString& connection, const QString& key, bool* found)
{
    QString value;
    bool seen = false;
    ForEachField(connection, [&](const Field& field, qsizetype) {
        if (field.valueStart < 0 || field.key != key)
            return true;
        value = field.value;
        seen = true;
        return false;
    });
    if (found)
        *found = seen;
    return value;
}

} // namespace ConnectionString
