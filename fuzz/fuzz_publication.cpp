// Fuzz target for the publication reader: any bytes are read as a
// publication file. A damaged file must be refused cleanly (no crash, hang,
// leak or undefined behaviour), and a file that reads must write again and
// read back to the same bytes.
//
// Seeds: tests/fixtures/*.kvdf. See README.md, "Fuzzing".

#include "document/CLumettoDoc.h"
#include "platform/MessageBox.h"

#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    // Nothing modal may wait for an answer.
    SetMessageBoxResponder([](const MessageBoxRequest& r) { return DefaultAnswer(r.type); });
    SetDialogResponder([](QDialog&) { return 2; });
    SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CLumettoDoc doc;
    QString error;
    if (!doc.ReadFromBytes(bytes, &error)) {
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
