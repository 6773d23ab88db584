#include "output/SpreadsheetNumberFormat.h"

#include "output/DataSourceBackend.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <vector>

namespace {

// The last day a date can be, 9999-12-31, as a serial day number of the
// 1900 or the 1904 count.
qint64 LastSerialDay(bool b1904)
{
    return b1904 ? 2957003 : 2958465;
}

NumberFormatKind BuiltInKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57
        || id == 58)
        return NumberFormatKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47)
        return NumberFormatKind::Time;
    // East Asian formats that show a date in one language and a time of
    // day in another: both, so neither is lost.
    if (id == 22 || id == 34 || id == 35 || id == 55 || id == 56)
        return NumberFormatKind::DateTime;
    if (id == 46)
        return NumberFormatKind::Elapsed;
    return NumberFormatKind::Number;
}

bool StartsWithNoCase(QStringView code, qsizetype at, QLatin1StringView word)
{
    return code.size() - at >= word.size() && code.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The part of the date, 1900 or 1904 counting, as a serial day number.
qint64 SerialDay(QDate date, bool b1904)
{
    if (b1904)
        return QDate(1904, 1, 1).daysTo(date);
    // Day 60 is the 29th of February 1900, which never was: days before
    // March 1900 count from the last day of 1899.
    if (date < QDate(1900, 3, 1))
        return QDate(1899, 12, 31).daysTo(date);
    return QDate(1899, 12, 30).daysTo(date);
}

QString DateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Two digits, from text at; -1 when there are none.
int TwoDigits(QStringView text, qsizetype at)
{
    if (at + 2 > text.size() || !text[at].isDigit() || !text[at + 1].isDigit()
        || text[at].unicode() > '9' || text[at + 1].unicode() > '9')
        return -1;
    return (text[at].unicode() - '0') * 10 + (text[at + 1].unicode() - '0');
}

// "hh:mm[:ss[.fff]]" from at; the milliseconds of the day, -1 for no time.
qint64 ParseIsoTime(QStringView text, qsizetype& at)
{
    const int hours = TwoDigits(text, at);
    if (hours < 0 || hours > 24 || at + 2 >= text.size() || text[at + 2] != QLatin1Char(':'))
        return -1;
    const int minutes = TwoDigits(text, at + 3);
    if (minutes < 0 || minutes > 59)
        return -1;
    at += 5;
    int seconds = 0;
    qint64 milliseconds = 0;
    if (at < text.size() && text[at] == QLatin1Char(':')) {
        seconds = TwoDigits(text, at + 1);
        if (seconds < 0 || seconds > 60)
            return -1;
        at += 3;
        if (at < text.size() && (text[at] == QLatin1Char('.') || text[at] == QLatin1Char(','))) {
            ++at;
            qint64 scale = 100;
            const qsizetype digits = at;
            while (at < text.size() && text[at].unicode() >= '0' && text[at].unicode() <= '9') {
                milliseconds += (text[at].unicode() - '0') * scale;
                scale /= 10;
                ++at;
            }
            if (at == digits)
                return -1;
        }
    }
    const qint64 total = ((hours * 60 + minutes) * 60 + qint64(seconds)) * 1000 + milliseconds;
    return total > 86400000 ? -1 : total;
}

// A condition ("<1", ">=100", "=0", "<>5") into the section; false when
// the text is none.
bool ReadCondition(QStringView text, NumberFormatSection& section)
{
    using Test = NumberFormatSection::Test;
    const std::pair<QLatin1StringView, Test> tests[] = {
        {QLatin1StringView("<>"), Test::NotEqual}, {QLatin1StringView("<="), Test::LessOrEqual},
        {QLatin1StringView(">="), Test::GreaterOrEqual}, {QLatin1StringView("<"), Test::Less},
        {QLatin1StringView(">"), Test::Greater}, {QLatin1StringView("="), Test::Equal},
    };
    for (const auto& [sign, test] : tests) {
        if (!text.startsWith(sign))
            continue;
        bool ok = false;
        const double bound = text.sliced(sign.size()).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(bound))
            return false;
        section.test = test;
        section.bound = bound;
        return true;
    }
    return false;
}

