// Excel 97 to 2003 workbooks, read through freexl.

#include "output/ExcelWorkbook.h"

#include <QFile>

#include <freexl.h>

namespace {

class XlsWorkbook : public ExcelWorkbook {
public:
    ~XlsWorkbook() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool Open(const QString& path, QString& error)
    {
        m_strPath = path;
        const QByteArray name = QFile::encodeName(path);
        const void* handle = nullptr;
        const int rc = freexl_open(name.constData(), &handle);
        if (rc != FREEXL_OK) {
            if (handle)
                freexl_close(handle);
            error = rc == FREEXL_FILE_NOT_FOUND
                        ? QStringLiteral("Could not find file '%1'.").arg(path)
                        : QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is "
                                         "damaged.").arg(path);
            return false;
        }
        m_handle = handle;

        unsigned int protection = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
            && protection == FREEXL_BIFF_OBFUSCATED) {
            error = QStringLiteral("The workbook '%1' is protected by a password.").arg(path);
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            error = QStringLiteral("The sheets of the workbook '%1' could not be read.").arg(path);
            return false;
        }
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char* sheetName = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &sheetName) != FREEXL_OK
                || !sheetName) {
                error = QStringLiteral("The sheets of the workbook '%1' could not be read.").arg(path);
                return false;
            }
            m_sheetNames.append(QString::fromUtf8(sheetName));
        }
        return true;
    }

protected:
    bool ReadCells(int index, QList<Cell>& cells, QString& error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            error = QStringLiteral("The sheet '%1' could not be read.").arg(m_sheetNames.value(index));
            return false;
        }
        if (rows && columns && qsizetype(columns) > kMaxCellCount / qsizetype(rows)) {
            error = QStringLiteral("The sheet is too large to be used as a data source.");
            return false;
        }
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK)
                    continue;
                QString text;
                switch (value.type) {
                case FREEXL_CELL_INT: text = QString::number(value.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = FormatSpreadsheetNumber(value.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (value.value.text_value)
                        text = QString::fromUtf8(value.value.text_value);
                    break;
                default: break;
                }
                if (!text.isEmpty())
                    cells.append({int(row), int(column), text});
            }
        }
        return true;
    }

private:
    const void* m_handle = nullptr;
};

} // namespace

std::unique_ptr<ExcelWorkbook> ExcelWorkbook::OpenXls(const QString& path, QString& error)
{
    auto workbook = std::make_unique<XlsWorkbook>();
    if (!workbook->Open(path, error))
        return nullptr;
    return workbook;
}
