#include "PaneFixture.h"
#include "TestSupport.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "platform/MessageBox.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CShadowDlg.h"
#include "properties/CTransparencySlider.h"
#include "properties/PropertyNumbers.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The pane of a running program, its window active, with one line selected
// and shown.
struct LinePageTest : PaneFixture {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        line = new CLine(QPoint(100, 100), QPoint(300, 250));
        line->m_nKind = kindLine;
        line->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(line);
        doc->m_selection.prepend(line);
        doc->m_tracker.Add(line);
    }

    // Shows the line in the pane, as selecting it does.
    CPropLine& Show()
    {
        PropertiesPaneLink::ShowElement(*doc, *line);
        page().GetPageWindow()->show();
        doc->SetModifiedFlag(false);
        return page();
    }
    CPropLine& page() { return sheet->m_pageLine; }

    // Types into an end-point edit as the user does and leaves it with Tab.
    // The edits show what they show right after that, before the pane is
    // brought up to date.
    void TypeEnd(int index, const QString& text)
    {
        QLineEdit* edit = page().m_editEnd[index];
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QString ShownEnds()
    {
        QStringList shown;
        for (QLineEdit* edit : page().m_editEnd)
            shown << edit->text();
        return shown.join(QLatin1Char('|'));
    }

    CElement* line = nullptr;
};

} // namespace

TEST_F(LinePageTest, TheControlsShowTheLinesValues)
{
    struct Case {
        int dash, dir, width, locked, opacity;
        QRgb colour;
        int slider;
    };
    // The slider shows 255 - opacity, and 250 for an opacity of 0..5.
    const Case cases[] = {
        {2, 2, 3, 0, 255, 0xFF2060C0, 0},
        {4, 0, 30, 1, 200, 0xFF000000, 55},
        {0, 3, 1, 0, 3, 0xFFFFFFFF, 250},
        {1, 1, 7, 1, 0, 0x80112233, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dash);
        line->m_nDashStyle = c.dash;
        line->m_nLineDir = c.dir;
        line->m_nLineWidth = c.width;
        line->m_bLocked = c.locked;
        line->m_nOpacity = quint8(c.opacity);
        line->m_clrLine = c.colour;
        line->m_rect = ElementRect(175, 100, 300, 1050);
        CPropLine& p = Show();
        EXPECT_EQ(p.m_cboStyle->currentText(), CPropLine::StyleNames().at(c.dash));
        EXPECT_EQ(p.m_cboStyle->count(), 5);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.m_radDirection[i]->isChecked(), i == c.dir) << i;
        EXPECT_EQ(p.m_editWidth->text(), QString::number(c.width));
        EXPECT_TRUE(p.m_editWidth->isReadOnly());
        EXPECT_EQ(p.m_editEnd[0]->text(), QStringLiteral("1.3"));
        EXPECT_EQ(p.m_editEnd[1]->text(), QStringLiteral("0.5"));
        EXPECT_EQ(p.m_editEnd[2]->text(), QStringLiteral("2.5"));
        EXPECT_EQ(p.m_editEnd[3]->text(), QStringLiteral("10"));
        for (QLineEdit* edit : p.m_editEnd)
            EXPECT_EQ(edit->isEnabled(), c.locked == 0);
        EXPECT_EQ(p.m_chkLock->isChecked(), c.locked != 0);
        EXPECT_EQ(p.m_btnColor->GetColor(), CColorButton::RgbFromArgb(c.colour));
        EXPECT_EQ(p.m_sliderAlpha->maximum(), 255);
        EXPECT_EQ(p.m_sliderAlpha->value(), c.slider);
        EXPECT_EQ(p.m_lblAlpha->text(), QStringLiteral("(%1)").arg(c.slider));
    }
    EXPECT_EQ(page().m_radDirection[3]->text(), QStringLiteral("Diagonal Dn [\\]"));
}

