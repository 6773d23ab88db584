// Fuzz target for reading Excel 97 workbooks (and anything else a database
// file may hold) as the program does: any bytes as a .xls file, read through
// the database reader's process. Whatever the reader meets, and however it
// ends, the program gets the tables or a message.
//
// The reader (pressmoor-dbreader) must sit beside this program. The C
// library it uses is not instrumented, so this target mostly replays and
// mutates its seeds blindly; its worth is in showing that no reply, crash or
// hang of the reader reaches the program.

#include "FuzzSupport.h"

#include "output/DataSourceBackend.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzScratchFile(FuzzBytes(data, size), QStringLiteral(".xls"));
    QString error;
    std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, error);
    if (!backend) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    FuzzReadEveryTable(*backend);
    return 0;
}
