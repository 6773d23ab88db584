// Fuzz target for the design view's private clipboard stream: any bytes as
// the stream another copy of the program (or anyone) put on the clipboard.
// A damaged stream raises CArchiveException and gives nothing; one that
// reads writes again and reads back to the same bytes.

#include "FuzzSupport.h"

#include "app/ElementClipboard.h"
#include "elements/CElement.h"
#include "platform/Archive.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Write(const std::vector<std::unique_ptr<CElement>>& elements)
{
    QList<CElement*> list;
    for (const auto& element : elements)
        list.append(element.get());
    return WriteElementClipboardStream(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<CElement>> elements;
    qint32 flag = 0;
    try {
        elements = ReadElementClipboardStream(FuzzBytes(data, size), &flag);
    } catch (const CArchiveException&) {
        return 0;
    }
    const QByteArray written = Write(elements);
    std::vector<std::unique_ptr<CElement>> again;
    try {
        again = ReadElementClipboardStream(written, &flag);
    } catch (const CArchiveException&) {
        std::abort();
    }
    if (again.size() != elements.size() || Write(again) != written)
        std::abort();
    return 0;
}
