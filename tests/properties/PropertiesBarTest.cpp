/*
 * Checks the property pane from the bottom up: number filters and inch conversion first, then the
 * page sheet, then the bar inside the main frame, and last the link that joins view and pane. Most
 * sheet tests follow one path: choose the page set for an element kind, load an element into the
 * pages, change page fields directly, and apply them to the same element or a blank copy. The
 * frame tests add the way back, where a page notifies the active design view and the change lands
 * in the selected element. The link holds its presenter and appliers in shared state, so tests
 * that install their own put the earlier ones back.
 */
#include "PaneFixture.h"
#include "TestSupport.h"
#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/PointListShapes.h"
#include "elements/TextElements.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/PropertyNumbers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <cmath>
#include <QTabBar>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Collects the ids in page order, so comparing the list with an expected one checks the order of
// the pages as well as which ones are present.
QList<int> PageIds(const CModelessPropSheet& sheet)
{
    QList<int> ids;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        ids << sheet.GetPage(i)->GetDialogId();
    return ids;
}

// Reads the raw tab text, in which a literal ampersand is still doubled. Expected captions must
// therefore be written with the escape, as in "Size && Pos".
QStringList TabCaptions(const CModelessPropSheet& sheet)
{
    QStringList captions;
    for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
        captions << sheet.GetTabControl()->tabText(i);
    return captions;
}

// A picture of the given pixel size, every pixel opaque red.
std::unique_ptr<CQdImage> MakePicture(int width, int height)
{
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(qRgba(255, 0, 0, 255));
    auto picture = std::make_unique<CQdImage>(QPoint(60, 60), QPoint(60, 60), pixels, 100000, 100000, 0);
    picture->m_nKind = kindPicture;
    // The placed rectangle is set by hand after construction, so it is 400 x 300 units at (100,
    // 100) whatever the pixel size. The expected rectangles in the picture tests are all worked
    // out from this corner.
    picture->m_rect = ElementRect(100, 100, 500, 400);
    return picture;
}

// --- number filters and inch values ----------------------------------------------------

TEST(PropertyNumbersTest, FiltersKeepOnlyTheirCharacters)
{
    // Each text runs through both filters. The number filter keeps digits, minus, point and comma;
    // the integer filter drops the last two, so "1.5in" gives "1.5" and "15". A result that is
    // empty or a lone minus becomes "0", but "--" and, for the number filter, "." are passed on as
    // they are: the filters pick characters and do not check that the result is a valid number.
    struct Case {
        const char* text;
        const char* number;
        const char* integer;
    };
    const Case cases[] = {
        {"", "0", "0"},
        {"-", "0", "0"},
        {"abc", "0", "0"},
        {"1.5in", "1.5", "15"},
        {" -3.25 ", "-3.25", "-325"},
        {"1-2", "1-2", "1-2"},
        {"1,2.3.4", "1,2.3.4", "1234"},   // a comma is a decimal point too
        {"1,5 cm", "1,5", "15"},
        {"--", "--", "--"},
        {".", ".", "0"},
        {"+7", "7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FilterNumberText(QString::fromLatin1(c.text)), QString::fromLatin1(c.number));
        EXPECT_EQ(FilterIntegerText(QString::fromLatin1(c.text)), QString::fromLatin1(c.integer));
    }
}

TEST(PropertyNumbersTest, TypedInchesRoundToTheNearestHundredth)
{
    // Sizes are stored in hundredths of an inch, and positions carry an extra offset of 50. So 0.7
    // inches is 70 as a size and 70 + 50 = 120 as a position, and -1.0 inch becomes -100 + 50 =
    // -50.
    struct Case {
        float inches;
        int size;
        int position;
    };
    const Case cases[] = {
        {0.7f, 70, 120},     // truncation would give 69
        {1.1f, 110, 160},
        {2.0f, 200, 250},
        {0.29f, 29, 79},
        {0.015f, 2, 52},     // half a hundredth rounds up
        {0.0f, 0, 50},
        {-1.0f, -100, -50},
        {-0.7f, -70, -20},
        {20.0f, 2000, 2050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inches);
        EXPECT_EQ(InchesToStoredSize(c.inches), c.size);
        EXPECT_EQ(InchesToStoredPosition(c.inches), c.position);
    }
    // Values no page lets through still give a number, not undefined
    // behaviour.
    EXPECT_EQ(InchesToStoredSize(std::numeric_limits<float>::quiet_NaN()), 0);
    // Only the sign is checked for huge values. The limit they are held to may change, but a wrap
    // to the opposite sign must not happen.
    EXPECT_GT(InchesToStoredPosition(1e30f), 0);
    EXPECT_LT(InchesToStoredPosition(-1e30f), 0);
    EXPECT_GT(InchesToStoredSize(std::numeric_limits<float>::infinity()), 0);
}

TEST(PropertyNumbersTest, StoredValuesShowWithOneDecimal)
{
    // Showing a value undoes the offset and then rounds to tenths: 175 is (175 - 50) / 100 = 1.25,
    // shown as 1.3, while as a size it is 1.75, shown as 1.8. Halves go up, not away from zero: a
    // stored 15 is -0.35 as a position and shows as -0.3.
    struct Case {
        int stored;
        float position;
        float size;
    };
    const Case cases[] = {
        {175, 1.3f, 1.8f},
        {50, 0.0f, 0.5f},
        {0, -0.5f, 0.0f},
        {15, -0.3f, 0.2f},
        {149, 1.0f, 1.5f},
        {-50, -1.0f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_FLOAT_EQ(StoredPositionToInches(c.stored), c.position);
        EXPECT_FLOAT_EQ(StoredSizeToInches(c.stored), c.size);
    }
    // A value typed with one decimal comes back as typed.
    for (float typed : {0.7f, 1.1f, 2.3f, 19.9f, -0.9f}) {
        // The round trip holds because these inputs have one decimal, which is all the display
        // keeps. A typed 0.29 would be stored as 29 and come back as 0.3. For a negative position,
        // -0.9 is stored as -90 + 50 = -40 and returns as (-40 - 50) / 100.
        EXPECT_FLOAT_EQ(StoredSizeToInches(InchesToStoredSize(typed)), typed);
        EXPECT_FLOAT_EQ(StoredPositionToInches(InchesToStoredPosition(typed)), typed);
    }
}

// --- page sets ---------------------------------------------------------------------------

TEST(PropertySheetTest, EachKindGetsItsPages)
{
    struct Case {
        quint16 kind;
        QList<int> pages;
        QStringList captions;
    };
    const QStringList textTabs{"Text", "Font"};
    // The doubled ampersand is Qt's escape for a literal one; a single one would mark a keyboard
    // shortcut and not be drawn.
    const QStringList shapeTabs{"Style", "Size && Pos"};
    const QList<int> shapePages{CPropShape::IDD, CPropShapeGeneral::IDD};
    // One sheet goes through these in order, so each row also tests the change from the row
    // before. The blank kind stands at both ends: the first row sets the kind the sheet already
    // has, and the last checks that the tab bar is hidden again after pages with captions.
    const Case cases[] = {
        {kindOther, {CPropBlank::IDD}, {""}},
        {kindLine, {CPropLine::IDD}, {"Line"}},
        {kindText, {CPropText::IDD, CFontPage::IDD}, textTabs},
        {kindDbText, {CPropText::IDD, CFontPage::IDD}, textTabs},
        {kindPicture, {CPropImgEdit::IDD, CPropShape::IDD, CPropShapeGeneral::IDD}, {"Image", "Style", "Size && Pos"}},
        {kindFreehandLine, shapePages, shapeTabs},
        {kindClosedCurve, shapePages, shapeTabs},
        {kindRectangle, shapePages, shapeTabs},
        {kindShapeSun, shapePages, shapeTabs},
        {kindBkgImage, shapePages, shapeTabs},
        {kindBkColor, shapePages, shapeTabs},
        {kindOther, {CPropBlank::IDD}, {""}},
    };
    CModelessPropSheet sheet(kindOther);
    EXPECT_EQ(PageIds(sheet), QList<int>{CPropBlank::IDD});
    const QTabBar* tabBar = sheet.findChild<QTabBar*>();
    ASSERT_NE(tabBar, nullptr);
    // isVisibleTo asks whether the bar would appear if the sheet were shown. Plain isVisible would
    // be false for as long as the sheet itself is not on screen, and so would prove nothing.
    EXPECT_FALSE(tabBar->isVisibleTo(&sheet));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sheet.SetPagesForType(c.kind, 1);
        EXPECT_EQ(PageIds(sheet), c.pages);
        EXPECT_EQ(TabCaptions(sheet), c.captions);
        // The blank page has no caption: no empty tab header above it.
        EXPECT_EQ(tabBar->isVisibleTo(&sheet), c.kind != kindOther);
        // Page 0 is shown with its window; the others get theirs when their
        // tab is first shown.
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.GetPage(0)->HasWindow());
        for (int i = 1; i < sheet.GetPageCount(); ++i)
            EXPECT_FALSE(sheet.GetPage(i)->HasWindow());
        // Membership does not wait for a window: pages whose tab has not been opened yet must
        // already know their sheet.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            EXPECT_EQ(sheet.GetPage(i)->GetParentSheet(), &sheet);
    }
}

