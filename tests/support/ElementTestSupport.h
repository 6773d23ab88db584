#pragma once
// Helpers shared by the element tests: records through the archive, drawing
// an element into a small white picture, and pixel probes.

#include "elements/BasicShapes.h"
#include "elements/CElement.h"
#include "platform/Archive.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGrey = 0xFF808080;

// Keeps the global smoothing switch as each test found it.
class SmoothingKept : public ::testing::Test {
protected:
    void SetUp() override { m_saved = g_bAntialias; }
    void TearDown() override { g_bAntialias = m_saved; }

private:
    int m_saved = 1;
};

// Pixel tests draw unsmoothed so that colours away from edges are exact.
class UnsmoothedDrawing : public SmoothingKept {
protected:
    void SetUp() override
    {
        SmoothingKept::SetUp();
        g_bAntialias = 0;
    }
};

// The bytes the writer puts through an archive.
QByteArray Store(const std::function<void(CArchive&)>& write);

// The element's own record, without the object framing.
QByteArray Record(CElement& e);

// Writes an element through the object framing and reads it back; the whole
// record must be read.
std::unique_ptr<CElement> RoundTrip(const CElement& e);

// What a shape's create constructor gives over the base defaults.
struct CreatedShape {
    const char* name;
    quint16 kind;
    int fillStyle;
    QRgb line, fill, fill2;
    int noFill, shadow;
};
// The shape made from the corners (240, 30) and (60, 190): its class and
// kind, the rectangle in order, a solid outline 1 wide, the class's fill,
// colours and shadow flag, and the base shadow, opacity and angle.
void ExpectCreated(const CElement& e, const CreatedShape& expected);
// The reading factory's object of the class: no kind, no rectangle, no
// width.
void ExpectBlankFromFactory(const char* className);

// A rectangle on the page filled solid in one colour, outlined in it too,
// without a shadow.
CRectangle* Box(int page, ElementRect r, QRgb fill);

// A rectangle that notes each time it is written, read or drawn whether the
// wait cursor was showing then: "write: wait", "read: arrow", "draw: wait"...
// For commands that must show the wait cursor while they work.
class WaitCursorProbe : public CRectangle {
    PM_DECLARE_SERIAL(WaitCursorProbe)
public:
    WaitCursorProbe() = default;
    WaitCursorProbe(int page, ElementRect r);
    void Serialize(CArchive& ar) override;
    void DrawAt(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap, float fColGap,
                int nCellW, int nCellH) override;
    // What the probes noted, in order, and the call run on each drawing.
    static QStringList& Seen();
    static std::function<void()>& OnDraw();
};

// A rectangle on the page filled with the grid hatch (fill style 11): black
// lines on white, a white outline of the thinnest width, no shadow.
CRectangle* GridHatchBox(int page, ElementRect r);

// The vertical lines of a grid hatch in a part of a picture: the most runs
// of dark pixels along any of its rows (a row on a horizontal line of the
// grid is one long run).
int GridLinesAcross(const QImage& image, const QRect& part);

// Sets every base field to a value different from its default (the line
// direction is left alone).
void SetEveryShapeField(CElement& e);

// Draws into a white picture of the size, one pixel per hundredth of an
// inch, so a pixel reads as the point it covers.
QImage RenderDrawing(const std::function<void(QPainter&)>& draw, int width, int height);

// Elements draw in hundredths of an inch, page corner at (50, 50). These
// pictures show 0..300 in both directions. Without a drawing the element
// draws itself.
QImage Render(const std::function<void(QPainter&)>& draw);
QImage Render(CElement& e, const std::function<void(QPainter&)>& draw = {});

// Every channel within the tolerance.
::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 2);

// True when a pixel of the colour lies within one pixel of the point (thin
// lines may fall on either side of a coordinate).
bool InkNear(const QImage& image, QPoint pt, QRgb colour);

// True when every pixel is white.
bool IsBlank(const QImage& image);

// The convolution written out plainly: every weight times the pixel as the
// buffer holds it at that moment, rows from the top, each from the left;
// excluded margins as the filter takes them (-1 for the full size).
QImage PlainConvolution(QImage image, const std::vector<int>& kernel, int n, int divisor, int bias, int ex, int ey);

// A convolution to try: its kernel of n x n weights, divisor, bias and
// excluded margins.
struct ConvolutionCase {
    const char* name;
    int n;
    std::vector<int> kernel;
    int divisor, bias, ex, ey;
};

// An n x n kernel of ones.
inline std::vector<int> BoxKernel(int n)
{
    return std::vector<int>(size_t(n) * size_t(n), 1);
}
