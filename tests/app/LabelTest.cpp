// The label control: its setters and font description, how it paints
// (backgrounds, gradient strips, flashing, raised and rotated text, layout),
// the flashing timer, and what a click does in each link mode.

#include "TestSupport.h"

#include "widgets/CLabel.h"
#include "platform/MessageBox.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks CLabel in two ways: by reading its fields after setter calls, and by drawing it into an
// image and measuring the pixels. Render makes the picture, while InkBox and HasPixelNear reduce
// it to a bounding box or a yes or no, so the painting tests need no stored reference images. The
// click tests put the label in a parent that counts presses and replace the shell opener with a
// recorder, so a click shows up as an opened target, a parent press or a notifyParent signal.
// Flash phases are mostly stepped by calling OnTimer directly; one test waits for the real timer.
constexpr QRgb kWhite = 0xFFFFFFFF;

// The smallest rectangle holding every pixel that differs from background.
QRect InkBox(const QImage& image, QRgb background)
{
    // The box starts null, and uniting a null rectangle with another gives the other, so the first
    // differing pixel sets it. If no pixel differs it stays null, and isEmpty() is true for the
    // caller. The comparison covers all 32 bits, so background must include the opaque alpha, as
    // kWhite does.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Each channel may be off by up to tolerance, and alpha is ignored. The slack admits the blended
// edges of smoothed glyphs: with 40, a pixel (30, 30, 220) counts as blue (0, 0, 255), since it
// differs by 30, 30 and 35.
bool HasPixelNear(const QImage& image, QRgb colour, int tolerance = 40)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    }
    return false;
}

QImage Render(CLabel& label)
{
    // grab() paints the widget even if it was never shown, so these tests need no window on
    // screen. The conversion gives all callers the same 32-bit format.
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A label with large text on a plain white background.
struct LabelFixture : ::testing::Test {
    CLabel label{QStringLiteral("MMMM")};

    void SetUp() override
    {
        label.resize(160, 60);
        label.SetFontName(QStringLiteral("Arial")).SetFontSize(20).SetFontBold(true);
        label.SetBkColor(qRgb(255, 255, 255));
    }
};

} // namespace

// --- setters and the font description -----------------------------------------

TEST_F(LabelFixture, SettersChainAndFillTheFontDescription)
{
    // Each setter returns the label itself, which the address comparison below proves; a setter
    // returning a copy would leave label unchanged.
    CLabel& same = label.SetTextColor(qRgb(255, 0, 0)).SetItalic(true).SetUnderline(true).SetAngle(45, false);
    EXPECT_EQ(&same, &label);
    EXPECT_EQ(label.m_crText, qRgb(255, 0, 0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label.m_lf.lfWeight, 700);
    EXPECT_EQ(label.m_lf.lfHeight, 20);
    EXPECT_EQ(label.m_lf.lfItalic, 1);
    EXPECT_EQ(label.m_lf.lfUnderline, 1);
    // The angle is stored in tenths of a degree, so 45 becomes 450, in both the escapement and the
    // orientation.
    EXPECT_EQ(label.m_lf.lfEscapement, 450);
    EXPECT_EQ(label.m_lf.lfOrientation, 450);
    EXPECT_EQ(label.m_lf.lfFaceName, QStringLiteral("Arial"));
    // The widget's font is the label font.
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().italic());
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.font().pointSize(), 20);

    // Clearing bold must bring the weight from 700 back to 400 and update the widget's font as
    // well as m_lf.
    label.SetFontBold(false).SetUnderline(false);
    EXPECT_EQ(label.m_lf.lfWeight, 400);
    EXPECT_FALSE(label.font().bold());
    EXPECT_FALSE(label.font().underline());

    // The earlier names still work.
    label.SetFontUnderline(true).SetLinkUrl(QStringLiteral("https://example.org/"));
    EXPECT_EQ(label.m_lf.lfUnderline, 1);
    EXPECT_EQ(label.m_strLink, QStringLiteral("https://example.org/"));
    EXPECT_EQ(label.GetLinkUrl(), QStringLiteral("https://example.org/"));
}

