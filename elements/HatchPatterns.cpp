#include "elements/HatchPatterns.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// Pictures of tiles are kept at most this many pixels a side.
constexpr int kMaxTilePicture = 2048;

// The cell of a tile that pixel m of a tile n pixels across shows. From
// eight pixels on, the cell under the pixel's centre, so every cell gets one
// pixel at least and none is smoothed. Below that some cells get no pixel:
// the two end cells are kept and the others spread between them, so the
// lines along a tile's edge and the corners' dots still show.
int CellOfPixel(int m, int n)
{
    if (n >= 8)
        return (2 * m + 1) * 8 / (2 * n);
    if (n <= 1)
        return 0;
    return (14 * m + n - 1) / (2 * (n - 1));
}

// A run of whole tiles along one side of a tile picture: its length in
// pixels and the tiles in it.
struct TileRun {
    int pixels = 8;
    int tiles = 1;
    bool operator==(const TileRun&) const = default;
};

// The fewest whole tiles of the given length in pixels whose run comes to
// whole pixels within a thousandth (or the closest run that fits in a
// picture), so that tiles repeated across the page keep their length.
TileRun RunOfTiles(double tile)
{
    TileRun best{std::max(1, int(std::lround(tile))), 1};
    double bestError = 2;
    for (int tiles = 1; tiles <= 64; ++tiles) {
        const double length = tiles * tile;
        const int pixels = int(std::lround(length));
        if (pixels > kMaxTilePicture)
            break;
        const double error = std::abs(length - pixels) / length;
        if (error < bestError) {
            best = {std::max(pixels, 1), tiles};
            bestError = error;
        }
        if (error <= 1e-3)
            break;
    }
    return best;
}

// The cell shown by each pixel along a run: tile t takes the pixels from
// t x pixels / tiles, rounded, to the next tile's start.
std::vector<quint8> CellsAlong(const TileRun& run)
{
    std::vector<quint8> cells(size_t(run.pixels), 0);
    const auto start = [&](int t) {
        return int((2 * qint64(t) * run.pixels + run.tiles) / (2 * qint64(run.tiles)));
    };
    for (int t = 0; t < run.tiles; ++t) {
        const int begin = start(t);
        const int n = start(t + 1) - begin;
        for (int m = 0; m < n; ++m)
            cells[size_t(begin + m)] = quint8(CellOfPixel(m, n));
    }
    return cells;
}

QImage ScaledTileImage(int hatchStyle, QRgb foreground, QRgb background, const TileRun& across,
                       const TileRun& down)
{
    const HatchTileBits bits = HatchTile(hatchStyle);
    const QRgb fore = qPremultiply(foreground);
    const QRgb back = qPremultiply(background);
    const std::vector<quint8> columns = CellsAlong(across);
    const std::vector<quint8> rows = CellsAlong(down);
    QImage tile(across.pixels, down.pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < down.pixels; ++y) {
        const quint8 row = bits[rows[size_t(y)]];
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < across.pixels; ++x)
            line[x] = (row & (0x80 >> columns[size_t(x)])) ? fore : back;
    }
    return tile;
}

// The tile pictures drawn last on this thread: a page mostly fills with a
// few hatches at one scale, and the design view draws on several threads.
QImage CachedTileImage(int hatchStyle, QRgb foreground, QRgb background, const TileRun& across,
                       const TileRun& down)
{
    struct Entry {
        int style;
        QRgb fore, back;
        TileRun across, down;
        QImage tile;
    };
    constexpr size_t kKept = 16;
    thread_local std::vector<Entry> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        const Entry& e = kept[i];
        if (e.style == hatchStyle && e.fore == foreground && e.back == background
            && e.across == across && e.down == down) {
            std::rotate(kept.begin(), kept.begin() + qsizetype(i), kept.begin() + qsizetype(i) + 1);
            return kept.front().tile;
        }
    }
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(), Entry{hatchStyle, foreground, background, across, down,
                                    ScaledTileImage(hatchStyle, foreground, background, across, down)});
    return kept.front().tile;
}

} // namespace

namespace {

// How the page lies on the device, leaving out a turn about a centre put
// before the page's own transform: a unit's length on the device along each
// of the page's axes and where the page's origin lands.
struct PageOnDevice {
    double sx = 1;
    double sy = 1;
    QPointF origin;
};

bool PageOnDeviceOf(const QTransform& toDevice, QPointF turnCentre, PageOnDevice& page)
{
    page.sx = std::hypot(toDevice.m11(), toDevice.m21());
    page.sy = std::hypot(toDevice.m12(), toDevice.m22());
    if (!toDevice.isInvertible() || !std::isfinite(page.sx) || !std::isfinite(page.sy) || page.sx <= 0
        || page.sy <= 0 || !std::isfinite(toDevice.dx()) || !std::isfinite(toDevice.dy()))
        return false;
    // The centre stays where the turn leaves it, and the origin lies its
    // page distance away on the unturned axes.
    page.origin = QPointF(toDevice.dx(), toDevice.dy());
    if (toDevice.m12() != 0 || toDevice.m21() != 0) {
        const QPointF centre = toDevice.map(turnCentre);
        page.origin = QPointF(centre.x() - page.sx * turnCentre.x(), centre.y() - page.sy * turnCentre.y());
    }
    return true;
}

thread_local int t_nHatchesAsCells = 0;

// At most this many rectangles make up one fill drawn as cells.
constexpr qint64 kMaxCellRectangles = 400000;

} // namespace

