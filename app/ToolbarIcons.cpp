/*
 * Draws the toolbar icons in code and hands them out by command id. Painters maps each id to a
 * function that draws on a QPainter, mostly through the small shape helpers above it. Pixmap looks
 * in its cache first, then runs the matching function on a transparent pixmap and keeps the
 * result; Icon wraps that pixmap. Drawing uses plain pixmap pixels without scaling, in an area
 * about 16 wide and 15 high. Within one icon the pen, brush and font carry over from step to step,
 * so each step sets what it depends on.
 */
#include "app/ToolbarIcons.h"

#include "resources/CommandIds.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <functional>

using namespace Cmd;

namespace ToolbarIcons {
namespace {
// The shared palette: changing a colour here changes every icon that uses it.
const QColor kInk(48, 48, 48);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 110, 210);
const QColor kLightBlue(150, 200, 250);
const QColor kRed(210, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kYellow(250, 210, 70);
const QColor kGold(220, 170, 40);
const QColor kGrey(150, 150, 150);

using Painter = std::function<void(QPainter&)>;

// Pens sit on pixel centres, so one-pixel lines are crisp.
QPen InkPen(const QColor& colour = kInk, qreal width = 1.0)
{
    // The square cap adds half the pen width at both ends, so a one-pixel line from 0.5 to 14.5
    // fills pixels 0 to 14 completely. Mitred joins keep the corners of frames sharp.
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Draws a sheet with its top right corner folded. The edges are meant to be given at half pixels,
// as the outline is one pixel wide. It leaves the brush empty, so a caller that fills something
// afterwards has to set a brush again.
void Page(QPainter& p, qreal left, qreal top, qreal right, qreal bottom, const QColor& fill = kPaper)
{
    const qreal fold = 3;
    // The outline cuts the corner diagonally: with right 12.5 and top 0.5 it runs from (9.5, 0.5)
    // to (12.5, 3.5). The polyline below adds the two inner edges of the flap.
    QPolygonF page({{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}});
    p.setPen(InkPen());
    p.setBrush(fill);
    p.drawPolygon(page);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}}));
}

// Stands for text with grey lines. The default gap of 2 leaves one empty row between lines: three
// lines from 4.5 lie at 4.5, 6.5 and 8.5.
void TextLines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal gap = 2)
{
    p.setPen(InkPen(kGrey));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

// Draws text centred in the box. The size is in pixels, not points, so the letters keep their
// proportion to the icon whatever the screen resolution. The painter keeps this font and a pen in
// the text's colour, so lines drawn afterwards need their own pen.
void Glyph(QPainter& p, const QString& text, const QRectF& box, int pixelSize, bool bold, bool italic,
           const QColor& colour = kInk)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void Magnifier(QPainter& p, qreal cx, qreal cy, qreal r)
{
    p.setPen(InkPen(kInk, 2));
    // The handle starts on the rim at 45 degrees, as 0.7 is close to the cosine of 45. For centre
    // 6.5 and radius 5 it runs from (10, 10) to (14, 14). It is drawn before the lens so that the
    // lens covers the inner end of the thick line.
    p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 0.7 + 4, cy + r * 0.7 + 4));
    p.setPen(InkPen());
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setBrush(Qt::NoBrush);
}

