#pragma once
// GIF encoding of exported pages. Qt reads GIF but does not write it, so the
// picture is reduced to a fixed 6 x 6 x 6 colour cube (pure colours, black
// and white stay exact) and written with giflib.

#include <QByteArray>
#include <QImage>

// The picture as a GIF file; false (and out left empty) when it could not
// be encoded.
bool EncodeGif(const QImage& image, QByteArray* out);
