// Editing in the design view with the mouse and the keyboard: drawing new
// elements with the insert tools (clicks, drags, the small-drag rule,
// clamping), selecting by click and by rubber band, nudging with the arrow
// keys, the in-place text editor, double clicks, the right button's menus,
// the keys routed as commands, the status-bar texts and the cursor.

#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CMultiRectTracker.h"
#include "app/CMyEdit.h"
#include "app/CRulerView.h"
#include "app/CChildFrame.h"
#include "document/PageMapping.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/PointListShapes.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Cmd;

namespace {

// A document that keeps the commands the view was asked to run that these
// tests follow only as far as their routing (Options, Delete, Select All,
// Properties, Lock); what they do is tested with the editing commands.
class RecordingDoc : public CLumettoDoc {
public:
    // Command ids in the order they arrived. Reset() leaves this list alone, so a test that loops
    // over cases and checks it has to clear it itself.
    QList<int> m_routed;
};

// Stands in for the real view in the fixture. Only the five listed commands stop here; every other
// id goes on to CLumettoView and has its normal effect on the document.
class RecordingView : public CLumettoView {
public:
    // The document is kept a second time under its own type, because m_routed is not reachable
    // through CLumettoDoc. The view does not delete it: the fixture holds it as a member.
    explicit RecordingView(RecordingDoc* doc) : CLumettoView(doc), m_pDoc(doc) {}
    bool OnCmdMsg(int id) override
    {
        // Returning true reports the command as handled, and the base class never sees it. A
        // routed Delete therefore removes nothing, and a test can go on using its elements after
        // pressing the key.
        if (QList<int>{ID_TOOLS_OPTIONS, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_PROPERTIES, ID_LOCK}.contains(id)) {
            m_pDoc->m_routed << id;
            return true;
        }
        return CLumettoView::OnCmdMsg(id);
    }

private:
    RecordingDoc* m_pDoc;
};

// Lists compared as vectors: two empty lists compare without touching
// their (absent) storage.
std::vector<CElement*> Vec(const QList<CElement*>& list)
{
    return std::vector<CElement*>(list.begin(), list.end());
}

// A plain element with a chosen rectangle, fill and page.
CElement* MakeBox(ElementRect rect, bool filled, int page = 1, bool locked = false)
{
    // The box belongs to nobody yet. Callers hand it to Add(), after which the document's list
    // holds it and Reset() deletes it.
    auto* box = new CRectangle(rect.TopLeft(), rect.BottomRight());
    // The element stores the opposite of the parameter: filled = true gives m_bNoFill = 0. The hit
    // tests depend on this, as a filled box and an empty frame are picked by different rules.
    box->m_bNoFill = filled ? 0 : 1;
    box->m_nPage = page;
    box->m_bLocked = locked ? 1 : 0;
    return box;
}

// A zoom at which every logical unit has a pixel of its own, and a view that
// shows the whole page at it.
constexpr float kFineZoom = 1.5f;
// An 850 x 1100 page with its 50 units of desk on each side spans 950 x 1200 logical units, which
// is what the view has to hold at kFineZoom.
const QSize kLargeView(1300, 1300);

// Fixture with one document and one view, driven by synthetic mouse and key events. Members are
// built in the order written, so the settings folder and the message box recorder are in place
// before the document exists, and the document outlives the view that points to it. Tests call
// Make() before any helper that uses the view; those that loop over cases call Reset() first to
// drop the elements of the round before.
struct ViewInteractionTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    RecordingDoc doc;
    std::unique_ptr<CLumettoView> view;
    // What the properties pane was asked to show.
    QList<CElement*> shown;
    // The presenter that was installed before this fixture; Install() hands it back, and the
    // destructor puts it in place again.
    PropertiesPaneLink::Presenter previousPresenter;

    ViewInteractionTest()
    {
        // The lambda captures this, so it must not stay installed longer than the fixture lives.
        // It only notes the element's address; nothing is shown.
        previousPresenter = PropertiesPaneLink::Install([this](CLumettoDoc&, CElement& e) { shown << &e; });
    }
    ~ViewInteractionTest() override
    {
        // The view goes first, while the document it refers to and the recording presenter are
        // both still there.
        view.reset();
        PropertiesPaneLink::Install(previousPresenter);
        // A test's runner may hold references to local variables of the test body, which no longer
        // exist at this point.
        CLumettoView::SetContextMenuRunner(nullptr);
        ProcessEvents();
    }

