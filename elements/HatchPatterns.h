#pragma once
// Hatch patterns: 8 x 8 two-colour tiles repeated over the page. A cell of
// a tile is one unit of the page (a hundredth of an inch), so a hatch shows
// the same on the screen at any zoom, in a picture of any resolution and on
// paper. The tiles start at the page's origin and stay upright: neighbouring
// shapes with the same hatch line up, and a turned shape keeps an upright
// hatch.

#include <QBrush>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <array>

class QPainter;
class QPainterPath;

// The hatch pattern numbers as the fill styles name them.
enum HatchStyle : int {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,      // lines from upper left to lower right
    HatchStyleBackwardDiagonal = 3,     // lines from upper right to lower left
    HatchStyleCross = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle05Percent = 6,
    HatchStyle10Percent = 7,
    HatchStyle20Percent = 8,
    HatchStyle25Percent = 9,
    HatchStyle30Percent = 10,
    HatchStyle40Percent = 11,
    HatchStyle50Percent = 12,
    HatchStyle60Percent = 13,
    HatchStyle70Percent = 14,
    HatchStyle75Percent = 15,
    HatchStyle80Percent = 16,
    HatchStyle90Percent = 17,
    HatchStyleLightDownwardDiagonal = 18,
    HatchStyleLightUpwardDiagonal = 19,
    HatchStyleDarkDownwardDiagonal = 20,
    HatchStyleDarkUpwardDiagonal = 21,
    HatchStyleWideDownwardDiagonal = 22,
    HatchStyleWideUpwardDiagonal = 23,
    HatchStyleLightVertical = 24,
    HatchStyleLightHorizontal = 25,
    HatchStyleNarrowVertical = 26,
    HatchStyleNarrowHorizontal = 27,
    HatchStyleDarkVertical = 28,
    HatchStyleDarkHorizontal = 29,
    HatchStyleDashedDownwardDiagonal = 30,
    HatchStyleDashedUpwardDiagonal = 31,
    HatchStyleDashedHorizontal = 32,
    HatchStyleDashedVertical = 33,
    HatchStyleSmallConfetti = 34,
    HatchStyleLargeConfetti = 35,
    HatchStyleZigZag = 36,
    HatchStyleWave = 37,
    HatchStyleDiagonalBrick = 38,
    HatchStyleHorizontalBrick = 39,
    HatchStyleWeave = 40,
    HatchStylePlaid = 41,
    HatchStyleDivot = 42,
    HatchStyleDottedGrid = 43,
    HatchStyleDottedDiamond = 44,
    HatchStyleShingle = 45,
    HatchStyleTrellis = 46,
    HatchStyleSphere = 47,
    HatchStyleSmallGrid = 48,
    HatchStyleSmallCheckerBoard = 49,
    HatchStyleLargeCheckerBoard = 50,
    HatchStyleOutlinedDiamond = 51,
    HatchStyleSolidDiamond = 52,
    HatchStyleCount = 53
};

// One tile: eight rows from the top, bit 7 of a row the leftmost pixel; a set
// bit is painted in the foreground colour, a clear bit in the background.
using HatchTileBits = std::array<quint8, 8>;

// The tile of a hatch style; a number outside 0..52 gives an empty tile
// (background only).
HatchTileBits HatchTile(int hatchStyle);

// The tile as an 8 x 8 picture in the two colours (premultiplied ARGB).
QImage HatchTileImage(int hatchStyle, QRgb foreground, QRgb background);

// The side of a tile in cells.
inline constexpr int kHatchCellsPerTile = 8;

// A brush that fills with the hatch fixed to the page: each cell of the tile
// covers one unit of the painter's coordinates, drawn sharp (every device
// pixel shows one cell, none is blended) at the size the painter's transform
// gives it, and tile (0, 0) starts at the painter's origin. A turn put
// before the page's transform about turnCentre (as a turned shape draws)
// moves and turns the shape but not the hatch. Build it for the painter it
// is used with, after the painter's transform is set.
QBrush PageHatchBrush(const QPainter& painter, int hatchStyle, QRgb foreground, QRgb background,
                      QPointF turnCentre);

// While one lives, hatches drawn on its thread are drawn as rectangles of
// cells rather than with a picture of the tile. For drawings recorded to be
// shown later at scales not known yet (the print preview shrinks and grows
// its pages), where a picture of the tile would be picked from pixel by pixel
// and its lines lost between the pixels picked.
class ScopedHatchesAsCells {
public:
    ScopedHatchesAsCells();
    ~ScopedHatchesAsCells();
    ScopedHatchesAsCells(const ScopedHatchesAsCells&) = delete;
    ScopedHatchesAsCells& operator=(const ScopedHatchesAsCells&) = delete;
};

// Whether a ScopedHatchesAsCells lives on this thread.
bool HatchesAsCells();

// Fills the region with the hatch as PageHatchBrush places it, drawn as the
// background over the region and the foreground cells as rectangles on it,
// smoothed. False, drawing nothing, when the painter's transform has no
// inverse or the region spans more cells than are drawn that way.
bool FillWithHatchCells(QPainter& painter, const QPainterPath& region, int hatchStyle, QRgb foreground,
                        QRgb background, QPointF turnCentre);