TEST(PropertySheetTest, ASecondElementOfTheSameKindStartsFromFreshPageWindows)
{
    CModelessPropSheet sheet(kindRectangle);
    // Opening the second tab creates that page's window. Without this step the later check that
    // the window is gone would pass for a page that never had one.
    sheet.SetActivePage(1);
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_pageSizePos);
    const QWidget* oldWindow = sheet.m_pageSizePos.GetPageWindow();
    ASSERT_NE(oldWindow, nullptr);

    // Asking for the same kind again must still rebuild. A shortcut for an unchanged kind would
    // leave the previous element's windows, and the second tab, in place.
    sheet.SetPagesForType(kindRectangle);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageStyle);
    EXPECT_FALSE(sheet.m_pageSizePos.HasWindow());

    // A page left out of the new set is outside the sheet.
    sheet.SetPagesForType(kindLine);
    EXPECT_EQ(sheet.m_pageStyle.GetParentSheet(), nullptr);
    EXPECT_FALSE(sheet.m_pageStyle.HasWindow());
    EXPECT_EQ(sheet.m_pageLine.GetParentSheet(), &sheet);
}

TEST(PropertySheetTest, RebuildingThePagesFromAPageControlsHandlerIsSafe)
{
    CModelessPropSheet sheet(kindText);
    // QPointer turns null when the widget is destroyed, so the test can watch the edit's lifetime
    // without touching freed memory.
    QPointer<QPlainTextEdit> edit = sheet.m_pageText.m_editText;
    ASSERT_TRUE(edit);
    // As when a change selects something else while the edit reports it.
    QObject::connect(edit, &QPlainTextEdit::textChanged, &sheet, [&sheet]() { sheet.SetPagesForType(kindOther); });
    // The textChanged handler runs inside this call and throws away the page that owns the edit.
    // The edit is still on the call stack then, so deleting it at once would return into a
    // destroyed object.
    edit->setPlainText(QStringLiteral("typed"));
    EXPECT_EQ(PageIds(sheet), QList<int>{CPropBlank::IDD});
    // The page gives up its window immediately, but the widget is only required to be gone once
    // pending events have run.
    EXPECT_FALSE(sheet.m_pageText.HasWindow());
    ProcessEvents();
    EXPECT_TRUE(edit.isNull());
}

