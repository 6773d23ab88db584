/*
 * Lays out and draws the sheets of a print, either as a grid of labels or as booklet sides.
 * SheetCells works out the grid: cell positions plus the record number each label takes.
 * PrintLabelSheet first stores the offsets in the layout, because SheetCells reads them, then
 * draws the marks and, over them, the elements of the page that SheetPageNumber selects. Booklets
 * go through BookletSidePages instead and use no grid. Both drawing functions expect a painter
 * already scaled by BeginSheet, since the coordinates are hundredths of an inch. The off-paper
 * counts reuse the same grid arithmetic without drawing.
 */
#include "output/SheetPrinting.h"

#include "elements/BasicShapes.h"
#include "elements/CElement.h"
#include "elements/ShapePipeline.h"
#include "elements/TextElements.h"
#include "output/PrinterQueries.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Cuts toward zero rather than rounding: 0.125 inch gives 12, and -0.125 gives -12. The clamp
// keeps the value within int before the cast, and an infinite or NaN size counts as 0.
int TruncHundredths(float inches)
{
    const float v = 100.0f * inches;
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), -1.0e9f, 1.0e9f));
}

bool IsPrinterDevice(const QPainter& painter)
{
    return painter.device() && painter.device()->devType() == QInternal::Printer;
}

// Clears the whole device in the given colour.
void ClearDevice(QPainter& painter, const QColor& colour)
{
    // The fill is measured in device pixels, so the sheet scale has to be off while it is drawn;
    // restore brings the scale back for the drawing that follows.
    painter.save();
    painter.resetTransform();
    if (QPaintDevice* device = painter.device())
        painter.fillRect(QRect(0, 0, device->width(), device->height()), colour);
    painter.restore();
}

// The column number at the front of a piece, read as a C program reads a
// decimal integer: leading blanks, an optional sign, the digits.
int LeadingInt(const QString& piece)
{
    // Reading stops at the first character that is not a digit, so "12ab" gives 12, while an empty
    // piece or one without digits gives 0.
    int i = 0;
    while (i < piece.size() && piece[i].isSpace())
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == u'+' || piece[i] == u'-')) {
        negative = piece[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    while (i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9') {
        // Stops growing at 1000000000, so a long run of digits can overflow neither the 64-bit sum
        // nor the int returned.
        value = std::min<qint64>(value * 10 + (piece[i].unicode() - u'0'), 1000000000);
        ++i;
    }
    return int(negative ? -value : value);
}

}   // namespace

int SheetPageNumber(int sheet, int pageCount)
{
    if (pageCount <= 0)
        return 1;
    // The remainder is negative for sheets below 1, hence the correction on the next line: with 4
    // pages, sheet 5 shows page 1 and sheet 0 shows page 4.
    const int r = (sheet - 1) % pageCount;
    return (r < 0 ? r + pageCount : r) + 1;
}