TEST_F(LinePageTest, EachChangeIsOneUndoStepAndMarksThePublication)
{
    line->m_nDashStyle = 2;
    line->m_nLineWidth = 4;
    CPropLine& p = Show();
    const int snapshots = doc->m_undo.Count();

    // Show Shadow reaches the line; the dotted style stays.
    p.m_chkShadow->click();
    EXPECT_EQ(line->m_bShadow, 1);
    EXPECT_EQ(line->m_nDashStyle, 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_undo.Count(), std::min(snapshots + 1, int(CLumettoDoc::kUndoDepth)));

    // A style and a direction are taken at once.
    p.m_cboStyle->setCurrentIndex(3);
    emit p.m_cboStyle->activated(3);
    EXPECT_EQ(line->m_nDashStyle, 3);
    p.m_radDirection[1]->click();
    EXPECT_EQ(line->m_nLineDir, 1);

    // Locking keeps the ends from being typed and locks the line.
    p.m_chkLock->click();
    EXPECT_EQ(line->m_bLocked, 1);
    for (QLineEdit* edit : p.m_editEnd)
        EXPECT_FALSE(edit->isEnabled());

    // Undo brings back the earlier line, and the page shows it again.
    doc->Undo();
    ASSERT_FALSE(doc->m_elements.isEmpty());
    CElement* restored = doc->m_elements.last();
    EXPECT_EQ(restored->m_nLineDir, 1);
    EXPECT_EQ(restored->m_bLocked, 0);
    PropertiesPaneLink::ShowElement(*doc, *restored);
    EXPECT_FALSE(page().m_chkLock->isChecked());
    EXPECT_TRUE(page().m_radDirection[1]->isChecked());
    EXPECT_EQ(page().m_cboStyle->currentIndex(), 3);
}