void Picture(QPainter& p, const QColor& sky, const QColor& hill)
{
    p.setPen(InkPen());
    p.setBrush(sky);
    p.drawRect(QRectF(1.5, 2.5, 13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(10.5, 5.5), 1.6, 1.6);
    p.setBrush(hill);
    // The hill has no outline and stops at x 2 and 14 and y 12, exactly where the one-pixel frame
    // begins, so it does not paint over the frame.
    p.drawPolygon(QPolygonF({{2, 12}, {6, 6.5}, {9, 10}, {11, 8.5}, {14, 12}}));
}

// y is the top of the body, so the caller has to leave room above it: 5 * scale for the shackle
// and 2 * scale more when it is open. At scale 1 and y = 7.5 an open shackle reaches up to 0.5.
void Padlock(QPainter& p, qreal x, qreal y, qreal scale, bool open)
{
    // Body at (x, y), shackle above it.
    const qreal w = 8 * scale, h = 6 * scale;
    // The thinner line is for the small padlocks drawn at scale 0.75.
    p.setPen(InkPen(kInk, scale > 0.8 ? 1.5 : 1.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    const qreal sx = x + 1.5 * scale, sw = w - 3 * scale, sh = 5 * scale;
    // An open shackle is raised as a whole, and its right leg also ends one pixel higher than the
    // left one. At scale 1 the legs stop 2 and 3 pixels above the body.
    const qreal lift = open ? 2 * scale : 0;
    shackle.moveTo(sx, y - lift + (open ? 0 : 0.5));
    shackle.lineTo(sx, y - sh + sw / 2 - lift);
    // Starts at the left (180 degrees) and sweeps -180, which is clockwise over the top to the
    // right leg. The line before it ends at the middle of this square's left side, so the leg runs
    // into the arc without a kink.
    shackle.arcTo(QRectF(sx, y - sh - lift, sw, sw), 180, -180);
    shackle.lineTo(sx + sw, y - (open ? lift + 1 : 0));
    p.drawPath(shackle);
    p.setPen(InkPen());
    // The body is painted after the shackle and covers the ends of a closed one.
    p.setBrush(kGold);
    p.drawRect(QRectF(x, y, w, h));
    p.setPen(InkPen(kInk));
    // One pen-sized dot in the middle of the body serves as the keyhole.
    p.drawPoint(QPointF(x + w / 2, y + h / 2));
}

// The squares keep their places, and the front one is drawn second so that it overlaps the other.
// Only the colours are exchanged: the blue square is the one shown as moved to the front or to the
// back.
void TwoSquares(QPainter& p, bool blueInFront)
{
    const QRectF back(1.5, 1.5, 8, 8), front(6.5, 5.5, 8, 8);
    p.setPen(InkPen());
    p.setBrush(blueInFront ? QColor(230, 230, 230) : kBlue);
    p.drawRect(back);
    p.setBrush(blueInFront ? kBlue : QColor(230, 230, 230));
    p.drawRect(front);
}

void AlignBars(QPainter& p, Qt::Edge edge)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // True when the edge line is vertical; the bars then lie horizontally, each starting or ending
    // at that line.
    const bool vertical = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const qreal lengths[2] = {11, 7};
    for (int i = 0; i < 2; ++i) {
        const qreal across = 3 + i * 6;
        const qreal len = lengths[i];
        QRectF bar;
        if (vertical) {
            // Right-aligned bars end at 13: the lengths 11 and 7 start at 2 and 6. Together with
            // the edge line, which fills pixel 14, this leaves a gap of one pixel, the same as on
            // the left side.
            const qreal x = edge == Qt::LeftEdge ? 3 : 13 - len;
            bar = QRectF(x, across, len, 4);
        } else {
            // Bottom-aligned bars end at 12 in the same way, one pixel short of the line at 13.5.
            const qreal y = edge == Qt::TopEdge ? 3 : 12 - len;
            bar = QRectF(across, y, 4, len);
        }
        p.drawRect(bar);
    }
    // The bars were drawn without a pen, so the edge line needs one set again.
    p.setPen(InkPen());
    switch (edge) {
    case Qt::LeftEdge: p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 14.5)); break;
    case Qt::RightEdge: p.drawLine(QPointF(14.5, 0.5), QPointF(14.5, 14.5)); break;
    case Qt::TopEdge: p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5)); break;
    case Qt::BottomEdge: p.drawLine(QPointF(0.5, 13.5), QPointF(15.5, 13.5)); break;
    }
}

