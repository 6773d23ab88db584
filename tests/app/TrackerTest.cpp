// The selection tracker in the design view, driven with mouse and key
// events: moving the selection by its body, resizing one element by a
// handle, the minimum size, Escape and the right button during a drag, the
// undo snapshots, the handles as drawn and hit, and the cursors.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "document/CMultiRectTracker.h"
#include "document/PageMapping.h"
#include "document/CLumettoDoc.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A plain element: it keeps the rectangle it is given and draws nothing, so
// only the tracker shows on the page.
class Box : public CElement {
public:
    // The element is put on page 1, and the lock is stored as 1 or 0 from the flag.
    explicit Box(ElementRect rect, bool locked = false)
    {
        m_nKind = kindRectangle;
        m_nPage = 1;
        m_rect = rect;
        m_bLocked = locked ? 1 : 0;
    }
    void Draw(QPainter&) override {}
};

// Half the width is added to the left edge. A 5 pixel handle at x = 10 gives 12, its middle pixel;
// a rectangle 100 wide at 0 gives 50, where QRect::center() would give 49.
QPoint Centre(const QRect& r)
{
    return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

// The view keeps a pointer to the document. It is declared after the document and is therefore
// destroyed before it.
struct TrackerTest : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;

    // Each call replaces the view but keeps the document, so elements, selection and undo
    // snapshots carry over unless a test clears them. Events are processed last, so that layout
    // and scrolling have settled before any coordinate is read.
    void Make(float zoom)
    {
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(1000, 1000);
        view->show();
        view->SetZoom(zoom);
        ProcessEvents();
    }
    // Puts the element on the page and into the selection.
    Box* AddSelected(ElementRect rect, bool locked = false)
    {
        // The element is created with new and the document's list holds the plain pointer; tests
        // that start over delete it through that list.
        auto* box = new Box(rect, locked);
        doc.m_elements.append(box);
        Select(box);
        return box;
    }
    // The selection is kept in two lists with opposite orders: adding a, b, c gives a, b, c in the
    // tracker and c, b, a in the document. Tests have to fill and empty both together for a normal
    // selection.
    void Select(CElement* element)
    {
        doc.m_tracker.Add(element);
        doc.m_selection.prepend(element);
    }
    // Mouse events go to the viewport, the child widget that shows the page; key events are sent
    // to the view itself.
    QWidget* Port() const { return view->viewport(); }
    // The mapping is fetched anew for each use, since it changes with the zoom.
    PageMapping Mapping() const { return view->GetMapping(); }
    QRect DeviceRect(const CElement* element) const { return CMultiRectTracker::DeviceRect(Mapping(), element); }
    QPoint HandleCentre(const CElement* element, int handle) const
    {
        return Centre(doc.m_tracker.GetHandleRect(DeviceRect(element), handle));
    }
    // The logical distance between two points of the client area.
    QPoint LogicalDelta(QPoint from, QPoint to) const { return view->ClientDPtoLP(to) - view->ClientDPtoLP(from); }

    void Press(QPoint at) { QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, at); }
    void Release(QPoint at) { QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, at); }
    // Moves the mouse from one point to another in a few steps.
    void MoveMouse(QPoint from, QPoint to)
    {
        // Each position is computed from the start, so rounding does not add up. A move of (37,
        // 23) passes (9, 6), (19, 12) and (28, 17), and the last step lands exactly on the target.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(Port(), from + (to - from) * i / steps);
    }
    // The button is released where the last move ended, so the release itself adds no distance.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        MoveMouse(from, to);
        Release(to);
    }
};

// All four edges get the same offset, so a comparison with the result also proves that the size is
// unchanged.
ElementRect Moved(const ElementRect& r, QPoint d)
{
    return ElementRect(r.left + d.x(), r.top + d.y(), r.right + d.x(), r.bottom + d.y());
}

// --- moving by the body ----------------------------------------------------------

