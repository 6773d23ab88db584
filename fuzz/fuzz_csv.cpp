// Fuzz target for the delimited-text reader. The first byte picks the
// delimiter and whether the first line holds the column names; the rest is
// the file. Whatever the text, the reader gives a well-formed table within
// its limits or refuses, and leaves the table alone when it refuses.

#include "FuzzSupport.h"

#include "output/DelimitedReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const delimiters[] = {",", "\t", ";", " ", "|", ":", "", "\"", "ab"};
    const QString delimiter = QString::fromLatin1(delimiters[(data[0] & 0x7F) % std::size(delimiters)]);
    const bool hasColumnNames = data[0] & 0x80;
    const QString text = DelimitedReader::DecodeText(FuzzBytes(data + 1, size - 1));

    // A small cell limit, so the limit is reached too.
    constexpr qsizetype kCells = 4096;
    MailMergeTable table;
    table.m_ppRecords = {{QStringLiteral("before")}};
    table.m_nRecordCount = 1;
    table.m_nFieldCount = 1;
    const DelimitedReader::ReadResult result = DelimitedReader::ReadText(text, delimiter, hasColumnNames, table, kCells);
    if (result != DelimitedReader::ReadResult::Ok) {
        if (table.m_nRecordCount != 1 || table.m_ppRecords.value(0) != QStringList{QStringLiteral("before")})
            std::abort();
        return 0;
    }
    if (!table.IsWellFormed() || qsizetype(table.m_nRecordCount) * table.m_nFieldCount > kCells + table.m_nFieldCount)
        std::abort();
    for (const QStringList& row : table.m_ppRecords) {
        for (const QString& value : row) {
            if (value.size() > DelimitedReader::kMaxValueLength)
                std::abort();
        }
    }
    return 0;
}
