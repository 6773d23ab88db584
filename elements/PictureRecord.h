#pragma once
// The pixel tail of the picture records: width and height as DWORDs, then
// every pixel as the bytes alpha, red, green, blue, rows from the top.

#include <QImage>

class CArchive;

namespace PictureRecord {
// Largest picture a record may hold, in pixels per side and in all.
inline constexpr quint32 kMaxSide = 32768;
inline constexpr qint64 kMaxPixels = qint64(1) << 28;

// True when a picture of this size can be stored and read back.
bool FitsRecord(QSize size);
// The picture as 32-bit ARGB, scaled down (keeping its proportions) when it
// is larger than a record can hold, so that whatever is saved can be read
// back. A picture that fits is returned as a shared copy.
QImage FitToRecord(const QImage& image);

// Writes the tail of the picture (a null picture writes 0 by 0).
void Write(CArchive& ar, const QImage& image);
// Reads a tail into a 32-bit ARGB picture (null for 0 by 0). A size beyond
// the limits or beyond the data left raises the archive's error. When
// hasTransparent is given, it tells whether any pixel has alpha 0.
QImage Read(CArchive& ar, bool* hasTransparent = nullptr);
}
