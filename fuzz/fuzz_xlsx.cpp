// Fuzz target for the Excel 2007 workbook reader (zipped XML, read in the
// program's own process): any bytes as a .xlsx file. Every sheet is read;
// each is refused with a reason or gives a table whose rows are as wide as
// its column list.

#include "FuzzSupport.h"

#include "output/ExcelWorkbook.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzScratchFile(FuzzBytes(data, size), QStringLiteral(".xlsx"));
    QString error;
    std::unique_ptr<ExcelWorkbook> book = ExcelWorkbook::OpenXlsx(path, error);
    if (!book) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    FuzzReadEveryTable(*book);
    return 0;
}
