#pragma once
// The page renderer: one page of a publication drawn into any painter at a
// given scale, on white. It serves the print options' thumbnail and the
// picture and PDF exports.
//
// Plain texts (kind 115) draw through their text drawing; every other
// element through its cell drawing, which draws nothing for a database
// text: database texts never appear in a rendered page.

#include <QImage>
#include <QList>

class CElement;
class QPainter;

// Draws the elements of the page, head to tail, onto the painter. scale is
// device pixels per hundredth of an inch; the page's top-left corner lands
// on the painter's origin. The painter's whole device is cleared to white
// first. Nothing in the elements is changed but what drawing itself keeps
// (the opacity in the colours' alpha).
void RenderPage(QPainter& painter, const QList<CElement*>& elements, int page, qreal scale);

// Lets every element of pages first..last make the changes its drawing
// keeps (its colours' opacity) on the calling thread, drawing nothing, so
// that drawing them afterwards on several threads at once only reads them.
void SettlePagesForDrawing(const QList<CElement*>& elements, int first, int last);

// The page as a 24-bit RGB picture of width / k by height / k pixels
// (k below 1 counts as 1; at least one pixel each way).
QImage RenderPageToImage(const QList<CElement*>& elements, int page, int width, int height, int k);

// The reduction the thumbnail uses for a page width: 1 up to 300, else
// width / 300.
int ThumbnailReduction(int width);
