// The design view's mouse and keyboard editing: selecting by click and by
// rubber band, moving and resizing through the tracker, drawing new elements
// with the insert tools, the in-place text editor, nudging with the arrow
// keys, the right button's menus, the cursor, the status-bar position and
// size, the properties pane and the page shown.
//
// A gesture of the left button runs from the press to the release. While it
// runs, mouse moves go to the gesture, Escape and the right button end it
// early and other keys are ignored.

#include "app/CLumettoView.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CMainFrame.h"
#include "app/CMyEdit.h"
#include "app/CRulerView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/PointListShapes.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Hundredths of an inch per point: a text of n points is n / 72 inch high
// on the page.
constexpr double kPageUnitsPerPoint = 100.0 / 72.0;

// The texts new text elements start with.
const QString kNewText = QStringLiteral("Double click to edit text");
const QString kNewDbText = QStringLiteral("<<TextFromDB>>");

// A move of at most this many logical units counts as no move.
constexpr int kClickSlack = 2;

// The height a click gives when the mouse hardly moved vertically.
constexpr int kClickHeight = 50;

// One runner shared by all views, handed out by reference so that SetContextMenuRunner can replace
// it. It starts empty, and while it is empty OnContextMenu opens the menu with QMenu::exec.
CLumettoView::ContextMenuRunner& MenuRunner()
{
    static CLumettoView::ContextMenuRunner runner;
    return runner;
}

// SelectAtPoint passes over these kinds, and a double click on one counts as a click on the empty
// page. HitTestElement and SelectInBand do not leave them out.
bool IsBackground(const CElement* pElement)
{
    return pElement->m_nKind == kindBkgImage || pElement->m_nKind == kindBkColor;
}

// Works on a copy, so the element keeps its corners in the order they were stored. The hit tests
// need ordered corners, as a shape may have been dragged up or to the left.
ElementRect Normalised(ElementRect r)
{
    r.NormalizeRect();
    return r;
}

// The product is taken in 64 bits because two int sides can overflow an int: 60000 x 60000 is
// 3600000000, above the limit of 2147483647.
qint64 Area(const ElementRect& r)
{
    return qint64(r.Width()) * qint64(r.Height());
}

QString Number(double value)
{
    return QString::asprintf("%2.2f", value);
}

// Page units per centimetre or per inch. A unit is a hundredth of an inch, so a centimetre has 100
// / 2.54 = 39.37008 of them, and 100 units read as 1.00 inch or 2.54 cm.
double UnitDivisor(bool metric)
{
    return metric ? 39.37008 : 100.0;
}

QString UnitName(bool metric)
{
    return metric ? QStringLiteral(" cm") : QStringLiteral(" inch");
}

} // namespace

CLumettoView::Gesture CLumettoView::GetGesture() const
{
    return m_gesture;
}

// Climbs the parent chain, as the frame need not be the direct parent. Null means the view is not
// inside a child frame, and callers must expect that.
CChildFrame* CLumettoView::GetChildFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    return nullptr;
}

CMyEdit* CLumettoView::GetInPlaceEditor() const
{
    return m_pEditor.data();
}

// The tracker keeps its own record of whether it is dragging, so the two can drift apart. The
// event handlers call this first; otherwise a drag the tracker has already ended would go on
// swallowing presses and keys. The other gestures live in this view alone and need no such check.
void CLumettoView::SyncGesture()
{
    const CLumettoDoc* doc = GetDocument();
    if (m_gesture == Gesture::Tracker && (!doc || !doc->m_tracker.IsTracking()))
        m_gesture = Gesture::None;
}

void CLumettoView::ClearTextStyleChecks()
{
    m_bLastBold = 0;
    m_bLastItalic = 0;
    m_bLastUnderline = 0;
}

void CLumettoView::RequestCommandUpdate()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->Commands()->RequestUpdate();
}

// --- Qt events --------------------------------------------------------------------

void CLumettoView::mousePressEvent(QMouseEvent* event)
{
    // Must come before the gesture test below, or a tracker drag that is already over would eat
    // this press.
    SyncGesture();
    const QPoint point = event->position().toPoint();
    event->accept();
    if (m_gesture != Gesture::None) {
        // The right button during a drag ends it as Escape does.
        if (event->button() == Qt::RightButton)
            CancelGesture();
        // Presses of any button are used up while a gesture runs, so a second button can neither
        // start another gesture nor change the selection halfway through.
        return;
    }
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->modifiers(), point);
}

void CLumettoView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    OnMouseMove(event->modifiers(), event->position().toPoint());
}

void CLumettoView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A gesture ends with the left button alone; the release of another button is accepted and has
    // no effect.
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->modifiers(), event->position().toPoint());
}

void CLumettoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    SyncGesture();
    const QPoint point = event->position().toPoint();
    event->accept();
    // The second press of a double click has started a gesture of its own;
    // the double click takes its place, as it has no press of its own in
    // the window system the program was made for.
    if (m_gesture != Gesture::None)
        CancelGesture();
    // By now no gesture is left, so the two buttons can be handled as fresh input. A right double
    // click does the same as a single right press.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->modifiers(), point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->modifiers(), point);
}

void CLumettoView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    OnContextMenu(event->globalPos());
}

