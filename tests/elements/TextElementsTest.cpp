// The text box and the database text: their create values and copies, the
// font a stored description gives, how the words are laid out in the box
// (wrapping, line breaks, ellipsis trimming), and what is drawn: only the
// text, aligned, sized in points on every device, turned, running down the
// box, over its shadow, with the element's opacity, placed in label cells,
// and never by the cell drawing that exported pictures use.

#include "elements/CElement.h"
#include "elements/ShapePipeline.h"
#include "elements/TextElements.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drawing keeps the global smoothing switch as each test found it.
class TextDrawing : public SmoothingKept {};

// Text is drawn on a larger picture than the shapes: 0..400 both ways.
QImage RenderText(const std::function<void(QPainter&)>& draw, int width = 400, int height = 400)
{
    return RenderDrawing(draw, width, height);
}

QImage RenderText(CElement& e, int width = 400, int height = 400)
{
    return RenderText([&](QPainter& p) { e.Draw(p); }, width, height);
}

bool IsInk(QRgb c)
{
    return qRed(c) < 160 || qGreen(c) < 160 || qBlue(c) < 160;
}

bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120;
}

// The bounding box of the pixels the test accepts; empty when there are none.
QRect InkBox(const QImage& image, const std::function<bool(QRgb)>& accept = IsInk)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (accept(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int InkCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += IsInk(image.pixel(x, y)) ? 1 : 0;
    return n;
}

LogFont Font(int points, const QString& face = QStringLiteral("Arial"), int weight = 400)
{
    LogFont lf = LogFont::DefaultTextFont();
    lf.lfHeight = points;
    lf.lfWeight = weight;
    lf.SetFaceName(face);
    return lf;
}

// A text element with the words, box and font, everything else as created.
template <class T = CText>
std::unique_ptr<T> MakeText(const QString& words, ElementRect rect, const LogFont& lf)
{
    auto e = std::make_unique<T>(rect.TopLeft(), rect.BottomRight());
    e->m_strText = words;
    e->SetFont(lf);
    return e;
}

// Values different from every default.
void SetEverything(CElement& e)
{
    e.m_nPage = 2;
    e.m_bLocked = 1;
    e.m_strText = QStringLiteral("Summer fair \u2013 Saturday");
    e.m_nHAlign = 2;
    e.m_nVAlign = 1;
    e.m_bVertical = 1;
    e.m_clrText = 0xFF123456;
    e.m_clrLine = 0xFF102030;
    e.m_clrFill = 0xFF405060;
    e.m_clrFill2 = 0xFF708090;
    e.m_bShadow = 1;
    e.m_clrShadow = 0x00332211;
    e.m_nShadowAlpha = 99;
    e.m_nShadowDX = -6;
    e.m_nShadowDY = 12;
    e.m_nReserved = 5;
    e.m_nLineWidth = 4;
    e.m_nDashStyle = 3;
    e.m_nFillPattern = 17;
    e.m_nAngle = 33;
    e.m_nOpacity = 140;
    e.m_strDbField = QStringLiteral("2-0-5");
    LogFont lf = Font(19, QStringLiteral("Times New Roman"), 700);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfCharSet = 2;
    lf.lfPitchAndFamily = 0x12;
    e.SetFont(lf);
}

// The longest unbroken run of ink along a column (vertical) or a row, and
// where it lies.
struct Run {
    int length = 0;
    int at = -1;
};

Run LongestRun(const QImage& image, bool alongColumns)
{
    Run best;
    const int outer = alongColumns ? image.width() : image.height();
    const int inner = alongColumns ? image.height() : image.width();
    for (int o = 0; o < outer; ++o) {
        int run = 0;
        for (int i = 0; i < inner; ++i) {
            const QRgb c = alongColumns ? image.pixel(o, i) : image.pixel(i, o);
            run = IsInk(c) ? run + 1 : 0;
            if (run > best.length)
                best = Run{run, o};
        }
    }
    return best;
}

} // namespace

