#include "platform/DecimalText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace DecimalText {
namespace {

// Sign, digits with at most one decimal point or comma, exponent.
const QString kNumber = QStringLiteral("[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?");

// A text the pattern matched, in the C locale with the comma made a point.
double Convert(QString number)
{
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Beyond the range of a double: too large gives an infinity, too small
    // gives 0, each with its sign.
    return std::isinf(value) ? value : std::copysign(0.0, value);
}

} // namespace

bool ReadWhole(const QString& text, double& value)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*(") + kNumber + QStringLiteral(")\\s*$"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return false;
    value = Convert(match.captured(1));
    return true;
}

bool ReadLeading(const QString& text, double& value)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(") + kNumber + QStringLiteral(")"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch()) {
        value = 0.0;
        return false;
    }
    value = Convert(match.captured(1));
    return true;
}

} // namespace DecimalText
