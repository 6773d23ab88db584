// File New and the new-publication dialog: what the dialog offers (categories,
// their size groups, templates of both folders, backgrounds, preview), what
// OK accepts and refuses, and what the answers make of the new publication
// (template content, size, category, background picture, unit, zoom).

#include "TestSupport.h"

#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CMessageTipDlg.h"
#include "app/CTipOfTheDayDlg.h"
#include "document/CLumettoDoc.h"
#include "document/CNewCardWizard.h"
#include "document/CSizeCatalogue.h"
#include "document/DataSourceReconnect.h"
#include "document/PublicationCategories.h"
#include "document/TemplateLibrary.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The alpha byte is 0xFF in these colours, so they compare directly with what QImage::pixel
// returns for an opaque pixel. Without it an exact comparison would fail although the visible
// colour is right.
constexpr QRgb kGreen = 0xFF00C000;
constexpr QRgb kSky = 0xFF3080F0;
constexpr QRgb kRed = 0xFFFF0000;

const QString kOptions = QStringLiteral("Options");
// The stored number is 0 for inches and 1 for centimetres, the same coding as g_bMetricUnits. The
// tests compare both after OK.
const QString kUnitValue = QStringLiteral("Unit_in0_cm1");

QStringList Items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Reads the selection rather than the current row, because a Qt list can have a current item that
// is not selected. Gives -1 when nothing is selected, which is what the tests expect of a freshly
// filled size list.
int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Clicks (or double-clicks) a list row as the user would.
void ClickRow(QListWidget* list, int row, bool doubleClick = false)
{
    QListWidgetItem* item = list->item(row);
    // A fatal gtest assertion returns from this helper but not from its caller, so a failed click
    // is recorded and the calling test goes on. Such assertions also require the function to
    // return void.
    ASSERT_NE(item, nullptr) << "row " << row;
    // The item rectangle is valid only once pending layout work is done, and the item must be
    // scrolled into view. Otherwise the computed point could lie outside the visible part and the
    // click would hit another row or nothing.
    list->doItemsLayout();
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // The event goes to the viewport, not to the list itself, because visualItemRect gives
    // viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick) {
        // The second press of a double click, then its release.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    // A double click on a template acts as OK and may close the dialog, so the row is checked only
    // after a single click. The check catches clicks that a disabled list swallowed.
    if (!doubleClick) {
        ASSERT_EQ(SelectedRow(list), row);
    }
}

void ClickRowNamed(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // Requires exactly one match, so a missing name or a duplicate fails here instead of quietly
    // clicking some other row.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    ClickRow(list, list->row(found.first()));
}