void RotateArrow(QPainter& p, bool clockwise)
{
    p.setPen(InkPen(kBlue, 1.6));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree from three o'clock, with positive angles
    // anticlockwise. The clockwise arc starts at 60 degrees and sweeps -280 to end at 140; the
    // other starts at 120 and ends at 40. The two are mirror images about x = 8, and so are their
    // arrowheads, so a change to one belongs in the other too.
    const QRectF circle(2.5, 2.5, 11, 10);
    // Three quarters of a circle, open at the top right (clockwise) or left.
    p.drawArc(circle, clockwise ? 60 * 16 : 120 * 16, clockwise ? -280 * 16 : 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    if (clockwise)
        p.drawPolygon(QPolygonF({{9, 0.5}, {14.5, 3.5}, {9, 6.5}}));
    else
        p.drawPolygon(QPolygonF({{7, 0.5}, {1.5, 3.5}, {7, 6.5}}));
}

void CentreMark(QPainter& p, bool horizontal, bool vertical)
{
    p.setPen(InkPen(kGrey));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 0.5, 15, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The block is centred at (8, 7.5), the middle of the frame. The red ticks beside it show the
    // direction of centring; with both flags set, all four are drawn.
    p.drawRect(QRectF(5, 4.5, 6, 6));
    p.setPen(InkPen(kRed));
    if (horizontal) {
        p.drawLine(QPointF(1.5, 7.5), QPointF(3.5, 7.5));
        p.drawLine(QPointF(12.5, 7.5), QPointF(14.5, 7.5));
    }
    if (vertical) {
        p.drawLine(QPointF(7.5, 1.5), QPointF(7.5, 2.5));
        p.drawLine(QPointF(7.5, 12.5), QPointF(7.5, 13.5));
    }
}

// Returns the corners of a star, alternating between the outer and the inner radius. The y axis
// points down, so a start of -90 degrees puts the first tip straight up. Five points give ten
// corners 36 degrees apart. The first corner is not repeated at the end, as drawPolygon closes the
// shape itself.
QPolygonF StarPolygon(QPointF c, int points, qreal outer, qreal inner, qreal startDegrees)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2) ? inner : outer;
        const qreal a = qDegreesToRadians(startDegrees + i * 180.0 / points);
        poly << QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a));
    }
    return poly;
}

