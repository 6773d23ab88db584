// The design view's editing commands: alignment, size, centring, stacking
// order, delete, lock, rotation, select all, text styles, the merge of
// database texts, the clipboard with its private format, the publication
// size and Options, and the four messages from the properties pane and the
// picture dialogs.

#include "ElementTestSupport.h"
#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/COptionsGeneral.h"
#include "app/CTabView.h"
#include "app/ElementClipboard.h"
#include "elements/ImageEffectDispatch.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "document/CPubSizeDlg.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/TextElements.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "resources/CommandIds.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Cmd;

namespace {

// The clipboard belongs to the application object and is shared by the whole process, so what one
// test puts there is still present in the next unless it is cleared, as the first fixture does in
// its destructor.
QClipboard* Clipboard()
{
    return QGuiApplication::clipboard();
}

// QClipboard takes ownership of the mime object. Callers pass a fresh one from new, do not delete
// it, and build another for each paste.
void SetClipboard(QMimeData* mime)
{
    Clipboard()->setMimeData(mime);
}

// Copies the geometry out in list order, so that a comparison after Undo looks at values and does
// not depend on the same element objects still being in the document.
std::vector<ElementRect> RectsOf(const QList<CElement*>& list)
{
    std::vector<ElementRect> rects;
    for (const CElement* e : list)
        rects.push_back(e->GetRect());
    return rects;
}

// Keeps the pointers themselves, so a comparison checks both the order of the elements and that
// they are the very same objects.
std::vector<CElement*> Vec(const QList<CElement*>& list)
{
    return std::vector<CElement*>(list.begin(), list.end());
}

// The caller owns the new element until Add or Pick hands it to a document. An element that is not
// handed on has to be deleted by hand.
CElement* Box(ElementRect r, int page = 1, bool locked = false)
{
    auto* box = new CRectangle(r.TopLeft(), r.BottomRight());
    box->m_nPage = page;
    box->m_bLocked = locked ? 1 : 0;
    return box;
}

CElement* DbText(ElementRect r, const QString& field, const QString& text, bool locked = false)
{
    auto* e = new CDbText(r.TopLeft(), r.BottomRight());
    e->m_nPage = 1;
    e->m_strDbField = field;
    e->m_strText = text;
    e->m_bLocked = locked ? 1 : 0;
    return e;
}

CText* Text(ElementRect r, int weight)
{
    auto* e = new CText(r.TopLeft(), r.BottomRight());
    e->m_nPage = 1;
    // lf is a local copy, so the changed weight reaches the element through SetFont and not
    // before. The tests use 400 for normal and 700 for bold.
    LogFont lf = e->GetLogFont();
    lf.lfWeight = weight;
    e->SetFont(lf);
    return e;
}

QImage Pixels(int w, int h, QRgb colour)
{
    // A QImage built from a size starts with undefined pixels, hence the fill. The ARGB32 format
    // keeps the alpha byte of the colour, which the opacity test reads back.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A view on its own document, without a main frame: commands reach the view
// and then its document, as RouteCommand sends them.
struct ViewCommandsTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the settings folder and the
    // message box recorder are in place before the document exists and outlast it.
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;
    // What the properties pane was asked to show (null: the blank page) and
    // whether to show the bar.
    QList<std::pair<CElement*, bool>> shown;
    // The presenter that was installed before this fixture, kept so that the destructor can put it
    // back.
    PropertiesPaneLink::PanePresenter previousPane;

    ViewCommandsTest()
    {
        // The recorder goes in before the view is built, so a request made during the view's
        // construction is caught as well. The lambda holds this, so it must not stay installed
        // longer than the fixture lives.
        previousPane = PropertiesPaneLink::InstallPane(
            [this](CLumettoDoc*, CElement* e, bool bShowBar) { shown.append({e, bShowBar}); });
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(800, 600);
    }
    ~ViewCommandsTest() override
    {
        // The view points at doc and has to go first. The pane recorder is still installed at that
        // moment and can take a last request. Pending events are then run while doc still exists,
        // because members are destroyed after this body.
        view.reset();
        PropertiesPaneLink::InstallPane(previousPane);
        Clipboard()->clear();
        ProcessEvents();
    }

    CElement* Add(CElement* e)
    {
        // The document's list runs from back to front, so an appended element is the frontmost
        // one. From here on the document's list holds the element, and Reset deletes it from
        // there.
        doc.m_elements.append(e);
        return e;
    }
    // Selects the elements in the order given: the last one given stands at
    // the selection's head.
    void Select(std::initializer_list<CElement*> elements)
    {
        // Nothing is cleared first: a second Select adds to what is already selected. Use Reset,
        // or assign m_selection, to start afresh.
        for (CElement* e : elements) {
            doc.m_tracker.Add(e);
            // The two lists run in opposite directions. After Select({a, b, c}) the selection
            // reads c, b, a, while the tracker was given a, b, c.
            doc.m_selection.prepend(e);
        }
    }
    // Gives each case of a table a fresh start on the same document. The lists that merely point
    // at elements are emptied before the elements are deleted. The page size, page count, current
    // page and tool are left as they are, so a test that changes them has to set them again.
    void Reset()
    {
        doc.m_tracker.RemoveAll();
        doc.m_selection.clear();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.m_undo.Clear();
        doc.m_redo.Clear();
        doc.SetModifiedFlag(false);
        shown.clear();
        boxes.Clear();
    }
    // The result tells whether the command was taken. Tests wrap it in ASSERT_TRUE where the
    // checks that follow would mean nothing without it.
    bool Run(int id) { return view->RouteCommand(id); }
    QStringList BoxTexts() const { return boxes.Texts(); }
};

} // namespace

// --- alignment, size and centring ------------------------------------------------------------

