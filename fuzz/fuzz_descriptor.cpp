// Fuzz target for the data-source descriptor a publication stores: any text
// as a descriptor. One that reads is built again from its parts and reads
// back to the same parts (an Access connection without its password, which
// is never stored); the connection's file path and the connection without
// its password are taken from anything without harm.

#include "FuzzSupport.h"

#include "output/CADODatabase.h"
#include "output/DataSourceDescriptor.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool Same(const DataSourceDescriptor& a, const DataSourceDescriptor& b)
{
    return a.type == b.type && a.strConnection == b.strConnection && a.strQuery == b.strQuery
           && a.strPath == b.strPath && a.strDelimiter == b.strDelimiter && a.bHasColumnNames == b.bHasColumnNames;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    CADODatabase::FilePathOfConnection(text);
    ConnectionWithoutPassword(text);
    GetDirectoryOfPath(text);
    DataSourceDescriptor descriptor;
    if (!DataSourceDescriptor::Parse(text, descriptor))
        return 0;
    QString rebuilt;
    switch (descriptor.type) {
    case DataSourceDescriptor::Type::Access:
        rebuilt = DataSourceDescriptor::BuildAccess(descriptor.strConnection, descriptor.strQuery);
        break;
    case DataSourceDescriptor::Type::Excel:
        rebuilt = DataSourceDescriptor::BuildExcel(descriptor.strConnection, descriptor.strQuery);
        break;
    case DataSourceDescriptor::Type::Delimited:
        rebuilt = DataSourceDescriptor::BuildDelimited(descriptor.strPath, descriptor.strDelimiter,
                                                       descriptor.bHasColumnNames);
        break;
    case DataSourceDescriptor::Type::Other: return 0;
    }
    DataSourceDescriptor expected = descriptor;
    if (descriptor.type == DataSourceDescriptor::Type::Access)
        expected.strConnection = ConnectionWithoutPassword(descriptor.strConnection);
    DataSourceDescriptor again;
    if (!DataSourceDescriptor::Parse(rebuilt, again) || !Same(again, expected))
        std::abort();
    return 0;
}