QBrush PageHatchBrush(const QPainter& painter, int hatchStyle, QRgb foreground, QRgb background,
                      QPointF turnCentre)
{
    const QTransform toDevice = painter.combinedTransform();
    PageOnDevice page;
    if (!PageOnDeviceOf(toDevice, turnCentre, page))
        return QBrush(HatchTileImage(hatchStyle, foreground, background));

    // Below two pixels a tile has no pattern left to show.
    const auto tilePixels = [](double scale) {
        return std::clamp(kHatchCellsPerTile * scale, 2.0, double(kMaxTilePicture));
    };
    const QImage tile = CachedTileImage(hatchStyle, foreground, background, RunOfTiles(tilePixels(page.sx)),
                                        RunOfTiles(tilePixels(page.sy)));
    QBrush brush(tile);
    // The brush pattern passes through the painter's transform like the
    // shape does: undoing it leaves the picture on device pixels, upright,
    // its corner on the pixel nearest the page's origin.
    brush.setTransform(QTransform::fromTranslate(std::floor(page.origin.x() + 0.5),
                                                 std::floor(page.origin.y() + 0.5))
                       * toDevice.inverted());
    return brush;
}

ScopedHatchesAsCells::ScopedHatchesAsCells()
{
    ++t_nHatchesAsCells;
}

ScopedHatchesAsCells::~ScopedHatchesAsCells()
{
    --t_nHatchesAsCells;
}

bool HatchesAsCells()
{
    return t_nHatchesAsCells > 0;
}

bool FillWithHatchCells(QPainter& painter, const QPainterPath& region, int hatchStyle, QRgb foreground,
                        QRgb background, QPointF turnCentre)
{
    const QTransform toDevice = painter.combinedTransform();
    PageOnDevice page;
    if (!PageOnDeviceOf(toDevice, turnCentre, page))
        return false;
    const QTransform pageToDevice(page.sx, 0, 0, page.sy, page.origin.x(), page.origin.y());
    // The whole tiles of the unturned page that the region reaches.
    const QRectF area = pageToDevice.inverted().mapRect(toDevice.map(region).boundingRect());
    if (!area.isValid() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return false;
    const double x0 = std::floor(area.left() / kHatchCellsPerTile) * kHatchCellsPerTile;
    const double y0 = std::floor(area.top() / kHatchCellsPerTile) * kHatchCellsPerTile;
    const qint64 across = qint64(std::ceil((area.right() - x0) / kHatchCellsPerTile));
    const qint64 down = qint64(std::ceil((area.bottom() - y0) / kHatchCellsPerTile));
    if (across <= 0 || down <= 0 || across * down > kMaxCellRectangles / 8)
        return false;
    const double width = double(across) * kHatchCellsPerTile;
    const double height = double(down) * kHatchCellsPerTile;

    // A row of the tile in the foreground from end to end runs across the
    // whole area as one rectangle, and so does a column down it; the other
    // cells go in runs along their row, tile by tile.
    const HatchTileBits bits = HatchTile(hatchStyle);
    quint8 fullColumns = 0xFF;
    for (quint8 row : bits)
        fullColumns &= row;
    const auto runs = [](quint8 cells, const auto& add) {
        for (int c = 0; c < 8;) {
            if (!(cells & (0x80 >> c))) {
                ++c;
                continue;
            }
            int end = c;
            while (end < 8 && (cells & (0x80 >> end)))
                ++end;
            add(c, end - c);
            c = end;
        }
    };
    QPainterPath cells;
    cells.setFillRule(Qt::WindingFill);
    runs(fullColumns, [&](int c, int n) {
        for (qint64 t = 0; t < across; ++t)
            cells.addRect(QRectF(x0 + double(t) * kHatchCellsPerTile + c, y0, n, height));
    });
    for (int r = 0; r < 8; ++r) {
        const quint8 row = bits[size_t(r)];
        for (qint64 t = 0; t < down; ++t) {
            const double y = y0 + double(t) * kHatchCellsPerTile + r;
            if (row == 0xFF) {
                cells.addRect(QRectF(x0, y, width, 1));
                continue;
            }
            runs(quint8(row & ~fullColumns), [&](int c, int n) {
                for (qint64 u = 0; u < across; ++u)
                    cells.addRect(QRectF(x0 + double(u) * kHatchCellsPerTile + c, y, n, 1));
            });
        }
    }

    painter.save();
    painter.fillPath(region, QColor::fromRgba(background));
    painter.setClipPath(region, Qt::IntersectClip);
    // Cells narrower than a pixel where the drawing is shown are averaged
    // into the pixels they cover.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setWorldTransform(pageToDevice * toDevice.inverted() * painter.worldTransform());
    painter.fillPath(cells, QColor::fromRgba(foreground));
    painter.restore();
    return true;
}