TEST_F(TrackerTest, BodyDragMovesEveryUnlockedSelectedElementByTheDraggedDistance)
{
    for (float zoom : {0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        // The tracker and the selection hold plain pointers to the elements, so both are emptied
        // before the elements are deleted. The undo list and the modified flag are reset so that
        // the checks below count only this zoom's drag.
        doc.m_tracker.RemoveAll();
        doc.m_selection.clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.m_undo.Clear();
        doc.SetModifiedFlag(false);
        Make(zoom);

        // Sides such as 83 and 61 do not scale evenly at a quarter zoom. Edges converted to pixels
        // and back could come out a unit off, while adding one logical offset keeps them exact.
        const ElementRect ra(100, 100, 183, 161), rb(200, 100, 263, 157), rc(120, 200, 201, 263);
        Box* a = AddSelected(ra);
        Box* locked = AddSelected(rb, true);
        Box* c = AddSelected(rc);

        const QPoint from = Centre(DeviceRect(a));
        const QPoint to = from + QPoint(37, 23);
        Drag(from, to);
        const QPoint d = LogicalDelta(from, to);
        // With a zero distance the checks below would pass although nothing had moved.
        ASSERT_NE(d, QPoint());

        EXPECT_EQ(a->m_rect, Moved(ra, d));
        EXPECT_EQ(c->m_rect, Moved(rc, d));
        // A locked element may be part of the dragged selection; it stays in place while the
        // others move.
        EXPECT_EQ(locked->m_rect, rb);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
        // All three stay selected, the last added at the selection's head.
        EXPECT_EQ(doc.m_tracker.GetElements(), (QList<CElement*>{a, locked, c}));
        EXPECT_EQ(doc.m_selection, (QList<CElement*>{c, locked, a}));
        // One snapshot, of the positions before the move.
        ASSERT_EQ(doc.m_undo.Count(), 1);
        // The snapshot covers the locked element too and follows the order of the document's
        // elements, so index 0 is a and index 2 is c. Its entries are separate from the live
        // elements, which already have their new positions.
        ASSERT_EQ(doc.m_undo[0].size(), 3);
        EXPECT_EQ(doc.m_undo[0][0]->m_rect, ra);
        EXPECT_EQ(doc.m_undo[0][2]->m_rect, rc);
    }
}

TEST_F(TrackerTest, RepeatedSmallDragsNeverChangeTheSize)
{
    Make(0.75f);
    const ElementRect start(150, 150, 263, 219);
    Box* box = AddSelected(start);
    QPoint total;
    // The moves start with (-1, -1), (3, 2), (-1, 2), (3, -1) and come to 12 pixels each way after
    // twelve drags. Each drag is rounded on its own, so the expected offset is the sum of the
    // single logical distances, not the conversion of the 12 pixels.
    for (int i = 0; i < 12; ++i) {
        const QPoint from = Centre(DeviceRect(box));
        const QPoint to = from + QPoint(i % 2 ? 3 : -1, i % 3 ? 2 : -1);
        Drag(from, to);
        total += LogicalDelta(from, to);
    }
    EXPECT_EQ(box->m_rect, Moved(start, total));
}

TEST_F(TrackerTest, AnElementSelectedTwiceMovesOnce)
{
    Make(1.0f);
    const ElementRect start(100, 100, 200, 180);
    Box* box = AddSelected(start);
    // The second entry must not apply the offset again: a drag of 50 pixels would then shift the
    // element by twice that distance.
    Select(box);
    const QPoint from = Centre(DeviceRect(box));
    const QPoint to = from + QPoint(50, 40);
    Drag(from, to);
    EXPECT_EQ(box->m_rect, Moved(start, LogicalDelta(from, to)));
}

TEST_F(TrackerTest, TheDraggedOutlineIsPaintedWhileTheElementsStay)
{
    Make(1.0f);
    const ElementRect start(100, 100, 200, 180);
    Box* box = AddSelected(start);
    const QPoint from = Centre(DeviceRect(box));
    const QPoint to = from + QPoint(60, 80);
    // The button stays down until the end of the test, so everything between is checked in the
    // middle of a drag.
    Press(from);
    MoveMouse(from, to);
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::Tracker);
    EXPECT_EQ(box->m_rect, start);

    // The grab paints the viewport as it is now, with the drag still running.
    const QImage image = Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The outline is moved in pixels by the mouse distance, while the element's own rectangle is
    // still the old one.
    const QRect outline = CMultiRectTracker::DeviceRect(Mapping(), box).translated(to - from);
    int black = 0, white = 0;
    // Only the top edge is read, and two pixels at each end are left out so that the corners do
    // not count.
    for (int x = outline.x() + 2; x < outline.x() + outline.width() - 2; ++x) {
        const QRgb p = image.pixel(x, outline.y()) & 0xFFFFFF;
        black += p == 0;
        white += p == 0xFFFFFF;
    }
    // Dots: about half black, half white.
    EXPECT_GT(black, outline.width() / 3);
    // A third of the width is asked for, less than the half that a dotted line gives, so the exact
    // phase of the dots does not matter.
    EXPECT_GT(white, outline.width() / 3);
    Release(to);
}

