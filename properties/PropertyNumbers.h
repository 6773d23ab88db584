#pragma once
// Numbers on the property pages: the text filters of their numeric edits and
// the conversions between the hundredths of an inch that elements keep and
// the inches the pages show. The pages always work in inches, whatever the
// display unit; stored positions count from the page corner at 50.

#include <QString>

// The text with every character removed that is not a digit, "-", "." or
// "," (a decimal comma is read as the point); an empty result or a lone "-"
// becomes "0". Signs, points and commas are kept wherever they stand ("1-2"
// passes unchanged, and then does not read as a number).
QString FilterNumberText(const QString& text);
// The same for whole numbers: digits and "-" only.
QString FilterIntegerText(const QString& text);

// Shown inches, with one decimal: floor(10 x + 0.5) / 10, where x is the
// stored value in inches taken to single precision.
float StoredPositionToInches(int nStored);
float StoredSizeToInches(int nStored);

// Typed inches, taken to single precision, to stored hundredths of an inch,
// rounded to the nearest (0.7 stores 70 as a size, 120 as a position).
// Values beyond what an int holds are clamped; not-a-number stores as 0.
int InchesToStoredPosition(float fInches);
int InchesToStoredSize(float fInches);

// The number a typed text starts with, read as the C library's strtof
// reads it, with a comma as the decimal point as well ("1-2" gives 1,
// "1.5in" 1.5, "1,5" 1.5); 0 when it starts with none.
// ok (optional) tells whether there was a number at all.
float LeadingNumber(const QString& text, bool* ok = nullptr);
// A shown inch value as the pages print it: six significant digits.
QString InchesText(float fInches);
// The leading whole number of a text, as the C library's atoi reads it
// (0 when it starts with none; beyond int range it stops at the limit).
int LeadingInteger(const QString& text);

// What a numeric edit shows and means once it loses the focus.
struct EditEntry {
    QString text;      // the edit's new text
    float value;       // the value in inches
    bool read = true;  // false: the text is no number, and nothing of it
                       // may be taken (text and value are then unused)
};

// A left or top edit: filtered, then read as a whole with a point or a
// comma as the decimal point; beyond -1..20 inches it shows "0" and means
// 0. A filtered text that is no number ("1-2", "1,5,2") does not read.
EditEntry PositionEntry(const QString& typed);
// A width or height edit: read as typed, as a whole, with a point or a
// comma as the decimal point; at or below 0.01 inches or beyond 20 inches
// it shows resetText and means resetValue. A text that is no number
// ("4,5,2", "3abc", an empty text) does not read.
EditEntry SizeEntry(const QString& typed, const QString& resetText, float resetValue);
// A rotation edit's new text: filtered; beyond -360..360, or 0, it is
// reduced to the remainder of 360 with the sign kept (400 shows 40, -400
// shows -40, 720 shows 0).
QString RotationEntry(const QString& typed);
