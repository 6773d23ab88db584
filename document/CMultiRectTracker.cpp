/*
 * Lets the user move or resize the selected elements with the mouse, and draws the handles and
 * drag outlines. Hit testing, handle drawing and the cursor share one device-pixel geometry, built
 * from an element's rectangle and the page mapping. Track picks the drag mode from the hit, and
 * TrackMouseMove turns the mouse position into a logical delta. TrackButtonUp applies the result
 * after an undo snapshot, while TrackCancel applies only a move; both finish through EndTracking.
 * During a move the list of saved rectangles runs parallel to the element list, so the two must
 * change together.
 */
#include "document/CMultiRectTracker.h"

#include "document/PageMapping.h"
#include "document/CLumettoDoc.h"

#include <QColor>
#include <QCursor>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <cstdlib>

namespace {

// Where each handle sits on the tracker rectangle (with its handles): the
// edge its x and y are taken from, whether it is centred along that side,
// and how far (in handle sizes) it is shifted back from a far edge.
struct HandleInfo {
    bool rightEdge;
    bool bottomEdge;
    int centerX;
    int centerY;
    int handleX;
    int handleY;
};

// Indexed by hit codes 0 to 7: the order must match TrackerHit, kHandleEdges and the bits of
// GetHandleMask.
constexpr HandleInfo kHandleInfo[8] = {
    // corners: top-left, top-right, bottom-right, bottom-left
    {false, false, 0, 0, 0, 0},
    {true, false, 0, 0, -1, 0},
    {true, true, 0, 0, -1, -1},
    {false, true, 0, 0, 0, -1},
    // sides: top, right, bottom, left
    {false, false, 1, 0, 0, 0},
    {true, false, 0, 1, -1, 0},
    {false, true, 1, 0, 0, -1},
    {false, false, 0, 1, 0, 0},
};

// The edges each handle drags: left, top, right, bottom.
struct HandleEdges {
    bool left;
    bool top;
    bool right;
    bool bottom;
};

// In the same order as kHandleInfo. A side handle sets a single flag, so mouse travel along that
// side has no effect on the rectangle.
constexpr HandleEdges kHandleEdges[8] = {
    {true, true, false, false},
    {false, true, true, false},
    {false, false, true, true},
    {true, false, false, true},
    {false, true, false, false},
    {false, false, true, false},
    {false, false, false, true},
    {true, false, false, false},
};

ElementRect Shifted(const ElementRect& r, QPoint delta)
{
    // Opposite edges get the same delta, so the size stays as it was.
    return ElementRect(r.left + delta.x(), r.top + delta.y(), r.right + delta.x(), r.bottom + delta.y());
}

QRect ToDevice(const PageMapping& mapping, const ElementRect& r)
{
    // Built from position and size, because QRect's two-point form counts the last point as inside
    // and would come out one unit larger.
    return mapping.LPtoDP(QRect(r.left, r.top, r.Width(), r.Height()));
}

}

CMultiRectTracker::CMultiRectTracker() = default;

CMultiRectTracker::~CMultiRectTracker()
{
    RemoveAll();
}

// --- the selected elements ------------------------------------------------------

void CMultiRectTracker::Add(CElement* pElement)
{
    m_elements.append(pElement);
    m_pCurrent = pElement;
}

void CMultiRectTracker::RemoveAll()
{
    // The drag ends first, so no saved rectangles outlive the elements they were taken from.
    EndTracking();
    m_elements.clear();
    m_pCurrent = nullptr;
    m_rect = ElementRect();
}

void CMultiRectTracker::Remove(const CElement* pElement)
{
    // Runs backwards, so removing an entry does not shift those still to be checked; an element
    // added twice loses both entries.
    for (qsizetype i = m_elements.size() - 1; i >= 0; --i) {
        if (m_elements[i] != pElement)
            continue;
        m_elements.removeAt(i);
        // Saved rectangles exist only during a move. This one must go with its element, or
        // ApplyRects would give the later elements a neighbour's position.
        if (i < m_savedRects.size())
            m_savedRects.removeAt(i);
    }
    if (m_pCurrent == pElement) {
        m_pCurrent = nullptr;
        // A resize of the element cannot go on.
        if (m_mode == TrackMode::Handle)
            EndTracking();
    }
    // A move goes on with the elements that remain and ends only when none is left.
    if (m_mode == TrackMode::Move && m_elements.isEmpty())
        EndTracking();
}

