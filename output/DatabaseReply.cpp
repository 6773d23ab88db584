#include "output/DatabaseReply.h"

#include <QtEndian>

namespace DatabaseReply {

namespace {

const QByteArray kMagic = QByteArrayLiteral("PMDB");
constexpr char kVersion = 1;
enum Status : char { kTables = 0, kTable = 1, kMessage = 2 };

void AppendNumber(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    AppendNumber(out, quint32(utf8.size()));
    out.append(utf8);
}

QByteArray Header(Status status)
{
    QByteArray out = kMagic;
    out.append(kVersion);
    out.append(char(status));
    return out;
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    qsizetype Remaining() const { return m_bytes.size() - m_pos; }
    bool Number(quint32& value)
    {
        if (Remaining() < 4)
            return false;
        value = qFromLittleEndian<quint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool Text(QString& text)
    {
        quint32 length = 0;
        if (!Number(length) || qsizetype(length) > Remaining())
            return false;
        text = QString::fromUtf8(m_bytes.constData() + m_pos, qsizetype(length));
        m_pos += qsizetype(length);
        return true;
    }
    bool Byte(char& value)
    {
        if (Remaining() < 1)
            return false;
        value = m_bytes[m_pos++];
        return true;
    }
    bool Skip(const QByteArray& expected)
    {
        if (Remaining() < expected.size() || m_bytes.mid(m_pos, expected.size()) != expected)
            return false;
        m_pos += expected.size();
        return true;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Each text takes at least its four length bytes: a count larger than what
// remains allows is a damaged reply, whatever it claims.
bool CountFits(const Reader& reader, quint64 texts)
{
    return texts <= quint64(reader.Remaining()) / 4;
}

} // namespace

const QString kTableTooLargeMessage = QStringLiteral("The table is too large to be used as a data source.");

bool WithinLimits(const DataTable& table)
{
    const qsizetype columns = table.columns.size();
    if (columns && table.rows.size() > DataSourceBackend::kMaxCellCount / columns)
        return false;
    qsizetype textLength = 0;
    for (const QString& name : table.columns)
        textLength += name.size();
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < columns && c < row.size(); ++c)
            textLength += row[c].size();
        if (textLength > DataSourceBackend::kMaxTextLength)
            return false;
    }
    return textLength <= DataSourceBackend::kMaxTextLength;
}

QByteArray EncodeTables(const QList<DataSourceBackend::TableEntry>& tables)
{
    QByteArray out = Header(kTables);
    AppendNumber(out, quint32(tables.size()));
    for (const DataSourceBackend::TableEntry& entry : tables) {
        AppendText(out, entry.name);
        AppendText(out, entry.type);
    }
    return out;
}

QByteArray EncodeTable(const DataTable& table)
{
    // What the program would refuse is not sent: it is told why instead.
    if (!WithinLimits(table))
        return EncodeMessage(kTableTooLargeMessage);
    QByteArray out = Header(kTable);
    const qsizetype columns = table.columns.size();
    AppendNumber(out, quint32(columns));
    // Rows without columns hold nothing.
    AppendNumber(out, columns ? quint32(table.rows.size()) : 0);
    for (const QString& name : table.columns)
        AppendText(out, name);
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < columns; ++c)
            AppendText(out, row.value(c));
    }
    return out;
}

QByteArray EncodeMessage(const QString& message)
{
    QByteArray out = Header(kMessage);
    AppendText(out, message);
    return out;
}

bool Decode(const QByteArray& reply, Decoded& decoded)
{
    Reader reader(reply);
    char version = 0, status = 0;
    if (!reader.Skip(kMagic) || !reader.Byte(version) || version != kVersion || !reader.Byte(status))
        return false;
    Decoded result;
    switch (status) {
    case kTables: {
        result.kind = Decoded::Kind::Tables;
        quint32 count = 0;
        if (!reader.Number(count) || !CountFits(reader, quint64(count) * 2))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            DataSourceBackend::TableEntry entry;
            if (!reader.Text(entry.name) || !reader.Text(entry.type))
                return false;
            result.tables.append(entry);
        }
        break;
    }
    case kTable: {
        result.kind = Decoded::Kind::Table;
        quint32 columns = 0, rows = 0;
        if (!reader.Number(columns) || !reader.Number(rows) || (columns == 0 && rows != 0))
            return false;
        const quint64 cells = quint64(columns) * (quint64(rows) + 1);
        if (quint64(columns) * rows > quint64(DataSourceBackend::kMaxCellCount) || !CountFits(reader, cells))
            return false;
        // The characters of all texts together are bounded as the cells
        // are: a reply may not bring in more than a table may hold.
        qsizetype textLength = 0;
        const auto text = [&](QString& value) {
            if (!reader.Text(value))
                return false;
            textLength += value.size();
            return textLength <= DataSourceBackend::kMaxTextLength;
        };
        result.table.columns.resize(columns);
        for (QString& name : result.table.columns) {
            if (!text(name))
                return false;
        }
        result.table.rows.reserve(rows);
        for (quint32 r = 0; r < rows; ++r) {
            QStringList row;
            row.resize(columns);
            for (QString& value : row) {
                if (!text(value))
                    return false;
            }
            result.table.rows.append(std::move(row));
        }
        break;
    }
    case kMessage:
        result.kind = Decoded::Kind::Message;
        if (!reader.Text(result.message))
            return false;
        break;
    default: return false;
    }
    if (reader.Remaining() != 0)
        return false;
    decoded = std::move(result);
    return true;
}

} // namespace DatabaseReply