void CLumettoView::keyPressEvent(QKeyEvent* event)
{
    SyncGesture();
    if (m_gesture != Gesture::None) {
        if (event->key() == Qt::Key_Escape)
            CancelGesture();
        event->accept();
        return;
    }
    // Keys that OnKeyDown turns down, such as Page Up, go on to the scroll area's own handling.
    // Those it takes must stop here.
    if (OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CLumettoView::focusOutEvent(QFocusEvent* event)
{
    // Another window took the mouse and keyboard: the drag cannot go on.
    CancelGesture();
    QAbstractScrollArea::focusOutEvent(event);
}

void CLumettoView::hideEvent(QHideEvent* event)
{
    // A hidden view can't count on getting the release, so a drag left running would still be
    // there when the view is shown again.
    CancelGesture();
    QAbstractScrollArea::hideEvent(event);
}

// --- the left button --------------------------------------------------------------

void CLumettoView::OnLButtonDown(Qt::KeyboardModifiers flags, QPoint point)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        const PageMapping mapping = GetMapping();
        // Both ends start at the press, in logical units. If the mouse never moves they stay
        // equal, which EndDrawGesture takes as a click and gives the tool's default size.
        m_ptDragStart = m_ptDragCurrent = mapping.DPtoLP(point);
        const bool ctrl = flags.testFlag(Qt::ControlModifier);

        // A drawing tool holds the mouse until the release: the tracker and
        // the band do not start, so the press selects at most the element
        // under it.
        const bool drawing = doc->m_nTool != kindPointer;
        if (drawing)
            m_gesture = Gesture::Draw;

        const int hit = doc->m_tracker.HitTest(mapping, point);
        // Nothing of the present selection lies under the mouse. Without Ctrl the old selection is
        // dropped from the tracker; with Ctrl it stays and the press adds to it.
        if (hit == CMultiRectTracker::hitNothing) {
            ClearTextStyleChecks();
            if (!ctrl)
                doc->m_tracker.RemoveAll();
            if (!drawing) {
                // The band decides on the release.
                m_gesture = Gesture::RubberBand;
                // The band's ends are kept in client pixels, while m_rectBand is in logical units.
                // The return below skips EndPress, so the document's selection list is brought
                // into line with the tracker when the band ends, not now.
                m_ptBandStart = m_ptBandEnd = point;
                m_rectBand = QRect();
                viewport()->update();
                return;
            }
            SelectAtPoint(m_ptDragStart);
        } else if (!drawing && doc->m_tracker.Track(mapping, point, false)) {
            // A handle or the body of a selected element: the tracker drags.
            m_gesture = Gesture::Tracker;
            // A handle drag leaves only its element selected.
            RebuildSelectionFromTracker();
            viewport()->update();
            return;
        }
        // Reached with a drawing tool, or when the press hit the selection but the tracker began
        // no drag. In both cases the selection list, pane and commands are settled at once instead
        // of on the release.
        EndPress();
    } catch (...) {
        // The press is dropped; the document stays as far as it got.
        m_gesture = Gesture::None;
    }
}

void CLumettoView::OnMouseMove(Qt::KeyboardModifiers, QPoint point)
{
    // Without this, moves after a drag the tracker has ended itself would still be sent to it, and
    // the cursor would not be updated.
    SyncGesture();
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        ShowRulerMarkers(point, false);
        const PageMapping mapping = GetMapping();
        const QPoint logical = mapping.DPtoLP(point);
        UpdateStatusPosition(logical);

        switch (m_gesture) {
        case Gesture::Tracker: {
            m_ptDragCurrent = logical;
            const QRect before = doc->m_tracker.GetDragBounds(mapping);
            doc->m_tracker.TrackMouseMove(mapping, point);
            const QRect after = doc->m_tracker.GetDragBounds(mapping);
            // The frame's old and new places are painted together, or the old frame would stay on
            // the screen. The two extra pixels on each side leave room for what is drawn on or
            // just outside the bounds.
            viewport()->update(before.united(after).adjusted(-2, -2, 2, 2));
            break;
        }
        case Gesture::RubberBand: {
            const QRect before = QRect(m_ptBandStart, m_ptBandEnd).normalized();
            m_ptBandEnd = point;
            const QRect after = QRect(m_ptBandStart, m_ptBandEnd).normalized();
            const QPoint a = mapping.DPtoLP(m_ptBandStart);
            // Built as a corner and a size, so any drag direction gives a proper rectangle: from
            // (100, 80) to (40, 120) the corner is (40, 80) and the size 60 x 40.
            m_rectBand = QRect(QPoint(std::min(a.x(), logical.x()), std::min(a.y(), logical.y())),
                               QSize(std::abs(logical.x() - a.x()), std::abs(logical.y() - a.y())));
            viewport()->update(before.united(after).adjusted(-2, -2, 2, 2));
            break;
        }
        case Gesture::Draw: {
            // Only where the preview was and where it is now is painted again.
            const QRect before = m_pNewElement ? ElementPaintArea(mapping, m_pNewElement) : QRect();
            // Nothing is drawn left of or above the desk's corner.
            m_ptDragStart = QPoint(std::max(0, m_ptDragStart.x()), std::max(0, m_ptDragStart.y()));
            m_ptDragCurrent = QPoint(std::max(0, m_ptDragCurrent.x()), std::max(0, m_ptDragCurrent.y()));
            const quint16 tool = doc->m_nTool;
            if (tool == kindFreehandLine || tool == kindClosedCurve) {
                // The curve takes every point the mouse passes.
                if (!m_pNewElement) {
                    // The curve is made on the first move, not on the press. A click without any
                    // move therefore leaves no curve, and EndDrawGesture then adds nothing.
                    if (tool == kindFreehandLine)
                        m_pNewElement = new CFreehandLine(m_ptDragStart, m_ptDragCurrent);
                    else
                        m_pNewElement = new CClosedCurve(m_ptDragStart, m_ptDragCurrent);
                }
                m_pNewElement->AddPoint(logical);
            } else {
                // A preview of the element between the drag points.
                DropNewElement();
                // The view owns the preview and makes a new one on each move, so the last one has
                // to be deleted first. CreateElementFromDrag may return null, and then no preview
                // is shown for this position.
                m_ptDragCurrent = logical;
                m_pNewElement = CreateElementFromDrag();
            }
            // CreateElementFromDrag may have pulled this point back to the page's margin; here it
            // becomes the true mouse position again.
            m_ptDragCurrent = logical;
            const QRect after = m_pNewElement ? ElementPaintArea(mapping, m_pNewElement) : QRect();
            viewport()->update(before.united(after));
            break;
        }
        case Gesture::DoubleClick:
        case Gesture::None:
            // The cursor follows what is under the mouse only while nothing is being dragged or
            // drawn; during those gestures it is left as it was.
            OnSetCursor(point);
            break;
        }
    } catch (...) {
    }
}