QList<LabelCell> SheetCells(const PrintLayout& layout, int sheet, int pageCount, int recordCount,
                            int width, int height)
{
    QList<LabelCell> cells;
    const int rows = layout.m_nRows;
    const int cols = layout.m_nCols;
    if (rows <= 0 || cols <= 0 || sheet <= 0)
        return cells;
    const int P = std::max(pageCount, 1);
    const int R = recordCount;
    // A start cell outside the grid is pulled to its nearest edge. It applies to sheet 1; later
    // sheets begin at row 1, column 1.
    const int startRow = std::clamp(layout.m_nStartRow, 1, rows);
    const int startCol = std::clamp(layout.m_nStartCol, 1, cols);

    // The first label.
    const int firstRow = sheet == 1 ? startRow : 1;
    const int firstCol = sheet == 1 ? startCol : 1;

    // The last row and its columns: only the last sheet of a merge stops at
    // the last record.
    int lastRow = rows;
    int lastCols = cols;
    // recordCount is one more than the number of labels to fill, because table row 0 holds no
    // record. A count of 1 or less therefore means no merge, and the grid is filled completely.
    if (R > 1 && sheet == layout.m_nPagesToPrint) {
        const int cycles = layout.m_nPagesToPrint / P;
        // T is the place of the last record's label, counted from 1 along the rows of the last
        // cycle's grid, with the cells skipped before the start cell included. With 3 columns, one
        // cycle, start row 2, column 2 and a count of 6 (5 labels), T = 1 * 3 + 2 + 6 - 2 = 9.
        const qint64 T = (qint64(startRow) - qint64(cycles - 1) * rows - 1) * cols + startCol + R - 2;
        const qint64 needRows = qint64(std::ceil(float(T) / float(cols)));
        lastRow = int(std::min<qint64>(rows, needRows));
        // What is left of T after the full rows above gives the columns used in the last row. T =
        // 5 with 3 columns needs 2 rows, and the second holds 5 - 3 = 2 labels.
        lastCols = int(std::llabs(std::min<qint64>(cols, T - qint64(lastRow - 1) * cols)));
    }

    // The labels earlier cycles used.
    const int cycle = int(std::ceil(float(sheet) / float(P)));
    // One cycle is a run through all document pages, and its sheets share the same records. The
    // first cycle is short by the cells before the start cell: with 10 rows, 3 columns and a start
    // at row 2, column 2, it uses 30 - 3 - 1 = 26 records, so cycle 2 begins at record 26.
    const qint64 base =
        cycle <= 1 ? 0 : (qint64(cycle - 1) * rows - startRow + 1) * cols - startCol + 1;

    // Gaps are cut to whole hundredths before they are multiplied, so the columns stay evenly
    // spaced: a width of 400 and a gap of 0.125 inch step by 412, putting column 3 at 824 plus the
    // left offset.
    const qint64 colStep = qint64(width) + TruncHundredths(layout.m_fColGap);
    const qint64 rowStep = qint64(height) + TruncHundredths(layout.m_fRowGap);
    const int left = TruncHundredths(layout.m_fLeftOffset);
    const int top = TruncHundredths(layout.m_fTopOffset);
    qint64 k = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int from = r == firstRow ? firstCol : 1;
        const int to = r == lastRow ? std::min(lastCols, cols) : cols;
        for (int c = from; c <= to; ++c, ++k) {
            LabelCell cell;
            cell.nRow = r;
            cell.nCol = c;
            // Clamped because the 64-bit sum may not fit the int field. The number can lie past
            // the last record; PrintLabelSheet checks for that.
            cell.nRecord = int(std::clamp<qint64>(base + k, -1000000000, 1000000000));
            const qint64 x = colStep * (c - 1) + left;
            const qint64 y = rowStep * (r - 1) + top;
            cell.rect = QRect(QPoint(int(x), int(y)), QSize(width, height));
            cells.append(cell);
        }
    }
    return cells;
}

namespace {

// Rectangles (hundredths of an inch) not on the paper, within the tolerance.
int CountOffPaper(const QList<QRect>& rects, int paperWidth, int paperHeight)
{
    const QRect paper = QRect(0, 0, std::max(paperWidth, 0), std::max(paperHeight, 0))
                            .adjusted(-kPaperEdgeTolerance, -kPaperEdgeTolerance, kPaperEdgeTolerance,
                                      kPaperEdgeTolerance);
    // A rectangle counts as on the paper when all of it lies inside the widened paper: on paper
    // 850 wide, a label ending at 852 passes and one ending at 853 is counted.
    return int(std::count_if(rects.begin(), rects.end(), [&](const QRect& r) { return !paper.contains(r); }));
}

}   // namespace

int LabelsOffPaper(const PrintLayout& layout, int width, int height, int paperWidth, int paperHeight)
{
    if (width <= 0 || height <= 0)
        return 0;
    // A full sheet, placed from the paper's corner as printing places it
    // from the printable origin.
    PrintLayout sheet = layout;
    sheet.m_nStartRow = 1;
    sheet.m_nStartCol = 1;
    sheet.m_fLeftOffset = layout.m_fLeftMargin;
    sheet.m_fTopOffset = layout.m_fTopMargin;
    QList<QRect> rects;
    // A record count of -1 keeps SheetCells from shortening the sheet, whatever number of pages
    // the layout is set to print.
    for (const LabelCell& cell : SheetCells(sheet, 1, 1, -1, width, height))
        rects.append(cell.rect);
    return CountOffPaper(rects, paperWidth, paperHeight);
}

int BookletPagesOffPaper(int width, int height, int paperWidth, int paperHeight)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The second page starts where the first ends, so two 850 x 1100 pages fit on 1700 x 1100
    // paper, while on 1100 x 850 both are counted.
    return CountOffPaper({QRect(0, 0, width, height), QRect(width, 0, width, height)}, paperWidth, paperHeight);
}