TEST_F(LinePageTest, TheWidthSpinStopsAtOneAndThirty)
{
    struct Case {
        int start;
        int delta;
        int clicks;
        int result;
    };
    const Case cases[] = {{28, 1, 4, 30}, {3, -1, 5, 1}, {0, 1, 1, 1}, {0, -1, 1, 1}, {45, -1, 1, 30}, {5, 1, 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        line->m_nLineWidth = c.start;
        CPropLine& p = Show();
        for (int i = 0; i < c.clicks; ++i)
            QTest::mouseClick(c.delta > 0 ? p.m_spinWidth->GetUpButton() : p.m_spinWidth->GetDownButton(),
                              Qt::LeftButton);
        EXPECT_EQ(p.m_editWidth->text(), QString::number(c.result));
        EXPECT_EQ(line->m_nLineWidth, c.result);
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(LinePageTest, TypedEndPointsAreFilteredRangedAndChecked)
{
    const char* const invalid = "Invalid dimension for line. Please correct it.";
    const char* const notANumber = "Please enter a number.";
    struct Case {
        ElementRect start;
        int index;
        const char* typed;
        const char* shown;   // the four edits afterwards, joined by "|"
        const char* message; // the one message box, if any
        ElementRect result;
    };
    const Case cases[] = {
        // Out of -1..20: "0".
        {{100, 100, 300, 250}, 0, "25", "0|0.5|2.5|2", nullptr, {50, 100, 300, 250}},
        {{100, 100, 300, 250}, 1, "-2", "0.5|0|2.5|2", nullptr, {100, 50, 300, 250}},
        // Letters go; an inch value rounds to the nearest hundredth.
        {{100, 100, 300, 250}, 3, "1x.7in", "0.5|0.5|2.5|1.7", nullptr, {100, 100, 300, 220}},
        {{100, 100, 300, 250}, 0, "abc", "0|0.5|2.5|2", nullptr, {50, 100, 300, 250}},
        // A decimal comma is the decimal point.
        {{100, 100, 300, 250}, 2, "1,75", "0.5|0.5|1,75|2", nullptr, {100, 100, 225, 250}},
        // Not a number as a whole: the user is told, nothing of it is taken
        // and the edit shows the line's end again.
        {{100, 100, 300, 250}, 2, "1-2", "0.5|0.5|2.5|2", notANumber, {100, 100, 300, 250}},
        {{100, 100, 300, 250}, 2, "1,5,2", "0.5|0.5|2.5|2", notANumber, {100, 100, 300, 250}},
        {{100, 100, 300, 250}, 2, "2.25", "0.5|0.5|2.25|2", nullptr, {100, 100, 275, 250}},
        // Both ends on one point: the message, and the edited end moves by
        // half an inch.
        {{200, 250, 350, 250}, 2, "1.5", "1.5|2|2.00|2", invalid, {200, 250, 250, 250}},
        // Ends given the wrong way round are put in order, and shown so.
        {{100, 100, 300, 250}, 0, "4", "2.5|0.5|4|2", nullptr, {300, 100, 450, 250}},
        {{100, 100, 300, 250}, 2, "-1", "-1|0.5|0.5|2", nullptr, {-50, 100, 100, 250}},
        {{200, 250, 200, 250}, 0, "1.5", "1.5|2|2|2", invalid, {200, 250, 250, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        line->m_rect = c.start;
        Show();
        boxes.Clear();
        TypeEnd(c.index, QString::fromLatin1(c.typed));
        EXPECT_EQ(ShownEnds(), QString::fromLatin1(c.shown));
        EXPECT_EQ(line->GetRect(), c.result);
        EXPECT_LE(line->GetRect().left, line->GetRect().right);
        EXPECT_LE(line->GetRect().top, line->GetRect().bottom);
        if (c.message) {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.message)});
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
        }
    }
}

namespace {

// Answers message boxes as they come up for a user: in a window of their
// own that takes the keyboard focus until OK closes it.
class FocusTakingBoxes {
public:
    explicit FocusTakingBoxes(QWidget* owner) : m_owner(owner)
    {
        m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_texts << r.text;
            // A box asked for while one is up stacks on it.
            if (m_bShowing)
                return int(IDOK);
            m_bShowing = true;
            QWidget box;
            box.setWindowTitle(QStringLiteral("Pressmoor"));
            auto* ok = new QPushButton(QStringLiteral("OK"), &box);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            ok->setFocus();
            QCoreApplication::processEvents();
            box.hide();
            m_bShowing = false;
            m_owner->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_owner));
            return int(IDOK);
        });
    }
    ~FocusTakingBoxes() { SetMessageBoxResponder(std::move(m_previous)); }
    const QStringList& Texts() const { return m_texts; }

private:
    QWidget* m_owner;
    MessageBoxResponder m_previous;
    QStringList m_texts;
    bool m_bShowing = false;
};

} // namespace

TEST_F(LinePageTest, AMessageBoxTakingTheFocusStartsNoOtherEndPointHandler)
{
    // From (0, 2) to (5.6, 2.6): typing 5.6 into Left makes it upright,
    // then 2.6 into Top puts both ends on one point. Top's message box takes
    // the focus from Right, which Tab had moved to.
    line->m_rect = ElementRect(50, 250, 610, 310);
    Show();
    FocusTakingBoxes shown(frame);
    TypeEnd(0, QStringLiteral("5.6"));
    EXPECT_EQ(line->GetRect(), ElementRect(610, 250, 610, 310));
    ProcessEvents();
    TypeEnd(1, QStringLiteral("2.6"));
    EXPECT_EQ(shown.Texts(), QStringList{QStringLiteral("Invalid dimension for line. Please correct it.")});
    // Only the edited end moved, half an inch down: the ends are put in
    // order.
    EXPECT_EQ(line->GetRect(), ElementRect(610, 310, 610, 360));
    ProcessEvents();
    EXPECT_EQ(ShownEnds(), QStringLiteral("5.6|2.6|5.6|3.1"));
    EXPECT_TRUE(page().m_editEnd[2]->hasFocus());
}

