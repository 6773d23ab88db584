#pragma once
// A picture placed on a page. It owns a 32-bit ARGB picture (not
// premultiplied) and stores its pixels after the common record.

#include "elements/CElement.h"

#include <QImage>

// The picture as 32-bit ARGB (not premultiplied). One already in that
// format is returned as a shared copy: both refer to the same pixels until
// either is written to, when the writer gets its own (copy-on-write).
QImage SharedArgbPixels(const QImage& image);

class CQdImage : public CElement {
    PM_DECLARE_SERIAL(CQdImage)
public:
    // Pixels of this colour (RGB value) become transparent when a picture
    // is inserted.
    static constexpr quint32 kKeyColor = 0x00FFFEFD;   // RGB(253, 254, 255)

    CQdImage();
    // A new picture at p1 (p2 is not used) from the source picture, made to
    // fit within the maximum width and height (hundredths of an inch). With
    // bKeyColor the pixels are imported and the key colour made
    // transparent; without, the element takes the picture as it is.
    CQdImage(QPoint p1, QPoint p2, const QImage& bitmap, int nMaxWidth, int nMaxHeight, int bKeyColor);
    ~CQdImage() override;

    void Serialize(CArchive& ar) override;
    // Clone and DeepClone (the copy an undo snapshot takes before the
    // pixels change) share the pixels copy-on-write: writing to the picture
    // of either element detaches it, so neither can change the other.
    CElement* Clone() const override;
    CQdImage* DeepClone() const;
    void Draw(QPainter& g) override;

    // Copies the source into a new picture of the element; pixels of the key
    // colour become transparent white.
    void ImportBitmap(const QImage& source, quint32 keyColor);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bBackup = 0;
    int m_bTransparent = 0;
    QImage m_pImage;
    QImage m_pBackup;
};