    // Builds a fresh view on the same document, replacing an earlier one. The page size is stored
    // before the view is constructed, and the zoom is set once the view has its size and is shown.
    // Tool, current page and elements are not touched, so they may be set before or after.
    void Make(int width, int height, float zoom, QSize size = QSize(1000, 1000))
    {
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        // The new view is constructed before the assignment destroys the old one, so on a second
        // call two views refer to the document for a moment.
        view = std::make_unique<RecordingView>(&doc);
        view->resize(size);
        view->show();
        view->SetZoom(zoom);
        ProcessEvents();
    }
    // Takes every element away, with the selection and the undo steps.
    void Reset()
    {
        // The tracker and the selection hold plain pointers to the elements, so both are emptied
        // before the elements are deleted.
        doc.m_tracker.RemoveAll();
        doc.m_selection.clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        // Starts the undo count at zero again, which lets each case expect exact counts.
        doc.m_undo.Clear();
        doc.SetModifiedFlag(false);
        shown.clear();
    }
    // A background colour over the whole page.
    CElement* AddBackground()
    {
        auto* background = new CBkColor(0xFF336699, doc.m_nWidth, doc.m_nHeight);
        // The page begins at 50,50 in logical units, with the desk around it. For an 850 x 1100
        // page the rectangle becomes 50,50 to 900,1150.
        background->m_rect = ElementRect(50, 50, 50 + doc.m_nWidth, 50 + doc.m_nHeight);
        background->m_nPage = 1;
        return Add(background);
    }
    // Appends straight to the document's list, so no undo step is made and the document is not
    // marked as modified. The list runs from back to front: the element added last lies on top.
    CElement* Add(CElement* element)
    {
        doc.m_elements.append(element);
        return element;
    }
    // Selects without the mouse. The tracker and the selection list must name the same elements,
    // and they run in opposite orders: after Select(a) and Select(b) the selection reads b, a. The
    // rubber band test expects the same arrangement from the view.
    void Select(CElement* element)
    {
        doc.m_tracker.Add(element);
        doc.m_selection.prepend(element);
    }
    // Mouse events have to go to the viewport, the widget inside the scroll area that receives
    // them; key events go to the view itself, see Key().
    QWidget* Port() const { return view->viewport(); }
    QPoint LP(QPoint device) const { return view->ClientDPtoLP(device); }
    // A device point that maps exactly onto the logical point.
    QPoint DP(QPoint logical) const
    {
        // Converting to pixels and back may round to a neighbouring unit, so the 49 pixels within
        // 3 of the guess are tried until one maps back exactly. The search runs from the upper
        // left, so where a unit covers several pixels the first match in that order is taken.
        // Tests that expect exact logical numbers depend on this.
        const QPoint guess = view->ClientLPtoDP(logical);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (view->ClientDPtoLP(guess + QPoint(dx, dy)) == logical)
                    return guess + QPoint(dx, dy);
        // Happens when the zoom gives a unit no pixel of its own. The failure is not fatal,
        // because a function returning a value cannot use ASSERT; the guess is returned and the
        // test runs on, already marked as failed.
        ADD_FAILURE() << "no pixel maps onto " << logical.x() << "," << logical.y();
        return guess;
    }
    QPoint CentreOf(const CElement* e) const
    {
        // For a box from 120,120 to 200,180 this is the pixel of the logical point 160,150. On an
        // unfilled frame it lies in the empty middle, not on the outline.
        const ElementRect r = e->GetRect();
        return DP(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(Port(), Qt::LeftButton, mods, at);
    }
    void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, at);
    }
    void MoveMouse(QPoint from, QPoint to)
    {
        // Sends four moves at equal parts of the way, the last exactly at the end point. From
        // 300,200 to 420,330 they fall on 330,233, 360,265, 390,298 and 420,330. The button must
        // have been pressed before for this to be a drag.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(Port(), from + (to - from) * i / steps);
    }
    // The modifiers go with the press and the release only; the moves in between are sent without
    // them.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(from, mods);
        MoveMouse(from, to);
        Release(to, mods);
    }
    // Press and release at the same pixel with no move between, which the drawing tools must take
    // as "use the default size".
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(at, mods);
        Release(at, mods);
    }
    // What the window system delivers for a double click: a click, then a
    // press, the double click and the release.
    void DoubleClick(QPoint at)
    {
        Click(at);
        Press(at);
        QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, at);
        Release(at);
    }
    // A right press followed by the context-menu request it brings.
    void RightClick(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // QTest sends only the button events, so the menu request is built by hand. It comes after
        // the press, which selects and records what was hit, and before the release. sendEvent()
        // is synchronous, so the installed menu runner has finished when the release is sent.
        // Tests that call this install a runner first.
        QTest::mousePress(Port(), Qt::RightButton, mods, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, Port()->mapToGlobal(at), mods);
        QApplication::sendEvent(Port(), &menuEvent);
        QTest::mouseRelease(Port(), Qt::RightButton, mods, at);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Sent to the view rather than to Port(). Keys meant for the in-place editor are sent to
        // that widget directly instead.
        QTest::keyClick(view.get(), Qt::Key(key), mods);
    }
};

// --- drawing new elements --------------------------------------------------------------

TEST_F(ViewInteractionTest, AClickWithEachToolGivesItsDefaultSizeAndTheToolReturnsToThePointer)
{
    // The page size is part of each case because the text tool chooses its default size by it: 180
    // x 80 on 850 x 1100, but 120 x 60 on 850 x 600, since 600 is not more than 600.
    const struct {
        quint16 tool;
        int pageWidth, pageHeight;
        QSize size;
    } cases[] = {
        {kindLine, 850, 1100, {50, 50}},
        {kindRectangle, 850, 1100, {50, 50}},
        {kindCircle, 850, 1100, {50, 50}},
        {kindRhombus, 850, 1100, {50, 50}},
        {kindRectRound, 850, 1100, {50, 50}},
        {kindTriangle, 850, 1100, {50, 50}},
        {kindShapeArrowL, 850, 1100, {50, 50}},
        {kindShapeArrowR, 850, 1100, {50, 50}},
        {kindShapeSun, 850, 1100, {50, 50}},
        {kindCalloutBL, 850, 1100, {100, 50}},
        {kindCalloutBR, 850, 1100, {100, 50}},
        {kindShapeParallelo, 850, 1100, {100, 50}},
        {kindShapeExplosion, 850, 1100, {150, 150}},
        {kindShapeMoon, 850, 1100, {100, 75}},
        {kindShapeStar, 850, 1100, {75, 75}},
        {kindDbText, 850, 1100, {150, 30}},
        {kindText, 850, 1100, {180, 80}},
        {kindText, 350, 200, {120, 60}},
        // Both sides must exceed 600 for the larger text.
        {kindText, 850, 600, {120, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " page " << c.pageWidth << "x" << c.pageHeight);
        Reset();
        // A new view for each case, since the page size changes. The zoom is twice kFineZoom, so
        // DP() can find a pixel for the exact start point.
        Make(c.pageWidth, c.pageHeight, 3.0f);
        doc.m_nTool = c.tool;

        const QPoint start(200, 150);
        Click(DP(start));

        ASSERT_EQ(doc.m_elements.size(), 1);
        CElement* e = doc.m_elements.first();
        EXPECT_EQ(e->m_nKind, c.tool);
        // The clicked point becomes the top left corner and the default size extends right and
        // down: a callout of 100 x 50 clicked at 200,150 ends at 300,200.
        EXPECT_EQ(e->m_rect, ElementRect(200, 150, 200 + c.size.width(), 150 + c.size.height()));
        EXPECT_EQ(e->m_nPage, 1);
        EXPECT_EQ(doc.m_nTool, kindPointer);
        EXPECT_EQ(doc.m_selection, QList<CElement*>{e});
        EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{e});
        EXPECT_TRUE(doc.IsModified());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), e);
        // The preview pointer is empty again: the element now belongs to the document's list, and
        // the next press starts afresh.
        EXPECT_EQ(view->m_pNewElement, nullptr);
        if (c.tool == kindText) {
            EXPECT_EQ(e->m_strText, QStringLiteral("Double click to edit text"));
            const LogFont font = e->GetLogFont();
            EXPECT_EQ(font.lfFaceName, QStringLiteral("Arial Narrow"));
            // The font height follows the default size that was chosen: 24 for the text 180 wide,
            // 12 for the one 120 wide.
            EXPECT_EQ(font.lfHeight, c.size.width() == 180 ? 24 : 12);
            EXPECT_EQ(font.lfWeight, LogFont::FW_NORMAL);
            EXPECT_EQ(font.lfPitchAndFamily, LogFont::FF_SWISS);
        } else if (c.tool == kindDbText) {
            EXPECT_EQ(e->m_strText, QStringLiteral("<<TextFromDB>>"));
        }
    }
}