void CLumettoView::OnLButtonUp(Qt::KeyboardModifiers flags, QPoint point)
{
    SyncGesture();
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        ShowRulerMarkers(point, true);
        const PageMapping mapping = GetMapping();
        m_ptDragCurrent = mapping.DPtoLP(point);
        const Gesture gesture = m_gesture;
        // Cleared before the gesture is finished off. The handlers below move the focus and update
        // other views, and a CancelGesture called from there must find nothing to end a second
        // time.
        m_gesture = Gesture::None;
        switch (gesture) {
        case Gesture::Tracker:
            // The tracker reports whether the drag changed anything, and that decides whether the
            // document is marked as modified.
            EndTrackerGesture(doc->m_tracker.TrackButtonUp(*doc, mapping, point));
            break;
        case Gesture::RubberBand:
            m_ptBandEnd = point;
            // The ends are compared in pixels, so a single pixel of movement already makes this a
            // band and not a click.
            EndRubberBand(m_ptBandEnd != m_ptBandStart, m_ptBandEnd);
            break;
        case Gesture::Draw:
            EndDrawGesture(flags);
            break;
        case Gesture::DoubleClick:
            // The release that ends a double click keeps the selection.
            doc->UpdateAllViews(this);
            viewport()->update();
            break;
        case Gesture::None:
            break;
        }
        OnSetCursor(point);
    } catch (...) {
        m_gesture = Gesture::None;
    }
}

// The gesture goes first and the text edit second. The IsEnded test keeps an editor that is
// already closing from being ended again.
void CLumettoView::EndGestureAndEditing()
{
    CancelGesture();
    if (CMyEdit* pEditor = GetInPlaceEditor(); pEditor && !pEditor->IsEnded())
        pEditor->EndEdit();
}

// With no gesture running this does nothing, so loss of focus, hiding and a page change can call
// it without asking first. As in OnLButtonUp, m_gesture is cleared before the ending code runs,
// which may bring about further events.
void CLumettoView::CancelGesture()
{
    SyncGesture();
    CLumettoDoc* doc = GetDocument();
    try {
        const Gesture gesture = m_gesture;
        m_gesture = Gesture::None;
        switch (gesture) {
        case Gesture::Tracker:
            if (doc)
                EndTrackerGesture(doc->m_tracker.TrackCancel(*doc));
            break;
        case Gesture::RubberBand:
            // A band given up is a click where it began.
            EndRubberBand(false, m_ptBandStart);
            break;
        case Gesture::Draw:
            // The unfinished element is thrown away before the document ever gets it. The drawing
            // tool stays chosen, so the next press can draw again.
            DropNewElement();
            viewport()->update();
            break;
        case Gesture::DoubleClick:
        case Gesture::None:
            break;
        }
    } catch (...) {
        m_gesture = Gesture::None;
    }
}

// EndPress runs even if nothing changed, because the press itself may have narrowed the selection
// to one element.
void CLumettoView::EndTrackerGesture(bool changed)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    if (changed)
        doc->SetModifiedFlag(true);
    EndPress();
}

// The end point is in client pixels and is used only for a drawn band. A band that wasn't drawn is
// a click at the logical point of the press.
void CLumettoView::EndRubberBand(bool drawn, QPoint end)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    m_rectBand = QRect();
    if (drawn) {
        // The band is worked out again from its two pixel corners, since m_rectBand dates from the
        // last mouse move and has just been cleared.
        const PageMapping mapping = GetMapping();
        const QPoint a = mapping.DPtoLP(m_ptBandStart);
        const QPoint b = mapping.DPtoLP(end);
        const QRect band(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        SelectInBand(band);
    } else {
        SelectAtPoint(m_ptDragStart);
    }
    EndPress();
}

// The common ending of presses and gestures that change the selection. The tracker must be settled
// before the call, since the selection list is copied from it first and the pane then looks at
// that list: one element shows its properties, none or several show the blank page. A hidden pane
// stays hidden.
void CLumettoView::EndPress()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    RebuildSelectionFromTracker();
    ShowProperties(doc->GetSelectedCount() == 1 ? doc->m_selection.first() : nullptr, false);
    viewport()->update();
    doc->UpdateAllViews(this);
    RequestCommandUpdate();
}

// The tracker holds the true selection and the list follows it. Prepending turns the order round:
// elements added as A, B, C give the list C, B, A, so first() is the one added last.
void CLumettoView::RebuildSelectionFromTracker()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_selection.clear();
    for (CElement* pElement : doc->m_tracker.GetElements())
        doc->m_selection.prepend(pElement);
}

// Changes the tracker alone. The caller has to go on to EndPress, or the document's selection list
// will not contain the element.
void CLumettoView::AddToTracker(CElement* pElement)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || !pElement)
        return;
    // Ctrl adds to the selection; an element already in it stays once, so
    // every command acts on it once.
    if (doc->m_tracker.GetElements().contains(pElement))
        return;
    doc->m_tracker.Add(pElement);
}

// Walks the list from its end, which is the front of the drawing, over the current page. On an 850
// x 1100 page, an unfilled 400 x 300 element (120000) becomes the candidate; a filled 100 x 100
// one behind it (10000) is smaller and replaces it, but a filled 500 x 500 one (250000) would not.
// The caller removes the old selection if it should go.
void CLumettoView::SelectAtPoint(QPoint point)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    CElement* pTaken = nullptr;
    CElement* pCandidate = nullptr;
    // The page's area is the bar to beat, so an unfilled element as large as the page is never
    // chosen by a click on the empty space inside it.
    qint64 candidateArea = qint64(doc->m_nWidth) * qint64(doc->m_nHeight);
    for (auto it = doc->m_elements.crbegin(); it != doc->m_elements.crend(); ++it) {
        CElement* pElement = *it;
        if (IsBackground(pElement) || pElement->m_nPage != doc->m_nCurrentPage)
            continue;
        const ElementRect r = Normalised(pElement->GetRect());
        if (!r.PtInRect(point))
            continue;
        // A filled element in front of every candidate wins at once;
        // otherwise the smallest.
        if (!pCandidate && !pElement->m_bNoFill) {
            pTaken = pElement;
            break;
        }
        const qint64 area = Area(r);
        // The comparison is strict, so of two elements equal in size the one in front is kept.
        if (area < candidateArea) {
            pCandidate = pElement;
            candidateArea = area;
        }
    }
    if (!pTaken)
        pTaken = pCandidate;
    if (pTaken)
        AddToTracker(pTaken);
}

