#include "platform/CodePage.h"

#include <array>

namespace {

// Characters of the bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the control characters of the same number, so every byte
// survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The byte for a UTF-16 unit, or -1 when the code page has none.
inline int ByteFor(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

inline bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

namespace CodePage {

QByteArray FromUnicode(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char* dst = out.data();
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            dst[written++] = char(u);
            continue;
        }
        const int b = ByteFor(u);
        if (b >= 0) {
            dst[written++] = char(b);
            continue;
        }
        // A character outside the code page becomes one "?", also when it
        // takes two UTF-16 units.
        if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(units[i + 1]))
            ++i;
        dst[written++] = '?';
    }
    out.truncate(written);
    return out;
}

bool CanEncode(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (u >= 0x80 && ByteFor(u) < 0)
            return false;
    }
    return true;
}

QString ToUnicode(const QByteArray& ansi)
{
    QString out(ansi.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const uchar* src = reinterpret_cast<const uchar*>(ansi.constData());
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const uchar b = src[i];
        dst[i] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return out;
}

QChar ByteToChar(quint8 byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(byte);
}

} // namespace CodePage