void Type(QLineEdit* edit, const QString& text)
{
    // The size fields are disabled until size item 0 is chosen, so this catches a test that types
    // before choosing it.
    ASSERT_TRUE(edit->isEnabled());
    edit->selectAll();
    // The old text is deleted as a step of its own, so that an empty text really leaves the field
    // empty. Typing nothing over a selection would leave the old value in place, and the refusal
    // case with two empty sides depends on this.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Clicks a check box on its box.
void ClickCheck(QCheckBox* box)
{
    // A check box responds on its indicator and label, not on the blank space beyond them. The
    // default click at the widget's centre could miss when the box is wider than its label, hence
    // the fixed point 6 pixels from the left.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ClickOk(CNewCardWizard& w)
{
    QTest::mouseClick(w.OkButton(), Qt::LeftButton);
}

// Own size: item 0, the two sides and the unit (an item of the box, or text
// typed into its edit field).
void ChooseOwnSize(CNewCardWizard& w, const QString& width, const QString& height, const QString& unit)
{
    // This must come first, because choosing item 0 is what enables the two edit fields and the
    // unit box.
    ClickRow(w.SizeList(), 0);
    Type(w.WidthEdit(), width);
    Type(w.HeightEdit(), height);
    // findText matches case by default. "Cm" is found and picked from the list, while "cm" or
    // "inch" gives -1 and is typed into the edit field, so the letter case given by the caller
    // decides which route is tested.
    const int index = w.UnitCombo()->findText(unit);
    if (index >= 0) {
        w.UnitCombo()->setCurrentIndex(index);
    } else {
        w.UnitCombo()->lineEdit()->selectAll();
        QTest::keyClicks(w.UnitCombo()->lineEdit(), unit);
    }
}

QImage Solid(QRgb colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A message tip as it was asked for.
struct TipShown {
    QString title;
    QString text;
    QString checkText;
    // Starts at -1 so that an unfilled record cannot pass for a tip whose check box started
    // unticked, which is 0.
    int initialCheck = -1;
};

// The program folder, the user's data folder and the settings point at
// fresh folders. The dialogs of File New are scripted: the new-publication
// dialog by `wizard` (none: Cancel), message tips and the tip of the day are
// recorded and closed.
class NewPublication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails, gtest skips the test body, so no test runs against an invalid folder.
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(homeDir.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(homeDir.path()));
        ProgramFolder::SetPath(programDir.path());
        // Proves that the changed HOME has taken effect before a test writes user templates.
        // Without this guard a cached or differently derived path would put test files into the
        // real home folder.
        ASSERT_TRUE(ProgramFolder::UserDataPath().startsWith(homeDir.path()));
        m_savedMetric = g_bMetricUnits;
        m_savedAntialias = g_bAntialias;
        // Starts from inches, whatever an earlier test or the settings left in this global.
        // TearDown puts the saved value back.
        g_bMetricUnits = 0;
        // From here on dialogs are answered by Answer instead of waiting for a user. The previous
        // responder is kept because TearDown has to reinstall it: the lambda captures this
        // fixture, which is destroyed after the test.
        m_previous = SetDialogResponder([this](QDialog& dialog) { return Answer(dialog); });
    }
    void TearDown() override
    {
        SetDialogResponder(m_previous);
        ProgramFolder::SetPath(QString());
        qputenv("HOME", m_oldHome);
        g_bMetricUnits = m_savedMetric;
        g_bAntialias = m_savedAntialias;
    }

    // Stands in for the user and returns the code the dialog is taken to have ended with. Each
    // kind of dialog is recognised by its class, and a counter or a record is kept so that a test
    // can check afterwards that it appeared.
    int Answer(QDialog& dialog)
    {
        if (auto* w = qobject_cast<CNewCardWizard*>(&dialog)) {
            ++wizardRuns;
            if (!wizard)
                return IDCANCEL;
            // The script drives the live dialog with real clicks. Its result decides the answer: a
            // script that never gets an OK accepted counts as Cancel, so the document keeps its
            // defaults.
            wizard(*w);
            return w->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        if (auto* tip = qobject_cast<CMessageTipDlg*>(&dialog)) {
            // The fields are copied out here because the tests look at them after File New has
            // returned, when the dialog may no longer exist.
            tips.push_back({tip->m_strTitle, tip->m_strText, tip->m_strCheckText, tip->m_nInitialCheck});
            return IDCANCEL;
        }
        if (qobject_cast<CTipOfTheDayDlg*>(&dialog)) {
            ++tipsOfTheDay;
            return IDCANCEL;
        }
        // Reports the surprise but still cancels, so the run goes on and the failure names the
        // dialog class instead of hanging.
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        return IDCANCEL;
    }

    QString ProgramPath(const QString& relative) const { return programDir.path() + QLatin1Char('/') + relative; }
    QString UserTemplatePath(int category, const QString& name) const
    {
        return TemplateLibrary::UserTemplateFolder(category) + QLatin1Char('/') + name;
    }

    // A two-page template of w x h with a page colour and a red square on
    // page 1 and a square on page 2, category 9.
    void MakeTemplate(const QString& path, int w, int h, bool pageColour = true)
    {
        // The category folder does not exist in the fresh program or user folder, so it is made
        // first. mkpath also succeeds when the folder is already there, so several templates can
        // go into one category.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        CLumettoDoc source;
        // Sizes are in hundredths of an inch, and the X1000 fields hold the same sides a thousand
        // times finer. A width of 850 is 8.5 inches and is stored as 850000 as well; the two have
        // to agree.
        source.m_nWidth = w;
        source.m_nHeight = h;
        source.m_nWidthX1000 = w * 1000;
        source.m_nHeightX1000 = h * 1000;
        // Deliberately unlike the Cat0 folder most tests save into, so a test can tell whether the
        // new publication took its category from the dialog or from the template.
        source.m_nCategory = 9;
        source.m_nPageCount = 2;
        source.m_nSheetWidth = 1169;   // printed on A4 landscape
        source.m_nSheetHeight = 827;
        if (pageColour) {
            auto* colour = new CBkColor(kGreen, w, h);
            colour->m_nPage = 1;
            source.m_elements.append(colour);
        }
        // Left and top differ, 150 and 160, so swapped coordinates would show both in the preview
        // pixels and in the element rectangles checked later.
        auto* square = new CRectangle(QPoint(150, 160), QPoint(250, 260));
        square->m_nPage = 1;
        square->m_clrFill = kRed;
        source.m_elements.append(square);
        auto* second = new CRectangle(QPoint(60, 70), QPoint(80, 90));
        // An element on page 2 shows that page numbers and the page count survive the trip through
        // the template file. Tests that look at page 1 have to skip it.
        second->m_nPage = 2;
        source.m_elements.append(second);
        ASSERT_TRUE(source.SaveAsTemplate(path));
    }

    void MakeBackground(const QString& name, QRgb colour)
    {
        ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Backgrounds"))));
        const QString path = ProgramPath(QStringLiteral("Backgrounds/") + name);
        // The format is named outright, so the spelling of the extension, such as .PNG, does not
        // matter when writing. PNG is lossless, which lets the tests compare pixels exactly.
        ASSERT_TRUE(Solid(colour, 40, 30).save(path, "PNG")) << path.toStdString();
    }

    // Runs File New on a fresh document.
    std::unique_ptr<CLumettoDoc> NewDocument()
    {
        auto doc = std::make_unique<CLumettoDoc>();
        // Runs the dialog through Answer and returns once it has been answered. EXPECT is used
        // since a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }

    QTemporaryDir programDir;
    QTemporaryDir homeDir;
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    // Set anew before each run that needs it. It mostly captures locals of the test by reference
    // and is called while OnNewDocument runs, so those locals must still exist then.
    std::function<void(CNewCardWizard&)> wizard;
    int wizardRuns = 0;
    int tipsOfTheDay = 0;
    std::vector<TipShown> tips;

private:
    QByteArray m_oldHome;
    DialogResponder m_previous;
    int m_savedMetric = 0;
    int m_savedAntialias = 1;
};

} // namespace

// --- what the dialog offers -------------------------------------------------------------

TEST_F(NewPublication, CancelKeepsTheDefaultsOfANewDocumentAndShowsTheTipOfTheDay)
{
    QFile tipFile(ProgramPath(QStringLiteral("tips.dat")));
    ASSERT_TRUE(tipFile.open(QIODevice::WriteOnly));
    tipFile.write("First tip::Second tip");
    tipFile.close();
    // Turns the tip of the day on in the settings; the count of one checked below depends on it.
    Settings::WriteProfileInt(kOptions, QStringLiteral("ShowTip"), 1);

    CLumettoDoc doc;
    CLumettoView view(&doc);
    // Zoom and tool are first moved away from the values expected later, 0.5 and the pointer.
    // Otherwise the test could not tell a reset from a value that was never touched.
    view.SetZoom(2.0f);
    doc.m_nTool = kindRectangle;
    ASSERT_TRUE(doc.OnNewDocument());

    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(doc.m_nWidth, 850);
    EXPECT_EQ(doc.m_nHeight, 1100);
    EXPECT_EQ(doc.m_nWidthX1000, 850000);
    EXPECT_EQ(doc.m_nHeightX1000, 1100000);
    EXPECT_EQ(doc.m_nCategory, 0);
    EXPECT_EQ(doc.m_nPageCount, 1);
    EXPECT_TRUE(doc.m_elements.isEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nTool, kindPointer);
    // A page of 850 x 1100 opens at half size. The 450 x 450 label further down opens at 1.0, so
    // the zoom depends on the page size.
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.5f);
    EXPECT_EQ(tipsOfTheDay, 1);
    // Cancel stores no unit.
    EXPECT_FALSE(Settings::HasProfileEntry(kOptions, kUnitValue));
    // The empty template folder is not reported for a dialog that closed
    // before it came on the screen.
    QCoreApplication::processEvents();
    // Pending events have been processed by now, so a message that was merely waiting in the queue
    // would have been recorded.
    EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(NewPublication, TheDialogStartsWithFlyersTheirTemplatesAndLetterSizes)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/b-flyer.kvdt")), 1100, 850);
    // The upper-case extension must be accepted like the lower-case one, and the listed name must
    // keep its spelling.
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/A-flyer.KVDT")), 850, 1100);
    MakeTemplate(UserTemplatePath(0, QStringLiteral("mine.kvdt")), 600, 400);
    QFile::copy(ProgramPath(QStringLiteral("Templates/Cat0/b-flyer.kvdt")),
                ProgramPath(QStringLiteral("Templates/Cat0/c.kvdf")));
    MakeBackground(QStringLiteral("sky.png"), kSky);
    MakeBackground(QStringLiteral("Alpha.png"), kRed);
    MakeBackground(QStringLiteral("Zed.PNG"), kRed);
    // A folder with a picture's extension must stay out of the background list, so the extension
    // alone is not enough to be offered.
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Backgrounds/folder.png"))));
    QFile notes(ProgramPath(QStringLiteral("Backgrounds/notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    wizard = [&](CNewCardWizard& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("New Publication Options"));
        EXPECT_EQ(w.TitleLabel()->text(), QStringLiteral("Start with 3 easy steps."));
        // Rebuilding the colour with qRgb forces the alpha to opaque, so only red, green and blue
        // are compared.
        EXPECT_EQ(qRgb(qRed(w.TitleLabel()->m_crText), qGreen(w.TitleLabel()->m_crText),
                       qBlue(w.TitleLabel()->m_crText)),
                  qRgb(0, 150, 0));
        EXPECT_TRUE(w.TitleLabel()->m_font.bold());

        EXPECT_EQ(Items(w.CategoryList()),
                  QStringList({"Flyers", "Signs-Placards", "Letterheads", "Address Labels", "CD/DVD Labels",
                               "Brochures: Tri-Fold", "Brochures: Center-Fold", "Brochures: Quad-Fold",
                               "Catalogs/Booklets", "Envelopes", "Postcards", "Invitation Cards", "Newsletters",
                               "Advertisements", "Menus", "Name Badges", "General Publication"}));
        // A category's code is not its row: "CD/DVD Labels" is row 4 with code 13, and "Brochures:
        // Center-Fold" is row 6 with code 41. The code names the template folder, such as Cat41,
        // and is stored in the document, so the two lists must stay in step.
        const std::array<int, 17> codes = {0, 1, 2, 3, 13, 4, 41, 42, 5, 6, 7, 8, 9, 10, 11, 12, 99};
        EXPECT_EQ(w.m_categoryCodes, codes);
        EXPECT_EQ(SelectedRow(w.CategoryList()), 0);
        EXPECT_EQ(w.m_strAppFolder, programDir.path());

        // Templates of both folders, each with its full path; the first is
        // chosen and previewed.
        EXPECT_EQ(Items(w.TemplateList()),
                  QStringList({" -None-", "A-flyer.KVDT", "b-flyer.kvdt", "mine.kvdt"}));
        // Row 0 is " -None-", so the first real template sits in row 1 and is chosen without a
        // click.
        EXPECT_EQ(SelectedRow(w.TemplateList()), 1);
        EXPECT_EQ(w.m_strTemplatePath, ProgramPath(QStringLiteral("Templates/Cat0/A-flyer.KVDT")));
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 8.5 X 11.0 Inch"));
        // Row 3 comes from the user's folder, which shows that its path is kept apart from those
        // of the program folder. Its 600 x 400 hundredths of an inch read as 6.0 X 4.0.
        ClickRow(w.TemplateList(), 3);
        EXPECT_EQ(w.m_strTemplatePath, UserTemplatePath(0, QStringLiteral("mine.kvdt")));
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 6.0 X 4.0 Inch"));

        // Pictures only, sorted without regard to case, " -None-" first and
        // chosen; the folder is found whatever its case.
        EXPECT_EQ(Items(w.BackgroundList()), QStringList({" -None-", "Alpha.png", "sky.png", "Zed.PNG"}));
        EXPECT_EQ(SelectedRow(w.BackgroundList()), 0);
        EXPECT_TRUE(w.m_strBackgroundPath.isEmpty());

        // The paper sizes, nothing chosen; the own size waits, disabled.
        QStringList paper = {QStringLiteral("Other - Specify your own design size")};
        // The expected names come from a catalogue filled here, so the test follows changes to the
        // size names and checks only that the right group is offered.
        CSizeCatalogue catalogue;
        catalogue.FillAll();
        paper += catalogue.GroupNames(CSizeCatalogue::groupPaperSizes);
        EXPECT_EQ(Items(w.SizeList()), paper);
        EXPECT_EQ(SelectedRow(w.SizeList()), -1);
        EXPECT_EQ(w.WidthEdit()->text(), QStringLiteral("8.5"));
        EXPECT_EQ(w.HeightEdit()->text(), QStringLiteral("11"));
        EXPECT_FALSE(w.WidthEdit()->isEnabled());
        EXPECT_FALSE(w.HeightEdit()->isEnabled());
        EXPECT_FALSE(w.UnitCombo()->isEnabled());
        EXPECT_EQ(w.UnitCombo()->count(), 2);
        EXPECT_EQ(w.UnitCombo()->itemText(0), QStringLiteral("Inch"));
        EXPECT_EQ(w.UnitCombo()->itemText(1), QStringLiteral("Cm"));
        EXPECT_EQ(w.UnitCombo()->currentIndex(), 0);
        EXPECT_FALSE(w.BlankCheck()->isChecked());
        EXPECT_NE(w.m_pCatalogue, nullptr);

        // Item 0 opens the own size; any other item, or none, closes it.
        ClickRow(w.SizeList(), 0);
        EXPECT_TRUE(w.WidthEdit()->isEnabled());
        EXPECT_TRUE(w.UnitCombo()->isEnabled());
        ClickRow(w.SizeList(), 1);
        EXPECT_FALSE(w.WidthEdit()->isEnabled());
        // The own size is opened again on purpose. Changing the category then refills the list
        // without a selection, and the fields must close although no other size item was clicked.
        ClickRow(w.SizeList(), 0);
        ClickRowNamed(w.CategoryList(), QStringLiteral("Menus"));
        EXPECT_EQ(SelectedRow(w.SizeList()), -1);
        EXPECT_FALSE(w.HeightEdit()->isEnabled());

        // A blank design disables the template and background lists and
        // keeps their choices.
        ClickCheck(w.BlankCheck());
        EXPECT_TRUE(w.BlankCheck()->isChecked());
        EXPECT_FALSE(w.TemplateList()->isEnabled());
        EXPECT_FALSE(w.BackgroundList()->isEnabled());
        // The size list stays usable because a blank design still needs a size before OK accepts
        // it.
        EXPECT_TRUE(w.SizeList()->isEnabled());
        ClickCheck(w.BlankCheck());
        EXPECT_TRUE(w.TemplateList()->isEnabled());
        EXPECT_TRUE(w.BackgroundList()->isEnabled());
    };
    NewDocument();
    // The expectations live inside the script, so they would be skipped without a sound if the
    // dialog had not run. This count rules that out.
    EXPECT_EQ(wizardRuns, 1);
}

TEST_F(NewPublication, ACategoryWithoutTemplatesIsReportedWithItsFolders)
{
    // Category 7 alone gets a template, so the starting category, Flyers, is empty and has
    // something to report.
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat7/card.kvdt")), 600, 400);
    wizard = [&](CNewCardWizard& w) {
        // At the start the message waits until the dialog is on the screen.
        EXPECT_TRUE(boxes.Requests().isEmpty());
        // Delivers the postponed message. The script already runs inside the dialog, so the event
        // loop has to be turned by hand.
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].text, TemplateLibrary::NoTemplatesText(0));
        EXPECT_TRUE(boxes.Requests()[0].text.startsWith(QStringLiteral(
            "No supported templates are found in this folder or this folder does not exist:\n")));
        EXPECT_EQ(Items(w.TemplateList()), QStringList({" -None-"}));
        // With no template found, not even " -None-" is selected. The template path is then empty
        // and the size label falls back to letter size.
        EXPECT_EQ(SelectedRow(w.TemplateList()), -1);
        EXPECT_TRUE(w.m_strTemplatePath.isEmpty());
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 8.5 X 11.0 Inch"));

        // A category with templates says nothing; one without, every time.
        boxes.Clear();
        ClickRowNamed(w.CategoryList(), QStringLiteral("Postcards"));
        EXPECT_TRUE(boxes.Requests().isEmpty());
        EXPECT_EQ(Items(w.TemplateList()), QStringList({" -None-", "card.kvdt"}));
        ClickRowNamed(w.CategoryList(), QStringLiteral("Brochures: Center-Fold"));
        // Going back to Postcards between the two visits makes the second click on Center-Fold a
        // real change of category. The two messages counted below therefore come from two separate
        // changes.
        ClickRowNamed(w.CategoryList(), QStringLiteral("Postcards"));
        ClickRowNamed(w.CategoryList(), QStringLiteral("Brochures: Center-Fold"));
        ASSERT_EQ(boxes.Requests().size(), 2);
        EXPECT_EQ(boxes.Requests()[0].text, TemplateLibrary::NoTemplatesText(41));
        // The message shows paths with the platform's own separators, so the expected path is
        // converted before the search.
        EXPECT_TRUE(boxes.Requests()[0].text.contains(QDir::toNativeSeparators(ProgramPath("Templates/Cat41"))));
        EXPECT_EQ(boxes.Requests()[1].text, TemplateLibrary::NoTemplatesText(41));
    };
    NewDocument();
    EXPECT_EQ(wizardRuns, 1);
}

TEST_F(NewPublication, PreviewShowsTheTemplateOverTheBackgroundInTheFrame)
{
    // Made without a page colour, so the background picture can be seen around the red square
    // instead of a filled page.
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt")), 1100, 850, false);
    MakeBackground(QStringLiteral("sky.png"), kSky);
    wizard = [&](CNewCardWizard& w) {
        ClickRow(w.TemplateList(), 0);
        ClickRowNamed(w.BackgroundList(), QStringLiteral("sky.png"));
        EXPECT_EQ(w.m_strBackgroundPath, ProgramPath(QStringLiteral("Backgrounds/sky.png")));
        EXPECT_TRUE(w.m_strTemplatePath.isEmpty());
        // With no template the preview page has the default size of 850 x 1100, and the picture is
        // stretched over it: its centre has the sky colour although the file is 40 x 30 pixels.
        ASSERT_EQ(w.m_pPreview.size(), QSize(850, 1100));
        EXPECT_EQ(w.m_pPreview.pixel(425, 550), kSky);
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 8.5 X 11.0 Inch"));
        // 850 x 1100 in the 220 x 210 frame: eight fifths off.
        EXPECT_EQ(w.m_nPreviewWidth, 141);
        EXPECT_EQ(w.m_nPreviewHeight, 184);
        const QImage shown = w.PreviewFrame()->grab().toImage();
        // The page is drawn from (10, 10) and its black edge includes both ends, so the opposite
        // corner is at (151, 194). The point (80, 100) lies near the middle, well inside that
        // edge.
        EXPECT_EQ(shown.pixel(10, 10), 0xFF000000u);
        EXPECT_EQ(shown.pixel(10 + 141, 10 + 184), 0xFF000000u);
        EXPECT_EQ(shown.pixel(80, 100), kSky);

        // The template over the picture: its red square at its place.
        ClickRow(w.TemplateList(), 1);
        ASSERT_EQ(w.m_pPreview.size(), QSize(1100, 850));
        // This is the top left corner of the template's square. The point (20, 20) lies outside
        // the square, so there the background must show.
        EXPECT_EQ(w.m_pPreview.pixel(150, 160), kRed);
        EXPECT_EQ(w.m_pPreview.pixel(20, 20), kSky);
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 11.0 X 8.5 Inch"));

        // A template that has gone bad keeps the preview and is reported.
        QFile::resize(w.m_strTemplatePath, 20);
        // The file has just been cut to 20 bytes. Choosing " -None-" first makes the next click on
        // row 1 a change that reads the file again. It also puts the preview at 850 x 1100, the
        // state that has to remain when the read fails.
        ClickRow(w.TemplateList(), 0);
        ClickRow(w.TemplateList(), 1);
        EXPECT_EQ(w.m_pPreview.size(), QSize(850, 1100));
        EXPECT_EQ(w.TemplateSizeLabel()->text(), QStringLiteral("Template's Size is: 8.5 X 11.0 Inch"));
        EXPECT_FALSE(boxes.Requests().isEmpty());
    };
    NewDocument();
}

// The preview keeps inside its frame whatever the template's shape: its black
// edge is drawn whole and the frame keeps a margin on the right and at the
// bottom as on the left and at the top.
TEST_F(NewPublication, ThePreviewStaysInsideItsFrame)
{
    // The shapes run from a small label to strips of 25 by 3 inches lying and standing, with a
    // square as well. Extreme proportions are where scaling one side to fit could push the other
    // past the frame or shrink it to nothing.
    const QSize pages[] = {{263, 100}, {1100, 850}, {850, 1100}, {2500, 300}, {300, 2500}, {450, 450}};
    for (int i = 0; i < int(std::size(pages)); ++i)
        MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/t%1.kvdt").arg(i)), pages[i].width(), pages[i].height());
    wizard = [&](CNewCardWizard& w) {
        ASSERT_EQ(w.TemplateList()->count(), int(std::size(pages)) + 1);
        for (int row = 1; row < w.TemplateList()->count(); ++row) {
            ClickRow(w.TemplateList(), row);
            SCOPED_TRACE(w.m_strTemplatePath.toStdString());
            const QImage shown = w.PreviewFrame()->grab().toImage();
            // The page starts 10 pixels in, so this column is the black right edge itself and not
            // the first pixel beyond it. The bottom row is found the same way.
            const int right = 10 + w.m_nPreviewWidth;
            const int bottom = 10 + w.m_nPreviewHeight;
            ASSERT_GT(w.m_nPreviewWidth, 0);
            ASSERT_GT(w.m_nPreviewHeight, 0);
            EXPECT_LE(right, shown.width() - 10);
            EXPECT_LE(bottom, shown.height() - 10);
            // The checks below read pixels at these coordinates, which must lie in the grabbed
            // image. The failure has already been recorded above, so the remaining checks for this
            // template are skipped.
            if (right >= shown.width() || bottom >= shown.height())
                continue;
            EXPECT_EQ(shown.pixel(right, (10 + bottom) / 2), 0xFF000000u);
            EXPECT_EQ(shown.pixel((10 + right) / 2, bottom), 0xFF000000u);
            EXPECT_EQ(shown.pixel((10 + right) / 2, (10 + bottom) / 2), kGreen);
            // Nothing of the page in the margins.
            for (int x = right + 1; x < shown.width(); ++x)
                for (int y = 0; y < shown.height(); ++y)
                    ASSERT_NE(shown.pixel(x, y), kGreen) << x << "," << y;
            // The strip below the page is searched across the full width, the one to the right
            // over the full height. The fatal assertion stops at the first stray pixel, which
            // avoids thousands of messages but also ends the script for the remaining templates.
            for (int y = bottom + 1; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    ASSERT_NE(shown.pixel(x, y), kGreen) << x << "," << y;
        }
    };
    NewDocument();
}

// Looking at templates reads them silently: an older-layout template and
// one that names a data source show no message and reconnect nothing, on
// any number of clicks, and leave the reader's version as it was. Only the
// template chosen with OK is read for real.
TEST_F(NewPublication, PreviewsReadTemplatesSilently)
{
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Templates/Cat0"))));
    // The fixtures are renamed to the template extension, and the prefixes a- and b- fix their
    // order: row 1 is the older layout, row 2 the one with a data source.
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("publication-v199.kvdf")),
                            ProgramPath(QStringLiteral("Templates/Cat0/a-older.kvdt"))));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("publication-mixed.kvdf")),
                            ProgramPath(QStringLiteral("Templates/Cat0/b-linked.kvdt"))));
    int reconnects = 0;
    // Replaces the reconnector with one that counts its calls and reports failure, so no real data
    // source is touched. Install hands back the previous one for the end of the test.
    const auto previousReconnector = DataSourceReconnect::Install([&reconnects](const QString&, DataSourceRecords&) {
        ++reconnects;
        return false;
    });
    const int savedVersion = g_nFileVersion;
    // 150 is just a recognisable value. A preview that read a template without restoring this
    // global would leave some other number there.
    g_nFileVersion = 150;   // as the publication last opened left it
    wizard = [&](CNewCardWizard& w) {
        for (int click = 0; click < 3; ++click) {
            // Switching between the two rows makes the clicks change the selection, so the
            // templates are asked for repeatedly and not just the first time.
            for (int row : {1, 2}) {
                ClickRow(w.TemplateList(), row);
                EXPECT_FALSE(w.m_pPreview.isNull());
            }
        }
        EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(reconnects, 0);
        EXPECT_EQ(g_nFileVersion, 150);
        // Ends on the older template, because the one chosen when OK is clicked is read for real
        // and should give its message.
        ClickRow(w.TemplateList(), 1);
        ClickRow(w.SizeList(), 1);
        ClickOk(w);
    };
    const auto doc = NewDocument();
    // The older template, taken: its message once.
    EXPECT_EQ(boxes.Texts(), QStringList{CLumettoDoc::kOlderVersionMessage});
    EXPECT_FALSE(doc->m_elements.isEmpty());
    // Both globals have to be put back before the test returns. The installed reconnector refers
    // to the local counter, which is gone afterwards.
    g_nFileVersion = savedVersion;
    DataSourceReconnect::Install(previousReconnector);
}