void CLumettoView::SelectInBand(const QRect& band)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    const qint64 left = band.x();
    const qint64 top = band.y();
    // The right and bottom edges are computed from the size because QRect::right() is one less:
    // with x = 10 and width 20 this gives 30, not 29. In 64 bits the sum can't overflow.
    const qint64 right = left + band.width();
    const qint64 bottom = top + band.height();
    for (CElement* pElement : std::as_const(doc->m_elements)) {
        if (pElement->m_nPage != doc->m_nCurrentPage)
            continue;
        const ElementRect r = Normalised(pElement->GetRect());
        // Wholly inside: an element with no width or height never is.
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        // Edges that touch count as inside, so an element from 10 to 30 is taken by a band from 10
        // to 30. A partly covered element is left out.
        if (r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom)
            AddToTracker(pElement);
    }
}

// Finds what lies under the point without changing the selection, for right presses and double
// clicks. Its choice follows the rule in SelectAtPoint, with two differences: the element's own
// HitTest must agree, and backgrounds can be found.
CElement* CLumettoView::HitTestElement(QPoint point) const
{
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    CElement* pCandidate = nullptr;
    // The smallest element under the point, as long as it is smaller than
    // the page.
    qint64 candidateArea = qint64(doc->m_nWidth) * qint64(doc->m_nHeight);
    for (auto it = doc->m_elements.crbegin(); it != doc->m_elements.crend(); ++it) {
        CElement* pElement = *it;
        if (pElement->m_nPage != doc->m_nCurrentPage || !pElement->HitTest(point))
            continue;
        const ElementRect r = Normalised(pElement->GetRect());
        if (!r.PtInRect(point))
            continue;
        // Once an unfilled element in front has become the candidate, a filled one behind it no
        // longer wins at once and must be smaller, as in SelectAtPoint.
        if (!pCandidate && !pElement->m_bNoFill)
            return pElement;
        const qint64 area = Area(r);
        if (area < candidateArea) {
            pCandidate = pElement;
            candidateArea = area;
        }
    }
    return pCandidate;
}

bool CLumettoView::IsSingleTextSelected() const
{
    const CLumettoDoc* doc = GetDocument();
    // The count is tested before the list is read, as first() must not be called on an empty list.
    if (!doc || doc->GetSelectedCount() != 1)
        return false;
    const quint16 kind = doc->m_selection.first()->m_nKind;
    return kind == kindText || kind == kindDbText;
}

// --- drawing new elements -----------------------------------------------------------

CElement* CLumettoView::MakeElementForTool(int tool, QPoint p1, QPoint p2)
{
    // The caller owns the new element. The pointer and the two curve tools get null here: the
    // pointer draws nothing, and curves are built point by point in OnMouseMove.
    switch (tool) {
    case kindLine: return new CLine(p1, p2);
    case kindRectangle: return new CRectangle(p1, p2);
    case kindCircle: return new CCircle(p1, p2);
    case kindRhombus: return new CRhombus(p1, p2);
    case kindRectRound: return new CRectRound(p1, p2);
    case kindTriangle: return new CTriangle(p1, p2);
    case kindText: return new CText(p1, p2);
    case kindDbText: return new CDbText(p1, p2);
    case kindCalloutBL: return new CCalloutBL(p1, p2);
    case kindCalloutBR: return new CCalloutBR(p1, p2);
    case kindShapeParallelo: return new CShapeParallelo(p1, p2);
    case kindShapeArrowL: return new CShapeArrowL(p1, p2);
    case kindShapeStar: return new CShapeStar(p1, p2);
    case kindShapeExplosion: return new CShapeExplosion(p1, p2);
    case kindShapeMoon: return new CShapeMoon(p1, p2);
    case kindShapeArrowR: return new CShapeArrowR(p1, p2);
    case kindShapeSun: return new CShapeSun(p1, p2);
    default: return nullptr;
    }
}

// Sizes in page units for a click that drew nothing. EndDrawGesture takes the width for any tool
// but the height just for some; for the others the heights here are 50, the same as kClickHeight.
QSize CLumettoView::DefaultSize(int tool, int pageWidth, int pageHeight)
{
    switch (tool) {
    case kindText:
        // Both sides must be above 600: an 850 x 1100 page gives 180 x 80, a 350 x 200 card 120 x
        // 60. CreateElementFromDrag uses the same limit for the font size.
        return (pageWidth > 600 && pageHeight > 600) ? QSize(180, 80) : QSize(120, 60);
    case kindDbText: return QSize(150, 30);
    case kindCalloutBL:
    case kindCalloutBR:
    case kindShapeParallelo: return QSize(100, 50);
    case kindShapeExplosion: return QSize(150, 150);
    case kindShapeMoon: return QSize(100, 75);
    case kindShapeStar: return QSize(75, 75);
    default: return QSize(50, 50);
    }
}

