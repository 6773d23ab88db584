#pragma once
// Pixel filters of the image effects: per-pixel colour changes, lookup
// tables and convolutions on 32-bit ARGB pictures (not premultiplied). No
// filter touches the alpha byte.
//
// A filter works on the top-left m_nWidth x m_nHeight pixels of the picture
// it is given (less where the picture is smaller). A picture in another
// format is first converted to ARGB32. Every pixel is written through the
// picture's bits(), which detaches it from copies that share its pixels, so
// undo snapshots and edit backups keep theirs. When the pixels cannot be
// detached for want of memory, the filter throws std::bad_alloc (Convolve,
// FadeEdges and Bevel end silently instead) and the picture is unchanged.

#include <QImage>
#include <QtGlobal>

class CImageFilter {
public:
    CImageFilter(int nWidth, int nHeight);

    // Copies the width x height pixels of the source into the destination,
    // row by row (only what both pictures hold).
    void CopyPixels(QImage& dst, const QImage& src) const;

    // Convolution in place, rows from the top, each row from the left, so
    // the pixels above and to the left enter the sums already filtered. The
    // kernel holds nSize x nSize values row by row; neighbours beyond the
    // border repeat the border pixel. Each channel becomes
    // clamp(nBias + sum / nDivisor) (integer division toward zero; no
    // division when nDivisor is 0). Pixels with nExcludeX <= x <= width -
    // nExcludeX and nExcludeY <= y <= height - nExcludeY are skipped; an
    // excluded margin of -1 stands for the full width or height.
    void Convolve(QImage& bitmap, const int* pKernel, int nSize, int nDivisor, int nBias,
                  int nExcludeX, int nExcludeY);
    // A (2 level + 1)-square box of ones through Convolve, for levels 1 to
    // 5; other levels do nothing.
    void BoxBlur(QImage& bitmap, int nLevel, int nExcludeX, int nExcludeY);

    // Grey value (0.11 B + 0.59 G) + 0.3 R; pixels already grey stay as
    // they are.
    void Grayscale(QImage& bitmap);
    // White where the grey value is above the level, else black.
    void Threshold(QImage& bitmap, int nLevel);
    // Blends the bands of the chosen sides (mask 1 left, 2 top, 4 right,
    // 8 bottom), nPercent of the width or height deep, toward the colour
    // (RGB value 0x00BBGGRR). The percentage is taken within 0..100.
    void FadeEdges(QImage& bitmap, int nPercent, int nSideMask, quint32 clrColor);
    // Lightens the left and top bands and darkens the right and bottom ones,
    // nPercent of the smaller side deep (taken within 0..100), meeting on
    // mitres.
    void Bevel(QImage& bitmap, int nPercent);
    // Grey relief from the difference to the pixel nDepth to the right and
    // below (within the picture).
    void Emboss(QImage& bitmap, int nDepth);
    void Invert(QImage& bitmap);
    // Each channel through a brightness table of its own amount.
    void ColorBalance(QImage& bitmap, int nRed, int nGreen, int nBlue);
    // Channels above the level are inverted.
    void Solarize(QImage& bitmap, int nLevel);
    void Brightness(QImage& bitmap, int nAmount);
    void Contrast(QImage& bitmap, int nAmount);
    // Each channel through m_lut.
    void ApplyLut(QImage& bitmap);

    // Mirrors the picture left to right, or top to bottom.
    void FlipHorizontal(QImage& bitmap);
    void FlipVertical(QImage& bitmap);

    // The lookup tables. Brightness amounts are taken within -255..254 and
    // contrast amounts within -128..127, the limits where the gain still
    // exists (the dialogs stay well inside them).
    static void BuildBrightnessTable(int nAmount, quint8 table[256]);
    static void BuildContrastTable(int nAmount, quint8 table[256]);

    int m_nWidth = 0;
    int m_nHeight = 0;
    quint8 m_lut[256] = {};
    // Where the filters but the convolutions and the mirrors read their
    // pixels: when set, they replace the bitmap's pixels by the filtered
    // ones of this picture, as copying it over the bitmap and filtering in
    // place would, in one pass. Null: they filter the bitmap in place.
    const QImage* m_pSource = nullptr;
};
