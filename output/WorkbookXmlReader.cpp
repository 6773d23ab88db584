#include "output/WorkbookXmlReader.h"

#include <QIODevice>

#include <cstring>

namespace {

// How much is asked of the device at a time.
constexpr qint64 kChunk = 64 * 1024;
// The longest XML declaration looked at for its encoding.
constexpr qsizetype kMaxDeclaration = 1024;

// memchr, with short spans (most values and texts of a sheet) looked
// through directly.
const char* FindByte(const char* p, qsizetype n, char c)
{
    const qsizetype direct = std::min<qsizetype>(n, 16);
    for (qsizetype i = 0; i < direct; ++i) {
        if (p[i] == c)
            return p + i;
    }
    return n > direct ? static_cast<const char*>(std::memchr(p + direct, c, size_t(n - direct))) : nullptr;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte no name may hold.
bool EndsName(char c)
{
    return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character an entity reference stands for ("amp", "#38", "#x26"); 0
// for a name that is no predefined entity, or a number that is no
// character.
char32_t EntityCharacter(const char* name, qsizetype length)
{
    const QByteArrayView entity(name, length);
    if (entity == "lt")
        return '<';
    if (entity == "gt")
        return '>';
    if (entity == "amp")
        return '&';
    if (entity == "quot")
        return '"';
    if (entity == "apos")
        return '\'';
    if (length < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    qsizetype i = hex ? 2 : 1;
    if (i == length)
        return 0;
    char32_t value = 0;
    for (; i < length; ++i) {
        const char c = name[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    return IsXmlChar(value) ? value : 0;
}

// The encoding an XML declaration names ("" when it names none).
QByteArray DeclaredEncoding(QByteArrayView declaration)
{
    const qsizetype key = declaration.indexOf("encoding");
    if (key < 0)
        return QByteArray();
    qsizetype i = key + 8;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return QByteArray();
    ++i;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return QByteArray();
    const char quote = declaration[i];
    const qsizetype end = declaration.indexOf(quote, i + 1);
    return end < 0 ? QByteArray() : declaration.sliced(i + 1, end - i - 1).toByteArray();
}

} // namespace

WorkbookXmlReader::WorkbookXmlReader(QIODevice* device, WorkbookReadBudget& budget, const Limits& limits)
    : m_device(device)
    , m_budget(budget)
    , m_limits(limits)
{
}

WorkbookXmlReader::WorkbookXmlReader(QIODevice* device, WorkbookReadBudget& budget)
    : WorkbookXmlReader(device, budget, Limits())
{
}

WorkbookXmlReader::~WorkbookXmlReader() = default;

bool WorkbookXmlReader::Fail(Failure failure, const QString& why)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_strError = why;
    }
    m_token = Invalid;
    return false;
}

// Appends what the device gives next, re-encoded to UTF-8 where the part
// is in another encoding. False at the end of the part.
bool WorkbookXmlReader::Fill()
{
    if (m_bDeviceDone)
        return false;
    const qsizetype size = m_buf.size();
    m_buf.resize(size + kChunk);
    const qint64 n = m_device->read(m_buf.data() + size, kChunk);
    m_buf.resize(size + std::max<qint64>(n, 0));
    if (n <= 0) {
        m_bDeviceDone = true;
        if (m_decoder) {
            // What the decoder still holds (half a character) is lost
            // as it would be in a truncated file.
            m_buf.append(QString((*m_decoder)(QByteArrayView())).toUtf8());
        }
        return false;
    }
    if (m_decoder) {
        const QByteArray raw = m_buf.mid(size);
        m_buf.truncate(size);
        m_buf.append(QString((*m_decoder)(raw)).toUtf8());
    }
    return true;
}

// Reads until m_buf holds end bytes; false when the part ends first.
bool WorkbookXmlReader::Ensure(qsizetype end)
{
    while (m_buf.size() < end) {
        if (!Fill())
            return false;
    }
    return true;
}

// The part's encoding, from its byte order mark or its XML declaration.
bool WorkbookXmlReader::StartReading()
{
    Ensure(4);
    const QByteArrayView head(m_buf.constData(), std::min<qsizetype>(m_buf.size(), 4));
    QByteArray encoding;
    qsizetype skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        encoding = "UTF-16LE";
        skip = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        encoding = "UTF-16BE";
        skip = 2;
    } else if (head.startsWith(QByteArrayView("<\0?\0", 4))) {
        encoding = "UTF-16LE";
    } else if (head.startsWith(QByteArrayView("\0<\0?", 4))) {
        encoding = "UTF-16BE";
    }
    if (encoding.isEmpty() && m_buf.startsWith("<?xml")) {
        while (m_buf.indexOf("?>") < 0 && m_buf.size() < kMaxDeclaration && Fill()) {
        }
        const qsizetype end = m_buf.indexOf("?>");
        if (end >= 0) {
            const QByteArray declared = DeclaredEncoding(QByteArrayView(m_buf.constData(), end));
            const QByteArray lower = declared.toLower();
            if (!declared.isEmpty() && lower != "utf-8" && lower != "utf8")
                encoding = declared;
        }
    }
    if (!encoding.isEmpty()) {
        m_decoder = std::make_unique<QStringDecoder>(encoding.constData());
        if (!m_decoder->isValid())
            return Fail(Failure::Damaged,
                        QStringLiteral("The part is written in an encoding that cannot be read (%1).")
                            .arg(QString::fromLatin1(encoding)));
        const QByteArray raw = m_buf.mid(skip);
        m_buf = QString((*m_decoder)(raw)).toUtf8();
        if (m_bDeviceDone)
            m_buf.append(QString((*m_decoder)(QByteArrayView())).toUtf8());
        skip = 0;
    }
    m_pos = skip;
    return true;
}

bool WorkbookXmlReader::CountNode()
{
    if (--m_budget.nodes < 0)
        return Fail(Failure::TooLarge, QStringLiteral("The part holds more than a data source can take."));
    return true;
}

WorkbookXmlReader::TokenType WorkbookXmlReader::Next()
{
    if (m_token == Invalid || m_token == EndDocument)
        return m_token;
    if (!m_bStarted) {
        m_bStarted = true;
        if (!StartReading())
            return m_token;
    }
    if (m_bPendingEnd) {
        // The end of an empty element: <a/>.
        m_bPendingEnd = false;
        PopOpen();
        return m_token = EndElement;
    }
    // What was read before this token is no longer needed: dropped a chunk
    // at a time, so the buffer holds about two chunks and a token.
    if (m_pos >= kChunk) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    for (;;) {
        if (m_pos >= m_buf.size() && !Ensure(m_pos + 1)) {
            if (!m_openStarts.empty() || !m_bRootSeen) {
                Fail(Failure::Damaged, QStringLiteral("Premature end of document."));
                return m_token;
            }
            return m_token = EndDocument;
        }
        TokenType token;
        if (m_buf.constData()[m_pos] != '<') {
            token = ReadText();
        } else if (!Ensure(m_pos + 2)) {
            Fail(Failure::Damaged, QStringLiteral("Premature end of document."));
            return m_token;
        } else if (m_buf.constData()[m_pos + 1] == '/') {
            token = ReadEndTag();
        } else if (m_buf.constData()[m_pos + 1] == '?' || m_buf.constData()[m_pos + 1] == '!') {
            token = ReadMarkup();
        } else {
            token = ReadStartTag();
        }
        if (m_failure != Failure::None)
            return m_token = Invalid;
        if (token != NoToken)
            return m_token = token;
    }
}

WorkbookXmlReader::TokenType WorkbookXmlReader::ReadText()
{
    const qsizetype begin = m_pos;
    qsizetype scan = m_pos;
    qsizetype end;
    for (;;) {
        const char* lt = FindByte(m_buf.constData() + scan, m_buf.size() - scan, '<');
        if (lt) {
            end = lt - m_buf.constData();
            break;
        }
        scan = m_buf.size();
        if (scan - begin > m_limits.valueBytes || !Fill()) {
            end = m_buf.size();
            break;
        }
    }
    if (end - begin > m_limits.valueBytes) {
        Fail(Failure::TooLarge, QStringLiteral("A text is larger than a data source can take."));
        return Invalid;
    }
    m_pos = end;
    if (m_openStarts.empty()) {
        for (qsizetype i = begin; i < end; ++i) {
            if (!IsSpace(m_buf.constData()[i])) {
                Fail(Failure::Damaged, QStringLiteral("Text stands outside the document's element."));
                return Invalid;
            }
        }
        return NoToken;
    }
    m_textBegin = begin;
    m_textLength = end - begin;
    m_bTextRaw = false;
    return Characters;
}

// Finds the '>' that ends the tag starting at m_pos, with every bound on a
// tag checked on the bytes as they come in: its bytes outside values, each
// value's bytes and the number of its attributes.
bool WorkbookXmlReader::FindTagEnd(qsizetype& end)
{
    qsizetype i = m_pos + 1;
    qsizetype outside = 0, valueStart = 0;
    int attributes = 0;
    char quote = 0;
    for (;;) {
        const qsizetype size = m_buf.size();
        const char* d = m_buf.constData();
        while (i < size) {
            if (quote) {
                const char* q = FindByte(d + i, size - i, quote);
                if (!q) {
                    i = size;
                    break;
                }
                i = q - d;
                if (i - valueStart > m_limits.valueBytes)
                    return Fail(Failure::TooLarge, QStringLiteral("An attribute value is larger than a data source can take."));
                quote = 0;
                ++i;
                continue;
            }
            const char c = d[i];
            if (c == '>') {
                end = i;
                return true;
            }
            if (c == '<')
                return Fail(Failure::Damaged, QStringLiteral("A tag is not closed."));
            if (c == '"' || c == '\'') {
                quote = c;
                valueStart = i + 1;
            } else if (c == '=' && ++attributes > m_limits.attributes) {
                return Fail(Failure::TooLarge, QStringLiteral("A tag holds more attributes than a workbook does."));
            }
            if (++outside > m_limits.tagBytes)
                return Fail(Failure::TooLarge, QStringLiteral("A tag is larger than a workbook's tags are."));
            ++i;
        }
        if (quote && size - valueStart > m_limits.valueBytes)
            return Fail(Failure::TooLarge, QStringLiteral("An attribute value is larger than a data source can take."));
        if (!Fill())
            return Fail(Failure::Damaged, QStringLiteral("Premature end of document."));
    }
}

WorkbookXmlReader::TokenType WorkbookXmlReader::ReadStartTag()
{
    qsizetype end = 0;
    if (!FindTagEnd(end))
        return Invalid;
    if (m_bRootSeen && m_openStarts.empty()) {
        Fail(Failure::Damaged, QStringLiteral("Extra content at the end of the document."));
        return Invalid;
    }
    const char* d = m_buf.constData();
    qsizetype p = m_pos + 1;
    const qsizetype nameBegin = p;
    while (p < end && !EndsName(d[p]))
        ++p;
    if (p == nameBegin) {
        Fail(Failure::Damaged, QStringLiteral("A tag has no name."));
        return Invalid;
    }
    const qsizetype nameLength = p - nameBegin;
    m_attrs.clear();
    bool empty = false;
    int namespaces = 0;
    for (;;) {
        const qsizetype spaceBegin = p;
        while (p < end && IsSpace(d[p]))
            ++p;
        const bool spaced = p > spaceBegin;
        if (p == end)
            break;
        if (d[p] == '/') {
            if (p + 1 != end) {
                Fail(Failure::Damaged, QStringLiteral("A tag is not well-formed."));
                return Invalid;
            }
            empty = true;
            break;
        }
        const qsizetype attrBegin = p;
        while (p < end && !EndsName(d[p]))
            ++p;
        const qsizetype attrLength = p - attrBegin;
        while (p < end && IsSpace(d[p]))
            ++p;
        if (!spaced || attrLength == 0 || p == end || d[p] != '=') {
            Fail(Failure::Damaged, QStringLiteral("A tag is not well-formed."));
            return Invalid;
        }
        ++p;
        while (p < end && IsSpace(d[p]))
            ++p;
        if (p == end || (d[p] != '"' && d[p] != '\'')) {
            Fail(Failure::Damaged, QStringLiteral("An attribute value is not quoted."));
            return Invalid;
        }
        const char quote = d[p++];
        const char* close = FindByte(d + p, end - p, quote);
        if (!close) {
            Fail(Failure::Damaged, QStringLiteral("A tag is not well-formed."));
            return Invalid;
        }
        const qsizetype valueEnd = close - d;
        if (FindByte(d + p, valueEnd - p, '<')) {
            Fail(Failure::Damaged, QStringLiteral("An attribute value holds '<'."));
            return Invalid;
        }
        m_attrs.push_back({attrBegin, attrLength, p, valueEnd - p});
        const QByteArrayView attrName(d + attrBegin, attrLength);
        if (attrName.startsWith("xmlns") && (attrLength == 5 || attrName[5] == ':'))
            ++namespaces;
        p = valueEnd + 1;
    }
    if (m_nNamespacesInScope + namespaces > m_limits.namespacesInScope) {
        Fail(Failure::TooLarge, QStringLiteral("The part declares more namespaces than a workbook does."));
        return Invalid;
    }
    if (m_openStarts.size() >= size_t(m_limits.depth)) {
        Fail(Failure::TooLarge, QStringLiteral("The elements nest too deeply."));
        return Invalid;
    }
    if (!CountNode())
        return Invalid;
    PushOpen(nameBegin, nameLength, namespaces);
    m_bRootSeen = true;
    m_nameBegin = nameBegin;
    m_nameLength = nameLength;
    m_bPendingEnd = empty;
    m_pos = end + 1;
    return StartElement;
}

void WorkbookXmlReader::PushOpen(qsizetype nameBegin, qsizetype nameLength, int namespaces)
{
    m_openStarts.push_back(qsizetype(m_openNames.size()));
    m_openNames.append(m_buf.constData() + nameBegin, size_t(nameLength));
    m_openNamespaces.push_back(namespaces);
    m_nNamespacesInScope += namespaces;
}

// Closes the innermost element; its name is the end's.
void WorkbookXmlReader::PopOpen()
{
    const size_t start = size_t(m_openStarts.back());
    m_openStarts.pop_back();
    m_endName.assign(m_openNames, start);
    m_openNames.resize(start);
    m_nNamespacesInScope -= m_openNamespaces.back();
    m_openNamespaces.pop_back();
}

WorkbookXmlReader::TokenType WorkbookXmlReader::ReadEndTag()
{
    qsizetype end = 0;
    if (!FindTagEnd(end))
        return Invalid;
    const char* d = m_buf.constData();
    const qsizetype nameBegin = m_pos + 2;
    qsizetype p = nameBegin;
    while (p < end && !EndsName(d[p]))
        ++p;
    const QByteArrayView name(d + nameBegin, p - nameBegin);
    while (p < end && IsSpace(d[p]))
        ++p;
    if (p != end || m_openStarts.empty()
        || name != QByteArrayView(m_openNames.data() + m_openStarts.back(),
                                  qsizetype(m_openNames.size()) - m_openStarts.back())) {
        Fail(Failure::Damaged, QStringLiteral("An end tag does not match its start tag."));
        return Invalid;
    }
    PopOpen();
    m_pos = end + 1;
    return EndElement;
}

// The end of what starts at from and ends with terminator; end is where
// the terminator starts. Bounded as one value is.
bool WorkbookXmlReader::FindTerminator(QByteArrayView terminator, qsizetype from, qsizetype& end)
{
    qsizetype scan = from;
    for (;;) {
        const qsizetype at = QByteArrayView(m_buf).indexOf(terminator, scan);
        if (at >= 0) {
            end = at;
            if (end - from > m_limits.valueBytes)
                break;
            return true;
        }
        if (m_buf.size() - from > m_limits.valueBytes)
            break;
        scan = std::max(from, m_buf.size() - terminator.size() + 1);
        if (!Fill())
            return Fail(Failure::Damaged, QStringLiteral("Premature end of document."));
    }
    return Fail(Failure::TooLarge, QStringLiteral("A comment, section or instruction is larger than a data source can take."));
}

// Comments, processing instructions and CDATA sections; anything else that
// starts with "<!" is a document type declaration or part of one.
WorkbookXmlReader::TokenType WorkbookXmlReader::ReadMarkup()
{
    qsizetype end = 0;
    if (m_buf.constData()[m_pos + 1] == '?') {
        if (!FindTerminator("?>", m_pos + 2, end) || !CountNode())
            return Invalid;
        m_pos = end + 2;
        return NoToken;
    }
    Ensure(m_pos + 9);
    const QByteArrayView rest(m_buf.constData() + m_pos, m_buf.size() - m_pos);
    if (rest.startsWith("<!--")) {
        if (!FindTerminator("-->", m_pos + 4, end) || !CountNode())
            return Invalid;
        m_pos = end + 3;
        return NoToken;
    }
    if (rest.startsWith("<![CDATA[")) {
        if (m_openStarts.empty()) {
            Fail(Failure::Damaged, QStringLiteral("A CDATA section stands outside the document's element."));
            return Invalid;
        }
        const qsizetype begin = m_pos + 9;
        if (!FindTerminator("]]>", begin, end) || !CountNode())
            return Invalid;
        m_textBegin = begin;
        m_textLength = end - begin;
        m_bTextRaw = true;
        m_pos = end + 3;
        return Characters;
    }
    m_bDocumentType = true;
    Fail(Failure::Damaged, rest.startsWith("<!DOCTYPE")
                               ? QStringLiteral("The part declares a document type, which no workbook part does.")
                               : QStringLiteral("The part holds a declaration, which no workbook part does."));
    return Invalid;
}

// The text of bytes as read: predefined entities and character references
// replaced (not in CDATA), line ends made "\n", and in an attribute value
// tabs and line ends made spaces; as UTF-8 bytes, the bytes read themselves
// when nothing is to be replaced, else scratch. An unknown entity makes the
// part damaged.
QByteArrayView WorkbookXmlReader::DecodeBytes(qsizetype begin, qsizetype length, bool attribute, QByteArray& scratch)
{
    const char* s = m_buf.constData() + begin;
    const bool entities = attribute || !m_bTextRaw;
    qsizetype i = 0;
    for (; i < length; ++i) {
        const char c = s[i];
        if ((c == '&' && entities) || c == '\r' || (attribute && (c == '\t' || c == '\n')))
            break;
    }
    if (i == length)
        return QByteArrayView(s, length);
    scratch.truncate(0);
    scratch.append(s, i);
    for (; i < length; ++i) {
        const char c = s[i];
        if (c == '\r') {
            scratch += attribute ? ' ' : '\n';
            if (i + 1 < length && s[i + 1] == '\n')
                ++i;
        } else if (attribute && (c == '\t' || c == '\n')) {
            scratch += ' ';
        } else if (c == '&' && entities) {
            const void* semicolon = std::memchr(s + i + 1, ';', size_t(std::min<qsizetype>(length - i - 1, 12)));
            const char32_t character =
                semicolon ? EntityCharacter(s + i + 1, static_cast<const char*>(semicolon) - (s + i + 1)) : 0;
            if (!character) {
                Fail(Failure::Damaged, QStringLiteral("The part uses an entity that is not declared."));
                break;
            }
            AppendUtf8(scratch, character);
            i = static_cast<const char*>(semicolon) - s;
        } else {
            scratch += c;
        }
    }
    return QByteArrayView(scratch);
}

QString WorkbookXmlReader::Decode(qsizetype begin, qsizetype length, bool attribute)
{
    return QString::fromUtf8(DecodeBytes(begin, length, attribute, m_scratch));
}

QLatin1StringView WorkbookXmlReader::name() const
{
    const char* name;
    qsizetype length;
    if (m_token == StartElement) {
        name = m_buf.constData() + m_nameBegin;
        length = m_nameLength;
    } else if (m_token == EndElement) {
        name = m_endName.data();
        length = qsizetype(m_endName.size());
    } else {
        return QLatin1StringView();
    }
    const char* colon = FindByte(name, length, ':');
    if (colon) {
        const qsizetype prefix = colon - name + 1;
        name += prefix;
        length -= prefix;
    }
    return QLatin1StringView(name, length);
}

const WorkbookXmlReader::Attr* WorkbookXmlReader::FindAttribute(QLatin1StringView qualifiedName) const
{
    if (m_token != StartElement)
        return nullptr;
    for (const Attr& a : m_attrs) {
        if (QLatin1StringView(m_buf.constData() + a.name, a.nameLength) == qualifiedName)
            return &a;
    }
    return nullptr;
}

QString WorkbookXmlReader::Attribute(QLatin1StringView qualifiedName)
{
    const Attr* a = FindAttribute(qualifiedName);
    return a ? Decode(a->value, a->valueLength, true) : QString();
}

QByteArrayView WorkbookXmlReader::AttributeBytes(QLatin1StringView qualifiedName)
{
    const Attr* a = FindAttribute(qualifiedName);
    return a ? DecodeBytes(a->value, a->valueLength, true, m_scratch) : QByteArrayView();
}

QString WorkbookXmlReader::PrefixedAttribute(QLatin1StringView localName)
{
    if (m_token != StartElement)
        return QString();
    for (const Attr& a : m_attrs) {
        const QByteArrayView name(m_buf.constData() + a.name, a.nameLength);
        const qsizetype colon = name.indexOf(':');
        if (colon > 0 && name.first(colon) != "xmlns"
            && QLatin1StringView(name.data() + colon + 1, name.size() - colon - 1) == localName)
            return Decode(a.value, a.valueLength, true);
    }
    return QString();
}

QString WorkbookXmlReader::text()
{
    return m_token == Characters ? Decode(m_textBegin, m_textLength, false) : QString();
}

QString WorkbookXmlReader::ElementText()
{
    return QString::fromUtf8(ElementBytes());
}

QByteArrayView WorkbookXmlReader::ElementBytes()
{
    m_elementText.clear();
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        switch (Next()) {
        case Characters: {
            const QByteArrayView bytes = DecodeBytes(m_textBegin, m_textLength, false, m_scratch);
            m_elementText.append(bytes.data(), size_t(bytes.size()));
            if (qsizetype(m_elementText.size()) > m_limits.valueBytes) {
                Fail(Failure::TooLarge, QStringLiteral("A text is larger than a data source can take."));
                return QByteArrayView();
            }
            break;
        }
        case StartElement: ++depth; break;
        case EndElement: --depth; break;
        default: break;
        }
    }
    return QByteArrayView(m_elementText.data(), qsizetype(m_elementText.size()));
}
