#include "elements/HatchPatterns.h"

#include <QPainter>
#include <QTransform>

namespace {

// A tile drawn as eight rows of eight characters: '#' foreground, anything
// else background.
constexpr HatchTileBits Art(const char* r0, const char* r1, const char* r2, const char* r3,
                            const char* r4, const char* r5, const char* r6, const char* r7)
{
    const char* rows[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
    HatchTileBits bits{};
    for (int r = 0; r < 8; ++r) {
        quint8 v = 0;
        for (int c = 0; c < 8; ++c) {
            if (rows[r][c] == '#')
                v = quint8(v | (0x80 >> c));
        }
        bits[r] = v;
    }
    return bits;
}

// A tile from a rule on (row, column).
template <class Rule>
constexpr HatchTileBits Rule8(Rule rule)
{
    HatchTileBits bits{};
    for (int r = 0; r < 8; ++r) {
        quint8 v = 0;
        for (int c = 0; c < 8; ++c) {
            if (rule(r, c))
                v = quint8(v | (0x80 >> c));
        }
        bits[r] = v;
    }
    return bits;
}

constexpr int Mod(int a, int n) { return ((a % n) + n) % n; }

// Threshold order for the percentage tiles: the recursive 2 x 2 dither order
// (0 2 / 3 1) grown to 8 x 8, so any number of lit pixels is spread as evenly
// as the tile allows.
constexpr int DitherRank(int r, int c)
{
    int rank = 0;
    for (int bit = 0; bit < 3; ++bit) {
        const int y = (r >> bit) & 1;
        const int x = (c >> bit) & 1;
        const int cell = y ? (x ? 1 : 3) : (x ? 2 : 0);   // 0 2 / 3 1
        rank |= cell << (2 * (2 - bit));
    }
    return rank;
}

constexpr HatchTileBits Percent(int litPixels)
{
    return Rule8([litPixels](int r, int c) { return DitherRank(r, c) < litPixels; });
}

constexpr HatchTileBits kEmpty{};

constexpr std::array<HatchTileBits, HatchStyleCount> MakeTiles()
{
    std::array<HatchTileBits, HatchStyleCount> t{};
    t[HatchStyleHorizontal] = Rule8([](int r, int) { return r == 0; });
    t[HatchStyleVertical] = Rule8([](int, int c) { return c == 0; });
    t[HatchStyleForwardDiagonal] = Rule8([](int r, int c) { return c == r; });
    t[HatchStyleBackwardDiagonal] = Rule8([](int r, int c) { return c == 7 - r; });
    t[HatchStyleCross] = Rule8([](int r, int c) { return r == 0 || c == 0; });
    t[HatchStyleDiagonalCross] = Rule8([](int r, int c) { return c == r || c == 7 - r; });

    // Pixels lit out of 64 for 5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90 %.
    constexpr int lit[12] = {4, 8, 13, 16, 19, 26, 32, 38, 45, 48, 51, 58};
    for (int i = 0; i < 12; ++i)
        t[HatchStyle05Percent + i] = Percent(lit[i]);

    t[HatchStyleLightDownwardDiagonal] = Rule8([](int r, int c) { return Mod(c - r, 4) == 0; });
    t[HatchStyleLightUpwardDiagonal] = Rule8([](int r, int c) { return Mod(c + r, 4) == 3; });
    t[HatchStyleDarkDownwardDiagonal] = Rule8([](int r, int c) { return Mod(c - r, 4) < 2; });
    t[HatchStyleDarkUpwardDiagonal] = Rule8([](int r, int c) { return Mod(c + r, 4) >= 2; });
    t[HatchStyleWideDownwardDiagonal] = Rule8([](int r, int c) { return Mod(c - r, 8) < 3; });
    t[HatchStyleWideUpwardDiagonal] = Rule8([](int r, int c) { return Mod(c + r, 8) >= 5; });
    t[HatchStyleLightVertical] = Rule8([](int, int c) { return c % 4 == 0; });
    t[HatchStyleLightHorizontal] = Rule8([](int r, int) { return r % 4 == 0; });
    t[HatchStyleNarrowVertical] = Rule8([](int, int c) { return c % 2 == 0; });
    t[HatchStyleNarrowHorizontal] = Rule8([](int r, int) { return r % 2 == 0; });
    t[HatchStyleDarkVertical] = Rule8([](int, int c) { return c % 4 < 2; });
    t[HatchStyleDarkHorizontal] = Rule8([](int r, int) { return r % 4 < 2; });
    t[HatchStyleDashedDownwardDiagonal] = Rule8([](int r, int c) { return r < 4 && Mod(c - r, 4) == 0; });
    t[HatchStyleDashedUpwardDiagonal] = Rule8([](int r, int c) { return r < 4 && Mod(c + r, 4) == 3; });

    t[HatchStyleDashedHorizontal] = Art("####....",
                                        "........",
                                        "........",
                                        "........",
                                        "....####",
                                        "........",
                                        "........",
                                        "........");
    t[HatchStyleDashedVertical] = Art("#.......",
                                      "#.......",
                                      "#.......",
                                      "#.......",
                                      "....#...",
                                      "....#...",
                                      "....#...",
                                      "....#...");
    t[HatchStyleSmallConfetti] = Art("#.......",
                                     ".....#..",
                                     "..#.....",
                                     ".......#",
                                     "....#...",
                                     ".#......",
                                     "......#.",
                                     "...#....");
    t[HatchStyleLargeConfetti] = Art("##......",
                                     "##..##..",
                                     "....##..",
                                     "........",
                                     "..##....",
                                     "..##..##",
                                     "......##",
                                     "........");
    t[HatchStyleZigZag] = Art("#......#",
                              ".#....#.",
                              "..#..#..",
                              "...##...",
                              "#......#",
                              ".#....#.",
                              "..#..#..",
                              "...##...");
    t[HatchStyleWave] = Art("..##....",
                            ".#..#...",
                            "#....#.#",
                            "......#.",
                            "........",
                            "........",
                            "........",
                            "........");
    t[HatchStyleDiagonalBrick] = Art(".......#",
                                     "......#.",
                                     ".....#..",
                                     "....#...",
                                     "...##...",
                                     "..#..#..",
                                     ".#....#.",
                                     "#......#");
    t[HatchStyleHorizontalBrick] = Art("########",
                                       "#.......",
                                       "#.......",
                                       "#.......",
                                       "########",
                                       "....#...",
                                       "....#...",
                                       "....#...");
    t[HatchStyleWeave] = Art("#...#...",
                             ".#.#.#..",
                             "..#...#.",
                             ".#.#...#",
                             "#...#...",
                             ".#...#.#",
                             "..#...#.",
                             "...#.#.#");
    t[HatchStylePlaid] = Art("#.#.#.#.",
                             ".#.#.#.#",
                             "#.#.#.#.",
                             ".#.#.#.#",
                             "####....",
                             "####....",
                             "####....",
                             "####....");
    t[HatchStyleDivot] = Art("........",
                             "...#....",
                             "....#...",
                             "...#....",
                             "........",
                             "#.......",
                             ".......#",
                             "#.......");
    t[HatchStyleDottedGrid] = Art("#.#.#.#.",
                                  "........",
                                  "#.......",
                                  "........",
                                  "#.......",
                                  "........",
                                  "#.......",
                                  "........");
    t[HatchStyleDottedDiamond] = Art("#.......",
                                     "........",
                                     "..#...#.",
                                     "........",
                                     "....#...",
                                     "........",
                                     "..#...#.",
                                     "........");
    t[HatchStyleShingle] = Art("#......#",
                               ".#....#.",
                               "..####..",
                               "........",
                               "...##...",
                               "..#..#..",
                               "##....##",
                               "........");
    t[HatchStyleTrellis] = Rule8([](int r, int c) { return (r + c / 2) % 2 == 0; });
    t[HatchStyleSphere] = Art("..####..",
                              ".#..###.",
                              "#..#####",
                              "#.######",
                              "########",
                              "########",
                              ".######.",
                              "..####..");
    t[HatchStyleSmallGrid] = Rule8([](int r, int c) { return r % 4 == 0 || c % 4 == 0; });
    t[HatchStyleSmallCheckerBoard] = Rule8([](int r, int c) { return (r / 2 + c / 2) % 2 == 0; });
    t[HatchStyleLargeCheckerBoard] = Rule8([](int r, int c) { return (r / 4 + c / 4) % 2 == 0; });
    // Distances from the tile's centre doubled, so they stay whole numbers.
    t[HatchStyleOutlinedDiamond] = Rule8([](int r, int c) {
        const int dx = 2 * c - 7 < 0 ? 7 - 2 * c : 2 * c - 7;
        const int dy = 2 * r - 7 < 0 ? 7 - 2 * r : 2 * r - 7;
        return dx + dy == 8;
    });
    t[HatchStyleSolidDiamond] = Rule8([](int r, int c) {
        const int dx = 2 * c - 7 < 0 ? 7 - 2 * c : 2 * c - 7;
        const int dy = 2 * r - 7 < 0 ? 7 - 2 * r : 2 * r - 7;
        return dx + dy <= 6;
    });
    return t;
}

constexpr std::array<HatchTileBits, HatchStyleCount> kTiles = MakeTiles();

} // namespace

HatchTileBits HatchTile(int hatchStyle)
{
    if (hatchStyle < 0 || hatchStyle >= HatchStyleCount)
        return kEmpty;
    return kTiles[hatchStyle];
}

QImage HatchTileImage(int hatchStyle, QRgb foreground, QRgb background)
{
    const HatchTileBits bits = HatchTile(hatchStyle);
    const QRgb fore = qPremultiply(foreground);
    const QRgb back = qPremultiply(background);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < 8; ++r) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(r));
        for (int c = 0; c < 8; ++c)
            line[c] = (bits[r] & (0x80 >> c)) ? fore : back;
    }
    return tile;
}

QBrush DeviceAlignedHatchBrush(const QPainter& painter, int hatchStyle, QRgb foreground,
                               QRgb background)
{
    QBrush brush(HatchTileImage(hatchStyle, foreground, background));
    // The brush pattern passes through the painter's transform like the
    // shape does; undoing that transform leaves the tile on device pixels.
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    if (invertible)
        brush.setTransform(toLogical);
    return brush;
}
