/*
 * Turns the XML of a workbook part into a stream of start, end and text tokens while holding
 * little more than the current token in memory. Bytes come in by chunks, are re-encoded to UTF-8
 * where needed and checked, and the scanners then work on that one buffer by offsets, since each
 * refill may move it. Namespaces are to be set before the first token; after that the caller asks
 * for one token at a time and reads names, attributes and text before asking for the next. Views
 * handed out point into the buffer or into shared scratch space, so they last no longer than that.
 * The first failure is final: it is kept, reading stops and every later request gives the same
 * invalid token.
 */
#include "output/WorkbookXmlReader.h"

#include <QHashFunctions>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// How much is asked of the device at a time.
constexpr qint64 kChunk = 64 * 1024;
// The longest XML declaration looked at for its encoding.
constexpr qsizetype kMaxDeclaration = 1024;
// The names XML gives the prefixes xml and xmlns.
constexpr QByteArrayView kXmlNamespace("http://www.w3.org/XML/1998/namespace");
constexpr QByteArrayView kXmlnsNamespace("http://www.w3.org/2000/xmlns/");

// memchr, with short spans (most values and texts of a sheet) looked
// through directly.
const char* FindByte(const char* p, qsizetype n, char c)
{
    // The first 16 bytes go through the loop and memchr gets the rest: with n = 20, bytes 0 to 15
    // are compared here and 16 to 19 there. An n of 0 gives nullptr without touching p.
    const qsizetype direct = std::min<qsizetype>(n, 16);
    for (qsizetype i = 0; i < direct; ++i) {
        if (p[i] == c)
            return p + i;
    }
    return n > direct ? static_cast<const char*>(std::memchr(p + direct, c, size_t(n - direct))) : nullptr;
}

// XML's four white space characters and no others; the C library's isspace would also take form
// feeds and vertical tabs.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte no name may hold.
bool EndsName(char c)
{
    // The same bytes are marked 4 in NameTable. Start tags are read by that table and end tags by
    // this function, so a change to one list needs the same change in the other.
    return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

// Applied to numeric references; CheckUtf8 holds the raw bytes to the same ranges. Zero is not
// among them, which lets EntityCharacter use 0 for "no character".
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Checks UTF-8 bytes: every sequence the shortest of a character XML
// allows. Gives how many bytes were checked (a sequence cut by the end of
// the bytes is left for later, unless they are the last), or -1 at the first
// that is not.
qsizetype CheckUtf8(const unsigned char* s, qsizetype n, bool last)
{
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    constexpr quint64 kSpace = 0x2020202020202020ULL;
    qsizetype i = 0;
    while (i < n) {
        // Eight bytes at a time while they are ASCII of 0x20 and up.
        while (i + 8 <= n) {
            // Copied rather than read through a cast pointer, as s + i need not be aligned. Byte
            // order does not matter: the test below only asks whether some byte of the eight is
            // out of range.
            quint64 w;
            std::memcpy(&w, s + i, 8);
            // The first half finds bytes of 0x80 and up. The second finds bytes below 0x20, whose
            // subtraction sets the high bit: 0x1F - 0x20 gives 0xFF, while 0x41 - 0x20 gives 0x21.
            // A borrow can mark a neighbouring byte too, but it takes a low byte to start one, so
            // the word was due for the slow path anyway. Tabs and line ends also land there and
            // are let through one by one.
            if ((w & kHigh) || ((w - kSpace) & ~w & kHigh))
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
                return -1;
            ++i;
            continue;
        }
        int length;
        char32_t character;
        // The range of the second byte alone; later bytes are plain 0x80 to 0xBF. Narrowing it for
        // four lead bytes keeps out what the length alone would let pass: E0 80 80 would be a long
        // form of NUL, and F4 90 80 80 would be U+110000.
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 are missing because they could only start long forms of ASCII. They fall
        // through to the refusal below, as do stray continuation bytes and F5 and up.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            character = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            character = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;   // shorter forms
            else if (c == 0xED)
                high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            character = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // past U+10FFFF
        } else {
            return -1;
        }
        // Of a sequence cut by the end of the bytes, the part at hand is still checked, so a wrong
        // byte fails now and not a chunk later.
        const qsizetype available = std::min<qsizetype>(length, n - i);
        for (qsizetype k = 1; k < available; ++k) {
            const unsigned char b = s[i + k];
            if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
                return -1;
            character = (character << 6) | (b & 0x3F);
        }
        // Returning the start of the cut sequence makes the next call see it whole: E2 82 at the
        // end of one chunk is left, and checked again as E2 82 AC once the next chunk is there.
        if (available < length)
            return last ? -1 : i;
        // The ranges above already keep out surrogates and anything past U+10FFFF; these two are
        // what remains of the characters XML forbids.
        if (character == 0xFFFE || character == 0xFFFF)
            return -1;
        i += length;
    }
    return n;
}

// The character of checked UTF-8 at s[i]; i moves past it.
char32_t DecodeAt(const char* s, qsizetype& i)
{
    // The byte at i must be a lead byte of 0x80 or more, and the whole sequence must have passed
    // CheckUtf8, because nothing is tested here. E2 82 AC gives 2, then 0x82, then 0x20AC.
    const unsigned char c = s[i];
    const int length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t character = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (int k = 1; k < length; ++k)
        character = (character << 6) | (s[i + k] & 0x3F);
    i += length;
    return character;
}

