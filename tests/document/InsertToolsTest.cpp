// The document's insert tools: tool choice and check marks, the message tips
// and their "Don't show this again" switches, Insert Text From Database
// without a data source, Insert Picture, and the enable rules of the edit,
// arrange and merge commands.

#include "TestSupport.h"

#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMessageTipDlg.h"
#include "document/CLumettoDoc.h"
#include "document/DataSourceDialogLink.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/TextElements.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Cmd;

namespace {

// The tool commands as the program's menus and toolbars know them: id, the
// tool it chooses and the tip it shows.
struct ToolCase {
    int id;
    quint16 tool;
    // An empty tip means the command must show no tip at all. The tool test then expects an empty
    // tips list and skips the text comparison.
    const char* tip;
};
// The one list that drives the fixture: its constructor registers these ids with the router,
// CheckedTools reports in this order, and the tool test compares each row with the document's own
// table. A new insert command needs a row here, or the size check against InsertToolCommands stops
// that test.
constexpr ToolCase kTools[] = {
    {ID_TOOL_POINTER, 100, ""},
    {ID_INSERT_RECTANGLE, 102, "TIP104"},
    {ID_INSERT_CIRCLE, 103, "TIP104"},
    {ID_INSERT_DIAMOND, 105, "TIP104"},
    {ID_INSERT_TRIANGLE, 108, "TIP104"},
    {ID_INSERT_ROUND_RECTANGLE, 107, "TIP104"},
    {ID_INSERT_LINE, 101, "TIP104"},
    {ID_INSERT_FREEFORM_LINE, 114, "TIP105"},
    {ID_INSERT_CLOSED_CURVE, 120, "TIP105"},
    {ID_INSERT_CALLOUT_LEFT, 201, "TIP104"},
    {ID_INSERT_CALLOUT_RIGHT, 202, "TIP104"},
    {ID_INSERT_SKEWED_RECTANGLE, 205, "TIP104"},
    {ID_INSERT_ARROW_LEFT, 206, "TIP104"},
    {ID_INSERT_STAR, 207, "TIP104"},
    {ID_INSERT_EXPLOSION, 208, "TIP104"},
    {ID_INSERT_MOON, 209, "TIP104"},
    {ID_INSERT_ARROW_RIGHT, 210, "TIP104"},
    {ID_INSERT_SUN, 211, "TIP104"},
    {ID_INSERT_TEXT, 115, "TIP103"},
    {ID_INSERT_DBTEXT, 212, "TIP102"},
    {ID_INSERT_PICTURE, 116, ""},
};

// Expected wording of a tip as the document passes it on, so a literal ampersand is still written
// "&&" here and has to be reduced to one before it is compared with the label.
struct TipText {
    const char* id;
    const char* title;
    const char* text;
};
// Compared character for character, including case: TIP102 and TIP103 are titled "Next steps",
// TIP104 and TIP105 "Next Steps". Every tip id used in kTools has exactly one entry.
constexpr TipText kTipTexts[] = {
    {"TIP102", "Next steps",
     "1. Now click on your design area\n2. Then select the data column (in right side) to bind to.\n"
     "3. Repeat 1 && 2 to bring more data columns."},
    {"TIP103", "Next steps",
     "1. Now click on your design area to place the text\n2. Then you will see black dots around it. Drag them "
     "to resize.\n3. Change its color, text in the right side properties area."},
    {"TIP104", "Next Steps",
     "1. Now click on your design area to place it.\n2. Then you will see black dots around it. Drag them to "
     "resize.\n3. Change its color etc. in the right side properties area."},
    {"TIP105", "Next Steps",
     "1. Now click and drag mouse on your design area.\n2. Then you will see black dots around it. Drag them to "
     "resize.\n3. Change its color etc. in the right side properties area."},
};

// Section that holds one integer per tip id. The backslash separates levels, so the entry for
// TIP101 is read through QSettings as "Options/TipMsg/TIP101".
const QString kTipSection = QStringLiteral("Options\\TipMsg");

// One message tip as it was shown.
struct ShownTip {
    QString title;
    QString text;
    QString checkText;
    // State of the box when the dialog opened, taken before the chosen answer changes it.
    bool initiallyTicked = false;
};

// Shared fixture. The router sends commands to the one document, while dialogs, message boxes and
// settings are replaced by recorders and a scoped folder, so a command runs from start to finish
// without waiting for a user.
class InsertTools : public ::testing::Test {
protected:
    InsertTools()
    {
        // The route is asked for its targets through a callback, and the document is the only
        // target. Commands and updates that it does not handle therefore have nowhere else to go.
        router.SetRoute([this]() { return std::vector<CCmdTarget*>{&doc}; });
        // Registers an action for each tool command up front. CheckedTools dereferences what
        // FindAction returns without testing it, so every id in kTools must be known to the router
        // before the first check.
        for (const ToolCase& t : kTools)
            router.Action(t.id);
        // Tips are seen and closed with OK, their box left as it opens.
        AnswerTips(TipAnswer::OkAsOpened);
    }
    // The responders and links are process-wide and their lambdas capture this fixture. They are
    // replaced here, before the members are destroyed, so that a later dialog cannot call into a
    // dead object.
    ~InsertTools() override
    {
        SetDialogResponder([](QDialog&) { return 2; });
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
        DataSourceDialogLink::Install(nullptr);
        PropertiesPaneLink::Install(nullptr);
    }

