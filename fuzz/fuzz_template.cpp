// Fuzz target for the template reader as the new-publication dialog uses it
// for its preview: any bytes as a .kvdt file. A template that cannot be read
// is refused with a message (nothing crashes or hangs); one that reads is
// drawn, and its preview never reconnects a data source.

#include "FuzzSupport.h"

#include "document/CLumettoDoc.h"
#include "document/DataSourceReconnect.h"
#include "platform/Archive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzScratchFile(FuzzBytes(data, size), QStringLiteral(".kvdt"));
    const DataSourceReconnect::Reconnector previous = DataSourceReconnect::Install(
        [](const QString&, DataSourceRecords&) -> bool { std::abort(); });
    CLumettoDoc::TemplatePreview preview;
    CLumettoDoc::MakeTemplatePreview(path, QString(), preview);
    if (!preview.picture.isNull() && (preview.nWidth <= 0 || preview.nHeight <= 0))
        std::abort();
    DataSourceReconnect::Install(previous);
    return 0;
}
