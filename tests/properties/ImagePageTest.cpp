// The Image page, its slider dialog and the messages by which they edit the
// selected picture through the design view.

#include "PaneFixture.h"
#include "TestSupport.h"
#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "elements/CEdgeEffectsDlg.h"
#include "elements/CQdImage.h"
#include "elements/ImageEffectParams.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CPropImgEdit.h"
#include "properties/CSliderOneDlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Runs every modal dialog through the given function for the lifetime of
// the object.
class ScriptedDialogs {
public:
    // Whatever responder was installed before is kept in m_previous, so scripts can nest as long
    // as they are destroyed in reverse order of creation.
    explicit ScriptedDialogs(DialogResponder responder) : m_previous(SetDialogResponder(std::move(responder))) {}
    ~ScriptedDialogs() { SetDialogResponder(std::move(m_previous)); }

private:
    DialogResponder m_previous;
};

// --- the settings of each effect and the dialog's placement ---------------------------------

TEST(ImageEffectSettingsTest, EachLinkOpensItsDialogWithItsSliders)
{
    using Dialog = CPropImgEdit::SettingsDialog;
    // One row per command id: the dialog it should open and the sliders that dialog gets. Each
    // slider lists minimum, maximum, tick spacing and start value first, and its title last.
    struct Case {
        int id;
        Dialog dialog;
        std::vector<SliderSettings> sliders;
    };
    // Effects without settings, and an id that is no effect at all (1999), must both come back as
    // kNone with an empty slider list, so a caller can pass any id without checking it first.
    const Case cases[] = {
        {2000, Dialog::kSlider, {{-250, 250, 20, 0, 10, 10, "Brightness :"}}},
        {2001, Dialog::kSlider, {{-115, 115, 20, 0, 10, 10, "Contrast :"}}},
        {2002, Dialog::kSlider,
         {{-250, 250, 20, 0, 10, 10, "Red :"}, {-250, 250, 20, 0, 10, 10, "Green :"}, {-250, 250, 20, 0, 10, 10, "Blue :"}}},
        {2006, Dialog::kSlider, {{0, 255, 25, 100, 20, 20, "Threshold :"}}},
        {2009, Dialog::kSlider, {{2, 10, 1, 3, 1, 1, "Emboss :"}}},
        {2013, Dialog::kSlider, {{0, 128, 20, 10, 10, 10, "Solarize :"}}},
        {2026, Dialog::kEdge, {{2, 50, 5, 20, 5, 1, "Fade"}}},
        {2027, Dialog::kEdge, {{2, 50, 5, 15, 5, 1, "Torn"}}},
        {2028, Dialog::kEdge, {{2, 50, 5, 15, 5, 1, "Saw"}}},
        {2029, Dialog::kEdge, {{2, 50, 5, 15, 5, 1, "Shark"}}},
        {2030, Dialog::kEdge, {{2, 10, 5, 4, 5, 1, "Wave"}}},
        {2031, Dialog::kEdge, {{2, 50, 5, 12, 5, 1, "Beveled"}}},
        {2003, Dialog::kNone, {}},
        {2004, Dialog::kNone, {}},
        {2008, Dialog::kNone, {}},
        {2010, Dialog::kNone, {}},
        {2021, Dialog::kNone, {}},
        {2040, Dialog::kNone, {}},
        {1999, Dialog::kNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CPropImgEdit::EffectSettings s = CPropImgEdit::SettingsForEffect(c.id);
        EXPECT_EQ(s.dialog, c.dialog);
        // A fatal check, because the loop below indexes s.sliders by the expected count and would
        // read past the end if fewer came back.
        ASSERT_EQ(s.sliders.size(), c.sliders.size());
        for (size_t i = 0; i < c.sliders.size(); ++i) {
            const SliderSettings& got = s.sliders[i];
            const SliderSettings& want = c.sliders[i];
            EXPECT_EQ(std::tie(got.nMin, got.nMax, got.nTickFreq, got.nValue, got.nPageSize, got.nLineSize),
                      std::tie(want.nMin, want.nMax, want.nTickFreq, want.nValue, want.nPageSize, want.nLineSize));
            EXPECT_EQ(got.strTitle, want.strTitle);
        }
    }
}

TEST(SliderDialogTest, OpensBelowTheCursorAndStaysOnTheDesktop)
{
    // The corner is the cursor moved 20 pixels down, then pulled back so that at least 300 x 300
    // pixels, or the dialog's own size where that is larger, remain before the desktop's right and
    // bottom edges. Cursor x 1180 on a 1280 wide desktop gives 1280 - 300 = 980, while a dialog
    // 420 wide gives 1280 - 420 = 860. The desktop's left and top win last: on a 250 wide desktop
    // 250 - 300 = -50 becomes 0.
    struct Case {
        QPoint cursor;
        QRect desktop;
        QSize size;
        QPoint corner;
    };
    // Smaller than 300 both ways, so in the rows that use it the 300 pixel reserve decides the
    // corner and not the dialog's size. On the second screen that is 1280 + 1024 - 300 = 2004.
    const QSize small(280, 160);
    const Case cases[] = {
        {{400, 300}, {0, 0, 1280, 1024}, small, {400, 320}},      // room enough: 20 pixels below the cursor
        {{1180, 300}, {0, 0, 1280, 1024}, small, {980, 320}},     // 100 pixels from the right edge
        {{400, 900}, {0, 0, 1280, 1024}, small, {400, 724}},      // near the bottom
        {{1279, 1023}, {0, 0, 1280, 1024}, small, {980, 724}},    // the corner
        {{2000, 100}, {1280, 0, 1024, 768}, small, {2000, 120}},  // a second screen to the right
        {{2200, 100}, {1280, 0, 1024, 768}, small, {2004, 120}},
        {{1180, 300}, {0, 0, 1280, 1024}, {420, 350}, {860, 320}}, // a dialog wider than the room
        {{400, 900}, {0, 0, 1280, 1024}, {420, 350}, {400, 674}},
        {{100, 100}, {0, 0, 250, 200}, small, {0, 0}},            // a desktop smaller than the dialog
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x() << "," << c.cursor.y());
        EXPECT_EQ(CSliderOneDlg::PlaceNearCursor(c.cursor, c.desktop, c.size), c.corner);
    }
}

