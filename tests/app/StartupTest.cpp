// Start-up, the document manager and the application's commands.

#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {
// The settings scope and the message recorder are fixture members, so both exist before a test
// body builds its CLumettoApp and are destroyed after it. The application therefore starts, runs
// and ends with both in place, in every test that uses this fixture.
struct StartupTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
};
}

TEST_F(StartupTest, WithoutArgumentsTheMainWindowShowsANewPublication)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    // The size is asserted, not just expected, because first() on an empty list is not allowed and
    // the next line calls it.
    ASSERT_EQ(app.GetDocuments().size(), 1);
    EXPECT_EQ(app.GetDocuments().first()->GetTitle(), QStringLiteral("Untitled1"));
    // The frame's title names the program, then the active publication.
    EXPECT_TRUE(app.GetMainWnd()->windowTitle().startsWith(QStringLiteral("Quendry Pressmoor - ")));
    EXPECT_TRUE(app.GetMainWnd()->windowTitle().contains(QStringLiteral("Untitled1")));
    // 129 is the menu shown while a publication is open; with none open the frame shows 128, as
    // the menu test below checks.
    EXPECT_EQ(app.GetMainWnd()->CurrentMenuId(), 129);
    // The texts of unexpected boxes are joined with a bar and printed, so a failed start names its
    // own cause.
    EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(app.m_strPictureFolder, ProgramFolder::Path() + QStringLiteral("/Graphics"));
    EXPECT_EQ(app.m_strBackgroundFolder, ProgramFolder::Path() + QStringLiteral("/Backgrounds"));
    EXPECT_EQ(app.m_nExportDpi, 300);
}

TEST_F(StartupTest, TheTitleNamesTheProgramOnce)
{
    // The names are set through a static call before an application object exists, so they cannot
    // depend on InitInstance having run.
    CLumettoApp::SetApplicationNames();
    EXPECT_EQ(QApplication::organizationName(), QStringLiteral("Quendry"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Pressmoor"));
    // No display name of the program's own is pinned, which the desktop
    // would append to every title that does not end with it: the display
    // name is just the application's name, whatever that is.
    QApplication::setApplicationName(QStringLiteral("Probe"));
    // Qt returns the application name as the display name as long as no display name was set.
    // Changing the name to a probe value and seeing it come back shows that none was set.
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Probe"));
    // The name is global to the process, so it is put back before the window is built and before
    // other tests read it.
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));

    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame->GetActiveFrame(), nullptr);
    // A maximized child has its title merged into the main window's in square brackets, which
    // gives the title checked below.
    frame->GetActiveFrame()->showMaximized();
    ProcessEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quendry Pressmoor - [Untitled1]"));
    // A display name added by the desktop would make this count 2.
    EXPECT_EQ(frame->windowTitle().count(QStringLiteral("Pressmoor")), 1);
}

TEST_F(StartupTest, AMissingFileEndsStartUpWithAMessage)
{
    CLumettoApp app;
    // Nothing creates this file. The test relies on the temporary folder not holding one of that
    // name.
    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-publication.kvdf");
    EXPECT_FALSE(app.InitInstance({missing}));
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_TRUE(boxes.Requests().first().text.contains(QStringLiteral("no-such-publication.kvdf")));
    // Pending events run first, so that a removal left to the event loop is done before the
    // documents are counted.
    ProcessEvents();
    EXPECT_TRUE(app.GetDocuments().isEmpty());
}

TEST_F(StartupTest, MenusFollowWhetherAPublicationIsOpen)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    EXPECT_EQ(frame->CurrentMenuId(), 129);
    EXPECT_NE(frame->FindMenu(QStringLiteral("Edit")), nullptr);

    // Closing goes through the command router, the way a menu choice does, and the events it posts
    // are processed before the menu and the title are read.
    frame->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    EXPECT_TRUE(app.GetDocuments().isEmpty());
    EXPECT_EQ(frame->CurrentMenuId(), 128);
    EXPECT_EQ(frame->FindMenu(QStringLiteral("Edit")), nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quendry Pressmoor"));

    frame->Commands()->Execute(ID_FILE_NEW);
    ProcessEvents();
    EXPECT_EQ(frame->CurrentMenuId(), 129);
    ASSERT_EQ(app.GetDocuments().size(), 1);
    // The number goes on counting after a close: Untitled1 is gone, yet its name is not given out
    // again.
    EXPECT_EQ(app.GetDocuments().first()->GetTitle(), QStringLiteral("Untitled2"));
}