const QHash<int, Painter>& Painters()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The functions capture nothing. Each id needs a single entry, since a hash holds one
    // value for a key; an icon for a new command is added here.
    static const QHash<int, Painter> painters = {
        // Standard
        {ID_FILE_NEW, [](QPainter& p) { Page(p, 2.5, 0.5, 12.5, 14.5); }},
        {ID_FILE_OPEN, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(QColor(230, 180, 60));
             p.drawPolygon(QPolygonF({{0.5, 2.5}, {5.5, 2.5}, {6.5, 4.5}, {12.5, 4.5}, {12.5, 13.5}, {0.5, 13.5}}));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}, {0.5, 13.5}}));
         }},
        {ID_FILE_SAVE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kBlue);
             p.drawRect(QRectF(1.5, 0.5, 13, 13));
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 0.5, 9, 5));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(4.5, 9.5, 7, 4));
             p.setPen(InkPen(kBlue));
             p.drawLine(QPointF(6.5, 10.5), QPointF(6.5, 12.5));
         }},
        {ID_FILE_EXPORT_PDF, [](QPainter& p) {
             Page(p, 3.5, 0.5, 13.5, 14.5);
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // The band has no outline, so whole coordinates fill whole pixels. It sticks out past
             // the left edge of the page and has to follow Page, which would otherwise cover it.
             p.drawRect(QRectF(0, 7, 12, 6));
             Glyph(p, QStringLiteral("PDF"), QRectF(0, 7, 12, 6), 6, true, false, kPaper);
         }},
        {ID_EDIT_CUT, [](QPainter& p) {
             p.setPen(InkPen(kInk, 1.2));
             p.drawLine(QPointF(5, 9), QPointF(10.5, 0.5));
             p.drawLine(QPointF(11, 9), QPointF(5.5, 0.5));
             p.setPen(InkPen(kRed, 1.4));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 11.5), 2.2, 2.2);
             p.drawEllipse(QPointF(11.5, 11.5), 2.2, 2.2);
         }},
        {ID_EDIT_COPY, [](QPainter& p) {
             Page(p, 0.5, 0.5, 9.5, 10.5);
             TextLines(p, 2.5, 6.5, 4.5, 3);
             // The second page comes after the first page's lines, because its white fill has to
             // hide the part of them that it overlaps.
             Page(p, 5.5, 4.5, 14.5, 14.5);
             TextLines(p, 7.5, 11.5, 8.5, 3);
         }},
        {ID_EDIT_PASTE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(QColor(180, 130, 70));
             p.drawRect(QRectF(1.5, 1.5, 10, 12));
             p.setBrush(kGrey);
             p.drawRect(QRectF(4.5, 0.5, 4, 2));
             Page(p, 6.5, 5.5, 14.5, 14.5);
             TextLines(p, 8.5, 12.5, 9.5, 2);
         }},
        {ID_EDIT_CLEAR_SELECTION, [](QPainter& p) {
             p.setPen(InkPen(kRed, 2.2));
             p.drawLine(QPointF(3.5, 2.5), QPointF(12.5, 11.5));
             p.drawLine(QPointF(12.5, 2.5), QPointF(3.5, 11.5));
         }},
        {ID_EDIT_UNDO, [](QPainter& p) {
             p.setPen(InkPen(kBlue, 1.8));
             p.setBrush(Qt::NoBrush);
             // Undo and redo are mirror images about x = 8: x = 4 here is 12 there, and the arrow
             // tip at 1 becomes 15. Keep them matched when one changes.
             QPainterPath path;
             path.moveTo(4, 6);
             path.cubicTo(9, 2, 15, 5, 12, 12);
             p.drawPath(path);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{1, 7}, {6.5, 2}, {7, 9}}));
         }},
        {ID_EDIT_REDO, [](QPainter& p) {
             p.setPen(InkPen(kBlue, 1.8));
             p.setBrush(Qt::NoBrush);
             QPainterPath path;
             path.moveTo(12, 6);
             path.cubicTo(7, 2, 1, 5, 4, 12);
             p.drawPath(path);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{15, 7}, {9.5, 2}, {9, 9}}));
         }},
        {ID_FILE_PRINT, [](QPainter& p) {
             Page(p, 3.5, 0.5, 12.5, 7.5);
             p.setPen(InkPen());
             p.setBrush(QColor(190, 190, 190));
             p.drawRect(QRectF(0.5, 5.5, 15, 6));
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 9.5, 9, 5));
             p.setPen(InkPen(kGreen));
             p.drawPoint(QPointF(13.5, 7.5));
         }},
        {ID_FILE_PRINT_PREVIEW, [](QPainter& p) {
             Page(p, 0.5, 0.5, 10.5, 14.5);
             TextLines(p, 2.5, 7.5, 4.5, 4);
             Magnifier(p, 9.5, 8.5, 3);
         }},
        {ID_EDIT_PROPERTIES, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 0.5, 13, 14));
             p.setBrush(kBlue);
             p.drawRect(QRectF(1.5, 0.5, 13, 3));
             for (int i = 0; i < 3; ++i) {
                 p.setPen(InkPen(kInk));
                 p.drawPoint(QPointF(3.5, 6.5 + i * 3));
                 p.setPen(InkPen(kGrey));
                 p.drawLine(QPointF(5.5, 6.5 + i * 3), QPointF(12.5, 6.5 + i * 3));
             }
         }},
        {ID_INSERT_BACKGROUND, [](QPainter& p) { Picture(p, QColor(120, 190, 250), QColor(60, 160, 70)); }},
        {ID_VIEW_ZOOM_IN, [](QPainter& p) {
             Magnifier(p, 6.5, 6.5, 5);
             p.setPen(InkPen(kInk, 1.4));
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
             // This upright stroke is the only difference from the zoom-out icon.
             p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
         }},
        {ID_VIEW_ZOOM_OUT, [](QPainter& p) {
             Magnifier(p, 6.5, 6.5, 5);
             p.setPen(InkPen(kInk, 1.4));
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
         }},
        {ID_VIEW_GRID, [](QPainter& p) {
             p.setPen(InkPen(kGrey));
             for (int i = 0; i < 4; ++i) {
                 p.drawLine(QPointF(1.5 + i * 4, 0.5), QPointF(1.5 + i * 4, 13.5));
                 // The rows divide the height of 13 into thirds, at about 0.5, 4.83, 9.16 and
                 // 13.49. Only the outer ones come near pixel centres, and the blue frame drawn
                 // afterwards covers those.
                 p.drawLine(QPointF(1.5, 0.5 + i * 4.33), QPointF(13.5, 0.5 + i * 4.33));
             }
             p.setPen(InkPen(kBlue));
             p.drawRect(QRectF(1.5, 0.5, 12, 13));
         }},
        {ID_HELP_CONTENTS, [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1, 0.5, 14, 14));
             Glyph(p, QStringLiteral("?"), QRectF(1, 0.5, 14, 14), 12, true, false, kPaper);
         }},
        {ID_FILE_DATABASE_SETTINGS, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kYellow);
             QPainterPath body;
             body.moveTo(2.5, 3);
             body.lineTo(2.5, 12);
             // arcTo takes whole degrees, unlike drawArc below, which takes sixteenths. The sweep
             // runs from the left side through the bottom to the right side, forming the rounded
             // base.
             body.arcTo(QRectF(2.5, 10, 11, 4), 180, 180);
             body.lineTo(13.5, 3);
             p.drawPath(body);
             // The body path is open at the top, though its fill ends there in a straight edge.
             // This ellipse, centred on the same height of 3, covers that edge and forms the lid.
             p.drawEllipse(QRectF(2.5, 1, 11, 4));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(2.5, 5.5, 11, 4), 180 * 16, 180 * 16);
         }},
        {ID_FILE_VIEW_DATABASE_DATA, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawRect(QRectF(0.5, 1.5, 15, 12));
             p.setBrush(kLightBlue);
             // The header row goes over the white table but under the grey lines, so the column
             // lines remain visible across it.
             p.drawRect(QRectF(0.5, 1.5, 15, 3));
             p.setPen(InkPen(kGrey));
             p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 13.5));
             p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 13.5));
             p.drawLine(QPointF(0.5, 7.5), QPointF(15.5, 7.5));
             p.drawLine(QPointF(0.5, 10.5), QPointF(15.5, 10.5));
         }},

        // Shapebar
        {ID_TOOL_POINTER, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawPolygon(QPolygonF({{4.5, 0.5}, {4.5, 12.5}, {7.5, 9.5}, {9.5, 14}, {11.5, 13}, {9.5, 8.5}, {13.5, 8.5}}));
         }},
        {ID_INSERT_RECTANGLE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawRect(QRectF(1.5, 2.5, 13, 10));
         }},
        {ID_INSERT_ROUND_RECTANGLE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 10), 3.5, 3.5);
         }},
        {ID_INSERT_CIRCLE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 12));
         }},
        {ID_INSERT_DIAMOND, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawPolygon(QPolygonF({{8, 0.5}, {15, 7.5}, {8, 14.5}, {1, 7.5}}));
         }},
        {ID_INSERT_TRIANGLE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawPolygon(QPolygonF({{8, 1}, {15, 13.5}, {1, 13.5}}));
         }},
        {ID_INSERT_CLOSED_CURVE, [](QPainter& p) {
             QPainterPath path;
             path.moveTo(3, 7);
             path.cubicTo(1, 1, 9, 0, 11, 3);
             path.cubicTo(16, 6, 14, 14, 8, 12);
             // The last curve ends at the starting point (3, 7), so the outline closes without an
             // extra line.
             path.cubicTo(5, 11, 5, 14, 3, 7);
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawPath(path);
         }},
        {ID_INSERT_TEXT, [](QPainter& p) { Glyph(p, QStringLiteral("A"), QRectF(0, 0, 16, 15), 15, true, false); }},
        {ID_INSERT_DBTEXT, [](QPainter& p) {
             Glyph(p, QStringLiteral("A"), QRectF(0, 0, 10, 13), 12, true, false);
             p.setPen(InkPen());
             p.setBrush(kYellow);
             p.drawRect(QRectF(9.5, 8.5, 6, 5));
             // Drawn after the box so that its fill covers most of the box's top edge, which makes
             // a small cylinder.
             p.drawEllipse(QRectF(9.5, 6.5, 6, 3));
         }},
        {ID_INSERT_LINE, [](QPainter& p) {
             p.setPen(InkPen(kInk, 1.5));
             p.drawLine(QPointF(1.5, 13), QPointF(14.5, 2));
         }},
        {ID_INSERT_FREEFORM_LINE, [](QPainter& p) {
             QPainterPath path;
             path.moveTo(1, 11);
             path.cubicTo(4, 0, 7, 16, 10, 6);
             path.cubicTo(11, 3, 13, 3, 15, 5);
             p.setPen(InkPen(kInk, 1.4));
             p.setBrush(Qt::NoBrush);
             p.drawPath(path);
         }},
        {ID_INSERT_PICTURE, [](QPainter& p) { Picture(p, QColor(250, 230, 170), QColor(200, 110, 40)); }},

        // More Shapebar
        {ID_INSERT_ARROW_RIGHT, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             // The left arrow below is this shape mirrored about x = 8, so 0.5 becomes 15.5 and
             // the tip at 15 becomes 1.
             p.drawPolygon(QPolygonF({{0.5, 4.5}, {8.5, 4.5}, {8.5, 1}, {15, 7.5}, {8.5, 14}, {8.5, 10.5}, {0.5, 10.5}}));
         }},
        {ID_INSERT_ARROW_LEFT, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawPolygon(QPolygonF({{15.5, 4.5}, {7.5, 4.5}, {7.5, 1}, {1, 7.5}, {7.5, 14}, {7.5, 10.5}, {15.5, 10.5}}));
         }},
        {ID_INSERT_CALLOUT_LEFT, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             // The tail leaves the bottom edge between 7.5 and 4.5 and ends at (2, 14.5). The
             // right-hand callout mirrors these points to 8.5, 11.5 and 14.
             p.drawPolygon(QPolygonF({{0.5, 0.5}, {15.5, 0.5}, {15.5, 9.5}, {7.5, 9.5}, {2, 14.5}, {4.5, 9.5}, {0.5, 9.5}}));
             TextLines(p, 3.5, 12.5, 3.5, 3);
         }},
        {ID_INSERT_CALLOUT_RIGHT, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawPolygon(QPolygonF({{0.5, 0.5}, {15.5, 0.5}, {15.5, 9.5}, {11.5, 9.5}, {14, 14.5}, {8.5, 9.5}, {0.5, 9.5}}));
             TextLines(p, 3.5, 12.5, 3.5, 3);
         }},
        {ID_INSERT_SKEWED_RECTANGLE, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kLightBlue);
             p.drawPolygon(QPolygonF({{5, 2.5}, {15.5, 2.5}, {11, 12.5}, {0.5, 12.5}}));
         }},
        {ID_INSERT_EXPLOSION, [](QPainter& p) {
             QPolygonF poly = StarPolygon(QPointF(8, 7.5), 9, 7.5, 3.8, -90);
             // Even corners are the outer tips, so steps of 4 reach every second tip: 0, 4, 8, 12
             // and 16 of the 18 corners. Pulling them in to 0.85 of the radius, from 7.5 to 6.375,
             // makes the spikes uneven.
             for (int i = 0; i < poly.size(); i += 4)
                 poly[i] = QPointF(8 + (poly[i].x() - 8) * 0.85, 7.5 + (poly[i].y() - 7.5) * 0.85);
             p.setPen(InkPen(kRed));
             p.setBrush(kYellow);
             p.drawPolygon(poly);
         }},
        {ID_INSERT_STAR, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kYellow);
             // The centre is at 8 rather than 7.5 because a five-pointed star reaches less far
             // down than up: the top tip is at 0.5 and the lower tips are at about 14.1.
             p.drawPolygon(StarPolygon(QPointF(8, 8), 5, 7.5, 3, -90));
         }},
        {ID_INSERT_SUN, [](QPainter& p) {
             p.setPen(InkPen(QColor(230, 140, 0), 1.2));
             for (int i = 0; i < 8; ++i) {
                 const qreal a = qDegreesToRadians(i * 45.0);
                 // The rays start at radius 5, clear of the disc of radius 3.6. They are slightly
                 // longer across (7.3) than down (7).
                 p.drawLine(QPointF(8 + 5 * qCos(a), 7.5 + 5 * qSin(a)), QPointF(8 + 7.3 * qCos(a), 7.5 + 7 * qSin(a)));
             }
             p.setPen(InkPen(QColor(230, 140, 0)));
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(8, 7.5), 3.6, 3.6);
         }},
        {ID_INSERT_MOON, [](QPainter& p) {
             QPainterPath disc;
             disc.addEllipse(QPointF(7.5, 7.5), 6.5, 6.5);
             QPainterPath bite;
             bite.addEllipse(QPointF(11, 5.5), 5.5, 5.5);
             p.setPen(InkPen());
             p.setBrush(kYellow);
             // Subtracting one circle from the other gives a single crescent that is filled and
             // outlined in one go. The cut-out part stays transparent, which painting a second
             // circle over the first would not allow.
             p.drawPath(disc.subtracted(bite));
         }},

        // Actions
        {ID_LOCK, [](QPainter& p) { Padlock(p, 3.5, 7.5, 1.0, false); }},
        {ID_UNLOCK, [](QPainter& p) { Padlock(p, 3.5, 7.5, 1.0, true); }},
        {ID_LOCK_ALL, [](QPainter& p) {
             // At scale 0.75 a body is 6 wide and 4.5 high, so two padlocks fit side by side, the
             // second one placed lower.
             Padlock(p, 0.5, 5.5, 0.75, false);
             Padlock(p, 8.5, 9.5, 0.75, false);
         }},
        {ID_UNLOCK_ALL, [](QPainter& p) {
             Padlock(p, 0.5, 5.5, 0.75, true);
             Padlock(p, 8.5, 9.5, 0.75, true);
         }},
        {ID_MOVE_TO_FRONT, [](QPainter& p) { TwoSquares(p, true); }},
        {ID_MOVE_TO_BACK, [](QPainter& p) { TwoSquares(p, false); }},

        // Formatting
        {ID_TOOLS_CHECK_SPELLING, [](QPainter& p) {
             Glyph(p, QStringLiteral("ABC"), QRectF(0, 0, 16, 8), 7, true, false);
             p.setPen(InkPen(kGreen, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({{4, 10.5}, {7, 13.5}, {13, 8}}));
         }},
        {ID_TEXT_BOLD, [](QPainter& p) { Glyph(p, QStringLiteral("B"), QRectF(0, 0, 16, 15), 13, true, false); }},
        {ID_TEXT_ITALIC, [](QPainter& p) { Glyph(p, QStringLiteral("I"), QRectF(0, 0, 16, 15), 13, true, true); }},
        {ID_TEXT_UNDERLINE, [](QPainter& p) {
             Glyph(p, QStringLiteral("U"), QRectF(0, 0, 16, 13), 12, true, false);
             p.setPen(InkPen());
             p.drawLine(QPointF(3.5, 13.5), QPointF(12.5, 13.5));
         }},
        {ID_MERGE_DBTEXTS, [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kYellow);
             p.drawRect(QRectF(0.5, 0.5, 6, 4));
             p.drawRect(QRectF(0.5, 9.5, 6, 4));
             p.setBrush(kLightBlue);
             p.drawRect(QRectF(10.5, 4.5, 5, 5));
             p.setPen(InkPen(kBlue));
             p.drawLine(QPointF(7, 2.5), QPointF(10, 6.5));
             p.drawLine(QPointF(7, 11.5), QPointF(10, 7.5));
         }},
        {ID_ALIGN_LEFT, [](QPainter& p) { AlignBars(p, Qt::LeftEdge); }},
        {ID_ALIGN_RIGHT, [](QPainter& p) { AlignBars(p, Qt::RightEdge); }},
        {ID_ALIGN_TOP, [](QPainter& p) { AlignBars(p, Qt::TopEdge); }},
        {ID_ALIGN_BOTTOM, [](QPainter& p) { AlignBars(p, Qt::BottomEdge); }},
        {ID_ROTATE_CLOCKWISE, [](QPainter& p) { RotateArrow(p, true); }},
        {ID_ROTATE_ANTICLOCKWISE, [](QPainter& p) { RotateArrow(p, false); }},
        {ID_CENTER_HORIZONTALLY, [](QPainter& p) { CentreMark(p, true, false); }},
        {ID_CENTER_VERTICALLY, [](QPainter& p) { CentreMark(p, false, true); }},
        {ID_CENTER_BOTH, [](QPainter& p) { CentreMark(p, true, true); }},
    };
    return painters;
}
}

// Returns the icon of a command, drawn on first use, or a null pixmap for an id without a drawing.
// A QPixmap needs the running GUI application, so this must not be called while static objects are
// being initialised. The cache has no lock; call it from the GUI thread only.
QPixmap Pixmap(int commandId)
{
    static QHash<int, QPixmap> cache;
    auto cached = cache.constFind(commandId);
    if (cached != cache.constEnd())
        return cached.value();
    const auto& painters = Painters();
    auto it = painters.constFind(commandId);
    // Unknown ids are not put in the cache, so they are looked up again on each call.
    if (it == painters.constEnd())
        return QPixmap();
    QPixmap pixmap(kWidth, kHeight);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache; a pixmap
        // should not be shared while a painter is still active on it.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        it.value()(p);
    }
    cache.insert(commandId, pixmap);
    return pixmap;
}

QIcon Icon(int commandId)
{
    const QPixmap pixmap = Pixmap(commandId);
    // An unknown id gives a null icon, which callers can detect with isNull.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
}