TEST_F(ViewCommandsTest, GroupCommandsMoveEverySelectedElementAndCanBeUndone)
{
    // A, B (locked) and C selected in that order: C at the head, A at the
    // tail. The page is 850 x 1100.
    const ElementRect a0(100, 100, 200, 150), b0(300, 200, 350, 300), c0(150, 400, 400, 420);
    // The three rectangles together span x 100 to 400 and y 100 to 420, so Center uses x 250 and
    // Middle y 260: A, 100 wide, lands on 200 to 300, and C, 20 high, on 250 to 270. The centring
    // commands bring the middle of each element to x 475 or y 600, which is half of 850 and 1100
    // plus 50, since the page starts at 50,50 in element coordinates. The size commands keep the
    // top left corner and change the far edges.
    const struct {
        const char* name;
        int id;
        ElementRect a, b, c;
    } cases[] = {
        {"align left", ID_ALIGN_LEFT, {100, 100, 200, 150}, {100, 200, 150, 300}, {100, 400, 350, 420}},
        {"align right", ID_ALIGN_RIGHT, {300, 100, 400, 150}, {350, 200, 400, 300}, {150, 400, 400, 420}},
        {"align center", ID_ALIGN_CENTER, {200, 100, 300, 150}, {225, 200, 275, 300}, {125, 400, 375, 420}},
        {"align top", ID_ALIGN_TOP, {100, 100, 200, 150}, {300, 100, 350, 200}, {150, 100, 400, 120}},
        {"align bottom", ID_ALIGN_BOTTOM, {100, 370, 200, 420}, {300, 320, 350, 420}, {150, 400, 400, 420}},
        {"align middle", ID_ALIGN_MIDDLE, {100, 235, 200, 285}, {300, 210, 350, 310}, {150, 250, 400, 270}},
        // The size of A, the element selected first.
        {"same width", ID_SAME_WIDTH, a0, {300, 200, 400, 300}, {150, 400, 250, 420}},
        {"same height", ID_SAME_HEIGHT, a0, {300, 200, 350, 250}, {150, 400, 400, 450}},
        {"same size", ID_SAME_SIZE, a0, {300, 200, 400, 250}, {150, 400, 250, 450}},
        {"centre horizontally", ID_CENTER_HORIZONTALLY, {425, 100, 525, 150}, {450, 200, 500, 300},
         {350, 400, 600, 420}},
        {"centre vertically", ID_CENTER_VERTICALLY, {100, 575, 200, 625}, {300, 550, 350, 650},
         {150, 590, 400, 610}},
        {"centre both", ID_CENTER_BOTH, {425, 575, 525, 625}, {450, 550, 500, 650}, {350, 590, 600, 610}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CElement* a = Add(Box(a0));
        // B is locked to show that a lock does not keep an element out of these commands. It is
        // moved and sized like the others and is still locked afterwards.
        CElement* b = Add(Box(b0, 1, true));
        CElement* cc = Add(Box(c0));
        Select({a, b, cc});

        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(a->GetRect(), c.a);
        EXPECT_EQ(b->GetRect(), c.b);
        EXPECT_EQ(cc->GetRect(), c.c);
        EXPECT_TRUE(b->m_bLocked);
        // One step covers the whole group, however many elements it changed.
        EXPECT_EQ(doc.m_undo.Count(), 1);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_selection.size(), 3);

        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        // From Undo on, the elements are looked up in the document again, and a, b and cc are no
        // longer used. The selection and the tracker are both emptied, so neither refers to an
        // element from before the step.
        EXPECT_EQ(RectsOf(doc.m_elements), (std::vector<ElementRect>{a0, b0, c0}));
        EXPECT_TRUE(doc.m_selection.isEmpty());
        EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
        ASSERT_TRUE(Run(ID_EDIT_REDO));
        EXPECT_EQ(doc.m_elements[0]->GetRect(), c.a);
    }
}

TEST_F(ViewCommandsTest, AlignmentReferencesFollowTheirRules)
{
    // Left edges of 10000 and more align at 9999, where the search starts.
    CElement* far1 = Add(Box({10000, 100, 10100, 200}));
    // Both elements lie beyond the start value, so neither left edge lowers it. They move to 9999
    // and keep their widths: 100 gives a right edge of 10099, and 50 gives 10049.
    CElement* far2 = Add(Box({12000, 300, 12050, 400}));
    Select({far1, far2});
    Run(ID_ALIGN_LEFT);
    EXPECT_EQ(far1->GetRect(), ElementRect(9999, 100, 10099, 200));
    EXPECT_EQ(far2->GetRect(), ElementRect(9999, 300, 10049, 400));

    // A rectangle with no height adds nothing to the union that Center
    // takes the middle of.
    Reset();
    CElement* box = Add(Box({100, 100, 200, 200}));
    // Center takes x 150, the middle of the box alone, and the flat one, 200 wide, goes to 50 to
    // 250. Had it counted, the union would run from 100 to 700 and the middle would be 400.
    CElement* flat = Add(Box({500, 300, 700, 300}));
    Select({flat, box});
    Run(ID_ALIGN_CENTER);
    EXPECT_EQ(box->GetRect(), ElementRect(100, 100, 200, 200));
    EXPECT_EQ(flat->GetRect(), ElementRect(50, 300, 250, 300));

    // Nothing selected: nothing happens.
    Reset();
    Add(Box({100, 100, 200, 200}));
    // These commands return before taking a snapshot when the selection is empty. Rotation
    // differs: it takes its step even then, as its own test shows.
    for (int id : {ID_ALIGN_LEFT, ID_SAME_SIZE, ID_CENTER_BOTH, ID_MOVE_TO_FRONT, ID_EDIT_DELETE}) {
        Run(id);
        EXPECT_EQ(doc.m_undo.Count(), 0) << id;
        EXPECT_FALSE(doc.IsModified()) << id;
    }
}

// --- stacking order ------------------------------------------------------------------------------

