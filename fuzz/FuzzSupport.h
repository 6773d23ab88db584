#pragma once
// What the fuzz targets share: the application object the readers need
// (the publication reader builds dialogs, so a QApplication), message boxes
// and dialogs that answer at once, settings in a folder of their own, and a
// scratch file for the readers that take a path.

#include <QByteArray>
#include <QString>

class CLumettoDoc;
class DataSourceBackend;

// Sets all of the above up once; each target's LLVMFuzzerInitialize calls it.
void FuzzSetUp(int* argc, char*** argv);

// Writes the bytes to this process's scratch file (the name ends in suffix)
// and returns its path.
QString FuzzScratchFile(const QByteArray& bytes, const QString& suffix);

// Opens the bytes as File Open opens a publication: written to the scratch
// file, then read from it by the document's own open, through the archive's
// window over the file (64 KB at a time, large blocks straight into place).
// False when the document refuses it (the user has been told).
bool FuzzOpenPublication(CLumettoDoc& doc, const QByteArray& bytes);

// The input as bytes that are not copied.
inline QByteArray FuzzBytes(const unsigned char* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Reads every table of an opened data source: each is refused with a reason
// or gives rows as wide as its column list. Anything else aborts.
void FuzzReadEveryTable(DataSourceBackend& backend);