    // OkAsOpened leaves the box in whatever state the dialog gave it. For the document's insert
    // tips that is ticked, so this answer also switches the tip off for the next time.
    enum class TipAnswer { OkAsOpened, OkTicked, OkCleared, Escape };
    void AnswerTips(TipAnswer answer)
    {
        // Replaces the previous responder, so the latest AnswerTips call decides for all tips that
        // follow. The tips list is not cleared by it; a test that counts anew must clear the list
        // itself.
        SetDialogResponder([this, answer](QDialog& dialog) {
            auto* tip = qobject_cast<CMessageTipDlg*>(&dialog);
            if (!tip)
                return 2;
            // Recorded before the switch below touches the box; otherwise initiallyTicked would
            // report the answer instead of the opening state. The label's text is stored as
            // displayed, with "&&" already reduced.
            tips.append({tip->m_lblTitle->text(), tip->m_lblText->text(), tip->CheckBox()->text(),
                         tip->CheckBox()->isChecked()});
            switch (answer) {
            case TipAnswer::OkTicked: tip->CheckBox()->setChecked(true); break;
            case TipAnswer::OkCleared: tip->CheckBox()->setChecked(false); break;
            // Leaves without pressing OK and with the box as it opened, which shows that a tick
            // counts only when the dialog is accepted.
            case TipAnswer::Escape: dialog.reject(); return int(QDialog::Rejected);
            case TipAnswer::OkAsOpened: break;
            }
            // Clicks the real button so that the dialog's own OK handling runs, and then hands
            // back the result that handling set.
            tip->OkButton()->click();
            return dialog.result();
        });
    }

    // Runs a command and then the update step, as a click on a menu item or
    // a toolbar button does.
    void Run(int id)
    {
        // A failed ASSERT in a helper returns from the helper only. The calling test carries on,
        // but the failure is still recorded.
        ASSERT_TRUE(router.Execute(id));
        // Check marks and enable states are brought up to date only in this step. Without it the
        // actions would still show the state from before the command.
        router.UpdateAll();
    }
    // Collects all checked tool commands instead of asking for one, so a comparison with a
    // single-item list proves both that the tool is checked and that no other is.
    QList<int> CheckedTools() const
    {
        QList<int> checked;
        for (const ToolCase& t : kTools)
            if (router.FindAction(t.id)->isChecked())
                checked << t.id;
        return checked;
    }
    // The default of -1 tells a switch that was never written from a stored 0, which means "do not
    // show".
    static int TipValue(const char* id) { return Settings::GetProfileInt(kTipSection, QString::fromLatin1(id), -1); }

