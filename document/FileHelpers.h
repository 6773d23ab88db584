#pragma once
// Helpers for the files the publication takes pictures and data from.

#include <QImage>
#include <QSize>
#include <QString>

// The largest picture file read: more than any picture the program writes
// (a page of 25 inches square at 600 dots per inch, uncompressed).
inline constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;
// Pictures whose pixels take more than this are decoded at a reduced size.
inline constexpr qint64 kMaxFullPictureBytes = qint64(128) * 1024 * 1024;
// The most a picture decoder may allocate for one picture, in megabytes.
inline constexpr int kPictureAllocationLimitMb = 256;
// A picture that claims more pixels than this is refused before decoding.
inline constexpr qint64 kMaxPicturePixels = qint64(1) << 28;

// Reads a picture file and returns it as a 32-bit ARGB picture; a null
// picture when the file cannot be opened or read as a picture. Only a
// regular file is read. A picture whose pixels would take more than
// kMaxFullPictureBytes is decoded at the size a new picture is given on a
// page of fitWithin (hundredths of an inch, one pixel each), or, without a
// page, at the largest size within that many bytes. fullSize receives the
// size the file claims; error a sentence saying why nothing was read.
QImage LoadBitmapFromFile(const QString& path, QSize fitWithin = QSize(), QSize* fullSize = nullptr,
                          QString* error = nullptr);

// The part of the path from its last "." to the end, the dot included; the
// empty string when there is none. A dot as the first character does not
// count.
QString GetFileExtension(const QString& path);
