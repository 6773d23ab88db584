#pragma once
// The settings block of an image effect and the effect codes. The sender
// owns the block and passes it by pointer with WM_APPLY_IMAGE_EFFECT; an
// effect without settings may be sent without one.

#include <QtGlobal>

// Effect codes (wParam of WM_APPLY_IMAGE_EFFECT). Codes between 2000 and
// 2041 that are not listed do nothing.
enum ImageEffectCode : int {
    kEffectFirst = 2000,
    kEffectBrightness = 2000,
    kEffectContrast = 2001,
    kEffectColorBalance = 2002,
    kEffectInvert = 2003,
    kEffectGrayscale = 2004,
    kEffectThreshold = 2006,      // " Make Black && White"
    kEffectBlur = 2008,
    kEffectEmboss = 2009,
    kEffectSharpen = 2010,
    kEffectSolarize = 2013,
    kEffectSharpenStrong = 2016,  // a stronger sharpen, no caption of its own
    kEffectFadeEdgesPlain = 2017, // the fade without a caption of its own
    kEffectFlipHorizontal = 2021,
    kEffectFlipVertical = 2022,
    kEffectFadeEdges = 2026,
    kEffectTornEdges = 2027,
    kEffectSawEdges = 2028,
    kEffectSharkEdges = 2029,
    kEffectWaveEdges = 2030,
    kEffectBevel = 2031,
    kEffectRotateRight = 2040,
    kEffectRotateLeft = 2041,
    kEffectLast = 2041
};

// The side mask that the four side flags form.
enum ImageEffectSide : int {
    kSideLeft = 1,
    kSideTop = 2,
    kSideRight = 4,
    kSideBottom = 8
};

struct ImageEffectParams {
    // The amount: brightness, contrast, red gain, threshold level, emboss
    // depth, solarize level, edge depth or percentage.
    qint32 nValue1 = 0;
    qint32 nValue2 = 0;               // green gain (colour balance)
    qint32 nValue3 = 0;               // blue gain (colour balance)
    // RGB value (0x00BBGGRR) that faded edges blend into and that cut-away
    // edge areas take; the fade reads -1 as white.
    quint32 clrBack = 0xFFFFFFFFu;
    qint32 bLeft = 1;                 // apply to the left side
    qint32 bTop = 0;                  // apply to the top side
    qint32 bRight = 0;                // apply to the right side
    qint32 bBottom = 0;               // apply to the bottom side
    qint32 bEdgeShadow = 0;           // drop shadow behind a cut edge

    // 1 left, 2 top, 4 right, 8 bottom.
    int SideMask() const
    {
        return (bLeft ? kSideLeft : 0) | (bTop ? kSideTop : 0) | (bRight ? kSideRight : 0)
            | (bBottom ? kSideBottom : 0);
    }
};