TEST(LabelFont, AFaceNameIsCutTo31CharactersAndTheCharacterSetIsKept)
{
    CLabel label;
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij");
    label.SetFontName(longName, 2);
    // The name has 26 + 10 = 36 characters, so the last five are dropped and it ends in "e". A
    // Windows LOGFONT face name has room for 32 characters including the terminator, which leaves
    // 31.
    EXPECT_EQ(label.m_lf.lfFaceName, longName.left(31));
    EXPECT_EQ(label.m_lf.lfCharSet, 2);
}

TEST(LabelFont, AFontGivenToTheWidgetBecomesTheLabelFont)
{
    // A dialog sets the widget's font, then makes it bold through the label:
    // face and size stay.
    CLabel label;
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    label.setFont(arial);
    // No events are processed in between, so setFont must have updated m_lf by the time it
    // returns. Otherwise SetFontBold could rebuild the font from old values and lose the face and
    // size.
    EXPECT_EQ(label.m_lf.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(label.m_lf.lfHeight, 10);
    label.SetFontBold(true);
    EXPECT_EQ(label.font().pointSize(), 10);
    EXPECT_TRUE(label.font().family().startsWith(QStringLiteral("Arial")));
    EXPECT_TRUE(label.font().bold());

    LogFont spec = LogFont::DefaultTextFont();
    spec.lfWeight = 700;
    // A full description replaces everything set before: the point size goes from 10 to the
    // description's 12.
    label.SetFontSpec(spec);
    EXPECT_EQ(label.m_lf, spec);
    EXPECT_EQ(label.font().pointSize(), 12);
}

TEST(LabelBackground, SolidColourMakesABrushAndAGradientDropsIt)
{
    CLabel label;
    EXPECT_FALSE(label.HasBkBrush());
    label.SetBkColor(qRgb(10, 20, 30));
    ASSERT_TRUE(label.HasBkBrush());
    EXPECT_EQ(label.m_hBkBrush.color(), QColor(10, 20, 30));
    EXPECT_FALSE(label.m_bGradient);

    // With the third argument true, the first colour is the start of the gradient and the second
    // its end. The brush has to go, because painting hidden flash text depends on whether there is
    // one.
    label.SetBkColor(qRgb(10, 20, 30), qRgb(200, 100, 0), true);
    EXPECT_FALSE(label.HasBkBrush());
    EXPECT_TRUE(label.m_bGradient);
    EXPECT_EQ(label.m_crBk, qRgb(10, 20, 30));
    EXPECT_EQ(label.m_crGradientEnd, qRgb(200, 100, 0));
}

TEST(LabelFrame, StaticEdgeAndBorderLineShowAFrame)
{
    CLabel label;
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
    label.SetStaticEdge(true);
    EXPECT_EQ(label.frameShape(), QFrame::Panel);
    EXPECT_EQ(label.frameShadow(), QFrame::Sunken);
    // The sunken edge is switched off before the border line goes on, so each frame style is
    // checked alone.
    label.SetStaticEdge(false).SetBorderLine(true);
    EXPECT_EQ(label.frameShape(), QFrame::Box);
    label.SetBorderLine(false);
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
}

// --- painting -----------------------------------------------------------------------

TEST(LabelGradient, StripsAdvanceInWholeStepsFromLeftToRight)
{
    struct Case {
        int width;
        int strips;
        QRgb from, to;
        int x;          // a column to check
        // For 100 strips from 0 to 50 the step is 50 * 256 / 100 = 128, so column 1 gives 128 /
        // 256 = 0 and column 99 gives 12672 / 256 = 49. Going down from 50, 12800 - 12672 leaves
        // 128, which again truncates to 0. The last strip is one step short of the end colour,
        // hence 198 and not 200. With 200 pixels each strip is 2 wide, so x 3 lies in strip 1.
        QRgb expected;
    };
    // Per strip each channel advances by (to - from) * 256 / n in 1/256
    // steps, truncated to whole values.
    const Case cases[] = {
        {100, 100, qRgb(0, 0, 0), qRgb(200, 100, 50), 0, qRgb(0, 0, 0)},
        {100, 100, qRgb(0, 0, 0), qRgb(200, 100, 50), 1, qRgb(2, 1, 0)},
        {100, 100, qRgb(0, 0, 0), qRgb(200, 100, 50), 99, qRgb(198, 99, 49)},
        {100, 100, qRgb(200, 100, 50), qRgb(0, 0, 0), 99, qRgb(2, 1, 0)},
        // Fewer pixels than strips: one strip per pixel.
        {10, 100, qRgb(0, 0, 0), qRgb(100, 100, 100), 9, qRgb(90, 90, 90)},
        // Wider than the strips: each strip covers its share.
        {200, 100, qRgb(0, 0, 0), qRgb(200, 0, 0), 3, qRgb(2, 0, 0)},
        {200, 100, qRgb(0, 0, 0), qRgb(200, 0, 0), 199, qRgb(198, 0, 0)},
        // One strip: the starting colour throughout.
        {50, 1, qRgb(30, 60, 90), qRgb(255, 255, 255), 49, qRgb(30, 60, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.strips << " strips, x " << c.x);
        QImage image(c.width, 4, QImage::Format_ARGB32);
        // Magenta is a marker: no gradient in the table produces it, so any magenta left in the
        // row shows a column that was not painted.
        image.fill(Qt::magenta);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            CLabel::FillGradient(painter, image.rect(), c.from, c.to, c.strips);
        }
        EXPECT_EQ(image.pixel(c.x, 2), c.expected);
        // Every pixel is covered.
        for (int x = 0; x < c.width; ++x)
            ASSERT_NE(image.pixel(x, 0), QColor(Qt::magenta).rgb()) << "x " << x;
    }

    // An empty rectangle paints nothing and does not divide by zero.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    CLabel::FillGradient(painter, QRect(0, 0, 0, 4), qRgb(0, 0, 0), qRgb(255, 255, 255), 100);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::magenta).rgb());
}

TEST_F(LabelFixture, PaintsTheBackgroundAndTheTextInItsColours)
{
    label.SetTextColor(qRgb(0, 0, 255));
    QImage image = Render(label);
    EXPECT_EQ(image.pixel(1, 1), kWhite);
    EXPECT_TRUE(HasPixelNear(image, qRgb(0, 0, 255)));

    // No background colour: the dialog's background.
    CLabel plain(QStringLiteral("x"));
    plain.resize(40, 20);
    image = Render(plain);
    EXPECT_EQ(QColor(image.pixel(1, 1)), plain.palette().color(QPalette::Window));

    // A gradient from red to blue.
    label.SetBkColor(qRgb(255, 0, 0), qRgb(0, 0, 255), true);
    image = Render(label);
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0));
    const QRgb right = image.pixel(image.width() - 1, 1);
    // The last strip stops a little before the end colour, so the right edge is checked against
    // limits and not for exact blue.
    EXPECT_LT(qRed(right), 10);
    EXPECT_GT(qBlue(right), 240);
}