TEST_F(ViewCommandsTest, StackingCommandsMoveOnlyTheElementSelectedLast)
{
    // Index 0 is the back of the page. The background keeps that place, so Move To Back puts y at
    // index 1, directly in front of it. In the last case x changes places with the background,
    // which is then sent behind again: the order ends as it began, yet an undo step is taken and
    // the document is marked, so changed is true there.
    const struct {
        const char* name;
        int id;
        int head;                // index in [bg, x, y, z] of the selection's head
        std::vector<int> order;  // the list afterwards
        bool changed;
    } cases[] = {
        {"front", ID_MOVE_TO_FRONT, 2, {0, 1, 3, 2}, true},
        {"back", ID_MOVE_TO_BACK, 2, {0, 2, 1, 3}, true},
        {"one step front", ID_MOVE_ONE_STEP_FRONT, 2, {0, 1, 3, 2}, true},
        {"one step back", ID_MOVE_ONE_STEP_BACK, 2, {0, 2, 1, 3}, true},
        // The frontmost has no successor: nothing at all happens.
        {"one step front at the front", ID_MOVE_ONE_STEP_FRONT, 3, {0, 1, 2, 3}, false},
        // Just in front of the background: the background goes back behind.
        {"one step back onto the background", ID_MOVE_ONE_STEP_BACK, 1, {0, 1, 2, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto* bg = new CBkColor(0xFF336699, doc.m_nWidth, doc.m_nHeight);
        // The background has to be on the same page as the boxes to take part in their stacking
        // order.
        bg->m_nPage = 1;
        CElement* all[] = {Add(bg), Add(Box({100, 100, 200, 200})), Add(Box({150, 150, 250, 250})),
                           Add(Box({200, 200, 300, 300}))};
        // Another element selected first: only the head moves.
        CElement* other = c.head == 1 ? all[3] : all[1];
        // The element under test is given last and so becomes the head. The other one is selected
        // too, and its place in the expected order shows that it was not moved.
        Select({other, all[c.head]});

        Run(c.id);
        std::vector<CElement*> expected;
        for (int i : c.order)
            expected.push_back(all[i]);
        EXPECT_EQ(Vec(doc.m_elements), expected);
        EXPECT_EQ(doc.m_undo.Count(), c.changed ? 1 : 0);
        EXPECT_EQ(doc.IsModified(), c.changed);
    }
}

// --- delete, cut and merge leave locked elements in place -------------------------------------------

TEST_F(ViewCommandsTest, DeleteRemovesTheUnlockedSelectionOnce)
{
    CElement* a = Add(Box({100, 100, 200, 200}));
    CElement* b = Add(Box({300, 300, 400, 400}, 1, true));
    CElement* c = Add(Box({500, 500, 600, 600}));
    CElement* untouched = Add(Box({700, 700, 800, 800}));
    Select({a, b, c});
    // The selection now reads c, b, a, a. Deletion has to cope with the repeated pointer, since
    // freeing a twice would corrupt the heap.
    doc.m_selection.append(a);   // named twice, removed once

    Run(ID_EDIT_DELETE);
    // The locked b survives although it was selected, and it leaves the selection along with the
    // deleted ones.
    EXPECT_EQ(Vec(doc.m_elements), (std::vector<CElement*>{b, untouched}));
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
    ASSERT_FALSE(shown.isEmpty());
    // A null element asks the pane for its blank page, so that it no longer shows a deleted
    // element. The false leaves the bar as it is.
    EXPECT_EQ(shown.last(), std::make_pair(static_cast<CElement*>(nullptr), false));
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_TRUE(doc.IsModified());

    Run(ID_EDIT_UNDO);
    EXPECT_EQ(doc.m_elements.size(), 4);

    // Clear Selection is the same command; Cut copies first.
    Reset();
    CElement* d = Add(Box({100, 100, 200, 200}));
    Select({d});
    Run(ID_EDIT_CUT);
    EXPECT_TRUE(doc.m_elements.isEmpty());
    // The element is already gone from the document here. The clipboard holds a written copy of it
    // and not a pointer, which is why the paste below can still bring it back.
    EXPECT_TRUE(Clipboard()->mimeData()->hasFormat(g_cfElements));
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(doc.m_elements.size(), 1);
    // A paste shifts the elements by 10 to the right and 10 down, so 100,100 becomes 110,110.
    EXPECT_EQ(doc.m_elements[0]->GetRect(), ElementRect(110, 110, 210, 210));
    // The pointer from before Cut is no longer valid. The pasted element is a new object and has
    // to be fetched from the document.
    d = doc.m_elements[0];
    doc.m_selection = {d};
    Run(ID_EDIT_CLEAR_SELECTION);
    EXPECT_TRUE(doc.m_elements.isEmpty());
}

TEST_F(ViewCommandsTest, MergeJoinsDatabaseTextsInTheOrderSelected)
{
    CElement* first = Add(DbText({100, 100, 200, 130}, "0", "<<First>>"));
    CElement* last = Add(DbText({300, 100, 380, 130}, "1", "<<Last>>", true));
    CElement* city = Add(DbText({100, 200, 150, 230}, "2", "<<City>>"));
    // The element selected first receives the merge, and the rest follow in the order of
    // selection. That is the selection list read from its tail to its head.
    Select({first, last, city});

    // The first merge in a view shows a hint, and the answer has to be ready before the command
    // runs.
    boxes.Answer(IDOK);
    Run(ID_MERGE_DBTEXTS);
    EXPECT_EQ(BoxTexts(), QStringList{CLumettoView::kMergeHintText});
    // Field numbers are joined with a hyphen and the visible texts with a plus sign, both in the
    // same order.
    EXPECT_EQ(first->m_strDbField, QStringLiteral("0-1-2"));
    EXPECT_EQ(first->m_strText, QStringLiteral("<<First>>+<<Last>>+<<City>>"));
    // Wider by all three widths.
    EXPECT_EQ(first->GetRect(), ElementRect(100, 100, 430, 130));
    // The locked one stays; the others are gone.
    EXPECT_EQ(Vec(doc.m_elements), (std::vector<CElement*>{first, last}));
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_TRUE(doc.IsModified());

    // The hint comes once per view; the width stops at the page's width
    // taken as a coordinate.
    boxes.Clear();
    CElement* wide = Add(DbText({600, 300, 800, 330}, "3", "<<Zip>>"));
    // The selection was emptied by the first merge, so wide is now the one selected first. The
    // element merged before brings its whole field list along, which gives 3-0-1-2.
    Select({wide, first});
    Run(ID_MERGE_DBTEXTS);
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(wide->m_strDbField, QStringLiteral("3-0-1-2"));
    // Unlimited, the right edge would reach 800 + 200 + 330 = 1330. It stops at 850, the page
    // width used directly as a coordinate, without the 50 by which the page is set in.
    EXPECT_EQ(wide->GetRect(), ElementRect(600, 300, 850, 330));
}

// --- lock and rotation -------------------------------------------------------------------------

TEST_F(ViewCommandsTest, LockCommandsTakeNoUndoStep)
{
    CElement* a = Add(Box({100, 100, 200, 200}));
    // On page 2 and not selected, so it tells the commands for the selection apart from those for
    // the whole document.
    CElement* b = Add(Box({300, 300, 400, 400}, 2));
    Select({a});

    Run(ID_LOCK);
    EXPECT_TRUE(a->m_bLocked);
    EXPECT_FALSE(b->m_bLocked);
    EXPECT_EQ(doc.m_undo.Count(), 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_FALSE(shown.isEmpty());
    // The pane is shown the element again after the lock, so that what it displays matches the new
    // state.
    EXPECT_EQ(shown.last().first, a);

    // Every page.
    Run(ID_LOCK_ALL);
    EXPECT_TRUE(b->m_bLocked);
    Run(ID_UNLOCK);
    EXPECT_FALSE(a->m_bLocked);
    EXPECT_TRUE(b->m_bLocked);
    Run(ID_UNLOCK_ALL);
    EXPECT_FALSE(b->m_bLocked);
    EXPECT_EQ(doc.m_undo.Count(), 0);
}

// What the README says of a lock: Undo of any step gives every element back
// unlocked, Redo gives back the elements as they were when undone.
TEST_F(ViewCommandsTest, UndoOfAnotherElementsStepUnlocksAndRedoBringsTheLockBack)
{
    CElement* a = Add(Box({100, 100, 200, 200}));
    CElement* b = Add(Box({300, 300, 400, 400}));
    Select({a});
    Run(ID_LOCK);
    // Select adds to the selection, so b joins a and becomes its head.
    Select({b});
    ASSERT_TRUE(Run(ID_ROTATE_CLOCKWISE));
    ASSERT_EQ(doc.m_elements.size(), 2);
    // Makes sure the lock is really set when the rotation's step is taken. Without that, finding
    // the element unlocked after Undo would prove nothing.
    ASSERT_TRUE(doc.m_elements[0]->m_bLocked);

    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_FALSE(doc.m_elements[0]->m_bLocked);
    EXPECT_EQ(doc.m_elements[0]->GetRect(), ElementRect(100, 100, 200, 200));
    // The second element shows that Undo did take the rotation back, so the missing lock above is
    // not the result of a command that did nothing.
    EXPECT_EQ(doc.m_elements[1]->m_nAngle, 0);

    ASSERT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_TRUE(doc.m_elements[0]->m_bLocked);
    EXPECT_EQ(doc.m_elements[1]->m_nAngle, -45);
}

TEST_F(ViewCommandsTest, RotationStepsByFortyFiveDegreesWithinAFullTurn)
{
    // Clockwise subtracts 45 and anticlockwise adds 45, and a result beyond 360 in either
    // direction is brought back by one full turn. So -360 - 45 = -405 becomes -45, and 320 + 45 =
    // 365 becomes 5. The sign is kept: a negative angle is not turned into its positive equal.
    const struct {
        int start, id, result;
    } cases[] = {
        {-320, ID_ROTATE_CLOCKWISE, -5},   // -365 wraps
        {0, ID_ROTATE_CLOCKWISE, -45},
        {-360, ID_ROTATE_CLOCKWISE, -45},
        {320, ID_ROTATE_ANTICLOCKWISE, 5},
        {360, ID_ROTATE_ANTICLOCKWISE, 45},
        {-45, ID_ROTATE_ANTICLOCKWISE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.id);
        Reset();
        // The box is locked, and the rotation still applies to it.
        CElement* a = Add(Box({100, 100, 200, 200}, 1, true));
        a->m_nAngle = c.start;
        Select({a});
        Run(c.id);
        EXPECT_EQ(a->m_nAngle, c.result);
        EXPECT_EQ(doc.m_undo.Count(), 1);
        EXPECT_TRUE(doc.IsModified());
    }
    // A snapshot also with nothing selected, and nothing else.
    Reset();
    Run(ID_ROTATE_CLOCKWISE);
    // The step is taken before the command looks at the selection, whereas the modified mark
    // depends on an element having been turned.
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_FALSE(doc.IsModified());
}

// --- select all, properties, text styles ----------------------------------------------------------

TEST_F(ViewCommandsTest, SelectAllTakesTheCurrentPageWithoutBackgrounds)
{
    auto* bg = new CBkColor(0xFF336699, doc.m_nWidth, doc.m_nHeight);
    bg->m_nPage = 1;
    Add(bg);
    CElement* a = Add(Box({100, 100, 200, 200}));
    Add(Box({100, 100, 200, 200}, 2));
    // A locked element is selected like the others. What is left out is the background and the box
    // on page 2.
    CElement* locked = Add(Box({300, 300, 400, 400}, 1, true));

    Run(ID_EDIT_SELECT_ALL);
    // The last in the list stands at the head, as if selected last.
    EXPECT_EQ(Vec(doc.m_selection), (std::vector<CElement*>{locked, a}));
    // The tracker lists the elements in document order, the reverse of the selection list.
    EXPECT_EQ(Vec(doc.m_tracker.GetElements()), (std::vector<CElement*>{a, locked}));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(doc.IsModified());

    // Properties shows the bar for one element only.
    Run(ID_EDIT_PROPERTIES);
    EXPECT_TRUE(shown.isEmpty());
    // Properties goes by the selection list, so replacing that list is enough here, although the
    // tracker still holds both elements.
    doc.m_selection = {a};
    Run(ID_EDIT_PROPERTIES);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], std::make_pair(a, true));
}

TEST_F(ViewCommandsTest, TextStylesToggleEachPlainTextFromItsOwnState)
{
    CText* bold = Text({100, 100, 300, 150}, 700);
    CText* normal = Text({100, 200, 300, 250}, 400);
    CElement* db = Add(DbText({100, 300, 300, 350}, "0", "<<Name>>"));
    Add(bold);
    Add(normal);
    Select({bold, normal, db});

    // The style is enabled because plain texts are selected. It is unchecked although one of them
    // is bold: the check comes from a state the view keeps from its last toggle, and nothing has
    // been toggled yet.
    const CCmdUI before = view->QueryCommand(ID_TEXT_BOLD);
    EXPECT_TRUE(before.m_bEnabled);
    EXPECT_EQ(before.m_nCheck, 0);

    Run(ID_TEXT_BOLD);
    // The texts are not brought to a common style. Each one flips its own: 700 becomes 400 and 400
    // becomes 700. The database text keeps its default weight.
    EXPECT_EQ(bold->GetLogFont().lfWeight, 400);
    EXPECT_EQ(normal->GetLogFont().lfWeight, 700);
    EXPECT_EQ(db->GetLogFont().lfWeight, LogFont::DefaultTextFont().lfWeight);
    // The check follows the text toggled last: the one selected first.
    EXPECT_EQ(view->m_bLastBold, 0);
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_TRUE(doc.IsModified());

    Run(ID_TEXT_ITALIC);
    Run(ID_TEXT_UNDERLINE);
    EXPECT_EQ(bold->GetLogFont().lfItalic, 1);
    EXPECT_EQ(normal->GetLogFont().lfUnderline, 1);
    EXPECT_EQ(db->GetLogFont().lfItalic, 0);
    const CCmdUI italic = view->QueryCommand(ID_TEXT_ITALIC);
    EXPECT_TRUE(italic.m_bEnabled);
    // Both texts started upright, so the last one toggled turned italic and the check is set.
    EXPECT_EQ(italic.m_nCheck, 1);
    EXPECT_EQ(doc.m_undo.Count(), 3);

    // Database texts alone do not enable the styles.
    doc.m_selection = {db};
    EXPECT_FALSE(view->QueryCommand(ID_TEXT_UNDERLINE).m_bEnabled);
    // Paste is always enabled.
    EXPECT_TRUE(view->QueryCommand(ID_EDIT_PASTE).m_bEnabled);
}

// --- clipboard -----------------------------------------------------------------------------------

TEST_F(ViewCommandsTest, CopyAndPasteGiveTheSameElementsWhateverFileWasReadBefore)
{
    // The lock, fill colour and angle are set to unusual values to show what a paste carries over.
    // Colour and angle come through, and the lock is dropped.
    CElement* box = Add(Box({100, 100, 200, 160}, 1, true));
    box->m_clrFill = 0xFF12AB34;
    box->m_nAngle = 45;
    CElement* field = Add(DbText({300, 300, 500, 340}, "2", "<<City>>"));
    Select({box, field});
    Run(ID_EDIT_COPY);

    const QMimeData* mime = Clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The private format is the sole one offered. No text or picture goes along for other
    // programs.
    EXPECT_EQ(mime->formats(), QStringList{g_cfElements});
    EXPECT_EQ(g_cfElements, QStringLiteral("Quendry_PrintApp"));
    // The first four bytes hold the layout number, low byte first, so they read as 2, the value
    // g_nElementStreamFlag has after each paste below. The explicit length is needed because the
    // literal contains zero bytes.
    EXPECT_TRUE(mime->data(g_cfElements).startsWith(QByteArray("\x02\x00\x00\x00", 4)));
    EXPECT_FALSE(doc.IsModified());

    // The clipboard is filled once, above, and pasted under three states of the process-wide
    // version numbers. The outcome must be the same each time, because the stream carries its own
    // layout number and must not be read by whatever the last publication left behind.
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"no publication read", [] {}},
        {"after a version-199 publication",
         [] {
             QFile file(FixturePath(QStringLiteral("publication-v199.kvdf")));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // This document ends with the lambda, so what can reach the following paste from it
             // is the global state.
             CLumettoDoc older;
             QString error;
             ASSERT_TRUE(older.ReadFromBytes(file.readAll(), &error)) << error.toStdString();
         }},
        {"with the globals at an older layout",
         [] {
             g_nFileVersion = 199;
             g_nElementStreamFlag = 1;
         }},
    };
    // The globals go back as they were, whatever happens below.
    struct Globals {
        // The values are read when the local variable globals is built, so it has to stand ahead
        // of the loop that changes them. Its destructor also runs when an ASSERT leaves the test
        // early.
        int version = g_nFileVersion;
        int flag = g_nElementStreamFlag;
        ~Globals()
        {
            g_nFileVersion = version;
            g_nElementStreamFlag = flag;
        }
    } globals;
    doc.m_nPageCount = 2;
    // The elements were copied on page 1. Pasting on page 2 shows that they take the current page
    // and not the one in the stream.
    doc.m_nCurrentPage = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        boxes.Clear();
        // A drawing tool is chosen first, so that the return to the pointer can be seen.
        doc.m_nTool = kindRectangle;
        doc.SetModifiedFlag(false);
        const int undoBefore = doc.m_undo.Count();
        const qsizetype countBefore = doc.m_elements.size();

        Run(ID_EDIT_PASTE);
        EXPECT_TRUE(boxes.Texts().isEmpty());
        ASSERT_EQ(doc.m_elements.size(), countBefore + 2);
        // In the stream's order, the selection's head first.
        CElement* pastedField = doc.m_elements[countBefore];
        CElement* pastedBox = doc.m_elements[countBefore + 1];
        EXPECT_EQ(pastedField->m_nKind, kindDbText);
        EXPECT_EQ(pastedBox->m_nKind, kindRectangle);
        EXPECT_EQ(pastedBox->GetRect(), ElementRect(110, 110, 210, 170));
        EXPECT_EQ(pastedBox->m_clrFill, 0xFF12AB34u);
        EXPECT_EQ(pastedBox->m_nAngle, 45);
        EXPECT_FALSE(pastedBox->m_bLocked);
        EXPECT_EQ(pastedField->GetRect(), ElementRect(310, 310, 510, 350));
        EXPECT_EQ(pastedField->m_strDbField, QStringLiteral("2"));
        EXPECT_EQ(pastedField->m_strText, QStringLiteral("<<City>>"));
        EXPECT_EQ(pastedBox->m_nPage, 2);
        EXPECT_EQ(pastedField->m_nPage, 2);
        EXPECT_EQ(g_nElementStreamFlag, 2);
        // The pasted elements become the selection, the pointer tool comes
        // back, and one Undo takes them away.
        EXPECT_EQ(Vec(doc.m_selection), (std::vector<CElement*>{pastedBox, pastedField}));
        EXPECT_EQ(doc.m_tracker.GetElements().size(), 2);
        EXPECT_EQ(doc.m_nTool, kindPointer);
        EXPECT_TRUE(doc.IsModified());
        // The undo list holds at most kUndoDepth steps. Once it is full, a further step leaves the
        // count as it is.
        EXPECT_EQ(doc.m_undo.Count(), std::min(undoBefore + 1, CLumettoDoc::kUndoDepth));
        Run(ID_EDIT_UNDO);
        EXPECT_EQ(doc.m_elements.size(), countBefore);
    }
}