TEST(PropertySheetTest, TheBlankPageShowsItsTips)
{
    CModelessPropSheet sheet(kindOther);
    CPropBlank& page = sheet.m_pageBlank;
    ASSERT_TRUE(page.HasWindow());
    ASSERT_TRUE(page.m_lblHeading);
    ASSERT_TRUE(page.m_lblTips);
    EXPECT_EQ(page.m_lblHeading->text(), QStringLiteral(" What you can do: "));
    // The mask drops the top byte, because qRgb fills it with opaque alpha and the label's stored
    // colour need not. Only red, green and blue are compared.
    EXPECT_EQ(page.m_lblHeading->m_crText & 0xFFFFFF, qRgb(255, 64, 0) & 0xFFFFFF);
    EXPECT_TRUE(page.m_lblHeading->font().bold());
    EXPECT_TRUE(page.m_lblTips->text().startsWith(QStringLiteral("\n 1. To change a text - double click on it\n\n")));
    EXPECT_TRUE(page.m_lblTips->text().endsWith(QStringLiteral(" 5. For detailed help - Go to HELP menu")));
    EXPECT_EQ(page.m_lblTips->m_crText & 0xFFFFFF, qRgb(0, 128, 255) & 0xFFFFFF);
}

// --- load and apply ----------------------------------------------------------------------

TEST(PropertySheetTest, LineValuesGoBackUnchangedAndItsEndsComeInOrder)
{
    CModelessPropSheet sheet(kindLine);
    CLine line(QPoint(100, 120), QPoint(300, 220));
    // The fields get distinct, unusual values so that two of them swapped between load and apply
    // would show up. The negative depth also checks that the sign survives.
    line.m_nLineWidth = 4;
    line.m_clrLine = 0xFF112233;
    line.m_nDashStyle = 3;
    line.m_nLineDir = 2;
    line.m_bShadow = 1;
    line.m_clrShadow = 0x00445566;
    line.m_nShadowAlpha = 90;
    line.m_nShadowDX = -7;
    line.m_nShadowDY = 12;
    line.m_bLocked = 1;
    line.m_nOpacity = 130;
    const ElementRect rect = line.GetRect();

    sheet.LoadLineProperties(&line);
    const CPropLine& page = sheet.m_pageLine;
    EXPECT_EQ(page.m_nWidth, 4);
    EXPECT_EQ(page.m_nDirection, 2);
    EXPECT_EQ(page.m_nLeft, rect.left);
    EXPECT_EQ(page.m_nBottom, rect.bottom);
    EXPECT_EQ(page.m_shadow.nDepthX, -7);
    // Loading fills the same fields a user edits, yet it must not count as an edit, or merely
    // selecting an element would look like a change.
    EXPECT_FALSE(page.IsModified());
    // The active page shows the stored ends in inches.
    EXPECT_FLOAT_EQ(page.m_fLeft, StoredPositionToInches(rect.left));

    // The copy starts with a different, tiny rectangle, so its ends can match the original only if
    // the page wrote them.
    CLine copy(QPoint(0, 0), QPoint(1, 1));
    sheet.ApplyLineProperties(&copy);
    EXPECT_EQ(copy.m_nLineWidth, 4);
    EXPECT_EQ(copy.m_clrLine, 0xFF112233u);
    EXPECT_EQ(copy.m_nDashStyle, 3);
    EXPECT_EQ(copy.m_nLineDir, 2);
    EXPECT_EQ(copy.m_bShadow, 1);
    EXPECT_EQ(copy.m_clrShadow, 0x00445566u);
    EXPECT_EQ(copy.m_nShadowAlpha, 90);
    EXPECT_EQ(copy.m_nShadowDY, 12);
    EXPECT_EQ(copy.m_bLocked, 1);
    EXPECT_EQ(copy.m_nOpacity, 130);
    EXPECT_EQ(copy.GetRect(), rect);

    // Ends typed the wrong way round are stored in order, on the page too.
    sheet.m_pageLine.m_nLeft = 400;
    sheet.m_pageLine.m_nRight = 150;
    sheet.m_pageLine.m_nTop = 300;
    sheet.m_pageLine.m_nBottom = 90;
    // Marked by hand, since setting the fields directly bypasses the controls. It gives the later
    // check that applying clears the mark something to clear.
    sheet.m_pageLine.SetModified(true);
    sheet.ApplyLineProperties(&copy);
    // The ends are sorted on each axis separately: 400 and 150 become 150 to 400, and 300 and 90
    // become 90 to 300. The line direction is a field of its own and stays 2 although both pairs
    // were swapped.
    EXPECT_EQ(copy.GetRect(), ElementRect(150, 90, 400, 300));
    EXPECT_EQ(page.m_nLeft, 150);
    EXPECT_EQ(page.m_nRight, 400);
    EXPECT_EQ(page.m_nTop, 90);
    EXPECT_EQ(page.m_nBottom, 300);
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(copy.m_nLineDir, 2);
}

