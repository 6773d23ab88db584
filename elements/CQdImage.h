#pragma once
// A picture placed on a page. It owns a 32-bit ARGB picture (not
// premultiplied), makes one colour of an inserted picture transparent,
// draws with opacity, rotation, a drop shadow and an outline, keeps an edit
// backup while an effect dialog previews, and stores its pixels after the
// common record.

#include "elements/CElement.h"

#include <QImage>

// The picture as 32-bit ARGB (not premultiplied). One already in that
// format is returned as a shared copy: both refer to the same pixels until
// either is written to, when the writer gets its own (copy-on-write).
QImage SharedArgbPixels(const QImage& image);

// Draws the picture stretched into the target rectangle, smoothly
// interpolated. On raster devices it is drawn from its premultiplied form,
// as the raster engine blends premultiplied pixels several times faster: a
// picture whose pixels are all opaque is that form already and is drawn as
// it is; any other gets a premultiplied copy, kept in a bounded cache
// between drawings. Other devices (PDF, printers) take the pixels as they
// are.
void DrawPicturePixels(QPainter& g, const QRectF& target, const QImage& image);

// Works out now what DrawPicturePixels needs to draw the picture on a raster
// device (whether it is opaque, else its premultiplied copy), on every core,
// so that drawing it from several threads at once finds it made.
void PreparePicturePixels(const QImage& image);

// How many premultiplied copies of pictures drawing has made so far.
qint64 PremultipliedCopiesMade();

// While one lives, every picture drawn on a raster device goes through a
// premultiplied copy made by Qt's own conversion, in one piece, on the
// thread that draws it first, opaque or not. Benchmarks compare this with
// the usual drawing; the pixels drawn are the same.
class ScopedPlainPremultipliedCopies {
public:
    ScopedPlainPremultipliedCopies();
    ~ScopedPlainPremultipliedCopies();
    ScopedPlainPremultipliedCopies(const ScopedPlainPremultipliedCopies&) = delete;
    ScopedPlainPremultipliedCopies& operator=(const ScopedPlainPremultipliedCopies&) = delete;
};

class CQdImage : public CElement {
    PM_DECLARE_SERIAL(CQdImage)
public:
    // Pixels of this colour (RGB value) become transparent when a picture
    // is inserted.
    static constexpr quint32 kKeyColor = 0x00FFFEFD;          // RGB(253, 254, 255)
    // The colour transparent pixels take while the edge effects cut the
    // picture (RGB value); RestoreTransparency makes it transparent again.
    static constexpr quint32 kEdgeBackground = 0x007B0000;    // RGB(0, 0, 123)

    CQdImage();
    // A new picture at p1 (p2 is not used) from the source picture, made to
    // fit within the maximum width and height (hundredths of an inch). With
    // bKeyColor the pixels are imported and the key colour made
    // transparent; without, the element takes the picture as it is.
    CQdImage(QPoint p1, QPoint p2, const QImage& bitmap, int nMaxWidth, int nMaxHeight, int bKeyColor);
    // The size a new picture of w x h pixels is given on a page of the
    // maxima: shrunk by a fifth at a time, both sides in the same pass, until
    // each is 10 below its maximum (or nothing is left).
    static QSize FittedSize(qint64 w, qint64 h, int nMaxWidth, int nMaxHeight);
    ~CQdImage() override;

    void Serialize(CArchive& ar) override;
    // Clone and DeepClone (the copy an undo snapshot takes before the
    // pixels change) share the pixels copy-on-write: writing to the picture
    // of either element detaches it, so neither can change the other.
    // Neither copies the backup or the transparency flag.
    CElement* Clone() const override;
    CQdImage* DeepClone() const;
    // The common record and the pixels; pixels shared with a copy compare
    // equal at once.
    bool SameContent(const CElement& other) const override;
    void Draw(QPainter& g) override;
    // Draws the picture in the label cell: opacity into the line and fill
    // colours, always smoothed, turned about its centre, the shadow
    // rectangle, the frame (line width + 1 wide, when the line width is
    // above 0) and the pixels stretched over the rectangle. Sets the fill
    // style to 1.
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                float fColGap, int nCellW, int nCellH) override;

    // Copies the source into a new picture of the element; pixels of the key
    // colour (RGB value) become transparent white. Sets the transparency
    // flag when the source has pixels with alpha 0. A source larger than a
    // record can hold is first scaled down to fit.
    void ImportBitmap(const QImage& source, quint32 keyColor);

    // The edit backup of the effect dialogs: -1 nothing; 1 keeps a copy of
    // the picture; any other value puts the copy back whole and drops it
    // (nothing when there is none). A picture turned a quarter while the
    // copy was held gets its pixel size back, and its rectangle turns back
    // about its centre, so it is drawn as before and not squashed.
    void EditBackup(int nMode);

    // Pixel operations over the pixel size (m_nWidth x m_nHeight).
    // Copies that rectangle of src into dst; a larger src is cropped, and
    // only what both pictures hold is copied.
    void CopyPixels(QImage& dst, const QImage& src) const;
    // When the opacity is below 255, pixels that are not fully transparent
    // become opaque.
    void ResetAlpha();
    // Pixels of the edge background colour become transparent.
    void RestoreTransparency();
    // Pixels that are not fully transparent take the element's opacity.
    void ApplyOpacity();

    // Turns the picture a quarter turn (clockwise, or counter-clockwise),
    // exchanging the pixel width and height, and turns the rectangle with it
    // about its centre so that the picture is not drawn squashed. Turning
    // back gives the same rectangle again.
    void TurnQuarter(bool bClockwise);

private:
    // Exchanges the rectangle's width and height about its centre.
    void TurnRectangle();

public:

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bBackup = 0;
    int m_bTransparent = 0;
    QImage m_pImage;
    QImage m_pBackup;
};