// --- sizes ----------------------------------------------------------------------------------

// Every size name can be read whole: long label names wrap inside the list
// rather than running past its edge.
TEST_F(NewPublication, SizeNamesWrapInsideTheList)
{
    wizard = [&](CNewCardWizard& w) {
        for (int category = 0; category < w.CategoryList()->count(); ++category) {
            ClickRow(w.CategoryList(), category);
            QListWidget* sizes = w.SizeList();
            // Brings the item rectangles up to date after the category change has refilled the
            // list; they are measured just below.
            sizes->doItemsLayout();
            const QFontMetrics metrics(sizes->font());
            // The viewport's width leaves out the scroll bar, so it is the room the names really
            // have.
            const int room = sizes->viewport()->width();
            for (int i = 0; i < sizes->count(); ++i) {
                const QString text = sizes->item(i)->text();
                SCOPED_TRACE(text.toStdString());
                const QRect rect = sizes->visualItemRect(sizes->item(i));
                EXPECT_GE(rect.left(), 0);
                EXPECT_LE(rect.right(), room);
                // As many lines as the name needs at this width.
                const QRect wrapped = metrics.boundingRect(QRect(0, 0, rect.width() - 8, 10000),
                                                           Qt::TextWordWrap, text);
                // The name is measured 8 pixels narrower than its item, in a box 10000 pixels tall
                // so that the height does not limit the wrapping. The item may be taller than this
                // but not shorter, or the last line would be cut off.
                EXPECT_GE(rect.height(), wrapped.height());
            }
        }
    };
    NewDocument();
}

