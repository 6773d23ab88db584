/*
 * Makes ARGB32 images whose pixels are not initialised, taking large buffers from aligned memory
 * and leaving small ones to QImage. NewArgbImageLike adds the source's metadata to such an image.
 * Callers must write each pixel before reading it.
 */
#include "platform/LargeImage.h"

#include <QColorSpace>

#include <cstddef>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

QImage NewArgbImage(int width, int height)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (width > 0 && height > 0) {
        const qsizetype bytesPerLine = qsizetype(width) * 4;
        const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
        // Below a few huge pages the rounding is not worth it.
        if (bytes >= 4 * kHugePage && bytes / std::size_t(height) == std::size_t(bytesPerLine)) {
            // aligned_alloc wants a multiple of the alignment: 12,000,000 bytes become six pages,
            // 12,582,912.
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            void* buffer = std::aligned_alloc(kHugePage, rounded);
            if (!buffer)
                return QImage();
            // Only advice: without huge pages the buffer works all the same.
            madvise(buffer, rounded, MADV_HUGEPAGE);
            QImage image(static_cast<uchar*>(buffer), width, height, bytesPerLine, QImage::Format_ARGB32,
                         [](void* info) { std::free(info); }, buffer);
            // A null image has not taken the buffer over, so its cleanup function will not free
            // it.
            if (image.isNull())
                std::free(buffer);
            return image;
        }
    }
#endif
    return QImage(width, height, QImage::Format_ARGB32);
}

QImage NewArgbImageLike(const QImage& image)
{
    QImage fresh = NewArgbImage(image.width(), image.height());
    if (fresh.isNull())
        return fresh;
    fresh.setDotsPerMeterX(image.dotsPerMeterX());
    fresh.setDotsPerMeterY(image.dotsPerMeterY());
    fresh.setOffset(image.offset());
    fresh.setDevicePixelRatio(image.devicePixelRatio());
    fresh.setColorSpace(image.colorSpace());
    for (const QString& key : image.textKeys())
        fresh.setText(key, image.text(key));
    return fresh;
}