// Copy and Paste write and read the elements under the wait cursor (a busy
// page takes a moment), and leave the arrow.
TEST_F(ViewCommandsTest, CopyAndPasteWorkUnderTheWaitCursor)
{
    // The probe's list is static and shared between tests, so it is emptied before each part that
    // looks at it.
    WaitCursorProbe::Seen().clear();
    CElement* probe = Add(new WaitCursorProbe(1, {100, 100, 200, 200}));
    Select({probe});
    Run(ID_EDIT_COPY);
    EXPECT_EQ(WaitCursorProbe::Seen(), QStringList{QStringLiteral("write: wait")});
    // A null override cursor means the wait cursor was taken off again. An override left behind
    // would stay on for the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    WaitCursorProbe::Seen().clear();
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(doc.m_elements.size(), 2);
    EXPECT_EQ(WaitCursorProbe::Seen(), QStringList{QStringLiteral("read: wait")});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ViewCommandsTest, DuplicatePutsTheCopiesBesideTheElements)
{
    CElement* a = Add(Box({100, 100, 200, 200}));
    Select({a});
    Run(ID_EDIT_DUPLICATE_SELECTION);
    ASSERT_EQ(doc.m_elements.size(), 2);
    EXPECT_EQ(doc.m_elements[1]->GetRect(), ElementRect(110, 110, 210, 210));
    EXPECT_EQ(Vec(doc.m_selection), std::vector<CElement*>{doc.m_elements[1]});
    // The one pasted element is shown in the pane.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), std::make_pair(doc.m_elements[1], false));
}

