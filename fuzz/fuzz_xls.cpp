// Fuzz target for reading Excel 97 workbooks: any bytes as a .xls file.
// Each input is read in this process by the program's own workbook reader
// (the compound file through libgsf, the records by our code), so the
// fuzzer steers by that reader's coverage; every table of what opens is
// read. One input in 32, picked by its bytes so a replay picks the same,
// is read again through the database reader's process, as the program
// reads it (Access databases too): whatever the reader does, the program
// gets the tables or a message.
//
// The reader (pressmoor-dbreader) must sit beside this program.

#include "FuzzSupport.h"

#include "output/DataSourceBackend.h"

#include <cstdint>
#include <cstdlib>

namespace {

void ReadAll(std::unique_ptr<DataSourceBackend> backend, const QString& error)
{
    if (!backend) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    FuzzReadEveryTable(*backend);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzScratchFile(FuzzBytes(data, size), QStringLiteral(".xls"));
    QString error;
    ReadAll(OpenDatabaseFileInProcess(path, error), error);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    if (sum % 32 == 0) {
        error.clear();
        ReadAll(OpenDatabaseFile(path, error), error);
    }
    return 0;
}