TEST(PropertySheetTest, ShapeValuesGoBackUnchanged)
{
    CModelessPropSheet sheet(kindRectangle);
    CRectangle box(QPoint(120, 130), QPoint(320, 280));
    box.m_nLineWidth = 3;
    box.m_clrLine = 0xFF010203;
    box.m_clrFill = 0xFF0A0B0C;
    box.m_clrFill2 = 0xFF102030;
    box.m_nFillPattern = 27;
    box.m_bNoFill = 1;
    box.m_bShadow = 1;
    box.m_clrShadow = 0x00ABCDEF;
    box.m_nShadowAlpha = 77;
    box.m_nShadowDX = 5;
    box.m_nShadowDY = -4;
    box.m_nOpacity = 200;
    box.m_nDashStyle = 2;
    box.m_nAngle = -45;
    box.m_bLocked = 1;

    // One load fills both pages: colours, pattern, shadow and border go to the style page, the
    // rectangle to the size page as left, top, width and height. The width is 320 - 120 = 200.
    sheet.LoadShapeProperties(&box);
    EXPECT_EQ(sheet.m_pageStyle.m_nKind, kindRectangle);
    EXPECT_EQ(sheet.m_pageSizePos.m_nWidth, 200);
    EXPECT_EQ(sheet.m_pageSizePos.m_nHeight, 150);
    // The info text is for pictures, which show their pixel size there; a rectangle must leave it
    // empty.
    EXPECT_EQ(sheet.m_pageSizePos.m_strInfo, QString());
    EXPECT_FALSE(sheet.m_pageStyle.IsModified());
    EXPECT_FALSE(sheet.m_pageSizePos.IsModified());

    CRectangle copy(QPoint(0, 0), QPoint(10, 10));
    sheet.ApplyShapeProperties(&copy, 0, nullptr);
    EXPECT_EQ(copy.m_nLineWidth, 3);
    EXPECT_EQ(copy.m_clrLine, box.m_clrLine);
    EXPECT_EQ(copy.m_clrFill, box.m_clrFill);
    EXPECT_EQ(copy.m_clrFill2, box.m_clrFill2);
    EXPECT_EQ(copy.m_nFillPattern, 27);
    EXPECT_EQ(copy.m_bNoFill, 1);
    EXPECT_EQ(copy.m_bShadow, 1);
    EXPECT_EQ(copy.m_clrShadow, box.m_clrShadow);
    EXPECT_EQ(copy.m_nShadowAlpha, 77);
    EXPECT_EQ(copy.m_nShadowDX, 5);
    EXPECT_EQ(copy.m_nShadowDY, -4);
    EXPECT_EQ(copy.m_nOpacity, 200);
    EXPECT_EQ(copy.m_nDashStyle, 2);
    EXPECT_EQ(copy.m_nAngle, -45);
    EXPECT_EQ(copy.m_bLocked, 1);
    EXPECT_EQ(copy.GetRect(), box.GetRect());

    // A size typed on the page reaches the element rounded: 0.7 inches is 70.
    sheet.m_pageSizePos.m_nWidth = InchesToStoredSize(0.7f);
    sheet.m_pageSizePos.m_nLeft = InchesToStoredPosition(1.1f);
    sheet.ApplyShapeProperties(&copy, 0, nullptr);
    // Left and width are applied together, so the box now runs from 160 to 160 + 70 = 230. The old
    // right edge is not kept.
    EXPECT_EQ(copy.GetRect().Width(), 70);
    EXPECT_EQ(copy.GetRect().left, 160);
}