TEST_F(NewPublication, EachCategoryOffersItsSizeGroupAndItsItemsGiveTheirRows)
{
    // firstRow counts catalogue rows from 0, while item counts list entries, where 0 is the own
    // size. Width and height are in hundredths of an inch even for metric sizes, and unit is the
    // value OK should store.
    struct Case {
        const char* category;
        int code;
        int firstRow;
        int rows;
        int item;
        int width;
        int height;
        int unit;
    };
    // The groups lie one after another in the catalogue: rows 0 to 2, 3 to 26, 27 to 37, 38 to 45,
    // 46 to 52, 53 to 64, 65 to 69 and 70 to 76. Adding a row to one group therefore moves
    // firstRow for the groups behind it. Metric rows are converted and rounded: 210 mm / 25.4 is
    // 8.268 inches, hence 827.
    const Case cases[] = {
        {"Flyers", 0, 53, 12, 1, 850, 1100, 0},                // Letter
        {"Signs-Placards", 1, 53, 12, 2, 827, 1169, 1},        // A4: 210 x 297 mm
        {"Letterheads", 2, 53, 12, 4, 850, 1400, 0},
        {"Address Labels", 3, 3, 24, 7, 252, 133, 1},          // 64 x 33.86 mm
        {"CD/DVD Labels", 13, 0, 3, 2, 450, 450, 0},
        {"Brochures: Tri-Fold", 4, 70, 7, 2, 1700, 1100, 0},
        {"Brochures: Center-Fold", 41, 70, 7, 1, 1100, 850, 0},
        {"Brochures: Quad-Fold", 42, 70, 7, 7, 425, 550, 0},
        {"Catalogs/Booklets", 5, 65, 5, 1, 550, 850, 0},
        {"Envelopes", 6, 27, 11, 2, 950, 413, 0},
        {"Postcards", 7, 38, 8, 4, 425, 550, 0},
        {"Invitation Cards", 8, 53, 12, 12, 425, 550, 0},
        {"Newsletters", 9, 53, 12, 6, 1100, 850, 0},
        {"Advertisements", 10, 53, 12, 11, 850, 550, 0},
        {"Menus", 11, 70, 7, 5, 1400, 850, 0},
        {"Name Badges", 12, 46, 7, 7, 339, 217, 1},            // 86 x 55 mm
        {"General Publication", 99, 53, 12, 3, 583, 827, 1},   // A5: 148 x 210 mm
    };
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Setting and global both start at the opposite of the expected unit, so the checks at the
        // end can pass only if OK wrote both of them.
        Settings::WriteProfileInt(kOptions, kUnitValue, c.unit ? 0 : 1);
        g_bMetricUnits = c.unit ? 0 : 1;
        wizard = [&](CNewCardWizard& w) {
            ClickRowNamed(w.CategoryList(), QString::fromUtf8(c.category));
            const QStringList items = Items(w.SizeList());
            ASSERT_EQ(items.size(), c.rows + 1);
            EXPECT_EQ(items[0], QStringLiteral("Other - Specify your own design size"));
            for (int k = 1; k <= c.rows; ++k) {
                EXPECT_EQ(items[k], catalogue.GetRow(c.firstRow + k - 1).Name());
                // Entry 0 is the own size, so entry k stands for row firstRow + k - 1. For
                // Envelopes, entry 2 is row 27 + 2 - 1 = 28.
                EXPECT_EQ(w.CatalogueRowOfSizeItem(k), c.firstRow + k - 1);
            }
            EXPECT_EQ(SelectedRow(w.SizeList()), -1);
            ClickRow(w.SizeList(), c.item);
            ClickOk(w);
        };
        const auto doc = NewDocument();
        EXPECT_EQ(doc->m_nWidth, c.width);
        EXPECT_EQ(doc->m_nHeight, c.height);
        // The finer value comes from the rounded side: A4 gives 827000, not the 826771 of an exact
        // conversion.
        EXPECT_EQ(doc->m_nWidthX1000, c.width * 1000);
        EXPECT_EQ(doc->m_nHeightX1000, c.height * 1000);
        EXPECT_EQ(doc->m_nCategory, c.code);
        EXPECT_EQ(doc->m_nPageCount, 1);
        EXPECT_TRUE(doc->m_elements.isEmpty());
        EXPECT_FALSE(doc->IsModified());
        // The default of -1 is neither unit, so a missing entry fails instead of passing for
        // inches.
        EXPECT_EQ(Settings::GetProfileInt(kOptions, kUnitValue, -1), c.unit);
        EXPECT_EQ(g_bMetricUnits, c.unit);
    }
}