// The colon is left out although plain XML lets a name start with it: here it separates prefix
// from local name, and ScanName deals with it by itself.
bool IsNameStart(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
           || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
           || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
           || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// What may follow the first character: digits, '-', '.', the middle dot and combining marks on top
// of the starting characters.
bool IsNameChar(char32_t c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The ASCII bytes a name may start with (1) and hold (2), colons aside,
// and those that end a name (4: spaces and the markup around names).
struct NameTable {
    // The values are bits, so a letter with 3 may both start and continue a name. Bytes left at 0,
    // such as '!' or ':', neither belong to a name nor end one, and so make it invalid. The index
    // must be below 0x80; users of the table test that first.
    unsigned char kind[128] = {};
    constexpr NameTable()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            kind[c] = kind[c - 'a' + 'A'] = 3;
        kind[int('_')] = 3;
        for (int c = '0'; c <= '9'; ++c)
            kind[c] = 2;
        kind[int('-')] = kind[int('.')] = 2;
        for (char c : {' ', '\t', '\n', '\r', '/', '>', '=', '<', '"', '\'', '&'})
            kind[int(c)] = 4;
    }
};
constexpr NameTable kNames;

// Reads the qualified name that starts at p, as XML with namespaces allows
// it: where it ends (before the first byte that ends a name), and where its
// local name starts within it (0 without a prefix). -1 when it is empty or
// not a name XML allows.
qsizetype ScanName(const char* d, qsizetype p, qsizetype end, qsizetype& local)
{
    // While p equals part the current part is still empty, so the next character has to be one
    // that starts a name. For "r:id" the colon sets local to 2 and part to the 'i', and the result
    // is the position after 'd'.
    const qsizetype start = p;
    qsizetype part = p;
    local = 0;
    while (p < end) {
        const unsigned char c = d[p];
        if (c < 0x80) {
            const unsigned char kind = kNames.kind[c];
            if (kind & 4)
                break;
            if (c == ':') {
                // A second colon ("a:b:c") or one with nothing before it (":a") is refused here;
                // one with nothing after it ("a:") leaves p at part and is refused at the return.
                if (local || p == part)
                    return -1;
                local = p + 1 - start;
                part = ++p;
                continue;
            }
            // A digit has kind 2, so "a1" passes and "1a" does not.
            if (!(kind & (p == part ? 1 : 2)))
                return -1;
            ++p;
        } else {
            // Has to be worked out before DecodeAt, which moves p.
            const bool first = p == part;
            const char32_t character = DecodeAt(d, p);
            if (first ? !IsNameStart(character) : !IsNameChar(character))
                return -1;
        }
    }
    return p == part ? -1 : p;
}

// A name without a colon, as XML with namespaces allows it.
bool IsNCName(const char* s, qsizetype n)
{
    // Unlike ScanName, this takes the whole span or nothing: a byte that would end a name, or a
    // colon, has neither bit 1 nor bit 2 and gives false.
    if (n == 0)
        return false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        const bool first = i == 0;
        if (c < 0x80) {
            if (!(kNames.kind[c] & (first ? 1 : 2)))
                return false;
            ++i;
        } else {
            const char32_t character = DecodeAt(s, i);
            if (first ? !IsNameStart(character) : !IsNameChar(character))
                return false;
        }
    }
    return true;
}

// The character an entity reference stands for ("amp", "#38", "#x26"); 0
// for a name that is no predefined entity, or a number that is no
// character.
char32_t EntityCharacter(const char* name, qsizetype length)
{
    // Names are matched in their exact case, so "AMP" is no entity. These five are the whole set,
    // since ReadMarkup refuses the document type that could declare more.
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
    // Only a small 'x' marks a hexadecimal number, while its digits may be of either case. "#x26"
    // gives 2, then 2 * 16 + 6 = 38, the '&'.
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
        // Testing after each digit keeps value from wrapping round: it is at most 0x10FFFF before
        // the next multiplication, and sixteen times that fits in 32 bits however many digits
        // follow.
        if (value > 0x10FFFF)
            return 0;
    }
    return IsXmlChar(value) ? value : 0;
}

// The reference that starts at s[0] ('&'): how many bytes it takes, up to
// its ';', and the character it stands for; 0 when it is not a reference
// to a predefined entity or to a character. Looks no further than the
// letters, digits and '#' that follow the '&'.
qsizetype Reference(const char* s, qsizetype n, char32_t& character)
{
    // For "&amp;x" the scan stops at the ';' at index 4, the name is the 3 bytes before it, and 5
    // is returned. An empty name ("&;") gets 0 from EntityCharacter, and so does the whole
    // reference.
    qsizetype i = 1;
    for (; i < n && s[i] != ';'; ++i) {
        const unsigned char c = s[i];
        if (c >= 0x80 || !((kNames.kind[c] & 3) || c == '#'))
            return 0;
    }
    if (i >= n)
        return 0;
    character = EntityCharacter(s + 1, i - 1);
    return character ? i + 1 : 0;
}

// The character must be a valid one, as those from Reference are; surrogates would be written out
// as they come. U+20AC becomes E2 82 AC.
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

// The encoding an XML declaration names ("" when it names none).
QByteArray DeclaredEncoding(QByteArrayView declaration)
{
    // A loose search, run before the part can be decoded at all; the strict check of the
    // declaration's form follows in ReadMarkup. Anything it can't make out counts as no encoding
    // named, which leaves the part to be read as UTF-8.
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

// What follows "<?xml" in an XML declaration: a version, then an encoding
// and whether the part stands alone, each optional, in that order.
bool IsDeclaration(QByteArrayView s)
{
    // One position shared by the two lambdas below: each moves it past what it has recognised.
    qsizetype i = 0;
    const auto spaces = [&] {
        const qsizetype from = i;
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        return i > from;
    };
    // A pseudo-attribute of that name, its value in value.
    const auto pseudo = [&](QByteArrayView name, QByteArrayView& value) {
        const qsizetype from = i;
        // When the name is another one, the position goes back to before the spaces, so the next
        // optional pseudo-attribute can be tried at the same place and still finds the space it
        // needs.
        if (!spaces() || !s.sliced(i).startsWith(name)) {
            i = from;
            return false;
        }
        i += name.size();
        spaces();
        if (i >= s.size() || s[i] != '=')
            return false;
        ++i;
        spaces();
        if (i >= s.size() || (s[i] != '"' && s[i] != '\''))
            return false;
        const qsizetype close = s.indexOf(s[i], i + 1);
        if (close < 0)
            return false;
        value = s.sliced(i + 1, close - i - 1);
        i = close + 1;
        return true;
    };
    QByteArrayView value;
    // Takes "1." and at least one digit: "1.0" and "1.1" pass, "1." is too short and "2.0" starts
    // wrongly.
    if (!pseudo("version", value) || value.size() < 3 || !value.startsWith("1."))
        return false;
    for (qsizetype k = 2; k < value.size(); ++k) {
        if (value[k] < '0' || value[k] > '9')
            return false;
    }
    if (pseudo("encoding", value)) {
        if (value.isEmpty() || !((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z')))
            return false;
        for (char c : value) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
                return false;
        }
    }
    if (pseudo("standalone", value) && value != "yes" && value != "no")
        return false;
    // Space before the "?>" is fine; anything else left over, such as a pseudo-attribute out of
    // order, makes i stop short of the end.
    spaces();
    return i == s.size();
}

// One wording for both places that find bad bytes: the decoding of other encodings and the check
// of the UTF-8.
QString NotCharacters()
{
    return QStringLiteral("The part holds bytes that are not characters XML allows in its encoding.");
}

} // namespace

// Reads nothing yet; the device is first asked for bytes when the first token is.
WorkbookXmlReader::WorkbookXmlReader(QIODevice* device, const Limits& limits)
    : m_device(device)
    , m_limits(limits)
{
}

WorkbookXmlReader::WorkbookXmlReader(QIODevice* device)
    : WorkbookXmlReader(device, Limits())
{
}

WorkbookXmlReader::~WorkbookXmlReader() = default;

// Call it before the first Next(): a number is fixed when a prefix is bound and not looked up
// again. With own set to anything but kNoNamespace, Next() leaves out elements of other namespaces
// together with all they contain. If known lists one uri twice, the later number counts.
void WorkbookXmlReader::SetNamespaces(std::vector<Namespace> known, int own)
{
    m_known = std::move(known);
    m_own = own;
}

QString WorkbookXmlReader::ToString(QByteArrayView utf8)
{
    // The toolkit's conversion drops a byte-order mark at the start: each
    // one there is kept here as the character it is.
    qsizetype marks = 0;
    // A mark is three bytes, and each one counted was seen in full, so the slice can't start past
    // the end. EF BB BF EF BB BF 41 counts two and gives U+FEFF twice, then "A".
    while (utf8.sliced(3 * marks).startsWith("\xEF\xBB\xBF"))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(utf8);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(utf8.sliced(3 * marks));
}

// Returns false so that callers can report and leave in one statement. Only the first failure is
// kept: when Fill stops over bad bytes and its caller goes on to report a premature end, the
// message about the bytes stays. Marking the device as done keeps Fill from reading any further.
bool WorkbookXmlReader::Fail(Failure failure, const QString& why)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_strError = why;
    }
    m_token = Invalid;
    m_bDeviceDone = true;
    return false;
}

