#pragma once
// Fill styles and the shared fill renderer.
//
// A fill style is a number 0 to 42: 0 no fill, 1 solid, 2 to 24 hatches
// (foreground fill colour 2 on the fill colour), 25 to 36 linear gradients
// (horizontal, vertical, forward and backward diagonal, three each: from fill
// colour 2 to the fill colour, a bell-shaped blend, and reversed; 30 paints
// as 28), 37 to 42 path gradients with fill colour 2 at the centre. Any other
// number fills solid.

#include <QGradientStops>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <array>

class CElement;
class QPainter;
class QPainterPath;

inline constexpr int kFillStyleCount = 43;
inline constexpr int kFillStyleNone = 0;
inline constexpr int kFillStyleSolid = 1;
inline constexpr int kFillStyleFirstHatch = 2;
inline constexpr int kFillStyleLastHatch = 24;
inline constexpr int kFillStyleFirstLinear = 25;
inline constexpr int kFillStyleLastLinear = 36;
inline constexpr int kFillStyleFirstPath = 37;
inline constexpr int kFillStyleLastPath = 42;

// Fills the outline of a shape with a fill style.
//   bounds       the shape's bounding rectangle
//   style        fill style (0 and values outside 0..42 fill solid)
//   fill, fill2  the two fill colours, ARGB, opacity already in their alpha
//   kind         the element kind that tells the outline: 102 the rectangle
//                bounds, 103 the ellipse inscribed in bounds, 105 the diamond
//                and 108 the triangle on bounds, 120 the polygon of points,
//                107, 201, 202 and 205 to 211 the given path; any other kind
//                fills nothing
//   points/count the polygon of kind 120
//   path         the outline of the path kinds
// Polygons fill in alternate (odd-even) mode. The painter's pen, brush and
// hints are left as they were.
void FillShapeWithStyle(QPainter& g, const QRectF& bounds, int style, QRgb fill, QRgb fill2,
                        int kind, const QPointF* points = nullptr, int count = 0,
                        const QPainterPath* path = nullptr);

// The fill of an element: nothing when its fill style is 0 or its no-fill
// flag is set, otherwise the renderer above with the element's fill style and
// two fill colours as they stand (the drawing has put the opacity in them).
void FillShapeWithStyle(QPainter& g, const CElement& element, const QRectF& bounds, int kind,
                        const QPointF* points = nullptr, int count = 0,
                        const QPainterPath* path = nullptr);

// The hatch pattern number of a hatch fill style (2..24), or -1.
int HatchStyleOfFill(int style);

// The bell-shaped blend at a position t of the gradient (0..1): 0 at both
// ends, 1 in the middle. See FillStyle.cpp for the curve.
double BellBlendFactor(double t);

// Gradient stops from colour a to colour b along the bell-shaped blend:
// a at both ends, b in the middle.
QGradientStops BellBlendStops(QRgb a, QRgb b);

// One row of the pickers' tables: a 32-bit value and its name.
struct ValueNamePair {
    quint32 nValue;
    const char* pszName;
    QString Name() const { return QString::fromLatin1(pszName); }
};

// The colour picker's named colours, ARGB, in list order.
inline constexpr std::array<ValueNamePair, 10> g_NamedColors = {{
    {0xFFFFFFFF, "White"},
    {0xFF000000, "Black"},
    {0xFF7F7F7F, "Grey"},
    {0xFFFF0000, "Red"},
    {0xFFFF7F00, "Orange"},
    {0xFFFFFF00, "Yellow"},
    {0xFF00FF00, "Green"},
    {0xFF00FFFF, "Cyan"},
    {0xFF0000FF, "Blue"},
    {0xFFFF00FF, "Fuchsia"},
}};

// The pattern picker's labels: the fill style and its two-digit number
// ("00:" for no fill).
inline constexpr std::array<ValueNamePair, kFillStyleCount> g_FillStyleLabels = {{
    {0, "00:"}, {1, "01"},  {2, "02"},  {3, "03"},  {4, "04"},  {5, "05"},  {6, "06"},
    {7, "07"},  {8, "08"},  {9, "09"},  {10, "10"}, {11, "11"}, {12, "12"}, {13, "13"},
    {14, "14"}, {15, "15"}, {16, "16"}, {17, "17"}, {18, "18"}, {19, "19"}, {20, "20"},
    {21, "21"}, {22, "22"}, {23, "23"}, {24, "24"}, {25, "25"}, {26, "26"}, {27, "27"},
    {28, "28"}, {29, "29"}, {30, "30"}, {31, "31"}, {32, "32"}, {33, "33"}, {34, "34"},
    {35, "35"}, {36, "36"}, {37, "37"}, {38, "38"}, {39, "39"}, {40, "40"}, {41, "41"},
    {42, "42"},
}};
