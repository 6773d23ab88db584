#pragma once
// The selection tracker: the elements the design view's selection handles
// work on. It draws resize handles around every selected element (red for
// locked ones), tells which handle or element lies under a point, sets the
// sizing cursor, moves all selected elements together when one is dragged
// by its body and resizes one element when it is dragged by a handle. It
// refers to elements and never owns them.
//
// Handles are placed, drawn and hit-tested in the device pixels of the
// view, so what the user sees is what the mouse can grab at every zoom.
// Moves and resizes are worked out in logical units (hundredths of an inch)
// as one delta from where the drag began, so sizes never drift through
// rounding to pixels.
//
// A drag is a small state machine driven by the view's mouse and key
// handlers: Track starts it on the button press, TrackMouseMove follows the
// mouse, TrackButtonUp ends it, TrackCancel ends it on Escape, the right
// button or a lost capture. While it runs, the dragged outlines are painted
// by Draw; the elements themselves change only when the drag ends.

#include "elements/CElement.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class CLumettoDoc;
class PageMapping;
class QPainter;
class QWidget;

class CMultiRectTracker {
public:
    // Tracker styles.
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4,
        resizeInside = 8, resizeOutside = 16, hatchInside = 32
    };
    // Hit codes: the eight handles, the body, nothing.
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
        hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7,
        hitMiddle = 8
    };
    // What a drag is doing.
    enum class TrackMode { None, Move, Handle };

    // The default handle size of the rectangle tracker; the minimum size of
    // a resized element is twice it, in logical units.
    static constexpr int kDefaultHandleSize = 4;
    static constexpr QRgb kHandleColor = 0xFF000000;
    static constexpr QRgb kLockedHandleColor = 0xFFFF0000;

    CMultiRectTracker();
    ~CMultiRectTracker();
    CMultiRectTracker(const CMultiRectTracker&) = delete;
    CMultiRectTracker& operator=(const CMultiRectTracker&) = delete;

    // Appends the element and makes it current; duplicates are allowed.
    void Add(CElement* pElement);
    // Empties the tracker and the tracker rectangle; a drag in progress is
    // forgotten without changing anything.
    void RemoveAll();
    // Forgets every reference to an element that leaves the document.
    void Remove(const CElement* pElement);

    const QList<CElement*>& GetElements() const { return m_elements; }
    CElement* GetCurrent() const { return m_pCurrent; }

    // --- hit testing (device pixels of the view's client area) ---

    // The first selected element (in the order added) whose handles or body
    // lie under the point becomes current; its hit code is returned, or
    // hitNothing.
    int HitTest(const PageMapping& mapping, QPoint point);
    // The hit code of the point for an element drawn at the device
    // rectangle.
    int HitTestHandles(const QRect& deviceRect, QPoint point) const;
    // The rectangle of one handle for an element drawn at the device
    // rectangle.
    QRect GetHandleRect(const QRect& deviceRect, int nHandle) const;
    // Bits 0 to 7: the handles shown; the side handles only when the
    // element is large enough for them.
    unsigned GetHandleMask(const QRect& deviceRect) const;
    // The device rectangle with its handles.
    QRect GetTrueRect(const QRect& deviceRect) const;
    // The element's rectangle in device pixels of the client area,
    // normalised.
    static QRect DeviceRect(const PageMapping& mapping, const CElement* pElement);

    // --- cursor ---

    // Sets the sizing cursor of the handle (or the move cursor of the body)
    // under the point on the widget; false when no selected element is
    // under it.
    bool SetCursor(QWidget* pWidget, const PageMapping& mapping, QPoint point) const;
    // Diagonal cursors for the corners, north-south for top and bottom,
    // west-east for left and right, the four-way cursor for the body.
    static Qt::CursorShape CursorForHit(int nHit);

    // --- drawing (the painter draws in device pixels of the client area) ---

    // The handles of every selected element, red for locked ones, and the
    // outlines of a drag in progress.
    void Draw(QPainter& painter, const PageMapping& mapping) const;
    void DrawHandles(QPainter& painter, const QRect& deviceRect, bool bRed) const;
    // The outline of a dragged rectangle.
    void DrawTrackerRect(QPainter& painter, const QRect& deviceRect) const;
    // The device area that the drag outlines cover (empty without a drag).
    QRect GetDragBounds(const PageMapping& mapping) const;

    // --- dragging ---

    // Starts a drag at the point: the body of a selected element moves them
    // all, a handle resizes the element it belongs to, and the tracker then
    // holds that element only. False when nothing is there to drag.
    bool Track(const PageMapping& mapping, QPoint point, bool bAllowInvert = false);
    bool IsTracking() const { return m_mode != TrackMode::None; }
    TrackMode GetTrackMode() const { return m_mode; }
    // The handle being dragged, or hitMiddle for a move.
    int GetTrackHandle() const { return m_nTrackHandle; }
    // The mouse moved to the point.
    void TrackMouseMove(const PageMapping& mapping, QPoint point);
    // The left button went up at the point. A move takes an undo snapshot
    // and moves every unlocked selected element by the dragged distance; a
    // resize takes an undo snapshot (also when nothing changed) and resizes
    // the element unless it is locked. True when something changed.
    bool TrackButtonUp(CLumettoDoc& doc, const PageMapping& mapping, QPoint point);
    // Escape, the right button or a lost capture: a move keeps the positions
    // reached so far (as on a release), a resize is dropped. True when
    // something changed.
    bool TrackCancel(CLumettoDoc& doc);

    // The logical rectangle an element would take if the move ended now.
    ElementRect GetDraggedRect(int index) const;

    int m_nStyle = solidLine | resizeOutside;
    int m_nHandleSize = 5;
    QSize m_sizeMin = QSize(2 * kDefaultHandleSize, 2 * kDefaultHandleSize);
    bool m_bAllowInvert = false;
    // The tracker rectangle (logical): during a resize the rectangle being
    // dragged out.
    ElementRect m_rect;

private:
    void TrackMove(const PageMapping& mapping, QPoint point);
    void TrackHandle(int nHandle, const PageMapping& mapping, QPoint point);
    // The selected elements' logical rectangles at the start of a move.
    void SaveRects();
    // Takes an undo snapshot and moves every unlocked element to its saved
    // rectangle shifted by the drag.
    void ApplyRects(CLumettoDoc& doc);
    void FreeSavedRects();
    // The rectangle of a resize for the current mouse delta: the edges the
    // handle controls follow the mouse; the minimum size holds and the
    // rectangle never turns inside out.
    ElementRect ResizedRect(QPoint delta) const;
    void AdjustRect(ElementRect& rect) const;
    void EndTracking();

    QList<CElement*> m_elements;
    CElement* m_pCurrent = nullptr;

    TrackMode m_mode = TrackMode::None;
    int m_nTrackHandle = hitNothing;
    QPoint m_ptStart;          // logical point where the drag began
    QPoint m_delta;            // logical distance dragged so far
    bool m_bMoved = false;     // the drag left its start at least once
    ElementRect m_rectStart;   // the resized element's rectangle at the start
    QList<ElementRect> m_savedRects;   // one per selected element, during a move
};
