#pragma once
// Helpers for the files the publication takes pictures and data from.

#include <QImage>
#include <QSize>
#include <QString>

// The largest picture file read: more than any picture the program writes
// (a page of 25 inches square at 600 dots per inch, uncompressed).
inline constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;
// Pictures whose pixels take more than this are kept at a reduced size: the
// largest within it, their shape kept.
inline constexpr qint64 kMaxFullPictureBytes = qint64(128) * 1024 * 1024;
// The most a picture decoder may allocate for one picture, in megabytes.
inline constexpr int kPictureAllocationLimitMb = 256;
// A picture that claims more pixels than this is refused before decoding.
inline constexpr qint64 kMaxPicturePixels = qint64(1) << 28;

// The size a picture of the size given is kept at: itself when its pixels
// take at most kMaxFullPictureBytes, else the largest size within that many
// bytes, its width and height reduced in the same proportion.
QSize KeptPictureSize(QSize full);

// Reads a picture file and returns it as a 32-bit ARGB picture; a null
// picture when the file cannot be opened or read as a picture. Only a
// regular file is read. A picture whose pixels would take more than
// kMaxFullPictureBytes is decoded at its kept size (KeptPictureSize); only
// a preview drawn one pixel per hundredth of an inch on a page of
// previewPage takes it at the size a new picture is given on that page.
// fullSize receives the size the file claims; error a sentence saying why
// nothing was read.
QImage LoadBitmapFromFile(const QString& path, QSize previewPage = QSize(), QSize* fullSize = nullptr,
                          QString* error = nullptr);

// The message telling the user that the picture in the file was kept at a
// reduced size: its size in the file and as kept; empty when it was kept
// whole (or its size in the file is not known).
QString PictureReducedText(const QString& fileName, QSize full, QSize kept);

// The part of the path from its last "." to the end, the dot included; the
// empty string when there is none. A dot as the first character does not
// count.
QString GetFileExtension(const QString& path);