TEST(PropertySheetTest, FreehandLinesAndClosedCurvesScaleTheirPointsWithTheirSize)
{
    // The factory returns a new element for each row. The rectangle has no point list and serves
    // as the plain case, where only the bounds change.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CElement>()> make;
    };
    const auto curve = [](CElement* e) {
        e->AddPoint(QPoint(100, 100));
        e->AddPoint(QPoint(200, 150));
        e->AddPoint(QPoint(300, 200));
    };
    const Case cases[] = {
        {"freehand",
         [&] {
             auto e = std::make_unique<CFreehandLine>(QPoint(100, 100), QPoint(100, 100));
             curve(e.get());
             // The element is created with both corners at (100, 100), so its bounds have to be
             // worked out again after the points are added.
             e->RecalcBounds();
             return std::unique_ptr<CElement>(std::move(e));
         }},
        {"closed curve",
         [&] {
             auto e = std::make_unique<CClosedCurve>(QPoint(100, 100), QPoint(100, 100));
             curve(e.get());
             e->RecalcBounds();
             return std::unique_ptr<CElement>(std::move(e));
         }},
        {"rectangle", [] { return std::unique_ptr<CElement>(new CRectangle(QPoint(100, 100), QPoint(300, 200))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e = c.make();
        // The expected numbers below rest on a start box of 200 x 100, so a wrong box stops the
        // test here and does not show up as a scaling error.
        ASSERT_EQ(e->GetRect(), ElementRect(100, 100, 300, 200));
        CModelessPropSheet sheet(e->m_nKind);
        sheet.LoadShapeProperties(e.get());
        sheet.m_pageSizePos.m_nWidth = 400;
        sheet.m_pageSizePos.m_nHeight = 200;
        sheet.ApplyShapeProperties(e.get(), 0, nullptr);
        EXPECT_EQ(e->GetRect(), ElementRect(100, 100, 500, 300));
        if (auto* points = dynamic_cast<CFreehandLine*>(e.get())) {
            // Width and height both double while the top left corner stays. The last point (300,
            // 200) therefore moves to 100 + 200 * 2 = 500 and 100 + 100 * 2 = 300.
            EXPECT_FLOAT_EQ(points->m_pPoints[2].x, 500.0f);
            EXPECT_FLOAT_EQ(points->m_pPoints[2].y, 300.0f);
        }
        if (auto* points = dynamic_cast<CClosedCurve*>(e.get())) {
            EXPECT_FLOAT_EQ(points->m_pPoints[2].x, 500.0f);
            EXPECT_FLOAT_EQ(points->m_pPoints[2].y, 300.0f);
        }
    }
}

TEST(PropertySheetTest, PicturesShowTheirPixelSizeAndKeepTheirAspectOnRequest)
{
    std::unique_ptr<CQdImage> picture = MakePicture(640, 480);
    picture->m_bShadow = 0;
    picture->m_bNoFill = 0;
    CModelessPropSheet sheet(kindPicture);
    sheet.LoadShapeProperties(picture.get());
    // The figures come from the image itself: the picture is placed at 400 x 300 units, yet the
    // text says 640 x 480.
    EXPECT_EQ(sheet.m_pageSizePos.m_strInfo, QStringLiteral("Actual Size: 640 x 480 Pixels"));

    // For a picture, the style page's shadow and no-fill boxes mean "keep aspect, based on width"
    // and "based on height". Width wins if both are set. The side that should be worked out is
    // given as 999 or 1, so using it by mistake gives a clearly wrong rectangle.
    struct Case {
        const char* name;
        int basedOnWidth;
        int basedOnHeight;
        int width;
        int height;
        ElementRect expected;
    };
    // A 400 x 300 picture.
    const Case cases[] = {
        {"on width", 1, 0, 200, 999, ElementRect(100, 100, 300, 250)},
        {"on width first", 1, 1, 200, 999, ElementRect(100, 100, 300, 250)},
        {"on height", 0, 1, 999, 150, ElementRect(100, 100, 300, 250)},
        {"free", 0, 0, 333, 111, ElementRect(100, 100, 433, 211)},
        {"truncated", 1, 0, 101, 1, ElementRect(100, 100, 201, 175)},   // 300 x 101 / 400 = 75.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each row, because applying overwrites the rectangle the next row would
        // start from.
        std::unique_ptr<CQdImage> p = MakePicture(400, 300);
        ASSERT_EQ(p->m_nWidth, 400);
        sheet.SetPagesForType(kindPicture);
        sheet.LoadShapeProperties(p.get());
        // Set after loading, since loading writes these page fields. From a width of 200 the
        // height becomes 300 * 200 / 400 = 150; from a height of 150 the width becomes 400 * 150 /
        // 300 = 200.
        sheet.m_pageStyle.m_shadow.bShadow = c.basedOnWidth;
        sheet.m_pageStyle.m_bNoFillBox = c.basedOnHeight;
        sheet.m_pageSizePos.m_nWidth = c.width;
        sheet.m_pageSizePos.m_nHeight = c.height;
        sheet.ApplyShapeProperties(p.get(), 0, nullptr);
        EXPECT_EQ(p->GetRect(), c.expected);
        // The two boxes are aspect choices: the picture's own no-fill and
        // shadow stay.
        EXPECT_EQ(p->m_bShadow, 0);
        EXPECT_EQ(p->m_bNoFill, 0);
    }

    // A picture without pixels keeps the size typed.
    std::unique_ptr<CQdImage> empty = MakePicture(400, 300);
    // The aspect calculation divides by the pixel width or height, so zero must switch it off. The
    // right edge is then 100 + 250 = 350, and the bottom stays at 400 from the loaded height of
    // 300. The second half repeats this with the height as the base.
    empty->m_nWidth = 0;
    empty->m_nHeight = 0;
    sheet.LoadShapeProperties(empty.get());
    sheet.m_pageStyle.m_shadow.bShadow = 1;
    sheet.m_pageSizePos.m_nWidth = 250;
    sheet.ApplyShapeProperties(empty.get(), 0, nullptr);
    EXPECT_EQ(empty->GetRect(), ElementRect(100, 100, 350, 400));
    sheet.m_pageStyle.m_shadow.bShadow = 0;
    sheet.m_pageStyle.m_bNoFillBox = 1;
    sheet.ApplyShapeProperties(empty.get(), 0, nullptr);
    EXPECT_EQ(empty->GetRect(), ElementRect(100, 100, 350, 400));
}

TEST(PropertySheetTest, APictureTakesTheOpacityIntoItsPixelsOnlyWhenTheSliderIsReleased)
{
    CModelessPropSheet sheet(kindPicture);
    std::unique_ptr<CQdImage> picture = MakePicture(4, 4);
    sheet.LoadShapeProperties(picture.get());
    sheet.m_pageStyle.m_nAlpha = 100;

    // Without the flag only the opacity field changes, so a slider being dragged can be applied
    // again and again while the pixels keep their full alpha of 255.
    sheet.ApplyShapeProperties(picture.get(), 0, nullptr);
    EXPECT_EQ(picture->m_nOpacity, 100);
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(1, 1)), 255);

    sheet.ApplyShapeProperties(picture.get(), PROP_APPLY_OPACITY, nullptr);
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(1, 1)), 100);

    // Other shapes never touch pixels: the flag is ignored.
    CRectangle box(QPoint(100, 100), QPoint(200, 200));
    sheet.SetPagesForType(kindRectangle);
    sheet.LoadShapeProperties(&box);
    sheet.m_pageStyle.m_nAlpha = 50;
    // Goes through the general ApplyProperties, which has to pick the shape path for a rectangle
    // by itself.
    sheet.ApplyProperties(&box, PROP_APPLY_OPACITY, nullptr);
    EXPECT_EQ(box.m_nOpacity, 50);
}

