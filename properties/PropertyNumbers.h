#pragma once
// Numbers on the property pages: the text filters of their numeric edits and
// the conversions between the hundredths of an inch that elements keep and
// the inches the pages show. The pages always work in inches, whatever the
// display unit; stored positions count from the page corner at 50.

#include <QString>

// The text with every character removed that is not a digit, "-" or ".";
// an empty result or a lone "-" becomes "0". Signs and points are kept
// wherever they stand ("1-2" passes unchanged).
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
// reads it ("1-2" gives 1, "1.5in" 1.5); 0 when it starts with none.
// ok (optional) tells whether there was a number at all.
float LeadingNumber(const QString& text, bool* ok = nullptr);
// A shown inch value as the pages print it: six significant digits.
QString InchesText(float fInches);