// --- resizing by a handle ---------------------------------------------------------

TEST_F(TrackerTest, HandleDragResizesOneElementAndKeepsTheMinimumSize)
{
    // Handle, mouse movement in pixels, and the expected rectangle from the
    // logical delta d of that movement (nullopt: use the given rectangle).
    const ElementRect r(200, 200, 320, 290);
    // The smallest side is twice the default handle size, in the logical units of the element's
    // rectangle.
    const int minimum = 2 * CMultiRectTracker::kDefaultHandleSize;
    // A side handle follows one axis only: moving the top handle by (25, -20) shifts the top edge
    // and ignores the 25. Where the minimum applies, the edge opposite the handle stays and the
    // dragged one stops at the minimum distance from it, whatever the mouse distance.
    const struct {
        int handle;
        QPoint move;
        std::function<ElementRect(QPoint d)> expected;
    } cases[] = {
        {CMultiRectTracker::hitBottomRight, {40, 30},
         [&](QPoint d) { return ElementRect(r.left, r.top, r.right + d.x(), r.bottom + d.y()); }},
        {CMultiRectTracker::hitTop, {25, -20},
         [&](QPoint d) { return ElementRect(r.left, r.top + d.y(), r.right, r.bottom); }},
        {CMultiRectTracker::hitLeft, {-30, 50},
         [&](QPoint d) { return ElementRect(r.left + d.x(), r.top, r.right, r.bottom); }},
        // Far past the opposite corner: the minimum size, never inside out.
        {CMultiRectTracker::hitTopLeft, {400, 400},
         [&](QPoint) { return ElementRect(r.right - minimum, r.bottom - minimum, r.right, r.bottom); }},
        {CMultiRectTracker::hitRight, {-300, 0},
         [&](QPoint) { return ElementRect(r.left, r.top, r.left + minimum, r.bottom); }},
        {CMultiRectTracker::hitBottom, {0, -300},
         [&](QPoint) { return ElementRect(r.left, r.top, r.right, r.top + minimum); }},
    };
    Make(1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle);
        doc.m_tracker.RemoveAll();
        doc.m_selection.clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.m_undo.Clear();
        doc.SetModifiedFlag(false);

        // The resized element stands between two others in every list, so picking the first or the
        // last by mistake would show.
        Box* before = AddSelected(ElementRect(100, 100, 150, 150));
        Box* box = AddSelected(r);
        Box* after = AddSelected(ElementRect(400, 400, 450, 450));

        const QPoint from = HandleCentre(box, c.handle);
        // The point has to hit the intended handle before the drag starts; otherwise the drag
        // would test a move or another handle.
        ASSERT_EQ(doc.m_tracker.HitTest(Mapping(), from), c.handle);
        const QPoint to = from + c.move;
        Drag(from, to);

        // The expected rectangle is computed after the drag, from the same two points the mouse
        // used.
        EXPECT_EQ(box->m_rect, c.expected(LogicalDelta(from, to)));
        EXPECT_EQ(before->m_rect, ElementRect(100, 100, 150, 150));
        EXPECT_EQ(after->m_rect, ElementRect(400, 400, 450, 450));
        // Only the resized element stays selected.
        EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{box});
        EXPECT_EQ(doc.m_selection, QList<CElement*>{box});
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(doc.m_undo.Count(), 1);
        // Index 1 is the resized element, the second one added, with its rectangle from before the
        // drag.
        EXPECT_EQ(doc.m_undo[0][1]->m_rect, r);
    }
}

TEST_F(TrackerTest, HandleDragAtHighZoomFollowsTheLogicalDelta)
{
    // The mouse distances 53 and 29 are not multiples of 3, so the result depends on how the two
    // ends are rounded. The expected rectangle uses the same conversion of both ends.
    Make(3.0f);
    const ElementRect r(120, 110, 190, 170);
    Box* box = AddSelected(r);
    const QPoint from = HandleCentre(box, CMultiRectTracker::hitBottomRight);
    const QPoint to = from + QPoint(53, 29);
    Drag(from, to);
    const QPoint d = LogicalDelta(from, to);
    EXPECT_EQ(box->m_rect, ElementRect(r.left, r.top, r.right + d.x(), r.bottom + d.y()));
}