QString MergedText(const QList<QStringList>& records, int row, const QString& spec)
{
    QString result;
    if (row < 0 || row >= records.size())
        return result;
    const QStringList& record = records[row];
    // A minus sign is always a separator here, so a column number cannot come out negative; "2--5"
    // reads columns 2, 0 and 5.
    const QStringList pieces = spec.split(u'-');   // empty pieces kept: column 0
    for (const QString& piece : pieces) {
        const int i = LeadingInt(piece);
        // Trimming before each piece removes the blank left behind by an empty cell, so "A", ""
        // and "C" join as "A C" with one blank. Text added by the last piece is not trimmed
        // afterwards.
        result = result.trimmed();
        if (!result.isEmpty())
            result += u' ';
        if (i >= 0 && i < record.size())
            result += record[i];
    }
    if (result.size() > 255)
        result.truncate(255);
    return result;
}

PrinterCaps ReadDeviceCaps(QPaintDevice& device)
{
    // The cast relies on this device type check. Other devices leave the offset fields at their
    // PrinterCaps defaults.
    if (device.devType() == QInternal::Printer)
        return PrinterQueries::ReadPrinterCaps(static_cast<QPrinter&>(device));
    PrinterCaps caps;
    caps.nPhysicalWidth = device.width();
    caps.nPhysicalHeight = device.height();
    caps.nWidthMM = device.widthMM();
    caps.nHeightMM = device.heightMM();
    caps.nLogPixelsX = device.logicalDpiX();
    caps.nLogPixelsY = device.logicalDpiY();
    return caps;
}

void BeginSheet(QPainter& painter, const PrinterCaps& caps)
{
    // A device without a resolution draws one pixel per hundredth of an inch.
    const qreal sx = caps.nLogPixelsX > 0 ? caps.nLogPixelsX / 100.0 : 1.0;
    // At 600 dots per inch the factor is 6, so one unit of sheet coordinates covers 6 device
    // pixels. The two axes are scaled separately because their resolutions may differ.
    const qreal sy = caps.nLogPixelsY > 0 ? caps.nLogPixelsY / 100.0 : 1.0;
    painter.resetTransform();
    painter.setTransform(QTransform::fromScale(sx, sy));
}

void DrawSheetMarks(QPainter& painter, const QList<LabelCell>& cells, const PrintLayout& layout,
                    bool bPreview, int width, int height)
{
    if (cells.isEmpty())
        return;
    const LabelCell& last = cells.last();
    // A sheet holding just the label at row 1, column 1 gets no preview outline; a lone label
    // elsewhere in the grid still gets one.
    const bool single = last.nRow == 1 && last.nCol == 1 && cells.size() == 1;
    for (const LabelCell& cell : cells) {
        const int x = cell.rect.x();
        const int y = cell.rect.y();
        const int right = x + width;
        const int bottom = y + height;
        if (bPreview && !single) {
            CRectangle outline;
            outline.m_rect = ElementRect(x, y, right, bottom);
            outline.m_clrLine = qRgba(128, 128, 128, 255);
            outline.m_nLineWidth = 1;
            outline.m_nDashStyle = 2;
            outline.m_bNoFill = 1;
            outline.m_bShadow = 0;
            painter.save();
            outline.DrawAt(painter, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, width, height);
            painter.restore();
        }
        painter.save();
        QPen pen(Qt::black, 1);
        painter.setPen(pen);
        // Crosses 20 hundredths wide, centred on the top left and bottom right corners of the
        // label.
        if (layout.m_bCornerMarks) {
            painter.drawLine(x - 10, y, x + 10, y);
            painter.drawLine(x, y - 10, x, y + 10);
            painter.drawLine(right - 10, bottom, right + 10, bottom);
            painter.drawLine(right, bottom - 10, right, bottom + 10);
        }
        // Cutting ticks sit along the outer edges of the grid: cells in row 1 mark the column
        // edges at the top, and cells in column 1 mark the row edges at the left.
        if (layout.m_bCropMarks) {
            if (cell.nRow == 1) {
                painter.drawLine(x, y - 10, x, y + 10);
                painter.drawLine(right, y - 10, right, y + 10);
            }
            if (cell.nCol == 1) {
                painter.drawLine(x - 10, y, x + 10, y);
                painter.drawLine(x - 10, bottom, x + 10, bottom);
            }
        }
        painter.restore();
    }
}

