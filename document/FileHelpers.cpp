#include "document/FileHelpers.h"

#include "elements/CQdImage.h"
#include "platform/InputFile.h"

#include <QImageReader>

#include <algorithm>

namespace {

// The size a picture of the claimed size is decoded at: whole when its
// pixels are within the limit, else the size a new picture takes on the
// page (which is what the page shows of it), or a fifth smaller at a time
// until it is within the limit.
QSize DecodeSize(QSize claimed, QSize fitWithin)
{
    const auto bytes = [](qint64 w, qint64 h) { return w * h * 4; };
    if (bytes(claimed.width(), claimed.height()) <= kMaxFullPictureBytes)
        return claimed;
    QSize size;
    if (fitWithin.isValid()) {
        size = CQdImage::FittedSize(claimed.width(), claimed.height(), fitWithin.width(), fitWithin.height());
    } else {
        qint64 w = claimed.width();
        qint64 h = claimed.height();
        while (bytes(w, h) > kMaxFullPictureBytes) {
            w = qint64(double(w) * 0.8);
            h = qint64(double(h) * 0.8);
        }
        size = QSize(int(w), int(h));
    }
    return QSize(std::max(size.width(), 1), std::max(size.height(), 1));
}

} // namespace

QImage LoadBitmapFromFile(const QString& path, QSize fitWithin, QSize* fullSize, QString* error)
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
        const QSize size = DecodeSize(claimed, fitWithin);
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