// Checks the bytes added to m_buf since the last time.
bool WorkbookXmlReader::CheckNewBytes()
{
    // Off until StartReading knows the encoding; before that the buffer may hold UTF-16, which
    // would fail a UTF-8 check.
    if (!m_bChecking)
        return true;
    // m_checked can lag behind the buffer's end by a cut sequence. Once the device is done no more
    // bytes can complete it, and CheckUtf8 then counts it as damage.
    const qsizetype checked = CheckUtf8(reinterpret_cast<const unsigned char*>(m_buf.constData()) + m_checked,
                                        m_buf.size() - m_checked, m_bDeviceDone);
    if (checked < 0)
        return Damaged(NotCharacters());
    m_checked += checked;
    return true;
}

// Appends raw bytes of the part's own encoding to m_buf as UTF-8.
bool WorkbookXmlReader::AppendDecoded(QByteArrayView raw, bool last)
{
    // Counted over the whole part, since a single chunk of UTF-16 may well end in the middle of a
    // code unit.
    m_nRawBytes += raw.size();
    QString text = (*m_decoder)(raw);
    // A pair split between two chunks is joined here: D83D held back from the last one and DE00 at
    // the start of this one make U+1F600. With the last bytes nothing is held back, so a high
    // surrogate without its partner reaches the check below.
    if (m_pendingHigh) {
        text.prepend(QChar(m_pendingHigh));
        m_pendingHigh = 0;
    }
    if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
        m_pendingHigh = text.back().unicode();
        text.chop(1);
    }
    if (m_decoder->hasError() || (last && m_bUtf16 && m_nRawBytes % 2))
        return Damaged(NotCharacters());
    // Surrogates only in pairs.
    const QChar* s = text.constData();
    // A proper pair is stepped over as one; a surrogate met in any other way stands alone and
    // can't be written as UTF-8.
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return Damaged(NotCharacters());
    }
    // Control characters and the like are not looked for here: Fill has CheckNewBytes go over
    // these bytes next.
    m_buf.append(text.toUtf8());
    return true;
}

// Appends what the device gives next, re-encoded to UTF-8 where the part
// is in another encoding. False at the end of the part, or when what came
// is damaged.
bool WorkbookXmlReader::Fill()
{
    // Any call may move m_buf, so callers keep offsets and fetch constData() again afterwards.
    if (m_bDeviceDone)
        return false;
    // Bytes in another encoding go to m_raw, which starts afresh each time; UTF-8 is read straight
    // onto the end of m_buf without a second copy.
    QByteArray& target = m_decoder ? m_raw : m_buf;
    const qsizetype size = m_decoder ? 0 : m_buf.size();
    target.resize(size + kChunk);
    const qint64 n = m_device->read(target.data() + size, kChunk);
    // Cuts off the room that was not filled; a failed read gives -1, which must not shorten what
    // was there before.
    target.resize(size + std::max<qint64>(n, 0));
    if (n <= 0)
        m_bDeviceDone = true;
    // Also runs when the device gave nothing, with last set: that is when a held surrogate or an
    // odd byte count comes to light.
    if (m_decoder && !AppendDecoded(m_raw, m_bDeviceDone))
        return false;
    if (!CheckNewBytes())
        return false;
    // True means bytes came in, not that m_buf grew: the decoder may be waiting for the rest of a
    // character. Callers therefore loop.
    return n > 0;
}

// Reads until m_buf holds end bytes; false when the part ends first.
bool WorkbookXmlReader::Ensure(qsizetype end)
{
    // end is an offset from the start of m_buf and not a count from m_pos. False can also mean the
    // new bytes were damaged.
    while (m_buf.size() < end) {
        if (!Fill())
            return false;
    }
    return true;
}

