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
    // A text's bytes, passed over.
    bool TextBytes(QByteArrayView& bytes)
    {
        quint32 length = 0;
        if (!Number(length) || qsizetype(length) > Remaining())
            return false;
        bytes = QByteArrayView(m_bytes.constData() + m_pos, qsizetype(length));
        m_pos += qsizetype(length);
        return true;
    }
    bool Text(QString& text)
    {
        QByteArrayView bytes;
        if (!TextBytes(bytes))
            return false;
        text = QString::fromUtf8(bytes);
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

// What the header of a reply announces: its kind, its counts and so the
// number of texts that follow.
struct Announced {
    char status = 0;
    quint32 count = 0;
    quint32 columns = 0;
    quint32 rows = 0;
    quint64 texts = 0;
};

// The bytes of the header for a status: magic, version, status and the
// counts. 0 for no known status.
qsizetype HeaderSize(char status)
{
    switch (status) {
    case kTables: return 10;
    case kTable: return 14;
    case kMessage: return 6;
    default: return 0;
    }
}

// Reads the header; false when it is cut off or announces more than a data
// source may take.
bool ReadHeader(Reader& reader, Announced& announced)
{
    char version = 0;
    if (!reader.Skip(kMagic) || !reader.Byte(version) || version != kVersion || !reader.Byte(announced.status))
        return false;
    switch (announced.status) {
    case kTables:
        if (!reader.Number(announced.count) || announced.count > quint64(DataSourceBackend::kMaxTableCount))
            return false;
        announced.texts = quint64(announced.count) * 2;
        return true;
    case kTable:
        if (!reader.Number(announced.columns) || !reader.Number(announced.rows))
            return false;
        // Rows without columns hold nothing. The column names are cells
        // too: a table of no rows has a row of them.
        if (announced.columns == 0 && announced.rows != 0)
            return false;
        announced.texts = quint64(announced.columns) * (quint64(announced.rows) + 1);
        return announced.texts <= quint64(DataSourceBackend::kMaxCellCount);
    case kMessage: announced.texts = 1; return true;
    default: return false;
    }
}

// The UTF-16 characters of well-formed UTF-8: one for each character's
// first byte, two for a character past the first 65,536 (first byte
// 11110xxx).
qsizetype Utf16Length(QByteArrayView utf8)
{
    qsizetype length = 0;
    for (const char c : utf8)
        length += ((uchar(c) & 0xC0) != 0x80) + (uchar(c) >= 0xF0);
    return length;
}

// Walks the texts before any of them is decoded: each one within what
// remains and well-formed UTF-8 (as the reader writes it), all of them
// together within the bytes and the characters of the text limit, and
// nothing after the last.
bool TextsFit(Reader reader, quint64 texts, qsizetype textCharacters, qsizetype totalCharacters)
{
    qsizetype bytes = 0;
    qsizetype characters = 0;
    for (quint64 i = 0; i < texts; ++i) {
        QByteArrayView text;
        if (!reader.TextBytes(text))
            return false;
        bytes += text.size();
        if (bytes > kMaxTextBytes || !text.isValidUtf8())
            return false;
        const qsizetype length = Utf16Length(text);
        characters += length;
        if (length > textCharacters || characters > totalCharacters)
            return false;
    }
    return reader.Remaining() == 0;
}

// The characters a table list's name counts for: its UTF-16 characters but
// for a number at its end (DataSourceBackend::TableNumberLength), which is
// ASCII and so the same in UTF-8.
qsizetype CountedNameLength(QByteArrayView utf8)
{
    const QString end = QString::fromLatin1(utf8.last(std::min(utf8.size(), DataSourceBackend::kMaxTableNumberLength)));
    return Utf16Length(utf8) - DataSourceBackend::TableNumberLength(end);
}

// Walks a table list's names and types as TextsFit walks texts: each one
// within what remains and well-formed UTF-8, all of them within the bytes
// of the text limit, each name (without its number) and type within
// kMaxTableNameLength characters, the names (without their numbers) within
// kMaxTableListLength together and so the types, and nothing after the
// last.
bool TableListFits(Reader reader, quint64 count)
{
    qsizetype bytes = 0;
    qsizetype names = 0;
    qsizetype types = 0;
    for (quint64 i = 0; i < count; ++i) {
        QByteArrayView name, type;
        if (!reader.TextBytes(name) || !reader.TextBytes(type))
            return false;
        bytes += name.size() + type.size();
        if (bytes > kMaxTextBytes || !name.isValidUtf8() || !type.isValidUtf8())
            return false;
        const qsizetype nameLength = CountedNameLength(name);
        const qsizetype typeLength = Utf16Length(type);
        names += nameLength;
        types += typeLength;
        if (nameLength > DataSourceBackend::kMaxTableNameLength || typeLength > DataSourceBackend::kMaxTableNameLength
            || names > DataSourceBackend::kMaxTableListLength || types > DataSourceBackend::kMaxTableListLength)
            return false;
    }
    return reader.Remaining() == 0;
}

} // namespace

