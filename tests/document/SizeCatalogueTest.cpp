// The size catalogue (rows, block fillers, groups, conversions), the
// "Change Publication Size" dialog driven as a user would, and the
// document's change of page size with what it does to elements, the
// modified flag and the undo stacks.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "document/CPubSizeDlg.h"
#include "document/CSizeCatalogue.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/PointListShapes.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// --- the catalogue -------------------------------------------------------------

struct ExpectedRow {
    int row;
    // The order is name, width, height, rows, columns, row gap, column gap, top margin, left
    // margin, unit. Width and height are whole hundredths of the unit, while gaps and margins are
    // decimals in the unit itself: "640" with "1.306" and "cm" means 6.40 cm wide and a top margin
    // of 1.306 cm.
    const char* fields[10];
};

// Rows as the table lists them: first and last rows, CD/DVD and label
// sheets in both units, the empty label row, envelopes in both units (the
// inch ones with the long side first), cards, badges and paper sizes with
// their double and trailing spaces.
const ExpectedRow kExpectedRows[] = {
    {0, {"CD/DVD Label: 4.63 x 4.63\" - Avery 8931, 5931, 8691 or similar", "463", "463", "2", "1", "0.37", "0", "0.69", "1.94", "in"}},
    {1, {"CD/DVD Label: 4.5 x 4.5\" - Avery 5824  or similar", "450", "450", "2", "1", "1", "0", "0.50", "2", "in"}},
    {3, {"Address Label: 2.62 x 1.00\" - Avery 5160 or similar", "262", "100", "10", "3", "0", ".14", "0.50", "0.19", "in"}},
    {9, {"Address Label: 64 x 33.86 mm - Avery J8159, J8359, L7159 etc.", "640", "339", "8", "3", "0", ".254", "1.306", "0.646", "cm"}},
    {11, {"Address Label: 63.5 x 46.56 mm - Avery J8161,J8361,L7161 etc.", "635", "466", "6", "3", "0", ".254", "0.882", "0.721", "cm"}},
    {17, {"Return Address Label: 1.75 x 0.50\" - Avery 5167 or similar", "175", "50", "20", "4", "0", ".31", "0.50", "0.28", "in"}},
    {22, {"File Folder Label: 3.44 x 0.54\" - Avery 6873 or similar", "344", "54", "15", "2", "0.13", "0.56", "0.63", "0.53", "in"}},
    {24, {"3.5\" Disk Label: 2.75 x 2.75\" - Avery 8197 or similar", "275", "275", "3", "3", "0.27", "0", "0.50", "0.13", "in"}},
    {25, {"ZIP Disk Label: 2.34 x 2.00\" - Avery 5925 or similar", "234", "200", "3", "2", "1.31", "1.27", "0.66", "1.27", "in"}},
    {26, {"", "", "", "", "", "", "", "", "", ""}},
    {27, {"#9 Envelope: 3 7/8 x 8 7/8\" ", "888", "388", "1", "1", "0", "0", "0", "0", "in"}},
    {30, {"#12 Envelope: 4 3/4 x 11\")", "1100", "475", "1", "1", "0", "0", "0", "0", "in"}},
    {34, {"DL Envelope: 110 x 220 mm ", "1100", "2200", "1", "1", "0", "0", "0", "0", "cm"}},
    {37, {"C6 Envelope: 114 x 162 mm ", "1140", "1620", "1", "1", "0", "0", "0", "0", "cm"}},
    {38, {"Postcard: 6.00 x 4.00\" - Avery 5389 or similar", "600", "400", "2", "1", "0.50", "0", "1.25", "1.25", "in"}},
    {39, {"Postcard: 6.00 x 4.00\" - Avery 8389 or similar", "600", "400", "2", "1", "0.50", "0", "1.25", "1.25", "in"}},
    {44, {"Postcard: 146.5 x 110.4 mm - Avery C2353, C9353 or similar", "1465", "1104", "2", "1", "1.27", "0", "3.175", "3.175", "cm"}},
    {45, {"Postcard: 148 x 105 mm - Avery C9355 or similar", "1480", "1050", "2", "1", "1.5", "0", "3.6", "3.1", "cm"}},
    {46, {"Name Badge: 3.38 x 2.33\" - Avery 5395 or similar", "338", "233", "4", "2", "0.17", "0.37", "0.58", "0.69", "in"}},
    {52, {"Name Badge: 86 x 55 mm - Avery L7418 or similar", "860", "550", "4", "2", "0", "0", "3.85", "1.9", "cm"}},
    {53, {"Letter Size: 8.5 x 11\" ", "850", "1100", "1", "1", "0", "0", "0", "0", "in"}},
    {55, {"A5 Size:  148 x 210 mm ", "1480", "2100", "1", "1", "0", "0", "0", "0", "cm"}},
    {64, {"Quarter Page: 4.25 x 5.5\" ", "425", "550", "1", "1", "0", "0", "0", "0", "in"}},
    {69, {"Executive Size, half-fold: 5.25 x  7.25 \" ", "525", "725", "1", "1", "0", "0", "0", "0", "in"}},
    {71, {"Size: 17 x 11\" ", "1700", "1100", "1", "1", "0", "0", "0", "0", "in"}},
    {72, {"A4 Size:  297 x 210 mm ", "2970", "2100", "1", "1", "0", "0", "0", "0", "cm"}},
    {76, {"Quarter Page: 4.25 x 5.5\" ", "425", "550", "1", "1", "0", "0", "0", "0", "in"}},
};

// A new catalogue holds no texts until a filler has run, so the other tests call FillAll first.
// EachFillerWritesOnlyItsOwnRows depends on this too: it takes an empty row as one the filler did
// not touch.
TEST(SizeCatalogue, StartsEmptyInEveryString)
{
    CSizeCatalogue catalogue;
    for (int r = 0; r < CSizeCatalogue::kRowCount; ++r)
        EXPECT_TRUE(catalogue.GetRow(r).IsEmpty()) << "row " << r;
}

// The fields are compared as text, not as numbers, so ".14" and "0.14" differ here, and so do
// names with one or two spaces. Whoever edits the table must change kExpectedRows with it,
// character by character.
TEST(SizeCatalogue, FilledRowsHoldTheTextsAsStored)
{
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    for (const ExpectedRow& expected : kExpectedRows) {
        for (int f = 0; f < CSizeCatalogue::kFieldCount; ++f)
            EXPECT_EQ(catalogue.GetField(expected.row, f), QString::fromLatin1(expected.fields[f]))
                << "row " << expected.row << " field " << f;
        // Field f of row r is string 10 r + f: the row view agrees.
        const SizeCatalogueRow row = catalogue.GetRow(expected.row);
        for (int f = 0; f < CSizeCatalogue::kFieldCount; ++f)
            EXPECT_EQ(row.fields[f], catalogue.GetField(expected.row, f));
    }
}