TEST_F(NewPublication, OwnSizesAreRoundedToHundredthsOfAnInch)
{
    struct Case {
        const char* width;
        const char* height;
        const char* unit;
        int expectWidth;
        int expectHeight;
        int unitValue;
    };
    // Centimetres are divided by 2.54 and the result is rounded to hundredths: 21.59 cm is 8.5
    // inches, hence 850, and 0.13 cm is 0.0512 inches, hence 5. In inches, 24.996 becomes 2500.
    // The values 0.05 and 25 inches are the limits themselves and are still accepted.
    const Case cases[] = {
        {"8.29", "11", "Inch", 829, 1100, 0},
        {"0.7", "0.05", "Inch", 70, 5, 0},          // rounded, not cut: 0.7 is 70
        {"25", "24.996", "Inch", 2500, 2500, 0},
        {"21.59", "27.94", "Cm", 850, 1100, 1},
        {"63.5", "0.13", "Cm", 2500, 5, 1},
        {" 2.54 ", "3.81", "cm", 100, 150, 1},      // typed into the unit box
        {"5", "5", "inch", 500, 500, 0},
        // A decimal comma is the decimal point.
        {"8,29", "5,5", "Inch", 829, 550, 0},
        {"21,59", "27,94", "Cm", 850, 1100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " " + c.unit);
        wizard = [&](CNewCardWizard& w) {
            ChooseOwnSize(w, QString::fromUtf8(c.width), QString::fromUtf8(c.height), QString::fromUtf8(c.unit));
            ClickOk(w);
        };
        const auto doc = NewDocument();
        EXPECT_EQ(doc->m_nWidth, c.expectWidth);
        EXPECT_EQ(doc->m_nHeight, c.expectHeight);
        EXPECT_EQ(doc->m_nCategory, 0);
        // A unit typed as "cm" or "inch" is stored like the matching list entry, so reading the
        // typed text must not depend on letter case.
        EXPECT_EQ(Settings::GetProfileInt(kOptions, kUnitValue, -1), c.unitValue);
        EXPECT_EQ(g_bMetricUnits, c.unitValue);
    }
}