// --- create values and copies ----------------------------------------------------

TEST(TextElements, CreateValuesOfBothClasses)
{
    struct Case {
        const char* name;
        std::function<CElement*(QPoint, QPoint)> make;
        std::function<CElement*()> makeForReading;
        quint16 kind;
        int shadowOffset;
    };
    const Case cases[] = {
        {"CText", [](QPoint a, QPoint b) { return new CText(a, b); }, [] { return new CText; }, 115, 3},
        {"CDbText", [](QPoint a, QPoint b) { return new CDbText(a, b); }, [] { return new CDbText; }, 212, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CElement> e(c.make(QPoint(300, 220), QPoint(80, 60)));
        EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(e->m_nKind, c.kind);
        EXPECT_EQ(e->m_rect, ElementRect(80, 60, 300, 220));
        EXPECT_TRUE(e->m_strText.isEmpty());
        EXPECT_EQ(e->GetLogFont(), LogFont::DefaultTextFont());
        EXPECT_EQ(e->m_nHAlign, 0);
        EXPECT_EQ(e->m_nVAlign, 0);
        EXPECT_EQ(e->m_bVertical, 0);
        EXPECT_EQ(e->m_clrText, 0xFF000000u);
        EXPECT_EQ(e->m_nAngle, 0);
        EXPECT_EQ(e->m_nShadowDX, c.shadowOffset);
        EXPECT_EQ(e->m_nShadowDY, c.shadowOffset);
        EXPECT_EQ(e->m_bShadow, 0);
        EXPECT_EQ(e->m_nOpacity, 255);
        EXPECT_EQ(e->m_nLineWidth, 0);
        EXPECT_EQ(e->m_nDashStyle, 0);
        EXPECT_TRUE(e->m_strDbField.isEmpty());

        // The reading factory's object: the same font, no kind, no rectangle.
        std::unique_ptr<CElement> blank(c.makeForReading());
        EXPECT_EQ(blank->m_nKind, 99);
        EXPECT_EQ(blank->m_rect, ElementRect());
        EXPECT_EQ(blank->GetLogFont(), LogFont::DefaultTextFont());
    }
}

TEST_F(TextDrawing, ClonesDrawLikeTheirSourceAndOwnTheirFont)
{
    for (bool database : {false, true}) {
        SCOPED_TRACE(database ? "CDbText" : "CText");
        std::unique_ptr<CElement> e(database ? static_cast<CElement*>(new CDbText(QPoint(60, 60), QPoint(340, 300)))
                                             : new CText(QPoint(60, 60), QPoint(340, 300)));
        SetEverything(*e);
        std::unique_ptr<CElement> clone(e->Clone());
        EXPECT_STREQ(clone->GetRuntimeClass()->m_lpszClassName, e->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(clone->m_nKind, database ? 212 : 115);
        EXPECT_EQ(clone->m_bLocked, 0);
        EXPECT_EQ(clone->m_strDbField, QStringLiteral("2-0-5"));
        EXPECT_EQ(clone->GetLogFont(), e->GetLogFont());
        EXPECT_EQ(Record(*clone), Record(*e));
        EXPECT_EQ(RenderText(*clone), RenderText(*e));

        // Its own font: a new font for the source leaves the clone's alone.
        const LogFont cloned = clone->GetLogFont();
        e->SetFont(Font(40));
        EXPECT_EQ(clone->GetLogFont(), cloned);
    }
}

TEST_F(TextDrawing, ATextReadBackFromItsRecordDrawsTheSame)
{
    auto text = MakeText<CDbText>(QStringLiteral("Name\r\nStreet 12\r\nTown"), ElementRect(60, 60, 300, 200),
                                  Font(20, QStringLiteral("Courier New"), 700));
    SetEverything(*text);
    text->m_strText = QStringLiteral("Name\r\nStreet 12\r\nTown");
    text->m_nAngle = 0;
    const QByteArray bytes = Record(*text);
    CArchive in(bytes);
    CDbText back;
    back.Serialize(in);
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(back.m_strDbField, text->m_strDbField);
    EXPECT_EQ(RenderText(back), RenderText(*text));
}

// --- the font ---------------------------------------------------------------------

TEST(TextFont, StoredDescriptionGivesTheDrawingFont)
{
    struct Case {
        int weight;
        quint8 italic, underline, strikeOut;
        bool bold, isItalic, isUnderlined, isStruck;
    };
    // Weights from 600 draw bold; the flags count only when they are 1.
    const Case cases[] = {
        {400, 0, 0, 0, false, false, false, false},
        {599, 0, 0, 0, false, false, false, false},
        {600, 0, 0, 0, true, false, false, false},
        {700, 0, 0, 0, true, false, false, false},
        {800, 1, 1, 1, true, true, true, true},
        {0, 2, 2, 2, false, false, false, false},
        {400, 255, 255, 255, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " flags " << int(c.italic));
        LogFont lf = Font(12);
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.lfUnderline = c.underline;
        lf.lfStrikeOut = c.strikeOut;
        const std::optional<QFont> font = TextElementFont(lf);
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->bold(), c.bold);
        EXPECT_EQ(font->italic(), c.isItalic);
        EXPECT_EQ(font->underline(), c.isUnderlined);
        EXPECT_EQ(font->strikeOut(), c.isStruck);
        EXPECT_DOUBLE_EQ(font->pointSizeF(), 12.0);
    }

    // No font can be made without a size.
    EXPECT_FALSE(TextElementFont(Font(0)).has_value());
    EXPECT_FALSE(TextElementFont(Font(-16)).has_value());
}

TEST(TextFont, UsualFacesAndMissingOnes)
{
    // The metric-compatible faces stand in for the usual names; a face that
    // is not installed, or none, falls back to the generic sans-serif family.
    const QString generic = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    const struct {
        const char* face;
        QString family;
    } cases[] = {
        {"Arial", QStringLiteral("Liberation Sans")},
        {"Arial Narrow", QStringLiteral("Liberation Sans Narrow")},
        {"Times New Roman", QStringLiteral("Liberation Serif")},
        {"Courier New", QStringLiteral("Liberation Mono")},
        {"No Such Face Installed", generic},
        {"", generic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const std::optional<QFont> font = TextElementFont(Font(12, QString::fromLatin1(c.face)));
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(QFontInfo(*font).family(), c.family);
    }
}

// A size in points is that many 72nds of an inch on the page, whatever the
// device's resolution: 72 points make an em of one inch, whose capital H is
// about 0.69 inch high.
TEST_F(TextDrawing, PointSizeIsTheSameOnEveryDevice)
{
    auto text = MakeText(QStringLiteral("H"), ElementRect(20, 20, 380, 380), Font(72));
    const QRect screen = InkBox(RenderText(*text));
    EXPECT_NEAR(screen.height(), 69, 2);

    // A 300 dpi picture drawn at three pixels per hundredth of an inch.
    QImage fine(1200, 1200, QImage::Format_ARGB32);
    fine.setDotsPerMeterX(11811);
    fine.setDotsPerMeterY(11811);
    fine.fill(kWhite);
    {
        QPainter p(&fine);
        p.scale(3.0, 3.0);
        text->Draw(p);
    }
    const QRect printed = InkBox(fine);
    EXPECT_NEAR(printed.height(), 3 * screen.height(), 6);
    EXPECT_NEAR(printed.left(), 3 * screen.left(), 6);
}

TEST_F(TextDrawing, BoldFromWeightSixHundred)
{
    const QString words = QStringLiteral("Heavy");
    const ElementRect box(20, 20, 380, 200);
    const QImage regular = RenderText(*MakeText(words, box, Font(40, QStringLiteral("Arial"), 400)));
    const QImage w600 = RenderText(*MakeText(words, box, Font(40, QStringLiteral("Arial"), 600)));
    const QImage w700 = RenderText(*MakeText(words, box, Font(40, QStringLiteral("Arial"), 700)));
    EXPECT_EQ(w600, w700);
    EXPECT_GT(InkCount(w700), InkCount(regular) * 5 / 4);
}

// --- layout ----------------------------------------------------------------------

TEST(TextLayout, WrappingAndLineBreaks)
{
    const LogFont lf = Font(12);

    // Enough room: one line.
    EXPECT_EQ(TextElementLines(QStringLiteral("alpha beta gamma"), lf, 400, 100),
              QStringList{QStringLiteral("alpha beta gamma")});

    // A narrow box wraps at the spaces; no word is lost or cut.
    const QString words = QStringLiteral("one two three four five six seven eight");
    const QStringList wrapped = TextElementLines(words, lf, 70, 400);
    EXPECT_GT(wrapped.size(), 2);
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), words);

    // CR LF, LF and CR all break the line; an empty line stays a line.
    EXPECT_EQ(TextElementLines(QStringLiteral("a\r\nb\nc\rd\r\n\r\ne"), lf, 400, 400),
              (QStringList{"a", "b", "c", "d", "", "e"}));

    // A word longer than the line is broken inside.
    const QStringList broken = TextElementLines(QStringLiteral("Supercalifragilistic"), lf, 40, 400);
    EXPECT_GT(broken.size(), 1);
    EXPECT_EQ(broken.join(QString()), QStringLiteral("Supercalifragilistic"));

    // Nothing to lay out.
    EXPECT_TRUE(TextElementLines(QString(), lf, 400, 400).isEmpty());
    EXPECT_TRUE(TextElementLines(QStringLiteral("x"), lf, 400, 0).isEmpty());
    EXPECT_TRUE(TextElementLines(QStringLiteral("x"), lf, 0, 400).isEmpty());
    EXPECT_TRUE(TextElementLines(QStringLiteral("x"), Font(0), 400, 400).isEmpty());
}

