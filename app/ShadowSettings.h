#pragma once
// The drop-shadow values that "apply to all" hands to the design view:
// five 32-bit values in this order, as the property pages keep them.

#include <QtGlobal>

struct ShadowSettings {
    qint32 bShadow = 0;      // shadow on (0/1)
    quint32 clrShadow = 0;   // RGB value 0x00BBGGRR
    qint32 nAlpha = 0;       // 0 to 255
    qint32 nDepthX = 0;     // hundredths of an inch
    qint32 nDepthY = 0;
};
