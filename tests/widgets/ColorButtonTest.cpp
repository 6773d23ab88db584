/*
 * Tests the colour button and the spin button through clicks, keys and menu actions, reading their
 * signals back with QSignalSpy. The colour tests follow a choice from the menu, a palette swatch
 * or the colour dialog to the reported value, the cookie sent with it and the colour the button
 * then holds. The dialog is answered by a temporary responder, so no user is needed.
 */
#include "TestSupport.h"
#include "widgets/CColorButton.h"
#include "widgets/CSpinButton.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Matches the whole text exactly and returns the first hit, or null when there is none.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Turns each recorded signal into a pair of colour and cookie. The colour is kept in 64 bits so
// that -1, the report for the default item, stays distinct from every 32-bit colour value.
QList<QPair<qint64, qintptr>> Reports(const QSignalSpy& spy)
{
    QList<QPair<qint64, qintptr>> reports;
    for (const QList<QVariant>& args : spy)
        reports.append({args.at(0).toLongLong(), args.at(1).value<qintptr>()});
    return reports;
}

} // namespace

TEST(ColorButtonTest, ConvertsBetweenArgbAndRgbValues)
{
    struct Case {
        quint32 argb;
        quint32 rgb;
        quint32 back;
    };
    // Red and blue trade places: 0xFF112233 has red 0x11 and blue 0x33, and becomes 0x00332211
    // with red in the lowest byte. The way back sets alpha to 0xFF whatever it was before.
    const Case cases[] = {
        {0xFF112233, 0x00332211, 0xFF112233},
        {0x80FF0000, 0x000000FF, 0xFFFF0000},   // alpha dropped, back opaque
        {0x00000000, 0x00000000, 0xFF000000},
        {0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argb);
        EXPECT_EQ(CColorButton::RgbFromArgb(c.argb), c.rgb);
        EXPECT_EQ(CColorButton::ArgbFromRgb(c.rgb), c.back);
    }
    // "No default colour" (all bits set) reads back as opaque white.
    EXPECT_EQ(CColorButton::ArgbFromRgb(CColorButton::kNoDefaultColor), 0xFFFFFFFFu);
}

TEST(ColorButtonTest, TheMenuReportsTheChoiceWithTheCookie)
{
    CColorButton button;
    button.SetColor(0xAA102030);
    // The top byte 0xAA does not survive SetColor; the other three bytes come back in the same
    // order.
    EXPECT_EQ(button.GetColor(), 0x00102030u);
    button.SetCookie(3);
    button.SetDefaultColor(0x00FF0000);
    button.show();
    QSignalSpy spy(&button, &CColorButton::colorChangedFinally);

    // A click shows the menu: the default item first, "More Colors..." last.
    QTest::mouseClick(&button, Qt::LeftButton);
    QMenu* menu = button.GetMenu();
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    // Stops the test here if the menu is empty, since first() and last() need an element.
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), CColorButton::DefaultColorText());
    EXPECT_EQ(actions.last()->text(), CColorButton::MoreColorsText());

    // The default item reports -1 and shows the default colour.
    actions.first()->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(Reports(spy).at(0), (QPair<qint64, qintptr>(-1, 3)));
    EXPECT_EQ(button.GetColor(), 0x00FF0000u);

    // A palette swatch reports its colour and closes the menu.
    QToolButton* swatch = nullptr;
    // A button without the property yields 0 from toUInt and so cannot match. In 0x000066FF the
    // lowest byte is red (0xFF), then green (0x66), then blue (0).
    for (QToolButton* candidate : button.GetPalette()->findChildren<QToolButton*>())
        if (candidate->property("colorref").toUInt() == 0x000066FFu)   // orange
            swatch = candidate;
    ASSERT_NE(swatch, nullptr);
    swatch->click();
    ASSERT_EQ(spy.count(), 2);
    // The spy still holds the default item's report at index 0, so the swatch's report is at index
    // 1.
    EXPECT_EQ(Reports(spy).at(1), (QPair<qint64, qintptr>(0x000066FF, 3)));
    EXPECT_EQ(button.GetColor(), 0x000066FFu);
    EXPECT_FALSE(menu->isVisible());
}

TEST(ColorButtonTest, MoreColorsAsksTheColourDialog)
{
    struct Case {
        bool accept;
        int reports;
        quint32 shown;
    };
    // Accepting gives one report and the dialog's colour; rejecting gives no report and leaves the
    // starting colour in place.
    const Case cases[] = {{true, 1, 0x00332211u}, {false, 0, 0x00445566u}};
    for (const Case& c : cases) {
        CColorButton button;
        button.SetColor(0x00445566);
        button.SetCookie(7);
        QSignalSpy spy(&button, &CColorButton::colorChangedFinally);
        QColor offered;
        // The responder refers to locals of this round, so it must be replaced before the round
        // ends.
        const DialogResponder previous = SetDialogResponder([&](QDialog& dialog) {
            auto* chooser = qobject_cast<QColorDialog*>(&dialog);
            if (!chooser)
                return int(QDialog::Rejected);
            // The colour is noted before it is changed, to show what the button passed to the
            // dialog. The change is made in the rejected case too, which proves that the dialog's
            // colour is then ignored.
            offered = chooser->currentColor();
            chooser->setCurrentColor(QColor(0x11, 0x22, 0x33));
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        });
        FindAction(button.GetMenu(), CColorButton::MoreColorsText())->trigger();
        // Restored ahead of the checks, because a failing ASSERT leaves the test at once and would
        // otherwise keep this responder installed.
        SetDialogResponder(previous);
        // The starting value 0x00445566 has red in its lowest byte, so the dialog must open with
        // red 0x66, green 0x55 and blue 0x44.
        EXPECT_EQ(offered, QColor(0x66, 0x55, 0x44));
        ASSERT_EQ(spy.count(), c.reports);
        if (c.reports) {
            EXPECT_EQ(Reports(spy).at(0), (QPair<qint64, qintptr>(0x00332211, 7)));
        }
        EXPECT_EQ(button.GetColor(), c.shown);
    }
}

TEST(SpinButtonTest, ArrowsAndKeysStepUpAndDown)
{
    CSpinButton spin;
    spin.show();
    QSignalSpy spy(&spin, &CSpinButton::deltaPos);
    QTest::mouseClick(spin.GetUpButton(), Qt::LeftButton);
    QTest::mouseClick(spin.GetDownButton(), Qt::LeftButton);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    QTest::keyClick(&spin, Qt::Key_Down);
    QList<int> deltas;
    for (const QList<QVariant>& args : spy)
        deltas << args.at(0).toInt();
    // One entry for each input, in order: up and down by mouse, then up, down, down by key.
    // Comparing the whole list also catches a click or key press that reports twice or not at all.
    EXPECT_EQ(deltas, (QList<int>{1, -1, 1, -1, -1}));
}