TEST_F(NewPublication, SizesOutOfRangeOrNoneAreRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char* width;
        const char* height;
        const char* unit;
    };
    const Case cases[] = {
        {"30", "11", "Inch"}, {"0.04", "11", "Inch"}, {"8.5", "25.01", "Inch"}, {"64", "10", "Cm"},
        {"0.11", "10", "Cm"}, {"abc", "11", "Inch"},  {"", "", "Inch"},         {"nan", "11", "Inch"},
        {"8,5,1", "11", "Inch"}, {"8.5", "1.1,5", "Inch"},   // one decimal separator at most
    };
    // One message answers every refused value here, including those where only the height is at
    // fault and text that is no number.
    const QString rangeMessage =
        QStringLiteral("Please enter a width between 0.05 inch(0.13 cm) and 25 inch(63.5 cm).");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " " + c.unit);
        boxes.Clear();
        wizard = [&](CNewCardWizard& w) {
            ChooseOwnSize(w, QString::fromUtf8(c.width), QString::fromUtf8(c.height), QString::fromUtf8(c.unit));
            ClickOk(w);
            EXPECT_TRUE(w.isVisible());
            // Since the dialog was not accepted, Answer reports Cancel after the script. That is
            // why the document below has the default size.
            EXPECT_NE(w.result(), int(QDialog::Accepted));
            EXPECT_NE(w.m_pCatalogue, nullptr);
        };
        const auto doc = NewDocument();
        ASSERT_FALSE(boxes.Requests().isEmpty());
        // The last message is taken because the notice about the empty template folder may have
        // come before it.
        EXPECT_EQ(boxes.Requests().last().text, rangeMessage);
        // The refused size left the publication new and the unit unstored.
        EXPECT_EQ(doc->m_nWidth, 850);
        EXPECT_EQ(doc->m_nHeight, 1100);
        EXPECT_FALSE(Settings::HasProfileEntry(kOptions, kUnitValue));
    }

    // The empty last row of the label sheets, and OK with no size at all.
    boxes.Clear();
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.CategoryList(), QStringLiteral("Address Labels"));
        // Choosing Address Labels has just reported its missing templates. Clearing that message
        // lets the counts below start from zero.
        boxes.Clear();
        ClickOk(w);
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral("Please select a publication size (in Step 3)"));
        // The last entry of the label group has an empty name and no usable size. It counts as a
        // choice, so OK answers with the range message and not with the request to select a size.
        ClickRow(w.SizeList(), w.SizeList()->count() - 1);
        EXPECT_EQ(w.SizeList()->item(w.SizeList()->count() - 1)->text(), QString());
        ClickOk(w);
        ASSERT_EQ(boxes.Requests().size(), 2);
        EXPECT_EQ(boxes.Requests()[1].text, rangeMessage);
        EXPECT_TRUE(w.isVisible());
        // A valid choice still goes through afterwards.
        ClickRow(w.SizeList(), 1);
        ClickOk(w);
    };
    const auto doc = NewDocument();
    EXPECT_EQ(doc->m_nWidth, 262);
    EXPECT_EQ(doc->m_nHeight, 100);
    EXPECT_EQ(doc->m_nCategory, 3);
}

// --- template and background ----------------------------------------------------------------

TEST_F(NewPublication, AChosenTemplateBecomesTheContentAtTheChosenSize)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt")), 1100, 850);
    wizard = [&](CNewCardWizard& w) {
        // The single template is already chosen when the dialog opens, so the script only needs to
        // pick a size.
        ASSERT_EQ(SelectedRow(w.TemplateList()), 1);
        ClickRow(w.SizeList(), 1);   // Letter
        ClickOk(w);
    };
    const auto doc = NewDocument();
    EXPECT_EQ(doc->m_nWidth, 850);
    EXPECT_EQ(doc->m_nHeight, 1100);
    EXPECT_EQ(doc->m_nWidthX1000, 850000);
    EXPECT_EQ(doc->m_nCategory, 0);   // the dialog's, not the template's 9
    EXPECT_EQ(doc->m_nPageCount, 2);
    // A publication started from a template has content that was not saved yet, so it counts as
    // modified. A blank one of a chosen size does not.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nTool, kindPointer);
    // The page colour, the square on page 1 and the square on page 2, in the order in which
    // MakeTemplate appended them.
    ASSERT_EQ(doc->m_elements.size(), 3);
    EXPECT_EQ(doc->m_elements[0]->m_nKind, kindBkColor);
    // The template's page colour covers the chosen page, not the template's.
    EXPECT_EQ(doc->m_elements[0]->m_rect, ElementRect(0, 0, 850, 1100));
    // The printer sheet is the new publication's, not the template's.
    EXPECT_EQ(doc->m_nSheetWidth, 850);
    EXPECT_EQ(doc->m_nSheetHeight, 1100);
    EXPECT_EQ(doc->m_elements[1]->m_nKind, kindRectangle);
    // Elements keep their places on the page.
    EXPECT_EQ(doc->m_elements[1]->m_rect, ElementRect(150, 160, 250, 260));
    EXPECT_EQ(doc->m_elements[2]->m_nPage, 2);
    EXPECT_EQ(doc->m_elements[2]->m_rect, ElementRect(60, 70, 80, 90));
}