// Every row but the empty one is usable as a size: a name, a size inside
// what a user may type, a sheet of at least one label, no negative length
// and a known unit. A slip in the table shows up here.
TEST(SizeCatalogue, EveryRowButTheEmptyOneIsAUsableSize)
{
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    int filled = 0;
    for (int r = 0; r < CSizeCatalogue::kRowCount; ++r) {
        const SizeCatalogueRow row = catalogue.GetRow(r);
        // Row 26 closes the label group with ten empty strings. Its size reads as 0 x 0, which
        // would fail the lower limit of 5 below, so it is checked for emptiness and left out of
        // the count.
        if (r == 26) {
            EXPECT_TRUE(row.IsEmpty());
            continue;
        }
        ++filled;
        SCOPED_TRACE(r);
        EXPECT_FALSE(row.Name().isEmpty());
        EXPECT_TRUE(row.Unit() == QLatin1String("in") || row.Unit() == QLatin1String("cm"));
        // The limits are those of the dialog, 0.05 to 25 inches, in hundredths. Metric rows are
        // converted before the check: A4 with 2100 x 2970 hundredths of a centimetre counts as 827
        // x 1169.
        for (int size : {row.WidthInHundredthsOfInch(), row.HeightInHundredthsOfInch()}) {
            EXPECT_GE(size, 5);
            EXPECT_LE(size, 2500);
        }
        EXPECT_GE(row.Rows(), 1);
        EXPECT_GE(row.Columns(), 1);
        for (double length : {row.RowGap(), row.ColumnGap(), row.TopMargin(), row.LeftMargin()})
            EXPECT_GE(length, 0.0);
        // Every number field holds a number.
        for (int f = SizeCatalogueRow::fieldWidth; f <= SizeCatalogueRow::fieldLeftMargin; ++f) {
            bool ok = false;
            row.fields[f].toDouble(&ok);
            EXPECT_TRUE(ok) << "field " << f << ": " << row.fields[f].toStdString();
        }
    }
    // The table has 77 rows, 0 to 76, and one of them is empty. The count also catches a kRowCount
    // that was lowered by mistake, which the loop alone would not notice.
    EXPECT_EQ(filled, 76);
}

// Each filler runs alone on a fresh catalogue. Inside its group's range the rows must equal those
// of FillAll, and outside it they must still be empty, so both a row left out and a row written
// into a neighbouring group show up.
TEST(SizeCatalogue, EachFillerWritesOnlyItsOwnRows)
{
    struct FillerCase {
        const char* name;
        // A pointer to a member function lets one loop run the eight fillers; it is called below
        // with the catalogue as its object.
        void (CSizeCatalogue::*fill)();
        CSizeCatalogue::SizeGroup group;
    };
    const FillerCase kFillers[] = {
        {"FillCdDvdLabels", &CSizeCatalogue::FillCdDvdLabels, CSizeCatalogue::groupCdDvdLabels},
        {"FillLabelSheets", &CSizeCatalogue::FillLabelSheets, CSizeCatalogue::groupLabelSheets},
        {"FillEnvelopes", &CSizeCatalogue::FillEnvelopes, CSizeCatalogue::groupEnvelopes},
        {"FillPostcards", &CSizeCatalogue::FillPostcards, CSizeCatalogue::groupPostcards},
        {"FillNameBadges", &CSizeCatalogue::FillNameBadges, CSizeCatalogue::groupNameBadges},
        {"FillPaperSizes", &CSizeCatalogue::FillPaperSizes, CSizeCatalogue::groupPaperSizes},
        {"FillHalfFoldSizes", &CSizeCatalogue::FillHalfFoldSizes, CSizeCatalogue::groupHalfFoldSizes},
        {"FillLandscapeSizes", &CSizeCatalogue::FillLandscapeSizes, CSizeCatalogue::groupLandscapeSizes},
    };
    // This is the reference for the rows a single filler should write. Its empty row 26 lies in
    // the label group and compares equal to the empty row that FillLabelSheets leaves.
    CSizeCatalogue all;
    all.FillAll();
    for (const FillerCase& filler : kFillers) {
        SCOPED_TRACE(filler.name);
        CSizeCatalogue catalogue;
        (catalogue.*filler.fill)();
        const CSizeCatalogue::RowRange own = CSizeCatalogue::GroupRows(filler.group);
        for (int r = 0; r < CSizeCatalogue::kRowCount; ++r) {
            const SizeCatalogueRow row = catalogue.GetRow(r);
            if (own.Contains(r))
                EXPECT_EQ(row.fields, all.GetRow(r).fields) << "row " << r;
            else
                EXPECT_TRUE(row.IsEmpty()) << "row " << r;
        }
    }
}

// The ranges include both ends, and each starts one row after the one before it ends: 0 to 2, 3 to
// 26, 27 to 37 and so on up to 76. Moving a row between blocks means changing two neighbouring
// ranges.
TEST(SizeCatalogue, GroupsCoverTheTableInOrder)
{
    struct GroupCase {
        CSizeCatalogue::SizeGroup group;
        int first;
        int last;
    };
    const GroupCase kGroups[] = {
        {CSizeCatalogue::groupCdDvdLabels, 0, 2},     {CSizeCatalogue::groupLabelSheets, 3, 26},
        {CSizeCatalogue::groupEnvelopes, 27, 37},     {CSizeCatalogue::groupPostcards, 38, 45},
        {CSizeCatalogue::groupNameBadges, 46, 52},    {CSizeCatalogue::groupPaperSizes, 53, 64},
        {CSizeCatalogue::groupHalfFoldSizes, 65, 69}, {CSizeCatalogue::groupLandscapeSizes, 70, 76},
    };
    for (const GroupCase& g : kGroups) {
        const CSizeCatalogue::RowRange rows = CSizeCatalogue::GroupRows(g.group);
        EXPECT_EQ(rows.first, g.first);
        EXPECT_EQ(rows.last, g.last);
        // The two end rows are enough to expose a range that is off by one, because the row next
        // to each end belongs to another group or to none.
        for (int r : {g.first, g.last})
            EXPECT_EQ(CSizeCatalogue::GroupOfRow(r), g.group) << "row " << r;
    }
    // A row just outside the table has no group at all, so callers must test the optional before
    // using it.
    EXPECT_EQ(CSizeCatalogue::GroupOfRow(-1), std::nullopt);
    EXPECT_EQ(CSizeCatalogue::GroupOfRow(77), std::nullopt);
    // A value that is no group gets a range with a count of 0 instead of some default group.
    EXPECT_EQ(CSizeCatalogue::GroupRows(CSizeCatalogue::SizeGroup(99)).Count(), 0);

    CSizeCatalogue catalogue;
    catalogue.FillAll();
    const QStringList cd = catalogue.GroupNames(CSizeCatalogue::groupCdDvdLabels);
    // Rows 0 to 2 give three names. The size has to be right before cd[1] is read, so this check
    // ends the test when it fails.
    ASSERT_EQ(cd.size(), 3);
    EXPECT_EQ(cd[1], QStringLiteral("CD/DVD Label: 4.5 x 4.5\" - Avery 5824  or similar"));
    // The label list ends with the empty row.
    const QStringList labels = catalogue.GroupNames(CSizeCatalogue::groupLabelSheets);
    // Rows 3 to 26 make 26 - 3 + 1 = 24 names. The empty one is kept in the list, so that a
    // position in the list plus the group's first row is still the row in the table.
    ASSERT_EQ(labels.size(), 24);
    EXPECT_TRUE(labels.last().isEmpty());
    // This is row 25, the last label with a name; it shows that just one empty entry ends the
    // list.
    EXPECT_FALSE(labels[labels.size() - 2].isEmpty());
}