TEST(TextLayout, TheLastLineThatFitsIsTrimmedByTheEllipsisPathRule)
{
    const LogFont lf = Font(12);
    const QChar ellipsis(0x2026);

    // Ten lines' worth in a box of three: three lines, the third holding the
    // rest of the text with its middle cut, so its end stays visible.
    QStringList words;
    for (int i = 1; i <= 40; ++i)
        words << QStringLiteral("w%1").arg(i);
    const double lineHeight = 12 * 100.0 / 72 * 1.15;
    const QStringList lines = TextElementLines(words.join(QLatin1Char(' ')), lf, 120, 3 * lineHeight + 2);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(lines[0].contains(ellipsis));
    EXPECT_TRUE(lines[2].contains(ellipsis));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("w40")));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("w1 ")));

    // A box lower than one line still shows the first line.
    const QStringList low = TextElementLines(words.join(QLatin1Char(' ')), lf, 120, 5);
    ASSERT_EQ(low.size(), 1);
    EXPECT_TRUE(low[0].startsWith(QStringLiteral("w1 ")));
    EXPECT_TRUE(low[0].endsWith(QStringLiteral("w40")));

    // A path keeps its last part whole and gives up its middle.
    const QString path = QStringLiteral("C:\\Users\\Harriet\\Documents\\Letters\\Invitation.txt");
    const QStringList pathLines = TextElementLines(path, lf, 180, lineHeight);
    ASSERT_EQ(pathLines.size(), 1);
    EXPECT_TRUE(pathLines[0].startsWith(QStringLiteral("C:\\")));
    EXPECT_TRUE(pathLines[0].endsWith(QString(ellipsis) + QStringLiteral("\\Invitation.txt")));

    // Following paragraphs that do not fit go into the trimmed line too.
    const QStringList paragraphs =
        TextElementLines(QStringLiteral("First\r\nSecond\r\nThird line of text that goes on and on and on"), lf,
                         150, lineHeight * 1.5);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_TRUE(paragraphs[0].startsWith(QStringLiteral("First")));
    EXPECT_TRUE(paragraphs[0].endsWith(QStringLiteral("on")));
    EXPECT_TRUE(paragraphs[0].contains(ellipsis));
}