// One section of a format's code, as read.
struct SectionScan {
    NumberFormatSection section;
    // It says which numbers it takes.
    bool condition = false;
    // It shows text ("@").
    bool text = false;
};

// The section of the code that starts at at; at is left on the ";" that
// ends it, or past the code.
SectionScan ScanSection(QStringView code, qsizetype& at)
{
    SectionScan scan;
    // The letters that stand for parts of a date or time, in their order
    // (a run of one letter is one), and whether a time is elapsed.
    std::vector<char> parts;
    bool elapsed = false, halfDay = false, digits = false;
    // A minus sign written before any digit, date or time.
    const auto literal = [&](QStringView text) {
        if (parts.empty() && !digits && text.contains(u'-'))
            scan.section.writesMinus = true;
    };
    for (qsizetype& i = at; i < code.size(); ++i) {
        const char16_t c = code[i].toLower().unicode();
        if (c == u'"') {                       // quoted text
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) {
                i = code.size();
                break;
            }
            literal(code.sliced(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The next character is shown as it is, or fills.
            if (c == u'\\' && i + 1 < code.size())
                literal(code.sliced(i + 1, 1));
            ++i;
        } else if (c == u'[') {                // elapsed time, colour, condition or locale
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                i = code.size();
                break;
            }
            const QString inner = code.sliced(i + 1, end - i - 1).toString().toLower();
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's')
                && inner.count(inner[0]) == inner.size()) {
                elapsed = true;
                parts.push_back(char(inner[0].unicode()));
            } else if (!scan.condition && ReadCondition(inner, scan.section)) {
                scan.condition = true;
            }
            i = end;
        } else if (c == u';') {
            break;
        } else if (c == u'@') {
            scan.text = true;
        } else if (c == u'-') {
            literal(code.sliced(i, 1));
        } else if (c == u'0' || c == u'#' || c == u'?') {
            digits = true;
        } else if (StartsWithNoCase(code, i, QLatin1StringView("general"))) {
            digits = true;
            i += 6;
        } else if (StartsWithNoCase(code, i, QLatin1StringView("am/pm"))) {
            halfDay = true;
            i += 4;
        } else if (StartsWithNoCase(code, i, QLatin1StringView("a/p"))) {
            halfDay = true;
            i += 2;
        } else if (c == u'e' && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            ++i;                               // scientific: 0.00E+00
        } else if (c == u'y' || c == u'd' || c == u'e' || c == u'h' || c == u's' || c == u'm') {
            if (i == 0 || code[i - 1].toLower() != c)
                parts.push_back(char(c));
        }
    }
    bool date = false, time = halfDay;
    for (size_t k = 0; k < parts.size(); ++k) {
        switch (parts[k]) {
        case 'y':
        case 'd':
        case 'e': date = true; break;
        case 'h':
        case 's': time = true; break;
        case 'm':
            // Minutes right after an hour or right before seconds.
            if ((k > 0 && parts[k - 1] == 'h') || (k + 1 < parts.size() && parts[k + 1] == 's'))
                time = true;
            else
                date = true;
            break;
        default: break;
        }
    }
    NumberFormatKind& kind = scan.section.kind;
    if (elapsed)
        kind = NumberFormatKind::Elapsed;
    else if (date && time)
        kind = NumberFormatKind::DateTime;
    else if (date)
        kind = NumberFormatKind::Date;
    else if (time)
        kind = NumberFormatKind::Time;
    return scan;
}

} // namespace

bool NumberFormatSection::Takes(double value) const
{
    switch (test) {
    case Test::Any: return true;
    case Test::Less: return value < bound;
    case Test::LessOrEqual: return value <= bound;
    case Test::Greater: return value > bound;
    case Test::GreaterOrEqual: return value >= bound;
    case Test::Equal: return value == bound;
    case Test::NotEqual: return value != bound;
    }
    return false;
}

bool NumberFormatSection::TakesNoPositive() const
{
    return (test == Test::Less || test == Test::LessOrEqual) && bound <= 0;
}