TEST_F(StartupTest, ClosingAModifiedPublicationAsksAndCancelKeepsIt)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CLumettoDoc* doc = app.GetDocuments().first();
    doc->SetModifiedFlag(true);

    // The answer has to be set before the command runs, because the question is asked while the
    // command executes.
    boxes.Answer(IDCANCEL);
    app.GetMainWnd()->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().text, QStringLiteral("Save changes to Untitled1?"));
    // The mask keeps the bits that choose the buttons and drops the others, such as the icon, so
    // only the Yes, No and Cancel set is compared.
    EXPECT_EQ(boxes.Requests().first().type & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(app.GetDocuments().size(), 1);

    boxes.Answer(IDNO);
    app.GetMainWnd()->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    // Answering No closes the publication without saving, so no file dialog has to be answered
    // here.
    EXPECT_TRUE(app.GetDocuments().isEmpty());

    // Closing the main window with a modified publication asks too.
    app.OnFileNew();
    app.GetDocuments().first()->SetModifiedFlag(true);
    boxes.Answer(IDCANCEL);
    // QWidget::close() returns false when the close event is refused, which is how Cancel reaches
    // the caller.
    EXPECT_FALSE(app.GetMainWnd()->close());
    EXPECT_EQ(app.GetDocuments().size(), 1);
}

TEST_F(StartupTest, FileOpenStartsInTheLastPathAndRemembersTheChoice)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.m_strDocumentPath = QStringLiteral("/srv/docs");

    QList<FileDialogRequest> requests;
    QTemporaryDir dir;
    const QString chosen = dir.path() + QStringLiteral("/flyer.kvdf");
    // The responder takes the place of the file dialog: it records the request and reports the
    // chosen path as accepted. It captures locals by reference, so the previous responder must be
    // back before this test returns.
    auto previous = SetFileDialogResponder([&](const FileDialogRequest& r) {
        requests << r;
        return FileDialogResult{true, chosen, 1};
    });
    app.OnFileOpen();
    app.OnFileExploreSamples();
    SetFileDialogResponder(previous);

    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].initialPath, QStringLiteral("/srv/docs"));
    // The filter is a list of pairs, a description and its pattern, separated by bars.
    EXPECT_EQ(requests[0].filter, QStringLiteral("KVD Files (*.kvdf)|*.kvdf; |All Files (*.*)|*.*|"));
    EXPECT_TRUE(requests[0].open);
    // Explore Samples starts in the samples folder and leaves the path alone.
    EXPECT_EQ(requests[1].initialPath, ProgramFolder::Path() + QStringLiteral("/Samples"));
    EXPECT_EQ(requests[1].filter, QStringLiteral("KVD Files (*.kvdf)|*.kvdf||"));
    EXPECT_EQ(app.m_strDocumentPath, chosen);
}

TEST_F(StartupTest, RecentFileListKeepsFourNewestFirstAndIsStored)
{
    {
        CLumettoApp app;
        app.LoadStdProfileSettings(4);
        EXPECT_TRUE(app.GetRecentFiles().isEmpty());
        for (const char* name : {"/a/1.kvdf", "/a/2.kvdf", "/a/3.kvdf", "/a/4.kvdf", "/a/5.kvdf", "/a/3.kvdf"})
            app.AddToRecentFileList(QString::fromLatin1(name));
        // After the first five names the list holds 5, 4, 3, 2, as 1 fell off the end. Adding 3
        // again moves it to the front and makes no second entry, which leaves 3, 5, 4, 2.
        EXPECT_EQ(app.GetRecentFiles(),
                  (QStringList{"/a/3.kvdf", "/a/5.kvdf", "/a/4.kvdf", "/a/2.kvdf"}));
        // The stored entry is read after ExitInstance and after the first application is
        // destroyed, so the second one can only get the list from the settings.
        app.ExitInstance();
    }
    // Stored entries are numbered from 1, the newest first.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
              QStringLiteral("/a/3.kvdf"));
    CLumettoApp again;
    again.LoadStdProfileSettings(4);
    EXPECT_EQ(again.GetRecentFiles().size(), 4);
    EXPECT_EQ(again.GetRecentFiles().last(), QStringLiteral("/a/2.kvdf"));
}

TEST_F(StartupTest, HelpAndWebCommandsOpenTheirTargets)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    QStringList opened;
    // Returning true reports that the target was opened, so no command has a reason to show a
    // message.
    auto previous = SetShellOpenResponder([&](const QString& t) {
        opened << t;
        return true;
    });
    // The site is written after InitInstance, so the commands have to read it when they run; a
    // value kept from start-up would give other targets.
    Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("WebSite"), QStringLiteral("https://maker.test"));
    for (int id : {ID_HELP_CONTENTS, ID_HELP_VISIT_ONLINE, ID_HELP_GUIDE_ONLINE, ID_HELP_VIDEO_TOUR, ID_HELP_FORUM})
        EXPECT_TRUE(app.GetMainWnd()->Commands()->Execute(id)) << id;
    SetShellOpenResponder(previous);
    EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // The targets are compared in the order the commands ran. The first is a file in the program
    // folder, the other four are built from the stored site.
    EXPECT_EQ(opened, (QStringList{ProgramFolder::Path() + QStringLiteral("/Help/index.html"),
                                   QStringLiteral("https://maker.test/"),
                                   QStringLiteral("https://maker.test/folwen/step-by-step/"),
                                   QStringLiteral("https://maker.test/folwen/tourlist.asp"),
                                   QStringLiteral("https://maker.test/forum/")}));
}

