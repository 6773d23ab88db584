#pragma once
// The built-in table of publication sizes: CD/DVD label sheets, label
// sheets, envelopes, postcards and cards, name badges, paper sizes,
// half-fold sizes and large or landscape sizes, 77 rows in eight groups.
// Each row gives a name, a size and, for label sheets, the grid of labels on
// the printed sheet. The new-publication dialog lists the rows of one group
// per publication category; the print options read the sheet grid.
//
// The table is kept as text, as it always was: 770 strings, field f of row r
// being string 10 r + f. An owner builds the catalogue, runs the eight block
// fillers (or FillAll) and reads it; nothing writes it afterwards.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One row of the catalogue: ten text fields, converted to numbers by the
// readers. Sizes, gaps and margins are in the row's unit ("in" or "cm"):
// width and height as integers in hundredths of it, the gaps and margins as
// decimals of it.
struct SizeCatalogueRow {
    enum Field {
        fieldName = 0,
        fieldWidth,
        fieldHeight,
        fieldRows,
        fieldColumns,
        fieldRowGap,
        fieldColumnGap,
        fieldTopMargin,
        fieldLeftMargin,
        fieldUnit,
        fieldCount
    };

    std::array<QString, fieldCount> fields;

    const QString& Name() const { return fields[fieldName]; }
    const QString& Unit() const { return fields[fieldUnit]; }
    // True for a row in centimetres.
    bool IsMetric() const { return fields[fieldUnit] == QLatin1String("cm"); }
    // True for a row whose fields are all empty (the last label-sheet row).
    bool IsEmpty() const;

    // The fields read as numbers; text that is no number reads as 0.
    int Width() const { return IntField(fieldWidth); }
    int Height() const { return IntField(fieldHeight); }
    int Rows() const { return IntField(fieldRows); }
    int Columns() const { return IntField(fieldColumns); }
    double RowGap() const { return DecimalField(fieldRowGap); }
    double ColumnGap() const { return DecimalField(fieldColumnGap); }
    double TopMargin() const { return DecimalField(fieldTopMargin); }
    double LeftMargin() const { return DecimalField(fieldLeftMargin); }

    // Width and height in hundredths of an inch, as a new publication takes
    // them: a centimetre row's values are divided by 2.54 and rounded to the
    // nearest.
    int WidthInHundredthsOfInch() const;
    int HeightInHundredthsOfInch() const;

    int IntField(int field) const;
    double DecimalField(int field) const;
};

class CSizeCatalogue {
public:
    static constexpr int kRowCount = 77;
    static constexpr int kFieldCount = SizeCatalogueRow::fieldCount;
    static constexpr int kStringCount = kRowCount * kFieldCount;

    // The eight groups, each a run of consecutive rows.
    enum SizeGroup {
        groupCdDvdLabels = 0,   // rows 0-2
        groupLabelSheets,       // rows 3-26 (row 26 empty)
        groupEnvelopes,         // rows 27-37
        groupPostcards,         // rows 38-45
        groupNameBadges,        // rows 46-52
        groupPaperSizes,        // rows 53-64
        groupHalfFoldSizes,     // rows 65-69
        groupLandscapeSizes,    // rows 70-76
        groupCount
    };
    struct RowRange {
        int first;
        int last;   // included
        int Count() const { return last - first + 1; }
        bool Contains(int row) const { return row >= first && row <= last; }
    };

    // Sizes a user may type, and the message that refuses any other.
    static constexpr double kMinInches = 0.05;
    static constexpr double kMaxInches = 25.0;
    static constexpr double kMinCentimetres = 0.13;
    static constexpr double kMaxCentimetres = 63.5;
    static const QString kSizeRangeMessage;

    // All 770 strings empty.
    CSizeCatalogue();
    ~CSizeCatalogue();
    CSizeCatalogue(const CSizeCatalogue&) = delete;
    CSizeCatalogue& operator=(const CSizeCatalogue&) = delete;

    // The block fillers: each writes the rows of its own group only.
    void FillLabelSheets();
    void FillCdDvdLabels();
    void FillEnvelopes();
    void FillPaperSizes();
    void FillPostcards();
    void FillNameBadges();
    void FillHalfFoldSizes();
    void FillLandscapeSizes();
    // Runs the eight fillers in the order above.
    void FillAll();

    // String 10 row + field; an empty string outside the table.
    const QString& GetField(int row, int field) const;
    // The ten fields of a row; an empty row outside the table.
    SizeCatalogueRow GetRow(int row) const;
    // The names of a group's rows in catalogue order (the empty label row
    // gives an empty name).
    QStringList GroupNames(SizeGroup group) const;

    // The rows of a group.
    static RowRange GroupRows(SizeGroup group);
    // The group a row belongs to; none outside the table.
    static std::optional<SizeGroup> GroupOfRow(int row);
    // The group whose sizes a publication category offers; none for a code
    // that is no category.
    static std::optional<SizeGroup> GroupForCategory(int category);

    // Typed sizes in hundredths of an inch, rounded to the nearest: inches
    // times 100, centimetres times 100 / 2.54. A value that is not finite
    // gives 0; values beyond the int range are held at its ends.
    static int HundredthsFromInches(double inches);
    static int HundredthsFromCentimetres(double centimetres);
    // A length in hundredths of a centimetre in hundredths of an inch,
    // rounded to the nearest.
    static int HundredthsOfInchFromHundredthsOfCm(double hundredthsOfCm);

private:
    // Writes rows first.. from a block of the table.
    void FillRows(int first, const char* const (*block)[kFieldCount], int count);

    std::array<QString, kStringCount> m_strSizes;
};