// --- drawing ---------------------------------------------------------------------

// A text paints its words and nothing else: no outline, fill or box,
// whatever its line and fill fields hold.
TEST_F(TextDrawing, OnlyTheWordsArePainted)
{
    const ElementRect box(60, 60, 340, 300);
    auto text = MakeText(QStringLiteral("Hello"), box, Font(24));
    text->m_nLineWidth = 5;
    text->m_clrLine = 0xFFFF0000;
    text->m_nFillPattern = 1;
    text->m_clrFill = 0xFF00FF00;
    const QImage image = RenderText(*text);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.height(), 40);
    EXPECT_LT(ink.width(), 120);
    for (const QPoint pt : {QPoint(60, 200), QPoint(200, 60), QPoint(339, 200), QPoint(200, 299), QPoint(200, 200)})
        EXPECT_EQ(image.pixel(pt), kWhite) << pt.x() << "," << pt.y();

    // An empty text paints nothing.
    text->m_strText.clear();
    EXPECT_TRUE(IsBlank(RenderText(*text)));
}

TEST_F(TextDrawing, AlignmentInBothDirections)
{
    // 36 points: an em of 50 hundredths of an inch.
    const double em = 50.0;
    const ElementRect box(40, 40, 360, 360);
    struct Case {
        int hAlign, vAlign;
        int hSide, vSide;   // 0 near, 1 centre, 2 far
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {0, 1, 0, 1}, {1, 1, 1, 1},
        {2, 2, 2, 2}, {0, 2, 0, 2},
        // Values outside 0..2 align near.
        {3, 5, 0, 0}, {-1, -1, 0, 0}, {1, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hAlign << "," << c.vAlign);
        auto text = MakeText(QStringLiteral("HH"), box, Font(36));
        text->m_nHAlign = c.hAlign;
        text->m_nVAlign = c.vAlign;
        const QRect ink = InkBox(RenderText(*text));
        ASSERT_FALSE(ink.isNull());
        switch (c.hSide) {
        case 0:
            EXPECT_GT(ink.left(), box.left);
            EXPECT_LT(ink.left(), box.left + 0.35 * em);
            break;
        case 1:
            EXPECT_NEAR(ink.center().x(), 200, 0.1 * em);
            break;
        case 2:
            EXPECT_LT(ink.right(), box.right);
            EXPECT_GT(ink.right(), box.right - 0.35 * em);
            break;
        }
        switch (c.vSide) {
        case 0:
            EXPECT_GT(ink.top(), box.top);
            EXPECT_LT(ink.top(), box.top + 0.35 * em);
            break;
        case 1:
            EXPECT_NEAR(ink.center().y(), 200, 0.1 * em);
            break;
        case 2:
            EXPECT_LT(ink.bottom(), box.bottom);
            EXPECT_GT(ink.bottom(), box.bottom - 0.35 * em);
            break;
        }
    }
}

