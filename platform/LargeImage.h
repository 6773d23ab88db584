#pragma once
// New pixel buffers for whole pictures. The first write to each fresh page
// of memory costs a trip into the system, and for a picture of tens of
// megabytes in small pages those trips can cost more than the work on the
// pixels; large buffers are therefore laid on huge pages where the system
// offers them (on request), a few hundred trips instead of thousands.

#include <QImage>

// A new ARGB32 image of the size, its pixels not initialised; a null image
// when there is no memory for it. Its copies share its pixels as any
// QImage's do; the buffer is freed with the last of them.
QImage NewArgbImage(int width, int height);

// A new ARGB32 image of the image's size with what a copy of it keeps
// besides the pixels (resolution, offset, pixel ratio, colour space, texts);
// its pixels not initialised. For replacing every pixel of an image whose
// pixels are shared, instead of copying them first.
QImage NewArgbImageLike(const QImage& image);
