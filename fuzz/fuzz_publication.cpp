// Fuzz target for the publication reader: any bytes are opened as a
// publication file, as File Open opens one (from the file, through the
// archive's 64 KB window over it). A damaged file must be refused cleanly
// (no crash, hang, leak or undefined behaviour), the same bytes read from
// memory must give the same outcome, and a file that reads must write again
// and open back to the same bytes.

#include "FuzzSupport.h"

#include "document/CLumettoDoc.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Write(CLumettoDoc& doc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!doc.WriteToDevice(buffer, &error))
        std::abort();   // writing into memory cannot fail
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzBytes(data, size);
    CLumettoDoc doc;
    const bool opened = FuzzOpenPublication(doc, input);
    // The window over the file changes nothing of what is read.
    CLumettoDoc inMemory;
    QString error;
    if (inMemory.ReadFromBytes(input, &error) != opened)
        std::abort();
    if (!opened) {
        // Refused whole: the fresh document holds nothing.
        if (!doc.m_elements.isEmpty())
            std::abort();
        return 0;
    }
    // What was read writes again, opens back and writes the same bytes.
    const QByteArray written = Write(doc);
    if (Write(inMemory) != written)
        std::abort();
    CLumettoDoc again;
    if (!FuzzOpenPublication(again, written))
        std::abort();
    if (Write(again) != written)
        std::abort();
    return 0;
}