// The part's encoding, from its byte order mark or its XML declaration.
bool WorkbookXmlReader::StartReading()
{
    // The result is not needed: a part of fewer than four bytes is compared with what it has.
    Ensure(4);
    const QByteArrayView head(m_buf.constData(), std::min<qsizetype>(m_buf.size(), 4));
    QByteArray encoding;
    qsizetype skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        // With this mark encoding stays empty and the buffer does not start with "<?xml", so a
        // declared encoding is not looked up: the mark decides.
        skip = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        encoding = "UTF-16LE";
        skip = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        encoding = "UTF-16BE";
        skip = 2;
    } else if (head.startsWith(QByteArrayView("<\0?\0", 4))) {
        // No mark, but "<?" in two-byte units. The length is given because the zero bytes are part
        // of the pattern.
        encoding = "UTF-16LE";
    } else if (head.startsWith(QByteArrayView("\0<\0?", 4))) {
        encoding = "UTF-16BE";
    }
    if (encoding.isEmpty() && m_buf.startsWith("<?xml")) {
        // Stops at the end of the declaration, at the size limit or at the end of the part.
        // Without a "?>" no encoding is taken.
        while (m_buf.indexOf("?>") < 0 && m_buf.size() < kMaxDeclaration && Fill()) {
        }
        const qsizetype end = m_buf.indexOf("?>");
        if (end >= 0) {
            const QByteArray declared = DeclaredEncoding(QByteArrayView(m_buf.constData(), end));
            const QByteArray lower = declared.toLower();
            // UTF-8 needs no decoder: the bytes stay where they are and are checked in place.
            if (!declared.isEmpty() && lower != "utf-8" && lower != "utf8")
                encoding = declared;
        }
    }
    if (!encoding.isEmpty()) {
        // The mark is dropped here, once: the decoder keeps any other.
        m_decoder = std::make_unique<QStringDecoder>(encoding.constData(), QStringConverter::Flag::ConvertInitialBom);
        if (!m_decoder->isValid())
            return Damaged(QStringLiteral("The part is written in an encoding that cannot be read (%1).")
                               .arg(QString::fromLatin1(encoding)));
        m_bUtf16 = encoding.toUpper().startsWith("UTF-16");
        // What was read to find the encoding goes through the decoder as the first piece, and
        // m_buf starts again as UTF-8. As the mark has been cut off, skip returns to 0 for the new
        // buffer.
        const QByteArray raw = m_buf.mid(skip);
        m_buf.clear();
        if (!AppendDecoded(raw, m_bDeviceDone))
            return false;
        skip = 0;
    }
    // From here on the buffer is known to be UTF-8, so the bytes already in it get their first
    // check now and Fill sees to the later ones.
    m_pos = skip;
    m_checked = skip;
    m_bChecking = true;
    if (!CheckNewBytes())
        return false;
    // The prefix xml is bound from the start, and not counted.
    int number = kOtherNamespace;
    // A caller that lists XML's own namespace gets its number for attributes such as xml:space;
    // otherwise they count as kOtherNamespace.
    for (const Namespace& ns : m_known) {
        if (ns.uri == kXmlNamespace)
            number = ns.number;
    }
    // -1 marks an empty bucket. This must come before the first PushBinding, which links to
    // whatever the bucket holds.
    std::fill(std::begin(m_buckets), std::end(m_buckets), -1);
    PushBinding("xml", kXmlNamespace, number);
    return true;
}

WorkbookXmlReader::TokenType WorkbookXmlReader::Next()
{
    // Both are final: asking again gives the same answer and reads nothing.
    if (m_token == Invalid || m_token == EndDocument)
        return m_token;
    for (;;) {
        const TokenType token = NextToken();
        if (token == Invalid || token == EndDocument)
            return token;
        // Counts the open elements of the part being left out. For a foreign element with one
        // empty child it goes 1, 2, 1, 0, and the end that brings it to 0 is not handed out
        // either. Elements of the own namespace inside are left out too, and everything is still
        // parsed and checked.
        if (m_skipDepth > 0) {
            if (token == StartElement)
                ++m_skipDepth;
            else if (token == EndElement)
                --m_skipDepth;
            continue;
        }
        if (token == StartElement && m_own != kNoNamespace && m_ns != m_own) {
            m_skipDepth = 1;
            continue;
        }
        return token;
    }
}

WorkbookXmlReader::TokenType WorkbookXmlReader::NextToken()
{
    if (!m_bStarted) {
        m_bStarted = true;
        if (!StartReading())
            return m_token = Invalid;
    }
    // An empty element gives two tokens, so callers see the same start and end for <a/> as for
    // <a></a>. The end takes no bytes from the buffer.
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
        // Both positions are offsets into m_buf and have to move with its bytes. Name, attribute
        // and text offsets of the token before are not adjusted, as they end with it.
        m_checked -= m_pos;
        m_pos = 0;
    }
    for (;;) {
        // The part may end only here, between tokens, after its root element was seen and closed.
        // Ensure also gives false over bad bytes, hence the second look at m_failure.
        if (m_pos >= m_buf.size() && !Ensure(m_pos + 1)) {
            if (m_failure == Failure::None && (!m_open.empty() || !m_bRootSeen))
                Damaged(QStringLiteral("Premature end of document."));
            if (m_failure != Failure::None)
                return m_token = Invalid;
            return m_token = EndDocument;
        }
        TokenType token;
        if (m_buf.constData()[m_pos] != '<') {
            token = ReadText();
        } else if (!Ensure(m_pos + 2)) {
            Damaged(QStringLiteral("Premature end of document."));
            return m_token = Invalid;
        } else if (m_buf.constData()[m_pos + 1] == '/') {
            token = ReadEndTag();
        } else if (m_buf.constData()[m_pos + 1] == '?' || m_buf.constData()[m_pos + 1] == '!') {
            token = ReadMarkup();
        } else {
            token = ReadStartTag();
        }
        // Set even for comments and white space that give no token, because an XML declaration
        // must be the very first thing in the part.
        m_bAnyToken = true;
        if (m_failure != Failure::None)
            return m_token = Invalid;
        // Comments, instructions and white space outside the root yield NoToken, and the loop goes
        // on to what follows them.
        if (token != NoToken)
            return m_token = token;
    }
}

// Every '&' in s starts a reference to a predefined entity or a character.
bool WorkbookXmlReader::CheckReferences(const char* s, qsizetype length)
{
    // Passing here is what lets DecodeBytes replace references later without reporting errors of
    // its own.
    const char* end = s + length;
    for (const char* amp = FindByte(s, length, '&'); amp; amp = FindByte(amp, end - amp, '&')) {
        char32_t character = 0;
        const qsizetype taken = Reference(amp, end - amp, character);
        if (!taken)
            return Damaged(QStringLiteral("The part uses an entity that is not declared, or a reference to no character."));
        // Goes on after the ';', so what a reference stands for is not taken for the start of
        // another: "&#38;lt;" is one reference and then plain text.
        amp += taken;
    }
    return true;
}