TEST_F(TextDrawing, WordsOutsideTheBoxAreClipped)
{
    // A box lower than the one line it shows, which is centred across it.
    const ElementRect box(100, 100, 220, 120);
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("Wide words ");
    for (int angle : {0, 30}) {
        SCOPED_TRACE(angle);
        auto text = MakeText(words, box, Font(20));
        text->m_nVAlign = 1;
        text->m_nAngle = angle;
        const QImage image = RenderText(*text);
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isNull());
        const QRect allowed = angle == 0 ? QRect(100, 100, 120, 20)
                                         : QRect(QPoint(GetRotatedBoundingRect(box, angle).left,
                                                        GetRotatedBoundingRect(box, angle).top),
                                                 QPoint(GetRotatedBoundingRect(box, angle).right,
                                                        GetRotatedBoundingRect(box, angle).bottom));
        EXPECT_TRUE(allowed.adjusted(-1, -1, 1, 1).contains(ink))
            << ink.left() << "," << ink.top() << " " << ink.right() << "," << ink.bottom();
    }
}

// Opacity goes into the text colour (and the line and fill colours) for
// good; the shadow keeps its own alpha and lies under the text, moved by the
// offsets in the element's turned frame.
TEST_F(TextDrawing, OpacityAndShadow)
{
    const ElementRect box(100, 100, 300, 300);
    auto text = MakeText(QStringLiteral("I"), box, Font(150, QStringLiteral("Arial"), 700));
    text->m_nHAlign = 1;
    text->m_nVAlign = 1;
    text->m_nOpacity = 128;
    text->m_clrShadow = 0x0000FF;   // red, as an RGB value
    text->m_nShadowDX = 30;
    text->m_nShadowDY = 30;

    // Half-opaque black text: its solid middle is half grey.
    QImage image = RenderText(*text);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    const QRgb middle = image.pixel(ink.center());
    EXPECT_NEAR(qRed(middle), 127, 3);
    EXPECT_NEAR(qGreen(middle), 127, 3);
    EXPECT_EQ(text->m_clrText, 0x80000000u);
    EXPECT_EQ(qAlpha(text->m_clrLine), 128);
    EXPECT_EQ(qAlpha(text->m_clrFill), 128);
    EXPECT_EQ(qAlpha(text->m_clrFill2), 128);

    // The shadow, shadow alpha 255: pure red where the text leaves it bare.
    text->m_bShadow = 1;
    image = RenderText(*text);
    const QRect red = InkBox(image, IsRed);
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(image.pixel(red.center()), 0xFFFF0000u);

    // Only a flag of exactly 1 draws a shadow.
    text->m_bShadow = 2;
    EXPECT_TRUE(InkBox(RenderText(*text), IsRed).isNull());

    // Where the shadow lies: with the text itself invisible (opacity 0) the
    // shadow alone shows; moved by (30, 30) unturned, and turned with the
    // text at 90 degrees, up and to the right.
    text->m_bShadow = 1;
    for (int angle : {0, 90}) {
        SCOPED_TRACE(angle);
        text->m_nAngle = angle;
        text->m_nOpacity = 255;
        text->m_bShadow = 0;
        const QRect words = InkBox(RenderText(*text));
        text->m_nOpacity = 0;
        text->m_bShadow = 1;
        const QRect shadow = InkBox(RenderText(*text), IsRed);
        ASSERT_FALSE(words.isNull());
        ASSERT_FALSE(shadow.isNull());
        const QPoint shift = shadow.center() - words.center();
        EXPECT_NEAR(shift.x(), 30, 2);
        EXPECT_NEAR(shift.y(), angle == 0 ? 30 : -30, 2);
        EXPECT_EQ(text->m_clrText, 0x00000000u);
    }
}