    // Declared first, so the temporary settings are in place before the document is built and are
    // removed after it is gone. Likewise the router, whose route points at the document, is
    // destroyed before the document.
    ScopedSettingsFolder settings;
    MessageBoxRecorder messages;
    CLumettoDoc doc;
    CommandRouter router;
    QList<ShownTip> tips;
};

// --- tools and check marks -----------------------------------------------------------

TEST_F(InsertTools, EachToolCommandChoosesItsToolChecksOnlyItselfAndShowsItsTip)
{
    // Equal sizes, together with the lookup of each id further down, keep the two tables in step:
    // a command added to only one of them is noticed.
    ASSERT_EQ(doc.InsertToolCommands().size(), qsizetype(std::size(kTools)));
    // A data source is set, so Text From Database asks nothing; each tip is
    // closed with its box cleared, so it shows every time.
    doc.m_nRecordCount = 2;
    // Many shape commands share TIP104. With the box left ticked, the rectangle would store 0 for
    // it and the circle, next in the table, would show no tip, so the count of one would not hold.
    AnswerTips(TipAnswer::OkCleared);
    router.UpdateAll();
    EXPECT_EQ(CheckedTools(), QList<int>{ID_TOOL_POINTER});

    for (const ToolCase& t : kTools) {
        if (t.id == ID_INSERT_PICTURE)
            continue;   // its own test: the tool lasts only while its dialog is open
        SCOPED_TRACE(t.id);
        // Emptied for every command, so that the size check counts only the tip this command
        // raised.
        tips.clear();
        Run(t.id);
        EXPECT_EQ(doc.m_nTool, t.tool);
        EXPECT_EQ(CheckedTools(), QList<int>{t.id});
        // The tool commands never disable themselves.
        for (const ToolCase& other : kTools)
            EXPECT_TRUE(router.FindAction(other.id)->isEnabled()) << other.id;
        // The published table names the same tool.
        bool listed = false;
        for (const auto& command : CLumettoDoc::InsertToolCommands())
            if (command.id == t.id) {
                listed = true;
                EXPECT_EQ(command.tool, t.tool);
            }
        EXPECT_TRUE(listed);

        const QString tipId = QString::fromLatin1(t.tip);
        if (tipId.isEmpty()) {
            EXPECT_TRUE(tips.isEmpty());
            continue;
        }
        // Must stop the test when it does not hold, because the lines below index tips[0].
        ASSERT_EQ(tips.size(), 1);
        for (const TipText& expected : kTipTexts) {
            if (tipId != QLatin1String(expected.id))
                continue;
            EXPECT_EQ(tips[0].title, QString::fromLatin1(expected.title));
            // "&&" shows as one "&", as a static text shows it.
            EXPECT_EQ(tips[0].text, QString::fromLatin1(expected.text).replace(QStringLiteral("&&"), QStringLiteral("&")));
        }
        EXPECT_EQ(tips[0].checkText, QStringLiteral("Don't show this again"));
        EXPECT_TRUE(tips[0].initiallyTicked);
    }
    // Neither a question nor a change comes from choosing a tool: the record count of 2 keeps Text
    // From Database quiet, and the document stays unmodified because only m_nTool changes.
    EXPECT_TRUE(messages.Requests().isEmpty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(InsertTools, PointerUnchecksEveryInsertToolAndNewDocumentStartsWithIt)
{
    EXPECT_EQ(doc.m_nTool, kindPointer);
    Run(ID_INSERT_MOON);
    EXPECT_EQ(CheckedTools(), QList<int>{ID_INSERT_MOON});
    Run(ID_TOOL_POINTER);
    EXPECT_EQ(doc.m_nTool, kindPointer);
    EXPECT_EQ(CheckedTools(), QList<int>{ID_TOOL_POINTER});

    // The check marks follow the tool however it changes (the design view
    // resets it after drawing an element).
    doc.m_nTool = kindText;
    router.UpdateAll();
    EXPECT_EQ(CheckedTools(), QList<int>{ID_INSERT_TEXT});
}

// --- message tips ---------------------------------------------------------------------

TEST_F(InsertTools, TipTickedIsShownOnceAndNeverAgain)
{
    // Confirms that the switch starts out unwritten, so that the 0 found later was stored by
    // closing the tip.
    ASSERT_EQ(TipValue("TIP104"), -1);
    AnswerTips(TipAnswer::OkTicked);
    Run(ID_INSERT_RECTANGLE);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(TipValue("TIP104"), 0);

    // Every shape command shares the tip: none shows it again.
    Run(ID_INSERT_STAR);
    Run(ID_INSERT_RECTANGLE);
    EXPECT_EQ(tips.size(), 1);
    // The second rectangle command showed no tip but still chose its tool; hiding the tip must not
    // cut the command short.
    EXPECT_EQ(doc.m_nTool, kindRectangle);
    // Other tips keep their own switches.
    Run(ID_INSERT_FREEFORM_LINE);
    EXPECT_EQ(tips.size(), 2);
    EXPECT_EQ(TipValue("TIP105"), 0);
    EXPECT_EQ(TipValue("TIP103"), -1);
}

// Closing a tip without an accepted tick must leave no entry at all, not even a 1. The second case
// relies on that too, since it starts with whatever the first one left in the settings.
TEST_F(InsertTools, TipClearedOrEscapedIsShownAgain)
{
    struct Case {
        TipAnswer answer;
        const char* name;
    };
    for (const Case& c : {Case{TipAnswer::OkCleared, "OK with the box cleared"},
                          Case{TipAnswer::Escape, "Escape with the box ticked"}}) {
        SCOPED_TRACE(c.name);
        tips.clear();
        AnswerTips(c.answer);
        // Called twice on the document itself, without a command: the second call shows the tip
        // again only if the first stored nothing. Hence two tips per case.
        doc.ShowTextTip();
        doc.ShowTextTip();
        EXPECT_EQ(tips.size(), 2);
        EXPECT_FALSE(Settings::HasProfileEntry(kTipSection, QStringLiteral("TIP103")));
    }
}

TEST_F(InsertTools, TipFollowsItsStoredSwitch)
{
    // 0 hides the tip; anything else, as the Options page writes, shows it.
    struct Case {
        int stored;
        int shown;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{-7, 1}}) {
        SCOPED_TRACE(c.stored);
        tips.clear();
        // Overwrites the 0 that the previous round left behind, so each case starts from its own
        // value. With 2 stored, for example, one tip shows and the switch then reads 0.
        Settings::WriteProfileInt(kTipSection, QStringLiteral("TIP105"), c.stored);
        Run(ID_INSERT_CLOSED_CURVE);
        EXPECT_EQ(tips.size(), c.shown);
        EXPECT_EQ(doc.m_nTool, kindClosedCurve);
        // Closed with the box as it opened (ticked): the switch becomes 0.
        EXPECT_EQ(TipValue("TIP105"), 0);
    }
}

// Checks the dialog alone first, its defaults and then what SetMessage puts into it, and
// afterwards the document's general ShowMessageTip, which takes the tip id as its first argument.
TEST_F(InsertTools, MessageTipShowsWhatItIsGiven)
{
    CMessageTipDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Important Message - Pressmoor"));
    EXPECT_EQ(dialog.m_lblTitle->text(), QStringLiteral("Important Message"));
    EXPECT_EQ(dialog.CheckBox()->text(), QStringLiteral("Don't show this again"));

    dialog.SetMessage(QStringLiteral("Careful"), QStringLiteral("A && B\nC"), QStringLiteral("Never again"),
                      QStringLiteral("extra"), 0);
    EXPECT_EQ(dialog.m_lblTitle->text(), QStringLiteral("Careful"));
    EXPECT_EQ(dialog.m_lblText->text(), QStringLiteral("A & B\nC"));
    // The member keeps the text as given while the label shows the reduced form, so the two differ
    // wherever "&&" occurs.
    EXPECT_EQ(dialog.m_strText, QStringLiteral("A && B\nC"));
    EXPECT_EQ(dialog.CheckBox()->text(), QStringLiteral("Never again"));
    EXPECT_FALSE(dialog.CheckBox()->isChecked());
    EXPECT_EQ(dialog.m_lblTitle->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(dialog.m_lblTitle->font().bold());
    EXPECT_EQ(dialog.m_lblText->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // An arbitrary tip id is remembered under its own name.
    AnswerTips(TipAnswer::OkTicked);
    // The last argument sets the opening state of the box. Here it opens clear and the responder
    // ticks it, so the stored 0 comes from the state at OK and not from the opening state.
    doc.ShowMessageTip(QStringLiteral("TIP101"), QStringLiteral("T"), QStringLiteral("x"),
                       QStringLiteral("Don't show this again"), 0);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_FALSE(tips[0].initiallyTicked);
    EXPECT_EQ(TipValue("TIP101"), 0);
    // Reads the store directly, past the profile functions, to pin the key path that the backslash
    // section turns into.
    std::unique_ptr<QSettings> store = Settings::Open();
    EXPECT_EQ(store->value(QStringLiteral("Options/TipMsg/TIP101")).toInt(), 0);
}

// --- Text From Database ---------------------------------------------------------------------

TEST_F(InsertTools, TextFromDatabaseWithoutDataSourceAsksFirst)
{
    const QString question = QStringLiteral(
        "Data Source needed!!\n\n'Text from database' needs a data-source or database-table for the work.\n"
        "However, no data-source has been found. Please set a data-source. \n\nA data-source can be a Microsoft "
        "Access Database(.mdb) table \nor any delimited file(csv, tab, | etc.).\n\nDo you want to set your "
        "data-source now?");
    int loads = 0;
    // Stands in for the data-source dialog and counts its calls. It leaves m_nRecordCount at -1,
    // so the document still has no data source when the call returns.
    DataSourceDialogLink::Install([&loads](CLumettoDoc&) { ++loads; /* the user cancels the dialog */ });
    // A new document has -1 here, the state in which the question is asked. The counts 2 and 4
    // used in these tests stand for a source that is set.
    ASSERT_EQ(doc.m_nRecordCount, -1);

    // No: nothing changes and no tip shows.
    doc.m_nTool = kindShapeStar;
    messages.Answer(IDNO);
    Run(ID_INSERT_DBTEXT);
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, question);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_EQ(doc.m_nTool, kindShapeStar);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(tips.isEmpty());

    // Yes: the data-source dialog runs; cancelled or not, the tool is the
    // database text and its tip shows.
    messages.Answer(IDYES);
    Run(ID_INSERT_DBTEXT);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(doc.m_nTool, kindDbText);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0].title, QStringLiteral("Next steps"));
    EXPECT_EQ(CheckedTools(), QList<int>{ID_INSERT_DBTEXT});

    // With a data source nothing is asked.
    messages.Clear();
    doc.m_nRecordCount = 4;
    doc.m_nTool = kindPointer;
    Run(ID_INSERT_DBTEXT);
    EXPECT_TRUE(messages.Requests().isEmpty());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(doc.m_nTool, kindDbText);
}

// --- Insert Picture ---------------------------------------------------------------------------

class InsertPicture : public InsertTools {
protected:
    InsertPicture()
    {
        app.m_strPictureFolder = folder.path();
        // Records which element the document hands to the pane and checks that it names itself as
        // the owner. The base fixture's destructor uninstalls this link.
        PropertiesPaneLink::Install([this](CLumettoDoc& d, CElement& e) {
            EXPECT_EQ(&d, &doc);
            shownInPane.append(&e);
        });
    }