WorkbookXmlReader::TokenType WorkbookXmlReader::ReadText()
{
    // Kept as offsets, as Fill may move the buffer under a pointer.
    const qsizetype begin = m_pos;
    qsizetype scan = m_pos;
    qsizetype end;
    for (;;) {
        const char* lt = FindByte(m_buf.constData() + scan, m_buf.size() - scan, '<');
        if (lt) {
            end = lt - m_buf.constData();
            break;
        }
        // Everything so far holds no '<', so after a refill the search goes on from here and not
        // from the beginning.
        scan = m_buf.size();
        // A text that is already too long is not read to its end. If the part ends instead, what
        // is left is the text, and the next call reports any element still open.
        if (scan - begin > m_limits.valueBytes || !Fill()) {
            end = m_buf.size();
            break;
        }
    }
    if (m_failure != Failure::None)
        return Invalid;
    if (end - begin > m_limits.valueBytes) {
        Fail(Failure::TooLarge, QStringLiteral("A text is larger than a data source can take."));
        return Invalid;
    }
    m_pos = end;
    const char* s = m_buf.constData() + begin;
    const qsizetype length = end - begin;
    if (m_open.empty()) {
        // Outside the root nothing but white space may stand. A '&' is refused here as well, so
        // references need no check.
        for (qsizetype i = 0; i < length; ++i) {
            if (!IsSpace(s[i])) {
                Damaged(QStringLiteral("Text stands outside the document's element."));
                return Invalid;
            }
        }
        return NoToken;
    }
    if (!CheckReferences(s, length))
        return Invalid;
    // "]]>" ends a CDATA section and nothing else.
    for (const char* b = FindByte(s, length, ']'); b; b = FindByte(b + 1, s + length - b - 1, ']')) {
        if (b + 2 < s + length && b[1] == ']' && b[2] == '>') {
            Damaged(QStringLiteral("A text holds \"]]>\"."));
            return Invalid;
        }
    }
    // Only the place is noted; the bytes are decoded when text() or ElementBytes() asks, so unused
    // texts cost nothing.
    m_textBegin = begin;
    m_textLength = length;
    m_bTextRaw = false;
    return Characters;
}

// Finds the '>' that ends the tag starting at m_pos, with every bound on a
// tag checked on the bytes as they come in: its bytes outside values, each
// value's bytes and the number of its attributes.
bool WorkbookXmlReader::FindTagEnd(qsizetype& end)
{
    // Quotes are followed so that a '>' within a value does not end the tag: in <a b="x>y"> the
    // second one does. Start and end tags both come through here.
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
                    // All bytes at hand belong to the value; after the refill the search goes on
                    // from this offset.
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
            // Only a '<' outside quotes is caught here; one inside a value is found by
            // ReadStartTag.
            if (c == '<')
                return Damaged(QStringLiteral("A tag is not closed."));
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
        // Tested before reading more, so a value whose closing quote does not come stops at the
        // limit instead of filling memory.
        if (quote && size - valueStart > m_limits.valueBytes)
            return Fail(Failure::TooLarge, QStringLiteral("An attribute value is larger than a data source can take."));
        if (!Fill())
            return Damaged(QStringLiteral("Premature end of document."));
    }
}

int WorkbookXmlReader::FindBinding(QByteArrayView prefix) const
{
    // A bucket leads to its newest binding and each binding to the next older one, so a prefix
    // declared again in an inner element hides the outer declaration. -1 when the prefix is not
    // bound.
    const int bucket = int(qHash(prefix, QHashSeed::globalSeed()) % kBuckets);
    for (int i = m_buckets[bucket]; i >= 0; i = m_bindings[size_t(i)].next) {
        const Binding& b = m_bindings[size_t(i)];
        if (b.prefixLength == prefix.size() && std::memcmp(m_nsText.data() + b.prefix, prefix.data(), size_t(prefix.size())) == 0)
            return i;
    }
    return -1;
}

void WorkbookXmlReader::PushBinding(QByteArrayView prefix, QByteArrayView uri, int number)
{
    // Prefix and uri are stored one after the other in m_nsText and addressed by offset, since the
    // text may move as it grows. The prefix comes first: PopOpen cuts the text at the first prefix
    // it drops.
    const qsizetype at = qsizetype(m_nsText.size());
    m_nsText.append(prefix.data(), size_t(prefix.size()));
    m_nsText.append(uri.data(), size_t(uri.size()));
    const int bucket = int(qHash(prefix, QHashSeed::globalSeed()) % kBuckets);
    // Keeps the uri's hash for CheckDuplicates, and the bucket's former head, which PopOpen puts
    // back.
    m_bindings.push_back({at, prefix.size(), at + prefix.size(), uri.size(), number, qHash(uri), bucket, m_buckets[bucket]});
    m_buckets[bucket] = int(m_bindings.size()) - 1;
}

// Binds the prefixes the tag's attributes from firstAttr on declare
// (marked with binding -2), as XML's namespaces allow them.
bool WorkbookXmlReader::DeclareNamespaces(qsizetype firstAttr)
{
    // Runs before any prefix of the tag is looked up, because a tag may use a prefix that it
    // declares itself.
    const char* d = m_buf.constData();
    for (size_t i = size_t(firstAttr); i < m_attrs.size(); ++i) {
        const Attr& a = m_attrs[i];
        if (a.binding != -2)
            continue;
        // For xmlns:r the local name starts at 6 and the prefix is "r"; a plain xmlns has no local
        // part and gives the empty prefix, the default namespace.
        const QByteArrayView prefix = a.local ? QByteArrayView(d + a.name + a.local, a.nameLength - a.local) : QByteArrayView();
        // The view may lie in m_scratch; PushBinding copies it before the next attribute is
        // decoded.
        const QByteArrayView uri = DecodeBytes(a.value, a.valueLength, true, m_scratch);
        const bool xmlPrefix = prefix == "xml";
        // In order: the prefix xmlns can't be declared; xml goes with its own uri and that uri
        // with no other prefix; the uri of xmlns can't be bound; and a prefix can't be unbound by
        // an empty uri, which only the default namespace may have.
        if (prefix == "xmlns" || (xmlPrefix != (uri == kXmlNamespace)) || uri == kXmlnsNamespace
            || (!prefix.isEmpty() && uri.isEmpty()))
            return Damaged(QStringLiteral("A namespace is declared as XML does not allow."));
        // Correct but without effect: StartReading bound it already.
        if (xmlPrefix)
            continue;
        // xmlns="" takes the elements below back to no namespace.
        int number = uri.isEmpty() ? kNoNamespace : kOtherNamespace;
        for (const Namespace& ns : m_known) {
            if (ns.uri == uri)
                number = ns.number;
        }
        PushBinding(prefix, uri, number);
    }
    return true;
}