TEST_F(TrackerTest, ALockedElementTakesAHandleDragWithoutChanging)
{
    Make(1.0f);
    const ElementRect r(200, 200, 300, 280);
    Box* locked = AddSelected(r, true);
    const QPoint from = HandleCentre(locked, CMultiRectTracker::hitBottomRight);
    Drag(from, from + QPoint(40, 40));
    EXPECT_EQ(locked->m_rect, r);
    // The snapshot is taken for the handle drag itself, even when the lock keeps the rectangle as
    // it was.
    EXPECT_EQ(doc.m_undo.Count(), 1);
}

TEST_F(TrackerTest, AClickOnAHandleTakesASnapshotAndChangesNothing)
{
    Make(1.0f);
    const ElementRect r(200, 200, 300, 280);
    Box* box = AddSelected(r);
    const QPoint at = HandleCentre(box, CMultiRectTracker::hitRight);
    // No move comes between press and release, so the handle gesture ends with a zero distance.
    Press(at);
    Release(at);
    EXPECT_EQ(box->m_rect, r);
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_FALSE(doc.IsModified());

    // A click on the body changes nothing and takes no snapshot.
    const QPoint body = Centre(DeviceRect(box));
    Press(body);
    Release(body);
    EXPECT_EQ(box->m_rect, r);
    // The count is still the 1 from the click on the handle; a second snapshot would make it 2.
    EXPECT_EQ(doc.m_undo.Count(), 1);
}

// --- ending a drag early -------------------------------------------------------------

TEST_F(TrackerTest, EscapeAndTheRightButtonDropAResizeAndKeepAMove)
{
    enum class End { Escape, RightButton };
    for (End end : {End::Escape, End::RightButton}) {
        SCOPED_TRACE(end == End::Escape ? "Escape" : "right button");
        Make(1.0f);
        doc.m_tracker.RemoveAll();
        doc.m_selection.clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.m_undo.Clear();
        doc.SetModifiedFlag(false);
        // The two ways to end a drag arrive at different widgets: Escape at the view, the right
        // button at the viewport, at the point the drag has reached.
        const auto endDrag = [&](QPoint at) {
            if (end == End::Escape)
                QTest::keyClick(view.get(), Qt::Key_Escape);
            else
                QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at);
        };

        const ElementRect r(200, 200, 300, 280);
        const ElementRect other(400, 200, 450, 260);
        Box* box = AddSelected(r);
        Box* second = AddSelected(other);

        // A resize is dropped: nothing changes, no snapshot.
        QPoint from = HandleCentre(box, CMultiRectTracker::hitBottomRight);
        QPoint to = from + QPoint(60, 45);
        Press(from);
        MoveMouse(from, to);
        endDrag(to);
        // The gesture ends at once, while the left button is still down.
        EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
        // The left button comes up 30 pixels further on, so a release that still resized the
        // element would change the rectangle.
        Release(to + QPoint(30, 30));
        // The right button is released too, so that the next drag starts with no button held.
        if (end == End::RightButton)
            QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, to);
        EXPECT_EQ(box->m_rect, r);
        EXPECT_EQ(doc.m_undo.Count(), 0);
        EXPECT_FALSE(doc.IsModified());
        // Pressing a handle narrows the tracker to that element, and dropping the resize does not
        // bring the other one back. That is why it is added again before the move below.
        EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{box});

        // A move keeps the positions reached; the later release moves nothing.
        doc.m_tracker.Add(second);
        from = Centre(DeviceRect(box));
        to = from + QPoint(-35, 45);
        Press(from);
        MoveMouse(from, to);
        endDrag(to);
        // The release is 80 pixels past the point where the drag ended; the expected distance
        // still stops at that point.
        Release(to + QPoint(80, 80));
        if (end == End::RightButton)
            QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, to);
        const QPoint d = LogicalDelta(from, to);
        EXPECT_EQ(box->m_rect, Moved(r, d));
        EXPECT_EQ(second->m_rect, Moved(other, d));
        // The dropped resize left the count at 0, so this one snapshot belongs to the move.
        EXPECT_EQ(doc.m_undo.Count(), 1);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(TrackerTest, OtherKeysDuringADragAreIgnored)
{
    Make(1.0f);
    const ElementRect r(200, 200, 300, 280);
    Box* box = AddSelected(r);
    const QPoint from = Centre(DeviceRect(box));
    const QPoint to = from + QPoint(20, 20);
    Press(from);
    MoveMouse(from, to);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    QTest::keyClick(view.get(), Qt::Key_Left);
    // Neither key ends the drag or takes it over.
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::Tracker);
    Release(to);
    // The offset is that of the mouse alone, so the Left key adds nothing, neither at once nor
    // after the release.
    EXPECT_EQ(box->m_rect, Moved(r, LogicalDelta(from, to)));
}

