#include "properties/PropertyNumbers.h"

#include "platform/DecimalText.h"

#include <cmath>
#include <limits>

namespace {

QString FilterText(const QString& text, const QString& allowed)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (allowed.contains(c))
            result.append(c);
    if (result.isEmpty() || result == QStringLiteral("-"))
        return QStringLiteral("0");
    return result;
}

float ShownInches(float fInches)
{
    return std::floor(fInches * 10.0f + 0.5f) / 10.0f;
}

// Hundredths of an inch, rounded to the nearest and kept within int range,
// leaving room for the page corner that positions add. The product is taken
// in single precision, which gives back the hundredths a short decimal typed
// by the user means (0.015 stores 2, not 1).
int Hundredths(float fInches)
{
    const float product = fInches * 100.0f;
    const double value = std::round(double(product));
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = double(std::numeric_limits<int>::max() - 100);
    if (value > kLimit)
        return int(kLimit);
    if (value < -kLimit)
        return -int(kLimit);
    return int(value);
}

// A value read in double precision taken to single precision; beyond its
// range, the largest value of its sign.
float Single(double value)
{
    constexpr double kMax = double(std::numeric_limits<float>::max());
    if (value > kMax)
        return std::numeric_limits<float>::max();
    if (value < -kMax)
        return -std::numeric_limits<float>::max();
    return float(value);
}

} // namespace

QString FilterNumberText(const QString& text)
{
    return FilterText(text, QStringLiteral("0123456789-.,"));
}

QString FilterIntegerText(const QString& text)
{
    return FilterText(text, QStringLiteral("0123456789-"));
}

float StoredPositionToInches(int nStored)
{
    return ShownInches(float(double(nStored) - 50.0) / 100.0f);
}

float StoredSizeToInches(int nStored)
{
    return ShownInches(float(nStored) / 100.0f);
}

int InchesToStoredPosition(float fInches)
{
    return 50 + Hundredths(fInches);
}

int InchesToStoredSize(float fInches)
{
    return Hundredths(fInches);
}

float LeadingNumber(const QString& text, bool* ok)
{
    // Read in the C locale whatever the user's locale is.
    double value = 0.0;
    const bool parsed = DecimalText::ReadLeading(text, value);
    if (ok)
        *ok = parsed;
    return Single(value);
}

QString InchesText(float fInches)
{
    return QString::number(double(fInches), 'g', 6);
}

int LeadingInteger(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

EditEntry PositionEntry(const QString& typed)
{
    const QString filtered = FilterNumberText(typed);
    double read = 0.0;
    if (!DecimalText::ReadWhole(filtered, read))
        return {filtered, 0.0f, false};
    const float v = Single(read);
    if (!(v >= -1.0f && v <= 20.0f))
        return {QStringLiteral("0"), 0.0f};
    return {filtered, v};
}

EditEntry SizeEntry(const QString& typed, const QString& resetText, float resetValue)
{
    double read = 0.0;
    if (!DecimalText::ReadWhole(typed, read))
        return {typed, 0.0f, false};
    const float v = Single(read);
    if (!(v > 0.01f && v <= 20.0f))
        return {resetText, resetValue};
    return {typed, v};
}

QString RotationEntry(const QString& typed)
{
    const QString filtered = FilterIntegerText(typed);
    const int b = LeadingInteger(filtered);
    if (b < -360 || b > 360 || b == 0)
        return QString::number(b % 360);
    return filtered;
}