// --- the slider dialog on its own -----------------------------------------------------------------

struct SliderDialogFixture : ::testing::Test {
    // Does by hand what the page does before it runs the dialog: the effect id, the slider count
    // and the slider records are all in place before show(), so the rows come up with their ranges
    // and start values.
    void Open(int effect)
    {
        const CPropImgEdit::EffectSettings s = CPropImgEdit::SettingsForEffect(effect);
        dlg.m_nEffect = effect;
        dlg.m_nSliderCount = int(s.sliders.size());
        for (size_t i = 0; i < s.sliders.size(); ++i)
            dlg.m_sliders[i] = s.sliders[i];
        dlg.show();
        ProcessEvents();
    }
    // Several tests leave the dialog open, so it is closed here before the member is destroyed.
    void TearDown() override { dlg.reject(); }

    CSliderOneDlg dlg;
};

TEST_F(SliderDialogFixture, ColorBalanceShowsGreenOnTopRedInTheMiddleAndBlueBelow)
{
    Open(kEffectColorBalance);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Image Edit"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(dlg.m_wndSlider[i]->isVisible());
        EXPECT_EQ(dlg.m_wndSlider[i]->value(), 0);
        EXPECT_EQ(dlg.m_wndValue[i]->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(dlg.m_wndTitle[0]->text(), QStringLiteral("Red :"));
    EXPECT_EQ(dlg.m_wndTitle[1]->text(), QStringLiteral("Green :"));
    EXPECT_EQ(dlg.m_wndTitle[2]->text(), QStringLiteral("Blue :"));
    // Measured in the dialog's coordinates, so the rows can be compared whatever widget each
    // slider sits in.
    const auto top = [this](int i) { return dlg.m_wndSlider[i]->mapTo(&dlg, QPoint(0, 0)).y(); };
    // Index and screen position differ on purpose: index 0 is red, 1 green and 2 blue throughout
    // the data, yet the rows run 1, 0, 2 from top to bottom. Code that walks the arrays must not
    // take the index for a row number.
    EXPECT_LT(top(1), top(0));
    EXPECT_LT(top(0), top(2));
    // It fits the room its placement keeps beside the cursor.
    EXPECT_LE(dlg.width(), 300);
    EXPECT_LE(dlg.height(), 300);
    // Each title sits on its slider's row and is not cut off.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg.m_wndTitle[i]->geometry().center().y(), dlg.m_wndSlider[i]->geometry().center().y());
        EXPECT_GE(dlg.m_wndTitle[i]->width(), dlg.m_wndTitle[i]->sizeHint().width());
    }
}