TEST_F(TrackerTest, EmptyingTheSelectionDuringADragEndsItWithoutChanges)
{
    Make(1.0f);
    const ElementRect r(200, 200, 300, 280);
    Box* box = AddSelected(r);
    const QPoint from = Centre(DeviceRect(box));
    Press(from);
    MoveMouse(from, from + QPoint(30, 30));
    // Both lists are emptied while the button is down. The element stays in the document, so its
    // rectangle can still be read afterwards.
    doc.m_tracker.RemoveAll();
    doc.m_selection.clear();
    Release(from + QPoint(30, 30));
    EXPECT_EQ(box->m_rect, r);
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
    // The release finds nothing to move and takes no snapshot either.
    EXPECT_EQ(doc.m_undo.Count(), 0);
}

TEST_F(TrackerTest, WithADrawingToolAPressOnTheSelectionDoesNotDrag)
{
    Make(1.0f);
    // The tool is set before the press, because the press decides which gesture begins.
    doc.m_nTool = kindRectangle;
    const ElementRect r(200, 200, 300, 280);
    Box* box = AddSelected(r);
    const QPoint from = Centre(DeviceRect(box));
    Press(from);
    // The point is the middle of a selected element, where a press without a drawing tool starts a
    // tracker drag.
    EXPECT_NE(view->GetGesture(), CLumettoView::Gesture::Tracker);
    MoveMouse(from, from + QPoint(30, 30));
    Release(from + QPoint(30, 30));
    EXPECT_EQ(box->m_rect, r);
}

// --- handles as drawn, hit areas and cursors ------------------------------------------

