#pragma once
// What printing keeps between prints: the capabilities of the printer the
// last sheet went to and the label layout chosen in the print options.
//
// The design view holds one of each (m_printerCaps, then the layout); the
// print-options dialog fills the layout (CPrintDlg::SetLayout and GetLayout)
// and the sheet printer reads it. Lengths are inches; the dialog shows them
// in the display unit.

#include <cmath>
#include <limits>

// The eight device capabilities of a printer context, in device pixels
// unless said otherwise.
struct PrinterCaps {
    int nPhysicalWidth = 0;     // the whole paper
    int nPhysicalHeight = 0;
    int nWidthMM = 0;           // the printable area, millimetres
    int nHeightMM = 0;
    int nPhysicalOffsetX = 0;   // printable origin from the paper's edge
    int nPhysicalOffsetY = 0;
    int nLogPixelsX = 0;        // dots per inch
    int nLogPixelsY = 0;

    // The printable origin's offset from the paper edge in inches; 0 while
    // the resolution is unknown.
    float OffsetXInches() const { return nLogPixelsX > 0 ? float(nPhysicalOffsetX) / float(nLogPixelsX) : 0.0f; }
    float OffsetYInches() const { return nLogPixelsY > 0 ? float(nPhysicalOffsetY) / float(nLogPixelsY) : 0.0f; }
};

// The label layout of a print: a grid of m_nRows x m_nCols cells of the
// publication's page size on each sheet, with gaps and margins in inches.
struct PrintLayout {
    int m_nPagesToPrint = 1;     // sheets (pages of the print job)
    int m_nRows = 0;             // 0: no layout chosen yet, the print
    int m_nCols = 0;             //    options may preset a label sheet
    int m_nStartRow = 1;         // first label on the first sheet, 1-based
    int m_nStartCol = 1;
    float m_fRowGap = 0.0f;
    float m_fColGap = 0.0f;
    float m_fLeftOffset = 0.0f;  // margin less the printer's physical offset,
    float m_fTopOffset = 0.0f;   //    worked out for every printed sheet
    float m_fLeftMargin = 0.0f;  // label grid from the paper edge
    float m_fTopMargin = 0.0f;
    bool m_bCropMarks = false;
    bool m_bCornerMarks = false;

    // A length in inches as hundredths of an inch, rounded to the nearest
    // (a typed 0.7 is 70, not 69). Values that are not finite give 0; values
    // beyond the int range are held at its ends.
    static int Hundredths(float inches)
    {
        const double value = std::round(double(inches) * 100.0);
        if (!std::isfinite(value))
            return 0;
        if (value >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (value <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(value);
    }
};
