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

// The connection string with its password emptied: the first password
// field keeps its key, and nothing after it is kept.
QString ConnectionStringWithoutPassword(QStringView connection)
{
    QString out;
    ForEachField(connection, [&](const Field& field, qsizetype start) {
        if (field.valueStart >= 0 && IsPasswordKey(field.key)) {
            out += connection.mid(start, field.valueStart - start);
            out += QLatin1Char(';');
            return false;
        }
        out += connection.mid(start, field.end - start);
        if (field.end < connection.size())
            out += QLatin1Char(';');
        return true;
    });
    return out;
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
        const qsizetype start = at + kConnectionKey.size();
        qsizetype end = connection.lastIndexOf(kQueryKey);
        if (end < start)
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