TEST_F(LinePageTest, EndPointEditsLeftAsShownApplyNothing)
{
    // 0.61 x 0.56 inches: the edits show one decimal only.
    line->m_rect = ElementRect(50, 50, 111, 106);
    CPropLine& p = Show();
    ASSERT_EQ(ShownEnds(), QStringLiteral("0|0|0.6|0.6"));
    const int snapshots = doc->m_undo.Count();
    p.m_editEnd[0]->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(p.m_editEnd[i]->hasFocus()) << i;
        QTest::keyClick(p.m_editEnd[i], Qt::Key_Tab);
        ProcessEvents();
    }
    EXPECT_EQ(line->GetRect(), ElementRect(50, 50, 111, 106));
    EXPECT_EQ(doc->m_undo.Count(), snapshots);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // An edit typed in and left is taken once; passing it again later
    // takes nothing more.
    TypeEnd(2, QStringLiteral("0.7"));
    EXPECT_EQ(line->GetRect(), ElementRect(50, 50, 120, 106));
    ProcessEvents();
    const int afterTyping = doc->m_undo.Count();
    doc->SetModifiedFlag(false);
    p.m_editEnd[2]->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(p.m_editEnd[2], Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(line->GetRect(), ElementRect(50, 50, 120, 106));
    EXPECT_EQ(doc->m_undo.Count(), afterTyping);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LinePageTest, AnUnreadableEndPointIsRefusedAndThePaneKeepsShowingTheLine)
{
    const char* const unreadable[] = {"...", "-.-", "--3", "1.2.3", "1.5,2", "1,5,2"};
    for (const char* typed : unreadable) {
        SCOPED_TRACE(typed);
        line->m_rect = ElementRect(50, 250, 610, 310);
        line->m_bShadow = 1;
        line->m_nLineDir = 1;
        CPropLine& p = Show();
        boxes.Clear();
        TypeEnd(0, QString::fromLatin1(typed));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please enter a number.")});
        // Nothing of it is taken: the line and the edit stay as they were.
        EXPECT_EQ(line->GetRect(), ElementRect(50, 250, 610, 310));
        EXPECT_EQ(p.m_editEnd[0]->text(), QStringLiteral("0"));

        // The page's other controls go on reaching the line, with no more
        // messages, and show what the line has.
        QTest::mouseClick(p.m_chkShadow, Qt::LeftButton, {}, QPoint(5, p.m_chkShadow->height() / 2));
        ProcessEvents();
        EXPECT_EQ(line->m_bShadow, 0);
        EXPECT_FALSE(p.m_chkShadow->isChecked());
        QTest::mouseClick(p.m_radDirection[0], Qt::LeftButton, {}, QPoint(5, p.m_radDirection[0]->height() / 2));
        ProcessEvents();
        EXPECT_EQ(line->m_nLineDir, 0);
        EXPECT_TRUE(p.m_radDirection[0]->isChecked());
        EXPECT_EQ(boxes.Texts().size(), 1);
        EXPECT_EQ(ShownEnds(), QStringLiteral("0|2|5.6|2.6"));
    }
}

TEST_F(LinePageTest, TransparencyIsTakenOnReleaseOrApply)
{
    line->m_nOpacity = 3;
    CPropLine& p = Show();
    ASSERT_EQ(p.m_sliderAlpha->value(), 250);

    // Keys move the slider by one step each and leave the line alone.
    struct Step {
        Qt::Key key;
        int position;
    };
    const Step steps[] = {{Qt::Key_Right, 255}, {Qt::Key_Left, 250}, {Qt::Key_PageDown, 240},
                          {Qt::Key_Home, 0},    {Qt::Key_End, 255},  {Qt::Key_Left, 250}};
    for (const Step& step : steps) {
        QTest::keyClick(p.m_sliderAlpha, step.key);
        EXPECT_EQ(p.m_sliderAlpha->value(), step.position) << step.key;
        EXPECT_EQ(p.m_lblAlpha->text(), QStringLiteral("(%1)").arg(step.position));
    }
    EXPECT_EQ(line->m_nOpacity, 3);
    EXPECT_FALSE(doc->IsModified());

    // Releasing without a move sets the opacity the slider shows: 5.
    QTest::mouseRelease(p.m_sliderAlpha, Qt::LeftButton);
    EXPECT_EQ(line->m_nOpacity, 5);

    QTest::keyClick(p.m_sliderAlpha, Qt::Key_Home);
    QTest::mouseClick(p.m_btnApply, Qt::LeftButton);
    EXPECT_EQ(line->m_nOpacity, 255);
    EXPECT_EQ(p.m_sliderAlpha->value(), 0);
}

