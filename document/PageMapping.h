#pragma once
// How the design view maps the page onto the screen.
//
// Logical units are hundredths of an inch, and the page's top-left corner
// lies at logical (50, 50). The window extent is 1.15 times the page size
// and the viewport extent the page size times the zoom, so at zoom 1.0 one
// inch of page spans 100 / 1.15 device pixels. The scroll position (device
// pixels) moves the viewport origin.
//
// The page frame (margin guides, fold lines, grid, caption, border) is drawn
// with the viewport extent of zoom 1.0 and coordinates that carry the zoom
// themselves (ToFrame); FrameToDP maps such coordinates.
//
// Device positions are rounded to the nearest pixel, as the window system
// rounds its mapping. Rectangles are taken by their edges: a QRect's far
// edges are x() + width() and y() + height().

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

class PageMapping {
public:
    static constexpr int kPageCorner = 50;
    static constexpr double kWindowFactor = 1.15;
    static constexpr float kMinZoom = 0.25f;
    static constexpr float kMaxZoom = 3.0f;

    PageMapping() = default;
    PageMapping(int pageWidth, int pageHeight, float zoom, QPoint scrollPosition = QPoint());

    // Page size in hundredths of an inch; values below 1 count as 1.
    void SetPageSize(int width, int height);
    void SetZoom(float zoom) { m_fZoom = zoom; }
    // The device position of the client area's top-left corner.
    void SetScrollPosition(QPoint position) { m_ptScroll = position; }

    int PageWidth() const { return m_nWidth; }
    int PageHeight() const { return m_nHeight; }
    float Zoom() const { return m_fZoom; }
    QPoint ScrollPosition() const { return m_ptScroll; }

    // (trunc(1.15 w), trunc(1.15 h)).
    QSize WindowExtent() const;
    // (trunc(w x zoom), trunc(h x zoom)).
    QSize ViewportExtent() const;
    // Device pixels per logical unit.
    double ScaleX() const;
    double ScaleY() const;

    // Logical point to device pixels of the client area, and back.
    QPointF LPtoDPF(QPointF pt) const;
    QPoint LPtoDP(QPoint pt) const;
    QPoint DPtoLP(QPoint pt) const;
    // Rectangles by their edges; the result is normalised.
    QRect LPtoDP(const QRect& rect) const;
    QRect DPtoLP(const QRect& rect) const;

    // The painter's transform for drawing in logical units: scale, then the
    // scroll shift.
    QTransform Transform() const;

    // Page frame coordinates: MulDiv(c, trunc(zoom x 100), 100).
    int ToFrame(int c) const;
    // The page rectangle (50, 50, 50 + w, 50 + h) in frame coordinates.
    QRect FrameRect() const;
    // Frame coordinates to device pixels, and the transform that does it.
    QPoint FrameToDP(QPoint pt) const;
    QTransform FrameTransform() const;
    double FrameScaleX() const;
    double FrameScaleY() const;

    // The page shadow lies at (o, o, w + o, h + o) with o = trunc(6 / zoom) + 50,
    // a few pixels right of and below the page at every zoom.
    int ShadowOffset() const;
    // The device size the view scrolls over: the page, its shadow and a desk
    // border of 50 logical units on every side.
    QSize ScrollExtent() const;

    // Margin of the margin guides in hundredths of an inch, by the larger
    // side of the page.
    static int PageMargin(int width, int height);
    // Rounded a x b / c, halves away from zero, as the window system's
    // MulDiv; 0 when c is 0.
    static int MulDiv(int a, int b, int c);

private:
    int m_nWidth = 850;
    int m_nHeight = 1100;
    float m_fZoom = 1.0f;
    QPoint m_ptScroll;
};
