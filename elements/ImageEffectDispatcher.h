#pragma once
// The image effects of a picture element: the dispatcher picks the
// operation of an effect code (2000 to 2041), restores the picture from its
// edit backup first when the effect is one that dialogs preview, and runs a
// pixel filter of CImageFilter, a mirror, a quarter turn or the edge
// compositor. It installs itself as the design view's dispatcher
// (app/ImageEffectDispatch.h) when the library loads.

#include "elements/ImageEffectParams.h"

#include <QImage>
#include <QtGlobal>
#include <functional>

class CQdImage;
class QWidget;

// Applies one effect to the picture's pixels, with the wait cursor shown.
// pParams may be null: then only the effects that read nothing from a block
// run (invert, grey, blur, the sharpens, the mirrors and the quarter turns).
// pView is the design view's window, handed to the edge compositor. Codes
// below 2000, and codes without an operation, change nothing. A failure on
// the way shows "IMAGE PROCESSING: Unexpected Error occurred..." and the
// picture keeps the state it reached.
void ApplyImageEffect(CQdImage& picture, int nCode, const ImageEffectParams* pParams, QWidget* pView);

// Whether the effect reads its settings from the block; exactly these
// effects restart from the edit backup, so repeated previews do not add up.
bool ImageEffectReadsSettings(int nCode);
bool ImageEffectStartsFromBackup(int nCode);

// The edge compositor of the cut edges (Torn 2027, Saw 2028, Shark 2029,
// Wave 2030). It gets the picture's ARGB pixels as they are (transparent
// pixels keep their alpha, no stand-in colour), the effect code, the depth
// (nValue1), the side mask, the background colour and shadow flag of the
// block, the shadow colour RGB(111, 111, 111) (RGB value 0x00BBGGRR), the
// shadow offset (5, 5) and the blur level 2. It cuts the picture in place,
// or replaces it by a larger one with the shadow; the dispatcher keeps the
// top-left pixels of the picture's own size (the installed compositor gives
// that size back itself). The pixels are handed to it unshared; when it
// throws, the picture gets back the bitmap as the compositor left it.
// Before it runs, a picture drawn with less than full opacity is made
// opaque, and afterwards it takes its opacity again.
using EdgeEffectCompositor = std::function<void(QWidget* pView, QImage& bitmap, int nCode, int nDepth,
                                                int nSideMask, quint32 clrBack, int bShadow,
                                                quint32 clrShadow, int nShadowX, int nShadowY,
                                                int nBlurLevel)>;

// Installs the edge compositor and returns the one it replaces. Until one
// is installed the cut edges change nothing.
EdgeEffectCompositor InstallEdgeEffectCompositor(EdgeEffectCompositor compositor);