TEST_F(ViewInteractionTest, ADragGivesTheDraggedRectangleShownWhileDragging)
{
    // Zoom 1 will do here, as the points are chosen in pixels and the expected rectangle is worked
    // out from those same pixels with LP(). No unit needs a pixel of its own.
    Make(850, 1100, 1.0f);
    doc.m_nTool = kindCircle;
    const QPoint from(300, 200), to(420, 330);
    Press(from);
    MoveMouse(from, to);
    // The preview follows the mouse; nothing is in the publication yet.
    ASSERT_NE(view->m_pNewElement, nullptr);
    EXPECT_TRUE(doc.m_elements.isEmpty());
    // FromPoints is given the pressed point and the last move, so the preview must have reached
    // the end of the drag before the button is released.
    EXPECT_EQ(view->m_pNewElement->m_rect, ElementRect::FromPoints(LP(from), LP(to)));
    Release(to);

    ASSERT_EQ(doc.m_elements.size(), 1);
    EXPECT_EQ(doc.m_elements.first()->m_nKind, kindCircle);
    EXPECT_EQ(doc.m_elements.first()->m_rect, ElementRect::FromPoints(LP(from), LP(to)));
    EXPECT_EQ(view->m_pNewElement, nullptr);
    // The gesture has to end with the release; otherwise the next mouse move would still count as
    // part of this drag.
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
}

TEST_F(ViewInteractionTest, ADragEndingFarOutsideIsClampedToThePageAndHalfAnInch)
{
    // A 350 x 200 page: points stay within 0..450 and 0..300.
    const struct {
        // The start is logical, to give exact numbers in the result; the end is in pixels, so that
        // it can lie beyond the page or even outside the viewport with negative coordinates.
        QPoint fromLogical;
        QPoint toDevice;
        ElementRect expected;
    } cases[] = {
        {{100, 100}, {990, 990}, {100, 100, 450, 300}},
        {{300, 250}, {-60, -80}, {0, 0, 300, 250}},
    };
    // The upper limits are the page plus 50 units of desk on both sides: 350 + 100 = 450 and 200 +
    // 100 = 300. The second case drags up and to the left, so its start becomes the bottom right
    // corner and the clamped end 0,0 the top left.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toDevice.x() << "," << c.toDevice.y());
        Reset();
        Make(350, 200, 1.0f);
        doc.m_nTool = kindRectangle;
        Drag(DP(c.fromLogical), c.toDevice);
        ASSERT_EQ(doc.m_elements.size(), 1);
        EXPECT_EQ(doc.m_elements.first()->m_rect, c.expected);
    }
}

TEST_F(ViewInteractionTest, TheSmallDragRule)
{
    // A move of at most 2 units counts as none: no vertical move gives a
    // height of 50; no horizontal move gives the tool's width, and for
    // texts and some special shapes its height too.
    const struct {
        // Some cases traced. A star moved by 2,90 has no horizontal move, so it becomes 75 x 75
        // and the 90 is dropped; moved by 3,90 it is exactly 3 x 90. A rectangle moved by 1,200
        // takes only the width from the tool and is 50 x 200. A text moved by 300,1 is 300 x 50,
        // but by -2,-2 it gets the tool's 120 x 60, so the horizontal rule wins over the height of
        // 50.
        quint16 tool;
        QPoint move;
        QSize size;
    } cases[] = {
        {kindShapeStar, {40, 1}, {40, 50}},
        {kindShapeStar, {2, 90}, {75, 75}},
        {kindShapeStar, {3, 90}, {3, 90}},
        {kindText, {300, 1}, {300, 50}},
        {kindText, {1, 200}, {120, 60}},
        {kindText, {-2, -2}, {120, 60}},
        {kindRectangle, {1, 200}, {50, 200}},
        {kindRectangle, {60, -2}, {60, 50}},
        {kindShapeMoon, {0, 120}, {100, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " move " << c.move.x() << "," << c.move.y());
        Reset();
        Make(350, 200, 3.0f, QSize(1400, 1200));
        doc.m_nTool = c.tool;
        // From 60,60 the longest moves end at x = 360 and y = 260, inside the limits of 450 and
        // 300 for this page, so clamping does not affect the sizes.
        const QPoint start(60, 60);
        // Both ends need exact pixels: the rule turns on the difference between 2 and 3 units, and
        // a rounding error of one unit would change the result.
        Drag(DP(start), DP(start + c.move));
        ASSERT_EQ(doc.m_elements.size(), 1);
        EXPECT_EQ(doc.m_elements.first()->m_rect,
                  ElementRect(60, 60, 60 + c.size.width(), 60 + c.size.height()));
    }
}

TEST_F(ViewInteractionTest, CurvesTakeThePointsOfTheDragAndAClosedCurveClosesOnItsFirst)
{
    Make(850, 1100, 1.0f);
    // One view serves both tools. The tool is set again in each round because a finished curve
    // puts the pointer back.
    for (quint16 tool : {kindFreehandLine, kindClosedCurve}) {
        SCOPED_TRACE(tool);
        Reset();
        doc.m_nTool = tool;
        // These are pixels. The expected points are converted with LP(), as the curve stores
        // logical coordinates.
        const QList<QPoint> path = {{200, 200}, {240, 210}, {280, 260}, {230, 300}};
        Press(path[0]);
        for (int i = 1; i < path.size(); ++i)
            QTest::mouseMove(Port(), path[i]);
        // Released where the last move ended, which must not add that point a second time.
        Release(path.last());
        ASSERT_EQ(doc.m_elements.size(), 1);
        EXPECT_EQ(doc.m_nTool, kindPointer);
        QList<QPoint> points;
        if (tool == kindFreehandLine) {
            auto* line = dynamic_cast<CFreehandLine*>(doc.m_elements.first());
            ASSERT_NE(line, nullptr);
            // m_pPoints is a plain array whose length is m_nCount, so the count is the only bound
            // here. The coordinates are cut to whole numbers to compare with QPoint.
            for (int i = 0; i < line->m_nCount; ++i)
                points << QPoint(int(line->m_pPoints[i].x), int(line->m_pPoints[i].y));
        } else {
            auto* curve = dynamic_cast<CClosedCurve*>(doc.m_elements.first());
            ASSERT_NE(curve, nullptr);
            for (int i = 0; i < curve->m_nCount; ++i)
                points << QPoint(int(curve->m_pPoints[i].x), int(curve->m_pPoints[i].y));
        }
        // The expected list starts at path[1]: the point of the press is not stored, only those of
        // the moves. The freehand line therefore has three points, and the closed curve four, the
        // fourth repeating the first stored one.
        QList<QPoint> expected;
        for (int i = 1; i < path.size(); ++i)
            expected << LP(path[i]);
        if (tool == kindClosedCurve)
            expected << LP(path[1]);
        EXPECT_EQ(points, expected);
    }
    // A click that never moves makes no curve, and the tool stays.
    Reset();
    doc.m_nTool = kindFreehandLine;
    // The shape tools make an element of default size from the same click; a curve has no default,
    // so it needs at least one move.
    Click(QPoint(300, 300));
    EXPECT_TRUE(doc.m_elements.isEmpty());
    EXPECT_EQ(doc.m_nTool, kindFreehandLine);
}

TEST_F(ViewInteractionTest, NewElementsLieOnTheCurrentPageWithTheShadowLastAppliedToAll)
{
    // Count and current page are set before the view is made, so the view starts on page 2 and no
    // page change takes place during the test.
    doc.m_nPageCount = 2;
    doc.m_nCurrentPage = 2;
    Make(850, 1100, 1.0f);
    // The flag makes the view use the stored values. They are written directly here, without going
    // through the command that would normally store them.
    view->m_bShadowDefaults = true;
    view->m_shadowDefaults = ShadowSettings{1, 0x00112233, 77, 12, -4};
    doc.m_nTool = kindRectangle;
    Click(QPoint(300, 300));
    ASSERT_EQ(doc.m_elements.size(), 1);
    const CElement* e = doc.m_elements.first();
    EXPECT_EQ(e->m_nPage, 2);
    EXPECT_EQ(e->m_clrShadow, 0x00112233u);
    // The last four values given above arrive on the element as its colour, alpha and two offsets.
    // The odd numbers keep them from being mistaken for an element's own defaults.
    EXPECT_EQ(e->m_nShadowAlpha, 77);
    EXPECT_EQ(e->m_nShadowDX, 12);
    EXPECT_EQ(e->m_nShadowDY, -4);
    // Whether the shadow shows stays the element's own.
    EXPECT_EQ(e->m_bShadow, CRectangle(QPoint(), QPoint()).m_bShadow);
    // One undo step takes the element away again.
    ASSERT_EQ(doc.m_undo.Count(), 1);
    // A step holds the elements as they were before the change. The page was empty then, so the
    // list in the step is empty too.
    EXPECT_TRUE(doc.m_undo[0].isEmpty());
}

// --- selecting -------------------------------------------------------------------------------

TEST_F(ViewInteractionTest, AClickSelectsAFilledElementInFrontElseTheSmallest)
{
    // Elements from back to front; the click lands inside all of them.
    const struct {
        // The rule behind the cases: if the element in front is filled, it is taken at once.
        // Otherwise the smallest under the mouse wins, filled or not. In the fifth case the filled
        // box of 80 x 80 beats the frame of 200 x 200 in front of it, while in the fourth the
        // filled one of 300 x 300 loses to the same frame.
        const char* name;
        QList<std::pair<ElementRect, bool>> elements;   // rectangle, filled
        int expected;                                    // index, -1 none
    } cases[] = {
        {"two frames: the smaller", {{{100, 100, 400, 400}, false}, {{150, 150, 350, 350}, false}}, 1},
        {"smaller frame behind", {{{150, 150, 350, 350}, false}, {{100, 100, 400, 400}, false}}, 0},
        {"filled in front wins at once", {{{150, 150, 250, 250}, false}, {{100, 100, 400, 400}, true}}, 1},
        {"larger filled behind a frame loses", {{{100, 100, 400, 400}, true}, {{150, 150, 350, 350}, false}}, 1},
        {"smaller filled behind a frame wins", {{{180, 180, 260, 260}, true}, {{150, 150, 350, 350}, false}}, 0},
        {"a frame as large as the page is never taken", {{{50, 50, 900, 1150}, false}}, -1},
    };
    // The page does not change between the cases, so one view is enough and only the elements are
    // replaced.
    Make(850, 1100, kFineZoom, kLargeView);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        QList<CElement*> made;
        // Kept in the same order as the case lists them, so that the expected index can be used
        // directly on this list.
        for (const auto& [rect, filled] : c.elements)
            made << Add(MakeBox(rect, filled));
        Click(DP(QPoint(200, 200)));
        const QList<CElement*> expected = c.expected < 0 ? QList<CElement*>{} : QList<CElement*>{made[c.expected]};
        // Selection and tracker are both compared, as a click has to keep them in step. Vec() is
        // used because the last case expects empty lists.
        EXPECT_EQ(Vec(doc.m_selection), Vec(expected));
        EXPECT_EQ(Vec(doc.m_tracker.GetElements()), Vec(expected));
    }
}