TEST_F(SliderDialogFixture, AOneSliderDialogShowsOnlyTheFirstRow)
{
    Open(kEffectThreshold);
    EXPECT_TRUE(dlg.m_wndSlider[0]->isVisible());
    EXPECT_EQ(dlg.m_wndSlider[0]->value(), 100);
    EXPECT_EQ(dlg.m_wndSlider[0]->minimum(), 0);
    EXPECT_EQ(dlg.m_wndSlider[0]->maximum(), 255);
    EXPECT_EQ(dlg.m_wndSlider[0]->tickInterval(), 25);
    EXPECT_EQ(dlg.m_wndTitle[0]->text(), QStringLiteral("Threshold :"));
    EXPECT_EQ(dlg.m_wndValue[0]->text(), QStringLiteral("100"));
    // The unused rows must vanish completely, with title and value label as well as the slider, or
    // an effect with one value would show stray controls.
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(dlg.m_wndSlider[i]->isVisible());
        EXPECT_FALSE(dlg.m_wndTitle[i]->isVisible());
        EXPECT_FALSE(dlg.m_wndValue[i]->isVisible());
    }
}

TEST_F(SliderDialogFixture, KeysMoveOneStepAndHomeAndEndGoToTheEnds)
{
    Open(kEffectContrast);
    QSlider* slider = dlg.m_wndSlider[0];
    // The steps build on each other, starting from Contrast's initial 0. Home goes to the maximum
    // and End to the minimum, and a further step at either end stays there: Right at 115 remains
    // 115, Left at -115 remains -115.
    struct Step {
        Qt::Key key;
        int value;
    };
    // Contrast: line and page size 10, range -115..115.
    const Step steps[] = {
        {Qt::Key_Right, 10}, {Qt::Key_Right, 20}, {Qt::Key_Left, 10}, {Qt::Key_PageUp, 20},
        {Qt::Key_PageDown, 10}, {Qt::Key_Home, 115}, {Qt::Key_Right, 115}, {Qt::Key_End, -115},
        {Qt::Key_Left, -115},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClick(slider, s.key);
        EXPECT_EQ(slider->value(), s.value);
        EXPECT_EQ(dlg.m_wndValue[0]->text(), QString::number(s.value));
        // The slider, its label, the slider record and the parameter block have to agree after
        // every key, since a preview or OK may follow at any moment.
        EXPECT_EQ(dlg.m_sliders[0].nValue, s.value);
        EXPECT_EQ(dlg.m_params.nValue1, s.value);
    }
}

TEST_F(SliderDialogFixture, OkTakesEverySlidersValue)
{
    Open(kEffectColorBalance);
    // Positions are handed straight to the scroll handler. Slider 0 is left untouched, so OK also
    // has to deliver a value that never moved.
    dlg.OnHScroll(1, CSliderOneDlg::SB_THUMBTRACK, 40);
    dlg.OnHScroll(2, CSliderOneDlg::SB_THUMBTRACK, -300);   // clamped
    // Tracking has already written into the parameters. Wiping them proves that OK collects all
    // three values afresh from the sliders and doesn't rely on what the last scroll left there.
    dlg.m_params = ImageEffectParams{};
    QTest::mouseClick(dlg.m_btnOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_params.nValue1, 0);
    EXPECT_EQ(dlg.m_params.nValue2, 40);
    EXPECT_EQ(dlg.m_params.nValue3, -250);
    EXPECT_EQ(dlg.m_wndValue[2]->text(), QStringLiteral("-250"));
}

// --- the page in the pane, with a recording view --------------------------------------------------

struct Message {
    // Holds plain numbers only, so a recorded message can be compared and printed long after the
    // parameter block it pointed to is gone.
    unsigned msg;
    quintptr wParam;
    qintptr lParam;   // the backup mode; for an effect the block's nValue1 (0 without a block)
    bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure output, so a mismatched list
// reads like "backup 0 1, effect 2000 100" and not as raw bytes.
void PrintTo(const Message& m, std::ostream* os)
{
    *os << (m.msg == WM_IMAGE_BACKUP ? "backup " : m.msg == WM_APPLY_IMAGE_EFFECT ? "effect " : "other ")
        << m.wParam << " " << m.lParam;
}

// In the sequences below, mode 1 comes before a settings dialog, 0 after it has closed, and -1
// ahead of an effect that is applied without a dialog.
Message Backup(qintptr mode)
{
    return {WM_IMAGE_BACKUP, 0, mode};
}

// A value of 0 matches both a message without a parameter block and one whose nValue1 is 0; the
// recorder doesn't tell the two apart.
Message Effect(int code, int value = 0)
{
    return {WM_APPLY_IMAGE_EFFECT, quintptr(code), value};
}

// A picture of 8 x 6 pixels: a horizontal grey ramp.
QImage RampPixels()
{
    // Red rises with x from 0 to 210, green falls with y from 200 to 100 and blue stays at 100.
    // Columns and rows therefore all differ, and a flip in either direction changes the pixels.
    QImage image(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x, 200 - 20 * y, 100));
    return image;
}

