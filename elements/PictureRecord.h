#pragma once
// The pixel tail of the picture records: width and height as DWORDs, then
// every pixel as the bytes alpha, red, green, blue, rows from the top.

#include <QImage>

class CArchive;

namespace PictureRecord {
// Largest picture a record may hold, in pixels per side and in all.
inline constexpr quint32 kMaxSide = 32768;
inline constexpr qint64 kMaxPixels = qint64(1) << 28;

// Writes the tail of the picture (a null picture writes 0 by 0).
void Write(CArchive& ar, const QImage& image);
// Reads a tail into a 32-bit ARGB picture (null for 0 by 0). A size beyond
// the limits or beyond the data left raises the archive's error. When
// hasTransparent is given, it tells whether any pixel has alpha 0.
QImage Read(CArchive& ar, bool* hasTransparent = nullptr);
}
