#pragma once
// The description of one effect slider in the picture-edit dialogs: range,
// tick frequency, value, page and line sizes and title.

#include <QString>

struct SliderSettings {
    int nMin = 0;
    int nMax = 100;
    int nTickFreq = 5;
    int nValue = 0;
    int nPageSize = 5;
    int nLineSize = 1;
    QString strTitle;
};
