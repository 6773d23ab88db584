#pragma once
// The page backgrounds: a picture stretched over the whole page and a plain
// colour filling it. Their rectangle is (0, 0, page width, page height),
// not shifted by the page corner; their drawing adds it.

#include "elements/CElement.h"

#include <QImage>

class CBkgImage : public CElement {
    PM_DECLARE_SERIAL(CBkgImage)
public:
    CBkgImage();
    // Takes the picture; the page size in hundredths of an inch.
    CBkgImage(const QImage& bitmap, int nWidth, int nHeight);
    ~CBkgImage() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;

    QImage m_pImage;
};

class CBkColor : public CElement {
    PM_DECLARE_SERIAL(CBkColor)
public:
    CBkColor();
    // The colour (ARGB, kept in m_clrFill) and the page size.
    CBkColor(QRgb colour, int nWidth, int nHeight);
    ~CBkColor() override;

    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};
