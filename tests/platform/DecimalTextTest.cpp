// Lengths typed by the user: a point or a comma is the decimal point, one of
// them at most, whatever the locale.

#include "platform/DecimalText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(DecimalText, ACommaOrAPointIsTheDecimalPointOnceAtMost)
{
    const double inf = HUGE_VAL;
    struct Case {
        const char* text;
        bool whole;      // reads as a whole
        double value;    // the whole text's value
        bool leading;    // starts with a number
        double start;    // the value of the number it starts with
    };
    const Case cases[] = {
        {"1.5", true, 1.5, true, 1.5},
        {"1,5", true, 1.5, true, 1.5},
        {" -0,25 ", true, -0.25, true, -0.25},
        {",5", true, 0.5, true, 0.5},
        {"5,", true, 5.0, true, 5.0},
        {"+2,5e1", true, 25.0, true, 25.0},
        {"1,500", true, 1.5, true, 1.5},               // never a separator of thousands
        {"1,5,2", false, 0, true, 1.5},
        {"1.5,2", false, 0, true, 1.5},
        {"1,5cm", false, 0, true, 1.5},
        {"1-2", false, 0, true, 1.0},
        {",", false, 0, false, 0.0},
        {"", false, 0, false, 0.0},
        {"abc", false, 0, false, 0.0},
        {"nan", false, 0, false, 0.0},
        {"\xd9\xa1,\xd9\xa5", false, 0, false, 0.0},   // digits of another script
        {"1e400", true, inf, true, inf},                // beyond a double: infinite
        {"-1e400", true, -inf, true, -inf},
        {"1e-400", true, 0.0, true, 0.0},
    };
    // The user's locale plays no part.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        double value = -7.0;
        EXPECT_EQ(DecimalText::ReadWhole(text, value), c.whole);
        if (c.whole) {
            EXPECT_EQ(value, c.value);
        }
        double start = -7.0;
        EXPECT_EQ(DecimalText::ReadLeading(text, start), c.leading);
        EXPECT_EQ(start, c.start);
    }
    QLocale::setDefault(saved);
}

} // namespace
