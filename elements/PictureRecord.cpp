/*
 * Converts pictures to and from the archive's pixel tail. FitToRecord brings a picture to ARGB32
 * within the limits, Write stores it and Read checks the stored size against the same limits.
 * Write checks no size itself, so a picture that skips FitToRecord may be stored but refused on
 * reading.
 */
#include "elements/PictureRecord.h"

#include "platform/Archive.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace PictureRecord {

bool FitsRecord(QSize size)
{
    // The product is taken in 64 bits, as two large int sides would overflow. 32768 x 8192 is
    // exactly kMaxPixels and still fits.
    const qint64 w = size.width();
    const qint64 h = size.height();
    return w >= 0 && h >= 0 && w <= qint64(kMaxSide) && h <= qint64(kMaxSide) && w * h <= kMaxPixels;
}

QImage FitToRecord(const QImage& image)
{
    const QImage argb = image.isNull() || image.format() == QImage::Format_ARGB32
        ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull() || FitsRecord(argb.size()))
        return argb;
    const double w = argb.width();
    const double h = argb.height();
    // The tightest limit wins: 65536 x 1024 gives 0.5, 32 and 2, so it becomes 32768 x 512.
    const double scale = std::min({double(kMaxSide) / w, double(kMaxSide) / h,
                                   std::sqrt(double(kMaxPixels) / (w * h))});
    // Rounding down keeps the result within the limits; a very thin picture still keeps one pixel
    // of thickness.
    const QSize size(std::max(1, int(std::floor(w * scale))), std::max(1, int(std::floor(h * scale))));
    const QImage scaled = argb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? QImage() : scaled.convertToFormat(QImage::Format_ARGB32);
}

void Write(CArchive& ar, const QImage& image)
{
    if (image.isNull()) {
        ar << quint32(0) << quint32(0);
        return;
    }
    // A failed conversion gives a null picture, whose sides are 0, so the tail is then 0 by 0.
    const QImage argb = image.format() == QImage::Format_ARGB32
        ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    ar << quint32(w) << quint32(h);
    QByteArray row(qsizetype(w) * 4, Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = reinterpret_cast<uchar*>(row.data());
        for (int x = 0; x < w; ++x)
            qToBigEndian<quint32>(line[x], out + 4 * x);   // alpha, red, green, blue
        ar.WriteBytes(row.constData(), row.size());
    }
}

QImage Read(CArchive& ar, bool* hasTransparent)
{
    if (hasTransparent)
        *hasTransparent = false;
    quint32 w = 0, h = 0;
    ar >> w >> h;
    if (w == 0 || h == 0)
        return QImage();
    if (w > kMaxSide || h > kMaxSide || qint64(w) * h > kMaxPixels)
        CArchive::ThrowException(CArchiveException::generic,
                                 QStringLiteral("A picture of %1 x %2 pixels is too large.").arg(w).arg(h));
    // Tested before the allocation, so a damaged size cannot claim memory for pixels that the
    // archive does not hold.
    if (qint64(w) * h * 4 > ar.BytesLeft())
        CArchive::ThrowException(CArchiveException::endOfFile,
                                 QStringLiteral("A picture's pixels end early."));
    QImage image(int(w), int(h), QImage::Format_ARGB32);
    if (image.isNull())
        CArchive::ThrowException(CArchiveException::generic,
                                 QStringLiteral("No memory for a picture of %1 x %2 pixels.").arg(w).arg(h));
    bool transparent = false;
    for (int y = 0; y < int(h); ++y) {
        uchar* line = image.scanLine(y);
        ar.ReadBytes(reinterpret_cast<char*>(line), qint64(w) * 4);
        QRgb* px = reinterpret_cast<QRgb*>(line);
        for (int x = 0; x < int(w); ++x) {
            // Converts in place: each pixel's four bytes are read before the same four are
            // overwritten.
            px[x] = qFromBigEndian<quint32>(line + 4 * x);
            if (qAlpha(px[x]) == 0)
                transparent = true;
        }
    }
    if (hasTransparent)
        *hasTransparent = transparent;
    return image;
}

} // namespace PictureRecord