TEST_F(TextDrawing, TurnedAboutTheCentre)
{
    const ElementRect box(50, 150, 350, 250);
    auto text = MakeText(QStringLiteral("Turning words"), box, Font(30));
    text->m_nHAlign = 1;
    text->m_nVAlign = 1;
    const QRect flat = InkBox(RenderText(*text));
    text->m_nAngle = 90;
    const QRect turned = InkBox(RenderText(*text));
    ASSERT_FALSE(flat.isNull());
    ASSERT_FALSE(turned.isNull());
    EXPECT_NEAR(turned.width(), flat.height(), 3);
    EXPECT_NEAR(turned.height(), flat.width(), 3);
    EXPECT_NEAR(turned.center().x(), 200, 4);
    EXPECT_NEAR(turned.center().y(), 200, 4);
    // Counter-clockwise: the start of the line is now at the bottom, the
    // tops of the letters face left.
    text->m_strText = QStringLiteral("T");
    text->m_nHAlign = 0;
    const QRect start = InkBox(RenderText(*text));
    EXPECT_GT(start.center().y(), 200);
}

// The vertical flag makes the text run from the top of the box down, its
// letters turned clockwise (their underline on the left), the first line at
// the right-hand side.
TEST_F(TextDrawing, VerticalTextRunsTopToBottom)
{
    const ElementRect box(100, 40, 300, 380);
    LogFont lf = Font(30);
    lf.lfUnderline = 1;
    auto text = MakeText(QStringLiteral("HHHHH"), box, lf);

    // Horizontal first: the underline is the longest row of ink, below the
    // letters.
    QImage image = RenderText(*text);
    QRect ink = InkBox(image);
    EXPECT_GT(ink.width(), ink.height());
    EXPECT_GT(LongestRun(image, false).at, ink.center().y());

    text->m_bVertical = 1;
    image = RenderText(*text);
    ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LT(ink.top(), box.top + 15);          // starts at the top
    EXPECT_GT(ink.center().x(), 200);             // near the right-hand side
    EXPECT_LT(LongestRun(image, true).at, ink.center().x());   // underline on the left

    // Line alignment far puts it at the left-hand side, alignment far at the
    // bottom.
    text->m_nVAlign = 2;
    text->m_nHAlign = 2;
    ink = InkBox(RenderText(*text));
    EXPECT_LT(ink.center().x(), 200);
    EXPECT_GT(ink.bottom(), box.bottom - 15);
}

