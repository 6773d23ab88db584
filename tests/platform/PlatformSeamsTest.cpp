// Settings, message boxes, program folder and command routing.

#include "TestSupport.h"

#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The section is written with a backslash and read back with a slash, and both must reach the same
// entry. Writing into the subsection TipMsg also has to make its parent, Options, count as
// present, which it did not at the start.
TEST(SettingsStore, ProfileValuesUseTheProgramsSectionsAndDefaults)
{
    // The first two checks need a store without an Options section, so this stands before any
    // Settings call.
    ScopedSettingsFolder folder;
    EXPECT_FALSE(Settings::HasProfileSection(QStringLiteral("Options")));
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("DisplayGrid"), 7), 7);
    EXPECT_TRUE(Settings::WriteProfileInt(QStringLiteral("Options\\TipMsg"), QStringLiteral("TIP102"), 1));
    // The default here is 0, so an answer of 1 can only come from the stored value.
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options/TipMsg"), QStringLiteral("TIP102"), 0), 1);
    EXPECT_TRUE(Settings::HasProfileEntry(QStringLiteral("Options\\TipMsg"), QStringLiteral("TIP102")));
    EXPECT_TRUE(Settings::HasProfileSection(QStringLiteral("Options")));
    // The store is a file of the organisation and application names.
    EXPECT_TRUE(QFile::exists(folder.Path() + QStringLiteral("/Quendry/Pressmoor.ini")));
}

TEST(MessageBoxes, ResponderRecordsAndAnswers)
{
    MessageBoxRecorder boxes;
    // Only one answer is given for two boxes: the first takes IDNO, and the second, a plain box
    // with no answer left, gives IDOK.
    boxes.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Really?"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Done")), IDOK);
    // The lines below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(boxes.Requests().size(), 2);
    EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Pressmoor"));
    EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
}

TEST(MessageBoxes, AMessageBoxIsWideEnoughForItsTitle)
{
    const struct {
        const char* caption;
        const char* text;
        unsigned type;
    } cases[] = {
        {"Pressmoor", "Done", MB_OK},
        {"Change Publication Size", "OK.", MB_OK | MB_ICONINFORMATION},
        {"Pressmoor", "?", MB_YESNO | MB_ICONQUESTION},
        {"Pressmoor",
         "Your document has one or more database-linked text elements.\nIf you change your database setting, you "
         "need to change all \nexisting database-linked elements to the correct column names.",
         MB_YESNO | MB_ICONINFORMATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption + std::string(" / ") + c.text);
        const MessageBoxRequest request{QString::fromLatin1(c.text), QString::fromLatin1(c.caption), c.type};
        // The box comes back as a bare pointer which the caller owns; the unique_ptr deletes it at
        // the end of each turn.
        const std::unique_ptr<QMessageBox> box(MakeMessageBox(request));
        EXPECT_EQ(box->windowTitle(), request.caption);
        EXPECT_EQ(box->text(), request.text);
        box->show();
        // The width counts only once the show and layout events have been handled, so they run
        // before it is read.
        ProcessEvents();
        EXPECT_GE(box->width(), TitleBarWidth(request.caption));
        // Never narrower than Qt would make it for its text.
        QMessageBox plain(QMessageBox::Information, request.caption, request.text, box->standardButtons());
        // The comparison box has the same text and buttons and is shown the same way, so any
        // difference in width comes from MakeMessageBox.
        plain.show();
        ProcessEvents();
        EXPECT_GE(box->width(), plain.width());
        // Its layout worked out again (a new text), it keeps the room.
        box->setText(QStringLiteral("Saved."));
        ProcessEvents();
        EXPECT_GE(box->width(), TitleBarWidth(request.caption));
    }
    // A longer title needs more room.
    EXPECT_GT(TitleBarWidth(QStringLiteral("Change Publication Size")), TitleBarWidth(QStringLiteral("Pressmoor")));
}