    // The format is passed explicitly, so the file's contents do not depend on the spelling of its
    // extension, as with "CAPITALS.PNG".
    QString SavePicture(const QString& name, int w, int h, const char* format = "PNG")
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(0xFF336699);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString SaveBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        // The file is flushed and closed when this object goes out of scope at the return, before
        // any command tries to read the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Answers the next picture dialog with the path (empty: Cancel); records
    // the request and which tool was checked while the dialog was open.
    void ChooseFile(const QString& path)
    {
        SetFileDialogResponder([this, path](const FileDialogRequest& r) {
            requests.append(r);
            // The picture tool is current only while the dialog is open, so the update has to run
            // inside the responder. After the command the pointer is back and the moment has
            // passed.
            router.UpdateAll();
            checkedDuringDialog = CheckedTools();
            FileDialogResult result;
            result.accepted = !path.isEmpty();
            result.path = path;
            return result;
        });
    }
    // Puts one shape on the page, selected, as if drawn before.
    CElement* ExistingShape()
    {
        auto* shape = new CRectangle(QPoint(100, 100), QPoint(200, 200));
        shape->m_nPage = 1;
        doc.m_elements.append(shape);
        doc.m_selection.append(shape);
        doc.m_tracker.Add(shape);
        return shape;
    }

    CLumettoApp app;
    QTemporaryDir folder;
    QList<FileDialogRequest> requests;
    QList<int> checkedDuringDialog;
    QList<CElement*> shownInPane;
};

TEST_F(InsertPicture, GoodPictureIsPlacedFittedSelectedAndShown)
{
    struct Case {
        const char* name;
        int w, h;           // picture in pixels
        int pageW, pageH;   // page in hundredths of an inch
        int page;           // current page
        ElementRect rect;   // expected rectangle
    };
    // One pixel becomes one hundredth of an inch. While a side exceeds the page size less 10, both
    // sides shrink to four fifths: 1200 x 900 becomes 960 x 720, still over 840, then 768 x 576,
    // which gives 60 + 768 = 828 and 60 + 576 = 636. A picture of 840 x 1090 just fits. The corner
    // at 60, 60 is not part of the comparison, so that one reaches 900 on a page 850 wide.
    const Case cases[] = {
        {"small.png", 300, 200, 850, 1100, 1, {60, 60, 360, 260}},
        {"one pass.png", 1000, 500, 850, 1100, 1, {60, 60, 860, 460}},
        {"two passes.png", 1200, 900, 850, 1100, 2, {60, 60, 828, 636}},
        {"exact fit.png", 840, 1090, 850, 1100, 1, {60, 60, 900, 1150}},
        {"CAPITALS.PNG", 500, 500, 500, 500, 1, {60, 60, 460, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nWidth = c.pageW;
        doc.m_nHeight = c.pageH;
        doc.m_nPageCount = 2;
        doc.m_nCurrentPage = c.page;
        doc.SetModifiedFlag(false);
        shownInPane.clear();
        CElement* before = ExistingShape();
        // Elements pile up over the cases, one shape and one picture each, so the counts are
        // compared with this copy: it holds 1 element in the first case, 3 in the second and 9 in
        // the fifth.
        const QList<CElement*> elementsBefore = doc.m_elements;
        // From the second case on this is the full path of the picture chosen before, because a
        // successful insert stores the path. The dialog must open there.
        const QString startFolder = app.m_strPictureFolder;
        const QString path = SavePicture(QString::fromLatin1(c.name), c.w, c.h);
        ChooseFile(path);

        Run(ID_INSERT_PICTURE);

        EXPECT_EQ(checkedDuringDialog, QList<int>{ID_INSERT_PICTURE});
        EXPECT_EQ(requests.last().initialPath, startFolder);
        EXPECT_TRUE(requests.last().open);
        EXPECT_TRUE(requests.last().mustExist);
        ASSERT_EQ(doc.m_elements.size(), elementsBefore.size() + 1);
        auto* picture = dynamic_cast<CQdImage*>(doc.m_elements.last());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->m_nKind, kindPicture);
        EXPECT_EQ(picture->m_rect, c.rect);
        EXPECT_EQ(picture->m_nPage, c.page);
        // The picture keeps all its pixels; only the rectangle on the page is reduced.
        EXPECT_EQ(picture->m_pImage.size(), QSize(c.w, c.h));
        // The only selected element, in the tracker and in the pane.
        EXPECT_EQ(doc.m_selection, QList<CElement*>{picture});
        EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{picture});
        EXPECT_EQ(shownInPane, QList<CElement*>{picture});
        // Undoable: the snapshot holds the page as it was.
        EXPECT_EQ(doc.m_undo[0].size(), elementsBefore.size());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_nTool, kindPointer);
        EXPECT_EQ(CheckedTools(), QList<int>{ID_TOOL_POINTER});
        EXPECT_EQ(app.m_strPictureFolder, path);
        EXPECT_TRUE(doc.m_elements.contains(before));
    }
    EXPECT_TRUE(messages.Requests().isEmpty());
}

