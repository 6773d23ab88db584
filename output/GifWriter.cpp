/*
 * Converts the picture to RGB888, maps each pixel to one of 216 fixed colours and feeds the rows
 * to giflib, whose output callback appends to the caller's byte array. The palette loop and the
 * per-pixel index must agree: both number a colour as red * 36 + green * 6 + blue.
 */
#include "output/GifWriter.h"

#include <gif_lib.h>
#include <vector>

namespace {

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// 0 to 5 for a channel value.
inline int CubeStep(int value)
{
    // Adding 127 rounds to the nearest step: 25 gives 252 / 255 = 0, 26 gives 257 / 255 = 1, and
    // 255 gives 5.
    return (value * 5 + 127) / 255;
}

} // namespace

bool EncodeGif(const QImage& image, QByteArray* out)
{
    if (!out)
        return false;
    out->clear();
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();

    GifColorType colors[256] = {};
    // Entry 215 is 255 in each channel. Entries 216 to 255 stay black; they fill the map because
    // giflib wants a power of two.
    for (int i = 0; i < 216; ++i) {
        colors[i].Red = GifByteType(i / 36 * 51);
        colors[i].Green = GifByteType(i / 6 % 6 * 51);
        colors[i].Blue = GifByteType(i % 6 * 51);
    }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    if (!map)
        return false;

    int error = 0;
    GifFileType* gif = EGifOpen(out, WriteToBuffer, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        const uchar* src = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x, src += 3)
            line[size_t(x)] = GifPixelType(CubeStep(src[0]) * 36 + CubeStep(src[1]) * 6 + CubeStep(src[2]));
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    // Closed even after a failed row, since closing also releases the giflib handle.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    if (!ok)
        out->clear();
    return ok;
}