// --- entry points and cells ---------------------------------------------------------

// The page draws a text through its text drawing; printing through the
// device form of the cell drawing, with the label cell's shift; the cell
// drawing on a painter (what the exports use for everything but plain
// texts) draws nothing, so database texts stay out of exported pictures.
TEST_F(TextDrawing, EntryPointsAndLabelCells)
{
    const ElementRect box(60, 60, 200, 120);
    for (bool database : {false, true}) {
        SCOPED_TRACE(database ? "CDbText" : "CText");
        std::unique_ptr<CElement> e(database ? static_cast<CElement*>(new CDbText(box.TopLeft(), box.BottomRight()))
                                             : new CText(box.TopLeft(), box.BottomRight()));
        e->m_strText = QStringLiteral("Label");
        e->SetFont(Font(24));

        const QImage onPage = RenderText(*e);
        ASSERT_FALSE(IsBlank(onPage));
        EXPECT_EQ(RenderText([&](QPainter& p) { e->DrawText(p, 1, 1, 0, 0, 0, 0, 0, 0, false); }), onPage);
        EXPECT_EQ(RenderText([&](QPainter& p) { e->DrawText(p, 1, 1, 0, 0, 0, 0, 0, 0, true); }), onPage);

        // Cell (2, 3) of 100 x 50 cells with gaps of 0.2 and 0.1 inch and
        // margins of 0.3 and -0.1 inch.
        const QPoint shift = CElement::CellOffset(2, 3, 0.3f, -0.1f, 0.1f, 0.2f, 100, 50);
        EXPECT_EQ(shift, QPoint(150, 110));
        const QRect inCell =
            InkBox(RenderText([&](QPainter& p) { e->DrawText(p, 2, 3, 0.3f, -0.1f, 0.1f, 0.2f, 100, 50, true); }));
        EXPECT_EQ(inCell, InkBox(onPage).translated(shift));
        EXPECT_EQ(InkBox(RenderText([&](QPainter& p) { e->DrawAtDevice(p, 2, 3, 0.3f, -0.1f, 0.1f, 0.2f, 100, 50); })),
                  inCell);

        EXPECT_TRUE(IsBlank(RenderText([&](QPainter& p) { e->DrawAt(p, 1, 1, 0, 0, 0, 0, 0, 0); })));
        EXPECT_TRUE(IsBlank(RenderText([&](QPainter& p) { e->DrawAt(p, 1, 1, -0.5f, -0.5f, 0, 0, 0, 0); })));
    }
}

