// Fuzz target for the publication reader: any bytes are read as a
// publication file. A damaged file must be refused cleanly (no crash, hang,
// leak or undefined behaviour), and a file that reads must write again and
// read back to the same bytes.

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
    CLumettoDoc doc;
    QString error;
    if (!doc.ReadFromBytes(FuzzBytes(data, size), &error)) {
        // Refused whole: the fresh document holds nothing.
        if (!doc.m_elements.isEmpty())
            std::abort();
        return 0;
    }
    // What was read writes again, reads back and writes the same bytes.
    const QByteArray written = Write(doc);
    CLumettoDoc again;
    if (!again.ReadFromBytes(written, &error))
        std::abort();
    if (Write(again) != written)
        std::abort();
    return 0;
}