void PrintLabelSheet(QPainter& painter, const SheetSource& source, PrintLayout& layout,
                     const PrinterCaps& caps, int sheet, bool bPreview)
{
    const int P = std::max(source.nPageCount, 1);
    const int W = source.nWidth;
    const int H = source.nHeight;
    ClearDevice(painter, Qt::white);
    // The margins count from the paper's corner but drawing starts at the printable origin, so the
    // printer's offset is taken off. The result is written into the caller's layout and must be
    // set before SheetCells runs.
    layout.m_fLeftOffset = layout.m_fLeftMargin - caps.OffsetXInches();
    layout.m_fTopOffset = layout.m_fTopMargin - caps.OffsetYInches();

    const QList<LabelCell> cells = SheetCells(layout, sheet, P, source.nRecordCount, W, H);
    DrawSheetMarks(painter, cells, layout, bPreview, W, H);

    const int page = SheetPageNumber(sheet, P);
    // Elements are given offsets half an inch smaller than those that place the cells and marks;
    // PrintBookletSide passes its offsets with the same reduction.
    const float fLeft = layout.m_fLeftOffset - 0.5f;
    const float fTop = layout.m_fTopOffset - 0.5f;
    for (const LabelCell& cell : cells) {
        // With a record count of 6, records 0 to 4 exist and sit in table rows 1 to 5. The default
        // count of -1 admits none, so database texts are then not drawn at all, while other
        // elements still are.
        const bool hasRecord = cell.nRecord >= 0 && cell.nRecord <= source.nRecordCount - 2;
        const CellPlacement placement{cell.nCol, cell.nRow, fLeft, fTop,
                                      layout.m_fRowGap, layout.m_fColGap, W, H};
        for (CElement* pElement : source.elements) {
            if (!pElement || pElement->m_nPage != page)
                continue;
            painter.save();
            if (pElement->m_nKind == kindDbText) {
                // A label past the last record shows no database text.
                if (hasRecord) {
                    // Without a field list or a table the element shows its own text. The merged
                    // text is passed to the drawing call, leaving the element unchanged for the
                    // next label.
                    const QString text = pElement->m_strDbField.isEmpty() || !source.records
                                             ? pElement->m_strText
                                             : MergedText(*source.records, cell.nRecord + 1,
                                                          pElement->m_strDbField);
                    DrawElementText(painter, *pElement, text, placement);
                }
            } else {
                pElement->DrawAtDevice(painter, cell.nCol, cell.nRow, fLeft, fTop,
                                       layout.m_fRowGap, layout.m_fColGap, W, H);
            }
            painter.restore();
        }
    }
}

int BookletSideCount(int pageCount)
{
    if (pageCount <= 0)
        return 0;
    // The division comes first, to round up to whole sheets of four pages with two sides each: 5
    // pages give 8 / 4 * 2 = 4 sides.
    return (pageCount + 3) / 4 * 2;
}

std::pair<int, int> BookletSidePages(int side, int pageCount)
{
    const int sides = BookletSideCount(pageCount);
    if (side < 1 || side > sides)
        return {0, 0};
    const int padded = sides * 2;
    // The two pages of a side add up to padded + 1, and the lower number is on the right of odd
    // sides and on the left of even ones. For 5 pages, padded to 8, the sides are (8, 1), (2, 7),
    // (6, 3) and (4, 5); pages 6 to 8 do not exist and become 0.
    const int outer = padded - side + 1;
    int left = side % 2 == 1 ? outer : side;
    int right = side % 2 == 1 ? side : outer;
    if (left > pageCount)
        left = 0;
    if (right > pageCount)
        right = 0;
    return {left, right};
}

void PrintBookletSide(QPainter& painter, const SheetSource& source, const PrinterCaps& caps,
                      int side)
{
    try {
        // A printer gets a white ground; on any other device the side is drawn on grey.
        ClearDevice(painter, IsPrinterDevice(painter) ? QColor(Qt::white) : QColor(192, 192, 192));
        const float offX = caps.OffsetXInches();
        const float offY = caps.OffsetYInches();
        const int W = source.nWidth;
        const int H = source.nHeight;
        const auto [leftPage, rightPage] = BookletSidePages(side, source.nPageCount);
        const float fTop = -offY - 0.5f;
        const float fLeftHalf = -0.5f - offX;
        // The right page is moved over by one page width, turned from hundredths into inches.
        const float fRightHalf = float(W) / 100.0f - 0.5f - offX;
        for (CElement* pElement : source.elements) {
            // Elements with page 0 or less must be skipped, as they would otherwise match the 0
            // that stands for a blank page.
            if (!pElement || pElement->m_nKind == kindDbText || pElement->m_nPage <= 0)
                continue;
            if (pElement->m_nPage == leftPage) {
                painter.save();
                pElement->DrawAtDevice(painter, 1, 1, fLeftHalf, fTop, 0.0f, 0.0f, W, H);
                painter.restore();
            }
            if (pElement->m_nPage == rightPage) {
                painter.save();
                pElement->DrawAtDevice(painter, 1, 1, fRightHalf, fTop, 0.0f, 0.0f, W, H);
                painter.restore();
            }
        }
    } catch (...) {
        // The side stays as drawn so far.
    }
}