TEST_F(ViewCommandsTest, ADamagedElementStreamChangesNothing)
{
    CElement* a = Add(Box({100, 100, 200, 200}));
    // The streams are built directly, without Copy, so that they can be altered before they reach
    // the clipboard.
    const QByteArray good = WriteElementClipboardStream({a});
    QByteArray unknownFlag = good;
    unknownFlag[0] = 7;
    // The length is given because the literal contains zero bytes. It is split before CNope
    // because C is a hex digit and would otherwise be read as part of the escape in front of it.
    // The zeros appended next give the reader enough data, so the unknown class is what stops it
    // and not the end of the stream.
    QByteArray unknownClass("\x02\x00\x00\x00\x01\x00\xff\xff\x00\x00\x05\x00" "CNope", 17);
    unknownClass.append(QByteArray(80, '\0'));
    const QByteArray hugeCount("\x02\x00\x00\x00\xff\xff\xff\xff\xff\x7f", 10);
    auto* farAway = Box({5000000, 100, 5000100, 200});
    const QByteArray outside = WriteElementClipboardStream({farAway});
    // This box was written to a stream but was not added to the document, so it has to be deleted
    // here.
    delete farAway;

    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"cut short", good.left(good.size() - 5)},
        {"unknown layout", unknownFlag},
        {"unknown class", unknownClass},
        {"count beyond the data", hugeCount},
        {"far outside the page", outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        auto* mime = new QMimeData;
        mime->setData(g_cfElements, c.data);
        // Text is offered beside the damaged stream. If the view fell back to it after the
        // failure, a text element would turn up in the document.
        mime->setText(QStringLiteral("not taken"));
        SetClipboard(mime);
        Run(ID_EDIT_PASTE);
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].text, CLumettoView::kUnexpectedErrorText);
        EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONERROR));
        // The stream is accepted or refused as a whole: no element read before the error stays
        // behind, no undo step is taken and the document is not marked.
        EXPECT_EQ(Vec(doc.m_elements), std::vector<CElement*>{a});
        EXPECT_EQ(doc.m_undo.Count(), 0);
        EXPECT_FALSE(doc.IsModified());
    }

    // The format announced without data: neither it nor the text is taken.
    auto* empty = new QMimeData;
    empty->setData(g_cfElements, QByteArray());
    empty->setText(QStringLiteral("not taken"));
    SetClipboard(empty);
    boxes.Clear();
    Run(ID_EDIT_PASTE);
    // Empty data is passed over without a message, while the damaged streams above report an
    // error.
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(doc.m_elements.size(), 1);
}