// The page shows the new picture at once, not only after the next click.
TEST_F(InsertPicture, ThePageShowsTheNewPictureAtOnce)
{
    const ScopedSettingsFolder settings;
    CLumettoView view(&doc);
    view.resize(900, 900);
    view.show();
    // Lets the view finish its first layout and painting before the recorder exists, so that only
    // painting caused by the insert is counted.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const PaintRecorder recorder(view.viewport());
    ChooseFile(SavePicture(QStringLiteral("shown.png"), 300, 200));
    Run(ID_INSERT_PICTURE);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(doc.m_elements.size(), 1);
    const ElementRect r = doc.m_elements.last()->GetRect();
    // The element's rectangle is in page units, while the recorder sees device pixels. It is cut
    // to the viewport because nothing outside that can be painted.
    const QRect area = view.ClientLPtoDPRect(QRect(r.left, r.top, r.Width(), r.Height())).intersected(view.viewport()->rect());
    // An empty area would count as covered without any painting, so the check needs a visible part
    // of the picture first.
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(recorder.Covered(area));
}

TEST_F(InsertPicture, DialogOffersThePictureKinds)
{
    // An empty path makes the responder report Cancel, so the request is recorded while nothing is
    // inserted.
    ChooseFile(QString());
    Run(ID_INSERT_PICTURE);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filter,
              QStringLiteral("All supported formats(jpg,bmp,gif,png,wmf,tif)|*.jpg; *.jpeg; *.bmp; *.gif; *.png; "
                             "*.wmf; *.tif; |JPEG Files (*.jpg;*.jpeg)|*.jpg; *.jpeg|Bitmap Files (*.bmp)|*.bmp|Gif "
                             "Files (*.gif)|*.gif|PNG Files (*.png)|*.png|Metafiles (*.wmf)|*.wmf|Tiff Files "
                             "(*.tif)|*.tif||"));
    // The filter is a chain of label and pattern pairs parted by "|" and closed by "||". Its seven
    // pairs, the combined one and six single kinds, become seven name filters.
    const QStringList names = FilterToNameFilters(requests[0].filter);
    ASSERT_EQ(names.size(), 7);
    EXPECT_TRUE(names[0].contains(QStringLiteral("*.jpeg")));
    EXPECT_TRUE(names[0].contains(QStringLiteral("*.tif")));
    // Cancel: nothing inserted, nothing said, the pointer again.
    EXPECT_TRUE(doc.m_elements.isEmpty());
    EXPECT_TRUE(messages.Requests().isEmpty());
    EXPECT_EQ(doc.m_nTool, kindPointer);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(InsertPicture, KeyColourBecomesTransparent)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(0xFF102030);
    // Exactly the key colour, so this pixel must come out as 0x00FFFFFF, white with zero alpha.
    // The other one differs by a single step of blue and must stay opaque and unchanged.
    image.setPixel(1, 0, qRgb(253, 254, 255));
    image.setPixel(3, 1, qRgb(253, 254, 254));   // near the key colour only
    const QString path = folder.filePath(QStringLiteral("key.bmp"));
    // BMP stores these colours without loss. A lossy format could shift the key pixel by a step,
    // and it would no longer match.
    ASSERT_TRUE(image.save(path, "BMP"));
    ChooseFile(path);
    Run(ID_INSERT_PICTURE);
    ASSERT_EQ(doc.m_elements.size(), 1);
    const auto* picture = dynamic_cast<const CQdImage*>(doc.m_elements[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pImage.pixel(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(picture->m_pImage.pixel(3, 1), qRgb(253, 254, 254));
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFF102030u);
    // Transparency only counts pixels that came in transparent.
    EXPECT_EQ(picture->m_bTransparent, 0);
}

TEST_F(InsertPicture, RefusedFilesSayWhyAndChangeNothing)
{
    QImage png(10, 10, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        // The inner block ends the buffer's life once the bytes are written, leaving pngBytes free
        // to be copied and cut below.
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    struct Case {
        const char* name;
        QString path;
        bool unsupportedKind;
    };
    // The first and third files hold a valid PNG, so they are refused for their name and not their
    // contents. The damaged one keeps 40 bytes: 8 of signature, 25 of header chunk and the first 7
    // of the next chunk, hence a size but no pixels. The GIF path is only composed and no file is
    // written for it.
    const Case cases[] = {
        // A readable picture under an extension that is not offered.
        {"tiff", SaveBytes(QStringLiteral("photo.tiff"), pngBytes), true},
        {"text file", SaveBytes(QStringLiteral("notes.txt"), "hello"), true},
        {"no extension", SaveBytes(QStringLiteral("picture"), pngBytes), true},
        // The right extension, but nothing a picture can be made of.
        {"damaged png", SaveBytes(QStringLiteral("broken.png"), pngBytes.left(40)), false},
        {"empty jpg", SaveBytes(QStringLiteral("empty.jpg"), QByteArray()), false},
        {"missing gif", folder.filePath(QStringLiteral("gone.gif")), false},
        // Metafiles are offered but cannot be read here: said so plainly.
        {"metafile", SaveBytes(QStringLiteral("drawing.wmf"), QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\0')), false},
    };
    // Added once, before the loop. Since every refusal must leave the document as it was, the same
    // single shape is expected in each round.
    CElement* shape = ExistingShape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const QString folderBefore = app.m_strPictureFolder;
        ChooseFile(c.path);
        Run(ID_INSERT_PICTURE);

        EXPECT_EQ(doc.m_elements, QList<CElement*>{shape});
        EXPECT_EQ(doc.m_selection, QList<CElement*>{shape});
        EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{shape});
        // No snapshot may be stored for a refused file; otherwise the next undo would appear to do
        // nothing.
        EXPECT_TRUE(doc.m_undo[0].isEmpty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(shownInPane.isEmpty());
        EXPECT_EQ(doc.m_nTool, kindPointer);
        EXPECT_EQ(CheckedTools(), QList<int>{ID_TOOL_POINTER});
        ASSERT_EQ(messages.Requests().size(), 1);
        const MessageBoxRequest& message = messages.Requests()[0];
        EXPECT_TRUE(message.text.contains(QFileInfo(c.path).fileName())) << message.text.toStdString();
        // The type combines button and icon bits, so the mask leaves just the icon to compare.
        EXPECT_EQ(message.type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        if (c.unsupportedKind) {
            EXPECT_TRUE(message.text.contains(QStringLiteral("not a picture of a kind")));
            // A file refused for its kind must not move the place where the next dialog starts.
            EXPECT_EQ(app.m_strPictureFolder, folderBefore);
        } else {
            EXPECT_TRUE(message.text.contains(QStringLiteral("could not be read")));
            if (c.path.endsWith(QStringLiteral(".wmf"))) {
                EXPECT_TRUE(message.text.contains(QStringLiteral("cannot be read by this program")));
            }
        }
    }
}

// A picture whose pixels pass the bound (128 MiB) keeps the largest size
// within it, not the size it is shown on the page, is placed as the whole
// picture would be, and the user is told both sizes, once.
TEST_F(InsertPicture, APictureOverTheBoundKeepsTheMostPixelsAndSaysSo)
{
    doc.m_nWidth = 850;
    doc.m_nHeight = 1100;
    const QString path = folder.filePath(QStringLiteral("large.png"));
    // At four bytes a pixel this needs 134,400,000 bytes, just over the bound of 134,217,728, so
    // the size to keep lies only a few pixels below the full one.
    ASSERT_TRUE(SaveFlatPng(path, 6000, 5600, 0xFF336699));
    ChooseFile(path);
    Run(ID_INSERT_PICTURE);

    ASSERT_EQ(doc.m_elements.size(), 1);
    auto* picture = dynamic_cast<CQdImage*>(doc.m_elements[0]);
    ASSERT_NE(picture, nullptr);
    // Takes 134,192,080 bytes. One pixel more each way, 5996 x 5597, would take 134,238,448 and
    // pass the bound.
    EXPECT_EQ(picture->m_pImage.size(), QSize(5995, 5596));
    EXPECT_EQ(picture->m_nWidth, 5995);
    EXPECT_EQ(picture->m_nHeight, 5596);
    // A pixel near the middle: scaling a flat picture must leave its colour and full opacity as
    // they were.
    EXPECT_EQ(picture->m_pImage.pixel(2997, 2798), 0xFF336699u);
    // Four fifths at a time from 6000 x 5600 until it fits the page.
    EXPECT_EQ(picture->m_rect, ElementRect(60, 60, 60 + 804, 60 + 750));
    ASSERT_EQ(messages.Requests().size(), 1) << messages.Texts().join(QLatin1Char('|')).toStdString();
    const MessageBoxRequest& message = messages.Requests()[0];
    EXPECT_TRUE(message.text.contains(QStringLiteral("\"large.png\" is 6000 x 5600 pixels"))) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QStringLiteral("kept as 5995 x 5596 pixels"))) << message.text.toStdString();
    EXPECT_EQ(message.type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

// With pages of 5 and 10 the room left is -5 and 0, which no picture can fit, so shrinking needs
// another end. The thin picture goes 2000, 1600, 1280, 1024, 819 while its height falls 3, 2, 1,
// 0, so the height must be held at 1 or more.
TEST_F(InsertPicture, FitEndsOnTinyPagesAndKeepsAVisiblePicture)
{
    struct Case {
        const char* name;
        int w, h;
        int pageW, pageH;
    };
    const Case cases[] = {
        {"page smaller than its margin", 200, 100, 5, 5},
        {"page of exactly the margin", 200, 100, 10, 10},
        {"long thin picture", 2000, 3, 850, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the elements leaves stale pointers in all three holders, so the list, the
        // selection and the tracker are emptied before the next command can read them.
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        doc.m_selection.clear();
        doc.m_tracker.RemoveAll();
        doc.m_nWidth = c.pageW;
        doc.m_nHeight = c.pageH;
        ChooseFile(SavePicture(QStringLiteral("p.png"), c.w, c.h));
        Run(ID_INSERT_PICTURE);
        ASSERT_EQ(doc.m_elements.size(), 1);
        const ElementRect r = doc.m_elements[0]->m_rect;
        EXPECT_EQ(r.TopLeft(), QPoint(60, 60));
        EXPECT_GE(r.Width(), 1);
        EXPECT_GE(r.Height(), 1);
        EXPECT_EQ(doc.m_selection.size(), 1);
    }
}

// --- enable rules -------------------------------------------------------------------------------

// The enable groups of the edit, arrange and merge commands.
enum Group { NeedSelection, NeedElements, GroupAlign, GroupResize, Single, AnySelection, Merge, kGroups };
const QList<int> kGroupIds[kGroups] = {
    {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR_SELECTION, ID_EDIT_DUPLICATE_SELECTION},
    {ID_EDIT_SELECT_ALL, ID_LOCK_ALL, ID_UNLOCK_ALL},
    {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_CENTER, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_MIDDLE},
    {ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE},
    {ID_EDIT_PROPERTIES, ID_MOVE_TO_FRONT, ID_MOVE_TO_BACK, ID_MOVE_ONE_STEP_FRONT, ID_MOVE_ONE_STEP_BACK},
    {ID_LOCK, ID_UNLOCK, ID_ROTATE_CLOCKWISE, ID_ROTATE_ANTICLOCKWISE, ID_CENTER_HORIZONTALLY, ID_CENTER_VERTICALLY,
     ID_CENTER_BOTH},
    {ID_MERGE_DBTEXTS},
};

class CommandStates : public InsertTools {
protected:
    CommandStates()
    {
        // These ids are not in kTools, so they need actions of their own before their states can
        // be read through FindAction.
        for (const QList<int>& ids : kGroupIds)
            for (int id : ids)
                router.Action(id);
    }

public:
    // This and the helpers below are public because the lambdas in the case table reach them
    // through a CommandStates reference, which a derived test class may not do with protected
    // members.
    CElement* Add(CElement* pElement, int page = 1)
    {
        pElement->m_nPage = page;
        // The constructors used here receive only corner points, so the kind is set in a separate
        // step before the element joins the document.
        CLumettoDoc::SetElementKind(pElement);
        doc.m_elements.append(pElement);
        return pElement;
    }
    CElement* Shape(int page = 1) { return Add(new CRectangle(QPoint(60, 60), QPoint(160, 160)), page); }
    CElement* DbText() { return Add(new CDbText(QPoint(60, 60), QPoint(160, 100))); }
};

TEST_F(CommandStates, EnableStatesFollowTheSelection)
{
    // Expected state of each group: 1 enabled, 0 disabled.
    struct Case {
        const char* name;
        // Fills the empty document and returns what is to be selected. It is a function because
        // the elements may only be made once the previous case's have been deleted.
        std::function<QList<CElement*>(CommandStates&)> select;
        int expected[kGroups];
    };
    // The columns follow Group. Elements count on any page, and a repeated entry counts once: {e,
    // e} enables Single but not GroupAlign. Align and resize need two different elements, merge
    // needs two and nothing but database texts, and locks change no state.
    const Case cases[] = {
        {"empty publication", [](CommandStates&) { return QList<CElement*>{}; }, {0, 0, 0, 0, 0, 0, 0}},
        {"elements, none selected",
         [](CommandStates& t) { t.Shape(); t.Shape(2); return QList<CElement*>{}; },
         {0, 1, 0, 0, 0, 0, 0}},
        {"an element on another page only",
         [](CommandStates& t) { t.Shape(3); return QList<CElement*>{}; },
         {0, 1, 0, 0, 0, 0, 0}},
        {"one selected",
         [](CommandStates& t) { t.Shape(); return QList<CElement*>{t.Shape()}; },
         {1, 1, 0, 0, 1, 1, 0}},
        {"one selected twice",
         [](CommandStates& t) { CElement* e = t.Shape(); return QList<CElement*>{e, e}; },
         {1, 1, 0, 0, 1, 1, 0}},
        {"several selected",
         [](CommandStates& t) { return QList<CElement*>{t.Shape(), t.Shape(), t.Shape()}; },
         {1, 1, 1, 1, 0, 1, 0}},
        {"one locked",
         [](CommandStates& t) { CElement* e = t.Shape(); e->m_bLocked = 1; return QList<CElement*>{e}; },
         {1, 1, 0, 0, 1, 1, 0}},
        {"locked and unlocked",
         [](CommandStates& t) {
             CElement* e = t.Shape();
             e->m_bLocked = 1;
             return QList<CElement*>{e, t.Shape()};
         },
         {1, 1, 1, 1, 0, 1, 0}},
        {"one database text",
         [](CommandStates& t) { return QList<CElement*>{t.DbText()}; },
         {1, 1, 0, 0, 1, 1, 0}},
        {"one database text selected twice",
         [](CommandStates& t) { CElement* e = t.DbText(); return QList<CElement*>{e, e}; },
         {1, 1, 0, 0, 1, 1, 0}},
        {"two database texts",
         [](CommandStates& t) { return QList<CElement*>{t.DbText(), t.DbText()}; },
         {1, 1, 1, 1, 0, 1, 1}},
        {"database texts, one locked",
         [](CommandStates& t) {
             CElement* e = t.DbText();
             e->m_bLocked = 1;
             return QList<CElement*>{t.DbText(), e, t.DbText()};
         },
         {1, 1, 1, 1, 0, 1, 1}},
        {"database texts and a plain text",
         [](CommandStates& t) {
             return QList<CElement*>{t.DbText(), t.Add(new CText(QPoint(60, 60), QPoint(90, 90))), t.DbText()};
         },
         {1, 1, 1, 1, 0, 1, 0}},
        {"every kind of element",
         [](CommandStates& t) {
             QList<CElement*> all;
             // Builds one element of each registered class through its runtime class. The cast
             // skips whatever cannot be created or is not an element.
             for (const CRuntimeClass* cls : ElementClasses())
                 if (auto* e = dynamic_cast<CElement*>(cls->CreateObject()))
                     all << t.Add(e);
             return all;
         },
         {1, 1, 1, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the elements are deleted, so neither holder keeps a pointer to a freed
        // element.
        doc.m_selection.clear();
        doc.m_tracker.RemoveAll();
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        const QList<CElement*> selection = c.select(*this);
        for (CElement* e : selection) {
            // The selection is filled in reverse and the tracker in order, so the expected states
            // must hold with the two lists running opposite ways. An element returned twice enters
            // both of them twice.
            doc.m_selection.prepend(e);
            doc.m_tracker.Add(e);
        }
        router.UpdateAll();
        for (int g = 0; g < kGroups; ++g)
            for (int id : kGroupIds[g])
                EXPECT_EQ(router.FindAction(id)->isEnabled(), c.expected[g] == 1) << "command " << id;
        // None of them is ever checked.
        for (const QList<int>& ids : kGroupIds)
            for (int id : ids)
                EXPECT_FALSE(router.FindAction(id)->isChecked()) << id;
    }
    // The last case's elements stay in m_elements; the selection and the tracker let go of them
    // before the fixture is torn down.
    doc.m_selection.clear();
    doc.m_tracker.RemoveAll();
}

}