TEST_F(ViewInteractionTest, AClickPassesOverBackgroundsAndOtherPagesAndEmptiesTheSelection)
{
    Make(850, 1100, kFineZoom, kLargeView);
    AddBackground();
    // Filled and right under the click, yet on page 2 while page 1 is shown. If pages were
    // ignored, this box would be selected.
    Add(MakeBox({150, 150, 250, 250}, true, 2));
    CElement* other = Add(MakeBox({500, 500, 600, 600}, true));
    // Something has to be selected beforehand, or an empty selection at the end would prove
    // nothing.
    Select(other);
    Click(DP(QPoint(200, 200)));
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
}

TEST_F(ViewInteractionTest, ARubberBandSelectsWhatLiesWhollyInsideAndCtrlAdds)
{
    Make(850, 1100, kFineZoom, kLargeView);
    CElement* a = Add(MakeBox({120, 120, 200, 180}, true));
    // It begins at x = 350, inside the first band, but ends at 600, beyond the band's edge at 400.
    // Overlapping is not enough.
    CElement* partly = Add(MakeBox({350, 120, 600, 200}, true));
    CElement* b = Add(MakeBox({220, 250, 300, 330}, false));
    Add(MakeBox({130, 300, 180, 340}, true, 2));                 // another page
    Add(MakeBox({250, 150, 250, 200}, true));                    // no width
    CElement* c = Add(MakeBox({600, 600, 700, 700}, true));

    // The band must begin where no element lies. A press on a selected element could start moving
    // it instead.
    Drag(DP(QPoint(100, 100)), DP(QPoint(400, 400)));
    // Head first into the tracker; the selection holds them the other way.
    EXPECT_EQ(doc.m_tracker.GetElements(), (QList<CElement*>{a, b}));
    EXPECT_EQ(doc.m_selection, (QList<CElement*>{b, a}));

    // With Ctrl the band adds; an element already selected is not added again.
    Drag(DP(QPoint(150, 100)), DP(QPoint(750, 750)), Qt::ControlModifier);
    // The second band runs from 150,100 to 750,750. It cuts through a, which begins at x = 120,
    // and a stays only because Ctrl keeps the old selection. It encloses b again, which must not
    // appear twice, and adds partly and c, both now wholly inside.
    EXPECT_EQ(doc.m_tracker.GetElements(), (QList<CElement*>{a, b, partly, c}));
    EXPECT_EQ(doc.m_selection, (QList<CElement*>{c, partly, b, a}));

    // Without Ctrl it replaces.
    Drag(DP(QPoint(590, 590)), DP(QPoint(710, 710)));
    EXPECT_EQ(doc.m_selection, QList<CElement*>{c});
}

TEST_F(ViewInteractionTest, ABandGivenUpWithEscapeIsAClickWhereItBegan)
{
    Make(850, 1100, kFineZoom, kLargeView);
    CElement* a = Add(MakeBox({120, 120, 200, 180}, true));
    // The press lands on a, which is not selected yet, so the gesture is a band and not a move of
    // the element.
    const QPoint from = DP(QPoint(150, 150));
    Press(from);
    MoveMouse(from, from + QPoint(200, 200));
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::RubberBand);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
    // The band itself could not have selected a, which reaches left of the band's start at x =
    // 150. So the selection must come from treating the gesture as a click at the starting point.
    EXPECT_EQ(doc.m_selection, QList<CElement*>{a});
    // The button is still down after Escape. The release that follows has no gesture left to
    // finish and must leave the selection alone.
    Release(from + QPoint(200, 200));
    EXPECT_EQ(doc.m_selection, QList<CElement*>{a});
}