TEST_F(ViewCommandsTest, PastedTextAndPicturesFromOtherProgramsBecomeElements)
{
    // A pasted text starts at 60,60, which is 10 inside the page corner at 50,50. Very short texts
    // share a box of 90 by 60, and twenty characters get 110 by 70. The long text is held to the
    // page: on one of 300 by 200 its box ends at 50 + 300 = 350 and 50 + 200 = 250. The text
    // itself is kept whole, except that it stops at a zero character.
    const struct {
        const char* name;
        int pageWidth, pageHeight;
        QString text;
        QString kept;
        ElementRect rect;
    } cases[] = {
        {"twenty characters", 850, 1100, QString(20, QLatin1Char('x')), QString(20, QLatin1Char('x')),
         {60, 60, 170, 130}},
        {"short text", 850, 1100, QStringLiteral("Hi"), QStringLiteral("Hi"), {60, 60, 150, 120}},
        {"long text on a small page", 300, 200, QString(400, QLatin1Char('y')), QString(400, QLatin1Char('y')),
         {60, 60, 350, 250}},
        {"up to the terminating zero", 850, 1100, QStringLiteral("abc") + QChar(0) + QStringLiteral("def"),
         QStringLiteral("abc"), {60, 60, 150, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Reset leaves the page size alone, so each case sets its own.
        doc.m_nWidth = c.pageWidth;
        doc.m_nHeight = c.pageHeight;
        doc.m_nCurrentPage = 1;
        CElement* kept = Add(Box({400, 400, 450, 450}));
        Select({kept});
        auto* mime = new QMimeData;
        mime->setText(c.text);
        SetClipboard(mime);

        Run(ID_EDIT_PASTE);
        ASSERT_EQ(doc.m_elements.size(), 2);
        CElement* text = doc.m_elements[1];
        EXPECT_EQ(text->m_nKind, kindText);
        EXPECT_EQ(text->m_strText, c.kept);
        EXPECT_EQ(text->GetRect(), c.rect);
        EXPECT_EQ(text->m_nPage, 1);
        // Unlike pasted elements, pasted text does not become the selection: the box chosen before
        // stays selected.
        EXPECT_EQ(Vec(doc.m_selection), std::vector<CElement*>{kept});
        EXPECT_TRUE(doc.IsModified());
        // Undo takes the pasted text away, and only it.
        Run(ID_EDIT_UNDO);
        ASSERT_EQ(doc.m_elements.size(), 1);
        EXPECT_EQ(doc.m_elements[0]->GetRect(), ElementRect(400, 400, 450, 450));
    }

    // Text and a picture in one paste give two elements.
    Reset();
    doc.m_nWidth = 850;
    doc.m_nHeight = 1100;
    doc.m_nCurrentPage = 2;
    doc.m_nPageCount = 2;
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("caption"));
    mime->setImageData(Pixels(40, 30, 0xFF0000FF));
    SetClipboard(mime);
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(doc.m_elements.size(), 2);
    EXPECT_EQ(doc.m_elements[0]->m_nKind, kindText);
    auto* picture = dynamic_cast<CQdImage*>(doc.m_elements[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_nKind, kindPicture);
    EXPECT_EQ(picture->m_nPage, 2);
    EXPECT_EQ(picture->m_nWidth, 40);
    EXPECT_EQ(picture->m_nHeight, 30);
    // The corner is checked and the far edges are not, so this test makes no promise about the
    // size at which a picture is shown.
    EXPECT_EQ(picture->GetRect().TopLeft(), QPoint(60, 60));
    EXPECT_EQ(doc.m_nTool, kindPointer);
    // The text and the picture each take a step of their own, so it needs two Undos to remove
    // both.
    EXPECT_EQ(doc.m_undo.Count(), 2);
}

// --- publication size and options ------------------------------------------------------------------

TEST_F(ViewCommandsTest, ChangePublicationSizeAndOptionsRunTheirDialogsForTheView)
{
    CElement* a = Add(Box({150, 150, 250, 250}));
    QStringList dialogs;
    // The responder takes the place of a user at a modal dialog, and what it returns is the
    // dialog's result. The size dialog is closed by a real click, so that its own OK handling
    // runs, while the options dialog is noted and rejected.
    const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
        if (auto* size = qobject_cast<CPubSizeDlg*>(&d)) {
            dialogs << QStringLiteral("size");
            EXPECT_EQ(size->m_nCurWidth, 850);
            QTest::mouseClick(size->OkButton(), Qt::LeftButton);   // Interchange
            return d.result();
        }
        if (qobject_cast<COptionsSheet*>(&d))
            dialogs << QStringLiteral("options");
        return int(QDialog::Rejected);
    });
    Run(ID_EDIT_CHANGE_PUBLICATION_SIZE);
    Run(ID_TOOLS_OPTIONS);
    // The responder refers to local variables, so the previous one is put back before they go out
    // of scope.
    SetDialogResponder(previous);

    EXPECT_EQ(dialogs, (QStringList{"size", "options"}));
    EXPECT_EQ(doc.m_nWidth, 1100);
    EXPECT_EQ(doc.m_nHeight, 850);
    // Elements scale with the page, measured from its corner at 50,50. Across, the factor is
    // 1100/850: 100 becomes 129.4 and 200 becomes 258.8, which give 179 and 308. Down, it is
    // 850/1100: 77.3 and 154.5 give 127 and 204. Fractions are cut off.
    EXPECT_EQ(a->GetRect(), ElementRect(179, 127, 308, 204));
    EXPECT_TRUE(doc.IsModified());
}

// --- messages ------------------------------------------------------------------------------------

