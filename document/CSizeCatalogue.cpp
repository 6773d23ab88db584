/*
 * Holds the built-in page, label, card and envelope sizes as text and turns them into hundredths
 * of an inch. The Fill methods copy the constant tables into m_strSizes, one flat array in which
 * each group owns a fixed run of rows, so a row can be read only after its group has been filled.
 * GetField is the single way back out; GetRow and GroupNames build on it, and SizeCatalogueRow
 * parses the text into numbers. The lookups of groups and the conversions are independent of the
 * filled data. Numbers that cannot be read and rows out of range give zero or empty values instead
 * of errors.
 */
#include "document/CSizeCatalogue.h"

#include <cmath>
#include <limits>

// The limits are written out in this text, so a change to the range constants that CPubSizeDlg
// checks against needs a change here too.
const QString CSizeCatalogue::kSizeRangeMessage =
    QStringLiteral("Please enter a width between 0.05 inch(0.13 cm) and 25 inch(63.5 cm).");

namespace {

// Names the inner dimension of the tables, which must equal that of FillRows' block parameter.
// Within a row the scales differ: sizes are in hundredths, gaps and margins in whole units. The
// sheet "600", "400" with 2 rows, a row gap of "0.50" and a top margin of "1.25" takes 1.25 + 2 x
// 4.00 + 0.50 = 9.75 inches down the page.
constexpr int kFields = CSizeCatalogue::kFieldCount;

// The rows as stored: name, width, height (hundredths of the unit), label
// rows, label columns, row gap, column gap, top margin, left margin (in the
// unit), unit. The names keep their double and trailing spaces. A grid is
// the real sheet's as printing places it, to the hundredth of an inch it
// counts in: the return address labels' pitch of 2 1/16 inches is kept as
// a column gap of 0.31, the nearest hundredth to the real 5/16.

// CD/DVD label sheets (rows 0-2).
const char* const kCdDvdLabels[][kFields] = {
    {"CD/DVD Label: 4.63 x 4.63\" - Avery 8931, 5931, 8691 or similar", "463", "463", "2", "1", "0.37", "0", "0.69", "1.94", "in"},
    {"CD/DVD Label: 4.5 x 4.5\" - Avery 5824  or similar", "450", "450", "2", "1", "1", "0", "0.50", "2", "in"},
    {"CD/DVD Label: 4.63 x 4.63\" - Avery 5691, 5692, 8692, 8844 or similar", "463", "463", "2", "1", "0.37", "0", "0.69", "1.94", "in"},
};

// Label sheets; the last row is empty (rows 3-26).
const char* const kLabelSheets[][kFields] = {
    {"Address Label: 2.62 x 1.00\" - Avery 5160 or similar", "262", "100", "10", "3", "0", ".14", "0.50", "0.19", "in"},
    {"Address Label: 4.00 x 1.00\" - Avery 5161 or similar", "400", "100", "10", "2", "0", ".19", "0.50", "0.16", "in"},
    {"Address Label: 4.00 x 1.33\" - Avery 5162 or similar", "400", "133", "7", "2", "0", ".19", "0.81", "0.16", "in"},
    {"Address Label: 4.00 x 2.00\" - Avery 5163 or similar", "400", "200", "5", "2", "0", ".19", "0.50", "0.16", "in"},
    {"Address Label: 4.00 x 1.50\" - Avery 5169 or similar", "400", "150", "7", "2", "0", ".19", "0.25", "0.16", "in"},
    {"Address Label: 2.63 x 1.00\" - Avery 8760 or similar", "263", "100", "7", "2", "0", ".13", "0.50", "0.19", "in"},
    {"Address Label: 64 x 33.86 mm - Avery J8159, J8359, L7159 etc.", "640", "339", "8", "3", "0", ".254", "1.306", "0.646", "cm"},
    {"Address Label: 63.5 x 38.1 mm - Avery J8160, J8360, C2160 etc.", "635", "381", "7", "3", "0", ".254", "1.515", "0.72", "cm"},
    {"Address Label: 63.5 x 46.56 mm - Avery J8161,J8361,L7161 etc.", "635", "466", "6", "3", "0", ".254", "0.882", "0.721", "cm"},
    {"Address Label: 63.5 x 38.1 mm - Avery J8560,L7560 etc.", "635", "381", "7", "3", "0", ".254", "1.515", "0.72", "cm"},
    {"Clear Address Label: 2.75 x 1.00\" - Avery 5660 or similar", "275", "100", "10", "3", "0", ".06", "0.50", "0.06", "in"},
    {"Clear Address Label: 4.13 x 1.00\" - Avery 5661 or similar", "413", "100", "10", "2", "0", ".08", "0.50", "0.08", "in"},
    {"Clear Address Label: 4.13 x 1.33\" - Avery 5662 or similar", "413", "133", "7", "2", "0", ".08", "0.84", "0.08", "in"},
    {"Clear Address Label: 4.13 x 2.00\" - Avery 5663 or similar", "413", "200", "5", "2", "0", ".08", "0.50", "0.08", "in"},
    {"Return Address Label: 1.75 x 0.50\" - Avery 5167 or similar", "175", "50", "20", "4", "0", ".31", "0.50", "0.28", "in"},
    {"Shipping Label: 3.50 x 5.00\" - Avery 5168 or similar", "350", "500", "2", "2", "0", ".50", "0.50", "0.50", "in"},
    {"Shipping Label: 4.00 x 3.33\" - Avery 5164 or similar", "400", "333", "3", "2", "0", ".19", "0.50", "0.16", "in"},
    {"Shipping Label: 4.13 x 3.33\" - Avery 5664 or similar", "413", "333", "3", "2", "0", ".08", "0.50", "0.08", "in"},
    {"Shipping Label: 3.75 x 2.00\" - Avery 6873 or similar", "375", "200", "4", "2", "0.25", "0.25", "1.13", "0.38", "in"},
    {"File Folder Label: 3.44 x 0.54\" - Avery 6873 or similar", "344", "54", "15", "2", "0.13", "0.56", "0.63", "0.53", "in"},
    {"File Folder Label: 3.44 x 0.67\" - Avery 6873 or similar", "344", "67", "15", "2", "0", "0.53", "0.51", "0.54", "in"},
    {"3.5\" Disk Label: 2.75 x 2.75\" - Avery 8197 or similar", "275", "275", "3", "3", "0.27", "0", "0.50", "0.13", "in"},
    {"ZIP Disk Label: 2.34 x 2.00\" - Avery 5925 or similar", "234", "200", "3", "2", "1.31", "1.27", "0.66", "1.27", "in"},
    {"", "", "", "", "", "", "", "", "", ""},
};

// Envelopes; the inch envelopes keep the long side as the width (rows 27-37).
const char* const kEnvelopes[][kFields] = {
    {"#9 Envelope: 3 7/8 x 8 7/8\" ", "888", "388", "1", "1", "0", "0", "0", "0", "in"},
    {"#10 Envelope: 4 1/8 x 9 1/2\" ", "950", "413", "1", "1", "0", "0", "0", "0", "in"},
    {"#11 Envelope: 4 1/2 x 10 3/8\" ", "1038", "450", "1", "1", "0", "0", "0", "0", "in"},
    {"#12 Envelope: 4 3/4 x 11\")", "1100", "475", "1", "1", "0", "0", "0", "0", "in"},
    {"Personal #6 3/4: 3 5/8 x 6 1/2\" ", "650", "363", "1", "1", "0", "0", "0", "0", "in"},
    {"Monarch: 3 7/8 x 7 1/2\" ", "750", "388", "1", "1", "0", "0", "0", "0", "in"},
    {"Check 8 5/8: 3 5/8 x 8 5/8\" ", "863", "363", "1", "1", "0", "0", "0", "0", "in"},
    {"DL Envelope: 110 x 220 mm ", "1100", "2200", "1", "1", "0", "0", "0", "0", "cm"},
    {"C4 Envelope: 229 x 324 mm ", "2290", "3240", "1", "1", "0", "0", "0", "0", "cm"},
    {"C5 Envelope: 162 x 229 mm ", "1620", "2290", "1", "1", "0", "0", "0", "0", "cm"},
    {"C6 Envelope: 114 x 162 mm ", "1140", "1620", "1", "1", "0", "0", "0", "0", "cm"},
};

// Postcards and cards (rows 38-45). The two 6 x 4 sheets hold their cards
// one above the other, half an inch apart.
const char* const kPostcards[][kFields] = {
    {"Postcard: 6.00 x 4.00\" - Avery 5389 or similar", "600", "400", "2", "1", "0.50", "0", "1.25", "1.25", "in"},
    {"Postcard: 6.00 x 4.00\" - Avery 8389 or similar", "600", "400", "2", "1", "0.50", "0", "1.25", "1.25", "in"},
    {"Laminated: 3.88 x 2.06\" - Avery 5364 or similar", "388", "206", "1", "1", "0", "0", "0.81", "4.31", "in"},
    {"Quarter card: 4.25 x 5.50\" - Avery 8387 or similar", "425", "550", "2", "2", "0", "0", "0", "0", "in"},
    {"Quarter card: 4.25 x 5.50\" - Avery 8315 or similar", "425", "550", "2", "2", "0", "0", "0", "0", "in"},
    {"Postcard: 4.00 x 2.17\" - Avery 5385 or similar", "400", "217", "4", "2", "0", "0", "1.17", "0.25", "in"},
    {"Postcard: 146.5 x 110.4 mm - Avery C2353, C9353 or similar", "1465", "1104", "2", "1", "1.27", "0", "3.175", "3.175", "cm"},
    {"Postcard: 148 x 105 mm - Avery C9355 or similar", "1480", "1050", "2", "1", "1.5", "0", "3.6", "3.1", "cm"},
};

// Name badges (rows 46-52).
const char* const kNameBadges[][kFields] = {
    {"Name Badge: 3.38 x 2.33\" - Avery 5395 or similar", "338", "233", "4", "2", "0.17", "0.37", "0.58", "0.69", "in"},
    {"Name Badge: 3.50 x 2.16\" - Avery 5843 or similar", "350", "216", "4", "2", "0", "0", "1.19", "0.78", "in"},
    {"Name Badge: 3.19 x 1.84\" - Avery 5883 or similar", "319", "184", "4", "2", "0.34", "0.31", "1.31", "0.88", "in"},
    {"Name Badge: 3.38 x 2.33\" - Avery 5095 or similar", "338", "233", "4", "2", "0.17", "0.37", "0.58", "0.69", "in"},
    {"Name Badge: 3.25 x 2.00\" - Avery 5361 or similar", "325", "200", "3", "1", "0", "1.67", "0.83", "4.31", "in"},
    {"Name Badge: 4.00 x 3.00\" - Avery 5384 or similar", "400", "300", "3", "2", "0", "0", "1.00", "0.25", "in"},
    {"Name Badge: 86 x 55 mm - Avery L7418 or similar", "860", "550", "4", "2", "0", "0", "3.85", "1.9", "cm"},
};

// Paper sizes (rows 53-64).
const char* const kPaperSizes[][kFields] = {
    {"Letter Size: 8.5 x 11\" ", "850", "1100", "1", "1", "0", "0", "0", "0", "in"},
    {"A4 Size: 210 x 297 mm ", "2100", "2970", "1", "1", "0", "0", "0", "0", "cm"},
    {"A5 Size:  148 x 210 mm ", "1480", "2100", "1", "1", "0", "0", "0", "0", "cm"},
    {"Legal Size: 8.5 x 14\" ", "850", "1400", "1", "1", "0", "0", "0", "0", "in"},
    {"Executive Size: 7.25 x 10.5\" ", "725", "1050", "1", "1", "0", "0", "0", "0", "in"},
    {"Letter Size(Landscape): 11 x 8.5\" ", "1100", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"A4 Size(Landscape):  297 x 210 mm ", "2970", "2100", "1", "1", "0", "0", "0", "0", "cm"},
    {"A5 Size(Landscape):  210 x 148 mm ", "2100", "1480", "1", "1", "0", "0", "0", "0", "cm"},
    {"Legal Size(Landscape): 14 x 8.5\" ", "1400", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"Executive Size(Landscape): 10.5 x 7.25\" ", "1050", "725", "1", "1", "0", "0", "0", "0", "in"},
    {"Half Page: 8.5 x 5.5\" ", "850", "550", "1", "1", "0", "0", "0", "0", "in"},
    {"Quarter Page: 4.25 x 5.5\" ", "425", "550", "1", "1", "0", "0", "0", "0", "in"},
};

// Half-fold sizes (rows 65-69).
const char* const kHalfFoldSizes[][kFields] = {
    {"Letter Size, half-fold: 5.5 x 8.5\" ", "550", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"A4 Size, half-fold: 148.5 x 210 mm ", "1485", "2100", "1", "1", "0", "0", "0", "0", "cm"},
    {"A5 Size, half-fold: 105 x  148 mm ", "1050", "1480", "1", "1", "0", "0", "0", "0", "cm"},
    {"Legal Size, half-fold: 7 x 8.5\" ", "700", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"Executive Size, half-fold: 5.25 x  7.25 \" ", "525", "725", "1", "1", "0", "0", "0", "0", "in"},
};

// Large and landscape sizes (rows 70-76).
const char* const kLandscapeSizes[][kFields] = {
    {"Letter Size: 11 x 8.5\" ", "1100", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"Size: 17 x 11\" ", "1700", "1100", "1", "1", "0", "0", "0", "0", "in"},
    {"A4 Size:  297 x 210 mm ", "2970", "2100", "1", "1", "0", "0", "0", "0", "cm"},
    {"A5 Size:  210 x 148 mm ", "2100", "1480", "1", "1", "0", "0", "0", "0", "cm"},
    {"Legal Size: 14 x 8.5\" ", "1400", "850", "1", "1", "0", "0", "0", "0", "in"},
    {"Half Page: 8.5 x 5.5\" ", "850", "550", "1", "1", "0", "0", "0", "0", "in"},
    {"Quarter Page: 4.25 x 5.5\" ", "425", "550", "1", "1", "0", "0", "0", "0", "in"},
};
// Takes the row count from the array's type, so the Fill methods copy exactly the rows a table
// has.
template <std::size_t N>
constexpr int CountOf(const char* const (&)[N][kFields])
{
    return int(N);
}

// First row of each group, and one past the last group.
constexpr int kGroupFirstRow[CSizeCatalogue::groupCount + 1] = {0, 3, 27, 38, 46, 53, 65, 70, 77};

// Each count must equal the distance between two neighbouring entries of kGroupFirstRow, as 38 -
// 27 = 11 for the envelopes. A longer table would otherwise run into the first rows of the next
// group. When a table changes length, change its count here and all later first rows together,
// along with the row numbers in the tables' comments.
static_assert(CountOf(kCdDvdLabels) == 3);
// The 24 include the empty last row, number 26, so GroupNames ends this group with an empty name.
static_assert(CountOf(kLabelSheets) == 24);
static_assert(CountOf(kEnvelopes) == 11);
static_assert(CountOf(kPostcards) == 8);
static_assert(CountOf(kNameBadges) == 7);
static_assert(CountOf(kPaperSizes) == 12);
static_assert(CountOf(kHalfFoldSizes) == 5);
static_assert(CountOf(kLandscapeSizes) == 7);

// Rounds a finite value to the nearest integer, halves upwards, held within
// the int range.
int RoundToInt(double value)
{
    // NaN and the infinities have no nearest integer and become 0.
    if (!std::isfinite(value))
        return 0;
    // 826.77 becomes 827 and 2.5 becomes 3, while -2.5 becomes -2, because halves go up and not
    // away from zero.
    const double rounded = std::floor(value + 0.5);
    // Both limits are tested before the cast, since converting a double outside the int range is
    // undefined behaviour.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

const QString& EmptyString()
{
    // Static, because GetField returns a reference and the string has to outlive the call.
    static const QString empty;
    return empty;
}

}   // namespace

// --- SizeCatalogueRow ------------------------------------------------------------

bool SizeCatalogueRow::IsEmpty() const
{
    // Nothing is trimmed here, so a field of spaces alone makes the row count as filled.
    for (const QString& field : fields)
        if (!field.isEmpty())
            return false;
    return true;
}

// Gives 0 for a field number out of range and for text that is not a whole number. "463" gives 463
// but "0.37" gives 0, so gaps and margins have to be read with DecimalField.
int SizeCatalogueRow::IntField(int field) const
{
    if (field < 0 || field >= fieldCount)
        return 0;
    bool ok = false;
    const int value = fields[field].trimmed().toInt(&ok);
    return ok ? value : 0;
}

double SizeCatalogueRow::DecimalField(int field) const
{
    if (field < 0 || field >= fieldCount)
        return 0.0;
    bool ok = false;
    const double value = fields[field].trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Brings both units to one scale: the A4 row's "2100", which is 21.00 cm, gives 827, while the
// Letter row's "850" is returned unchanged.
int SizeCatalogueRow::WidthInHundredthsOfInch() const
{
    return IsMetric() ? CSizeCatalogue::HundredthsOfInchFromHundredthsOfCm(Width()) : Width();
}

// Converted apart from the width, so each side carries its own rounding: "2970" of the A4 row
// gives 1169.
int SizeCatalogueRow::HeightInHundredthsOfInch() const
{
    return IsMetric() ? CSizeCatalogue::HundredthsOfInchFromHundredthsOfCm(Height()) : Height();
}

// --- CSizeCatalogue --------------------------------------------------------------

CSizeCatalogue::CSizeCatalogue() = default;

CSizeCatalogue::~CSizeCatalogue() = default;

// Copies count table rows into the flat array from row first on, field by field. It checks no
// bounds; the callers pass a group's first row and its table's own length, and the assertions
// above keep the two in step.
void CSizeCatalogue::FillRows(int first, const char* const (*block)[kFieldCount], int count)
{
    for (int r = 0; r < count; ++r)
        for (int f = 0; f < kFieldCount; ++f)
            m_strSizes[(first + r) * kFieldCount + f] = QString::fromLatin1(block[r][f]);
}

// Like the Fill methods after it, writes its own group's rows and no others, so it can run alone,
// and running it again puts the same text back.
void CSizeCatalogue::FillCdDvdLabels()
{
    FillRows(GroupRows(groupCdDvdLabels).first, kCdDvdLabels, CountOf(kCdDvdLabels));
}

void CSizeCatalogue::FillLabelSheets()
{
    FillRows(GroupRows(groupLabelSheets).first, kLabelSheets, CountOf(kLabelSheets));
}

void CSizeCatalogue::FillEnvelopes()
{
    FillRows(GroupRows(groupEnvelopes).first, kEnvelopes, CountOf(kEnvelopes));
}

void CSizeCatalogue::FillPostcards()
{
    FillRows(GroupRows(groupPostcards).first, kPostcards, CountOf(kPostcards));
}

void CSizeCatalogue::FillNameBadges()
{
    FillRows(GroupRows(groupNameBadges).first, kNameBadges, CountOf(kNameBadges));
}

void CSizeCatalogue::FillPaperSizes()
{
    FillRows(GroupRows(groupPaperSizes).first, kPaperSizes, CountOf(kPaperSizes));
}

void CSizeCatalogue::FillHalfFoldSizes()
{
    FillRows(GroupRows(groupHalfFoldSizes).first, kHalfFoldSizes, CountOf(kHalfFoldSizes));
}

void CSizeCatalogue::FillLandscapeSizes()
{
    FillRows(GroupRows(groupLandscapeSizes).first, kLandscapeSizes, CountOf(kLandscapeSizes));
}

// The order of the calls is free, because the groups' row ranges do not overlap.
void CSizeCatalogue::FillAll()
{
    FillLabelSheets();
    FillCdDvdLabels();
    FillEnvelopes();
    FillPaperSizes();
    FillPostcards();
    FillNameBadges();
    FillHalfFoldSizes();
    FillLandscapeSizes();
}

// Returns a reference into the catalogue, which must not be used after the catalogue is gone and
// whose text changes if the row is filled anew. A row or field out of range, such as a row of -1,
// gives the shared empty string.
const QString& CSizeCatalogue::GetField(int row, int field) const
{
    if (row < 0 || row >= kRowCount || field < 0 || field >= kFieldCount)
        return EmptyString();
    // Rows lie one after another: with ten fields to a row, field 1 of row 53 is element 531, the
    // "850" of Letter Size.
    return m_strSizes[row * kFieldCount + field];
}

// Copies the fields, so the result stays valid without the catalogue. A row out of range comes
// back with all its fields empty, which IsEmpty reports as true.
SizeCatalogueRow CSizeCatalogue::GetRow(int row) const
{
    SizeCatalogueRow result;
    for (int f = 0; f < kFieldCount; ++f)
        result.fields[f] = GetField(row, f);
    return result;
}

// Keeps the row order, so entry k is row first + k: entry 1 of the half-fold group is row 66. A
// list that puts an item of its own in front has to take that shift into account. An unknown group
// gives an empty list.
QStringList CSizeCatalogue::GroupNames(SizeGroup group) const
{
    QStringList names;
    const RowRange rows = GroupRows(group);
    for (int r = rows.first; r <= rows.last; ++r)
        names.append(GetField(r, SizeCatalogueRow::fieldName));
    return names;
}

// Both ends of the range belong to the group. The group's value is the index into kGroupFirstRow,
// so the order of the enumerators and of that array must stay the same.
CSizeCatalogue::RowRange CSizeCatalogue::GroupRows(SizeGroup group)
{
    // A last row before the first makes an empty range, over which a loop from first to last does
    // not run.
    if (group < 0 || group >= groupCount)
        return {0, -1};
    // The next group's first row less one is the last row here, so the entries 27 and 38 give rows
    // 27 to 37. The extra entry 77 does the same for the last group.
    return {kGroupFirstRow[group], kGroupFirstRow[group + 1] - 1};
}

// The ranges adjoin without overlapping, so at most one group matches. Row 26 still belongs to the
// label sheets although its text is empty; rows -1 and 77 belong to no group.
std::optional<CSizeCatalogue::SizeGroup> CSizeCatalogue::GroupOfRow(int row)
{
    for (int g = 0; g < groupCount; ++g)
        if (GroupRows(SizeGroup(g)).Contains(row))
            return SizeGroup(g);
    return std::nullopt;
}

// Maps a category number to the one group whose sizes it offers. Several categories share a group,
// so the category cannot be found again from the group.
std::optional<CSizeCatalogue::SizeGroup> CSizeCatalogue::GroupForCategory(int category)
{
    switch (category) {
    case 0: case 1: case 2: case 8: case 9: case 10: case 99:
        return groupPaperSizes;
    case 3:
        return groupLabelSheets;
    case 4: case 11: case 41: case 42:
        return groupLandscapeSizes;
    case 5:
        return groupHalfFoldSizes;
    case 6:
        return groupEnvelopes;
    case 7:
        return groupPostcards;
    case 12:
        return groupNameBadges;
    case 13:
        return groupCdDvdLabels;
    default:
        // A number not listed above gets no group instead of a default one, so the caller has to
        // handle the empty result, and a new category needs a case here.
        return std::nullopt;
    }
}

// Rounding matters even for two typed decimals: 1.15 * 100.0 comes out just below 115 in binary,
// and cutting it off would give 114.
int CSizeCatalogue::HundredthsFromInches(double inches)
{
    return RoundToInt(inches * 100.0);
}

// Takes whole centimetres, as a user types them: 21 gives 2100 / 2.54 = 826.77 and so 827. The
// rounding cannot be undone exactly, as 827 hundredths of an inch are about 21.006 cm.
int CSizeCatalogue::HundredthsFromCentimetres(double centimetres)
{
    return RoundToInt(centimetres * 100.0 / 2.54);
}

// For the stored metric rows, whose sizes are already in hundredths: 2100 gives 827. Passing such
// a value to HundredthsFromCentimetres instead would make the size a hundred times too large.
int CSizeCatalogue::HundredthsOfInchFromHundredthsOfCm(double hundredthsOfCm)
{
    return RoundToInt(hundredthsOfCm / 2.54);
}
