#pragma once
// The base of everything placed on a publication page: geometry, outline,
// fill, shadow, opacity and rotation, the text fields of the two text
// classes, the operations through which the document, the design view,
// printing and export handle any element, and the element record.
//
// Units: integers in hundredths of an inch; in memory the page's top-left
// corner lies at (50, 50). Colours are ARGB in memory and RGB values
// (0x00BBGGRR) in records, except the shadow colour, which is an RGB value in
// memory too, with an alpha of its own.

#include "platform/LogFont.h"
#include "platform/Archive.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>

class QPainter;

// Smooth drawing of shapes and texts; 1 whenever a document object is made,
// changed without being stored by Options.
extern int g_bAntialias;

// The kind code of every element, also the code of the document's insert
// tool.
enum ElementKind : quint16 {
    kindOther = 99,          // CElement itself, or any class not listed
    kindPointer = 100,       // no element: the pointer (select) tool
    kindLine = 101,
    kindRectangle = 102,
    kindCircle = 103,
    kindRhombus = 105,
    kindRectRound = 107,
    kindTriangle = 108,
    kindFreehandLine = 114,
    kindText = 115,
    kindPicture = 116,
    kindClosedCurve = 120,
    kindBkgImage = 121,
    kindCalloutBL = 201,
    kindCalloutBR = 202,
    kindShapeParallelo = 205,
    kindShapeArrowL = 206,
    kindShapeStar = 207,
    kindShapeExplosion = 208,
    kindShapeMoon = 209,
    kindShapeArrowR = 210,
    kindShapeSun = 211,
    kindDbText = 212,
    kindBkColor = 213
};

// A rectangle by its four edges, right and bottom being the far edges
// (width = right - left), as elements keep them.
struct ElementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr ElementRect() = default;
    constexpr ElementRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // The rectangle spanned by two corners in any order.
    static ElementRect FromPoints(QPoint a, QPoint b);

    int Width() const { return static_cast<int>(qint64(right) - left); }
    int Height() const { return static_cast<int>(qint64(bottom) - top); }
    QPoint TopLeft() const { return QPoint(left, top); }
    QPoint BottomRight() const { return QPoint(right, bottom); }
    // Puts left <= right and top <= bottom.
    void NormalizeRect();
    // True when the point lies inside, right and bottom edges excluded.
    bool PtInRect(QPoint pt) const;
    QRectF ToRectF() const { return QRectF(left, top, double(right) - left, double(bottom) - top); }

    bool operator==(const ElementRect&) const = default;
};

// Colours between memory (ARGB) and records (RGB value 0x00BBGGRR).
quint32 ArgbToColorRef(QRgb argb);
QRgb ColorRefToArgb(quint32 colorRef);   // alpha 255