const NumberFormatSection* NumberFormat::SectionOf(double value) const
{
    for (int k = 0; k < count; ++k) {
        if (sections[k].Takes(value))
            return &sections[k];
    }
    return nullptr;
}

bool NumberFormat::ShowsOnlyNumbers() const
{
    for (int k = 0; k < count; ++k) {
        if (sections[k].kind != NumberFormatKind::Number)
            return false;
    }
    return true;
}

NumberFormat NumberFormatOf(int id, QStringView code)
{
    if (code.isEmpty())
        return NumberFormat(BuiltInKind(id));
    // A text section is the fourth, or a last one that shows the text ("@").
    std::vector<SectionScan> scans;
    qsizetype at = 0;
    do {
        scans.push_back(ScanSection(code, at));
        ++at;
    } while (at <= code.size() && scans.size() < 4);
    size_t count = scans.size();
    if (count == 4 || scans.back().text)
        --count;
    NumberFormat format;
    if (count == 0)
        return format;
    format.count = int(count);
    for (size_t k = 0; k < count; ++k)
        format.sections[k] = scans[k].section;
    // The usual conditions of sections that say none: with three sections
    // positive, negative and the rest; with two zero and positive, then
    // negative; the second of two after a condition takes the rest.
    using Test = NumberFormatSection::Test;
    const auto fill = [&](size_t k, Test test) {
        if (k < count && !scans[k].condition) {
            format.sections[k].test = test;
            format.sections[k].bound = 0;
        }
    };
    if (count >= 2) {
        fill(0, count == 3 ? Test::Greater : Test::GreaterOrEqual);
        fill(1, count == 3 || !scans[0].condition ? Test::Less : Test::Any);
    }
    return format;
}