// No two attributes of the tag have one name: the same local name in the
// same namespace, whatever prefixes they are written with.
bool WorkbookXmlReader::CheckDuplicates()
{
    const char* d = m_buf.constData();
    // Declarations are compared by their full written names and match only each other. Other
    // attributes need equal local names and then either no prefix on both or prefixes bound to
    // equal uris: with x and y bound to one uri, x:id and y:id are the same attribute.
    const auto same = [&](const Attr& a, const Attr& b) {
        if (a.binding == -2 || b.binding == -2)
            return a.binding == b.binding && QByteArrayView(d + a.name, a.nameLength) == QByteArrayView(d + b.name, b.nameLength);
        if (QByteArrayView(d + a.name + a.local, a.nameLength - a.local)
            != QByteArrayView(d + b.name + b.local, b.nameLength - b.local))
            return false;
        if (a.binding < 0 || b.binding < 0)
            return a.binding == b.binding;
        const Binding& x = m_bindings[size_t(a.binding)];
        const Binding& y = m_bindings[size_t(b.binding)];
        return QByteArrayView(m_nsText.data() + x.uri, x.uriLength) == QByteArrayView(m_nsText.data() + y.uri, y.uriLength);
    };
    const size_t n = m_attrs.size();
    // At most 28 comparisons for 8 attributes, which needs no sorting.
    if (n <= 8) {
        for (size_t i = 1; i < n; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (same(m_attrs[i], m_attrs[j]))
                    return Damaged(QStringLiteral("A tag holds an attribute twice."));
            }
        }
        return true;
    }
    // Many attributes: sorted by a hash of their names, so only those of
    // one hash are compared.
    m_keys.clear();
    // Whatever counts as the same above must get the same key here, or the pair would be missed.
    // That is why the key takes the uri's hash and not the prefix.
    for (size_t i = 0; i < n; ++i) {
        const Attr& a = m_attrs[i];
        quint64 key;
        if (a.binding == -2)
            key = qHash(QByteArrayView(d + a.name, a.nameLength), 1);
        else
            key = qHash(QByteArrayView(d + a.name + a.local, a.nameLength - a.local))
                  ^ (a.binding < 0 ? 0 : m_bindings[size_t(a.binding)].hash * 31);
        m_keys.emplace_back(key, int(i));
    }
    std::sort(m_keys.begin(), m_keys.end());
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && m_keys[j].first == m_keys[i].first)
            ++j;
        // Equal keys may still be a chance meeting of hashes, so each pair in the run is compared
        // in full.
        for (size_t x = i + 1; x < j; ++x) {
            for (size_t y = i; y < x; ++y) {
                if (same(m_attrs[size_t(m_keys[x].second)], m_attrs[size_t(m_keys[y].second)]))
                    return Damaged(QStringLiteral("A tag holds an attribute twice."));
            }
        }
        i = j;
    }
    return true;
}

WorkbookXmlReader::TokenType WorkbookXmlReader::ReadStartTag()
{
    // After this the whole tag is in the buffer and nothing below reads more, so the pointer d
    // stays valid to the end of the method.
    qsizetype end = 0;
    if (!FindTagEnd(end))
        return Invalid;
    if (m_bRootSeen && m_open.empty()) {
        Damaged(QStringLiteral("Extra content at the end of the document."));
        return Invalid;
    }
    const char* d = m_buf.constData();
    const qsizetype nameBegin = m_pos + 1;
    qsizetype local = 0;
    qsizetype p = ScanName(d, nameBegin, end, local);
    if (p < 0) {
        Damaged(QStringLiteral("A name is not one XML allows."));
        return Invalid;
    }
    const qsizetype nameLength = p - nameBegin;
    m_attrs.clear();
    bool empty = false;
    int declarations = 0;
    for (;;) {
        const qsizetype spaceBegin = p;
        while (p < end && IsSpace(d[p]))
            ++p;
        // White space is required before each attribute: b="1"c="2" is refused.
        const bool spaced = p > spaceBegin;
        if (p == end)
            break;
        // A '/' is accepted only right before the '>'.
        if (d[p] == '/') {
            if (p + 1 != end) {
                Damaged(QStringLiteral("A tag is not well-formed."));
                return Invalid;
            }
            empty = true;
            break;
        }
        const qsizetype attrBegin = p;
        qsizetype attrLocal = 0;
        p = ScanName(d, attrBegin, end, attrLocal);
        if (p < 0) {
            Damaged(QStringLiteral("A name is not one XML allows."));
            return Invalid;
        }
        const qsizetype attrLength = p - attrBegin;
        while (p < end && IsSpace(d[p]))
            ++p;
        if (!spaced || p == end || d[p] != '=') {
            Damaged(QStringLiteral("A tag is not well-formed."));
            return Invalid;
        }
        ++p;
        while (p < end && IsSpace(d[p]))
            ++p;
        if (p == end || (d[p] != '"' && d[p] != '\'')) {
            Damaged(QStringLiteral("An attribute value is not quoted."));
            return Invalid;
        }
        const char quote = d[p++];
        const char* close = FindByte(d + p, end - p, quote);
        if (!close) {
            Damaged(QStringLiteral("A tag is not well-formed."));
            return Invalid;
        }
        const qsizetype valueEnd = close - d;
        bool lt = false, amp = false;
        if (valueEnd - p <= 16) {
            for (qsizetype i = p; i < valueEnd; ++i) {
                lt |= d[i] == '<';
                amp |= d[i] == '&';
            }
        } else {
            lt = std::memchr(d + p, '<', size_t(valueEnd - p));
            amp = std::memchr(d + p, '&', size_t(valueEnd - p));
        }
        if (lt) {
            Damaged(QStringLiteral("An attribute value holds '<'."));
            return Invalid;
        }
        if (amp && !CheckReferences(d + p, valueEnd - p))
            return Invalid;
        const QByteArrayView attrName(d + attrBegin, attrLength);
        // attrLocal counts the colon, so one less gives the bare prefix: in "xmlns:r" it is 6 and
        // the first 5 bytes are "xmlns".
        const bool declaration = attrLocal ? attrName.first(attrLocal - 1) == "xmlns" : attrName == "xmlns";
        if (declaration)
            ++declarations;
        // The binding is -2 for a declaration and -1 for now for the rest; prefixed ones get
        // theirs below. Those without a prefix keep kNoNamespace, as a default namespace does not
        // apply to attributes.
        m_attrs.push_back({attrBegin, attrLength, attrLocal, p, valueEnd - p, kNoNamespace, declaration ? -2 : -1});
        p = valueEnd + 1;
    }
    // The 1 taken off is the prefix xml, bound from the start. Declarations are counted before
    // they are bound, so the limit is not passed even for a moment.
    if (int(m_bindings.size()) - 1 + declarations > m_limits.namespacesInScope) {
        Fail(Failure::TooLarge, QStringLiteral("The part declares more namespaces than a workbook does."));
        return Invalid;
    }
    if (m_open.size() >= size_t(m_limits.depth)) {
        Fail(Failure::TooLarge, QStringLiteral("The elements nest too deeply."));
        return Invalid;
    }
    const size_t firstBinding = m_bindings.size();
    if (declarations && !DeclareNamespaces(0))
        return Invalid;
    // The element's namespace: its prefix's, or the default one.
    int defaultBinding = m_open.empty() ? -1 : m_open.back().defaultBinding;
    for (size_t b = firstBinding; b < m_bindings.size(); ++b) {
        if (m_bindings[b].prefixLength == 0)
            defaultBinding = int(b);
    }
    const int elementBinding = local ? FindBinding(QByteArrayView(d + nameBegin, local - 1)) : defaultBinding;
    if (local && elementBinding < 0) {
        Damaged(QStringLiteral("A prefix is used that is not declared."));
        return Invalid;
    }
    if (local && QByteArrayView(d + nameBegin, local - 1) == "xmlns") {
        Damaged(QStringLiteral("An element is named with the prefix xmlns."));
        return Invalid;
    }
    for (Attr& a : m_attrs) {
        if (a.binding == -2 || !a.local)
            continue;
        a.binding = FindBinding(QByteArrayView(d + a.name, a.local - 1));
        if (a.binding < 0) {
            Damaged(QStringLiteral("A prefix is used that is not declared."));
            return Invalid;
        }
        a.ns = m_bindings[size_t(a.binding)].number;
    }
    // Has to wait until the prefixes are resolved, since attributes are compared by namespace and
    // not by prefix.
    if (m_attrs.size() > 1 && !CheckDuplicates())
        return Invalid;
    m_ns = elementBinding < 0 ? kNoNamespace : m_bindings[size_t(elementBinding)].number;
    // The names of elements closed since are dropped now (the last one's
    // was the end's name until this token).
    m_openNames.resize(size_t(m_nOpenNames));
    // Holds what the end tag needs: where the name lies, how many bindings to undo, and the
    // namespace and default binding of the content.
    m_open.push_back({m_nOpenNames, local, int(m_bindings.size() - firstBinding), m_ns, defaultBinding});
    // A copy, because the start tag's bytes may be dropped from m_buf long before the end tag
    // arrives.
    m_openNames.append(d + nameBegin, size_t(nameLength));
    m_nOpenNames += nameLength;
    m_elementBinding = elementBinding;
    m_bRootSeen = true;
    m_nameBegin = nameBegin;
    m_nameLength = nameLength;
    m_localBegin = nameBegin + local;
    m_bPendingEnd = empty;
    // Moves on past the '>', while name and attributes still refer to the tag's bytes; these stay
    // in place until the next token is read.
    m_pos = end + 1;
    return StartElement;
}