TEST_F(NewPublication, ASmallerSizeThanTheTemplateWarnsOnceWithTheSidesThatShrank)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt")), 1100, 850);
    const QString advice = QStringLiteral(
        "\n\nSome objects may be placed outside your design area.\n"
        "Please move them inside the design area or delete them if not needed.");
    struct Case {
        const char* width;
        const char* height;
        bool blank;
        QString text;   // empty: no warning
    };
    // The template is 11 x 8.5 inches. At 8.5 x 11 only the width shrinks, at 4.25 x 5.5 both
    // sides do, and at 11 x 5 only the height, which gives the three different texts. Equal or
    // larger sizes give no warning, nor does a blank design, whatever its size.
    const Case cases[] = {
        {"8.5", "11", false, QStringLiteral("Your publication size's width is smaller than the template's width.") + advice},
        {"4.25", "5.5", false, QStringLiteral("Your publication size is smaller than the template's size.") + advice},
        {"11", "5", false, QStringLiteral("Your publication size's height is smaller than the template's height.") + advice},
        {"11", "8.5", false, QString()},
        {"12", "9", false, QString()},
        // Sides are compared in tenths of an inch, as the template's size is
        // shown: 10.96 reads 11.0 like the template, 10.94 reads 10.9.
        {"10.96", "8.46", false, QString()},
        {"10.94", "8.5", false, QStringLiteral("Your publication size's width is smaller than the template's width.") + advice},
        {"11", "8.44", false, QStringLiteral("Your publication size's height is smaller than the template's height.") + advice},
        {"4.25", "5.5", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + (c.blank ? " blank" : ""));
        // The fixture collects tips over the whole test, so the list is emptied before each case
        // to count that case's warnings alone.
        tips.clear();
        wizard = [&](CNewCardWizard& w) {
            ChooseOwnSize(w, QString::fromUtf8(c.width), QString::fromUtf8(c.height), QStringLiteral("Inch"));
            if (c.blank)
                ClickCheck(w.BlankCheck());
            ClickOk(w);
        };
        const auto doc = NewDocument();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(tips.empty());
        } else {
            ASSERT_EQ(tips.size(), 1u);
            EXPECT_EQ(tips[0].title, QStringLiteral("Size Mismatch warning!"));
            EXPECT_EQ(tips[0].text, c.text);
            EXPECT_EQ(tips[0].checkText, QStringLiteral("Don't show this again"));
            // The check box starts unticked, and Answer cancels the tip without touching it. The
            // warning therefore stays switched on for the cases that follow.
            EXPECT_EQ(tips[0].initialCheck, 0);
        }
        // A blank design reads no template.
        EXPECT_EQ(doc->m_elements.isEmpty(), c.blank);
    }
}

// The address-label template the program ships, chosen with the label size
// it was made for, is no mismatch.
TEST_F(NewPublication, TheShippedAddressLabelTemplateFitsItsLabel)
{
    // PRESSMOOR_DATA has to be a macro that expands to a string literal, since QStringLiteral
    // accepts nothing else. The template is copied because the program folder of the tests is a
    // fresh temporary one.
    const QString shipped = QStringLiteral(PRESSMOOR_DATA) + QStringLiteral("/Templates/Cat3/Address Label.kvdt");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Templates/Cat3"))));
    ASSERT_TRUE(QFile::copy(shipped, ProgramPath(QStringLiteral("Templates/Cat3/Address Label.kvdt"))));
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.CategoryList(), QStringLiteral("Address Labels"));
        ASSERT_EQ(SelectedRow(w.TemplateList()), 1);
        // The text must match the catalogue's name letter for letter, as ClickRowNamed looks for
        // an exact match.
        ClickRowNamed(w.SizeList(), QStringLiteral("Address Label: 2.62 x 1.00\" - Avery 5160 or similar"));
        ClickOk(w);
    };
    const auto doc = NewDocument();
    EXPECT_EQ(doc->m_nWidth, 262);
    EXPECT_EQ(doc->m_nHeight, 100);
    EXPECT_FALSE(doc->m_elements.isEmpty());
    EXPECT_TRUE(tips.empty());
}

TEST_F(NewPublication, AChosenBackgroundBecomesPageOnesPictureAboveItsColour)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt")), 1100, 850);
    MakeBackground(QStringLiteral("sky.png"), kSky);
    struct Case {
        int templateRow;
        std::vector<quint16> kinds;   // page 1, back to front
    };
    // With a template, the picture goes between the page colour and the remaining elements. Behind
    // the colour it would be hidden, and in front of the square it would cover it.
    const Case cases[] = {
        {0, {kindBkgImage}},
        {1, {kindBkColor, kindBkgImage, kindRectangle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateRow);
        wizard = [&](CNewCardWizard& w) {
            ClickRow(w.TemplateList(), c.templateRow);
            ClickRowNamed(w.BackgroundList(), QStringLiteral("sky.png"));
            // 12 x 9 inches is larger than the template and shaped differently from the default
            // page, so no size warning appears and a picture fitted to the wrong page would be
            // noticed.
            ChooseOwnSize(w, QStringLiteral("12"), QStringLiteral("9"), QStringLiteral("Inch"));
            ClickOk(w);
        };
        const auto doc = NewDocument();
        std::vector<quint16> kinds;
        const CBkgImage* picture = nullptr;
        for (const CElement* e : doc->m_elements) {
            if (e->m_nPage != 1)
                continue;
            kinds.push_back(e->m_nKind);
            // The template's colour as well as the picture cover the page.
            if (e->m_nKind == kindBkColor || e->m_nKind == kindBkgImage) {
                EXPECT_EQ(e->m_rect, ElementRect(0, 0, 1200, 900));
            }
            if (!picture)
                picture = dynamic_cast<const CBkgImage*>(e);
        }
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->m_rect, ElementRect(0, 0, 1200, 900));   // the new page size
        // The element is stretched over the page while its picture keeps the 40 x 30 pixels of the
        // file.
        EXPECT_EQ(picture->m_pImage.size(), QSize(40, 30));
        EXPECT_EQ(picture->m_pImage.pixel(5, 5), kSky);
        EXPECT_TRUE(doc->IsModified());
    }
}

// A background whose pixels pass the bound (128 MiB) keeps the largest size
// within it, and the user is told both sizes, once.
TEST_F(NewPublication, ABackgroundOverTheBoundKeepsTheMostPixelsAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Backgrounds"))));
    // At 4 bytes a pixel, 6000 x 5600 takes 134,400,000 bytes, just over the bound of 134,217,728.
    // Scaling both sides by the square root of the ratio, about 0.99932, and rounding down gives
    // 5995 x 5596, or 134,192,080 bytes.
    ASSERT_TRUE(SaveFlatPng(ProgramPath(QStringLiteral("Backgrounds/large.png")), 6000, 5600, kSky));
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.BackgroundList(), QStringLiteral("large.png"));
        ClickRow(w.SizeList(), 1);
        // Drops what was reported before OK, such as the empty template folder, so that the single
        // message counted below is the one OK caused.
        boxes.Clear();
        ClickOk(w);
    };
    const auto doc = NewDocument();
    const CBkgImage* picture = nullptr;
    for (const CElement* e : doc->m_elements)
        if (!picture)
            picture = dynamic_cast<const CBkgImage*>(e);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pImage.size(), QSize(5995, 5596));
    EXPECT_EQ(picture->m_pImage.pixel(100, 100), kSky);
    ASSERT_EQ(boxes.Requests().size(), 1) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    const QString text = boxes.Requests()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("\"large.png\" is 6000 x 5600 pixels"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kept as 5995 x 5596 pixels"))) << text.toStdString();
}