// --- hit testing ------------------------------------------------------------------

QRect CMultiRectTracker::DeviceRect(const PageMapping& mapping, const CElement* pElement)
{
    // Works on a copy: the callers get left before right and top before bottom, while the element
    // keeps its corners as stored.
    ElementRect r = pElement->GetRect();
    r.NormalizeRect();
    return ToDevice(mapping, r);
}

unsigned CMultiRectTracker::GetHandleMask(const QRect& deviceRect) const
{
    unsigned mask = 0x0F;   // the four corners always
    // Three handles in a row must fit with more than 4 pixels to spare. With a handle size of 5, a
    // width of 20 shows the top and bottom handles (0x50, bits 4 and 6) and a width of 19 does
    // not. The height decides on right and left (0xA0, bits 5 and 7) in the same way.
    const int size = m_nHandleSize * 3;
    if (std::abs(deviceRect.width()) - size > 4)
        mask |= 0x50;
    if (std::abs(deviceRect.height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

QRect CMultiRectTracker::GetTrueRect(const QRect& deviceRect) const
{
    // With the default style and a handle size of 5 this adds 4 for the handles and 1 for the
    // line, so 5 pixels on each side.
    int inflate = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        inflate += m_nHandleSize - 1;
    if (m_nStyle & (solidLine | dottedLine))
        ++inflate;
    return deviceRect.normalized().adjusted(-inflate, -inflate, inflate, inflate);
}

QRect CMultiRectTracker::GetHandleRect(const QRect& deviceRect, int nHandle) const
{
    if (nHandle < 0 || nHandle > 7)
        return QRect();
    // With the default style and a handle size of 5, a 50 by 30 rectangle at (100, 100) grows by 1
    // for the line and 4 for the handles to 60 by 40 at (95, 95). The right handle then starts at
    // x = 95 + 60 - 5 = 150 and y = 95 + (40 - 5) / 2 = 112, the half pixel being cut off.
    QRect r = deviceRect.normalized();
    if (m_nStyle & (solidLine | dottedLine))
        r.adjust(-1, -1, 1, 1);
    const int size = m_nHandleSize;
    if (m_nStyle & resizeOutside)
        r.adjust(-(size - 1), -(size - 1), size - 1, size - 1);
    const HandleInfo& info = kHandleInfo[nHandle];
    // x plus width lies one past the last pixel, unlike QRect::right(). Shifted back by one handle
    // size, the handle ends flush with the grown rectangle.
    int x = info.rightEdge ? r.x() + r.width() : r.x();
    int y = info.bottomEdge ? r.y() + r.height() : r.y();
    x += size * info.handleX + info.centerX * (r.width() - size) / 2;
    y += size * info.handleY + info.centerY * (r.height() - size) / 2;
    return QRect(x, y, size, size);
}

int CMultiRectTracker::HitTestHandles(const QRect& deviceRect, QPoint point) const
{
    if (!GetTrueRect(deviceRect).contains(point))
        return hitNothing;
    // The same mask as in DrawHandles, so a side handle that is not shown cannot be grabbed.
    // Corners have the lowest numbers and win where handles overlap on a small element.
    const unsigned mask = GetHandleMask(deviceRect);
    for (int i = 0; i < 8; ++i)
        if ((mask & (1u << i)) && GetHandleRect(deviceRect, i).contains(point))
            return i;
    // Between the handles, outside the element's outline, is nothing.
    if ((m_nStyle & hatchedBorder) == 0 && !deviceRect.normalized().adjusted(-1, -1, 1, 1).contains(point))
        return hitNothing;
    return hitMiddle;
}

int CMultiRectTracker::HitTest(const PageMapping& mapping, QPoint point)
{
    for (CElement* pElement : std::as_const(m_elements)) {
        const int hit = HitTestHandles(DeviceRect(mapping, pElement), point);
        if (hit != hitNothing) {
            m_pCurrent = pElement;
            return hit;
        }
    }
    // A miss leaves m_pCurrent as it was, so a caller has to check the returned code and not the
    // pointer alone.
    return hitNothing;
}

// --- cursor ---------------------------------------------------------------------------

Qt::CursorShape CMultiRectTracker::CursorForHit(int nHit)
{
    switch (nHit) {
    case hitTopLeft:
    case hitBottomRight:
        return Qt::SizeFDiagCursor;
    case hitTopRight:
    case hitBottomLeft:
        return Qt::SizeBDiagCursor;
    case hitTop:
    case hitBottom:
        return Qt::SizeVerCursor;
    case hitRight:
    case hitLeft:
        return Qt::SizeHorCursor;
    case hitMiddle:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool CMultiRectTracker::SetCursor(QWidget* pWidget, const PageMapping& mapping, QPoint point) const
{
    // Same order as HitTest, so the cursor announces what a press would grab, but m_pCurrent stays
    // untouched: hovering does not change the current element.
    for (const CElement* pElement : m_elements) {
        const int hit = HitTestHandles(DeviceRect(mapping, pElement), point);
        if (hit != hitNothing) {
            if (pWidget)
                pWidget->setCursor(CursorForHit(hit));
            return true;
        }
    }
    return false;
}

// --- drawing --------------------------------------------------------------------------

void CMultiRectTracker::DrawHandles(QPainter& painter, const QRect& deviceRect, bool bRed) const
{
    if ((m_nStyle & (resizeInside | resizeOutside)) == 0)
        return;
    const QColor colour = QColor::fromRgb(bRed ? kLockedHandleColor : kHandleColor);
    const unsigned mask = GetHandleMask(deviceRect);
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            painter.fillRect(GetHandleRect(deviceRect, i), colour);
}

void CMultiRectTracker::DrawTrackerRect(QPainter& painter, const QRect& deviceRect) const
{
    // A one-pixel border of alternating black and white dots, seen on any
    // background.
    const QRect r = deviceRect.normalized();
    if (r.width() < 1 || r.height() < 1)
        return;
    // A one-pixel pen covers one pixel more than the size given to drawRect. A rectangle 10 pixels
    // wide at x = 5 therefore gets its vertical lines at 5 and 14, both inside it.
    const QRect outline(r.x(), r.y(), r.width() - 1, r.height() - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Solid white goes down first; the black dashes, one pixel on and one off, then leave it
    // showing in the gaps. Width 0 makes a cosmetic pen, one pixel wide under any painter scale.
    QPen white(Qt::white, 0, Qt::SolidLine);
    painter.setPen(white);
    painter.drawRect(outline);
    QPen black(Qt::black, 0, Qt::CustomDashLine);
    black.setDashPattern({1.0, 1.0});
    black.setCapStyle(Qt::FlatCap);
    painter.setPen(black);
    painter.drawRect(outline);
    painter.restore();
}

void CMultiRectTracker::Draw(QPainter& painter, const PageMapping& mapping) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const CElement* pElement : m_elements) {
        const QRect r = DeviceRect(mapping, pElement);
        // A locked element gets no outline, only its handles in the locked colour.
        if (!pElement->m_bLocked && (m_nStyle & (solidLine | dottedLine))) {
            QPen pen(Qt::black, 0, (m_nStyle & dottedLine) ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        DrawHandles(painter, r, pElement->m_bLocked != 0);
    }
    if (m_mode == TrackMode::Move) {
        for (int i = 0; i < m_savedRects.size(); ++i)
            DrawTrackerRect(painter, ToDevice(mapping, GetDraggedRect(i)));
    } else if (m_mode == TrackMode::Handle) {
        DrawTrackerRect(painter, ToDevice(mapping, m_rect));
    }
    painter.restore();
}

QRect CMultiRectTracker::GetDragBounds(const PageMapping& mapping) const
{
    // Starts as a null rectangle, which united() ignores, so the first outline is taken as it is.
    QRect bounds;
    if (m_mode == TrackMode::Move) {
        for (int i = 0; i < m_savedRects.size(); ++i)
            bounds = bounds.united(ToDevice(mapping, GetDraggedRect(i)));
    } else if (m_mode == TrackMode::Handle) {
        bounds = ToDevice(mapping, m_rect);
    }
    return bounds;
}

// --- dragging -------------------------------------------------------------------------

bool CMultiRectTracker::Track(const PageMapping& mapping, QPoint point, bool bAllowInvert)
{
    // A second press during a drag is refused, which keeps the start point and saved rectangles of
    // the running one.
    if (m_elements.isEmpty() || IsTracking())
        return false;
    // The element hit becomes current; its handles decide.
    const int hit = HitTest(mapping, point);
    if (hit == hitNothing || !m_pCurrent)
        return false;
    if (hit == hitMiddle) {
        TrackMove(mapping, point);
        return true;
    }
    // The selection shrinks to the element whose handle was grabbed.
    CElement* pElement = m_pCurrent;
    m_elements.clear();
    m_elements.append(pElement);
    // Read only by AdjustRect during a resize, so a move leaves it alone.
    m_bAllowInvert = bAllowInvert;
    TrackHandle(hit, mapping, point);
    return true;
}

void CMultiRectTracker::TrackMove(const PageMapping& mapping, QPoint point)
{
    m_mode = TrackMode::Move;
    m_nTrackHandle = hitMiddle;
    m_ptStart = mapping.DPtoLP(point);
    m_delta = QPoint();
    m_bMoved = false;
    // Taken once per move. The outlines are these rectangles plus m_delta, and the elements stay
    // in place until ApplyRects.
    SaveRects();
}

void CMultiRectTracker::TrackHandle(int nHandle, const PageMapping& mapping, QPoint point)
{
    m_mode = TrackMode::Handle;
    m_nTrackHandle = nHandle;
    m_ptStart = mapping.DPtoLP(point);
    m_delta = QPoint();
    m_bMoved = false;
    m_rectStart = m_pCurrent->GetRect();
    // Needed so that the handle on the left really drags the left edge, even if the element stores
    // its corners swapped.
    m_rectStart.NormalizeRect();
    m_rect = m_rectStart;
}

void CMultiRectTracker::TrackMouseMove(const PageMapping& mapping, QPoint point)
{
    if (!IsTracking())
        return;
    // The whole distance from the start, not a step from the last event: a drag begun at 100 and
    // now at 130 gives 30, however many events came between.
    const QPoint delta = mapping.DPtoLP(point) - m_ptStart;
    if (m_mode == TrackMode::Move) {
        // The flag stays set once the mouse has left the start, so a move dragged out and back
        // still counts as one.
        if (delta != m_delta)
            m_bMoved = true;
        m_delta = delta;
    } else {
        const ElementRect rect = ResizedRect(delta);
        // Compares the finished rectangle rather than the delta: sideways travel on the top handle
        // moves no edge and does not count.
        if (!(rect == m_rect))
            m_bMoved = true;
        m_delta = delta;
        m_rect = rect;
    }
}

bool CMultiRectTracker::TrackButtonUp(CLumettoDoc& doc, const PageMapping& mapping, QPoint point)
{
    if (!IsTracking())
        return false;
    // The release point may differ from that of the last mouse move, so it is taken in before
    // anything is decided.
    TrackMouseMove(mapping, point);
    bool changed = false;
    if (m_mode == TrackMode::Move) {
        changed = m_bMoved;
        if (changed)
            ApplyRects(doc);
    } else {
        // Every release of a handle is a step the user can undo, also one
        // that changed nothing.
        doc.SaveUndoState(false);
        if (!m_bMoved)
            m_rect = m_rectStart;
        changed = !(m_rect == m_rectStart);
        if (changed && m_pCurrent && !m_pCurrent->m_bLocked)
            m_pCurrent->ResizeTo(m_rect);
    }
    EndTracking();
    return changed;
}

bool CMultiRectTracker::TrackCancel(CLumettoDoc& doc)
{
    if (!IsTracking())
        return false;
    bool changed = false;
    if (m_mode == TrackMode::Move) {
        // The elements keep the positions reached so far.
        changed = m_bMoved;
        if (changed)
            ApplyRects(doc);
    } else {
        m_rect = m_rectStart;
    }
    EndTracking();
    return changed;
}

void CMultiRectTracker::EndTracking()
{
    // m_rect is not cleared here; Draw and GetDragBounds read it only while a resize runs.
    m_mode = TrackMode::None;
    m_nTrackHandle = hitNothing;
    m_delta = QPoint();
    m_bMoved = false;
    FreeSavedRects();
}

ElementRect CMultiRectTracker::GetDraggedRect(int index) const
{
    if (index < 0 || index >= m_savedRects.size())
        return ElementRect();
    return Shifted(m_savedRects[index], m_delta);
}

void CMultiRectTracker::SaveRects()
{
    m_savedRects.clear();
    m_savedRects.reserve(m_elements.size());
    // Kept as stored, without normalising, so a move hands the corners back in the element's own
    // order.
    for (const CElement* pElement : std::as_const(m_elements))
        m_savedRects.append(pElement->GetRect());
}

void CMultiRectTracker::ApplyRects(CLumettoDoc& doc)
{
    // The snapshot has to come before the first MoveTo, or it would hold positions already
    // changed.
    doc.SaveUndoState(false);
    // From the saved rectangles, not the current ones: an element selected
    // twice moves once.
    for (int i = 0; i < m_elements.size() && i < m_savedRects.size(); ++i) {
        CElement* pElement = m_elements[i];
        if (!pElement->m_bLocked)
            pElement->MoveTo(GetDraggedRect(i));
    }
    FreeSavedRects();
}

void CMultiRectTracker::FreeSavedRects()
{
    m_savedRects.clear();
}

ElementRect CMultiRectTracker::ResizedRect(QPoint delta) const
{
    // Example with the right handle, left 100, right 200 and a delta of (-95, 7): right becomes
    // 105 and the 7 is ignored. AdjustRect then finds a width of 5 and, with the default minimum
    // of 8, sets right to 108.
    ElementRect rect = m_rectStart;
    if (m_nTrackHandle < 0 || m_nTrackHandle > 7)
        return rect;
    const HandleEdges& edges = kHandleEdges[m_nTrackHandle];
    if (edges.left)
        rect.left += delta.x();
    if (edges.right)
        rect.right += delta.x();
    if (edges.top)
        rect.top += delta.y();
    if (edges.bottom)
        rect.bottom += delta.y();
    AdjustRect(rect);
    return rect;
}

namespace {

// Keeps the extent from `from` to `to` at least `minimum`, moving the
// dragged side (to when dragTo, else from); with inverting allowed a
// negative extent keeps its direction.
void KeepMinimumExtent(int& from, int& to, bool dragTo, int minimum, bool allowInvert)
{
    // Without inverting, a negative extent also counts as too small: from 100, to 50 and a minimum
    // of 8 give to = 108. With inverting, 50 stands because the extent is 50 the other way, while
    // to = 97 becomes 92.
    const int extent = to - from;
    if ((allowInvert ? std::abs(extent) : extent) >= minimum)
        return;
    const int sign = (allowInvert && extent < 0) ? -1 : 1;
    if (dragTo)
        to = from + sign * minimum;
    else
        from = to - sign * minimum;
}

} // namespace

void CMultiRectTracker::AdjustRect(ElementRect& rect) const
{
    // The dragged edge stops at the minimum size from the opposite edge.
    if (m_nTrackHandle < 0 || m_nTrackHandle > 7)
        return;
    const HandleEdges& edges = kHandleEdges[m_nTrackHandle];
    // A corner handle runs both checks, a side handle one. The direction a handle does not control
    // keeps its size, even below the minimum.
    if (edges.left || edges.right)
        KeepMinimumExtent(rect.left, rect.right, edges.right, m_sizeMin.width(), m_bAllowInvert);
    if (edges.top || edges.bottom)
        KeepMinimumExtent(rect.top, rect.bottom, edges.bottom, m_sizeMin.height(), m_bAllowInvert);
}