TEST_F(LinePageTest, ColourChoicesReachTheLineOpaque)
{
    CPropLine& p = Show();
    p.m_btnColor->ChooseColor(0x00336699);
    EXPECT_EQ(line->m_clrLine, 0xFF996633u);
    EXPECT_EQ(p.m_btnColor->GetColor(), 0x00336699u);
    // The line's button has no default colour of its own: white.
    p.m_btnColor->ChooseDefaultColor();
    EXPECT_EQ(line->m_clrLine, 0xFFFFFFFFu);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LinePageTest, TheShadowButtonRunsTheDialogOnThePagesRecord)
{
    line->m_clrShadow = 0x00010203;
    line->m_nShadowDX = 4;
    CPropLine& p = Show();
    int runs = 0;
    const DialogResponder previous = SetDialogResponder([&](QDialog& dialog) {
        auto* dlg = qobject_cast<CShadowDlg*>(&dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++runs;
        EXPECT_EQ(dlg->m_settings.clrShadow, 0x00010203u);
        QTest::mouseClick(dlg->m_spinDepthX->GetUpButton(), Qt::LeftButton);
        dlg->OnColorChanged(0x00FF0000, 0);
        QTest::mouseClick(dlg->m_btnOk, Qt::LeftButton);
        return dlg->result();
    });
    QTest::mouseClick(p.m_btnShadow, Qt::LeftButton);
    SetDialogResponder(previous);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(line->m_clrShadow, 0x00FF0000u);
    EXPECT_EQ(line->m_nShadowDX, 5);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LinePageTest, APageGoingAwayWritesNothingIntoTheNextElement)
{
    CPropLine& p = Show();
    auto* box = new CRectangle(QPoint(100, 100), QPoint(300, 250));
    box->m_nPage = doc->m_nCurrentPage;
    doc->m_elements.append(box);
    QLineEdit* left = p.m_editEnd[0];
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    left->setFocus();
    ASSERT_TRUE(left->hasFocus());
    left->setText(QStringLiteral("7"));
    left->setModified(true);
    // The selection moves to the box and the pane is rebuilt for it.
    doc->m_selection = {box};
    PropertiesPaneLink::ShowElement(*doc, *box);
    ProcessEvents();
    EXPECT_EQ(box->GetRect(), ElementRect(100, 100, 300, 250));
    EXPECT_EQ(line->GetRect(), ElementRect(100, 100, 300, 250));
}

TEST(LeadingNumberTest, ReadsTheNumberATextStartsWith)
{
    struct Case {
        const char* text;
        float value;
        bool ok;
    };
    const Case cases[] = {
        {"1.5", 1.5f, true},   {"1-2", 1.0f, true},  {"-.5", -0.5f, true}, {" 3", 3.0f, true},
        {"2e1", 20.0f, true},  {"1.5in", 1.5f, true}, {"1.2.3", 1.2f, true}, {".", 0.0f, false},
        {"", 0.0f, false},     {"abc", 0.0f, false},  {"--1", 0.0f, false},
        {"1e50", std::numeric_limits<float>::max(), true},
        {"1,5", 1.5f, true},   {"1,5,2", 1.5f, true}, {",25cm", 0.25f, true},   // a decimal comma
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_FLOAT_EQ(LeadingNumber(QString::fromLatin1(c.text), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(InchesText(1.3f), QStringLiteral("1.3"));
    EXPECT_EQ(InchesText(-0.5f), QStringLiteral("-0.5"));
    EXPECT_EQ(InchesText(10.0f), QStringLiteral("10"));
}
