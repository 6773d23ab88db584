#pragma once
// Helpers for the files the publication takes pictures and data from.

#include <QImage>
#include <QString>

// Reads a picture file whole into memory (so nothing holds the file open)
// and returns it as a 32-bit ARGB picture; a null picture when the file
// cannot be opened or read as a picture.
QImage LoadBitmapFromFile(const QString& path);

// The part of the path from its last "." to the end, the dot included; the
// empty string when there is none. A dot as the first character does not
// count.
QString GetFileExtension(const QString& path);