TEST_F(ViewCommandsTest, ApplyPropertiesHandsTheHeadElementToThePaneByItsKind)
{
    struct Call {
        const char* op;
        CElement* element;
        int wParam;
        QWidget* window;
    };
    std::vector<Call> calls;
    // Each pane operation changes the element, as a page with a new value
    // does.
    PropertiesPaneLink::Appliers appliers;
    appliers.applyText = [&](CElement& e) {
        calls.push_back({"text", &e, 0, nullptr});
        ++e.m_nLineWidth;
    };
    appliers.applyDbText = [&](CElement& e) {
        calls.push_back({"db", &e, 0, nullptr});
        ++e.m_nLineWidth;
    };
    appliers.applyLine = [&](CElement& e) {
        calls.push_back({"line", &e, 0, nullptr});
        ++e.m_nLineWidth;
    };
    // Shapes and pictures share this operation, which is the one that also receives a parameter
    // and a window.
    appliers.applyShape = [&](CElement& e, int w, QWidget* window) {
        calls.push_back({"shape", &e, w, window});
        ++e.m_nLineWidth;
    };
    // The operations refer to the local list calls, so the previous set has to be installed again
    // at the end of the test.
    const PropertiesPaneLink::Appliers previous = PropertiesPaneLink::InstallAppliers(appliers);

    auto* line = new CLine(QPoint(100, 100), QPoint(300, 100));
    auto* picture = new CQdImage(QPoint(60, 60), QPoint(100, 100), Pixels(4, 4, 0xFF0000FF), 850, 1100, 1);
    // The same message is sent in each case. The opacity parameter and the window are passed on
    // for the picture alone. The plain box goes to the same operation with 0 and no window.
    const struct {
        CElement* element;
        const char* op;
        int wParam;     // what the pane gets for wParam PROP_APPLY_OPACITY
        bool window;    // the view's window is handed on
    } cases[] = {
        {Text({100, 100, 200, 150}, 400), "text", 0, false},
        {DbText({100, 200, 200, 250}, "0", "<<A>>"), "db", 0, false},
        {line, "line", 0, false},
        {picture, "shape", PROP_APPLY_OPACITY, true},
        {Box({300, 300, 400, 400}), "shape", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        Add(c.element);
        CElement* other = Add(Box({500, 500, 600, 600}));
        // The second element in the selection shows that the message concerns the head: exactly
        // one call must come out.
        doc.m_selection = {c.element, other};
        calls.clear();
        doc.SetModifiedFlag(false);
        const int undoBefore = doc.m_undo.Count();
        EXPECT_EQ(view->HandleViewMessage(WM_APPLY_PROPERTIES, PROP_APPLY_OPACITY, 0), 0);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_STREQ(calls[0].op, c.op);
        EXPECT_EQ(calls[0].element, c.element);
        EXPECT_EQ(calls[0].wParam, c.wParam);
        EXPECT_EQ(calls[0].window, c.window ? static_cast<QWidget*>(view.get()) : nullptr);
        EXPECT_EQ(doc.m_undo.Count(), std::min(undoBefore + 1, CLumettoDoc::kUndoDepth));
        EXPECT_TRUE(doc.IsModified());
    }
    // Nothing selected: nothing at all.
    doc.m_selection.clear();
    calls.clear();
    // The steps from the table are cleared, so that a count of 0 afterwards proves none was added.
    doc.m_undo.Clear();
    doc.SetModifiedFlag(false);
    view->HandleViewMessage(WM_APPLY_PROPERTIES, 0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(doc.m_undo.Count(), 0);
    EXPECT_FALSE(doc.IsModified());
    PropertiesPaneLink::InstallAppliers(previous);
}

TEST_F(ViewCommandsTest, ShadowForAllKeepsEachElementsShadowSwitch)
{
    CElement* on = Add(Box({100, 100, 200, 200}));
    on->m_bShadow = 1;
    // This one is on page 2, and nothing is selected: the message reaches the whole document,
    // whatever the selection or the current page.
    CElement* off = Add(Box({100, 100, 200, 200}, 2));
    off->m_bShadow = 0;
    ShadowSettings settings;
    settings.bShadow = 1;
    settings.clrShadow = 0x00112233;
    settings.nAlpha = 99;
    settings.nDepthX = -4;
    settings.nDepthY = 12;

    // The message carries the address of the record in its last parameter, so the record has to
    // live until the call returns.
    EXPECT_EQ(view->HandleViewMessage(WM_APPLY_SHADOW_ALL, 0, reinterpret_cast<qintptr>(&settings)), 0);
    for (CElement* e : {on, off}) {
        EXPECT_EQ(e->m_clrShadow, 0x00112233u);
        EXPECT_EQ(e->m_nShadowAlpha, 99);
        EXPECT_EQ(e->m_nShadowDX, -4);
        EXPECT_EQ(e->m_nShadowDY, 12);
    }
    EXPECT_EQ(on->m_bShadow, 1);
    EXPECT_EQ(off->m_bShadow, 0);
    // The view keeps the settings as its defaults, the shadow switch included, although the switch
    // is not copied to the elements.
    EXPECT_TRUE(view->m_bShadowDefaults);
    EXPECT_EQ(view->m_shadowDefaults.nAlpha, 99);
    EXPECT_EQ(view->m_shadowDefaults.bShadow, 1);
    // The elements change and the document is marked, but there is no undo step for this message.
    EXPECT_EQ(doc.m_undo.Count(), 0);
    EXPECT_TRUE(doc.IsModified());

    // The same settings again change nothing.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(view->HandleViewMessage(WM_APPLY_SHADOW_ALL, 0, reinterpret_cast<qintptr>(&settings)), 0);
    EXPECT_FALSE(doc.IsModified());

    // Without a record nothing happens; nor with an unknown message.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(view->HandleViewMessage(WM_APPLY_SHADOW_ALL, 0, 0), 0);
    EXPECT_EQ(view->HandleViewMessage(WM_USER + 9, 1, 1), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewCommandsTest, ImageEffectsGoToTheSelectedPicture)
{
    auto* picture = new CQdImage(QPoint(60, 60), QPoint(100, 100), Pixels(40, 20, 0xFFFF0000), 850, 1100, 1);
    picture->m_nPage = 1;
    Add(picture);
    // The picture was given a square of 40 by 40 but its pixels are 40 by 20, so the rectangle is
    // reduced to the picture's proportions.
    ASSERT_EQ(picture->GetRect(), ElementRect(60, 60, 100, 80));
    Select({picture});

    // Rotate Right turns the pixels and the rectangle about its centre.
    view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, ImageEffectDispatch::kRotateRight, 0);
    EXPECT_EQ(picture->m_nWidth, 20);
    EXPECT_EQ(picture->m_nHeight, 40);
    // The centre stays at 80,70 while the sides change places: 20 wide gives 70 to 90, and 40 high
    // gives 50 to 90.
    EXPECT_EQ(picture->GetRect(), ElementRect(70, 50, 90, 90));
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_TRUE(doc.IsModified());
    // Once the page that sent it is done, the pane is brought up to date
    // with the picture (it loads the new rectangle and keeps its page).
    QList<CElement*> synced;
    const PropertiesPaneLink::PaneSyncer previousSyncer =
        PropertiesPaneLink::InstallSyncer([&](CLumettoDoc*, CElement* e) { synced << e; });
    view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, ImageEffectDispatch::kRotateLeft, 0);
    EXPECT_EQ(picture->GetRect(), ElementRect(60, 60, 100, 80));
    // The pane is not brought up to date within the call but by a queued event, so the syncer has
    // to stay installed until events have been processed.
    EXPECT_TRUE(synced.isEmpty());
    ProcessEvents();
    PropertiesPaneLink::InstallSyncer(previousSyncer);
    EXPECT_EQ(synced, QList<CElement*>{picture});
    EXPECT_EQ(doc.m_undo.Count(), 2);

    // An installed dispatcher gets every effect with its settings; while a
    // backup is held no further step is taken.
    struct Call {
        CQdImage* picture;
        int code;
        const ImageEffectParams* params;
        QWidget* view;
    };
    std::vector<Call> calls;
    const auto previous = ImageEffectDispatch::Install(
        [&](CQdImage& p, int code, const ImageEffectParams* params, QWidget* w) { calls.push_back({&p, code, params, w}); });
    int block = 0;
    // The address is what matters here. The dispatcher records and compares it and does not read
    // through it, so a plain int will do.
    const auto* params = reinterpret_cast<const ImageEffectParams*>(&block);
    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 1);
    EXPECT_TRUE(picture->m_bBackup);
    NotifyView(WM_APPLY_IMAGE_EFFECT, 2000, reinterpret_cast<qintptr>(params));   // no active view: nothing
    view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, 2000, reinterpret_cast<qintptr>(params));
    // The dispatcher is put back before the assertions, because a failing ASSERT leaves the test
    // at once and the lambda refers to the local list.
    ImageEffectDispatch::Install(previous);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].picture, picture);
    EXPECT_EQ(calls[0].code, 2000);
    EXPECT_EQ(calls[0].params, params);
    EXPECT_EQ(calls[0].view, view.get());
    // The effect reached the dispatcher, yet the count is still 2, since the picture holds a
    // backup.
    EXPECT_EQ(doc.m_undo.Count(), 2);

    // A rectangle: nothing applied, and nothing marked.
    CElement* box = Add(Box({300, 300, 400, 400}));
    doc.m_selection = {box};
    doc.SetModifiedFlag(false);
    view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, ImageEffectDispatch::kRotateRight, 0);
    EXPECT_EQ(box->GetRect(), ElementRect(300, 300, 400, 400));
    EXPECT_EQ(doc.m_undo.Count(), 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewCommandsTest, ImageBackupKeepsAndRestoresThePixels)
{
    auto* picture = new CQdImage(QPoint(60, 60), QPoint(100, 100), Pixels(4, 4, 0xFF00FF00), 850, 1100, 1);
    picture->m_nPage = 1;
    Add(picture);
    Select({picture});

    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 1);
    ASSERT_TRUE(picture->m_bBackup);
    // Changes a pixel directly, as an effect tried out in a dialog would, so that keeping and
    // restoring can be told apart.
    picture->m_pImage.setPixel(0, 0, 0xFF000000);
    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, -1);   // refresh only
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFF000000u);
    EXPECT_TRUE(picture->m_bBackup);
    // The last parameter selects the action: 1 takes the backup, -1 redraws and leaves both the
    // pixels and the backup alone, and 0 puts the old pixels back and gives the backup up.
    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 0);    // restore and drop
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFF00FF00u);
    EXPECT_FALSE(picture->m_bBackup);
    EXPECT_EQ(doc.m_undo.Count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

// --- the messages through the main frame ---------------------------------------------------------

namespace {
// Runs the real application with its main frame, so that NotifyView finds an active view. The
// pointers are borrowed from the application and are not deleted here.
struct ViewMessagesTest : ::testing::Test {
    // The setup is in SetUp and not in a constructor because ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        main = app.GetMainWnd();
        frame = main->GetActiveFrame();
        ASSERT_NE(frame, nullptr);
        doc = frame->GetDocument();
        view = frame->GetDesignView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(main->m_pPropFrame, nullptr);
        sheet = main->m_pPropFrame->m_pSheet;
        ASSERT_NE(sheet, nullptr);
        // Lets events queued during startup run before a test begins to count steps or look at the
        // pane.
        QCoreApplication::processEvents();
    }
    // Selects the element and shows it in the pane, as a click does.
    void Pick(CElement* e)
    {
        doc->m_elements.append(e);
        doc->m_tracker.RemoveAll();
        // Replaces the tracked and selected elements, where Select in the other fixture adds to
        // them.
        doc->m_tracker.Add(e);
        doc->m_selection = {e};
        // The pane has to take in the element before a test changes a value on one of its pages,
        // because applying hands over the page's other values as well.
        view->ShowProperties(e, false);
        // Comes last, so that a mark found later stems from the message under test.
        doc->SetModifiedFlag(false);
    }

    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    // Declared after the settings folder and the recorder, so the application is closed while both
    // still exist.
    CLumettoApp app;
    CMainFrame* main = nullptr;
    CChildFrame* frame = nullptr;
    CLumettoDoc* doc = nullptr;
    CLumettoView* view = nullptr;
    CModelessPropSheet* sheet = nullptr;
};
}