struct ImagePageTest : PaneFixture {
    void SetUp() override
    {
        // If the pane could not be built, the pointers used below may be unset, so set-up stops
        // here.
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        picture = new CQdImage(QPoint(100, 100), QPoint(100, 100), RampPixels(), 850, 1100, 1);
        picture->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(picture);
        doc->m_selection = {picture};
        doc->m_tracker.Add(picture);
        // A deep copy, so effects that rewrite the element's pixels can't alter the reference the
        // tests compare with.
        original = picture->m_pImage.copy();

        previousWatcher = SetViewMessageWatcher([this](unsigned msg, quintptr wParam, qintptr lParam) {
            if (msg == WM_APPLY_IMAGE_EFFECT) {
                // For an effect, lParam carries the address of the parameter block. The value is
                // read while the message is being delivered and replaces the pointer in the
                // record, because the block need not outlive the call.
                const auto* params = reinterpret_cast<const ImageEffectParams*>(lParam);
                lParam = params ? params->nValue1 : 0;
                // What the picture showed when the preview came.
            }
            messages.push_back({msg, wParam, lParam});
        });
    }
    void TearDown() override
    {
        // The watcher captures this fixture, so it is taken out before the base class tears the
        // pane down. Messages sent during tear-down then can't reach it.
        SetViewMessageWatcher(std::move(previousWatcher));
        PaneFixture::TearDown();
    }

    // Selects the picture the way a click does: the pane shows its pages.
    CPropImgEdit& ShowPicture()
    {
        PropertiesPaneLink::ShowElement(doc, picture, true);
        ProcessEvents();
        return sheet->m_pageImage;
    }

    // Valid as long as the document keeps this very object. After an undo, look the element up in
    // the document again, as the Brightness OK test does.
    CQdImage* picture = nullptr;
    QImage original;
    std::vector<Message> messages;
    ViewMessageWatcher previousWatcher;
};

TEST_F(ImagePageTest, APictureShowsTheEdgeGroupOfTwentyLinks)
{
    CPropImgEdit& page = ShowPicture();
    ASSERT_EQ(sheet->GetActivePage(), &page);
    ASSERT_TRUE(page.HasWindow());
    EXPECT_TRUE(page.m_radEdge->isChecked());
    // The caption on opening is shorter than the "Apply Edge Effects" that a click on the same
    // radio button sets; the next test expects that longer text.
    EXPECT_EQ(page.m_grpImageEdit->title(), QStringLiteral("Edge Effects"));

    struct Group {
        std::vector<CLabel*> links;
        QStringList captions;
        std::vector<int> ids;
    };
    // Generic, so that it takes link arrays of any length; the guarded pointers are unwrapped and
    // a null one is caught by the assertion in the loop.
    const auto links = [](auto& array) {
        std::vector<CLabel*> out;
        for (const QPointer<CLabel>& link : array)
            out.push_back(link.data());
        return out;
    };
    const Group groups[] = {
        {links(page.m_lnkColor),
         {" Brightness", " Contrast", " Color Balance", " Invert Color", " Convert To Gray", " Make Black & White"},
         {2000, 2001, 2002, 2003, 2004, 2006}},
        {links(page.m_lnkOther), {" Blur", " Emboss", " Sharpen", " Solarize"}, {2008, 2009, 2010, 2013}},
        {links(page.m_lnkRotate), {" Flip Horizontal", " Flip Vertical", " Rotate Right", " Rotate Left"},
         {2021, 2022, 2040, 2041}},
        {links(page.m_lnkEdge),
         {" Fade Edges", " Torn Edges", " Saw Edges", " Sharktooth Edges", " Wave Edges", " Beveled Edges"},
         {2026, 2027, 2028, 2029, 2030, 2031}},
    };
    for (const Group& g : groups) {
        // Relies on the edge group being the last of the four rows. Move it in the table and this
        // index has to follow.
        const bool edge = &g == &groups[3];
        for (size_t k = 0; k < g.links.size(); ++k) {
            CLabel* link = g.links[k];
            ASSERT_NE(link, nullptr);
            SCOPED_TRACE(link->text().toStdString());
            EXPECT_EQ(link->text(), g.captions[int(k)]);
            EXPECT_EQ(link->GetDlgCtrlID(), g.ids[k]);
            // All four groups share one column and lie on top of each other, which is why only one
            // may be visible. The rows are 22 pixels apart: the first starts at 135, the sixth at
            // 135 + 22 * 5 = 245.
            EXPECT_EQ(link->geometry(), QRect(20, 135 + 22 * int(k), 150, 18));
            EXPECT_EQ(link->isVisible(), edge);
            EXPECT_TRUE(link->TakesClicks());
            EXPECT_TRUE(link->m_bNotifyParent);
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
            // The mask drops the top byte, so only the three colour channels are compared.
            EXPECT_EQ(link->m_crText & 0xFFFFFF, 0x000080u);
            EXPECT_EQ(link->m_crBk & 0xFFFFFF, 0xD8E4F8u);
            EXPECT_FALSE(link->m_font.bold());
            EXPECT_EQ(link->m_font.family(), QStringLiteral("Arial"));
            EXPECT_EQ(link->m_lf.lfCharSet, 0);
            // Inside the box that frames them.
            EXPECT_TRUE(page.m_grpImageEdit->geometry().contains(link->geometry()));
        }
    }
}

