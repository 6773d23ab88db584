#pragma once
// The two text elements: the free text box and the database text, whose
// words a mail merge replaces by a record's values. Both keep their font as
// its stored description and write the text block in their record.
//
// How they draw:
//   Draw          the text on the page (no cell shift), through DrawText
//   DrawText      the text placed in a label cell; the page renderer behind
//                 the print thumbnail and the picture and PDF exports calls it
//                 for plain texts (kind 115) only
//   DrawAtDevice  the text placed in a label cell on a printer, through
//                 DrawText with the device's printing flag
//   DrawAt        nothing (the base body): whatever draws every element
//                 through DrawAt, as the exports do for all but kind 115,
//                 leaves the texts out, so database texts never appear in
//                 exported pictures
//
// The text is drawn in the element's rectangle: wrapped at word boundaries,
// aligned near, centre or far in both directions, the last line that fits
// trimmed with an ellipsis, clipped to the rectangle, optionally running top
// to bottom, turned about the centre with the element, over an optional
// shadow copy. There is no box, background or outline.

#include "elements/CElement.h"
#include "elements/ShapePipeline.h"

#include <QFont>
#include <QStringList>
#include <optional>

class CText : public CElement {
    PM_DECLARE_SERIAL(CText)
public:
    CText();
    CText(QPoint p1, QPoint p2);
    ~CText() override;

    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                      float fColGap, int nCellW, int nCellH) override;
    void DrawText(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                  float fColGap, int nCellW, int nCellH, bool bPrinting) override;
};

class CDbText : public CElement {
    PM_DECLARE_SERIAL(CDbText)
public:
    CDbText();
    CDbText(QPoint p1, QPoint p2);
    ~CDbText() override;

    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                      float fColGap, int nCellW, int nCellH) override;
    void DrawText(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                  float fColGap, int nCellW, int nCellH, bool bPrinting) override;
};

// The text drawing of both classes with the words to draw handed in: the
// element's own text, or the values of a mail-merge record, which are drawn
// without being written into the element. Only the alpha of the element's
// line, fill, fill-2 and text colours changes (to its opacity).
void DrawElementText(QPainter& g, CElement& e, const QString& strText,
                     const CellPlacement& cell = {});

// The font a text element draws with: the face (with the generic sans-serif
// family behind it when the face is not installed), lfHeight as the size in
// points, bold from a weight of 600, italic, underline and strike-out when
// their flag is 1. None when no font can be made (a size of 0 or less).
std::optional<QFont> TextElementFont(const LogFont& lf);

// The lines a text shows in a layout box of the given size in hundredths of
// an inch, with the font of the description: wrapped at word boundaries and
// at line breaks, and, when the text does not fit, the last line that fits
// holding the rest of the text trimmed with an ellipsis by the ellipsis-path
// rule (the end of the text, or of a path's last part, stays visible).
QStringList TextElementLines(const QString& strText, const LogFont& lf, double width,
                             double height);