// RunModalDialog hands each dialog to the responder, which notes its size and accepts it in place
// of a user. The sizes are compared after the run, against the title's width and the heights known
// beforehand.
TEST(ModalDialogs, EveryDialogRunGetsRoomForItsTitle)
{
    // A dialog sized by its layout, one whose layout fixes its size, and
    // one of a fixed size without a layout: each small beside its title.
    QDialog laidOut;
    laidOut.setWindowTitle(QStringLiteral("Change Publication Size"));
    (new QVBoxLayout(&laidOut))->addWidget(new QLabel(QStringLiteral("x"), &laidOut));

    QDialog fixedByLayout;
    fixedByLayout.setWindowTitle(QStringLiteral("Shadow Settings of Every Object"));
    auto* column = new QVBoxLayout(&fixedByLayout);
    column->addWidget(new QPushButton(QStringLiteral("OK"), &fixedByLayout));
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Taken before the dialog runs, as the height that the layout alone would give it.
    const int fixedHeight = column->totalSizeHint().height();

    QDialog fixedSize;
    fixedSize.setWindowTitle(QStringLiteral("Change Publication Size"));
    fixedSize.setFixedSize(60, 40);

    // One responder serves all three dialogs, so the sizes are kept by the dialog's address.
    QMap<QDialog*, QSize> sizes;
    const DialogResponder previous = SetDialogResponder([&sizes](QDialog& d) {
        ProcessEvents();
        sizes[&d] = d.size();
        return int(QDialog::Accepted);
    });
    for (QDialog* dialog : {&laidOut, &fixedByLayout, &fixedSize}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        EXPECT_EQ(RunModalDialog(*dialog), int(QDialog::Accepted));
        EXPECT_GE(sizes[dialog].width(), TitleBarWidth(dialog->windowTitle()));
    }
    // The responder holds a reference to the local map, so the earlier one must be back before
    // this test returns.
    SetDialogResponder(previous);
    // The room is across: the heights stay as they were.
    EXPECT_EQ(sizes[&fixedByLayout].height(), fixedHeight);
    EXPECT_EQ(sizes[&fixedSize].height(), 40);
}