// Makes the element between the two drag points, both for the preview and for the final shape. It
// also empties the selection and may move the drag points, so callers can't rely on either
// afterwards. The caller owns the result, which is null for tools without a shape here, for a drag
// off the page and after an exception.
CElement* CLumettoView::CreateElementFromDrag()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    CElement* pElement = nullptr;
    try {
        const int width = doc->m_nWidth;
        const int height = doc->m_nHeight;
        const int fontHeight = (width > 600 && height > 600) ? 24 : 12;
        doc->m_tracker.RemoveAll();
        doc->m_selection.clear();

        // The page and a margin of half an inch around it.
        const auto clamp = [&](QPoint p) {
            // The inner max keeps the upper bound from going below zero, as std::clamp requires.
            // On a page 850 wide an x of 1000 becomes 950 and an x of -20 becomes 0.
            return QPoint(std::clamp(p.x(), 0, std::max(0, width + 100)),
                          std::clamp(p.y(), 0, std::max(0, height + 100)));
        };
        m_ptDragStart = clamp(m_ptDragStart);
        m_ptDragCurrent = clamp(m_ptDragCurrent);
        const ElementRect area(0, 0, width + 100, height + 100);
        // After clamping, a point can miss the area only by lying on its border. When both ends
        // were pushed there, the drag was off the page and no element is made.
        if (!area.PtInRect(m_ptDragStart) && !area.PtInRect(m_ptDragCurrent))
            return nullptr;

        pElement = MakeElementForTool(doc->m_nTool, m_ptDragStart, m_ptDragCurrent);
        if (!pElement)
            return nullptr;
        // The font height is in points, 24 on a large page and 12 on a small one. The database
        // text keeps the font it was constructed with.
        if (pElement->m_nKind == kindText) {
            LogFont font = LogFont::DefaultTextFont();
            font.lfHeight = fontHeight;
            pElement->SetFont(font);
        }
        pElement->MoveTo(pElement->GetRect());
        return pElement;
    } catch (...) {
        // The element has not been handed to anyone yet, so it must be freed here. If the
        // exception came before it was made, the pointer is null and delete does nothing.
        delete pElement;
        return nullptr;
    }
}

void CLumettoView::DropNewElement()
{
    if (!m_pNewElement)
        return;
    // The area is invalidated while the element still exists, because it is worked out from the
    // element.
    InvalidateElementArea(m_pNewElement);
    delete m_pNewElement;
    m_pNewElement = nullptr;
}

void CLumettoView::EndDrawGesture(Qt::KeyboardModifiers flags)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    if (!flags.testFlag(Qt::ControlModifier)) {
        // The tracker goes with the selection, so no handles stay on an
        // element that is no longer selected.
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        ClearTextStyleChecks();
    }

    // Read once, because the document's tool is set back to the pointer further down.
    const quint16 tool = doc->m_nTool;
    // A click that hardly moved gives the tool's own size.
    if (std::abs(m_ptDragCurrent.y() - m_ptDragStart.y()) <= kClickSlack)
        m_ptDragCurrent.setY(m_ptDragStart.y() + kClickHeight);
    // Height is dealt with first, then width, which may set the height again. A rectangle clicked
    // at (200, 300) first gets y = 350, then x = 250. A star gets x = 275 and its y goes from 350
    // to 375.
    if (std::abs(m_ptDragCurrent.x() - m_ptDragStart.x()) <= kClickSlack) {
        const QSize size = DefaultSize(tool, doc->m_nWidth, doc->m_nHeight);
        m_ptDragCurrent.setX(m_ptDragStart.x() + size.width());
        if (tool == kindText || tool == kindDbText || tool == kindShapeExplosion || tool == kindShapeMoon
            || tool == kindShapeStar)
            m_ptDragCurrent.setY(m_ptDragStart.y() + size.height());
    }

    // The count is tested since a curve without points has no first point to close on. A freehand
    // line matches neither branch and is kept exactly as it was drawn.
    if (tool == kindClosedCurve && m_pNewElement) {
        // The curve closes on its first point.
        auto* pCurve = dynamic_cast<CClosedCurve*>(m_pNewElement);
        if (pCurve && pCurve->m_nCount > 0)
            pCurve->AddPoint(QPoint(static_cast<int>(pCurve->m_pPoints[0].x),
                                    static_cast<int>(pCurve->m_pPoints[0].y)));
    } else if (tool != kindFreehandLine && tool != kindClosedCurve && tool != kindPointer) {
        // The preview can't be kept, as it was made before the default size was applied; the final
        // element is made from the corrected points.
        DropNewElement();
        m_pNewElement = CreateElementFromDrag();
        if (!m_pNewElement)
            ShowProperties(nullptr, false);
    }

    if (m_pNewElement) {
        // Ownership passes to the document here. The member is cleared so that a later
        // DropNewElement can't delete an element the document holds.
        CElement* pElement = m_pNewElement;
        m_pNewElement = nullptr;
        if (pElement->m_nKind == kindText)
            pElement->m_strText = kNewText;
        else if (pElement->m_nKind == kindDbText)
            pElement->m_strText = kNewDbText;
        pElement->m_nPage = doc->m_nCurrentPage;
        if (m_bShadowDefaults) {
            // The shadow's look, not whether it is on.
            pElement->m_clrShadow = m_shadowDefaults.clrShadow;
            pElement->m_nShadowAlpha = m_shadowDefaults.nAlpha;
            pElement->m_nShadowDX = m_shadowDefaults.nDepthX;
            pElement->m_nShadowDY = m_shadowDefaults.nDepthY;
        }
        doc->AddElement(pElement);
        // List and tracker are filled together by hand, since EndPress isn't called on this path.
        // Prepending matches the order RebuildSelectionFromTracker gives.
        doc->m_selection.prepend(pElement);
        doc->m_tracker.Add(pElement);
        doc->SetModifiedFlag(true);
        ShowProperties(pElement, true);
        // A tool draws one element and then gives way to the pointer. If no element came out, this
        // is not reached and the tool stays chosen.
        doc->m_nTool = kindPointer;
        RequestCommandUpdate();
    }
    viewport()->update();
    doc->UpdateAllViews(this);
}

// --- double click and the in-place editor ------------------------------------------

void CLumettoView::OnLButtonDblClk(Qt::KeyboardModifiers, QPoint point)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        // The view holds the mouse until the release.
        m_gesture = Gesture::DoubleClick;
        // The double click is tested against the elements themselves, not the tracker, so it works
        // whatever is selected.
        const QPoint logical = GetMapping().DPtoLP(point);
        CElement* pElement = HitTestElement(logical);
        if (pElement && pElement->m_nKind == kindText && pElement->m_nPage == doc->m_nCurrentPage) {
            OpenInPlaceEditor(pElement);
        } else if (!pElement || IsBackground(pElement)) {
            // An empty spot and the background both stand for the page, so they open the options
            // instead of element properties.
            RouteCommand(Cmd::ID_TOOLS_OPTIONS);
        } else {
            // Showing the properties changes nothing: the pane's changes
            // make their own undo steps.
            ShowProperties(pElement, true);
        }
        doc->UpdateAllViews(this);
        viewport()->update();
    } catch (...) {
    }
}

