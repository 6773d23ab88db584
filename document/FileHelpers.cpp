#include "document/FileHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QImage LoadBitmapFromFile(const QString& path)
{
    QByteArray data;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        data = file.readAll();
    }
    if (data.isEmpty())
        return QImage();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString GetFileExtension(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 1; --i)
        if (path.at(i) == QLatin1Char('.'))
            return path.mid(i);
    return QString();
}
