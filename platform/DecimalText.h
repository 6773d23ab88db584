#pragma once
// Lengths typed by the user (inches or centimetres) read as numbers. A comma
// is read as the decimal point, as a point is: "1,5" and "1.5" are both one
// and a half, in every locale. A number holds at most one of them and no
// separators of thousands; a sign may stand only in front and an exponent
// ("1e2") is read. Whole-number boxes do not use this.

#include <QString>

namespace DecimalText {

// The whole text, blanks around it allowed, as such a number; false when it
// is none ("1,5,2", "1.5,2", "1-2", "2abc", an empty text). A number beyond
// the range of a double reads as an infinity of its sign.
bool ReadWhole(const QString& text, double& value);

// The longest such number the text starts with (blanks before it allowed),
// as the C library reads the number a text starts with ("1,5cm" gives 1.5,
// "1,5,2" 1.5); false, with value 0, when it starts with none.
bool ReadLeading(const QString& text, double& value);

} // namespace DecimalText
