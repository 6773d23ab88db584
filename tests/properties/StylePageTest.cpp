/*
 * Exercises the Style page of the properties pane through its real widgets: an element goes into a
 * document, is shown in the pane, and after clicks and key presses the element, the document and
 * the controls are read back. One fixture selects elements by setting the document's state
 * directly; a second one builds on it and selects them by clicking in the design view. What the
 * tests mainly tell apart is changes that reach the element at once and changes that wait for
 * Apply. For pictures, the shadow and no-fill boxes serve as aspect ratio choices that belong to
 * the pane.
 */
#include "PaneFixture.h"
#include "TestSupport.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/CMultiRectTracker.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/CGradientPatternCbo.h"
#include "elements/CQdImage.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CPropShapeGeneral.h"
#include "properties/CShadowDlg.h"
#include "properties/CTransparencySlider.h"
#include "resources/CommandIds.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The pane of a running program; Select puts an element on the page,
// selects it and shows its Style page.
struct StylePageTest : PaneFixture {
    // The view is bypassed, so selection, tracker and pane are set by hand and must all name the
    // same element. The element is also appended to the document's list, so pass each one once; to
    // show it again, repeat the later steps without the append.
    CElement* Select(CElement* e)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        doc->m_selection = {e};
        doc->m_tracker.RemoveAll();
        doc->m_tracker.Add(e);
        PropertiesPaneLink::ShowElement(*doc, *e);
        // A picture's Style page is its second tab.
        const int index = sheet->PagesForKind(e->m_nKind).indexOf(&sheet->m_pageStyle);
        sheet->SetActivePage(index);
        page().GetPageWindow()->show();
        // Cleared last, so that a later IsModified() tells of changes made after the set-up and
        // not of the set-up itself.
        doc->SetModifiedFlag(false);
        return e;
    }
    // The object is a CRectangle whatever kind is asked for; just m_nKind differs. A circle or
    // freehand line made here is good for testing how the page reacts to the kind, not for its
    // geometry. The caller has to hand it to the document.
    CElement* Shape(quint16 kind)
    {
        auto* e = new CRectangle(QPoint(100, 100), QPoint(300, 250));
        e->m_nKind = kind;
        return e;
    }
    // Width and height set the bitmap alone; the rectangle on the page is 400 x 300 units whatever
    // they are. The aspect tests set their own rectangle and count on the pixel ratio. The opaque
    // fill gives the opacity test a known starting alpha of 255.
    CQdImage* Picture(int width, int height)
    {
        QImage pixels(width, height, QImage::Format_ARGB32);
        pixels.fill(qRgba(255, 0, 0, 255));
        auto* picture = new CQdImage(QPoint(60, 60), QPoint(60, 60), pixels, 100000, 100000, 0);
        picture->m_nKind = kindPicture;
        picture->m_rect = ElementRect(100, 100, 500, 400);
        return picture;
    }
    CPropShape& page() { return sheet->m_pageStyle; }

};

// Enabled flags of six controls. They are filled by position, here in StatesOf and in the brace
// lists of the tests, so the order of the fields must not change. The last one, dots, is the
// button that opens the shadow dialog; list is the pattern combo box.
struct States {
    bool shadow, noFill, fill, pattern, list, dots;
};

States StatesOf(const CPropShape& p)
{
    return {p.m_chkShadow->isEnabled(), p.m_chkNoFill->isEnabled(), p.m_btnFill->isEnabled(),
            p.m_btnPattern->isEnabled(), p.m_cboPattern->isEnabled(), p.m_btnShadow->isEnabled()};
}

::testing::AssertionResult SameStates(const States& a, const States& b)
{
    if (a.shadow == b.shadow && a.noFill == b.noFill && a.fill == b.fill && a.pattern == b.pattern
        && a.list == b.list && a.dots == b.dots)
        return ::testing::AssertionSuccess();
    // Gives six digits in field order, 1 for enabled: a filled shape compared with one that has no
    // fill reads "111111 vs 010001".
    auto text = [](const States& s) {
        return QStringLiteral("%1%2%3%4%5%6")
            .arg(s.shadow).arg(s.noFill).arg(s.fill).arg(s.pattern).arg(s.list).arg(s.dots).toStdString();
    };
    return ::testing::AssertionFailure() << text(a) << " vs " << text(b);
}

} // namespace