// Closes the innermost element; its name is the end's.
void WorkbookXmlReader::PopOpen()
{
    const Open& open = m_open.back();
    // Its name stays where it is until the next start tag.
    m_endBegin = open.name;
    // Names lie end to end, so the innermost runs up to m_nOpenNames. With "row" and "c" open that
    // is 4; closing "c" gives start 3 and length 1, and leaves 3.
    m_endLength = m_nOpenNames - open.name;
    m_endLocal = open.local;
    m_ns = open.ns;
    m_nOpenNames = open.name;
    // Bindings are taken off newest first, so that each bucket gets back the head it had before
    // the element, even when several of them share one.
    if (open.bindings) {
        const size_t first = m_bindings.size() - size_t(open.bindings);
        for (size_t b = m_bindings.size(); b-- > first;)
            m_buckets[m_bindings[b].bucket] = m_bindings[b].next;
        m_nsText.resize(size_t(m_bindings[first].prefix));
        m_bindings.resize(first);
    }
    // Last, as open refers to the entry this removes.
    m_open.pop_back();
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
    // Compared byte for byte with the start tag's name, prefix included. That name was valid, so
    // an equal one needs no check of its own.
    const QByteArrayView name(d + nameBegin, p - nameBegin);
    while (p < end && IsSpace(d[p]))
        ++p;
    // Only white space may follow the name, which keeps attributes out of end tags.
    if (p != end || m_open.empty()
        || name != QByteArrayView(m_openNames.data() + m_open.back().name, m_nOpenNames - m_open.back().name)) {
        Damaged(QStringLiteral("An end tag does not match its start tag."));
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
        // Steps back by one byte less than the terminator, so one split between chunks is found:
        // with "--" at the end of the buffer the search starts again at those two. It does not go
        // before from, so the dashes of "<!--" can't help to close the comment.
        scan = std::max(from, m_buf.size() - terminator.size() + 1);
        if (!Fill())
            return Damaged(QStringLiteral("Premature end of document."));
    }
    return Fail(Failure::TooLarge, QStringLiteral("A comment, section or instruction is larger than a data source can take."));
}

// Comments, processing instructions (the XML declaration among them) and
// CDATA sections; anything else that starts with "<!" is a document type
// declaration or part of one.
WorkbookXmlReader::TokenType WorkbookXmlReader::ReadMarkup()
{
    qsizetype end = 0;
    if (m_buf.constData()[m_pos + 1] == '?') {
        if (!FindTerminator("?>", m_pos + 2, end))
            return Invalid;
        const char* d = m_buf.constData();
        qsizetype p = m_pos + 2;
        while (p < end && !IsSpace(d[p]))
            ++p;
        const QByteArrayView target(d + m_pos + 2, p - m_pos - 2);
        // Any spelling of xml is reserved as a target: "XML" is refused, and "xml" is the
        // declaration. A longer target such as xml-stylesheet is an ordinary instruction.
        if (target.compare("xml", Qt::CaseInsensitive) == 0) {
            if (target != "xml" || m_bAnyToken) {
                Damaged(QStringLiteral("An XML declaration stands elsewhere than at the start of the part."));
                return Invalid;
            }
            // The encoding was already used in StartReading; only the form is checked now.
            if (!IsDeclaration(QByteArrayView(d + p, end - p))) {
                Damaged(QStringLiteral("The XML declaration is not well-formed."));
                return Invalid;
            }
        } else if (!IsNCName(target.data(), target.size())) {
            Damaged(QStringLiteral("A name is not one XML allows."));
            return Invalid;
        }
        m_pos = end + 2;
        return NoToken;
    }
    // Nine bytes are the length of "<![CDATA[". Fewer may be left, and the comparisons then work
    // with those.
    Ensure(m_pos + 9);
    const QByteArrayView rest(m_buf.constData() + m_pos, m_buf.size() - m_pos);
    if (rest.startsWith("<!--")) {
        if (!FindTerminator("-->", m_pos + 4, end))
            return Invalid;
        // Built anew from m_buf: FindTerminator may have read more and moved the buffer, after
        // which rest is no longer valid.
        const QByteArrayView comment(m_buf.constData() + m_pos + 4, end - m_pos - 4);
        // The second test catches a comment ending in "--->", whose extra dash lies just before
        // the terminator.
        if (comment.contains("--") || comment.endsWith('-')) {
            Damaged(QStringLiteral("A comment holds \"--\"."));
            return Invalid;
        }
        m_pos = end + 3;
        return NoToken;
    }
    if (rest.startsWith("<![CDATA[")) {
        if (m_open.empty()) {
            Damaged(QStringLiteral("A CDATA section stands outside the document's element."));
            return Invalid;
        }
        const qsizetype begin = m_pos + 9;
        if (!FindTerminator("]]>", begin, end))
            return Invalid;
        m_textBegin = begin;
        m_textLength = end - begin;
        // Tells DecodeBytes to leave every '&' as it stands; line ends are still made "\n".
        m_bTextRaw = true;
        m_pos = end + 3;
        return Characters;
    }
    // Kept apart from the failure itself, as a note that a "<!" declaration was the cause.
    m_bDocumentType = true;
    Damaged(rest.startsWith("<!DOCTYPE") ? QStringLiteral("The part declares a document type, which no workbook part does.")
                                         : QStringLiteral("The part holds a declaration, which no workbook part does."));
    return Invalid;
}