TEST(SizeCatalogue, EachCategoryOffersItsGroup)
{
    using G = CSizeCatalogue;
    // Several categories share one group, and the numbers do not form a single run: 0 to 13, 41,
    // 42 and 99 are known. A category that gets a new number needs an entry here and in
    // GroupForCategory.
    const std::pair<int, CSizeCatalogue::SizeGroup> kCategories[] = {
        {0, G::groupPaperSizes},      {1, G::groupPaperSizes},     {2, G::groupPaperSizes},
        {3, G::groupLabelSheets},     {13, G::groupCdDvdLabels},   {4, G::groupLandscapeSizes},
        {41, G::groupLandscapeSizes}, {42, G::groupLandscapeSizes}, {5, G::groupHalfFoldSizes},
        {6, G::groupEnvelopes},       {7, G::groupPostcards},      {8, G::groupPaperSizes},
        {9, G::groupPaperSizes},      {10, G::groupPaperSizes},    {11, G::groupLandscapeSizes},
        {12, G::groupNameBadges},     {99, G::groupPaperSizes},
    };
    for (const auto& [category, group] : kCategories)
        EXPECT_EQ(CSizeCatalogue::GroupForCategory(category), group) << "category " << category;
    // These are the neighbours of the known numbers, so a range test written too wide, for example
    // 0 to 42, would fail here.
    for (int notACategory : {-1, 14, 40, 43, 98, 100})
        EXPECT_EQ(CSizeCatalogue::GroupForCategory(notACategory), std::nullopt) << notACategory;
}

TEST(SizeCatalogue, OutsideTheTableReadsEmpty)
{
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    // Row and field each need their own check, because the flat index 10 r + f hides mistakes: row
    // 0, field 10 would be string 10, the name of row 1. Row 76, field 10 would be index 770, one
    // past the end, and for the largest int the multiplication itself would overflow.
    for (auto [row, field] : {std::pair{-1, 0}, {77, 0}, {0, -1}, {0, 10}, {76, 10},
                              {std::numeric_limits<int>::max(), 0}})
        EXPECT_TRUE(catalogue.GetField(row, field).isEmpty()) << row << "," << field;
    EXPECT_TRUE(catalogue.GetRow(77).IsEmpty());
    EXPECT_TRUE(catalogue.GetRow(-5).IsEmpty());
}

// Sizes come out in hundredths of an inch whatever the row's unit, while gaps and margins stay in
// the row's own unit, as the checks at the end show.
TEST(SizeCatalogue, RowsReadAsNumbersInHundredthsOfAnInch)
{
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    struct SizeCase {
        int row;
        int width;
        int height;
    };
    // Metric sizes are divided by 2.54 and rounded to the nearest: 640 / 2.54 = 251.97 gives 252,
    // 339 / 2.54 = 133.46 gives 133, and 2970 / 2.54 = 1169.29 gives 1169. Inch rows pass through
    // unchanged.
    const SizeCase kSizes[] = {
        {0, 463, 463},
        {9, 252, 133},     // 640 x 339 hundredths of a centimetre
        {26, 0, 0},        // the empty row
        {27, 888, 388},    // long side first
        {34, 433, 866},    // DL 110 x 220 mm
        {54, 827, 1169},   // A4
        {59, 1169, 827},
        {76, 425, 550},
    };
    for (const SizeCase& s : kSizes) {
        const SizeCatalogueRow row = catalogue.GetRow(s.row);
        EXPECT_EQ(row.WidthInHundredthsOfInch(), s.width) << "row " << s.row;
        EXPECT_EQ(row.HeightInHundredthsOfInch(), s.height) << "row " << s.row;
    }
    const SizeCatalogueRow labels = catalogue.GetRow(3);
    EXPECT_EQ(labels.Rows(), 10);
    EXPECT_EQ(labels.Columns(), 3);
    EXPECT_DOUBLE_EQ(labels.RowGap(), 0.0);
    // The table stores this as ".14"; the missing leading zero must not matter.
    EXPECT_DOUBLE_EQ(labels.ColumnGap(), 0.14);
    EXPECT_DOUBLE_EQ(labels.TopMargin(), 0.5);
    EXPECT_DOUBLE_EQ(labels.LeftMargin(), 0.19);
    EXPECT_FALSE(labels.IsMetric());
    EXPECT_TRUE(catalogue.GetRow(9).IsMetric());
    // The margin is still in centimetres. Code that places labels has to look at IsMetric before
    // it mixes this value with a size in hundredths of an inch.
    EXPECT_DOUBLE_EQ(catalogue.GetRow(9).TopMargin(), 1.306);
}