class CElement : public CObject {
    PM_DECLARE_SERIAL(CElement)
public:
    CElement();
    ~CElement() override;
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    // The element record: the text block (text classes only), the common
    // block, in the layout the archive's version and stream flag select when
    // reading; always the current layout when writing.
    void Serialize(CArchive& ar) override;
    // A new element of the same class with the same content, owned by the
    // caller; never locked.
    virtual CElement* Clone() const;
    // True when the other element is of the same class and kind and its
    // record would hold the same values: an edit that leaves this true
    // changed nothing that is kept. The lock flag is not compared.
    virtual bool SameContent(const CElement& other) const;
    // Draws the element on the page. Shapes and pictures draw through
    // DrawAt with no cell shift.
    virtual void Draw(QPainter& g);
    // Draws the element placed in a label cell: column and row counted from
    // 1, left and top margins and the gaps in inches, cell size in hundredths
    // of an inch.
    virtual void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                        float fRowGap, float fColGap, int nCellW, int nCellH);
    // The cell drawing on a printer or other device, as printing draws each
    // label: shapes and pictures draw through DrawAt; the text classes, whose
    // DrawAt draws nothing, through DrawText with the device's printing flag.
    virtual void DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                              float fRowGap, float fColGap, int nCellW, int nCellH);
    // True when the point lies inside the rotated bounding box widened by 3.
    virtual bool HitTest(QPoint pt) const;
    // The part of the page the element paints on, in the page's units: its
    // outline turned as it draws, its shadow and its line width included,
    // also where the drawing reaches beyond the rectangle (balloon tails,
    // star points, sun rays, curve points). Repaints after a change and the
    // drawing of a part of the page go by it.
    virtual ElementRect GetPaintBounds() const;
    virtual ElementRect GetRect() const;
    virtual void MoveTo(const ElementRect& rect);
    virtual void ResizeTo(const ElementRect& rect);
    // Point-list elements take the point; others ignore it.
    virtual void AddPoint(QPoint pt);
    // Text drawing of the two text classes (with the printing flag, which
    // changes nothing); other elements draw no text.
    virtual void DrawText(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                          float fRowGap, float fColGap, int nCellW, int nCellH, bool bPrinting);

    // Stores the rectangle: the body of MoveTo and ResizeTo.
    void SetRect(const ElementRect& rect);

    // The font of the text classes, by its stored description.
    bool HasFont() const { return m_font.has_value(); }
    // The font's description; all zero when the element has no font.
    LogFont GetLogFont() const;
    // Replaces the font by one made from the description (the face name
    // cut to 31 characters).
    void SetFont(const LogFont& lf);
    void DeleteFont() { m_font.reset(); }

    // The shift that places an element in a label cell.
    static QPoint CellOffset(int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                             float fColGap, int nCellW, int nCellH);

    // True for the classes whose record holds the text block.
    bool HasTextBlock() const;

    quint16 m_nKind = kindOther;
    int m_nPage = 0;
    int m_bLocked = 0;
    QString m_strText;
    int m_nHAlign = 1;
    int m_nVAlign = 1;
    int m_bVertical = 0;
    std::optional<LogFont> m_font;
    QRgb m_clrText = 0xFF000000;
    QRgb m_clrLine = 0xFF000000;
    QRgb m_clrFill = 0xFFFFFFFF;
    QRgb m_clrFill2 = 0xFF0000FF;
    int m_bShadow = 0;
    quint32 m_clrShadow = 0x808080;   // RGB value 0x00BBGGRR
    int m_nShadowAlpha = 255;
    int m_nShadowDX = 8;
    int m_nShadowDY = 8;
    ElementRect m_rect;
    int m_nReserved = 0;
    int m_nLineWidth = 0;
    int m_nDashStyle = 0;
    int m_nFillPattern = 1;
    int m_bNoFill = 0;
    int m_nAngle = 0;
    quint8 m_nOpacity = 255;
    int m_nLineDir = 0;
    QString m_strDbField;

protected:
    // SameContent for the classes that keep pixels after the common record:
    // the class, the kind and the common record alone are compared.
    bool SameCommonRecord(const CElement& other) const;
    // Draw of shapes and pictures: the cell drawing with no shift.
    void DrawOnPage(QPainter& g) { DrawAt(g, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0); }
};

// Copies the common fields from one element to another: kind, alignments,
// text, vertical flag, colours, opacity, rectangle, reserved value, line
// width, dash style, fill style, no-fill flag, angle, page and the shadow
// block. Not the lock flag, the font, the line direction or the database
// field.
void CopyElementBase(CElement* pDest, const CElement* pSrc);

// The bounding box of a rectangle turned by angle degrees about its centre.
ElementRect GetRotatedBoundingRect(int left, int top, int right, int bottom, int angle);
inline ElementRect GetRotatedBoundingRect(const ElementRect& r, int angle)
{
    return GetRotatedBoundingRect(r.left, r.top, r.right, r.bottom, angle);
}

// The paint bounds of an element whose outline fills the box (page units)
// before it turns: the box turned by angle degrees counter-clockwise about
// the centre of the element's rectangle, as the shape pipeline turns it,
// united with the box moved by the shadow offsets when bShadow, widened by
// the farthest a mitred outline of the element's line width can reach, and
// rounded outward.
ElementRect TurnedPaintBounds(const CElement& e, const QRectF& box, double angle, bool bShadow);

// Every element class the program reads by name, CElement first.
QList<const CRuntimeClass*> ElementClasses();