const QString kTableTooLargeMessage = QStringLiteral("The table is too large to be used as a data source.");
const QString kFileTooLargeMessage = QStringLiteral("The file is too large to be used as a data source.");

bool WithinLimits(const DataTable& table)
{
    const qsizetype columns = table.columns.size();
    // columns x (rows + 1) cells, the column names counted as a row.
    if (columns && table.rows.size() >= DataSourceBackend::kMaxCellCount / columns)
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

QString FileTooLargeMessage(const QString& path)
{
    return QStringLiteral("The file '%1' is too large to be used as a data source.").arg(path);
}

bool WithinLimits(const QList<DataSourceBackend::TableEntry>& tables)
{
    if (tables.size() > DataSourceBackend::kMaxTableCount)
        return false;
    qsizetype names = 0;
    qsizetype types = 0;
    for (const DataSourceBackend::TableEntry& entry : tables) {
        const qsizetype name = entry.name.size() - DataSourceBackend::TableNumberLength(entry.name);
        if (name > DataSourceBackend::kMaxTableNameLength || entry.type.size() > DataSourceBackend::kMaxTableNameLength)
            return false;
        names += name;
        types += entry.type.size();
    }
    return names <= DataSourceBackend::kMaxTableListLength && types <= DataSourceBackend::kMaxTableListLength;
}

QByteArray EncodeTables(const QList<DataSourceBackend::TableEntry>& tables, const QString& path)
{
    if (!WithinLimits(tables))
        return EncodeMessage(path.isEmpty() ? kFileTooLargeMessage : FileTooLargeMessage(path));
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
    Announced announced;
    if (!ReadHeader(reader, announced))
        return false;
    if (announced.status == kTables ? !TableListFits(reader, announced.count)
                                    : !TextsFit(reader, announced.texts, DataSourceBackend::kMaxTextLength,
                                                DataSourceBackend::kMaxTextLength))
        return false;
    Decoded result;
    switch (announced.status) {
    case kTables:
        result.kind = Decoded::Kind::Tables;
        result.tables.reserve(announced.count);
        for (quint32 i = 0; i < announced.count; ++i) {
            DataSourceBackend::TableEntry entry;
            if (!reader.Text(entry.name) || !reader.Text(entry.type))
                return false;
            result.tables.append(entry);
        }
        break;
    case kTable:
        result.kind = Decoded::Kind::Table;
        result.table.columns.resize(announced.columns);
        for (QString& name : result.table.columns) {
            if (!reader.Text(name))
                return false;
        }
        result.table.rows.reserve(announced.rows);
        for (quint32 r = 0; r < announced.rows; ++r) {
            QStringList row;
            row.resize(announced.columns);
            for (QString& value : row) {
                if (!reader.Text(value))
                    return false;
            }
            result.table.rows.append(std::move(row));
        }
        break;
    case kMessage:
        result.kind = Decoded::Kind::Message;
        if (!reader.Text(result.message))
            return false;
        break;
    default: return false;
    }
    decoded = std::move(result);
    return true;
}

bool StartIsDamaged(const QByteArray& start)
{
    if (start.size() < HeaderSize(kMessage))
        return false;
    const qsizetype size = HeaderSize(start[5]);
    if (size == 0)
        return true;
    if (start.size() < size)
        return false;
    Reader reader(start);
    Announced announced;
    return !ReadHeader(reader, announced);
}

} // namespace DatabaseReply