TEST(LabelBackground, ATransparentLabelShowsItsParentsBackground)
{
    QWidget parent;
    parent.resize(200, 100);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    parent.setPalette(pal);
    // The parent owns the label and deletes it when it goes out of scope.
    auto* label = new CLabel(QStringLiteral("MMMM"), &parent);
    label->setGeometry(10, 10, 160, 60);
    label->SetTransparentBk(true);
    // The parent is grabbed, not the label, because only then does the picture hold the parent's
    // background with the label painted over it.
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Away from the text, inside the label.
    EXPECT_EQ(image.pixel(10 + 150, 10 + 50), qRgb(0, 200, 0));
    EXPECT_EQ(image.pixel(10 + 2, 10 + 55), qRgb(0, 200, 0));
    // The text is drawn.
    EXPECT_FALSE(InkBox(image.copy(10, 10, 160, 60), qRgb(0, 200, 0)).isEmpty());
}

TEST_F(LabelFixture, FlashingTextHidesInTheBackgroundColourOrTurnsBlack)
{
    label.SetTextColor(qRgb(0, 0, 255));
    label.FlashText(true);
    // Flashing starts in the hidden phase at once, without waiting for a first tick.
    ASSERT_FALSE(label.m_bFlashOn);
    // Hidden phase on a solid background: nothing but the background.
    EXPECT_TRUE(InkBox(Render(label), kWhite).isEmpty());
    // The tick is made by hand. Nothing here runs the event loop, so the real timer cannot add a
    // toggle of its own between two checks.
    label.OnTimer(CLabel::kFlashTimerId);
    EXPECT_TRUE(label.m_bFlashOn);
    EXPECT_TRUE(HasPixelNear(Render(label), qRgb(0, 0, 255)));

    // With a gradient there is no brush: the hidden text is black.
    label.SetBkColor(kWhite, kWhite, true);
    // Both gradient colours are white, so the picture looks like the solid case and only the
    // missing brush differs. The phase was on, so this tick turns it off.
    label.OnTimer(CLabel::kFlashTimerId);
    ASSERT_FALSE(label.m_bFlashOn);
    QImage image = Render(label);
    EXPECT_TRUE(HasPixelNear(image, qRgb(0, 0, 0), 10));
    EXPECT_FALSE(HasPixelNear(image, qRgb(0, 0, 255), 10));

    // Background flashing draws the text as it is.
    label.FlashBkColor(true);
    EXPECT_EQ(label.m_nFlashMode, 2);
    // The phase is off here too, yet the text keeps its colour: the off phase affects the text
    // only in mode 1.
    EXPECT_FALSE(label.m_bFlashOn);
    EXPECT_TRUE(HasPixelNear(Render(label), qRgb(0, 0, 255), 10));
}