// When an element goes (a drawing drag given up, a preview replaced), the
// area the view repaints holds every pixel the element had painted: balloon
// tails, shadows, turned corners and thick outlines included.
TEST_F(ViewInteractionTest, TheAreaRepaintedForAnElementHoldsAllItPainted)
{
    Make(850, 1100, 1.0f, kLargeView);
    // Each case holds a function rather than an element, so an element is made only when its turn
    // comes, after Reset() has cleared the one before.
    struct Case {
        const char* what;
        std::function<CElement*()> make;
    };
    // Gives the element what reaches past its plain rectangle: a turn, a thick outline, and a
    // shadow moved by 25 and 30 units.
    const auto styled = [](CElement* e, int angle, int width) {
        e->m_nPage = 1;
        e->m_nAngle = angle;
        e->m_nLineWidth = width;
        e->m_bShadow = 1;
        e->m_nShadowDX = 25;
        e->m_nShadowDY = 30;
        e->m_clrShadow = 0x000000;
        return e;
    };
    const Case cases[] = {
        {"balloon tail", [&] { return styled(new CCalloutBL(QPoint(200, 200), QPoint(500, 400)), 0, 2); }},
        {"turned balloon", [&] { return styled(new CCalloutBR(QPoint(200, 200), QPoint(500, 400)), 40, 2); }},
        {"turned box, thick outline", [&] { return styled(new CRectangle(QPoint(200, 200), QPoint(500, 300)), 30, 12); }},
        {"wide star", [&] { return styled(new CShapeStar(QPoint(200, 300), QPoint(600, 350)), 10, 3); }},
        {"sun", [&] { return styled(new CShapeSun(QPoint(300, 300), QPoint(450, 380)), 0, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The unique_ptr owns the element, though the document's list also points to it for a
        // while. The list has to be cleared before the round ends, or Reset() would delete the
        // element a second time.
        std::unique_ptr<CElement> e(c.make());
        Add(e.get());
        ProcessEvents();
        const QImage with = Port()->grab().toImage();
        doc.m_elements.clear();
        ProcessEvents();
        const QImage without = Port()->grab().toImage();
        // If the element left no trace in the picture, the check below would pass without testing
        // anything.
        ASSERT_NE(with, without);

        QRegion painted;
        {
            // The recorder lives only for this block, so it sees what the invalidation causes and
            // not the repaints that came before. The element has already left the document, and
            // only the area computed from it is repainted.
            const PaintRecorder recorder(Port());
            view->InvalidateElementArea(e.get());
            ProcessEvents();
            painted = recorder.Painted();
        }

        // Every pixel that differs between the two pictures must lie in the repainted region.
        // missed++ stands last in the condition, so it counts only pixels that fail the other
        // tests, and the first one is kept for the message.
        int missed = 0;
        QPoint first;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y) && !painted.contains(QPoint(x, y)) && missed++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(missed, 0) << "first left at " << first.x() << "," << first.y();
    }
}

// --- keys --------------------------------------------------------------------------------------

TEST_F(ViewInteractionTest, ArrowsNudgeUnlockedSelectedElementsAsOneUndoStep)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QPoint delta;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, {-1, 0}},
        {Qt::Key_Right, Qt::NoModifier, {1, 0}},
        {Qt::Key_Up, Qt::NoModifier, {0, -1}},
        {Qt::Key_Down, Qt::NoModifier, {0, 1}},
        {Qt::Key_Left, Qt::ControlModifier, {-10, 0}},
        {Qt::Key_Right, Qt::ControlModifier, {10, 0}},
        {Qt::Key_Up, Qt::ControlModifier, {0, -10}},
        {Qt::Key_Down, Qt::ControlModifier, {0, 10}},
    };
    Make(850, 1100, 1.0f);
    // The third rectangle belongs to the locked element, which is selected along with the other
    // two but must stay where it is.
    const ElementRect ra(100, 100, 150, 150), rb(300, 300, 380, 340), rl(500, 100, 550, 150);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " ctrl " << (c.mods != Qt::NoModifier));
        Reset();
        CElement* a = Add(MakeBox(ra, true));
        CElement* b = Add(MakeBox(rb, false));
        CElement* locked = Add(MakeBox(rl, true, 1, true));
        Select(a);
        Select(b);
        Select(locked);

        Key(c.key, c.mods);
        // All four sides shift by the same amount, so the check also shows that the size is kept.
        const auto moved = [&](const ElementRect& r) {
            return ElementRect(r.left + c.delta.x(), r.top + c.delta.y(), r.right + c.delta.x(), r.bottom + c.delta.y());
        };
        EXPECT_EQ(a->m_rect, moved(ra));
        EXPECT_EQ(b->m_rect, moved(rb));
        EXPECT_EQ(locked->m_rect, rl);
        EXPECT_TRUE(doc.IsModified());
        // One key press makes one step, however many elements moved.
        ASSERT_EQ(doc.m_undo.Count(), 1);
        // The first element in the step is a copy of a, still at its old place. If the step shared
        // the element with the document, it would show the moved rectangle.
        EXPECT_EQ(doc.m_undo[0][0]->m_rect, ra);
    }
}

TEST_F(ViewInteractionTest, AnElementTakenTwiceByCtrlIsNudgedOnce)
{
    Make(850, 1100, kFineZoom, kLargeView);
    CElement* a = Add(MakeBox({120, 120, 200, 180}, true));
    Click(CentreOf(a));
    ASSERT_EQ(doc.m_selection, QList<CElement*>{a});
    // The band encloses a once more while Ctrl keeps the selection. If a were then listed twice,
    // the arrow key would move it by 2, to 122 instead of 121.
    Drag(DP(QPoint(100, 100)), DP(QPoint(300, 300)), Qt::ControlModifier);
    EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{a});
    Key(Qt::Key_Right);
    EXPECT_EQ(a->m_rect, ElementRect(121, 120, 201, 180));
}