TEST(PropertySheetTest, TextValuesAndFontGoBackUnchanged)
{
    CModelessPropSheet sheet(kindText);
    CText text(QPoint(100, 100), QPoint(400, 180));
    text.m_strText = QStringLiteral("Grand opening");
    text.m_nAngle = 30;
    text.m_nHAlign = 2;
    text.m_nVAlign = 0;
    text.m_bVertical = 1;
    text.m_nOpacity = 99;
    text.m_bShadow = 1;
    text.m_nShadowDX = 3;
    text.m_bLocked = 1;
    text.m_clrText = 0xFF00FF00;
    // Starts from a complete default font and changes some fields. The whole structure is compared
    // at the end, so fields without a control on the font page must survive as well.
    LogFont lf = LogFont::DefaultTextFont();
    lf.SetFaceName(QStringLiteral("Liberation Serif"));
    lf.lfHeight = 32;
    lf.lfWeight = LogFont::FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    text.SetFont(lf);

    sheet.LoadTextProperties(&text);
    const CPropText& page = sheet.m_pageText;
    EXPECT_EQ(page.m_nKind, kindText);
    EXPECT_EQ(page.m_bDbText, 0);
    EXPECT_EQ(page.m_nWidth, 300);
    EXPECT_EQ(page.m_nHeight, 80);
    const CFontPage& font = sheet.m_pageFont;
    EXPECT_EQ(font.m_strFace, QStringLiteral("Liberation Serif"));
    // Weight and the italic flag are shown as one style name and have to be split again on
    // applying.
    EXPECT_EQ(font.m_strStyle, QStringLiteral("Bold Italic"));
    EXPECT_EQ(font.m_bUnderline, 1);
    EXPECT_EQ(font.m_strSize, QStringLiteral("32"));
    EXPECT_EQ(font.m_clrTextColor, 0xFF00FF00u);
    // The text page shows the text in its edit.
    ASSERT_TRUE(page.m_editText);
    EXPECT_EQ(page.m_editText->toPlainText(), QStringLiteral("Grand opening"));

    CText copy(QPoint(0, 0), QPoint(10, 10));
    // Plain text and database text share one page. Applying plain text must leave the field list
    // alone, and the marker value shows whether it was touched.
    copy.m_strDbField = QStringLiteral("keep");
    sheet.ApplyTextProperties(&copy);
    EXPECT_EQ(copy.m_strText, text.m_strText);
    EXPECT_EQ(copy.m_nAngle, 30);
    EXPECT_EQ(copy.m_nHAlign, 2);
    EXPECT_EQ(copy.m_nVAlign, 0);
    EXPECT_EQ(copy.m_bVertical, 1);
    EXPECT_EQ(copy.m_nOpacity, 99);
    EXPECT_EQ(copy.m_bShadow, 1);
    EXPECT_EQ(copy.m_nShadowDX, 3);
    EXPECT_EQ(copy.m_bLocked, 1);
    EXPECT_EQ(copy.m_clrText, 0xFF00FF00u);
    EXPECT_EQ(copy.GetRect(), text.GetRect());
    ASSERT_TRUE(copy.HasFont());
    EXPECT_EQ(copy.GetLogFont(), lf);
    EXPECT_EQ(copy.m_strDbField, QStringLiteral("keep"));
}

TEST(PropertySheetTest, TheTextPageShowsTheControlsOfItsKind)
{
    CModelessPropSheet sheet(kindText);
    CText text(QPoint(100, 100), QPoint(400, 180));
    CDbText dbText(QPoint(100, 100), QPoint(400, 180));
    // Refers to the page and not to its widgets. Changing the page set replaces the page's window,
    // so widget pointers must be read through the page again each time.
    const CPropText& page = sheet.m_pageText;

    sheet.LoadTextProperties(&text);
    ASSERT_TRUE(page.HasWindow());
    // isHidden reports whether the widget itself was hidden, so the check works even when the
    // sheet is not on screen.
    EXPECT_FALSE(page.m_editText->isHidden());
    EXPECT_FALSE(page.m_btnAddSymbols->isHidden());
    EXPECT_TRUE(page.m_cboDataField->isHidden());
    EXPECT_TRUE(page.m_btnDataSource->isHidden());
    EXPECT_EQ(page.m_lblEnterText->text(), QStringLiteral("Enter Text:"));

    sheet.SetPagesForType(kindDbText);
    sheet.LoadDbTextProperties(&dbText);
    EXPECT_TRUE(page.m_editText->isHidden());
    EXPECT_TRUE(page.m_btnAddSymbols->isHidden());
    EXPECT_FALSE(page.m_cboDataField->isHidden());
    EXPECT_FALSE(page.m_btnDataSource->isHidden());
    EXPECT_EQ(page.m_lblEnterText->text(), QStringLiteral("Select Data Field:"));
    EXPECT_EQ(page.m_nKind, kindDbText);
    EXPECT_EQ(page.m_bDbText, 1);
}

struct DbTextFieldTest : ::testing::Test {
    DbTextFieldTest()
    {
        // The first row holds the column names and the second the data, so one record is counted
        // although there are two rows.
        doc.m_ppRecords = {{"Name", "Street", "City"}, {"Ann", "Main St", "Oslo"}};
        doc.m_nFieldCount = 3;
        doc.m_nRecordCount = 1;
        sheet.SetDocument(&doc);
        dbText.m_strText = QStringLiteral("<<Street>>");
    }

    // Shows the database text with the given field list and gives
    // the list's selection.
    int Show(const QString& field)
    {
        dbText.m_strDbField = field;
        // Rebuilds the page window before loading, so each call starts with an empty list. Filling
        // a list that was still in use would repeat the column names.
        sheet.SetPagesForType(kindDbText);
        sheet.LoadDbTextProperties(&dbText);
        return sheet.m_pageText.m_cboDataField->currentIndex();
    }

    // Declared before the sheet, and so destroyed after it: the sheet is handed a pointer to this
    // document.
    CLumettoDoc doc;
    CModelessPropSheet sheet{kindOther};
    CDbText dbText{QPoint(100, 100), QPoint(400, 180)};
};

TEST_F(DbTextFieldTest, TheFieldListSelectsTheListItem)
{
    struct Case {
        const char* field;
        int item;
    };
    // A field list is matched to one column index from 0 to 2. Joined fields such as "0-2", a
    // negative number and an index past the last column select nothing. "2x" selects 2, so
    // trailing characters after the number are ignored.
    const Case cases[] = {
        // An empty list is bound to no field: none is shown chosen.
        {"1", 1}, {"2", 2}, {"", -1}, {"0", 0}, {"0-2", -1}, {"1-2", -1}, {"-1", -1}, {"7", -1}, {"2x", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Show(QString::fromLatin1(c.field)), c.item);
        // The list holds the column names once per page window.
        QStringList items;
        for (int i = 0; i < sheet.m_pageText.m_cboDataField->count(); ++i)
            items << sheet.m_pageText.m_cboDataField->itemText(i);
        EXPECT_EQ(items, QStringList({"Name", "Street", "City"}));
    }
}