TEST_F(ViewMessagesTest, ThePanesValuesGoIntoTheSelectedElementByItsKind)
{
    EXPECT_EQ(GetActiveDesignView(), view);

    // A shape: the Style page's fill colour.
    CElement* box = Box({100, 100, 200, 200});
    Pick(box);
    sheet->m_pageStyle.m_clrFillColor = 0xFF123456;
    EXPECT_EQ(NotifyView(WM_APPLY_PROPERTIES, 0, 0), 0);
    EXPECT_EQ(box->m_clrFill, 0xFF123456u);
    // The fill colour was the one value changed in the pane, so the rectangle must come back as it
    // was.
    EXPECT_EQ(box->GetRect(), ElementRect(100, 100, 200, 200));
    EXPECT_EQ(doc->m_undo.Count(), 1);
    EXPECT_TRUE(doc->IsModified());

    // A line: the Line page's width.
    auto* line = new CLine(QPoint(100, 300), QPoint(400, 300));
    line->m_nPage = 1;
    Pick(line);
    sheet->m_pageLine.m_nWidth = 7;
    NotifyView(WM_APPLY_PROPERTIES, 0, 0);
    EXPECT_EQ(line->m_nLineWidth, 7);

    // A text: the Text page's text.
    CText* text = Text({100, 400, 300, 450}, 400);
    Pick(text);
    sheet->m_pageText.m_strTextValue = QStringLiteral("Typed");
    NotifyView(WM_APPLY_PROPERTIES, 0, 0);
    EXPECT_EQ(text->m_strText, QStringLiteral("Typed"));

    // A picture takes wParam: the new opacity goes into its pixels.
    auto* picture = new CQdImage(QPoint(60, 60), QPoint(100, 100), Pixels(4, 4, 0xFF0000FF), 850, 1100, 1);
    picture->m_nPage = 1;
    Pick(picture);
    sheet->m_pageStyle.m_nAlpha = 128;
    NotifyView(WM_APPLY_PROPERTIES, PROP_APPLY_OPACITY, 0);
    EXPECT_EQ(picture->m_nOpacity, 128);
    // The pixels began opaque, with an alpha of 255. The opacity is written into the image itself
    // and not merely kept as a number beside it.
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(1, 1)), 128);
    // One step for each of the four messages: box, line, text and picture.
    EXPECT_EQ(doc->m_undo.Count(), 4);

    // Nothing selected: nothing at all.
    doc->m_selection.clear();
    doc->SetModifiedFlag(false);
    NotifyView(WM_APPLY_PROPERTIES, 0, 0);
    EXPECT_EQ(doc->m_undo.Count(), 4);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewMessagesTest, AnInsertedPageIsMarkedOnItsTab)
{
    CTabView* tabs = frame->GetTabView();
    ASSERT_NE(tabs, nullptr);
    doc->m_nPageCount = 3;
    doc->m_nCurrentPage = 3;
    // The page numbers were set on the document directly, so the tabs learn of them through this
    // call.
    view->SyncPageTabs();
    EXPECT_EQ(tabs->m_nCurrentPage, 3);
    // Page 3 is the current one and its label carries a star, while page 2 keeps its bare number.
    EXPECT_EQ(tabs->TabLabel(3), QStringLiteral("3*"));
    EXPECT_EQ(tabs->TabLabel(2), QStringLiteral("2"));
}