TEST_F(ViewInteractionTest, ArrowsWithNothingSelectedChangeNothing)
{
    Make(850, 1100, 1.0f);
    // The element is there but not selected, so the arrow key has nothing to work on. Neither an
    // empty undo step nor the modified mark may result.
    Add(MakeBox({120, 120, 200, 180}, true));
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.m_undo.Count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewInteractionTest, DeleteAndCtrlAGoToTheirCommandsAndTypingShowsASelectedText)
{
    Make(850, 1100, 1.0f);
    // With nothing selected the key still reaches its command; whether there is anything to delete
    // is not decided on the way there.
    Key(Qt::Key_Delete);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(doc.m_routed, (QList<int>{ID_EDIT_DELETE, ID_EDIT_SELECT_ALL}));

    CElement* text = Add(new CText(QPoint(100, 100), QPoint(300, 200)));
    text->m_nPage = 1;
    CElement* box = Add(MakeBox({400, 400, 500, 500}, true));
    shown.clear();
    // First a shape that holds no text: typing a letter must not bring up its properties.
    Select(box);
    Key(Qt::Key_K);
    EXPECT_TRUE(shown.isEmpty());

    doc.m_tracker.RemoveAll();
    // Changes the selection by hand. Tracker and selection are emptied together, as they have to
    // name the same elements.
    doc.m_selection.clear();
    Select(text);
    Key(Qt::Key_K);
    Key(Qt::Key_7);
    // Each key typed asks for the pane once, and digits count as typing just as letters do.
    EXPECT_EQ(shown, (QList<CElement*>{text, text}));
    // Ctrl with a letter is not typing.
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shown.size(), 2);
}

// --- double click and the in-place editor --------------------------------------------------------