TEST_F(NewPublication, ABlankDesignUsesNeitherTemplateNorBackground)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt")), 1100, 850);
    MakeBackground(QStringLiteral("sky.png"), kSky);
    wizard = [&](CNewCardWizard& w) {
        // The background has to be picked before the blank box is ticked, since ticking it
        // disables that list.
        ClickRowNamed(w.BackgroundList(), QStringLiteral("sky.png"));
        ClickCheck(w.BlankCheck());
        ClickRow(w.SizeList(), 1);
        ClickOk(w);
        // The lists still show their choices.
        EXPECT_FALSE(w.m_strTemplatePath.isEmpty());
        EXPECT_FALSE(w.m_strBackgroundPath.isEmpty());
        EXPECT_TRUE(w.m_bBlank);
    };
    const auto doc = NewDocument();
    EXPECT_TRUE(doc->m_elements.isEmpty());
    EXPECT_EQ(doc->m_nPageCount, 1);
    EXPECT_FALSE(doc->IsModified());
    // Letter is narrower than the 11-inch template, so a warning would have appeared had the
    // template been used.
    EXPECT_TRUE(tips.empty());
}

TEST_F(NewPublication, DoubleClickingATemplateIsOk)
{
    MakeTemplate(ProgramPath(QStringLiteral("Templates/Cat9/news.kvdt")), 850, 1100);
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.CategoryList(), QStringLiteral("Newsletters"));
        // The size has to be chosen first, because the double click counts as OK and would be
        // refused without one. Legal is as wide as the template and taller, so there is no size
        // warning either.
        ClickRow(w.SizeList(), 4);   // Legal
        ClickRow(w.TemplateList(), 1, true);
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
    };
    const auto doc = NewDocument();
    EXPECT_EQ(doc->m_nCategory, 9);
    EXPECT_EQ(doc->m_nWidth, 850);
    EXPECT_EQ(doc->m_nHeight, 1400);
    EXPECT_EQ(doc->m_nPageCount, 2);
    EXPECT_TRUE(tips.empty());

    // Without a size, the double click asks for one.
    boxes.Clear();
    wizard = [&](CNewCardWizard& w) {
        // Flyers has no templates here, so row 0, " -None-", is the one row there is. The request
        // for a size comes even when that row is double-clicked.
        ClickRow(w.TemplateList(), 0, true);
        EXPECT_TRUE(w.isVisible());
    };
    NewDocument();
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("Please select a publication size (in Step 3)")));
}

TEST_F(NewPublication, TemplateOrBackgroundLostBeforeOkGiveABlankPublicationWithAMessage)
{
    const QString path = ProgramPath(QStringLiteral("Templates/Cat0/wide.kvdt"));
    MakeTemplate(path, 1100, 850);
    MakeBackground(QStringLiteral("sky.png"), kSky);
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.BackgroundList(), QStringLiteral("sky.png"));
        ClickRow(w.SizeList(), 2);   // A4
        // The file disappears after the dialog has listed and chosen it, so the loss can come to
        // light only when OK makes the publication.
        ASSERT_TRUE(QFile::remove(path));
        QFile broken(w.m_strBackgroundPath);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        boxes.Clear();
        ClickOk(w);
    };
    const auto doc = NewDocument();
    EXPECT_EQ(doc->m_nWidth, 827);
    EXPECT_EQ(doc->m_nHeight, 1169);
    EXPECT_EQ(doc->m_nCategory, 0);
    EXPECT_EQ(doc->m_nPageCount, 1);
    EXPECT_TRUE(doc->m_elements.isEmpty());
    EXPECT_FALSE(doc->IsModified());
    // A4 is narrower than the 11-inch template, but a template that could not be read must not
    // lead to a size warning.
    EXPECT_TRUE(tips.empty());
    // The template is reported first, then the background, and neither failure keeps the other
    // from being reported.
    ASSERT_EQ(boxes.Requests().size(), 2) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.Requests()[0].text.contains(QStringLiteral("wide.kvdt")));
    EXPECT_TRUE(boxes.Requests()[0].text.contains(QStringLiteral("starts without the template")));
    EXPECT_TRUE(boxes.Requests()[1].text.contains(QStringLiteral("sky.png")));
}

TEST_F(NewPublication, ZoomAndViewsFollowTheChosenSize)
{
    CLumettoDoc doc;
    // The view is attached before File New runs, so the test shows that a view which already
    // exists receives the zoom for the new size.
    CLumettoView view(&doc);
    wizard = [&](CNewCardWizard& w) {
        ClickRowNamed(w.CategoryList(), QStringLiteral("CD/DVD Labels"));
        ClickRow(w.SizeList(), 2);
        ClickOk(w);
    };
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nWidth, 450);
    EXPECT_EQ(doc.m_nCategory, 13);
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.0f);
}

// --- through the application ------------------------------------------------------------------

TEST_F(NewPublication, FileNewOfTheApplicationRunsTheDialog)
{
    CLumettoApp app;
    // Starting without arguments opens one new publication, which already runs the dialog once. No
    // script is set yet, so it is cancelled and the publication has the default size.
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(app.GetDocuments().size(), 1);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(app.GetDocuments().first()->m_nWidth, 850);

    wizard = [&](CNewCardWizard& w) {
        EXPECT_EQ(w.parentWidget(), app.GetMainWnd());
        ClickRowNamed(w.CategoryList(), QStringLiteral("Address Labels"));
        ClickRow(w.SizeList(), 7);
        ClickOk(w);
    };
    app.OnFileNew();
    ASSERT_EQ(app.GetDocuments().size(), 2);
    EXPECT_EQ(wizardRuns, 2);
    CLumettoDoc* doc = nullptr;
    // The new document is found by its title, so the test does not depend on the order in which
    // the application keeps its documents.
    for (CLumettoDoc* d : app.GetDocuments())
        if (d->GetTitle() == QStringLiteral("Untitled2"))
            doc = d;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nWidth, 252);
    EXPECT_EQ(doc->m_nHeight, 133);
    EXPECT_EQ(doc->m_nCategory, 3);
    // The chosen label is a metric size of 64 x 33.86 mm, so OK switches the program from inches
    // to centimetres.
    EXPECT_EQ(g_bMetricUnits, 1);
    ASSERT_NE(doc->GetView(), nullptr);
    EXPECT_FLOAT_EQ(doc->GetView()->GetZoom(), 1.0f);
    // Clears the modified mark on the open documents, so none of them counts as unsaved when the
    // application object is destroyed at the end of the test.
    for (CLumettoDoc* d : app.GetDocuments())
        d->SetModifiedFlag(false);
}