TEST_F(ImagePageTest, TheRadiosSwitchTheGroupAndTheBoxCaption)
{
    CPropImgEdit& page = ShowPicture();
    struct Case {
        QRadioButton* radio;
        const char* caption;
        std::vector<QPointer<CLabel>> shown;
    };
    const auto all = [](auto& array) { return std::vector<QPointer<CLabel>>(array.begin(), array.end()); };
    // Edge comes last because the page opens on it; by then another group is showing, so its click
    // has to make a real change too. The doubled ampersand is Qt's way to display a single one,
    // and title() returns the text with both.
    const Case cases[] = {
        {page.m_radColor, "Adjust Colors", all(page.m_lnkColor)},
        {page.m_radOther, "Apply Other Effects", all(page.m_lnkOther)},
        {page.m_radRotate, "Rotate && Flip Image", all(page.m_lnkRotate)},
        {page.m_radEdge, "Apply Edge Effects", all(page.m_lnkEdge)},
    };
    std::vector<QPointer<CLabel>> every;
    for (const Case& c : cases)
        every.insert(every.end(), c.shown.begin(), c.shown.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QTest::mouseClick(c.radio, Qt::LeftButton);
        EXPECT_TRUE(c.radio->isChecked());
        EXPECT_EQ(page.m_grpImageEdit->title(), QString::fromLatin1(c.caption));
        int visible = 0;
        for (const QPointer<CLabel>& link : every)
            visible += link->isVisible() ? 1 : 0;
        // The count and the loop below belong together: if as many links are visible as the group
        // has, and every link of the group is among them, no link of another group has stayed on
        // screen.
        EXPECT_EQ(visible, int(c.shown.size()));
        for (const QPointer<CLabel>& link : c.shown)
            EXPECT_TRUE(link->isVisible());
    }
    EXPECT_TRUE(boxes.Requests().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImagePageTest, BrightnessPreviewsAndCancelLeavesThePictureAsItWas)
{
    CPropImgEdit& page = ShowPicture();
    // The page opens on the edge links, so the colour group is brought up first; the Brightness
    // link has to be showing when it is clicked.
    page.OnColorAdjustment();
    const int steps = doc->m_undo.Count();
    std::vector<QImage> previews;
    int runs = 0;
    // Runs nested inside the click further down, while the page waits for its dialog. ASSERT
    // macros can't be used here because the lambda returns an int; a wrong dialog is therefore
    // dismissed by hand and shows up in the checks after the click.
    ScriptedDialogs dialogs([&](QDialog& d) {
        ++runs;
        auto* dlg = qobject_cast<CSliderOneDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The backup message must already have been handled when the dialog opens, or the first
        // preview would have no untouched picture to start from.
        EXPECT_TRUE(picture->m_bBackup);
        EXPECT_EQ(dlg->m_nEffect, kEffectBrightness);
        EXPECT_EQ(dlg->m_wndTitle[0]->text(), QStringLiteral("Brightness :"));
        // Two drags, each previewed when it ends.
        for (int value : {100, -50}) {
            // THUMBTRACK carries the position, while ENDSCROLL only says that the drag is over.
            // Its 0 must not be taken for a value: the messages expected below hold 100 and -50.
            // The preview itself arrives once events are processed.
            dlg->OnHScroll(0, CSliderOneDlg::SB_THUMBTRACK, value);
            dlg->OnHScroll(0, CSliderOneDlg::SB_ENDSCROLL, 0);
            ProcessEvents();
            previews.push_back(picture->m_pImage.copy());
        }
        QTest::mouseClick(dlg->m_btnCancel, Qt::LeftButton);
        return dlg->result();
    });
    QTest::mouseClick(page.m_lnkColor[0], Qt::LeftButton);

    EXPECT_EQ(runs, 1);
    // The closing Backup(0) is what restores the picture on Cancel, and no effect follows it.
    EXPECT_EQ(messages, (std::vector<Message>{Backup(1), Effect(2000, 100), Effect(2000, -50), Backup(0)}));
    ASSERT_EQ(previews.size(), 2u);
    // Each preview starts again from the picture as it was: -50 darkens it.
    EXPECT_GT(qRed(previews[0].pixel(3, 0)), qRed(original.pixel(3, 0)));
    // The pixel's red is 90 in the original, and -50 makes it 90 * 205 / 255 = 72.
    EXPECT_LT(qRed(previews[1].pixel(3, 0)), qRed(original.pixel(3, 0)));
    EXPECT_EQ(picture->m_pImage, original);
    EXPECT_FALSE(picture->m_bBackup);
    // Previews change the pixels but must not leave undo steps behind.
    EXPECT_EQ(doc->m_undo.Count(), steps);
}

TEST_F(ImagePageTest, BrightnessOkAppliesTheLastValueOnceWithOneUndoStep)
{
    CPropImgEdit& page = ShowPicture();
    const int steps = doc->m_undo.Count();
    ScriptedDialogs dialogs([&](QDialog& d) {
        auto* dlg = qobject_cast<CSliderOneDlg*>(&d);
        for (int value : {100, -50}) {
            dlg->OnHScroll(0, CSliderOneDlg::SB_THUMBTRACK, value);
            dlg->OnHScroll(0, CSliderOneDlg::SB_ENDSCROLL, 0);
            ProcessEvents();
        }
        QTest::mouseClick(dlg->m_btnOk, Qt::LeftButton);
        return dlg->result();
    });
    EXPECT_TRUE(page.OnNotify(kEffectBrightness));

    // The picture is restored before the final effect is sent. Without that Backup(0), -50 would
    // act on the last preview and darken twice: a red of 90 would end at 57, not 72.
    EXPECT_EQ(messages, (std::vector<Message>{Backup(1), Effect(2000, 100), Effect(2000, -50), Backup(0),
                                              Effect(2000, -50)}));
    // Brightness -50 once: every channel times 205 / 255, truncated.
    for (int x = 0; x < original.width(); ++x) {
        // Row 2 has green 160 and blue 100, which become 128 and 80. Integer division has to
        // truncate just as the effect does, so the comparison is exact.
        const QRgb before = original.pixel(x, 2);
        const QRgb after = picture->m_pImage.pixel(x, 2);
        EXPECT_EQ(qRed(after), qRed(before) * 205 / 255);
        EXPECT_EQ(qGreen(after), qGreen(before) * 205 / 255);
        EXPECT_EQ(qBlue(after), qBlue(before) * 205 / 255);
    }
    EXPECT_FALSE(picture->m_bBackup);
    EXPECT_EQ(doc->m_undo.Count(), steps + 1);
    // Undo gives the picture back as it was.
    view->OnEditUndo();
    // Undo may put a new object in the list, so the element is fetched from the document and the
    // fixture's pointer is not used.
    auto* restored = dynamic_cast<CQdImage*>(doc->m_elements.last());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_pImage, original);
}

