#include "elements/CQdImage.h"

#include "elements/PictureRecord.h"

#include <QPainter>
#include <limits>

PM_IMPLEMENT_SERIAL(CQdImage, 0)

QImage SharedArgbPixels(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

CQdImage::CQdImage() = default;

CQdImage::CQdImage(QPoint p1, QPoint, const QImage& bitmap, int nMaxWidth, int nMaxHeight, int bKeyColor)
{
    m_nKind = kindPicture;
    qint64 w = bitmap.width();
    qint64 h = bitmap.height();
    if (bKeyColor)
        ImportBitmap(bitmap, kKeyColor);
    else
        m_pImage = bitmap.convertToFormat(QImage::Format_ARGB32);

    // Shrink by a fifth at a time until it fits; stop once nothing is left.
    while ((w > qint64(nMaxWidth) - 10 || h > qint64(nMaxHeight) - 10) && (w > 0 || h > 0)) {
        w = qint64(double(w) * 0.8);
        h = qint64(double(h) * 0.8);
    }
    m_rect = ElementRect::FromPoints(p1, QPoint(int(p1.x() + w), int(p1.y() + h)));
    m_nLineWidth = 0;
    m_nDashStyle = 0;
    m_nAngle = 0;
    m_clrLine = 0xFF000000;
}

CQdImage::~CQdImage() = default;

void CQdImage::ImportBitmap(const QImage& source, quint32 keyColor)
{
    m_bTransparent = 0;
    m_nWidth = source.width();
    m_nHeight = source.height();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    m_pImage = QImage(m_nWidth, m_nHeight, QImage::Format_ARGB32);
    if (src.isNull() || m_pImage.isNull()) {
        m_pImage = QImage();
        return;
    }
    const int keyR = keyColor & 0xFF;
    const int keyG = (keyColor >> 8) & 0xFF;
    const int keyB = (keyColor >> 16) & 0xFF;
    for (int y = 0; y < m_nHeight; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(m_pImage.scanLine(y));
        for (int x = 0; x < m_nWidth; ++x) {
            const QRgb c = in[x];
            if (qRed(c) == keyR && qGreen(c) == keyG && qBlue(c) == keyB)
                out[x] = 0x00FFFFFF;
            else
                out[x] = c;
            if (qAlpha(c) == 0)
                m_bTransparent = 1;
        }
    }
}

void CQdImage::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring()) {
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
        PictureRecord::Write(ar, m_pImage);
    } else {
        m_bTransparent = 0;
        bool transparent = false;
        m_pImage = PictureRecord::Read(ar, &transparent);
        m_nWidth = m_pImage.width();
        m_nHeight = m_pImage.height();
        m_bTransparent = transparent ? 1 : 0;
    }
}

CElement* CQdImage::Clone() const
{
    return DeepClone();
}

CQdImage* CQdImage::DeepClone() const
{
    // The copy shares the pixels with this picture until either side writes
    // to them (QImage copy-on-write), so each behaves as the owner of its
    // own picture while a snapshot costs no pixel copy. Every write to
    // m_pImage therefore goes through a detaching call (scanLine(), bits(),
    // setPixel(), a QPainter on it, assignment), never through
    // constScanLine() or constBits().
    auto* pElement = new CQdImage(m_rect.TopLeft(), m_rect.BottomRight(), QImage(),
                                  std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0);
    pElement->m_pImage = SharedArgbPixels(m_pImage);
    CopyElementBase(pElement, this);
    pElement->m_nWidth = m_nWidth;
    pElement->m_nHeight = m_nHeight;
    return pElement;
}

void CQdImage::Draw(QPainter& g)
{
    DrawOnPage(g);
}