TEST_F(TrackerTest, HandlesAreDrawnOutsideAndHitExactlyWhereDrawn)
{
    for (float zoom : {0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        doc.m_tracker.RemoveAll();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        Make(zoom);
        Box* box = AddSelected(ElementRect(60, 60, 200, 160));
        Box* locked = AddSelected(ElementRect(60, 220, 180, 340), true);

        // The page is grabbed once and each handle pixel is then compared with the hit test, so
        // drawing and hitting are checked against each other, not just against the computed
        // rectangles.
        const QImage image = Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const PageMapping m = Mapping();
        // The handles of an unlocked element are black, those of a locked one red.
        for (auto [element, colour] : {std::pair<Box*, QRgb>{box, 0x000000}, {locked, 0xFF0000}}) {
            const QRect device = CMultiRectTracker::DeviceRect(m, element);
            const unsigned mask = doc.m_tracker.GetHandleMask(device);
            // All eight bits are set, so every handle is shown, even at a quarter zoom.
            EXPECT_EQ(mask, 0xFFu);
            for (int h = 0; h < 8; ++h) {
                SCOPED_TRACE(testing::Message() << "handle " << h);
                const QRect handle = doc.m_tracker.GetHandleRect(device, h);
                // Handles measure 5 by 5 pixels at every zoom, as their size is in pixels and does
                // not scale with the page.
                EXPECT_EQ(handle.size(), QSize(5, 5));
                // Outside the element but for the one pixel row it shares.
                EXPECT_LE(handle.intersected(device).width() * handle.intersected(device).height(), 5);
                // The last row and column belong to a QRect, so both loops run up to and including
                // them: 25 pixels for each handle.
                for (int y = handle.top(); y <= handle.bottom(); ++y) {
                    for (int x = handle.left(); x <= handle.right(); ++x) {
                        ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, colour) << x << "," << y;
                        ASSERT_EQ(doc.m_tracker.HitTest(m, QPoint(x, y)), h) << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(doc.m_tracker.HitTest(m, Centre(device)), CMultiRectTracker::hitMiddle);
            // Beyond the handles nothing is hit.
            const QRect outer = doc.m_tracker.GetTrueRect(device);
            // The outer rectangle includes the handles. One pixel to its left, at a height still
            // within it, must already hit nothing.
            EXPECT_EQ(doc.m_tracker.HitTest(m, QPoint(outer.left() - 1, outer.top() + 1)), CMultiRectTracker::hitNothing);
            EXPECT_EQ(doc.m_tracker.HitTest(m, QPoint(outer.right() + 1, outer.bottom())), CMultiRectTracker::hitNothing);
        }
    }
}

TEST_F(TrackerTest, SmallElementsShowOnlyTheCornerHandles)
{
    Make(1.0f);
    Box* box = AddSelected(ElementRect(200, 200, 215, 300));
    const QRect device = DeviceRect(box);
    // The width in pixels has to be under 20 for the reduced set of handles to be the right
    // expectation.
    ASSERT_LT(device.width(), 20);
    // The two parts make 0xAF: bits 0 to 3, 5 and 7 are set, 4 and 6 are clear. Six of the eight
    // handles remain on this narrow but tall element.
    EXPECT_EQ(doc.m_tracker.GetHandleMask(device), 0x0Fu | 0xA0u);
    // Where the top handle would be, the body is hit.
    EXPECT_EQ(doc.m_tracker.HitTest(Mapping(), QPoint(Centre(device).x(), device.top())), CMultiRectTracker::hitMiddle);
}

TEST_F(TrackerTest, CursorsFollowTheHandleUnderTheMouse)
{
    Make(1.0f);
    Box* box = AddSelected(ElementRect(200, 200, 320, 290));
    const struct {
        int hit;
        Qt::CursorShape shape;
    } cases[] = {
        {CMultiRectTracker::hitTopLeft, Qt::SizeFDiagCursor},
        {CMultiRectTracker::hitBottomRight, Qt::SizeFDiagCursor},
        {CMultiRectTracker::hitTopRight, Qt::SizeBDiagCursor},
        {CMultiRectTracker::hitBottomLeft, Qt::SizeBDiagCursor},
        {CMultiRectTracker::hitTop, Qt::SizeVerCursor},
        {CMultiRectTracker::hitBottom, Qt::SizeVerCursor},
        {CMultiRectTracker::hitLeft, Qt::SizeHorCursor},
        {CMultiRectTracker::hitRight, Qt::SizeHorCursor},
        {CMultiRectTracker::hitMiddle, Qt::SizeAllCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        // The middle is the body and not a handle, so it has no handle rectangle and the element's
        // centre is used.
        const QPoint at = c.hit == CMultiRectTracker::hitMiddle ? Centre(DeviceRect(box)) : HandleCentre(box, c.hit);
        // No button is held, so the move only updates the cursor and starts no drag.
        QTest::mouseMove(Port(), at);
        EXPECT_EQ(Port()->cursor().shape(), c.shape);
    }
    // Off the selection: the arrow, or the cross with a drawing tool.
    const QPoint off = view->ClientLPtoDP(QPoint(600, 600));
    QTest::mouseMove(Port(), off);
    EXPECT_EQ(Port()->cursor().shape(), Qt::ArrowCursor);
    doc.m_nTool = kindCircle;
    // The point is one pixel further on, so that the mouse really moves after the tool has
    // changed.
    QTest::mouseMove(Port(), off + QPoint(1, 0));
    EXPECT_EQ(Port()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(TrackerTest, TheFirstSelectedElementUnderThePointIsTheOneDragged)
{
    Make(1.0f);
    const ElementRect ra(200, 200, 300, 300), rb(250, 250, 350, 350);
    Box* a = AddSelected(ra);
    Box* b = AddSelected(rb);
    // On the overlap: a, added first, is hit; its handle drag resizes a.
    const QPoint overlap = view->ClientLPtoDP(QPoint(275, 275));
    EXPECT_EQ(doc.m_tracker.HitTest(Mapping(), overlap), CMultiRectTracker::hitMiddle);
    // The hit test records the element it found, so this is read after it. The tracker searches in
    // the order of adding, which is why a wins although b is at the head of the document's
    // selection.
    EXPECT_EQ(doc.m_tracker.GetCurrent(), a);
    // The handle lies just outside b's corner at (250, 250), and a covers 200 to 300 both ways, so
    // the handle falls on a's body.
    const QPoint from = HandleCentre(b, CMultiRectTracker::hitTopLeft);   // inside a
    ASSERT_TRUE(DeviceRect(a).contains(from));
    Drag(from, from + QPoint(10, 10));
    // The point lay on a's body, so both moved.
    const QPoint d = LogicalDelta(from, from + QPoint(10, 10));
    // The whole selection is shifted. Had b's handle won, a would have stayed and only b's left
    // and top edges would have changed.
    EXPECT_EQ(a->m_rect, Moved(ra, d));
    EXPECT_EQ(b->m_rect, Moved(rb, d));
}

}