TEST(ModalDialogs, TheTitlesRoomLeavesTheControlsTheirSize)
{
    // A dialog given a default size below what its controls need, with a
    // title shorter than both: run, it is as wide as its controls, and the
    // captions of a grid of fields show whole. Also once the title is the
    // widest, the layout keeps its controls' room.
    struct Case {
        const char* title;
        const char* caption;
    };
    const Case cases[] = {
        {"Print Options", "Gap between rows, a caption wider than the dialog's default size:"},
        {"Print Options of a Publication with a Rather Long Name", "Gap between rows:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(c.title));
        auto* column = new QVBoxLayout(&dialog);
        auto* grid = new QGridLayout;
        column->addLayout(grid);
        auto* caption = new QLabel(QString::fromLatin1(c.caption), &dialog);
        grid->addWidget(caption, 0, 0);
        grid->addWidget(new QLineEdit(&dialog), 0, 1);
        // Deliberately too small: without the widening on running, the caption and the field would
        // not fit across 120 pixels.
        dialog.resize(120, 80);

        QStringList clipped;
        int width = 0;
        const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
            ProcessEvents();
            // Measured inside the responder, while the dialog has the size it is run at.
            clipped = ClippedTexts(&d);
            width = d.width();
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(RunModalDialog(dialog), int(QDialog::Accepted));
        // Put back on every turn, since the responder refers to variables that end with the loop
        // body.
        SetDialogResponder(previous);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
        EXPECT_GE(width, TitleBarWidth(dialog.windowTitle()));
        EXPECT_GE(width, column->totalMinimumSize().width());
    }
}

// The default button's number picks the answer among the buttons the type has: with MB_YESNO,
// MB_DEFBUTTON2 gives IDNO. MB_OK has a single button, so asking for the third falls back to IDOK.
TEST(MessageBoxes, DefaultAnswerFollowsTheDefaultButton)
{
    const struct {
        unsigned type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, {MB_OK | MB_DEFBUTTON3, IDOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultAnswer(c.type), c.answer) << c.type;
}

TEST(MessageBoxes, FilterBecomesQtNameFilters)
{
    EXPECT_EQ(FilterToNameFilters(QStringLiteral("KVD Files (*.kvdf)|*.kvdf; |All Files (*.*)|*.*|")),
              (QStringList{"KVD Files (*.kvdf)", "All Files (*.*)"}));
    EXPECT_EQ(FilterToNameFilters(QStringLiteral("JPEG Files (*.jpg;*.jpeg)|*.jpg; *.jpeg|Gif Files (*.gif)|*.gif||")),
              (QStringList{"JPEG Files (*.jpg *.jpeg)", "Gif Files (*.gif)"}));
}

TEST(ProgramFolderPaths, NamesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Backgrounds"));
    QDir(dir.path()).mkpath(QStringLiteral("Templates/Cat41"));
    // Set with a trailing slash, which Path must drop; otherwise the joined paths below would hold
    // two.
    ProgramFolder::SetPath(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(ProgramFolder::Path(), dir.path());
    EXPECT_EQ(ProgramFolder::Resolve(QStringLiteral("BackGrounds")), dir.path() + QStringLiteral("/Backgrounds"));
    // Both parts differ in case from the folders on disk, and the separator is a backslash; the
    // result has the spelling on disk and forward slashes.
    EXPECT_EQ(ProgramFolder::Resolve(QStringLiteral("templates\\cat41")), dir.path() + QStringLiteral("/Templates/Cat41"));
    EXPECT_EQ(ProgramFolder::TemplateFolder(41), dir.path() + QStringLiteral("/Templates/Cat41"));
    // Nothing of this name was created, so the name comes back as given, below the program folder.
    EXPECT_EQ(ProgramFolder::Resolve(QStringLiteral("LDB/user.src")), dir.path() + QStringLiteral("/LDB/user.src"));
    // The path outlasts this test, so it must not go on naming the temporary folder, which is
    // deleted when dir ends.
    ProgramFolder::SetPath(QString());
}

namespace {
// Handles two commands, base and base + 1, and counts the runs of both together. Only base + 1 has
// an update handler. The handlers capture this, so a Target must stay where it was built while
// commands can reach it.
struct Target : CCmdTarget {
    explicit Target(int base) : base(base)
    {
        OnCommand(base, [this]() { ++runs; });
        OnUpdateCommand(base + 1, [this](CCmdUI* ui) { ui->Enable(enableSecond); ui->SetCheck(1); ui->SetText(QStringLiteral("Second")); });
        OnCommand(base + 1, [this]() { ++runs; });
    }
    int base;
    int runs = 0;
    bool enableSecond = true;
};
}

TEST(CommandRouting, FirstTargetOnTheRouteHandlesAndUpdatesSetTheAction)
{
    // Both targets take the same numbers, so the counts show which of them the router chose.
    Target view(100), app(100);
    CommandRouter router;
    // The route holds references to the targets; they are declared before the router and so
    // outlive it.
    router.SetRoute([&]() { return std::vector<CCmdTarget*>{&view, &app}; });
    QAction* first = router.Action(100, QStringLiteral("First"));
    QAction* second = router.Action(101, QStringLiteral("Second?"));
    QAction* orphan = router.Action(500, QStringLiteral("Nobody"));

    EXPECT_TRUE(router.Execute(100));
    EXPECT_EQ(view.runs, 1);
    EXPECT_EQ(app.runs, 0);
    EXPECT_FALSE(router.Execute(500));

    view.enableSecond = false;
    // Command 100 has a handler but no update handler, and is enabled for that alone. For 101 the
    // view says disabled and the app enabled, and the view, being first, decides. Command 500 has
    // no handler at all and is disabled.
    router.UpdateAll();
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    // A QAction reports checked only when it is checkable, so SetCheck has to make it so as well.
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(second->text(), QStringLiteral("Second"));
    EXPECT_FALSE(orphan->isEnabled());

    // Triggering the action takes the same route as Execute, so the view's count goes from 1 to 2.
    first->trigger();
    EXPECT_EQ(view.runs, 2);
}

// The view comes first and its command handler alone would leave the action enabled. The search
// for an update handler must therefore go on past it to the document, whose answer is to disable.
TEST(CommandRouting, AnUpdateHandlerFurtherAlongWinsOverAPlainCommandHandler)
{
    // The view runs the command; the document says when it is enabled.
    struct ViewOnly : CCmdTarget {
        ViewOnly() { OnCommand(7, []() {}); }
    } view;
    struct DocRules : CCmdTarget {
        DocRules() { OnUpdateCommand(7, [](CCmdUI* ui) { ui->Enable(false); }); }
    } doc;
    CommandRouter router;
    router.SetRoute([&]() { return std::vector<CCmdTarget*>{&view, &doc}; });
    QAction* action = router.Action(7, QStringLiteral("Cut"));
    router.UpdateAll();
    EXPECT_FALSE(action->isEnabled());
}
