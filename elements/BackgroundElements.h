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
    // Takes the picture (as 32-bit ARGB, scaled down when larger than a
    // record can hold); the page size in hundredths of an inch.
    CBkgImage(const QImage& bitmap, int nWidth, int nHeight);
    ~CBkgImage() override;

    void Serialize(CArchive& ar) override;
    // The copy shares the pixels copy-on-write.
    CElement* Clone() const override;
    // The common record and the pixels.
    bool SameContent(const CElement& other) const override;
    // The page: the rectangle's size at the page corner.
    ElementRect GetPaintBounds() const override;
    void Draw(QPainter& g) override;
    // Stretches the picture over the page in the label cell: no turn,
    // shadow, outline or smoothing change.
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;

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
    // The page: the rectangle's size at the page corner.
    ElementRect GetPaintBounds() const override;
    void Draw(QPainter& g) override;
    // Fills the page in the label cell with the colour as stored (the
    // opacity is not applied).
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;
};