TEST_F(StylePageTest, TheControlsShowTheShapesValues)
{
    CElement* e = Shape(kindRectangle);
    e->m_nLineWidth = 6;
    e->m_nDashStyle = 4;
    e->m_nFillPattern = 12;
    e->m_clrLine = 0xFF102030;
    e->m_clrFill = 0xFFFFE080;
    e->m_clrFill2 = 0x800000FF;
    e->m_bShadow = 1;
    e->m_nOpacity = 3;
    Select(e);
    CPropShape& p = page();
    EXPECT_EQ(p.m_editBorderWidth->text(), QStringLiteral("6"));
    EXPECT_TRUE(p.m_editBorderWidth->isReadOnly());
    EXPECT_EQ(p.m_cboStyle->currentText(), QStringLiteral("Dash Dot Dot"));
    EXPECT_EQ(p.m_cboPattern->GetSelectedPattern(), 12);
    // The buttons hold colours with red and blue swapped and without alpha: 0xFF102030 becomes
    // 0x00302010. The half-transparent 0x800000FF loses its alpha as well and becomes 0x00FF0000,
    // while the pattern previews keep it.
    EXPECT_EQ(p.m_btnBorder->GetColor(), 0x00302010u);
    EXPECT_EQ(p.m_btnFill->GetColor(), 0x0080E0FFu);
    EXPECT_EQ(p.m_btnPattern->GetColor(), 0x00FF0000u);
    // The pattern previews use the shape's two fill colours.
    EXPECT_EQ(p.m_cboPattern->m_clrFill, 0xFFFFE080u);
    EXPECT_EQ(p.m_cboPattern->m_clrFill2, 0x800000FFu);
    EXPECT_TRUE(p.m_chkShadow->isChecked());
    EXPECT_FALSE(p.m_chkNoFill->isChecked());
    // The slider runs against m_nOpacity: its position is 255 minus the opacity. An opacity of 3
    // would be 252, which is past the maximum, so slider and label stop at 250.
    EXPECT_EQ(p.m_sliderAlpha->maximum(), 250);
    EXPECT_EQ(p.m_sliderAlpha->value(), 250);
    EXPECT_EQ(p.m_lblAlpha->text(), QStringLiteral("(250)"));
    EXPECT_TRUE(p.m_lblAspect->isHidden());
    EXPECT_EQ(p.m_chkShadow->text(), QStringLiteral("Show Shadow"));
    EXPECT_EQ(p.m_chkNoFill->text(), QStringLiteral("No Fill"));
}