void CLumettoView::OpenInPlaceEditor(CElement* pElement)
{
    // There is one editor and one m_pEditElement, so an edit still open must store its text before
    // both are overwritten.
    EndInPlaceEdit();
    const ElementRect r = Normalised(pElement->GetRect());
    const QRect rect = ClientLPtoDPRect(QRect(r.left, r.top, r.Width(), r.Height())).adjusted(-1, -1, 1, 1);

    Qt::Alignment alignment = Qt::AlignLeft;
    // 1 is centred and 2 is right; any other value falls back to left.
    if (pElement->m_nHAlign == 1)
        alignment = Qt::AlignHCenter;
    else if (pElement->m_nHAlign == 2)
        alignment = Qt::AlignRight;

    const LogFont lf = pElement->GetLogFont();
    QFont font = lf.ToQFont();
    // The element's height is its size in points: the editor shows the text
    // as large as the page draws it at the zoom.
    const double em = std::max(0, lf.lfHeight) * kPageUnitsPerPoint * GetMapping().ScaleY();
    // At a vertical scale of 1, 24 points make 24 x 100 / 72 = 33.3, so 33 pixels. The size stays
    // at 1 or more because setPixelSize doesn't accept zero, and the cap keeps an extreme zoom
    // within what an int and a font can take.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(em, 16384.0)))));

    auto* pEditor = new CMyEdit(viewport());
    pEditor->SetFocusTarget(this);
    connect(pEditor, &CMyEdit::endLabelEdit, this, [this](int, const QString& text) { OnEndLabelEdit(text); });
    m_pEditElement = pElement;
    m_pEditor = pEditor;
    // Called last, when the signal is connected and the element is recorded, so that an edit
    // ending at any moment from here on finds both in place.
    pEditor->Create(rect, font, alignment, pElement->m_strText);
}

void CLumettoView::EndInPlaceEdit()
{
    if (m_pEditor && !m_pEditor->IsEnded())
        m_pEditor->EndEdit();
}

void CLumettoView::OnEndLabelEdit(const QString& text)
{
    // The fields are cleared before anything else, so the edit is over for the rest of the view
    // even if the code below returns early.
    CElement* pElement = m_pEditElement;
    m_pEditElement = nullptr;
    m_pEditor = nullptr;
    CLumettoDoc* doc = GetDocument();
    // The element may have gone meanwhile (an undo, a deletion).
    if (!doc || !pElement || !doc->m_elements.contains(pElement))
        return;
    try {
        // An edit that leaves the text as it was makes no undo step.
        const bool changed = pElement->m_strText != text;
        // The undo state must be saved while the element still has its old text, so this comes
        // before the assignment.
        if (changed)
            doc->SaveUndoState(false);
        pElement->m_strText = text;
        // The edited element becomes the whole selection, in the tracker and in the list alike,
        // whatever was selected before the edit.
        doc->m_tracker.RemoveAll();
        doc->m_tracker.Add(pElement);
        doc->m_selection.clear();
        doc->m_selection.prepend(pElement);
        if (changed)
            doc->SetModifiedFlag(true);
        if (pElement->m_nKind == kindText)
            PropertiesPaneLink::ShowElement(*doc, *pElement);
        viewport()->update();
        doc->UpdateAllViews(this);
        RequestCommandUpdate();
    } catch (...) {
    }
}

// --- the right button -----------------------------------------------------------------

void CLumettoView::OnRButtonDown(Qt::KeyboardModifiers flags, QPoint point)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        const PageMapping mapping = GetMapping();
        const QPoint logical = mapping.DPtoLP(point);
        // Kept for OnContextMenu, which arrives as a separate event and has only a screen position
        // to go by.
        m_bRightClickHit = HitTestElement(logical) != nullptr;
        // The right button selects as a click does; it neither drags nor
        // draws.
        if (doc->m_tracker.HitTest(mapping, point) == CMultiRectTracker::hitNothing) {
            ClearTextStyleChecks();
            if (!flags.testFlag(Qt::ControlModifier))
                doc->m_tracker.RemoveAll();
            SelectAtPoint(logical);
        }
        // A press on an element that is already selected leaves the selection whole, so the menu
        // can act on several elements; this call then just brings list, pane and commands up to
        // date.
        EndPress();
    } catch (...) {
    }
}