QString FormatCellNumber(double value, const NumberFormat& format, bool b1904)
{
    if (!std::isfinite(value))
        return FormatSpreadsheetNumber(value);
    const NumberFormatSection* section = format.SectionOf(value);
    if (!section || section->kind == NumberFormatKind::Number)
        return FormatSpreadsheetNumber(value);
    // A section for negative numbers alone shows their size, after the
    // minus it writes if it writes one. An elapsed time that follows a
    // minus keeps its number's sign, and shows it where it is not zero.
    const double number = value;
    QString minus;
    if (value < 0 && section->TakesNoPositive()) {
        if (!section->writesMinus) {
            value = -value;
        } else if (section->kind != NumberFormatKind::Elapsed) {
            value = -value;
            minus = QStringLiteral("-");
        }
    }
    // The time is rounded to the second before the day is known: a time
    // that rounds to midnight is the next day's.
    const qint64 lastDay = LastSerialDay(b1904);
    if (std::fabs(value) >= double(lastDay + 1))
        return FormatSpreadsheetNumber(number);
    if (section->kind == NumberFormatKind::Elapsed) {
        const qint64 seconds = std::llround(std::fabs(value) * 86400.0);
        if (seconds / 86400 > lastDay)
            return FormatSpreadsheetNumber(number);
        return (value < 0 && seconds > 0 ? QStringLiteral("-") : QString()) + TimeText(seconds);
    }
    if (value < 0)
        return FormatSpreadsheetNumber(number);
    qint64 days = static_cast<qint64>(std::floor(value));
    qint64 seconds = std::llround((value - std::floor(value)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    if (days > lastDay)
        return FormatSpreadsheetNumber(number);
    QDate date;
    if (b1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else
        // Day 60 is the 29th of February 1900, which never was.
        date = QDate(1899, 12, 31).addDays(days == 60 ? 59 : days);
    switch (section->kind) {
    case NumberFormatKind::Date: return minus + DateText(date);
    case NumberFormatKind::Time: return minus + TimeText(seconds);
    default: return minus + DateText(date) + QLatin1Char(' ') + TimeText(seconds);
    }
}

QString FormatIsoDateCell(QStringView text, const NumberFormat& format, bool b1904)
{
    const QStringView trimmed = text.trimmed();
    qsizetype at = 0;
    QDate date;
    qint64 milliseconds = -1;
    // [-]yyyy-mm-dd, then T (or a space) and a time; or a time alone.
    if (trimmed.size() >= 10 && trimmed[4] == QLatin1Char('-') && trimmed[7] == QLatin1Char('-')) {
        const int century = TwoDigits(trimmed, 0), year = TwoDigits(trimmed, 2);
        const int month = TwoDigits(trimmed, 5), day = TwoDigits(trimmed, 8);
        if (century < 0 || year < 0 || month < 0 || day < 0)
            return text.toString();
        date = QDate(century * 100 + year, month, day);
        if (!date.isValid())
            return text.toString();
        at = 10;
        if (at < trimmed.size() && (trimmed[at] == QLatin1Char('T') || trimmed[at] == QLatin1Char(' '))) {
            ++at;
            milliseconds = ParseIsoTime(trimmed, at);
            if (milliseconds < 0)
                return text.toString();
        }
    } else {
        milliseconds = ParseIsoTime(trimmed, at);
        if (milliseconds < 0)
            return text.toString();
    }
    // A zone is left as it is: the moment is the one the cell shows.
    if (at < trimmed.size()) {
        const QStringView zone = trimmed.sliced(at);
        const bool offset = zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && TwoDigits(zone, 1) >= 0
                            && zone[3] == u':' && TwoDigits(zone, 4) >= 0;
        if (zone != u"Z" && !offset)
            return text.toString();
    }
    qint64 seconds = milliseconds < 0 ? 0 : (milliseconds + 500) / 1000;
    if (seconds >= 86400) {
        seconds -= 86400;
        if (date.isValid())
            date = date.addDays(1);
    }
    if (!date.isValid()) {
        // A time alone: the time of day, or as long a time.
        return TimeText(seconds);
    }
    if (date > QDate(9999, 12, 31))
        return text.toString();
    // The section the moment's serial number takes; a moment before the
    // first day has none of its own, and takes the first.
    const qint64 day = SerialDay(date, b1904);
    const NumberFormatSection* section = day < 0 ? &format.sections[0] : format.SectionOf(day + seconds / 86400.0);
    switch (section ? section->kind : NumberFormatKind::Number) {
    case NumberFormatKind::Number:
        return seconds == 0 ? DateText(date) : DateText(date) + QLatin1Char(' ') + TimeText(seconds);
    case NumberFormatKind::Date: return DateText(date);
    case NumberFormatKind::Time: return TimeText(seconds);
    case NumberFormatKind::DateTime: return DateText(date) + QLatin1Char(' ') + TimeText(seconds);
    case NumberFormatKind::Elapsed:
        if (day < 0)
            return DateText(date) + QLatin1Char(' ') + TimeText(seconds);
        return TimeText(day * 86400 + seconds);
    }
    return text.toString();
}

QString DecodeEscapedString(const QString& text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    // The unit an escape at i stands for; -1 when none stands there.
    const auto unitAt = [&text](qsizetype i) -> int {
        if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
            return -1;
        int unit = 0;
        for (qsizetype k = i + 2; k < i + 6; ++k) {
            const char16_t c = text[k].unicode();
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    };
    QString decoded;
    decoded.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        const int unit = unitAt(at);
        if (unit < 0) {
            decoded += QStringView(text).sliced(from, at + 1 - from);
            from = at + 1;
        } else if (QChar::isHighSurrogate(char16_t(unit))) {
            // A pair of escapes for one character beyond the first plane; a
            // half of one alone stays as written.
            const int low = unitAt(at + 7);
            decoded += QStringView(text).sliced(from, at - from);
            if (low >= 0 && QChar::isLowSurrogate(char16_t(low))) {
                decoded += QChar(char16_t(unit));
                decoded += QChar(char16_t(low));
                from = at + 14;
            } else {
                decoded += QStringView(text).sliced(at, 7);
                from = at + 7;
            }
        } else if (QChar::isLowSurrogate(char16_t(unit))) {
            decoded += QStringView(text).sliced(from, at + 7 - from);
            from = at + 7;
        } else {
            decoded += QStringView(text).sliced(from, at - from);
            decoded += QChar(char16_t(unit));
            from = at + 7;
        }
        at = text.indexOf(QLatin1String("_x"), from);
    }
    decoded += QStringView(text).sliced(from);
    return decoded;
}
