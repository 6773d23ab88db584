// The colour picker and the fill-style picker: their items, their data
// exchange, "More..." and their item painting.

#include "elements/CColorPickerCombo.h"
#include "elements/CElement.h"
#include "elements/CGradientPatternCbo.h"
#include "elements/FillStyle.h"
#include "platform/MessageBox.h"

#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers the colour dialog for the lifetime of the object and counts the
// times it was opened.
class ColourDialogAnswer {
public:
    ColourDialogAnswer(bool accept, QColor colour)
    {
        m_previous = SetDialogResponder([this, accept, colour](QDialog& dialog) {
            ++m_opened;
            auto* colourDialog = qobject_cast<QColorDialog*>(&dialog);
            if (!colourDialog)
                return int(QDialog::Rejected);
            m_initial = colourDialog->currentColor();
            if (!accept)
                return int(QDialog::Rejected);
            colourDialog->setCurrentColor(colour);
            return int(QDialog::Accepted);
        });
    }
    ~ColourDialogAnswer() { SetDialogResponder(m_previous); }
    int Opened() const { return m_opened; }
    QColor Initial() const { return m_initial; }

private:
    DialogResponder m_previous;
    int m_opened = 0;
    QColor m_initial;
};

quint32 ItemColorRef(const QComboBox& combo, int index)
{
    return combo.itemData(index).toUInt();
}

} // namespace

TEST(CColorPickerCombo, ListsTheNamedColoursThenMore)
{
    CColorPickerCombo combo;
    ASSERT_EQ(combo.count(), 11);
    const char* names[] = {"White", "Black", "Grey", "Red", "Orange", "Yellow",
                           "Green", "Cyan", "Blue", "Fuchsia", "More..."};
    const quint32 colorRefs[] = {0xFFFFFF, 0x000000, 0x7F7F7F, 0x0000FF, 0x007FFF, 0x00FFFF,
                                 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x6F6F6F};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i), QString::fromLatin1(names[i]));
        EXPECT_EQ(ItemColorRef(combo, i), colorRefs[i]);
    }
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.GetSelectedColor(), 0xFFFFFFFFu);
}

// Loading selects the first named colour equal in all four bytes, or puts the
// colour into "More..."; saving hands back the selected colour, opaque.
TEST(CColorPickerCombo, DataExchangeMapsColoursToItemsAndBack)
{
    struct Case { QRgb loaded; int item; quint32 itemColorRef; QRgb saved; } cases[] = {
        {0xFFFF0000, 3, 0x0000FF, 0xFFFF0000},
        {0xFF7F7F7F, 2, 0x7F7F7F, 0xFF7F7F7F},
        {0xFFFF00FF, 9, 0xFF00FF, 0xFFFF00FF},
        {0xFF123456, 10, 0x563412, 0xFF123456},
        // Not opaque: never a named colour; the alpha is dropped on the way.
        {0x80FF0000, 10, 0x0000FF, 0xFFFF0000},
        {0x00000000, 10, 0x000000, 0xFF000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString::number(k.loaded, 16).toStdString());
        CColorPickerCombo combo;
        QRgb colour = k.loaded;
        DDX_ColorPicker(false, combo, colour);
        EXPECT_EQ(colour, k.loaded);
        EXPECT_EQ(combo.currentIndex(), k.item);
        EXPECT_EQ(ItemColorRef(combo, k.item), k.itemColorRef);

        DDX_ColorPicker(true, combo, colour);
        EXPECT_EQ(colour, k.saved);
        // Saving selects the colour it read again.
        EXPECT_EQ(combo.GetSelectedColor(), k.saved);
    }
}

// A named colour selects its own row even after "More..." was given the
// same colour.
TEST(CColorPickerCombo, NamedColourWinsOverTheSameColourInMore)
{
    CColorPickerCombo combo;
    QRgb colour = 0x80FF0000;
    DDX_ColorPicker(false, combo, colour);
    ASSERT_EQ(combo.currentIndex(), 10);
    ASSERT_EQ(ItemColorRef(combo, 10), 0x0000FFu);   // red in "More..."

    colour = 0xFFFF0000;
    DDX_ColorPicker(false, combo, colour);
    EXPECT_EQ(combo.currentIndex(), 3);

    // And saving with "More..." holding red selects the named red.
    combo.setCurrentIndex(10);
    DDX_ColorPicker(true, combo, colour);
    EXPECT_EQ(colour, 0xFFFF0000u);
    EXPECT_EQ(combo.currentIndex(), 3);
}

// Picking "More..." opens the colour dialog, starting at black; OK stores
// the chosen colour in the item, Cancel leaves what it held. Picking any
// other item asks nothing.
TEST(CColorPickerCombo, MoreAsksForAColour)
{
    {
        CColorPickerCombo combo;
        ColourDialogAnswer answer(true, QColor(0x12, 0x34, 0x56));
        QTest::keyClick(&combo, Qt::Key_Down);   // Black
        EXPECT_EQ(combo.currentIndex(), 1);
        EXPECT_EQ(answer.Opened(), 0);

        QTest::keyClick(&combo, Qt::Key_End);    // More...
        ASSERT_EQ(combo.currentIndex(), 10);
        EXPECT_EQ(answer.Opened(), 1);
        EXPECT_EQ(answer.Initial(), QColor(Qt::black));
        EXPECT_EQ(ItemColorRef(combo, 10), 0x563412u);
        QRgb colour = 0;
        DDX_ColorPicker(true, combo, colour);
        EXPECT_EQ(colour, 0xFF123456u);
        EXPECT_EQ(combo.currentIndex(), 10);
    }
    {
        CColorPickerCombo combo;
        ColourDialogAnswer answer(false, QColor(0x12, 0x34, 0x56));
        QTest::keyClick(&combo, Qt::Key_End);
        EXPECT_EQ(answer.Opened(), 1);
        EXPECT_EQ(ItemColorRef(combo, 10), 0x6F6F6Fu);
        EXPECT_EQ(combo.GetSelectedColor(), 0xFF6F6F6Fu);
    }
}