TEST_F(ViewInteractionTest, DoubleClickOnATextEditsItInPlaceAndTheEditIsOneUndoStep)
{
    Make(850, 1100, kFineZoom, kLargeView);
    auto* text = new CText(QPoint(200, 200), QPoint(500, 300));
    text->m_nPage = 1;
    // The value 1 stands for centred text, as the editor's alignment below shows.
    text->m_nHAlign = 1;
    // The element separates lines with CR LF, while the editor works with a single LF. The text is
    // converted on the way in and back again when the edit ends.
    text->m_strText = QStringLiteral("Old words\r\nsecond line");
    Add(text);

    DoubleClick(CentreOf(text));
    CMyEdit* editor = view->GetInPlaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_nID, CMyEdit::kControlId);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Old words\nsecond line"));
    // Lengths are compared instead of the texts, since Qt returns a selection with its line breaks
    // replaced by paragraph separators.
    EXPECT_EQ(editor->textCursor().selectedText().size(), editor->toPlainText().size());
    // The editor covers the element's device rectangle and one pixel more on each side.
    EXPECT_EQ(editor->geometry(), CMultiRectTracker::DeviceRect(view->GetMapping(), text).adjusted(-1, -1, 1, 1));
    EXPECT_EQ(editor->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // The release after the double click keeps the text selected.
    EXPECT_EQ(doc.m_selection, QList<CElement*>{text});
    // Counted with the editor already open, so that the difference later is the step made by the
    // edit alone.
    const int undoBefore = doc.m_undo.Count();

    // Typing replaces the selected text; Enter starts a new line.
    QTest::keyClicks(editor, QStringLiteral("Hello"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("there"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();

    EXPECT_EQ(view->GetInPlaceEditor(), nullptr);
    // Escape ends the edit and keeps what was typed; it does not throw the text away. The new line
    // is stored as CR LF again.
    EXPECT_EQ(text->m_strText, QStringLiteral("Hello\r\nthere"));
    EXPECT_EQ(doc.m_undo.Count(), undoBefore + 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_selection, QList<CElement*>{text});
    EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{text});

    doc.Undo();
    ASSERT_EQ(doc.m_elements.size(), 1);
    // Read through the document's list and not through the old pointer, because undo steps hold
    // copies of the elements.
    EXPECT_EQ(doc.m_elements.first()->m_strText, QStringLiteral("Old words\r\nsecond line"));
}

TEST_F(ViewInteractionTest, TheInPlaceEditorShowsTheTextAsLargeAsThePageDrawsIt)
{
    // A text's height is its size in points: n / 72 inch on the page, at
    // the view's pixels per hundredth of an inch.
    const struct {
        float zoom;
        // The size in points goes straight into the font's lfHeight. For example, 36 points are
        // half an inch, or 50 logical units.
        int points;
    } cases[] = {{kFineZoom, 36}, {kFineZoom, 12}, {2.0f, 20}, {3.0f, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.points);
        Reset();
        Make(850, 1100, c.zoom, kLargeView);
        auto* text = new CText(QPoint(100, 100), QPoint(400, 200));
        text->m_nPage = 1;
        text->m_strText = QStringLiteral("Size");
        LogFont lf = text->GetLogFont();
        lf.lfHeight = c.points;
        text->SetFont(lf);
        Add(text);
        DoubleClick(CentreOf(text));
        CMyEdit* editor = view->GetInPlaceEditor();
        ASSERT_NE(editor, nullptr);
        // Points become hundredths of an inch, then pixels: 12 points give 12 * 100 / 72 = 16.67
        // units, multiplied by the view's vertical scale.
        const double pixels = c.points * 100.0 / 72.0 * view->GetMapping().ScaleY();
        // Pixel sizes are whole numbers, so rounding may take up to half a pixel.
        EXPECT_NEAR(editor->font().pixelSize(), pixels, 0.5);
        // The editor is closed before the next round, since Reset() deletes the text it is
        // editing.
        QTest::keyClick(editor, Qt::Key_Escape);
        ProcessEvents();
    }
}

TEST_F(ViewInteractionTest, TabEndsTheEditWithoutTypingIntoTheText)
{
    Make(850, 1100, kFineZoom, kLargeView);
    auto* text = new CText(QPoint(200, 200), QPoint(500, 300));
    text->m_nPage = 1;
    text->m_strText = QStringLiteral("Keep me");
    Add(text);
    DoubleClick(CentreOf(text));
    ASSERT_NE(view->GetInPlaceEditor(), nullptr);
    const int undoBefore = doc.m_undo.Count();
    // The editor opens with its whole text selected, so a Tab typed into it would replace "Keep
    // me" completely.
    QTest::keyClick(view->GetInPlaceEditor(), Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(view->GetInPlaceEditor(), nullptr);
    EXPECT_EQ(text->m_strText, QStringLiteral("Keep me"));
    EXPECT_FALSE(doc.IsModified());
    // The text as it was: no undo step either.
    EXPECT_EQ(doc.m_undo.Count(), undoBefore);
}

TEST_F(ViewInteractionTest, AnEditWhoseTextWentAwayChangesNothing)
{
    Make(850, 1100, kFineZoom, kLargeView);
    auto* text = new CText(QPoint(200, 200), QPoint(500, 300));
    text->m_nPage = 1;
    Add(text);
    DoubleClick(CentreOf(text));
    CMyEdit* editor = view->GetInPlaceEditor();
    ASSERT_NE(editor, nullptr);
    // The element goes while its editor is still open. From here on the text pointer must not be
    // used.
    doc.DeleteElement(text);
    // Taken after the deletion, so that a step made by the deletion itself is not counted against
    // the edit.
    const int undoBefore = doc.m_undo.Count();
    // The editor still takes keys although its element is gone. Ending the edit must then neither
    // bring the element back nor add a step.
    QTest::keyClicks(editor, QStringLiteral("lost"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(doc.m_undo.Count(), undoBefore);
    EXPECT_TRUE(doc.m_elements.isEmpty());
}

TEST_F(ViewInteractionTest, DoubleClickElsewhereRunsOptionsOrShowsProperties)
{
    Make(850, 1100, kFineZoom, kLargeView);
    AddBackground();
    CElement* box = Add(MakeBox({500, 500, 600, 600}, true));

    // On the background, and on the desk beside the page: Options.
    DoubleClick(DP(QPoint(200, 200)));
    DoubleClick(QPoint(5, 5));
    EXPECT_EQ(doc.m_routed, (QList<int>{ID_TOOLS_OPTIONS, ID_TOOLS_OPTIONS}));

    // On a shape: its properties, shown, and no undo step, as nothing
    // changed; the release keeps it selected.
    shown.clear();
    const int undoBefore = doc.m_undo.Count();
    DoubleClick(CentreOf(box));
    EXPECT_EQ(doc.m_undo.Count(), undoBefore);
    ASSERT_FALSE(shown.isEmpty());
    // Only the last entry is checked, because the first click of the double click already selects
    // the box and may show it too.
    EXPECT_EQ(shown.last(), box);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{box});
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
    EXPECT_EQ(view->GetInPlaceEditor(), nullptr);
}

TEST_F(ViewInteractionTest, DoubleAndRightClicksMeasureFramesAgainstThePage)
{
    // An unfilled frame is found under the mouse when it is smaller than
    // the page, however large the page is.
    const struct {
        int pageWidth, pageHeight;
        // The second frame is 300 x 300 on a page of 350 x 200, so it does not count as smaller
        // than the page. The first is far larger but lies on a page of 1100 x 1700 and is found.
        ElementRect frame;
        bool found;
    } cases[] = {
        {1100, 1700, {100, 100, 700, 1000}, true},
        {350, 200, {60, 60, 360, 360}, false},
        {350, 200, {60, 60, 200, 200}, true},
    };
    // Returning null means that nothing was chosen from the menu, so no command runs.
    CLumettoView::SetContextMenuRunner([](QMenu&, int, QPoint) -> QAction* { return nullptr; });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageWidth << "x" << c.pageHeight);
        Reset();
        // Reset() does not empty this list, and an entry left from an earlier case would spoil the
        // check below.
        doc.m_routed.clear();
        Make(c.pageWidth, c.pageHeight, kFineZoom, kLargeView);
        CElement* frame = Add(MakeBox(c.frame, false));
        const QPoint at = CentreOf(frame);

        DoubleClick(at);
        // The two outcomes exclude each other: a frame that is found shows its properties, and one
        // that is not leaves the double click to Options.
        EXPECT_EQ(doc.m_routed.contains(ID_TOOLS_OPTIONS), !c.found);
        EXPECT_EQ(shown.contains(frame), c.found);

        RightClick(at);
        EXPECT_EQ(view->m_bRightClickHit, c.found);
    }
}

// --- the right button ------------------------------------------------------------------------------

TEST_F(ViewInteractionTest, TheRightButtonPicksTheMenuByWhatLiesUnderIt)
{
    Make(850, 1100, kFineZoom, kLargeView);
    AddBackground();
    CElement* box = Add(MakeBox({300, 300, 400, 400}, false));

    QList<int> menus;
    // A QMap keeps its keys sorted, which is why the expected entries below are in alphabetical
    // order and not in the order of the menu.
    QMap<QString, bool> items;   // text without "&" -> enabled
    // The entry the runner is to pick, written as it appears without "&" but with any shortcut
    // text after the tab. If no entry matches, nothing is chosen.
    QString choose;
    // Takes the place of showing the menu: it notes which menu was asked for, lists its entries
    // and returns the one to run. It refers to the local variables above, so it is of use only
    // during this test.
    CLumettoView::SetContextMenuRunner([&](QMenu& menu, int menuId, QPoint) -> QAction* {
        menus << menuId;
        items.clear();
        QAction* chosen = nullptr;
        // A std::function, so that the lambda can call itself for submenus. Their entries land in
        // the same map, while the title of a submenu is not recorded.
        std::function<void(QMenu&)> walk = [&](QMenu& m) {
            for (QAction* a : m.actions()) {
                if (a->menu()) {
                    walk(*a->menu());
                    continue;
                }
                if (a->isSeparator())
                    continue;
                QString t = a->text();
                t.remove(QLatin1Char('&'));
                items.insert(t, a->isEnabled());
                if (t == choose)
                    chosen = a;
            }
        };
        walk(menu);
        return chosen;
    });

    // On an element: it is selected and the element menu shows.
    choose = QStringLiteral("Delete");
    RightClick(CentreOf(box));
    EXPECT_EQ(doc.m_selection, QList<CElement*>{box});
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
    ASSERT_EQ(menus, QList<int>{CLumettoView::kElementMenu});
    EXPECT_EQ(items.keys(), (QStringList{"Back", "Copy\tCtrl+C", "Cut\tCtrl+X", "Delete", "Front", "Lock",
                                         "One Step Back", "One Step Front", "Paste\tCtrl+V", "Properties...",
                                         "Unlock"}));
    EXPECT_TRUE(items.value("Delete"));
    // Paste is always enabled.
    EXPECT_TRUE(items.value("Paste\tCtrl+V"));
    // The returned action was carried out as a command, which the recording view kept without
    // deleting the box.
    EXPECT_EQ(doc.m_routed, QList<int>{ID_EDIT_DELETE});

    // On the background: nothing selected, the page menu.
    choose = QStringLiteral("Options...");
    RightClick(DP(QPoint(150, 150)));
    EXPECT_TRUE(doc.m_selection.isEmpty());
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[1], CLumettoView::kPageMenu);
    EXPECT_TRUE(items.contains("Undo\tCtrl+Z"));
    EXPECT_TRUE(items.contains("Zoom In\tCtrl+="));
    EXPECT_TRUE(items.contains("Select All\tCtrl+A"));
    // The background command's own text, as the Edit menu shows it.
    EXPECT_TRUE(items.contains("Select Background..."));
    EXPECT_TRUE(items.value("Zoom In\tCtrl+="));
    EXPECT_EQ(doc.m_routed, (QList<int>{ID_EDIT_DELETE, ID_TOOLS_OPTIONS}));

    // A right click with Ctrl beside the page keeps the selection, but
    // nothing lies under the cursor: the page menu.
    Click(CentreOf(box));
    ASSERT_EQ(doc.m_selection, QList<CElement*>{box});
    // With an empty text no entry matches, so the list of routed commands stays as it is.
    choose.clear();
    RightClick(QPoint(5, 5), Qt::ControlModifier);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{box});
    // The box is still selected, so the choice of menu cannot rest on the selection alone; it
    // depends on what the press found under the mouse.
    EXPECT_FALSE(view->m_bRightClickHit);
    EXPECT_EQ(menus.last(), CLumettoView::kPageMenu);
}