// The text of bytes as read: predefined entities and character references
// replaced (not in CDATA), line ends made "\n", and in an attribute value
// tabs and line ends made spaces; as UTF-8 bytes, the bytes read themselves
// when nothing is to be replaced, else scratch. References were checked as
// the bytes were read.
QByteArrayView WorkbookXmlReader::DecodeBytes(qsizetype begin, qsizetype length, bool attribute, QByteArray& scratch)
{
    const char* s = m_buf.constData() + begin;
    // m_bTextRaw describes the last text token, so it must not count for attributes: they have
    // their references replaced even after a CDATA section.
    const bool entities = attribute || !m_bTextRaw;
    qsizetype i = 0;
    for (; i < length; ++i) {
        const char c = s[i];
        if ((c == '&' && entities) || c == '\r' || (attribute && (c == '\t' || c == '\n')))
            break;
    }
    // The usual case: nothing to replace, so the caller gets a view of m_buf without a copy.
    if (i == length)
        return QByteArrayView(s, length);
    scratch.truncate(0);
    scratch.append(s, i);
    for (; i < length; ++i) {
        const char c = s[i];
        if (c == '\r') {
            scratch += attribute ? ' ' : '\n';
            // "a\r\nb" gives one line end, or one space in an attribute, and not two.
            if (i + 1 < length && s[i + 1] == '\n')
                ++i;
        } else if (attribute && (c == '\t' || c == '\n')) {
            scratch += ' ';
        } else if (c == '&' && entities) {
            char32_t character = 0;
            const qsizetype taken = Reference(s + i, length - i, character);
            if (!taken)
                break;
            // Goes straight to the output, so a "&#10;" in an attribute stays a line end while one
            // typed as such becomes a space.
            AppendUtf8(scratch, character);
            // One less than the reference's length, as the loop adds the last step: 4 for the five
            // bytes of "&amp;".
            i += taken - 1;
        } else {
            scratch += c;
        }
    }
    return QByteArrayView(scratch);
}

QString WorkbookXmlReader::Decode(qsizetype begin, qsizetype length, bool attribute)
{
    return ToString(DecodeBytes(begin, length, attribute, m_scratch));
}

QLatin1StringView WorkbookXmlReader::name() const
{
    // The name without its prefix: of "x:row", 5 bytes with the local part at 2, the last 3 are
    // given. An end's name comes from m_openNames, since its start tag may have left m_buf. Either
    // view is good until the next token.
    if (m_token == StartElement)
        return QLatin1StringView(m_buf.constData() + m_localBegin, m_nameLength - (m_localBegin - m_nameBegin));
    if (m_token == EndElement)
        return QLatin1StringView(m_openNames.data() + m_endBegin + m_endLocal, m_endLength - m_endLocal);
    return QLatin1StringView();
}

int WorkbookXmlReader::namespaceNumber() const
{
    return m_token == StartElement || m_token == EndElement ? m_ns : kNoNamespace;
}

QByteArrayView WorkbookXmlReader::namespaceUri() const
{
    // Empty at an end tag, whose own bindings are already undone; namespaceNumber() still works
    // there.
    if (m_token != StartElement || m_elementBinding < 0)
        return QByteArrayView();
    const Binding& b = m_bindings[size_t(m_elementBinding)];
    return QByteArrayView(m_nsText.data() + b.uri, b.uriLength);
}

const WorkbookXmlReader::Attr* WorkbookXmlReader::FindAttribute(int ns, QLatin1StringView localName) const
{
    // Namespace declarations are passed over. An attribute written without a prefix is found under
    // kNoNamespace, whatever namespace its element is in.
    if (m_token != StartElement)
        return nullptr;
    for (const Attr& a : m_attrs) {
        if (a.binding != -2 && a.ns == ns
            && QLatin1StringView(m_buf.constData() + a.name + a.local, a.nameLength - a.local) == localName)
            return &a;
    }
    return nullptr;
}

QString WorkbookXmlReader::Attribute(int ns, QLatin1StringView localName)
{
    const Attr* a = FindAttribute(ns, localName);
    return a ? Decode(a->value, a->valueLength, true) : QString();
}

QByteArrayView WorkbookXmlReader::AttributeBytes(int ns, QLatin1StringView localName)
{
    // The view may lie in m_scratch, which the next decoded attribute or text overwrites: use or
    // copy it before asking for another.
    const Attr* a = FindAttribute(ns, localName);
    return a ? DecodeBytes(a->value, a->valueLength, true, m_scratch) : QByteArrayView();
}

QString WorkbookXmlReader::text()
{
    // One token's text only. A comment or CDATA section splits an element's text into several
    // tokens, which ElementText() joins.
    return m_token == Characters ? Decode(m_textBegin, m_textLength, false) : QString();
}

QString WorkbookXmlReader::ElementText()
{
    return ToString(ElementBytes());
}

QByteArrayView WorkbookXmlReader::ElementBytes()
{
    // To be called at a start tag; it reads up to the matching end, which is then the current
    // token. Text of inner elements is joined in: <t>a<b>b</b>c</t> gives "abc". The view lasts
    // until the next call, which reuses m_elementText.
    m_elementText.clear();
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        switch (Next()) {
        case Characters: {
            const QByteArrayView bytes = DecodeBytes(m_textBegin, m_textLength, false, m_scratch);
            m_elementText.append(bytes.data(), size_t(bytes.size()));
            // Each token kept to this limit by itself; the sum of many has to be held to it here.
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
