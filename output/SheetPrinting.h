#pragma once
// Sheets of a print: a grid of label cells, each showing the document page
// the sheet's number selects, database texts showing the values of one
// mail-merge record per label; and booklets, two document pages side by
// side on each sheet side.
//
// Sheet coordinates are hundredths of an inch from the printable origin of
// the paper; BeginSheet sets a painter up that way from the device's
// capabilities. Record values are handed to the drawing and never written
// into the elements.

#include "output/PrintLayout.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>

class CElement;
class QPaintDevice;
class QPainter;

// What the framework's print loop tells the print operations.
struct CPrintInfo {
    bool m_bPreview = false;
    bool m_bDirect = false;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;
    int m_nCurPage = 1;        // the sheet being printed, from 1
    int m_nNumPreviewPages = 1;
};

// The document page sheet n shows: ((n - 1) mod pageCount) + 1; page 1 when
// there are no pages.
int SheetPageNumber(int sheet, int pageCount);

// One label of a sheet.
struct LabelCell {
    int nRow = 1;
    int nCol = 1;
    int nRecord = 0;   // record index (table row nRecord + 1)
    QRect rect;        // hundredths of an inch
};

// The labels of sheet n, in printing order, with their records and cell
// rectangles. The layout's offsets (m_fLeftOffset, m_fTopOffset) place the
// grid. The last sheet of a mail merge (recordCount > 1) stops at the last
// record. A layout without rows or columns has no labels.
QList<LabelCell> SheetCells(const PrintLayout& layout, int sheet, int pageCount, int recordCount,
                            int width, int height);

// Labels on the paper. A label passing an edge of the paper by no more
// than this (hundredths of an inch) is on it: sizes read from a printer or
// converted from millimetres may differ by as much.
constexpr int kPaperEdgeTolerance = 2;
// How many labels of a full sheet fall off the paper, wholly or in part:
// the grid placed from the paper's corner by the layout's margins, labels
// of width x height on paper of paperWidth x paperHeight (hundredths of an
// inch). No labels when the size or the grid is empty.
int LabelsOffPaper(const PrintLayout& layout, int width, int height, int paperWidth, int paperHeight);
// How many of the two pages of a booklet side (pages of width x height side
// by side from the paper's corner) fall off the paper.
int BookletPagesOffPaper(int width, int height, int paperWidth, int paperHeight);

// The text of a database text for table row `row`: the cells of the columns
// the field list lists ("2-5-7"), joined by single blanks, cut to
// 255 characters. A column outside the table adds nothing.
QString MergedText(const QList<QStringList>& records, int row, const QString& spec);

// The device's capabilities: a printer's as it is set up; for any other
// device (a picture) its size and resolution with no offset.
PrinterCaps ReadDeviceCaps(QPaintDevice& device);

// Sets the painter to hundredths of an inch from the device's origin.
void BeginSheet(QPainter& painter, const PrinterCaps& caps);

// Crop and corner marks and, in preview, the cell outlines.
void DrawSheetMarks(QPainter& painter, const QList<LabelCell>& cells, const PrintLayout& layout,
                    bool bPreview, int width, int height);

// What a sheet is drawn from.
struct SheetSource {
    QList<CElement*> elements;
    const QList<QStringList>* records = nullptr;
    int nRecordCount = -1;
    int nPageCount = 1;
    int nWidth = 850;
    int nHeight = 1100;
};

// One label sheet (sheet n) onto a painter set up by BeginSheet: the white
// clearing, the marks and every label. The layout's offsets are worked out
// from its margins and the printer's offsets first. Labels whose record does
// not exist leave their database texts out.
void PrintLabelSheet(QPainter& painter, const SheetSource& source, PrintLayout& layout,
                     const PrinterCaps& caps, int sheet, bool bPreview);

// Booklets: the page count padded to a multiple of four, two pages a side.
int BookletSideCount(int pageCount);
// The pages on the left and the right of side n (from 1); 0 is a blank page.
std::pair<int, int> BookletSidePages(int side, int pageCount);

// One booklet side onto a painter set up by BeginSheet. Database texts are
// left out: a booklet merges no records.
void PrintBookletSide(QPainter& painter, const SheetSource& source, const PrinterCaps& caps,
                      int side);