// An item paints an outline, its name and a swatch of its colour made
// opaque; the empty field (-1) only the outline.
TEST(CColorPickerCombo, DrawItemPaintsTheSwatch)
{
    CColorPickerCombo combo;
    QRgb custom = 0x40336699;   // into "More..."; the swatch shows it opaque
    DDX_ColorPicker(false, combo, custom);

    struct Case { int item; QRgb swatch; } cases[] = {{3, 0xFFFF0000}, {8, 0xFF0000FF}, {10, 0xFF336699}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        QImage image(150, 18, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        combo.DrawItem(p, QRect(0, 0, 150, 18), k.item, false, false);
        p.end();
        // The swatch spans a third of the width, inside its black outline.
        EXPECT_EQ(image.pixel(25, 9), k.swatch);
        EXPECT_EQ(image.pixel(1, 9), 0xFF000000u);   // the outline's outer half
    }

    QImage empty(150, 18, QImage::Format_ARGB32);
    empty.fill(Qt::white);
    QPainter p(&empty);
    combo.DrawItem(p, QRect(0, 0, 150, 18), -1, false, false);
    p.end();
    EXPECT_EQ(empty.pixel(25, 9), 0xFFFFFFFFu);
}

TEST(CGradientPatternCbo, ListsTheFortyThreeFillStyles)
{
    CGradientPatternCbo combo;
    ASSERT_EQ(combo.count(), 43);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("00:"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("01"));
    EXPECT_EQ(combo.itemText(9), QStringLiteral("09"));
    EXPECT_EQ(combo.itemText(42), QStringLiteral("42"));
    for (int i = 0; i < 43; ++i)
        EXPECT_EQ(combo.itemData(i).toInt(), i);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.m_clrFill, 0xFF000000u);
    EXPECT_EQ(combo.m_clrFill2, 0xFF000000u);
}

// Loading selects the item of the style; a style outside the list selects
// nothing, and saving then gives -1, which the renderer fills solid.
TEST(CGradientPatternCbo, DataExchangeSelectsTheStyle)
{
    struct Case { int loaded; int item; int saved; } cases[] = {
        {0, 0, 0}, {1, 1, 1}, {30, 30, 30}, {42, 42, 42}, {43, -1, -1}, {-1, -1, -1}, {1000, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loaded);
        CGradientPatternCbo combo;
        int style = k.loaded;
        DDX_GradientPattern(false, combo, style);
        EXPECT_EQ(combo.currentIndex(), k.item);
        DDX_GradientPattern(true, combo, style);
        EXPECT_EQ(style, k.saved);
        EXPECT_EQ(combo.currentIndex(), k.item);
    }
}

// The user's pick is what saving reads.
TEST(CGradientPatternCbo, KeyboardPickIsSaved)
{
    CGradientPatternCbo combo;
    QTest::keyClick(&combo, Qt::Key_Down);
    QTest::keyClick(&combo, Qt::Key_Down);
    int style = -7;
    DDX_GradientPattern(true, combo, style);
    EXPECT_EQ(style, 2);
    QTest::keyClick(&combo, Qt::Key_End);
    DDX_GradientPattern(true, combo, style);
    EXPECT_EQ(style, 42);
}

// Items preview their style in the two preview colours beside the label;
// style 0 shows "None" instead of a fill.
TEST(CGradientPatternCbo, DrawItemPreviewsTheStyle)
{
    CGradientPatternCbo combo;
    combo.m_clrFill = 0xFFFF0000;
    combo.m_clrFill2 = 0xFF0000FF;
    auto draw = [&combo](int item) {
        QImage image(160, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        combo.DrawItem(p, QRect(0, 0, 160, 20), item, false, false);
        return image;
    };
    // The preview starts a quarter across: (42, 2) to (158, 18); the fill
    // covers the inner half of its outline.
    const QImage solid = draw(1);
    EXPECT_EQ(solid.pixel(100, 10), 0xFFFF0000u);
    EXPECT_EQ(solid.pixel(41, 10), 0xFF000000u);   // its black outline

    const QImage horizontal = draw(25);            // fill 2 on the left, fill on the right
    EXPECT_GT(qBlue(horizontal.pixel(46, 10)), 200);
    EXPECT_GT(qRed(horizontal.pixel(154, 10)), 200);

    const QImage none = draw(0);
    int dark = 0;
    for (int y = 4; y < 17; ++y)
        for (int x = 45; x < 156; ++x)
            dark += qRed(none.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);                             // the word "None"
    EXPECT_EQ(none.pixel(100, 10), 0xFFFFFFFFu);   // and no fill beyond it
}

// The closed field shows the selected item's preview.
TEST(CGradientPatternCbo, FieldShowsTheSelection)
{
    CGradientPatternCbo combo;
    combo.m_clrFill = 0xFF00FF00;
    combo.m_clrFill2 = 0xFF00FF00;
    combo.resize(200, 24);
    int style = 1;
    DDX_GradientPattern(false, combo, style);
    const QImage shot = combo.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            green += shot.pixel(x, y) == 0xFF00FF00u;
    EXPECT_GT(green, 100);
}