// The id says what an entry is: above zero a command, 0 a separator, -1 the start of a submenu and
// -2 the return to the main menu. Any menuId other than kElementMenu gives the page menu.
QList<CLumettoView::ContextMenuEntry> CLumettoView::ContextMenuEntries(int menuId)
{
    using namespace Cmd;
    if (menuId == kElementMenu)
        return {
            {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
            {ID_EDIT_COPY, "&Copy\tCtrl+C"},
            {ID_EDIT_PASTE, "Pa&ste\tCtrl+V"},
            {ID_EDIT_DELETE, "&Delete"},
            {0, nullptr},
            {-1, "&Move To"},
            {ID_MOVE_TO_FRONT, "&Front"},
            {ID_MOVE_TO_BACK, "&Back"},
            {ID_MOVE_ONE_STEP_FRONT, "&One Step Front"},
            {ID_MOVE_ONE_STEP_BACK, "O&ne Step Back"},
            {-2, nullptr},
            {ID_LOCK, "&Lock"},
            {ID_UNLOCK, "&Unlock"},
            {0, nullptr},
            {ID_EDIT_PROPERTIES, "&Properties..."},
        };
    return {
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
        {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
        {0, nullptr},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
        {0, nullptr},
        {ID_EDIT_SELECT_BACKGROUND_IMAGE, "Select &Background..."},
        {ID_EDIT_REMOVE_BACKGROUND, "&Remove Background"},
        {0, nullptr},
        {ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl+="},
        {ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+ -"},
        {0, nullptr},
        {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
        {0, nullptr},
        {ID_TOOLS_OPTIONS, "&Options..."},
    };
}

// Works out how a command should look in a menu without running it. Targets that don't exist are
// left out of the route, so a view without a frame still gets an answer.
CCmdUI CLumettoView::QueryCommand(int id)
{
    // The targets in the order the main frame asks them.
    QList<CCmdTarget*> route{this};
    if (CLumettoDoc* doc = GetDocument())
        route << doc;
    if (CChildFrame* frame = GetChildFrame())
        route << frame;
    if (CMainFrame* main = GetMainFrame())
        route << main;
    if (CLumettoApp* app = AfxGetApp())
        route << app;

    CCmdUI ui(id);
    // An update handler decides first; without one, a command someone
    // handles is enabled and one nobody handles is disabled.
    for (CCmdTarget* target : route) {
        if (target->HasUpdateHandler(id)) {
            target->OnUpdateCmdUI(ui);
            // A handler that sets just the text or the check mark has not ruled on enabling, so
            // the command counts as enabled.
            if (!ui.m_bEnableSet)
                ui.Enable(true);
            return ui;
        }
    }
    // This is a second pass, not part of the first: an update handler far down the route outranks
    // a plain command handler nearer the front.
    for (CCmdTarget* target : route) {
        if (target->HasCommandHandler(id)) {
            ui.Enable(true);
            return ui;
        }
    }
    ui.Enable(false);
    return ui;
}

// Runs a command and tells whether anyone handled it. With a main frame its own routing is used,
// and the commands' state is refreshed afterwards whether or not the command was handled.
bool CLumettoView::RouteCommand(int id)
{
    if (CMainFrame* main = GetMainFrame()) {
        const bool handled = main->Commands()->Execute(id);
        main->Commands()->RequestUpdate();
        return handled;
    }
    // A view on its own: itself, then its document.
    if (OnCmdMsg(id))
        return true;
    CLumettoDoc* doc = GetDocument();
    return doc && doc->OnCmdMsg(id);
}

void CLumettoView::BuildContextMenu(QMenu& menu, int menuId)
{
    QMenu* target = &menu;
    for (const ContextMenuEntry& entry : ContextMenuEntries(menuId)) {
        if (entry.id == 0) {
            target->addSeparator();
        } else if (entry.id == -1) {
            // Submenus hang from the main menu, so there is a single level of them; entries go
            // here until -2 sets the target back.
            target = menu.addMenu(QString::fromLatin1(entry.text));
        } else if (entry.id == -2) {
            target = &menu;
        } else {
            const CCmdUI ui = QueryCommand(entry.id);
            // Text from an update handler replaces the table's, for commands whose wording depends
            // on the state of the document.
            QAction* action = target->addAction(ui.m_bTextSet ? ui.m_strText : QString::fromLatin1(entry.text));
            // The id travels in the action's data, which is how OnContextMenu learns what was
            // chosen. Submenu titles carry none.
            action->setData(entry.id);
            action->setEnabled(ui.m_bEnabled);
            if (ui.m_bCheckSet) {
                action->setCheckable(true);
                action->setChecked(ui.m_nCheck != 0);
            }
        }
    }
}

// Gives back the runner that was set, so a caller can restore it later. An empty runner brings the
// normal popup back.
CLumettoView::ContextMenuRunner CLumettoView::SetContextMenuRunner(ContextMenuRunner runner)
{
    ContextMenuRunner previous = std::move(MenuRunner());
    MenuRunner() = std::move(runner);
    return previous;
}

void CLumettoView::OnContextMenu(QPoint screenPoint)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The element menu needs both a hit and a selection. A background image, for instance, can be
    // hit but is not selected by a click, so with nothing selected it gets the page menu.
    const int menuId = (!doc->m_selection.isEmpty() && m_bRightClickHit) ? kElementMenu : kPageMenu;
    QMenu menu(this);
    BuildContextMenu(menu, menuId);
    QPointer<CLumettoView> self(this);
    // A runner takes the place of the popup and returns the action it chose. Null means the menu
    // was closed without a choice.
    QAction* chosen = MenuRunner() ? MenuRunner()(menu, menuId, screenPoint) : menu.exec(screenPoint);
    if (!self || !chosen || !chosen->isEnabled())
        return;
    bool ok = false;
    const int id = chosen->data().toInt(&ok);
    // Needs a real command id; an action without data fails the conversion and is ignored.
    if (ok && id > 0)
        RouteCommand(id);
}

// --- keys ---------------------------------------------------------------------------------

bool CLumettoView::OnKeyDown(int key, Qt::KeyboardModifiers flags)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return false;
    const bool ctrl = flags.testFlag(Qt::ControlModifier);
    try {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // The arrows count as handled even with nothing selected, so they don't scroll the
            // view.
            NudgeSelection(key, ctrl);
            viewport()->update();
            doc->UpdateAllViews(this);
            return true;
        case Qt::Key_Delete:
            RouteCommand(Cmd::ID_EDIT_DELETE);
            return true;
        default:
            break;
        }
        if (ctrl && key == Qt::Key_A) {
            RouteCommand(Cmd::ID_EDIT_SELECT_ALL);
            return true;
        }
        const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
        // Digits from the keypad are not typing here; they are turned down and go to the scroll
        // area.
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9 && !flags.testFlag(Qt::KeypadModifier);
        if (!ctrl && (letter || digit)) {
            // Typing goes to the text page of the one selected text.
            if (IsSingleTextSelected())
                ShowProperties(doc->m_selection.first(), true);
            // Letters and digits without Ctrl are used up even when no single text is selected.
            return true;
        }
    } catch (...) {
        // A key that failed halfway still counts as handled, so the scroll area doesn't act on it
        // as well.
        return true;
    }
    return false;
}

void CLumettoView::NudgeSelection(int key, bool bCtrl)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_selection.isEmpty())
        return;
    // In page units: 0.01 inch for a plain arrow, 0.1 inch with Ctrl.
    const int step = bCtrl ? 10 : 1;
    QPoint delta;
    switch (key) {
    case Qt::Key_Left: delta = QPoint(-step, 0); break;
    case Qt::Key_Right: delta = QPoint(step, 0); break;
    case Qt::Key_Up: delta = QPoint(0, -step); break;
    case Qt::Key_Down: delta = QPoint(0, step); break;
    default: return;
    }
    // Saved before the first element moves, so one undo takes back the whole step for all the
    // elements.
    doc->SaveUndoState(false);
    // Guards against an element listed twice, which would otherwise move by two steps.
    QSet<const CElement*> moved;
    for (CElement* pElement : std::as_const(doc->m_selection)) {
        if (pElement->m_bLocked || moved.contains(pElement))
            continue;
        moved.insert(pElement);
        const ElementRect r = pElement->GetRect();
        // Both corners shift by the same amount, so size and corner order stay as they are.
        // Ctrl+Left turns (100, 50, 200, 80) into (90, 50, 190, 80).
        pElement->MoveTo(ElementRect(r.left + delta.x(), r.top + delta.y(), r.right + delta.x(), r.bottom + delta.y()));
    }
    doc->SetModifiedFlag(true);
}

