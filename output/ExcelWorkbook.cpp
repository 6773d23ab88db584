/*
 * Finds the sheets of a workbook by name and turns their loose cells into a table. ReadTable gets
 * an index from FindSheet, has the derived class fetch that sheet's cells through ReadCells and
 * hands them to CellsToTable. The index refers to m_sheetNames, so the sheets must have been
 * listed, and then named by NameSheets, before a lookup.
 */
#include "output/ExcelWorkbook.h"

#include <QLocale>

#include <algorithm>
#include <climits>

namespace {
const QString kSheetTooLarge = QStringLiteral("The sheet '%1' is too large to be used as a data source: %2.");

QString Grouped(qsizetype number)
{
    // The English locale is fixed so that limits read the same on each system, such as 1,000,000.
    return QLocale(QLocale::English).toString(qlonglong(number));
}
} // namespace

QList<DataSourceBackend::TableEntry> ExcelWorkbook::Tables() const
{
    QList<TableEntry> tables;
    for (const QString& name : m_sheetNames)
        tables.append({name, QStringLiteral("TABLE")});
    return tables;
}

void ExcelWorkbook::ListSheet(const QString& name)
{
    m_sheetNames.append(name);
}

void ExcelWorkbook::NameSheets()
{
    m_sheetNames = ListedTableNames(m_sheetNames);
}

int ExcelWorkbook::FindSheet(const QString& name) const
{
    const int index = FindTableName(m_sheetNames, name);
    // A name that stands for several sheets is returned as such; just a name not found goes on to
    // the driver's form.
    if (index != kNoTable)
        return index;
    // The driver's form: 'Name$' or Name$.
    QString plain = name;
    // 'Year''s end$' loses its outer quotes, its doubled quote becomes one and the "$" goes, which
    // leaves Year's end.
    if (plain.size() >= 2 && plain.startsWith(QLatin1Char('\'')) && plain.endsWith(QLatin1Char('\'')))
        plain = plain.mid(1, plain.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (plain.endsWith(QLatin1Char('$')))
        plain.chop(1);
    // An unchanged name was already looked up above.
    return plain == name ? kNoTable : FindTableName(m_sheetNames, plain);
}

bool ExcelWorkbook::ReadTable(const QString& name, DataTable& table, QString& error)
{
    const int index = FindSheet(name);
    if (index < 0) {
        error = TableNotFoundMessage(index, name, QStringLiteral("sheet"), QStringLiteral("workbook"));
        return false;
    }
    QList<Cell> cells;
    if (!ReadCells(index, cells, error))
        return false;
    return CellsToTable(cells, m_sheetNames.value(index), table, error);
}

QString ExcelWorkbook::CellName(int row, int column)
{
    QString letters;
    // The letters have no zero digit, hence the n - 1. Column 27 starts as n = 28: 27 % 26 = 1
    // gives B, then n = 1 gives A, so AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return letters + QString::number(qlonglong(row) + 1);
}

QString ExcelWorkbook::TooManyValuesMessage(const QString& sheet, qsizetype count, const Limits& limits)
{
    // Blames the characters whenever count is within the cell limit, so call it only after one of
    // the two limits was passed.
    const QString why = count > limits.cells
                            ? QStringLiteral("it holds more than %1 values").arg(Grouped(limits.cells))
                            : QStringLiteral("its values hold more than %1 characters").arg(Grouped(limits.text));
    // Both texts go into one arg call, so a "%2" in a sheet name is not taken for a placeholder.
    return kSheetTooLarge.arg(sheet, why);
}

bool ExcelWorkbook::CellsToTable(const QList<Cell>& cells, const QString& sheet, DataTable& table, QString& error)
{
    table = DataTable();
    // A sheet without values is a success with no columns and no rows.
    if (cells.isEmpty())
        return true;
    int firstRow = INT_MAX, lastRow = -1, firstColumn = INT_MAX, lastColumn = -1;
    for (const Cell& cell : cells) {
        firstRow = std::min(firstRow, cell.row);
        lastRow = std::max(lastRow, cell.row);
        firstColumn = std::min(firstColumn, cell.column);
        lastColumn = std::max(lastColumn, cell.column);
    }
    // Widened before subtracting. There is at least one cell here, so rows is 1 or more and can
    // divide the limit below, which avoids a product that might overflow.
    const qsizetype rows = qsizetype(lastRow) - firstRow + 1;
    const qsizetype columns = qsizetype(lastColumn) - firstColumn + 1;
    // The span counts, not the cells in it: a stray value far below a list
    // makes every row down to it a row of the table.
    if (columns > kMaxCellCount / rows) {
        const QString span = CellName(firstRow, firstColumn) + QLatin1Char(':') + CellName(lastRow, lastColumn);
        error = kSheetTooLarge.arg(sheet, QStringLiteral("its values span %1").arg(span));
        return false;
    }
    table.columns.resize(columns);
    // The first row of the span becomes the names, so a sheet with that row alone has no data
    // rows.
    table.rows.resize(rows - 1);
    for (QStringList& row : table.rows)
        row.resize(columns);
    for (const Cell& cell : cells) {
        const int column = cell.column - firstColumn;
        if (cell.row == firstRow)
            table.columns[column] = cell.text;
        else
            table.rows[cell.row - firstRow - 1][column] = cell.text;
    }
    // With names in C3 and E3 and D3 empty, the middle column is F2, counted from the span and not
    // from the sheet.
    for (qsizetype i = 0; i < columns; ++i) {
        if (table.columns[i].isEmpty())
            table.columns[i] = QStringLiteral("F%1").arg(i + 1);
    }
    return true;
}
