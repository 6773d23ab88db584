#pragma once
// An Excel workbook read as a database: each worksheet is a table whose
// first row holding a value gives the column names. The table spans the
// cells that hold values (from the first such row and column to the last);
// a column whose name cell is empty is called F1, F2, ... after its place in
// that span. Sheets are listed under their names (ListedTableNames) and named
// in queries so (FindTableName), or in the driver's own form with a "$"
// after the name, also quoted ('My Sheet$'), which is tried when no sheet has
// the name as it is written.

#include "output/DataSourceBackend.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// What the cells of one sheet may hold; the shared strings of an Excel 2007
// workbook may hold twice as much. The defaults are the limits of every data
// source.
struct ExcelSheetLimits {
    qsizetype cells = DataSourceBackend::kMaxCellCount;
    qsizetype text = DataSourceBackend::kMaxTextLength;
};

class ExcelWorkbook : public DataSourceBackend {
public:
    // Excel 97 to 2003 workbooks (compound file) and Excel 2007 workbooks
    // (zipped XML). Null with the reason in error when the file cannot be
    // read as one.
    static std::unique_ptr<ExcelWorkbook> OpenXls(const QString& path, QString& error);
    using Limits = ExcelSheetLimits;
    static std::unique_ptr<ExcelWorkbook> OpenXlsx(const QString& path, QString& error, Limits limits = Limits());
    // The deepest the elements of an Excel 2007 workbook's XML parts may
    // nest (real workbooks stay near ten); a deeper part is refused as too
    // large.
    static constexpr int kMaxXmlDepth = 256;

    QList<TableEntry> Tables() const override;
    bool ReadTable(const QString& name, DataTable& table, QString& error) override;

    // The sheet that a name in a query stands for; kNoTable when none,
    // kSeveralTables when it stands for more than one (FindTableName).
    int FindSheet(const QString& name) const;

    // One cell that holds a value (row and column from 0).
    struct Cell {
        int row = 0;
        int column = 0;
        QString text;
    };
    // Builds the table from the cells of a sheet, as described above. False
    // when the span passes the cell limit, with a message that names the
    // sheet and the span.
    static bool CellsToTable(const QList<Cell>& cells, const QString& sheet, DataTable& table, QString& error);
    // A cell's place in A1 form: "A1", "Z50000", "XFD1048576" (row and
    // column from 0).
    static QString CellName(int row, int column);

protected:
    // The refusal of a sheet that brings in more values (count of them so
    // far) or more characters than limits let a data source take.
    static QString TooManyValuesMessage(const QString& sheet, qsizetype count, const Limits& limits);

    // The cells of sheet index that hold a value, in any order.
    virtual bool ReadCells(int index, QList<Cell>& cells, QString& error) = 0;

    // Lists a worksheet, under its name as the workbook writes it until
    // NameSheets gives each the name it is listed and looked up under
    // (ListedTableNames). The readers hold the names as the workbook writes
    // them to what a table list may hold (kMaxTableCount names, each within
    // kMaxTableNameLength characters, all within kMaxTableListLength); the
    // numbers NameSheets puts after names alike count in none of these, so
    // it refuses no workbook.
    void ListSheet(const QString& name);
    void NameSheets();

    QStringList m_sheetNames;
    QString m_strPath;
};