TEST_F(LabelFixture, TheRaisedCopyIsDrawnOverTheTextOnePixelAway)
{
    label.setAlignment(Qt::AlignCenter);
    // Text in the background colour, so only the copy shows.
    label.SetTextColor(kWhite).SetRaisedTextColor(qRgb(255, 0, 0));
    // Setting the raised colour alone must draw nothing; the copy appears only after
    // SetRaisedText(true, ...).
    EXPECT_TRUE(InkBox(Render(label), kWhite).isEmpty());
    label.SetRaisedText(true, 1);
    const QRect down = InkBox(Render(label), kWhite);
    ASSERT_FALSE(down.isEmpty());
    EXPECT_TRUE(HasPixelNear(Render(label), qRgb(255, 0, 0)));
    label.SetRaisedText(true, 0);
    const QRect up = InkBox(Render(label), kWhite);
    // With 1 the copy lies one pixel right and down, with 0 one pixel left and up. The boxes are
    // the same size, so their corners differ by 1 - (-1) = 2 in each direction.
    EXPECT_EQ(down.topLeft() - up.topLeft(), QPoint(2, 2));
}

TEST_F(LabelFixture, RotatedTextIsWrittenFromTheCentre)
{
    // A square of 200 puts the centre at (100, 100), the point the limits below are measured from.
    label.resize(200, 200);
    label.setText(QStringLiteral("MMM"));
    label.SetTextColor(qRgb(0, 0, 0)).SetAngle(90, true);
    const QRect ink = InkBox(Render(label), kWhite);
    ASSERT_FALSE(ink.isEmpty());
    // Turned a quarter anticlockwise: it runs up from the centre on its base
    // line.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 100 + 2);
    EXPECT_LE(ink.right(), 100 + 2);
    // After the quarter turn the tops of the letters point left and the base line is the right
    // edge of the ink. M has nothing below the base line, so that edge must lie between x 92 and x
    // 102.
    EXPECT_GE(ink.right(), 100 - 8);
}