TEST_F(DbTextFieldTest, ApplyingTakesTheChosenFieldOrKeepsTheOldOne)
{
    Show(QStringLiteral("1"));
    // The chosen index becomes the field list, and the element's text is rebuilt from the column
    // name: index 2 gives "<<City>>", replacing "<<Street>>".
    sheet.m_pageText.m_cboDataField->setCurrentIndex(2);
    sheet.ApplyDbTextProperties(&dbText);
    EXPECT_EQ(dbText.m_strDbField, QStringLiteral("2"));
    EXPECT_EQ(dbText.m_strText, QStringLiteral("<<City>>"));

    // Several joined fields: nothing is selected, so the element keeps its
    // field list and the text of the page.
    Show(QStringLiteral("0-2"));
    sheet.m_pageText.m_strTextValue = QStringLiteral("<<Name>> <<City>>");
    sheet.ApplyDbTextProperties(&dbText);
    EXPECT_EQ(dbText.m_strDbField, QStringLiteral("0-2"));
    EXPECT_EQ(dbText.m_strText, QStringLiteral("<<Name>> <<City>>"));
}

TEST_F(DbTextFieldTest, WithoutADataSourceTheListIsEmpty)
{
    // A single empty row with a field count of 0 stands for no data source.
    doc.m_ppRecords = {QStringList()};
    doc.m_nFieldCount = 0;
    EXPECT_EQ(Show(QString()), -1);
    EXPECT_EQ(sheet.m_pageText.m_cboDataField->count(), 0);
    // A field count beyond the names held reads only what is there.
    doc.m_ppRecords = {{"Only"}};
    doc.m_nFieldCount = 4;
    Show(QString());
    EXPECT_EQ(sheet.m_pageText.m_cboDataField->count(), 1);
}

// --- handing changes to the view ---------------------------------------------------------

TEST(PropertyPageTest, NothingIsSentOutsideThePaneOrWithoutADesignView)
{
    // No application window: there is no active design view.
    ASSERT_EQ(GetActiveDesignView(), nullptr);
    CModelessPropSheet sheet(kindRectangle);
    EXPECT_FALSE(sheet.m_pageStyle.NotifyView(0));
    EXPECT_FALSE(sheet.m_pageSizePos.NotifyView(0));
    sheet.SetPagesForType(kindLine);
    EXPECT_FALSE(sheet.m_pageLine.NotifyView(0));

    // A page that is not in the sheet's page set sends nothing.
    CPropLine loose;
    EXPECT_EQ(loose.GetParentSheet(), nullptr);
    EXPECT_FALSE(loose.NotifyView(0));
    // Switching to the line pages removed this page from the set, which leaves it in the same
    // state as the loose one.
    EXPECT_EQ(sheet.m_pageStyle.GetParentSheet(), nullptr);
}

struct PaneInFrameTest : PaneFixture {
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The wrapper stops
        // here too, before frame is used on the next line.
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        bar = frame->m_pPropFrame;
    }

    CElement* AddSelected(CElement* e)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        // Put at the front because page changes go to the first selected element. The newest
        // element is thus the target even when earlier ones are still selected.
        doc->m_selection.prepend(e);
        doc->m_tracker.Add(e);
        return e;
    }

    CPropFrame* bar = nullptr;
};

TEST_F(PaneInFrameTest, ThePaneShowsTheElementItIsHanded)
{
    CModelessPropSheet* sheet = bar->m_pSheet;
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});

    auto* box = AddSelected(new CRectangle(QPoint(100, 100), QPoint(300, 250)));
    box->m_nLineWidth = 6;
    // The bar has to be hidden first, or the two calls below could not show what the flag does.
    frame->HidePropertiesBar();
    // Without the show flag a hidden bar stays hidden, yet takes the element.
    ASSERT_TRUE(PropertiesPaneLink::ShowElement(doc, box, false));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(PageIds(*sheet), QList<int>({CPropShape::IDD, CPropShapeGeneral::IDD}));
    EXPECT_EQ(sheet->m_pageStyle.m_nBorderWidth, 6);
    // With it the bar comes back.
    ASSERT_TRUE(PropertiesPaneLink::ShowElement(doc, box, true));
    EXPECT_FALSE(bar->isHidden());

    auto* line = AddSelected(new CLine(QPoint(100, 100), QPoint(300, 250)));
    line->m_nLineWidth = 9;
    PropertiesPaneLink::ShowElement(*doc, *line);
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropLine::IDD});
    EXPECT_EQ(sheet->m_pageLine.m_nWidth, 9);

    // Nothing selected: the blank page.
    PropertiesPaneLink::ShowElement(doc, nullptr, false);
    EXPECT_EQ(PageIds(*sheet), QList<int>{CPropBlank::IDD});
}

TEST_F(PaneInFrameTest, APageChangeReachesTheFirstSelectedElementThroughTheView)
{
    auto* box = AddSelected(new CRectangle(QPoint(100, 100), QPoint(300, 250)));
    PropertiesPaneLink::ShowElement(doc, box, true);
    // Clears the flag so that the later check can only be met by the page change itself.
    doc->SetModifiedFlag(false);
    const int snapshots = doc->m_undo.Count();
    ASSERT_EQ(GetActiveDesignView(), view);

    CModelessPropSheet* sheet = bar->m_pSheet;
    sheet->m_pageStyle.m_clrFillColor = 0xFFFF8000;
    sheet->m_pageSizePos.m_nWidth = InchesToStoredSize(0.7f);
    // The style page sends the notice, but the new width was set on the size page. Both arrive, so
    // one notice applies the whole page set.
    EXPECT_TRUE(sheet->m_pageStyle.NotifyView(0));
    EXPECT_EQ(box->m_clrFill, 0xFFFF8000u);
    EXPECT_EQ(box->GetRect().Width(), 70);
    EXPECT_TRUE(doc->IsModified());
    // One change adds one undo snapshot, unless the history is already at its full depth, where
    // the count stays the same.
    EXPECT_EQ(doc->m_undo.Count(), std::min(snapshots + 1, int(CLumettoDoc::kUndoDepth)));

    // Typing into the text page applies at once.
    auto* text = AddSelected(new CText(QPoint(100, 300), QPoint(400, 380)));
    text->m_strText = QStringLiteral("Before");
    PropertiesPaneLink::ShowElement(doc, text, true);
    ASSERT_TRUE(sheet->m_pageText.m_editText);
    // Loading the edit must not write back to the element. The text is checked here so that the
    // change below is known to come from typing.
    EXPECT_EQ(text->m_strText, QStringLiteral("Before"));
    sheet->m_pageText.m_editText->setPlainText(QStringLiteral("After"));
    EXPECT_EQ(text->m_strText, QStringLiteral("After"));
}