// A mail merge hands a record's values to the drawing; the element keeps
// its own text.
TEST_F(TextDrawing, MergedValuesAreDrawnWithoutBeingStored)
{
    const ElementRect box(60, 60, 340, 200);
    auto db = MakeText<CDbText>(QStringLiteral("<<TextFromDB>>"), box, Font(24));
    auto plain = MakeText(QStringLiteral("Ada Lovelace"), box, Font(24));
    const QImage merged = RenderText([&](QPainter& p) { DrawElementText(p, *db, QStringLiteral("Ada Lovelace")); });
    EXPECT_EQ(merged, RenderText(*plain));
    EXPECT_EQ(db->m_strText, QStringLiteral("<<TextFromDB>>"));
}

// Smoothing changes nothing in how text is drawn, and is left on after it
// like after every element.
TEST_F(TextDrawing, SmoothingLeavesTheTextAsItIs)
{
    auto text = MakeText(QStringLiteral("Smooth"), ElementRect(60, 60, 340, 200), Font(24));
    text->m_nAngle = 15;
    g_bAntialias = 0;
    const QImage rough = RenderText(*text);
    g_bAntialias = 1;
    bool smoothAfter = false;
    QTransform after;
    const QImage smooth = RenderText([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(3, 4);
        const QTransform before = p.worldTransform();
        text->Draw(p);
        smoothAfter = p.testRenderHint(QPainter::Antialiasing);
        after = p.worldTransform() * before.inverted();
    });
    EXPECT_EQ(smooth, RenderText([&](QPainter& p) {
                  p.translate(3, 4);
                  g_bAntialias = 0;
                  text->Draw(p);
              }));
    EXPECT_EQ(rough, RenderText(*text));
    EXPECT_TRUE(smoothAfter);
    EXPECT_TRUE(after.isIdentity());
}

// Damaged records may hold any values: drawing ends, quickly, and changes
// nothing but the colours' alpha.
TEST_F(TextDrawing, ExtremeValuesDrawWithoutFault)
{
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("word ");
    struct Case {
        const char* name;
        std::function<void(CElement&)> set;
    };
    const Case cases[] = {
        {"huge font", [](CElement& e) { e.SetFont(Font(INT_MAX)); }},
        {"huge font turned", [](CElement& e) { e.SetFont(Font(INT_MAX)); e.m_nAngle = 33; }},
        {"tiny font", [](CElement& e) { e.SetFont(Font(1)); }},
        {"whole plane", [](CElement& e) { e.m_rect = ElementRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
        {"whole plane vertical", [](CElement& e) {
             e.m_rect = ElementRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             e.m_bVertical = 1;
             e.m_nHAlign = 1;
             e.m_nVAlign = 2;
         }},
        {"reversed box", [](CElement& e) { e.m_rect = ElementRect(300, 300, 100, 100); }},
        {"one unit wide", [](CElement& e) { e.m_rect = ElementRect(100, 0, 101, 400); }},
        {"far shadow", [](CElement& e) {
             e.m_bShadow = 1;
             e.m_nShadowDX = INT_MAX;
             e.m_nShadowDY = INT_MIN;
             e.m_nShadowAlpha = 1000;
             e.m_nAngle = INT_MIN;
         }},
        {"line breaks only", [](CElement& e) { e.m_strText = QStringLiteral("\r\n").repeated(50000); }},
        {"one long word", [](CElement& e) { e.m_strText = QStringLiteral("x").repeated(100000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = MakeText(many, ElementRect(20, 20, 380, 380), Font(12));
        c.set(*text);
        const ElementRect rect = text->m_rect;
        const QString words = text->m_strText;
        RenderText(*text);
        EXPECT_EQ(text->m_rect, rect);
        EXPECT_EQ(text->m_strText, words);
    }
}