TEST_F(ViewInteractionTest, ARightPressOnlySelects)
{
    Make(850, 1100, kFineZoom, kLargeView);
    CElement* a = Add(MakeBox({120, 120, 200, 180}, true));
    CElement* b = Add(MakeBox({300, 300, 400, 400}, true));
    CLumettoView::SetContextMenuRunner([](QMenu&, int, QPoint) -> QAction* { return nullptr; });

    // A drawing tool draws nothing with the right button.
    doc.m_nTool = kindRectangle;
    const QPoint at = CentreOf(a);
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at);
    // Checked before the mouse moves: the right press alone must not begin a gesture, even with a
    // drawing tool active.
    EXPECT_EQ(view->GetGesture(), CLumettoView::Gesture::None);
    QTest::mouseMove(Port(), at + QPoint(80, 80));
    QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, at + QPoint(80, 80));
    // Still the two boxes from above. The tool is kept as well, since nothing was drawn that would
    // return it to the pointer.
    EXPECT_EQ(doc.m_elements.size(), 2);
    EXPECT_EQ(doc.m_nTool, kindRectangle);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{a});
    EXPECT_TRUE(view->m_bRightClickHit);

    // A selected element is not dragged by the right button.
    doc.m_nTool = kindPointer;
    const ElementRect before = a->m_rect;
    // The first part of the test left a selected. The same movement with the left button would
    // drag it, so the unchanged rectangle shows that the button makes the difference.
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseMove(Port(), at + QPoint(80, 80));
    QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, at + QPoint(80, 80));
    EXPECT_EQ(a->m_rect, before);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{a});
    Q_UNUSED(b);
}

// --- status texts, cursor, pages --------------------------------------------------------------------------

TEST(ViewStatusTextTest, PositionAndSizeInInchesAndCentimetres)
{
    // Never added to a document, as the two text functions are static and need no view either.
    CRectangle box(QPoint(100, 100), QPoint(300, 200));
    const struct {
        bool metric;
        QString position;
        QString size;
    } cases[] = {
        {false, "x,y: 1.00, 2.00 inch", "Size: 2.00 x 1.00 inch"},
        {true, "x,y: 2.54, 5.08 cm", "Size: 5.08 x 2.54 cm"},
    };
    for (const auto& c : cases) {
        // The position is measured from the page corner at 50,50 in hundredths of an inch: 150,250
        // gives 1.00 and 2.00 inch, times 2.54 for centimetres.
        EXPECT_EQ(CLumettoView::PositionPaneText(QPoint(150, 250), c.metric), c.position);
        EXPECT_EQ(CLumettoView::SizePaneText(&box, c.metric), c.size);
        // Without an element the text is a single blank and not an empty string.
        EXPECT_EQ(CLumettoView::SizePaneText(nullptr, c.metric), QStringLiteral(" "));
    }
    // Points on the desk left of or above the page are negative: (0 - 50) / 100 = -0.50 and (45 -
    // 50) / 100 = -0.05.
    EXPECT_EQ(CLumettoView::PositionPaneText(QPoint(0, 45), false), QStringLiteral("x,y: -0.50, -0.05 inch"));
}

// Has no document or view of its own: the application under test makes them, together with the
// frame whose panes are read.
struct ViewInteractionInFrameTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
};

TEST_F(ViewInteractionInFrameTest, MouseMovesSetThePositionAndSizePanesAndTheRulerMarkers)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CLumettoView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    CLumettoDoc* doc = view->GetDocument();
    // The unit is a global variable, so it is saved here and put back after the last check that
    // changes it.
    const int unit = g_bMetricUnits;

    const QPoint at(200, 150);
    // The event is built by hand and sent straight to the viewport with no button down, so it is
    // plain hovering at an exactly known point.
    const auto move = [&]() {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // Converted by the view itself, so the expected text holds at whatever zoom the application
    // starts with.
    const QPoint logical = view->ClientDPtoLP(at);

    g_bMetricUnits = 0;
    move();
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_XY), CLumettoView::PositionPaneText(logical, false));
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral(" "));

    auto* box = new CRectangle(QPoint(100, 100), QPoint(300, 200));
    box->m_nPage = doc->m_nCurrentPage;
    doc->m_elements.append(box);
    doc->m_tracker.Add(box);
    // The element is placed and selected directly in the document, which does not update the
    // panes. That is why the mouse has to move again before the size is read.
    doc->m_selection.prepend(box);
    move();
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral("Size: 2.00 x 1.00 inch"));
    g_bMetricUnits = 1;
    move();
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_SIZE), QStringLiteral("Size: 5.08 x 2.54 cm"));
    EXPECT_EQ(frame->GetPaneText(ID_INDICATOR_XY), CLumettoView::PositionPaneText(logical, true));
    g_bMetricUnits = unit;

    CChildFrame* child = frame->GetActiveFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->GetRuler(CRulerView::kHorizontal)->MarkerPositions().size() >= 1);
    // The ruler marks are kept in pixels of the view, not in logical units, so they equal the
    // mouse position itself.
    EXPECT_EQ(child->GetRuler(CRulerView::kHorizontal)->m_nMarkX, at.x());
    EXPECT_EQ(child->GetRuler(CRulerView::kVertical)->m_nMarkY, at.y());
    ProcessEvents();
}

TEST_F(ViewInteractionTest, TheCursorFollowsTheToolAndTheSelection)
{
    Make(850, 1100, kFineZoom, kLargeView);
    CElement* box = Add(MakeBox({300, 300, 400, 400}, true));
    Select(box);
    // Sends a move without a button and returns the shape the viewport has afterwards. The cursor
    // is set while the move is handled, so each check needs its own move.
    const auto hover = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), Port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Port(), &event);
        return Port()->cursor().shape();
    };
    EXPECT_EQ(hover(DP(QPoint(150, 150))), Qt::ArrowCursor);
    // The moving cursor appears here because the box is selected, not merely because it lies under
    // the mouse.
    EXPECT_EQ(hover(CentreOf(box)), Qt::SizeAllCursor);
    // The selection is still there; the active tool alone changes the cursor over the same empty
    // spot from the arrow to the cross.
    doc.m_nTool = kindCircle;
    EXPECT_EQ(hover(DP(QPoint(150, 150))), Qt::CrossCursor);
}

TEST_F(ViewInteractionTest, AnotherPageEmptiesTheSelection)
{
    doc.m_nPageCount = 3;
    Make(850, 1100, 1.0f);
    CElement* box = Add(MakeBox({300, 300, 400, 400}, true));
    Select(box);
    // Page 1 is already the current page, so asking for it again must leave the selection alone.
    view->SetCurrentPage(1);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{box});
    view->SetCurrentPage(3);
    EXPECT_EQ(doc.m_nCurrentPage, 3);
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
}

}