// The user guide ships in the program folder as a web page that describes
// this program; when it is missing or no browser opens it, F1 says where it
// is instead of doing nothing.
TEST_F(StartupTest, HelpContentsOpensTheGuideOrSaysWhereItIs)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.GetMainWnd()->activateWindow();
    // Qt delivers a shortcut such as F1 only in the active window, so the key presses below need
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.GetMainWnd()));
    const QString guide = ProgramFolder::Path() + QStringLiteral("/Help/index.html");
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << guide.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Pressmoor")));
    for (const char* topic : {"New Publication Options", "Print Options", "PDF Options", "Data Entry", "Options"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(topic))) << topic;

    // An empty folder acts as a program folder without a guide.
    QTemporaryDir empty;
    struct Case {
        QString folder;      // empty: the program's own
        bool browserOpens;
        const char* message; // nullptr: none
    } cases[] = {
        {QString(), true, nullptr},
        {QString(), false, "could not be opened in a web browser"},
        {empty.path(), true, "was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "opens");
        ProgramFolder::SetPath(c.folder);
        // The expected path is resolved while the case's folder is in effect; after the reset
        // below it would name the program's own guide.
        const QString expected = ProgramFolder::Resolve(QStringLiteral("Help/index.html"));
        QStringList opened;
        auto previous = SetShellOpenResponder([&](const QString& t) {
            opened << t;
            return c.browserOpens;
        });
        // Earlier boxes are dropped so that the count of 1 below belongs to this case alone.
        boxes.Clear();
        QTest::keyClick(app.GetMainWnd(), Qt::Key_F1);
        // The responder and the folder are restored before the checks, because a failed ASSERT
        // leaves the function at once and would skip a later restore.
        SetShellOpenResponder(previous);
        ProgramFolder::SetPath(QString());
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1);
            EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(c.message))) << boxes.Texts()[0].toStdString();
            EXPECT_TRUE(boxes.Texts()[0].contains(QDir::toNativeSeparators(expected)));
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
        }
        // The browser is asked only if the guide exists. In the second case the path is recorded
        // although opening fails; in the third nothing is recorded.
        EXPECT_EQ(opened, QFileInfo(expected).isFile() ? QStringList{expected} : QStringList{});
    }
}

TEST_F(StartupTest, CommandsWithoutAHandlerAreDisabled)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CommandRouter* commands = app.GetMainWnd()->Commands();
    // Enabled states and texts are refreshed by UpdateAll, so it runs again after the recent list
    // changes.
    commands->UpdateAll();
    EXPECT_TRUE(commands->FindAction(ID_FILE_NEW)->isEnabled());
    EXPECT_TRUE(commands->FindAction(ID_FILE_SAVE)->isEnabled());
    // The recent-file entry shows disabled while the list is empty.
    EXPECT_FALSE(commands->FindAction(ID_FILE_MRU_FILE1)->isEnabled());
    EXPECT_EQ(commands->FindAction(ID_FILE_MRU_FILE1)->text(), QStringLiteral("Recent File"));
    app.AddToRecentFileList(QStringLiteral("/x/flyer.kvdf"));
    commands->UpdateAll();
    EXPECT_TRUE(commands->FindAction(ID_FILE_MRU_FILE1)->isEnabled());
    // The ampersand marks the digit 1 as the entry's access key and is not part of the visible
    // text.
    EXPECT_EQ(commands->FindAction(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 /x/flyer.kvdf"));
}

TEST(StringHelpers, IntToStringAndSplitString)
{
    EXPECT_EQ(IntToString(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntToString(0), QStringLiteral("0"));
    EXPECT_EQ(CStringToWideAlloc(QByteArray()), QString());
    // The bytes E9 and 80 are é and € in Windows code page 1252. In Latin-1 the byte 80 is a
    // control character, so the euro sign tells the two encodings apart.
    EXPECT_EQ(CStringToWideAlloc(QByteArray("caf\xE9 \x80")), QString::fromUtf8("café €"));
    // Two separators in a row enclose an empty part, which is kept: b::::c gives b, an empty
    // string and c.
    EXPECT_EQ(SplitString(QStringLiteral("a::b::::c"), QStringLiteral("::")),
              (QStringList{"a", "b", "", "c"}));
}