// The cases share one pane and run in order, so a control left disabled or relabelled by one kind
// would show up in the next case. No Fill turns off the shadow box, the fill colour and the
// pattern controls but not the shadow dialog button. A freehand line keeps that button alone,
// whatever its m_bNoFill says. The picture has m_bNoFill set to 1 to show that this does not
// disable its boxes.
TEST_F(StylePageTest, ControlStatesFollowTheKindAndNoFill)
{
    struct Case {
        const char* name;
        quint16 kind;
        int noFill;
        States states;
        bool pictureMode;
    };
    const Case cases[] = {
        {"filled", kindRectangle, 0, {true, true, true, true, true, true}, false},
        {"no fill", kindCircle, 1, {false, true, false, false, false, true}, false},
        {"freehand", kindFreehandLine, 0, {false, false, false, false, false, true}, false},
        {"picture", kindPicture, 1, {true, true, false, false, false, false}, true},
        // After a picture and a freehand line, a shape gets every control
        // back: the page window is made before the shape is loaded.
        {"after them", kindRectangle, 0, {true, true, true, true, true, true}, false},
        {"freehand again", kindFreehandLine, 1, {false, false, false, false, false, true}, false},
        {"after freehand", kindRectangle, 1, {false, true, false, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* e = c.kind == kindPicture ? Picture(40, 30) : Shape(c.kind);
        e->m_bNoFill = c.noFill;
        Select(e);
        CPropShape& p = page();
        EXPECT_TRUE(SameStates(StatesOf(p), c.states));
        EXPECT_EQ(p.m_lblAspect->isHidden(), !c.pictureMode);
        EXPECT_EQ(p.m_chkShadow->text(), c.pictureMode ? QStringLiteral("Based on Width") : QStringLiteral("Show Shadow"));
        EXPECT_EQ(p.m_chkNoFill->text(), c.pictureMode ? QStringLiteral("Based on Height") : QStringLiteral("No Fill"));
    }
}

TEST_F(StylePageTest, NoFillAndShowShadowApplyAtOnce)
{
    CElement* e = Select(Shape(kindRectangle));
    CPropShape& p = page();
    const int snapshots = doc->m_undo.Count();
    p.m_chkNoFill->click();
    EXPECT_EQ(e->m_bNoFill, 1);
    EXPECT_TRUE(SameStates(StatesOf(p), {false, true, false, false, false, true}));
    EXPECT_TRUE(doc->IsModified());
    // A click adds one snapshot unless the undo stack is already full; then the count stays at
    // kUndoDepth, hence the minimum.
    EXPECT_EQ(doc->m_undo.Count(), std::min(snapshots + 1, int(CLumettoDoc::kUndoDepth)));
    p.m_chkNoFill->click();
    EXPECT_EQ(e->m_bNoFill, 0);
    // No Fill had to be cleared first: it disables the shadow box, and a disabled check box
    // ignores click().
    p.m_chkShadow->click();
    EXPECT_EQ(e->m_bShadow, 1);
    EXPECT_TRUE(SameStates(StatesOf(p), {true, true, true, true, true, true}));
}

TEST_F(StylePageTest, ColourButtonsReachTheirColoursAndDefaults)
{
    struct Case {
        int button;        // 0 border, 1 fill, 2 pattern
        // Wider than a colour, so that -1 cannot be confused with any 32-bit value.
        qint64 reported;   // -1: the default item
        QRgb stored;
    };
    // A reported colour has blue in its high byte, a stored one has red there: 0x00336699 is
    // stored as 0x996633 with alpha FF added. The defaults are opaque black for the border, white
    // for the fill and blue for the pattern.
    const Case cases[] = {
        {0, 0x00336699, 0xFF996633}, {0, -1, 0xFF000000},
        {1, 0x00336699, 0xFF996633}, {1, -1, 0xFFFFFFFF},
        {2, 0x00336699, 0xFF996633}, {2, -1, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CElement* e = Select(Shape(kindRectangle));
        e->m_clrLine = e->m_clrFill = e->m_clrFill2 = 0xFF123456;
        CPropShape& p = page();
        // The page has its own copies, loaded by Select before the shape's colours were changed
        // above. Both sides get the same marker, so an apply that writes the page's colours to the
        // shape still leaves 0xFF123456 in the two fields whose button was not used.
        p.m_clrBorder = p.m_clrFillColor = p.m_clrPattern = 0xFF123456;
        CColorButton* buttons[] = {p.m_btnBorder, p.m_btnFill, p.m_btnPattern};
        if (c.reported == -1)
            buttons[c.button]->ChooseDefaultColor();
        else
            buttons[c.button]->ChooseColor(quint32(c.reported));
        const QRgb colours[] = {e->m_clrLine, e->m_clrFill, e->m_clrFill2};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(colours[i], i == c.button ? c.stored : 0xFF123456u) << i;
        EXPECT_EQ(buttons[c.button]->GetColor(), CColorButton::RgbFromArgb(c.stored));
        EXPECT_TRUE(doc->IsModified());
    }
    // A report with a cookie of no button stores nothing, yet applies.
    CElement* e = Select(Shape(kindRectangle));
    e->m_clrLine = 0xFF000000;
    // The reported colour is white and the border was just set to black, so a border that took the
    // report by mistake would be noticed.
    page().OnColorChanged(0x00FFFFFF, 9);
    EXPECT_EQ(e->m_clrLine, 0xFF000000u);
    EXPECT_EQ(e->m_clrFill, page().m_clrFillColor);
}

TEST_F(StylePageTest, TheBorderWidthSpinStopsAtZeroAndTwenty)
{
    struct Case {
        int start, delta, clicks, result;
    };
    // The spin stops at its limits and does not wrap: 18 goes to 19, 20, 20, 20. A width already
    // out of range is brought back to the limit, so one click down from 35 gives 20 and not 34.
    // The shape takes the new width without Apply.
    const Case cases[] = {{18, 1, 4, 20}, {2, -1, 4, 0}, {0, -1, 1, 0}, {35, -1, 1, 20}, {4, 1, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CElement* e = Shape(kindRectangle);
        e->m_nLineWidth = c.start;
        Select(e);
        for (int i = 0; i < c.clicks; ++i)
            QTest::mouseClick(c.delta > 0 ? page().m_spinBorderWidth->GetUpButton()
                                          : page().m_spinBorderWidth->GetDownButton(),
                              Qt::LeftButton);
        EXPECT_EQ(page().m_editBorderWidth->text(), QString::number(c.result));
        EXPECT_EQ(e->m_nLineWidth, c.result);
    }
}

TEST_F(StylePageTest, StyleAndPatternAreTakenAtTheNextChangeOrApply)
{
    CElement* e = Shape(kindRectangle);
    e->m_nDashStyle = 2;
    e->m_nFillPattern = 1;
    Select(e);
    CPropShape& p = page();
    p.m_cboStyle->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand here and for the pattern list.
    emit p.m_cboStyle->activated(1);
    p.m_cboPattern->setCurrentIndex(30);
    emit p.m_cboPattern->activated(30);
    // A choice in either list leaves the shape and the modified flag alone until the page applies.
    // The list index is the value stored: 1 for the dash style, 30 for the pattern.
    EXPECT_EQ(e->m_nDashStyle, 2);
    EXPECT_EQ(e->m_nFillPattern, 1);
    EXPECT_FALSE(doc->IsModified());
    QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
    EXPECT_EQ(e->m_nDashStyle, 1);
    EXPECT_EQ(e->m_nFillPattern, 30);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(StylePageTest, TheSliderKeepsTheOpacityAtFiveOrMore)
{
    CElement* e = Shape(kindRectangle);
    e->m_nOpacity = 3;
    Select(e);
    CPropShape& p = page();
    struct Step {
        Qt::Key key;
        int position;
    };
    // Each step starts where the one before ended, so the order matters. Arrow keys move by 5 and
    // page keys by 10: from 250, Page Down gives 240 and Right 245. Home stops at 5, yet Left goes
    // on from there to 0; at 250 Right has no effect.
    const Step steps[] = {{Qt::Key_Home, 5}, {Qt::Key_Left, 0}, {Qt::Key_End, 250}, {Qt::Key_Right, 250},
                          {Qt::Key_PageDown, 240}, {Qt::Key_Right, 245}};
    for (const Step& step : steps) {
        QTest::keyClick(p.m_sliderAlpha, step.key);
        EXPECT_EQ(p.m_sliderAlpha->value(), step.position) << step.key;
        EXPECT_EQ(p.m_lblAlpha->text(), QStringLiteral("(%1)").arg(step.position));
    }
    // Keys move the slider and its label but leave the shape alone, even with its opacity of 3
    // that the slider cannot show. Apply then stores 255 - 245 = 10.
    EXPECT_EQ(e->m_nOpacity, 3);
    QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
    EXPECT_EQ(e->m_nOpacity, 10);
    QTest::keyClick(p.m_sliderAlpha, Qt::Key_End);
    // The release event is enough to make the page apply, without a press before it. At the top
    // position of 250 it stores 5, the lowest opacity the slider can give.
    QTest::mouseRelease(p.m_sliderAlpha, Qt::LeftButton);
    EXPECT_EQ(e->m_nOpacity, 5);
}

TEST_F(StylePageTest, APictureTakesTheOpacityIntoItsPixelsOnRelease)
{
    CQdImage* picture = Picture(4, 4);
    Select(picture);
    CPropShape& p = page();
    QTest::keyClick(p.m_sliderAlpha, Qt::Key_PageUp);   // 10: opacity 245
    QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
    EXPECT_EQ(picture->m_nOpacity, 245);
    // Apply stores the new opacity in the picture but leaves the bitmap as it was. The mouse
    // release below goes further and writes the opacity into the alpha channel: 255 - 20 = 235.
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(1, 1)), 255);
    QTest::keyClick(p.m_sliderAlpha, Qt::Key_PageUp);   // 20: opacity 235
    QTest::mouseRelease(p.m_sliderAlpha, Qt::LeftButton);
    EXPECT_EQ(picture->m_nOpacity, 235);
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(1, 1)), 235);
}

TEST_F(StylePageTest, APicturesAspectBoxesWaitForApply)
{
    CQdImage* picture = Picture(400, 300);
    picture->m_rect = ElementRect(100, 100, 300, 999);
    picture->m_bShadow = 0;
    picture->m_bNoFill = 0;
    Select(picture);
    CPropShape& p = page();
    ASSERT_EQ(p.m_chkShadow->text(), QStringLiteral("Based on Width"));
    const int snapshots = doc->m_undo.Count();
    p.m_chkShadow->click();
    // For a shape the same box applies at once; for a picture the click neither changes the
    // element nor takes an undo snapshot.
    EXPECT_EQ(picture->GetRect(), ElementRect(100, 100, 300, 999));
    EXPECT_EQ(doc->m_undo.Count(), snapshots);
    QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
    // The width of 200 is kept and the height follows from the pixels: 200 * 300 / 400 = 150, so
    // the bottom edge moves from 999 to 250.
    EXPECT_EQ(picture->GetRect(), ElementRect(100, 100, 300, 250));
    // The boxes are aspect choices: the picture's own shadow stays off.
    EXPECT_EQ(picture->m_bShadow, 0);
}

TEST_F(StylePageTest, APicturesAspectBoxesStayAsSetUntilAnotherElementIsShown)
{
    // The test types into a size field, which needs keyboard focus, and a widget has that only
    // while its window is active.
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // An inch is 100 units. By width, 200 units give a height of 150, and the 3 inches typed later
    // give 300 x 225. By height, 899 * 400 / 300 is 1198.67, cut to 1198, so the right edge is at
    // 1298; the 1.5 inches typed later give a height of 150 and a width of 200.
    struct Case {
        bool byWidth;
        int edit;             // 0: width, 1: height on the Size && Pos page
        const char* typed;
        ElementRect applied;  // after Apply on the Style page
        ElementRect resized;  // after the size edit
    };
    // 400 x 300 pixels.
    const Case cases[] = {
        {true, 0, "3", {100, 100, 300, 250}, {100, 100, 400, 325}},
        {false, 1, "1.5", {100, 100, 1298, 999}, {100, 100, 300, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byWidth ? "Based on Width" : "Based on Height");
        CQdImage* picture = Picture(400, 300);
        picture->m_rect = ElementRect(100, 100, 300, 999);
        Select(picture);
        CPropShape& p = page();
        QCheckBox* box = c.byWidth ? p.m_chkShadow : p.m_chkNoFill;
        // Clicks near the left edge, on the tick box itself: the widget can be wider than its box
        // and text, and a click on the empty part would not tick it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
        EXPECT_EQ(picture->GetRect(), c.applied);
        // The pane shows the picture again after its own change: the box
        // the user ticked stays ticked.
        ProcessEvents();
        EXPECT_TRUE(box->isChecked());

        // A later size typed on the Size && Pos page keeps the ratio.
        sheet->SetActivePage(2);
        CPropShapeGeneral& sizePos = sheet->m_pageSizePos;
        QLineEdit* edit = c.edit == 0 ? sizePos.m_editWidth : sizePos.m_editHeight;
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Tab takes the focus out of the field, which ends the edit and applies the typed size.
        QTest::keyClick(edit, Qt::Key_Tab);
        ProcessEvents();
        EXPECT_EQ(picture->GetRect(), c.resized);
        sheet->SetActivePage(1);
        EXPECT_TRUE(box->isChecked());
        // The picture itself never stores the choice.
        EXPECT_EQ(picture->m_bShadow, 0);
        EXPECT_EQ(picture->m_bNoFill, 0);

        // Another element shown, then the picture again: the boxes start
        // from the picture's own fields.
        Select(Shape(kindRectangle));
        // Select() is not used for the way back, because it would append the picture to the
        // document a second time.
        doc->m_selection = {picture};
        doc->m_tracker.RemoveAll();
        doc->m_tracker.Add(picture);
        PropertiesPaneLink::ShowElement(*doc, *picture);
        sheet->SetActivePage(1);
        EXPECT_FALSE(page().m_chkShadow->isChecked());
        EXPECT_FALSE(page().m_chkNoFill->isChecked());
    }
}

namespace {

// A picture on the page of the running program, selected and changed as the
// user does: clicks and handle drags on the design view, clicks on the
// pane's tabs and boxes, sizes typed into the Size && Pos page.
struct AspectBoxesInViewTest : StylePageTest {
    // A failed ASSERT in a called function returns from that function alone. The wrapper ends
    // SetUp as well, so the window is not shown on top of a set-up that failed.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StylePageTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }
    // Puts the element on the current page; nothing is selected.
    template <class T>
    T* Put(T* e)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        return e;
    }
    QWidget* Port() const { return view->viewport(); }
    // Takes page units, not pixels. A point that maps outside the visible viewport is a fatal
    // failure, not a click that silently misses.
    void ClickAt(QPoint logical)
    {
        const QPoint at = view->ClientLPtoDP(logical);
        ASSERT_TRUE(Port()->rect().contains(at));
        QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at);
        ProcessEvents();
    }
    // Drags the bottom right handle of the selected element by a distance
    // in pixels.
    void DragCornerHandle(const CElement* e, QPoint by)
    {
        // The handle's place comes from the document's tracker, so the element has to be selected
        // already. The drag is made of four moves that end at the point of release: for a distance
        // of (40, 20) the second move is at (20, 10).
        const QRect device = CMultiRectTracker::DeviceRect(view->GetMapping(), e);
        const QPoint from = doc->m_tracker.GetHandleRect(device, CMultiRectTracker::hitBottomRight).center();
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(Port(), from + by * i / 4);
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, from + by);
        ProcessEvents();
    }
    // A picture's tabs: Image, Style, Size && Pos.
    void ClickTab(int index)
    {
        QTabBar* bar = sheet->GetTabControl()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        ProcessEvents();
        // Reports a tab click that missed right here, where the cause is plain, and not in a later
        // check on the wrong page's controls.
        ASSERT_EQ(sheet->GetActiveIndex(), index);
    }
    // The Style page's box, shown by a click on its tab.
    QCheckBox* StyleBox(bool byWidth)
    {
        ClickTab(1);
        return byWidth ? page().m_chkShadow : page().m_chkNoFill;
    }
    // Ticks the box on the Style page and clicks Apply.
    void TickAndApply(bool byWidth)
    {
        QCheckBox* box = StyleBox(byWidth);
        ASSERT_TRUE(box);
        // A click toggles, so a box that was already ticked would be cleared; the helper insists
        // on an empty one.
        ASSERT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(page().m_btnApply, Qt::LeftButton);
        ProcessEvents();
    }
    // The size is in inches, 100 units each. The Size && Pos page stays active afterwards, so read
    // a box through StyleBox, which brings the Style page back.
    void TypeSize(bool width, const char* inches)
    {
        ClickTab(2);
        QLineEdit* edit = width ? sheet->m_pageSizePos.m_editWidth : sheet->m_pageSizePos.m_editHeight;
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(inches));
        QTest::keyClick(edit, Qt::Key_Tab);
        ProcessEvents();
    }
};

} // namespace