TEST_F(ImagePageTest, KeysAndTheWheelPreviewOnceEachFinishedScroll)
{
    CPropImgEdit& page = ShowPicture();
    // How far one notch moves the slider is left open, so the value reached is noted and used in
    // the expected messages.
    int wheeled = 0;
    ScriptedDialogs dialogs([&](QDialog& d) {
        auto* dlg = qobject_cast<CSliderOneDlg*>(&d);
        QSlider* slider = dlg->m_wndSlider[0];
        // Contrast runs from -115 to 115 in steps of 10: Home gives 115 and Left then 105.
        // Processing events after each key lets every preview go out separately.
        QTest::keyClick(slider, Qt::Key_Home);
        ProcessEvents();
        QTest::keyClick(slider, Qt::Key_Left);
        ProcessEvents();
        // A turn of the wheel previews the value it moved to.
        const QPoint centre = slider->rect().center();
        QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &wheel);
        ProcessEvents();
        wheeled = slider->value();
        // Scrolls that end before the view had time to preview give one
        // preview, of the last value.
        QTest::keyClick(slider, Qt::Key_End);
        QTest::keyClick(slider, Qt::Key_Right);
        ProcessEvents();
        // Leaves without pressing a button; the page must still send Backup(0) on a rejected
        // result.
        return int(QDialog::Rejected);
    });
    page.OnNotify(kEffectContrast);
    // Had the wheel not moved the slider, it would still stand at 105.
    EXPECT_NE(wheeled, 105);
    EXPECT_EQ(messages, (std::vector<Message>{Backup(1), Effect(2001, 115), Effect(2001, 105), Effect(2001, wheeled),
                                              Effect(2001, -105), Backup(0)}));
}