TEST(LabelLayout, TheFormatFollowsAlignmentWordWrapAndLineBreaks)
{
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        bool wrap;
        const char* text;
        // The whole flag value is compared, so a surplus flag fails as surely as a missing one.
        // Text centred both ways is the special case: it becomes a single line without word wrap
        // even though wrap is true, unless it contains a line feed, in which case it wraps from
        // the top.
        int expected;
    };
    const int top = Qt::AlignTop;
    const Case cases[] = {
        {"left with wrap", Qt::AlignLeft | Qt::AlignTop, true, "a b", Qt::AlignLeft | top | Qt::TextWordWrap},
        {"left without wrap", Qt::AlignLeft | Qt::AlignTop, false, "a b", Qt::AlignLeft | top},
        {"centred always wraps", Qt::AlignHCenter | Qt::AlignTop, false, "a b",
         Qt::AlignHCenter | top | Qt::TextWordWrap},
        {"right always wraps", Qt::AlignRight | Qt::AlignTop, false, "a", Qt::AlignRight | top | Qt::TextWordWrap},
        {"tabs expand", Qt::AlignLeft | Qt::AlignTop, true, "a\tb",
         Qt::AlignLeft | top | Qt::TextWordWrap | Qt::TextExpandTabs},
        {"centred image: one line", Qt::AlignCenter, true, "a b",
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
        {"centred image with CR LF: lines from the top", Qt::AlignCenter, true, "a\r\nb",
         Qt::AlignHCenter | top | Qt::TextWordWrap},
        {"centred image with LF", Qt::AlignCenter, true, "a\nb", Qt::AlignHCenter | top | Qt::TextWordWrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLabel::TextFormat(c.alignment, c.wrap, QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(LabelLayout, CentredTextWithALineBreakStartsAtTheTop)
{
    CLabel label;
    label.resize(200, 120);
    label.SetBkColor(kWhite).SetTextColor(qRgb(0, 0, 0)).SetFontSize(12);
    label.setAlignment(Qt::AlignCenter);
    label.SetText(QStringLiteral("Hello"));
    const QRect single = InkBox(Render(label), kWhite);
    ASSERT_FALSE(single.isEmpty());
    // A single line is centred in the 200 by 120 label, so its ink lies around (100, 60). The
    // slack of 8 allows for the shape of the letters.
    EXPECT_NEAR(single.center().y(), 60, 8);
    EXPECT_NEAR(single.center().x(), 100, 8);

    label.SetText(QStringLiteral("Hello\r\nWorld"));
    const QRect lines = InkBox(Render(label), kWhite);
    ASSERT_FALSE(lines.isEmpty());
    // Two lines centred vertically would begin much further down, so a small top value shows the
    // switch to top alignment. The height check then shows that there really are two lines.
    EXPECT_LT(lines.top(), 12);
    EXPECT_GT(lines.height(), single.height() * 3 / 2);
    EXPECT_NEAR(lines.center().x(), 100, 8);
}

TEST(LabelColours, ASystemColourChangeRemakesTheDefaultBrush)
{
    CLabel label;
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, QColor(1, 2, 3));
    label.setPalette(pal);
    // The brush must follow the palette straight away, as no events are processed after
    // setPalette.
    EXPECT_EQ(label.m_hDefaultBrush.color(), QColor(1, 2, 3));
}

// --- the flashing timer --------------------------------------------------------

TEST(LabelFlash, TheTimerRunsEvery500MsUntilAFlashCallStopsIt)
{
    CLabel label;
    EXPECT_FALSE(label.IsFlashTimerActive());
    label.FlashText(true);
    EXPECT_TRUE(label.m_bTimer);
    EXPECT_EQ(label.m_nFlashMode, 1);
    EXPECT_TRUE(label.IsFlashTimerActive());
    // The timer toggles the phase by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.m_bFlashOn; }, 5000));

    // Stopping resets the mode as well as the timer; the mode is what painting and the next start
    // go by.
    label.FlashText(false);
    EXPECT_EQ(label.m_nFlashMode, 0);
    EXPECT_FALSE(label.IsFlashTimerActive());

    label.FlashBkColor(true);
    EXPECT_EQ(label.m_nFlashMode, 2);
    // The wait above left the phase on, so stopping and starting again must have put it back to
    // off.
    EXPECT_FALSE(label.m_bFlashOn);
    EXPECT_TRUE(label.IsFlashTimerActive());
    label.FlashBkColor(false);
    EXPECT_FALSE(label.IsFlashTimerActive());

    // Another timer id is not the flashing timer.
    const bool phase = label.m_bFlashOn;
    // The timer is stopped at this point, so only this call could change the phase.
    label.OnTimer(2);
    EXPECT_EQ(label.m_bFlashOn, phase);
}

// --- clicks ------------------------------------------------------------------------

namespace {

// A parent that counts the clicks that reach it.
class ClickCountingParent : public QWidget {
public:
    int presses = 0;

protected:
    // Qt offers a press to the label first and passes it to the parent only if the label does not
    // accept it, so the count tells whether the label let the click through. Accepting it here
    // ends its journey.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

struct LabelClick : ::testing::Test {
    ClickCountingParent parent;
    // The parent member is declared first, so it exists when the label is created, and it deletes
    // the label later.
    CLabel* label = new CLabel(QStringLiteral("www.example.org"), &parent);
    QStringList opened;
    ShellOpenResponder previous;

    void SetUp() override
    {
        parent.resize(300, 100);
        parent.show();
        label->setGeometry(10, 10, 200, 30);
        // The object name doubles as the control id: the notification test expects 1040 in the
        // signal as long as no id has been set explicitly.
        label->setObjectName(QStringLiteral("1040"));
        // The recorder takes the place of the real opener, so a click launches no browser or mail
        // program. It captures this, so TearDown has to put the previous responder back before the
        // fixture is destroyed.
        previous = SetShellOpenResponder([this](const QString& target) {
            opened.append(target);
            return true;
        });
    }
    void TearDown() override { SetShellOpenResponder(previous); }
    void Click() { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5)); }
};

} // namespace

TEST_F(LabelClick, WhatAClickOpensInEachLinkMode)
{
    struct Case {
        const char* name;
        int mode;             // 0 none, 1 hyperlink, 2 mail link
        const char* target;   // SetHyperLink
        // In mail mode the address comes from the label's text, prefixed with "mailto:", and the
        // hyperlink target is ignored. In hyperlink mode the text is used only when the target is
        // empty.
        QStringList opened;
        int parentPresses;
    };
    const Case cases[] = {
        {"no link: the click goes to the parent", 0, "", {}, 1},
        {"hyperlink without a target opens the text", 1, "", {"www.example.org"}, 0},
        {"hyperlink opens its target", 1, "https://example.org/a", {"https://example.org/a"}, 0},
        {"mail link", 2, "https://example.org/a", {"mailto:www.example.org"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        parent.presses = 0;
        // All cases share one label, so the target is set on every turn, even to an empty string;
        // otherwise the previous case's target would carry over.
        label->SetHyperLink(QString::fromLatin1(c.target));
        if (c.mode == 2)
            label->SetMailLink(true, false);
        else
            label->SetLink(c.mode == 1, false);
        Click();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(parent.presses, c.parentPresses);
    }

    // Other buttons open nothing.
    opened.clear();
    label->SetLink(true, false);
    // The label is in link mode with a target and would open it on a left click, so the button is
    // the only reason for the list to stay empty.
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LabelClick, ALinkThatNotifiesItsParentNeverOpens)
{
    QSignalSpy spy(label, &CLabel::notifyParent);
    // The second argument of SetLink chooses the signal in place of opening, even though a target
    // is set.
    label->SetLink(true, true).SetHyperLink(QStringLiteral("https://example.org/"));
    Click();
    EXPECT_TRUE(opened.isEmpty());
    // ASSERT and not EXPECT, because at(0) below would be out of range without a recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CLabel*>(), label);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1040);
    EXPECT_EQ(spy.at(0).at(2).toInt(), 0x8200);

    // An explicit control id wins over the name; a mail link notifies too.
    label->SetDlgCtrlID(2017);
    label->SetMailLink(true, true);
    Click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(1).toInt(), 2017);

    // Without link mode the label takes no clicks, so nothing is reported.
    label->SetLink(false, true);
    Click();
    EXPECT_EQ(spy.count(), 2);
    // The first two clicks were taken by the label in link mode; only the third reached the
    // parent, hence exactly one press.
    EXPECT_EQ(parent.presses, 1);
}

TEST_F(LabelClick, TheLinkCursorShowsOverTheLabel)
{
    EXPECT_FALSE(label->m_hLinkCursor.has_value());
    label->SetLinkCursor(QCursor(Qt::PointingHandCursor));
    // The optional is empty until a cursor is set. The label is not in link mode here, so the
    // cursor does not depend on that mode.
    ASSERT_TRUE(label->m_hLinkCursor.has_value());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
}
