#include "document/StoredConnection.h"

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