TEST_F(ImagePageTest, OneStepEffectsApplyAtOnceWithOneUndoStep)
{
    struct Case {
        int id;
        std::vector<Message> sent;
    };
    const Case cases[] = {
        {kEffectInvert, {Backup(-1), Effect(2003)}},
        {kEffectGrayscale, {Backup(-1), Effect(2004)}},
        {kEffectBlur, {Backup(-1), Effect(2008)}},
        {kEffectSharpen, {Backup(-1), Effect(2010)}},
        // Flips and turns ask for no redraw of their own.
        {kEffectFlipHorizontal, {Effect(2021)}},
        {kEffectFlipVertical, {Effect(2022)}},
        {kEffectRotateRight, {Effect(2040)}},
        {kEffectRotateLeft, {Effect(2041)}},
    };
    CPropImgEdit& page = ShowPicture();
    int runs = 0;
    // No dialog is expected. Should one open, it is counted and dismissed, so the test fails on
    // the count and doesn't hang.
    ScriptedDialogs dialogs([&](QDialog&) {
        ++runs;
        return int(QDialog::Rejected);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        messages.clear();
        // Starting from an empty undo list lets each effect be checked for exactly one step,
        // whatever the earlier rounds added.
        doc->m_undo.Clear();
        // The effects pile up on the same picture from round to round, so the comparison image is
        // taken anew each time.
        const QImage before = picture->m_pImage.copy();
        EXPECT_TRUE(sheet->m_pageImage.OnNotify(quintptr(c.id)));
        EXPECT_EQ(messages, c.sent);
        EXPECT_EQ(doc->m_undo.Count(), 1);
        EXPECT_NE(picture->m_pImage, before);
        ProcessEvents();   // a quarter turn has the pane show the new size
    }
    EXPECT_EQ(runs, 0);
    Q_UNUSED(page);
}

TEST_F(ImagePageTest, AQuarterTurnKeepsTheRotateGroupAndShowsTheNewSize)
{
    CPropImgEdit& page = ShowPicture();
    QTest::mouseClick(page.m_radRotate, Qt::LeftButton);
    const ElementRect before = picture->GetRect();
    QTest::mouseClick(page.m_lnkRotate[2], Qt::LeftButton);   // Rotate Right
    ProcessEvents();
    // The turn swaps the sides of the element's rectangle. Later checks build on this, hence the
    // fatal assertion.
    ASSERT_EQ(picture->GetRect().Width(), before.Height());
    // The page stays as the user left it, ready for the next turn...
    ASSERT_TRUE(page.HasWindow());
    EXPECT_EQ(sheet->GetActivePage(), &page);
    EXPECT_TRUE(page.m_radRotate->isChecked());
    // The pane is brought up to date after a turn, so the guarded pointer is checked before the
    // link is touched; it would be null if the link had been destroyed.
    ASSERT_TRUE(page.m_lnkRotate[3]);
    EXPECT_TRUE(page.m_lnkRotate[3]->isVisible());
    // ...and the other pages hold the turned size.
    EXPECT_EQ(sheet->m_pageSizePos.m_nWidth, picture->GetRect().Width());
    EXPECT_EQ(sheet->m_pageSizePos.m_nHeight, picture->GetRect().Height());

    QTest::mouseClick(page.m_lnkRotate[3], Qt::LeftButton);   // Rotate Left
    ProcessEvents();
    // A right turn followed by a left one must lose nothing: position, size and every pixel return
    // exactly, with no drift from rounding.
    EXPECT_EQ(picture->GetRect(), before);
    EXPECT_EQ(picture->m_pImage, original);
    EXPECT_EQ(sheet->m_pageSizePos.m_nWidth, before.Width());
}

TEST_F(ImagePageTest, EdgeEffectsOfferThePageBackgroundColour)
{
    struct Case {
        std::optional<QRgb> background;   // the page's background colour element
        int id;
        quint32 offered;                  // the edge dialog's colour (RGB value)
    };
    // Row order matters, as a background once set stays in the document; the row without one has
    // to come first. The offered value has blue in its high byte: a blue of 200 (0xC8) gives
    // 0xC80000. Pure green reads the same in either byte order, so only the third row pins this
    // down.
    const Case cases[] = {
        {std::nullopt, kEffectFadeEdges, 0xFFFFFF},
        {qRgb(0, 128, 0), kEffectFadeEdges, 0x008000},
        {qRgb(0, 0, 200), kEffectTornEdges, 0xC80000},
        {qRgb(0, 128, 0), kEffectBevel, 0xFFFFFF},   // the bevel keeps the dialog's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.background)
            doc->SetBackgroundColor(*c.background);
        // Selects the picture alone again after the background change, since the effect messages
        // act on the selected picture.
        doc->m_selection = {picture};
        CPropImgEdit& page = ShowPicture();
        std::optional<quint32> offered;
        SliderSettings slider;
        ScriptedDialogs dialogs([&](QDialog& d) {
            auto* dlg = qobject_cast<CEdgeEffectsDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            offered = dlg->m_clrBack;
            slider = dlg->m_slider;
            return int(QDialog::Rejected);
        });
        messages.clear();
        page.OnNotify(quintptr(c.id));
        // Still empty if no dialog came up or it was of another kind; dereferencing it below would
        // then be undefined.
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(*offered, c.offered);
        EXPECT_EQ(slider.strTitle, CPropImgEdit::SettingsForEffect(c.id).sliders.at(0).strTitle);
        EXPECT_EQ(slider.nValue, CPropImgEdit::SettingsForEffect(c.id).sliders.at(0).nValue);
        // Opening previews once; Cancel puts the picture back.
        EXPECT_EQ(messages.front(), Backup(1));
        EXPECT_EQ(messages.back(), Backup(0));
        EXPECT_EQ(picture->m_pImage, original);
    }
}

TEST_F(ImagePageTest, AnEdgeEffectAppliesOnceOnOk)
{
    CPropImgEdit& page = ShowPicture();
    const int steps = doc->m_undo.Count();
    QImage preview;
    ScriptedDialogs dialogs([&](QDialog& d) {
        auto* dlg = qobject_cast<CEdgeEffectsDlg*>(&d);
        EXPECT_EQ(dlg->m_nEffect, kEffectFadeEdges);
        // No events are processed first: the dialog has to have made its opening preview by the
        // time the responder gets control.
        preview = picture->m_pImage.copy();
        QTest::mouseClick(dlg->m_btnOk, Qt::LeftButton);
        return dlg->result();
    });
    QTest::mouseClick(page.m_lnkEdge[0], Qt::LeftButton);
    // The 20 is Fade's start value, sent once for the opening preview and once more after the
    // restore, when OK applies it for good.
    EXPECT_EQ(messages, (std::vector<Message>{Backup(1), Effect(2026, 20), Backup(0), Effect(2026, 20)}));
    EXPECT_NE(preview, original);
    // Preview and final result both start from the untouched picture with the same value, so they
    // must match pixel for pixel.
    EXPECT_EQ(picture->m_pImage, preview);
    EXPECT_EQ(doc->m_undo.Count(), steps + 1);
}

TEST_F(ImagePageTest, NothingIsSentOutsideThePaneOrForOtherIds)
{
    CPropImgEdit& page = ShowPicture();
    EXPECT_FALSE(page.OnNotify(1999));
    // A known effect constant that this page offers no link for is refused just like an unknown
    // id.
    EXPECT_FALSE(page.OnNotify(kEffectSharpenStrong));
    // A page that belongs to no pane has no view to send to, so even an id that works elsewhere
    // must return false.
    CPropImgEdit loose;
    EXPECT_FALSE(loose.OnNotify(kEffectInvert));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(picture->m_pImage, original);
}

} // namespace