TEST_F(AspectBoxesInViewTest, APicturesAspectBoxesStayAsSetWhileItStaysSelected)
{
    // By width, 200 units give a height of 150. By height, 100 * 400 / 300 is 133.3, cut to 133,
    // so the right edge is at 233. The nudge moves the left edge to 101; then 3 inches make 300 x
    // 225 and 1.5 inches make 200 x 150. The size left by the drag does not show in the result:
    // the typed side replaces one dimension and the pixel ratio sets the other.
    struct Case {
        bool byWidth;
        ElementRect applied;   // after Apply
        const char* typed;     // the width, or the height, in inches
        ElementRect resized;   // after the size typed, one nudge to the right
    };
    // 400 x 300 pixels, put at 2 x 1 inches.
    const Case cases[] = {
        {true, {100, 100, 300, 250}, "3", {101, 100, 401, 325}},
        {false, {100, 100, 233, 200}, "1.5", {101, 100, 301, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byWidth ? "Based on Width" : "Based on Height");
        CQdImage* picture = Put(Picture(400, 300));
        picture->m_rect = ElementRect(100, 100, 300, 200);
        ClickAt(QPoint(200, 150));
        ASSERT_EQ(doc->m_selection, QList<CElement*>{picture});
        ASSERT_NO_FATAL_FAILURE(TickAndApply(c.byWidth));
        EXPECT_EQ(picture->GetRect(), c.applied);
        EXPECT_TRUE(StyleBox(c.byWidth)->isChecked());

        // A click on the same picture shows it afresh in the pane.
        ClickAt(QPoint(150, 150));
        ASSERT_EQ(doc->m_selection, QList<CElement*>{picture});
        EXPECT_TRUE(StyleBox(c.byWidth)->isChecked());

        // So does a handle drag, which sizes it freely, and a nudge.
        const ElementRect before = picture->GetRect();
        DragCornerHandle(picture, QPoint(30, 20));
        // The left edge staying where it was shows that the drag sized the picture and did not
        // move it.
        ASSERT_EQ(picture->GetRect().left, before.left);
        ASSERT_NE(picture->GetRect(), before);
        EXPECT_TRUE(StyleBox(c.byWidth)->isChecked());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        ProcessEvents();
        EXPECT_TRUE(StyleBox(c.byWidth)->isChecked());

        // A size typed afterwards keeps the picture's own ratio.
        TypeSize(c.byWidth, c.typed);
        EXPECT_EQ(picture->GetRect(), c.resized);
        EXPECT_TRUE(StyleBox(c.byWidth)->isChecked());
        // The picture itself never stores the choice.
        EXPECT_EQ(picture->m_bShadow, 0);
        EXPECT_EQ(picture->m_bNoFill, 0);

        // Out of the way of the next case.
        ClickAt(QPoint(600, 400));
        // The click above deselects the picture before it goes. The list has to give it up before
        // the delete, or the document would keep a dangling pointer.
        doc->m_elements.removeOne(picture);
        delete picture;
    }
}

TEST_F(AspectBoxesInViewTest, APicturesAspectBoxesStartAfreshOnceItWasNotSelected)
{
    // Undo can put other objects into the document, so the clean-up cannot rely on the pointers
    // made in a case. It removes whatever is not in this list and so keeps the elements that were
    // there at the start.
    const QList<CElement*> initial = doc->m_elements;
    enum Away { AnotherElement, Nothing, Undo, UndoRedo };
    const struct {
        Away away;
        const char* name;
    } cases[] = {
        {AnotherElement, "another element selected"},
        {Nothing, "the empty page clicked"},
        {Undo, "Undo"},
        {UndoRedo, "Undo, then Redo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* other = Put(Shape(kindRectangle));
        // Clear of the picture, whose right edge is at 300: a click at (450, 150) hits this shape
        // alone, and one at (600, 400) hits neither.
        other->m_rect = ElementRect(400, 100, 500, 200);
        CQdImage* picture = Put(Picture(400, 300));
        picture->m_rect = ElementRect(100, 100, 300, 200);
        ClickAt(QPoint(200, 150));
        ASSERT_EQ(doc->m_selection, QList<CElement*>{picture});
        ASSERT_NO_FATAL_FAILURE(TickAndApply(true));
        ASSERT_EQ(picture->GetRect(), ElementRect(100, 100, 300, 250));

        switch (c.away) {
        case AnotherElement:
            ClickAt(QPoint(450, 150));
            ASSERT_EQ(doc->m_selection, QList<CElement*>{other});
            break;
        case Nothing:
            ClickAt(QPoint(600, 400));
            ASSERT_TRUE(doc->m_selection.isEmpty());
            break;
        case Undo:
            // The picture as it was before Apply comes back, not selected;
            // the pane lets go of the one it showed at once.
            ASSERT_TRUE(frame->Commands()->Execute(Cmd::ID_EDIT_UNDO));
            ASSERT_TRUE(doc->m_selection.isEmpty());
            EXPECT_TRUE(sheet->ShowsElement(nullptr));
            break;
        case UndoRedo:
            // The very picture comes back, not selected.
            ASSERT_TRUE(frame->Commands()->Execute(Cmd::ID_EDIT_UNDO));
            ASSERT_TRUE(frame->Commands()->Execute(Cmd::ID_EDIT_REDO));
            ASSERT_TRUE(doc->m_elements.contains(picture));
            ASSERT_TRUE(doc->m_selection.isEmpty());
            break;
        }
        // The picture selected again: its boxes start from its own fields.
        ClickAt(QPoint(200, 150));
        ASSERT_EQ(doc->GetSelectedCount(), 1);
        // After Undo the picture on the page need not be the object that the local pointer names,
        // so the test goes on with the one the click selected.
        CElement* selected = doc->m_selection.first();
        ASSERT_EQ(selected->m_nKind, kindPicture);
        EXPECT_FALSE(StyleBox(true)->isChecked());
        EXPECT_FALSE(StyleBox(false)->isChecked());
        // A width typed now leaves the height as it is.
        const ElementRect shown = selected->GetRect();
        // Undo leaves the picture 100 units high and the other ways leave it 150, so the expected
        // bottom edge is read from the element. If the width box were still in force, a width of
        // 300 would have made the height 225.
        TypeSize(true, "3");
        EXPECT_EQ(selected->GetRect(), ElementRect(shown.left, shown.top, shown.left + 300, shown.bottom));

        // Out of the way of the next case.
        ClickAt(QPoint(600, 400));
        // Goes through a copy, because the loop removes entries from the document's own list.
        for (CElement* e : QList<CElement*>(doc->m_elements))
            if (!initial.contains(e)) {
                doc->m_elements.removeOne(e);
                delete e;
            }
        // With both histories empty, an Undo in the next case cannot lead back to a state of this
        // one, whose elements have been deleted.
        doc->m_undo.Clear();
        doc->m_redo.Clear();
    }
}

TEST_F(StylePageTest, TheShadowButtonChangesTheShapesShadow)
{
    CElement* e = Shape(kindRectangle);
    // Puts the dialog's slider at 0, so that one page step of 10 leads to 255 - 10 = 245.
    e->m_nShadowAlpha = 255;
    Select(e);
    // Installed before the click, since the dialog opens and closes while the click is being
    // handled. The responder acts as the user and hands back the dialog's result; a dialog of
    // another type is rejected.
    const DialogResponder previous = SetDialogResponder([&](QDialog& dialog) {
        auto* dlg = qobject_cast<CShadowDlg*>(&dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        QTest::keyClick(dlg->m_sliderAlpha, Qt::Key_PageUp);
        QTest::mouseRelease(dlg->m_sliderAlpha, Qt::LeftButton);
        QTest::mouseClick(dlg->m_spinDepthY->GetDownButton(), Qt::LeftButton);
        QTest::mouseClick(dlg->m_btnOk, Qt::LeftButton);
        return dlg->result();
    });
    const int before = e->m_nShadowDY;
    QTest::mouseClick(page().m_btnShadow, Qt::LeftButton);
    // The earlier responder goes back before the checks, so that dialogs opened later are not
    // answered by this one.
    SetDialogResponder(previous);
    EXPECT_EQ(e->m_nShadowAlpha, 245);
    // One click down takes 1 off the vertical offset. The clamp covers a shape that already starts
    // at the lower limit of -30.
    EXPECT_EQ(e->m_nShadowDY, std::clamp(before - 1, -30, 30));
    EXPECT_TRUE(doc->IsModified());
}
