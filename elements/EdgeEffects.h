#pragma once
// The cut edges of a picture: Torn (2027), Saw (2028), Shark (2029) and
// Wave (2030). Each chosen side (mask 1 left, 2 top, 4 right, 8 bottom) gets
// one polygon between the picture's border and the cut line; the area
// inside the polygons takes the background colour, and with the edge shadow
// a blurred silhouette of the cut picture shows through it. The compositor
// installs itself into the effect dispatcher when the library loads.
//
// Pictures are cut in ARGB: pixels inside the cut outline keep their colour
// and alpha as they are, the cut-away area is opaque background.

#include <QImage>
#include <QPolygon>
#include <QtGlobal>
#include <vector>

class QWidget;

class CCommonLib {
public:
    CCommonLib() = default;
    ~CCommonLib() = default;

    // Cuts the edges of the effect code into the bitmap. nDepth is the depth
    // s; colours are RGB values (0x00BBGGRR). Nothing happens for a depth of
    // 0 or below, a null bitmap, a depth where depth + 5 is not below the
    // width, or a code other than the four cut edges. Without the shadow
    // the bitmap keeps its size; with it, the bitmap is replaced by a larger
    // one (width + |shadow x| + 6 by height + |shadow y| + 6) whose picture
    // lies at the top left for positive offsets. Failures inside end the
    // effect silently; the bitmap then keeps its pixels.
    void ApplyEdgeEffect(QWidget* pView, QImage& bitmap, int nCode, int nDepth, int nSideMask,
                         quint32 clrBack, int bShadow, quint32 clrShadow, int nShadowX, int nShadowY,
                         int nBlurLevel);
    // The same cut, but the bitmap keeps its size: with the shadow it gets
    // the top-left pixels of the larger result. For shadow offsets of 0 or
    // more only the cut-away pixels are written, in place.
    void ApplyEdgeEffectKeepingSize(QImage& bitmap, int nCode, int nDepth, int nSideMask, quint32 clrBack,
                                    int bShadow, quint32 clrShadow, int nShadowX, int nShadowY, int nBlurLevel);

    // The cut-away polygons of a W x H picture, one per chosen side, in the
    // order left, top, right, bottom (each filled with the even-odd rule).
    // A side too short for the generator's counts is left uncut.
    std::vector<QPolygon> CutTornEdges(int nWidth, int nHeight, int nDepth, int nSideMask) const;
    std::vector<QPolygon> CutSawEdges(int nWidth, int nHeight, int nDepth, int nSideMask) const;
    std::vector<QPolygon> CutSharkEdges(int nWidth, int nHeight, int nDepth, int nSideMask) const;
    std::vector<QPolygon> CutWaveEdges(int nWidth, int nHeight, int nDepth, int nSideMask) const;

    // A W x H mask of the cut-away area of the polygons: true (non-zero)
    // where a pixel is cut away. Row-major, one byte per pixel.
    static std::vector<quint8> CutAwayMask(const std::vector<QPolygon>& polygons, int nWidth, int nHeight);

private:
    void CutEdges(QImage& bitmap, int nCode, int nDepth, int nSideMask, quint32 clrBack, int bShadow,
                  quint32 clrShadow, int nShadowX, int nShadowY, int nBlurLevel, bool bKeepSize);
};