// --- cursor, rulers, status bar, properties, pages -------------------------------------------

void CLumettoView::OnSetCursor(QPoint point)
{
    const CLumettoDoc* doc = GetDocument();
    // The tracker has first say, for its handles and selected elements. If it sets no cursor, the
    // chosen tool decides.
    if (doc && doc->m_tracker.SetCursor(viewport(), GetMapping(), point))
        return;
    const bool pointer = !doc || doc->m_nTool == kindPointer;
    viewport()->setCursor(pointer ? Qt::ArrowCursor : Qt::CrossCursor);
}

void CLumettoView::ShowRulerMarkers(QPoint point, bool forget)
{
    // A view outside a child frame has no rulers, and each ruler may also be missing on its own.
    CChildFrame* frame = GetChildFrame();
    if (!frame)
        return;
    if (CRulerView* ruler = frame->GetRuler(CRulerView::kHorizontal))
        ruler->ShowMarker(point, CRulerView::kHorizontal, forget);
    if (CRulerView* ruler = frame->GetRuler(CRulerView::kVertical))
        ruler->ShowMarker(point, CRulerView::kVertical, forget);
}

// Takes a logical point and counts from the page's corner, not from the desk's. A point 250 units
// right of it and 100 below reads "x,y: 2.50, 1.00 inch" or "x,y: 6.35, 2.54 cm"; left of or above
// the corner the numbers are negative.
QString CLumettoView::PositionPaneText(QPoint point, bool metric)
{
    const double d = UnitDivisor(metric);
    return QStringLiteral("x,y: ") + Number((point.x() - PageMapping::kPageCorner) / d) + QStringLiteral(", ")
        + Number((point.y() - PageMapping::kPageCorner) / d) + UnitName(metric);
}

// Without a single element the pane gets one space. An element of 300 x 150 units reads "Size:
// 3.00 x 1.50 inch" or "Size: 7.62 x 3.81 cm".
QString CLumettoView::SizePaneText(const CElement* pSingle, bool metric)
{
    if (!pSingle)
        return QStringLiteral(" ");
    const double d = UnitDivisor(metric);
    const ElementRect r = pSingle->GetRect();
    return QStringLiteral("Size: ") + Number(r.Width() / d) + QStringLiteral(" x ") + Number(r.Height() / d)
        + UnitName(metric);
}

void CLumettoView::UpdateStatusPosition(QPoint point)
{
    SetStatusPaneText(Cmd::ID_INDICATOR_XY, PositionPaneText(point, g_bMetricUnits == 1));
    UpdateStatusSelectionSize();
}

void CLumettoView::UpdateStatusSelectionSize()
{
    const CLumettoDoc* doc = GetDocument();
    const CElement* pSingle = doc && doc->GetSelectedCount() == 1 ? doc->m_selection.first() : nullptr;
    SetStatusPaneText(Cmd::ID_INDICATOR_SIZE, SizePaneText(pSingle, g_bMetricUnits == 1));
}

void CLumettoView::ShowProperties(CElement* pElement, bool bShowBar)
{
    // The pane picks its pages by the element's kind and loads its values;
    // without an element it shows its blank page. bShowBar shows a hidden
    // pane.
    PropertiesPaneLink::ShowElement(GetDocument(), pElement, bShowBar);
    // The focus is asked back for the view, so arrow keys, Delete and shortcuts keep reaching it
    // after the pane was shown.
    setFocus(Qt::OtherFocusReason);
}

void CLumettoView::SetCurrentPage(int page)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || doc->m_nCurrentPage == page)
        return;
    // Whatever was going on belongs to the page being left.
    CancelGesture();
    EndInPlaceEdit();
    // This has to follow the two calls above. Ending a band or a text edit selects elements of the
    // page still current, and that selection must not be carried over to the new page.
    doc->m_tracker.RemoveAll();
    doc->m_selection.clear();
    doc->m_nCurrentPage = page;
    viewport()->update();
    RequestCommandUpdate();
    SyncPropertiesPane();
}

// Puts off the pane's refresh to the event loop and merges requests: however many calls come
// before the timer fires, the pane is loaded once.
void CLumettoView::SyncPropertiesPane()
{
    if (m_bPaneSyncPending)
        return;
    m_bPaneSyncPending = true;
    // After the change in hand: a page handler that applied its values is
    // done with its controls before they are shown again.
    QTimer::singleShot(0, this, [this]() {
        // Cleared first, so a change made while the pane loads can ask for another refresh.
        m_bPaneSyncPending = false;
        CLumettoDoc* doc = GetDocument();
        const CLumettoView* active = GetActiveDesignView();
        // The pane belongs to the active design view, so another view must not overwrite it. With
        // no active view this one goes ahead.
        if (!doc || (active && active != this))
            return;
        CElement* pSingle = doc->GetSelectedCount() == 1 ? doc->m_selection.first() : nullptr;
        PropertiesPaneLink::SyncElement(doc, pSingle);
    });
}
