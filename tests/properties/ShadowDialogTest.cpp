/*
 * Checks the shadow settings dialog on its own and then as a property page runs it. The first
 * tests fill the dialog's record, open it with show() and drive its controls directly, so each
 * test keeps control and can compare the record with what the controls display. The later tests go
 * through RunShadowSettings, where a responder installed beforehand plays the user. There the
 * result is followed from the dialog's record into the page's record and, when the apply-to-all
 * box is ticked, into the document's elements and the view's defaults.
 */
#include "PaneFixture.h"
#include "TestSupport.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CShadowDlg.h"
#include "properties/CTransparencySlider.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Takes its arguments in the order on, colour, alpha, x depth, y depth. Colours are 0x00BBGGRR,
// with red in the low byte, so 0x000000FF is red.
ShadowSettings Settings(int on, quint32 clr, int alpha, int dx, int dy)
{
    ShadowSettings s;
    s.bShadow = on;
    s.clrShadow = clr;
    s.nAlpha = alpha;
    s.nDepthX = dx;
    s.nDepthY = dy;
    return s;
}

} // namespace

// The record has to be filled before show(), because opening is what carries it into the controls.
// Alpha 3 would give position 252 and is held at 250; alpha 300 would give -45 and is held at 0.
TEST(ShadowDlgTest, OpensWithTheRecordsValues)
{
    struct Case {
        int alpha;
        int position;
    };
    // The position is 255 - alpha, kept within the slider's 0..250.
    const Case cases[] = {{255, 0}, {100, 155}, {5, 250}, {3, 250}, {0, 250}, {300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        CShadowDlg dlg;
        dlg.m_settings = Settings(1, 0x00336699, c.alpha, -7, 12);
        // Set to 1 so that the later check for 0 proves that opening clears a choice left over
        // from before.
        dlg.m_bApplyToAll = 1;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Shadow Settings"));
        EXPECT_EQ(dlg.m_sliderAlpha->minimum(), 0);
        EXPECT_EQ(dlg.m_sliderAlpha->maximum(), 250);
        EXPECT_EQ(dlg.m_sliderAlpha->singleStep(), 5);
        EXPECT_EQ(dlg.m_sliderAlpha->pageStep(), 10);
        EXPECT_EQ(dlg.m_sliderAlpha->tickInterval(), 20);
        EXPECT_EQ(dlg.m_sliderAlpha->value(), c.position);
        EXPECT_EQ(dlg.m_lblAlpha->text(), QStringLiteral("(%1)").arg(c.position));
        EXPECT_EQ(dlg.m_editDepthX->text(), QStringLiteral("-7"));
        EXPECT_EQ(dlg.m_editDepthY->text(), QStringLiteral("12"));
        EXPECT_TRUE(dlg.m_editDepthX->isReadOnly());
        EXPECT_TRUE(dlg.m_editDepthY->isReadOnly());
        EXPECT_EQ(dlg.m_btnColor->GetColor(), 0x00336699u);
        EXPECT_EQ(dlg.m_btnColor->GetDefaultColor(), 0x00000000u);
        EXPECT_EQ(dlg.m_bApplyToAll, 0);
        // Opening takes nothing from the slider.
        EXPECT_EQ(dlg.m_settings.nAlpha, c.alpha);
    }
}

// Separates what the slider shows from what the record holds: keys move the slider and its label,
// while the alpha changes only at the mouse release.
TEST(ShadowDlgTest, TheSliderStepsOnceAndTheReleaseTakesTheAlpha)
{
    CShadowDlg dlg;
    dlg.m_settings = Settings(0, 0, 155, 0, 0);
    dlg.show();
    ASSERT_EQ(dlg.m_sliderAlpha->value(), 100);
    struct Step {
        Qt::Key key;
        int position;
    };
    // One line or page step per key; Home gives 255 - 250, End 250.
    const Step steps[] = {
        {Qt::Key_Right, 105}, {Qt::Key_Left, 100}, {Qt::Key_PageUp, 110}, {Qt::Key_PageDown, 100},
        {Qt::Key_Home, 5},    {Qt::Key_Left, 0},   {Qt::Key_End, 250},    {Qt::Key_Right, 250},
    };
    // The steps build on each other, so their order matters: Left after Home goes from 5 to 0, and
    // Right after End stays at 250 because the range ends there.
    for (const Step& step : steps) {
        QTest::keyClick(dlg.m_sliderAlpha, step.key);
        EXPECT_EQ(dlg.m_sliderAlpha->value(), step.position) << step.key;
        EXPECT_EQ(dlg.m_lblAlpha->text(), QStringLiteral("(%1)").arg(step.position));
    }
    // Keys alone leave the alpha; releasing the mouse takes it.
    EXPECT_EQ(dlg.m_settings.nAlpha, 155);
    // The slider was left at 250 by the last key, so the release stores 255 - 250 = 5.
    QTest::mouseRelease(dlg.m_sliderAlpha, Qt::LeftButton);
    EXPECT_EQ(dlg.m_settings.nAlpha, 5);
}

// A click moves a depth by one and then holds it within -30..30. From 28, five clicks up stop at
// 30 instead of reaching 33. A start outside the range is pulled in by the first click in either
// direction: 45 down would be 44 and becomes 30, and -99 up would be -98 and becomes -30.
TEST(ShadowDlgTest, DepthSpinsStopAtThirty)
{
    struct Case {
        int start;
        int delta;
        int clicks;
        int result;
    };
    const Case cases[] = {
        {28, 1, 5, 30}, {-28, -1, 5, -30}, {0, 1, 3, 3}, {45, 1, 1, 30}, {45, -1, 1, 30}, {-99, 1, 1, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CShadowDlg dlg;
        dlg.m_settings = Settings(0, 0, 255, c.start, c.start);
        dlg.show();
        // Only the sign of delta counts, choosing the button; the distance comes from the number
        // of clicks. Both axes start from the same value, so one expected result serves for both.
        for (CSpinButton* spin : {dlg.m_spinDepthX, dlg.m_spinDepthY})
            for (int i = 0; i < c.clicks; ++i)
                QTest::mouseClick(c.delta > 0 ? spin->GetUpButton() : spin->GetDownButton(), Qt::LeftButton);
        // The record already holds the new depths here, without OK having been pressed.
        EXPECT_EQ(dlg.m_settings.nDepthX, c.result);
        EXPECT_EQ(dlg.m_settings.nDepthY, c.result);
        EXPECT_EQ(dlg.m_editDepthX->text(), QString::number(c.result));
        EXPECT_EQ(dlg.m_editDepthY->text(), QString::number(c.result));
    }
}

TEST(ShadowDlgTest, ColourChoicesAndThePreview)
{
    CShadowDlg dlg;
    dlg.m_settings = Settings(1, 0x00808080, 255, -30, 30);
    dlg.show();

    dlg.OnColorChanged(0x000000FF, 0);     // red
    EXPECT_EQ(dlg.m_settings.clrShadow, 0x000000FFu);
    EXPECT_EQ(dlg.m_btnColor->GetColor(), 0x000000FFu);

    // The shadow square lies 30 pixels left of and below the white one.
    const QRect square = dlg.m_wndPreview->SquareRect();
    const QImage shot = dlg.m_wndPreview->grab().toImage();
    // The grabbed image is in device pixels while SquareRect() is in widget coordinates, so on a
    // scaled screen the points must be multiplied by this ratio.
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](int x, int y) { return QColor(shot.pixel(int(x * ratio), int(y * ratio))); };
    EXPECT_EQ(pixel(square.center().x(), square.center().y()), QColor(Qt::white));
    // With depths -30 and 30, a point 20 left of and 20 below the white square's corner is outside
    // that square but inside its shadow.
    EXPECT_EQ(pixel(square.left() - 20, square.bottom() + 20), QColor(Qt::red));
    // The shadow's right edge lies 30 pixels inside the square's, so nothing is drawn just right
    // of the square. The colour there is compared with a point near the left edge, above the
    // shadow's top, instead of with a fixed background colour.
    EXPECT_EQ(pixel(square.right() + 5, square.top() + 5), pixel(5, square.top() + 5));
    EXPECT_EQ(pixel(square.left(), square.center().y()), QColor(Qt::black));

    // The default item gives black.
    dlg.m_btnColor->ChooseDefaultColor();
    EXPECT_EQ(dlg.m_settings.clrShadow, 0x00000000u);
}

// Alpha 2 would need position 253, but the slider stops at 250, so reading it back unconditionally
// would turn 2 into 5. OK therefore takes the slider only if it was moved: Home puts it at 5,
// which gives 255 - 5 = 250 although no mouse release took place.
TEST(ShadowDlgTest, OkTakesTheBoxAndAKeyboardMovedSlider)
{
    struct Case {
        bool tick;
        bool moveSlider;
        int applyAll;
        int alpha;
    };
    // Without a move the alpha stays as it came, even below what the slider
    // can show.
    const Case cases[] = {{true, false, 1, 2}, {false, true, 0, 250}};
    for (const Case& c : cases) {
        CShadowDlg dlg;
        dlg.m_settings = Settings(1, 0, 2, 0, 0);
        dlg.show();
        if (c.tick)
            dlg.m_chkApplyAll->setChecked(true);
        if (c.moveSlider)
            QTest::keyClick(dlg.m_sliderAlpha, Qt::Key_Home);
        QTest::mouseClick(dlg.m_btnOk, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.m_bApplyToAll, c.applyAll);
        EXPECT_EQ(dlg.m_settings.nAlpha, c.alpha);
        EXPECT_EQ(dlg.m_settings.bShadow, 1);
    }
}

// --- run from a page --------------------------------------------------------------------------

namespace {

// Adds a scripted user to the pane fixture. Answer must be called before RunShadowSettings, since
// the responder has to be in place when the dialog runs.
struct ShadowFromPageTest : PaneFixture {
    void TearDown() override
    {
        // The installed responder refers to this fixture, so it is replaced before the base class
        // tears down.
        SetDialogResponder(previous);
        PaneFixture::TearDown();
    }

    CElement* Add(CElement* e, int page)
    {
        e->m_nPage = page;
        doc->m_elements.append(e);
        return e;
    }

    // Answers the shadow dialog: sets its values, ticks the box if asked
    // and presses OK or Cancel.
    void Answer(const ShadowSettings& values, bool applyAll, bool ok)
    {
        // The arguments are captured by copy because the responder runs after Answer has returned.
        // The replaced responder is kept in previous; a second Answer would store the first one's
        // lambda there unless previous is put back first.
        previous = SetDialogResponder([=, this](QDialog& dialog) {
            auto* dlg = qobject_cast<CShadowDlg*>(&dialog);
            // Any other dialog is turned away and not counted in runs.
            if (!dlg)
                return int(QDialog::Rejected);
            ++runs;
            // Copied before the record is overwritten, so a test can check what the page handed to
            // the dialog.
            offered = dlg->m_settings;
            // The dialog's own shadow-on value is kept, so the bShadow passed to Answer has no
            // effect.
            const int on = dlg->m_settings.bShadow;
            dlg->m_settings = values;
            dlg->m_settings.bShadow = on;
            dlg->m_chkApplyAll->setChecked(applyAll);
            // The record was changed without moving the slider, so OK leaves the alpha just
            // written, such as 77, as it is.
            QTest::mouseClick(ok ? dlg->m_btnOk : dlg->m_btnCancel, Qt::LeftButton);
            return dlg->result();
        });
    }

    DialogResponder previous;
    int runs = 0;
    ShadowSettings offered;
};

} // namespace

// Uses elements of different kinds on pages 1 and 2 to show that apply-to-all depends on neither
// the kind nor the page being edited.
TEST_F(ShadowFromPageTest, ApplyToAllReachesEveryPageAndNewElements)
{
    CElement* first = Add(new CRectangle(QPoint(100, 100), QPoint(200, 200)), 1);
    CElement* second = Add(new CCircle(QPoint(100, 100), QPoint(200, 200)), 2);
    // Off from the start, to show that apply-to-all passes on colour, alpha and depths without
    // switching an element's shadow on.
    second->m_bShadow = 0;
    sheet->SetPagesForType(kindRectangle);
    ShadowSettings record = Settings(1, 0x00010203, 200, 4, 5);
    int notified = 0;

    Answer(Settings(0, 0x00AABBCC, 77, -3, 9), true, true);
    EXPECT_TRUE(RunShadowSettings(sheet->m_pageStyle, record, [&] { ++notified; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(offered.clrShadow, 0x00010203u);
    EXPECT_EQ(offered.nAlpha, 200);
    EXPECT_EQ(notified, 1);
    // The page's shadow-on value is its own box's.
    EXPECT_EQ(record.bShadow, 1);
    EXPECT_EQ(record.clrShadow, 0x00AABBCCu);
    for (CElement* e : {first, second}) {
        EXPECT_EQ(e->m_clrShadow, 0x00AABBCCu);
        EXPECT_EQ(e->m_nShadowAlpha, 77);
        EXPECT_EQ(e->m_nShadowDX, -3);
        EXPECT_EQ(e->m_nShadowDY, 9);
    }
    EXPECT_EQ(second->m_bShadow, 0);
    // The chosen values are also kept in the view as defaults for elements made later.
    EXPECT_TRUE(view->m_bShadowDefaults);
    EXPECT_EQ(view->m_shadowDefaults.clrShadow, 0x00AABBCCu);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ShadowFromPageTest, WithoutTheBoxOnlyThePageChangesAndCancelChangesNothing)
{
    CElement* other = Add(new CRectangle(QPoint(100, 100), QPoint(200, 200)), 1);
    // A colour unlike any used in the dialog, so that a change reaching this element would be
    // noticed.
    other->m_clrShadow = 0x00111111;
    sheet->SetPagesForType(kindLine);
    ShadowSettings record = Settings(0, 0x00010203, 200, 4, 5);
    int notified = 0;

    Answer(Settings(1, 0x00AABBCC, 77, -3, 9), false, true);
    EXPECT_TRUE(RunShadowSettings(sheet->m_pageLine, record, [&] { ++notified; }));
    EXPECT_EQ(record.clrShadow, 0x00AABBCCu);
    EXPECT_EQ(record.bShadow, 0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(other->m_clrShadow, 0x00111111u);
    EXPECT_FALSE(view->m_bShadowDefaults);

    // Puts the original responder back first, so that the next Answer saves that one in previous
    // and not the lambda from the first run.
    SetDialogResponder(previous);
    // The box is ticked but Cancel is pressed: the record keeps the colour of the first run, the
    // callback count stays at 1 and the other element is untouched.
    Answer(Settings(1, 0x00000001, 9, 1, 1), true, false);
    EXPECT_FALSE(RunShadowSettings(sheet->m_pageLine, record, [&] { ++notified; }));
    EXPECT_EQ(record.clrShadow, 0x00AABBCCu);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(other->m_clrShadow, 0x00111111u);

    // A page outside the pane sends nothing to all.
    CPropLine loose;
    EXPECT_FALSE(ApplyShadowToAll(loose, record));
    EXPECT_EQ(other->m_clrShadow, 0x00111111u);
}
