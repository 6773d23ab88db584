#include "document/FileHelpers.h"

#include "elements/CQdImage.h"
#include "platform/InputFile.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

qint64 PictureBytes(qint64 w, qint64 h)
{
    return w * h * 4;
}

// The size a picture of the claimed size is decoded at: its kept size, or
// for a preview of a page the size a new picture takes on it (which is
// what the page shows of it).
QSize DecodeSize(QSize claimed, QSize previewPage)
{
    if (PictureBytes(claimed.width(), claimed.height()) <= kMaxFullPictureBytes)
        return claimed;
    if (!previewPage.isValid())
        return KeptPictureSize(claimed);
    const QSize size = CQdImage::FittedSize(claimed.width(), claimed.height(), previewPage.width(),
                                            previewPage.height());
    return QSize(std::max(size.width(), 1), std::max(size.height(), 1));
}

} // namespace

QSize KeptPictureSize(QSize full)
{
    const qint64 w = full.width();
    const qint64 h = full.height();
    if (w <= 0 || h <= 0 || PictureBytes(w, h) <= kMaxFullPictureBytes)
        return full;
    // Both sides by the same factor, so that the pixels just fill the bound;
    // rounding down keeps them within it.
    const double scale = std::sqrt(double(kMaxFullPictureBytes / 4) / (double(w) * double(h)));
    qint64 keptW = std::max<qint64>(1, qint64(std::floor(double(w) * scale)));
    qint64 keptH = std::max<qint64>(1, qint64(std::floor(double(h) * scale)));
    // A side rounded down to nothing is given a pixel, and the other side
    // then takes what is left of the bound.
    const qint64 maxPixels = kMaxFullPictureBytes / 4;
    if (keptW * keptH > maxPixels) {
        if (keptW == 1)
            keptH = maxPixels;
        else
            keptW = maxPixels / keptH;
    }
    return QSize(int(keptW), int(keptH));
}

QString PictureReducedText(const QString& fileName, QSize full, QSize kept)
{
    if (!full.isValid() || kept.isEmpty() || kept == full)
        return QString();
    return QStringLiteral("The picture \"%1\" is %2 x %3 pixels, more than this program keeps of one "
                          "picture (%6 MB of pixels).\nIt is kept as %4 x %5 pixels; its size on the page is "
                          "the same.")
        .arg(fileName)
        .arg(full.width())
        .arg(full.height())
        .arg(kept.width())
        .arg(kept.height())
        .arg(kMaxFullPictureBytes / (1024 * 1024));
}

QImage LoadBitmapFromFile(const QString& path, QSize previewPage, QSize* fullSize, QString* error)
{
    if (fullSize)
        *fullSize = QSize();
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QImage();
    };
    InputFile file;
    if (file.Open(path, kMaxPictureFileBytes) != InputFile::Ok)
        return fail(file.ErrorString());
    if (file.Size() == 0)
        return fail(QStringLiteral("The file is empty."));

    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    QImageReader reader(&file.Device());
    reader.setAutoTransform(false);
    const QSize claimed = reader.size();
    if (fullSize)
        *fullSize = claimed;
    if (claimed.isValid()) {
        if (qint64(claimed.width()) * claimed.height() > kMaxPicturePixels)
            return fail(QStringLiteral("The picture claims %1 x %2 pixels, more than this program can hold.")
                            .arg(claimed.width())
                            .arg(claimed.height()));
        const QSize size = DecodeSize(claimed, previewPage);
        if (size != claimed)
            reader.setScaledSize(size);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString() + QLatin1Char('.'));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return fail(QStringLiteral("There is not enough memory for the picture."));
    return argb;
}

QString GetFileExtension(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 1; --i)
        if (path.at(i) == QLatin1Char('.'))
            return path.mid(i);
    return QString();
}