// --- the link between the view and the pane ------------------------------------------------

TEST(PropertiesPaneLinkTest, AShortPresenterSeesOnlyElementsAndRestoresWhatItReplaced)
{
    int fullCalls = 0;
    bool lastShowBar = false;
    CElement* lastElement = nullptr;
    // The lambda holds references to locals of this test, so it must be taken out again before the
    // test returns.
    const PropertiesPaneLink::PanePresenter before = PropertiesPaneLink::InstallPane(
        [&](CLumettoDoc*, CElement* e, bool showBar) {
            ++fullCalls;
            lastElement = e;
            lastShowBar = showBar;
        });

    CLumettoDoc doc;
    CRectangle box(QPoint(100, 100), QPoint(200, 200));
    EXPECT_TRUE(PropertiesPaneLink::ShowElement(&doc, nullptr, false));
    EXPECT_EQ(fullCalls, 1);
    EXPECT_EQ(lastElement, nullptr);
    // The short call shows the bar.
    PropertiesPaneLink::ShowElement(doc, box);
    EXPECT_EQ(lastElement, &box);
    EXPECT_TRUE(lastShowBar);

    // A short presenter in its place sees the elements only.
    QList<CElement*> shown;
    // Install hands back what it replaced in the short form, although a full presenter was in
    // place. The test relies on that value still leading to the full one.
    const PropertiesPaneLink::Presenter replaced =
        PropertiesPaneLink::Install([&](CLumettoDoc&, CElement& e) { shown << &e; });
    ASSERT_TRUE(replaced);
    PropertiesPaneLink::ShowElement(&doc, nullptr, true);
    PropertiesPaneLink::ShowElement(&doc, &box, false);
    // The call with no element is dropped, since a short presenter takes a reference and cannot be
    // given null. The full presenter's count stays at 2, so it is not called alongside.
    EXPECT_EQ(shown, QList<CElement*>{&box});
    EXPECT_EQ(fullCalls, 2);

    // Handing back what Install returned restores the full presenter, with
    // "nothing selected" and the flag.
    PropertiesPaneLink::Install(replaced);
    PropertiesPaneLink::ShowElement(&doc, nullptr, false);
    EXPECT_EQ(fullCalls, 3);
    EXPECT_EQ(lastElement, nullptr);
    EXPECT_FALSE(lastShowBar);

    // With no presenter installed, ShowElement returns false, which tells the caller that nothing
    // took the element.
    PropertiesPaneLink::Install(nullptr);
    EXPECT_FALSE(PropertiesPaneLink::ShowElement(&doc, &box, true));
    PropertiesPaneLink::InstallPane(before);
}

TEST(PropertiesPaneLinkTest, ABarThatGoesTakesItsPresenterAndAppliersWithIt)
{
    // Both slots are emptied first. What is found in them while the bar exists then comes from the
    // bar, and not from an earlier test.
    const PropertiesPaneLink::PanePresenter before = PropertiesPaneLink::InstallPane(nullptr);
    const PropertiesPaneLink::Appliers beforeAppliers = PropertiesPaneLink::InstallAppliers({});
    {
        CPropFrame bar(kindOther, nullptr);
        ASSERT_TRUE(bar.Create(QStringLiteral("Properties")));
        ASSERT_TRUE(PropertiesPaneLink::CurrentPane());
        ASSERT_TRUE(PropertiesPaneLink::CurrentAppliers().applyShape);

        // The appliers write through the bar's sheet.
        CRectangle box(QPoint(100, 100), QPoint(200, 200));
        // Loads the box into the sheet before the border width is changed. Applying writes all the
        // shape fields, so pages still holding other values would overwrite the rest of the box.
        bar.ShowElement(nullptr, &box, false);
        bar.m_pSheet->m_pageStyle.m_nBorderWidth = 11;
        PropertiesPaneLink::CurrentAppliers().applyShape(box, 0, nullptr);
        EXPECT_EQ(box.m_nLineWidth, 11);
        CLine line(QPoint(100, 100), QPoint(200, 200));
        bar.ShowElement(nullptr, &line, false);
        bar.m_pSheet->m_pageLine.m_nWidth = 12;
        PropertiesPaneLink::CurrentAppliers().applyLine(line);
        EXPECT_EQ(line.m_nLineWidth, 12);
    }
    // The bar went out of scope above. Its presenter and appliers work through its sheet, so
    // leaving them installed would let later calls reach destroyed objects.
    EXPECT_FALSE(PropertiesPaneLink::CurrentPane());
    EXPECT_FALSE(PropertiesPaneLink::CurrentAppliers().applyShape);
    EXPECT_FALSE(PropertiesPaneLink::CurrentAppliers().applyText);
    PropertiesPaneLink::InstallPane(before);
    PropertiesPaneLink::InstallAppliers(beforeAppliers);
}

} // namespace