// Label sheets whose grid once put labels off the real sheet: every label
// of the grid, placed as printing places it (hundredths of an inch), lies
// within 0.02 inch of the real sheet's label, and the label size is the one
// publications of that size were made with.
TEST(SizeCatalogue, LabelGridsLieOnTheirRealSheets)
{
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    const struct {
        int row;
        int width;    // hundredths of an inch
        int height;
        int rows;
        int cols;
        double left;  // the real sheet: first label and pitch, inches
        double top;
        double pitchX;
        double pitchY;
    } cases[] = {
        {17, 175, 50, 20, 4, 0.28125, 0.50, 2.0625, 0.50},   // return address labels
        {38, 600, 400, 2, 1, 1.25, 1.25, 6.00, 4.50},        // 6 x 4 postcards
        {39, 600, 400, 2, 1, 1.25, 1.25, 6.00, 4.50},
    };
    // Rounding is needed because decimals are not exact in binary: 0.29 * 100 comes out just below
    // 29, and a plain cast to int would make 28 of it.
    const auto hundredths = [](double inches) { return int(std::lround(inches * 100.0)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        const SizeCatalogueRow row = catalogue.GetRow(c.row);
        // The positions below add Width and Height, which are in hundredths of the row's unit, to
        // inch values. With a metric row the sum would be compared with the wrong unit, so the
        // case stops here.
        ASSERT_FALSE(row.IsMetric());
        EXPECT_EQ(row.Width(), c.width);
        EXPECT_EQ(row.Height(), c.height);
        ASSERT_EQ(row.Rows(), c.rows);
        ASSERT_EQ(row.Columns(), c.cols);
        for (int r = 0; r < c.rows; ++r) {
            for (int k = 0; k < c.cols; ++k) {
                // For the last column of row 17 this is (175 + 31) * 3 + 28 = 646, or 6.46 inches,
                // against 0.28125 + 3 * 2.0625 = 6.46875 on the sheet. An error in the gap grows
                // with each column: a gap of .30 would give 6.43 there and miss the 0.02
                // tolerance, though the first column would still fit.
                const int x = (row.Width() + hundredths(row.ColumnGap())) * k + hundredths(row.LeftMargin());
                // For the second postcard of row 38 this is (400 + 50) * 1 + 125 = 575, and 5.75
                // is exactly 1.25 + 4.50.
                const int y = (row.Height() + hundredths(row.RowGap())) * r + hundredths(row.TopMargin());
                EXPECT_NEAR(x / 100.0, c.left + k * c.pitchX, 0.02) << "column " << k + 1;
                EXPECT_NEAR(y / 100.0, c.top + r * c.pitchY, 0.02) << "row " << r + 1;
            }
        }
    }
}

TEST(SizeCatalogue, TypedSizesRoundToTheNearestHundredth)
{
    struct ConversionCase {
        double value;
        bool metric;
        int hundredths;
    };
    // Halves round up, so 0.125 inch becomes 13 and 0.124 becomes 12. Centimetres are converted
    // and rounded once, at the end: 0.13 cm is 5.118 hundredths of an inch and gives 5, while 1.3
    // cm is 51.18 and gives 51.
    const ConversionCase kCases[] = {
        {8.29, false, 829},  {0.7, false, 70},    {0.05, false, 5},   {25.0, false, 2500},
        {0.125, false, 13},  {0.124, false, 12},  {8.5, false, 850},
        {21.59, true, 850},  {27.94, true, 1100}, {2.54, true, 100},  {0.13, true, 5},
        {63.5, true, 2500},  {1.0, true, 39},     {1.3, true, 51},    {0.0, true, 0},
    };
    for (const ConversionCase& c : kCases) {
        const int got = c.metric ? CSizeCatalogue::HundredthsFromCentimetres(c.value)
                                 : CSizeCatalogue::HundredthsFromInches(c.value);
        EXPECT_EQ(got, c.hundredths) << c.value << (c.metric ? " cm" : " in");
    }
    EXPECT_EQ(CSizeCatalogue::HundredthsOfInchFromHundredthsOfCm(640), 252);
    EXPECT_EQ(CSizeCatalogue::HundredthsOfInchFromHundredthsOfCm(127), 50);   // exactly half an inch
    // Values that are not finite become 0, which lies below the least size of 5 and so cannot pass
    // as a page size.
    EXPECT_EQ(CSizeCatalogue::HundredthsFromInches(std::nan("")), 0);
    EXPECT_EQ(CSizeCatalogue::HundredthsFromInches(HUGE_VAL), 0);
    // Finite values too large for an int stop at its limits. In C++ the conversion of a double
    // outside the range of int is undefined, so the limit has to be applied before the cast.
    EXPECT_EQ(CSizeCatalogue::HundredthsFromInches(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(CSizeCatalogue::HundredthsFromCentimetres(-1e300), std::numeric_limits<int>::min());
}

// --- the dialog ----------------------------------------------------------------

// Clicks a radio button on its indicator, as a user does.
void Click(QRadioButton* radio)
{
    // Without a point, QTest clicks the middle of the widget. A radio button takes clicks only on
    // its indicator and label, so in a wide layout the middle may miss it; a point near the left
    // edge at half height hits the indicator.
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

const QString kOptions = QStringLiteral("Options");
// The stored value is 0 for inches and 1 for centimetres. The tests read it with a default of -1,
// so a missing entry cannot be taken for either unit.
const QString kUnit = QStringLiteral("Unit_in0_cm1");

// Runs the dialog as the program does, the script playing the user; the
// dialog's result is the answer. Keeps the display unit and the stored
// settings of each test apart.
class PubSizeDialog : public ::testing::Test {
protected:
    // The display unit is a global that outlives the test, so it is saved here and put back by the
    // destructor.
    PubSizeDialog() : m_savedUnit(g_bMetricUnits) {}
    ~PubSizeDialog() override
    {
        // Scripts may hold references to locals of the test that installed them. Replacing the
        // responder with one that just cancels makes sure no later dialog calls a script whose
        // variables are gone.
        SetDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
        g_bMetricUnits = m_savedUnit;
    }

    // The script gets the dialog shown and returns the result.
    int Run(CPubSizeDlg& dialog, std::function<int(CPubSizeDlg&)> script)
    {
        // The script is captured by value because the responder stays installed after Run has
        // returned.
        SetDialogResponder([script](QDialog& d) {
            auto* sizeDialog = qobject_cast<CPubSizeDlg*>(&d);
            // ASSERT_NE returns without a value and so cannot be used in a lambda that returns
            // int. The check is an EXPECT, and the next line deals with the null pointer.
            EXPECT_NE(sizeDialog, nullptr);
            return sizeDialog ? script(*sizeDialog) : int(QDialog::Rejected);
        });
        return RunModalDialog(dialog);
    }

    // Chooses "Apply a new size", types the two values, picks the unit and
    // clicks OK; returns whether the dialog closed with OK.
    static bool EnterNewSize(CPubSizeDlg& d, const QString& width, const QString& height, bool metric)
    {
        // The radio comes first: the fields are disabled until it is chosen, and a disabled line
        // edit takes no keys.
        Click(d.NewSizeRadio());
        // The field already shows the current size, and typed keys are added to the text that is
        // there, so it is emptied first.
        d.WidthEdit()->clear();
        QTest::keyClicks(d.WidthEdit(), width);
        d.HeightEdit()->clear();
        QTest::keyClicks(d.HeightEdit(), height);
        d.UnitCombo()->setCurrentIndex(metric ? 1 : 0);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // A refused entry leaves the dialog open and its result unchanged, so the result tells
        // whether OK went through. The script can then call this function again on the same
        // dialog.
        return d.result() == QDialog::Accepted;
    }

    ScopedSettingsFolder m_settings;
    MessageBoxRecorder m_messages;
    int m_savedUnit;
};

TEST_F(PubSizeDialog, OpensOnInterchangeWithTheSizeInInches)
{
    CPubSizeDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Publication Size"));
    EXPECT_EQ(dialog.m_nSizeChoice, 0);
    // The current size is given in hundredths of an inch and must be set before the dialog runs.
    // The constructor has already finished at this point, so the texts checked below are filled in
    // later than that.
    dialog.m_nCurWidth = 829;
    dialog.m_nCurHeight = 1100;
    g_bMetricUnits = 1;   // the display unit does not change what is shown
    Run(dialog, [](CPubSizeDlg& d) {
        EXPECT_TRUE(d.InterchangeRadio()->isChecked());
        EXPECT_FALSE(d.NewSizeRadio()->isChecked());
        EXPECT_EQ(d.InterchangeRadio()->text(), QStringLiteral("Interchange width and height"));
        EXPECT_EQ(d.NewSizeRadio()->text(), QStringLiteral("Apply a new size"));
        // The text has two decimals even for a whole number: 829 shows as 8.29 and 1100 as 11.00.
        // The same text is read back when the user confirms without editing it.
        EXPECT_EQ(d.WidthEdit()->text(), QStringLiteral("8.29"));
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("11.00"));
        EXPECT_EQ(d.UnitCombo()->count(), 2);
        EXPECT_EQ(d.UnitCombo()->itemText(0), QStringLiteral("Inch"));
        EXPECT_EQ(d.UnitCombo()->itemText(1), QStringLiteral("cm"));
        EXPECT_EQ(d.UnitCombo()->currentText(), QStringLiteral("Inch"));
        // The casts give the list a single element type; an initializer list in a range-based for
        // cannot mix QLineEdit and QComboBox pointers.
        for (QWidget* field : {static_cast<QWidget*>(d.WidthEdit()), static_cast<QWidget*>(d.HeightEdit()),
                               static_cast<QWidget*>(d.UnitCombo())})
            EXPECT_FALSE(field->isEnabled());

        // The two radios switch the fields on and off.
        Click(d.NewSizeRadio());
        EXPECT_TRUE(d.NewSizeRadio()->isChecked());
        EXPECT_TRUE(d.WidthEdit()->isEnabled());
        EXPECT_TRUE(d.HeightEdit()->isEnabled());
        EXPECT_TRUE(d.UnitCombo()->isEnabled());
        Click(d.InterchangeRadio());
        EXPECT_TRUE(d.InterchangeRadio()->isChecked());
        EXPECT_FALSE(d.WidthEdit()->isEnabled());
        EXPECT_FALSE(d.UnitCombo()->isEnabled());
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(m_messages.Requests().isEmpty());
}

TEST_F(PubSizeDialog, InterchangeSwapsAndLeavesTheUnitAlone)
{
    // The unit is set to centimetres although the combo box opens on Inch. If Interchange wrote
    // the unit, both values would drop to 0 and the checks at the end would fail.
    Settings::WriteProfileInt(kOptions, kUnit, 1);
    g_bMetricUnits = 1;
    CPubSizeDlg dialog;
    dialog.m_nCurWidth = 850;
    dialog.m_nCurHeight = 1100;
    const int result = Run(dialog, [](CPubSizeDlg& d) {
        // Values typed before going back to Interchange are not read.
        Click(d.NewSizeRadio());
        // A width of 99 is above the upper limit in either unit, so if it were read, a message box
        // would appear and the dialog would not close.
        d.WidthEdit()->setText(QStringLiteral("99"));
        Click(d.InterchangeRadio());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nNewWidth, 1100);
    EXPECT_EQ(dialog.m_nNewHeight, 850);
    EXPECT_EQ(dialog.m_nSizeChoice, 0);
    EXPECT_EQ(g_bMetricUnits, 1);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, kUnit, -1), 1);
    EXPECT_TRUE(m_messages.Requests().isEmpty());
}

TEST_F(PubSizeDialog, NewSizeIsConvertedAndSetsTheUnit)
{
    struct NewSizeCase {
        const char* width;
        const char* height;
        bool metric;
        int newWidth;
        int newHeight;
    };
    // Both ends of the range meet in the two units: 0.05 inch and 0.13 cm give 5, and 25 inches
    // and 63.5 cm give 2500. The first two cases also show that decimals are rounded and not cut
    // off: 8.29 must give 829, not 828.
    const NewSizeCase kCases[] = {
        {"8.29", "11", false, 829, 1100},
        {"21.59", "27.94", true, 850, 1100},
        {" 4.25 ", "5.5", false, 425, 550},
        // The ends of both ranges are allowed.
        {"0.05", "25", false, 5, 2500},
        {"0.13", "63.5", true, 5, 2500},
        // A decimal comma is the decimal point, in inches and centimetres.
        {"4,5", "6,25", false, 450, 625},
        {"21,59", " 27,94 ", true, 850, 1100},
        {",5", "11,", false, 50, 1100},
    };
    for (const NewSizeCase& c : kCases) {
        SCOPED_TRACE(c.width);
        // Start from the other unit, so that the write shows.
        g_bMetricUnits = c.metric ? 0 : 1;
        Settings::WriteProfileInt(kOptions, kUnit, c.metric ? 0 : 1);
        CPubSizeDlg dialog;
        dialog.m_nCurWidth = 850;
        dialog.m_nCurHeight = 1100;
        const int result = Run(dialog, [&c](CPubSizeDlg& d) {
            EnterNewSize(d, QString::fromLatin1(c.width), QString::fromLatin1(c.height), c.metric);
            return d.result();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_nNewWidth, c.newWidth);
        EXPECT_EQ(dialog.m_nNewHeight, c.newHeight);
        EXPECT_EQ(dialog.m_nSizeChoice, 1);
        EXPECT_EQ(g_bMetricUnits, c.metric ? 1 : 0);
        // The choice of unit reaches two places, the global used while the program runs and the
        // stored setting, and both have to agree after OK.
        EXPECT_EQ(Settings::GetProfileInt(kOptions, kUnit, -1), c.metric ? 1 : 0);
    }
    EXPECT_TRUE(m_messages.Requests().isEmpty());
}

TEST_F(PubSizeDialog, UneditedNewSizeKeepsThePageSizeExactly)
{
    // Each size goes through text and back: 829 is shown as "8.29", read as a double and rounded
    // to 829 again. The last pair shows as 0.01 x 0.03, under the lower limit, so OK does not
    // close that dialog.
    for (auto [width, height] : {std::pair{850, 1100}, {829, 1100}, {5, 2500}, {463, 463}, {1234, 567},
                                 {1169, 827}, {1, 3}}) {
        CPubSizeDlg dialog;
        dialog.m_nCurWidth = width;
        dialog.m_nCurHeight = height;
        Run(dialog, [](CPubSizeDlg& d) {
            Click(d.NewSizeRadio());
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            return d.result();
        });
        if (width < 5 || height < 5)
            continue;   // below what may be typed: refused, checked below
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << width << "x" << height;
        EXPECT_EQ(dialog.m_nNewWidth, width);
        EXPECT_EQ(dialog.m_nNewHeight, height);
    }
    // The recorder is not cleared between the sizes, so this is the sum over the seven runs.
    ASSERT_EQ(m_messages.Requests().size(), 1);   // only the 0.01 x 0.03 page
}

TEST_F(PubSizeDialog, SizesOutsideTheRangeAreRefusedAndTheDialogStaysOpen)
{
    struct BadCase {
        const char* width;
        const char* height;
        bool metric;
    };
    // The limits apply to the number as typed, before conversion. 0.12 cm shows why that matters:
    // it is 4.72 hundredths of an inch and would round to the allowed 5, yet it has to be refused.
    // The words nan and inf are listed because number parsers may accept them, and a comparison
    // with NaN is false whichever limit is tested.
    const BadCase kCases[] = {
        {"0.04", "11", false}, {"25.01", "11", false}, {"8.5", "25.01", false},
        {"0.12", "20", true},  {"63.6", "20", true},   {"20", "0.12", true},
        {"abc", "11", false},  {"", "11", false},      {"8.5", "11x", false},
        {"-8.5", "11", false}, {"nan", "11", false},   {"inf", "11", true},
        {"25", "63.5", false},   // 63.5 is a length in cm only
        // One decimal separator at most, and no separators of thousands.
        {"8,5,1", "11", false}, {"8.5,1", "11", false}, {"8", "1,100.5", false}, {"21,5,9", "20", true},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + (c.metric ? " cm" : " in"));
        m_messages.Clear();
        g_bMetricUnits = c.metric ? 0 : 1;
        Settings::WriteProfileInt(kOptions, kUnit, c.metric ? 0 : 1);
        CPubSizeDlg dialog;
        dialog.m_nCurWidth = 850;
        dialog.m_nCurHeight = 1100;
        dialog.m_nNewWidth = -7;
        dialog.m_nNewHeight = -7;
        bool stayedOpen = false;
        bool acceptedAfterFix = false;
        Run(dialog, [&](CPubSizeDlg& d) {
            EXPECT_FALSE(EnterNewSize(d, QString::fromLatin1(c.width), QString::fromLatin1(c.height), c.metric));
            // This has to be noted inside the script, because the second entry closes the dialog
            // and its state can no longer be asked for after Run.
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            // The user corrects the values and tries again.
            acceptedAfterFix = EnterNewSize(d, QStringLiteral("1"), QStringLiteral("2"), false);
            return d.result();
        });
        EXPECT_TRUE(stayedOpen);
        // One box for the refused entry and none for the corrected one. It stops the case on
        // failure, since the next lines read the first request.
        ASSERT_EQ(m_messages.Requests().size(), 1);
        EXPECT_EQ(m_messages.Requests()[0].text,
                  QStringLiteral("Please enter a width between 0.05 inch(0.13 cm) and 25 inch(63.5 cm)."));
        // The mask keeps only the bits that choose the buttons, so the icon is left open here.
        EXPECT_EQ(m_messages.Requests()[0].type & MB_TYPEMASK, unsigned(MB_OK));
        EXPECT_TRUE(acceptedAfterFix);
        EXPECT_EQ(dialog.m_nNewWidth, 100);
        EXPECT_EQ(dialog.m_nNewHeight, 200);
    }
}

TEST_F(PubSizeDialog, RefusalChangesNothing)
{
    Settings::WriteProfileInt(kOptions, kUnit, 0);
    g_bMetricUnits = 0;
    CPubSizeDlg dialog;
    dialog.m_nCurWidth = 850;
    dialog.m_nCurHeight = 1100;
    dialog.m_nNewWidth = -7;
    dialog.m_nNewHeight = -7;
    Run(dialog, [](CPubSizeDlg& d) {
        // The width of 10 cm is allowed and the height of 64 cm is just above 63.5. A single bad
        // value must hold back everything: neither the good width nor the chosen unit may be
        // stored. The -7 set above would show a write to either size.
        EnterNewSize(d, QStringLiteral("10"), QStringLiteral("64"), true);
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_nNewWidth, -7);
    EXPECT_EQ(dialog.m_nNewHeight, -7);
    EXPECT_EQ(g_bMetricUnits, 0);
    EXPECT_EQ(Settings::GetProfileInt(kOptions, kUnit, -1), 0);
    EXPECT_EQ(m_messages.Requests().size(), 1);
}

TEST_F(PubSizeDialog, EnterInAFieldConfirmsLikeOk)
{
    CPubSizeDlg dialog;
    dialog.m_nCurWidth = 850;
    dialog.m_nCurHeight = 1100;
    const int result = Run(dialog, [](CPubSizeDlg& d) {
        Click(d.NewSizeRadio());
        d.HeightEdit()->setFocus();
        // Selecting the text lets the typed keys replace "11.00" instead of adding to it. The
        // width is not touched and is read back from its text "8.50" as 850.
        d.HeightEdit()->selectAll();
        QTest::keyClicks(d.HeightEdit(), QStringLiteral("14"));
        QTest::keyClick(d.HeightEdit(), Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nNewWidth, 850);
    EXPECT_EQ(dialog.m_nNewHeight, 1400);
}

// --- the document ----------------------------------------------------------------

class PublicationSize : public PubSizeDialog {
protected:
    // The element goes straight into the list instead of through AddElement, so that no undo step
    // is taken and the modified flag stays as it was. The page number has to be set by hand for
    // the same reason.
    CElement* AddRect(ElementRect r, int page = 1)
    {
        auto* e = new CRectangle(r.TopLeft(), r.BottomRight());
        e->m_nPage = page;
        doc.m_elements.append(e);
        return e;
    }
    // Fills both snapshot stacks: two drawn elements, one undone.
    void FillUndoStacks()
    {
        // Adding through the document takes the snapshots. Undo replaces the elements by copies,
        // so a pointer obtained before this helper runs must not be used afterwards; tests either
        // call AddRect later or fetch the element again.
        doc.AddElement(new CRectangle(QPoint(60, 60), QPoint(70, 70)));
        doc.AddElement(new CRectangle(QPoint(80, 80), QPoint(90, 90)));
        doc.Undo();
        ASSERT_TRUE(doc.m_undo.HasSnapshot());
        ASSERT_TRUE(doc.m_redo.HasSnapshot());
        // Drawing has marked the document as modified. The flag is cleared so that the test sees
        // just the change it makes itself.
        doc.SetModifiedFlag(false);
    }

    CLumettoDoc doc;
};

TEST_F(PublicationSize, ScalesEveryElementOfEveryPage)
{
    CElement* a = AddRect({150, 150, 250, 250});
    CElement* b = AddRect({50, 50, 900, 1150}, 2);
    CElement* c = AddRect({10, 20, 40, 45}, 3);   // beyond the page's corner
    doc.m_nPageCount = 3;
    // The page's corner lies at (50, 50), and distances from it are scaled: x = 150 becomes 50 +
    // 100 * 1100 / 850 = 179, and y = 250 becomes 50 + 200 * 850 / 1100 = 204. For the element
    // beyond the corner, x = 10 gives -40 * 1100 / 850 = -51.8, cut to -51, and so -1; rounding
    // down would give -2.
    doc.ChangePublicationSize(1100, 850);
    EXPECT_EQ(a->GetRect(), ElementRect(179, 127, 308, 204));
    EXPECT_EQ(b->GetRect(), ElementRect(50, 50, 1150, 900));
    // Negative distances truncate towards zero.
    EXPECT_EQ(c->GetRect(), ElementRect(-1, 27, 38, 47));
    EXPECT_EQ(doc.m_nWidth, 1100);
    EXPECT_EQ(doc.m_nHeight, 850);
    // The size is kept a second time, multiplied by 1000, and the two forms have to change
    // together.
    EXPECT_EQ(doc.m_nWidthX1000, 1100000);
    EXPECT_EQ(doc.m_nHeightX1000, 850000);
    // The printer sheet is not the publication's size.
    EXPECT_EQ(doc.m_nSheetWidth, 850);
    EXPECT_EQ(doc.m_nSheetHeight, 1100);
}

// Backgrounds are not scaled like content: on every page they cover the
// whole new page, with no strip left along any edge.
TEST_F(PublicationSize, BackgroundsCoverTheWholeNewPage)
{
    struct Case {
        int width;
        int height;
    };
    // The cases turn the page, halve both sides, and stretch one side while shrinking the other,
    // so a background that kept its proportions or its old size would leave a strip.
    const Case cases[] = {{1100, 850}, {425, 550}, {2500, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CLumettoDoc sized;
        // Both backgrounds are made for 850 x 1100, the size a new document has, so the rectangles
        // checked below can come only from the change of size.
        auto* colour = new CBkColor(0xFF00FF00, 850, 1100);
        colour->m_nPage = 1;
        QImage pixels(4, 4, QImage::Format_ARGB32);
        pixels.fill(0xFF0000FF);
        auto* picture = new CBkgImage(pixels, 850, 1100);
        picture->m_nPage = 2;
        sized.m_elements = {colour, picture};
        sized.m_nPageCount = 2;
        sized.ChangePublicationSize(c.width, c.height);
        for (CElement* e : std::as_const(sized.m_elements)) {
            // A background's rectangle starts at (0, 0), unlike content, whose coordinates start
            // at the page's corner (50, 50). The offset is added when it is drawn, as the pixel
            // checks below show.
            EXPECT_EQ(e->GetRect(), ElementRect(0, 0, c.width, c.height));
            // Drawn, it fills the page up to each corner and no further.
            QImage page(c.width + 2, c.height + 2, QImage::Format_ARGB32);
            page.fill(0xFFFFFFFF);
            {
                // The painter has its own block so that it has finished with the image before the
                // pixels are read.
                QPainter g(&page);
                g.translate(-49, -49);   // the page corner (50, 50) at pixel (1, 1)
                e->Draw(g);
            }
            const QRgb fill = e == colour ? 0xFF00FF00 : 0xFF0000FF;
            // With the page corner at pixel (1, 1), the page takes up pixels 1 to width and 1 to
            // height. The image is two pixels larger each way, which leaves a border one pixel
            // wide around it.
            for (const QPoint pt : {QPoint(1, 1), QPoint(c.width, 1), QPoint(1, c.height), QPoint(c.width, c.height)})
                EXPECT_EQ(page.pixel(pt), fill) << pt.x() << "," << pt.y();
            // This pixel lies diagonally just past the last corner and must still be white; a
            // background one pixel too large would colour it.
            EXPECT_EQ(page.pixel(c.width + 1, c.height + 1), 0xFFFFFFFFu);
        }
    }
}

TEST_F(PublicationSize, MarksModifiedAndEmptiesBothUndoStacks)
{
    AddRect({150, 150, 250, 250});
    FillUndoStacks();
    doc.ChangePublicationSize(1100, 850);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_undo.HasSnapshot());
    EXPECT_FALSE(doc.m_redo.HasSnapshot());
    // Undo has nothing left to bring back: the elements stay at the new size.
    const int count = int(doc.m_elements.size());
    doc.Undo();
    EXPECT_EQ(doc.m_elements.size(), count);
    // The element is fetched from the list here, because the undo in FillUndoStacks has put a copy
    // in place of the one AddRect returned.
    EXPECT_EQ(doc.m_elements.first()->GetRect(), ElementRect(179, 127, 308, 204));
}

TEST_F(PublicationSize, FreehandPointsScaleWithTheirFrame)
{
    auto* line = new CFreehandLine(QPoint(150, 150), QPoint(150, 150));
    line->AddPoint(QPoint(150, 150));
    line->AddPoint(QPoint(250, 200));
    line->AddPoint(QPoint(350, 250));
    // The frame is worked out from the points, here (150, 150) to (350, 250). Without this call
    // the element would still have the empty frame it was made with.
    line->RecalcBounds();
    line->m_nPage = 1;
    doc.m_elements.append(line);
    ASSERT_EQ(line->GetRect(), ElementRect(150, 150, 350, 250));

    // Distances from the corner (50, 50) double: x = 250 becomes 50 + 200 * 2 = 450, and y = 200
    // becomes 50 + 150 * 2 = 350.
    doc.ChangePublicationSize(1700, 2200);   // twice the size
    EXPECT_EQ(line->GetRect(), ElementRect(250, 250, 650, 450));
    ASSERT_EQ(line->m_nCount, 3);
    EXPECT_FLOAT_EQ(line->m_pPoints[0].x, 250.0f);
    EXPECT_FLOAT_EQ(line->m_pPoints[1].x, 450.0f);
    EXPECT_FLOAT_EQ(line->m_pPoints[1].y, 350.0f);
    EXPECT_FLOAT_EQ(line->m_pPoints[2].y, 450.0f);
    // The frame a drawing recomputes from the points is the same.
    line->RecalcBounds();
    // If the frame alone had been scaled, this second calculation would bring it back to 150 to
    // 350.
    EXPECT_EQ(line->GetRect(), ElementRect(250, 250, 650, 450));
}

TEST_F(PublicationSize, SizesThatCannotBeAPageChangeNothing)
{
    // The stacks are filled before the rectangle is added; in the other order the undo would
    // replace the rectangle by a copy and leave the pointer below stale.
    FillUndoStacks();
    CElement* a = AddRect({150, 150, 250, 250});
    // Nor does the size the page has already: the undo steps stay.
    const int undo = doc.m_undo.Count();
    const int redo = doc.m_redo.Count();
    // A zero on either side, a negative width and the size the page has already. None may scale an
    // element, set the modified flag or cost an undo step.
    for (auto [w, h] : {std::pair{0, 850}, {850, 0}, {-1100, 850}, {850, 1100}})
        doc.ChangePublicationSize(w, h);
    EXPECT_EQ(doc.m_nWidth, 850);
    EXPECT_EQ(doc.m_nHeight, 1100);
    EXPECT_EQ(a->GetRect(), ElementRect(150, 150, 250, 250));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_undo.Count(), undo);
    EXPECT_EQ(doc.m_redo.Count(), redo);

    // A page that has no size (not one the program makes) gives nothing to
    // divide by: the elements stay put and the page takes the new size.
    doc.m_nWidth = 0;
    // Each direction is scaled by itself. The old width of 0 leaves x at 150 to 250, while the
    // height still goes from 1100 to 850, so y moves from 150 to 127 and from 250 to 204.
    doc.ChangePublicationSize(1100, 850);
    EXPECT_EQ(doc.m_nWidth, 1100);
    EXPECT_EQ(a->GetRect(), ElementRect(150, 127, 250, 204));

    // Elements far off the page do not overflow.
    CElement* far = AddRect({-2000000000, 0, 2000000000, 60});
    // The width goes from 1100 to 2500, which would put the sides at about 4.5 billion, more than
    // an int can hold. The test does not fix where they end up, only that each keeps its sign.
    doc.ChangePublicationSize(2500, 850);
    EXPECT_LT(far->GetRect().left, 0);
    EXPECT_GT(far->GetRect().right, 0);
}

TEST_F(PublicationSize, DialogRunsWithTheCurrentSizeAndAppliesIt)
{
    AddRect({150, 150, 250, 250});
    FillUndoStacks();
    CElement* a = doc.m_elements.first();   // its copy, after the undo
    int shown = 0;
    // The document creates this dialog itself, so the script is installed directly instead of
    // through Run, which needs a dialog made by the test.
    SetDialogResponder([&shown](QDialog& d) {
        auto* sizeDialog = qobject_cast<CPubSizeDlg*>(&d);
        EXPECT_NE(sizeDialog, nullptr);
        if (!sizeDialog)
            return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(sizeDialog->m_nCurWidth, 850);
        EXPECT_EQ(sizeDialog->m_nCurHeight, 1100);
        EXPECT_EQ(sizeDialog->WidthEdit()->text(), QStringLiteral("8.50"));
        QTest::mouseClick(sizeDialog->OkButton(), Qt::LeftButton);   // Interchange
        return d.result();
    });
    // This returns true when the user confirmed. The new size is already applied at that point,
    // 850 x 1100 turned into 1100 x 850, and the caller has nothing left to do.
    EXPECT_TRUE(doc.RunPublicationSizeDialog());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doc.m_nWidth, 1100);
    EXPECT_EQ(doc.m_nHeight, 850);
    EXPECT_EQ(a->GetRect(), ElementRect(179, 127, 308, 204));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_undo.HasSnapshot());
    EXPECT_FALSE(doc.m_redo.HasSnapshot());
}

// A new size empties the undo steps: with any to lose, the user is asked
// first, as Delete Current Page asks; No changes nothing.
TEST_F(PublicationSize, AsksBeforeTheUndoStepsAreLost)
{
    enum History { kNone, kUndoOnly, kRedoOnly, kBoth };
    struct Case {
        const char* name;
        History history;
        bool sameSize;   // "Apply a new size" with the size shown
        // IDNO is set even for cases where no question is expected. If one were asked by mistake,
        // the No would keep the old size and the case with no steps would also fail on its size.
        int answer;
        bool asked;
        bool applied;
    };
    const Case cases[] = {
        {"no steps to lose", kNone, false, IDNO, false, true},
        {"undo steps, No", kUndoOnly, false, IDNO, true, false},
        {"redo steps, No", kRedoOnly, false, IDNO, true, false},
        {"both, No", kBoth, false, IDNO, true, false},
        {"both, Yes", kBoth, false, IDYES, true, true},
        {"the same size", kBoth, true, IDNO, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLumettoDoc sized;
        auto* box = new CRectangle(QPoint(150, 150), QPoint(250, 250));
        box->m_nPage = 1;
        sized.m_elements.append(box);
        if (c.history != kNone) {
            sized.AddElement(new CRectangle(QPoint(60, 60), QPoint(70, 70)));
            if (c.history != kUndoOnly)
                sized.Undo();
            // Clearing the undo stack after the undo leaves redo steps alone. They would be lost
            // just the same, so they must be enough to bring up the question.
            if (c.history == kRedoOnly)
                sized.m_undo.Clear();
        }
        sized.SetModifiedFlag(false);
        const int undo = sized.m_undo.Count();
        const int redo = sized.m_redo.Count();
        // It is read through the list, since an undo above may have replaced the box by a copy.
        const ElementRect before = sized.m_elements.first()->GetRect();

        // Each case has its own recorder, so its requests start empty and its answer does not
        // carry over to the next one.
        MessageBoxRecorder boxes;
        boxes.Answer(c.answer);
        SetDialogResponder([&c](QDialog& d) {
            auto* sizeDialog = qobject_cast<CPubSizeDlg*>(&d);
            if (!sizeDialog)
                return int(QDialog::Rejected);
            // The new size is confirmed with the values shown, which is the size the page has.
            // Since nothing will change, no question may appear even with both stacks filled.
            if (c.sameSize)
                Click(sizeDialog->NewSizeRadio());
            QTest::mouseClick(sizeDialog->OkButton(), Qt::LeftButton);   // else Interchange
            return d.result();
        });
        // Confirming the size the page has is no cancel, but changes nothing.
        EXPECT_EQ(sized.RunPublicationSizeDialog(), c.applied || c.sameSize);

        if (c.asked) {
            EXPECT_EQ(boxes.Requests().size(), 1);
            EXPECT_EQ(boxes.Texts(), QStringList{CLumettoDoc::kChangeSizeQuestion});
            for (const MessageBoxRequest& request : boxes.Requests())
                EXPECT_EQ(request.type, unsigned(MB_YESNO | MB_ICONINFORMATION));
        } else {
            EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(u'|').toStdString();
        }
        if (c.applied) {
            EXPECT_EQ(sized.m_nWidth, 1100);
            EXPECT_EQ(sized.m_nHeight, 850);
            EXPECT_FALSE(sized.m_undo.HasSnapshot());
            EXPECT_FALSE(sized.m_redo.HasSnapshot());
            EXPECT_TRUE(sized.IsModified());
        } else {
            EXPECT_EQ(sized.m_nWidth, 850);
            EXPECT_EQ(sized.m_nHeight, 1100);
            // After No, or with the same size confirmed, the element, the length of both stacks
            // and the modified flag must be just as they were before the dialog.
            EXPECT_EQ(sized.m_elements.first()->GetRect(), before);
            EXPECT_EQ(sized.m_undo.Count(), undo);
            EXPECT_EQ(sized.m_redo.Count(), redo);
            EXPECT_FALSE(sized.IsModified());
        }
    }
}

TEST_F(PublicationSize, CancelChangesNothing)
{
    AddRect({150, 150, 250, 250});
    FillUndoStacks();
    CElement* a = doc.m_elements.first();   // its copy, after the undo
    SetDialogResponder([](QDialog& d) {
        auto* sizeDialog = qobject_cast<CPubSizeDlg*>(&d);
        if (sizeDialog) {
            // A different size is chosen and typed before Cancel, so a dialog that handed over its
            // fields on closing would change the width to 300 and be noticed.
            Click(sizeDialog->NewSizeRadio());
            sizeDialog->WidthEdit()->setText(QStringLiteral("3"));
            QTest::mouseClick(sizeDialog->CancelButton(), Qt::LeftButton);
        }
        return d.result();
    });
    // A cancelled dialog makes the document return false, and no question about the undo steps is
    // needed although both stacks are filled.
    EXPECT_FALSE(doc.RunPublicationSizeDialog());
    EXPECT_EQ(doc.m_nWidth, 850);
    EXPECT_EQ(doc.m_nHeight, 1100);
    EXPECT_EQ(a->GetRect(), ElementRect(150, 150, 250, 250));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.m_undo.HasSnapshot());
    EXPECT_TRUE(doc.m_redo.HasSnapshot());
}

}   // namespace
