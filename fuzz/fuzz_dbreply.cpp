// Fuzz target for the reply the database reader sends the program: any
// bytes as a reply. A damaged reply is refused; one that reads encodes
// again to a reply that reads back the same.

#include "FuzzSupport.h"

#include "output/DatabaseReply.h"

#include <cstdint>
#include <cstdlib>

using DatabaseReply::Decoded;

namespace {

QByteArray Encode(const Decoded& decoded)
{
    switch (decoded.kind) {
    case Decoded::Kind::Tables: return DatabaseReply::EncodeTables(decoded.tables);
    case Decoded::Kind::Table: return DatabaseReply::EncodeTable(decoded.table);
    case Decoded::Kind::Message: return DatabaseReply::EncodeMessage(decoded.message);
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Decoded decoded;
    if (!DatabaseReply::Decode(FuzzBytes(data, size), decoded))
        return 0;
    for (const QStringList& row : decoded.table.rows) {
        if (row.size() != decoded.table.columns.size())
            std::abort();
    }
    const QByteArray encoded = Encode(decoded);
    Decoded again;
    if (!DatabaseReply::Decode(encoded, again) || Encode(again) != encoded)
        std::abort();
    return 0;
}
