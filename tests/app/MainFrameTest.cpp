// The main frame: menus per state, toolbars, status panes, accelerators,
// window placement, the Properties bar and the progress bar.

#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CMainFrame.h"
#include "app/CLumettoView.h"
#include "app/CProgressBar.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "platform/Settings.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {
// Cuts the shortcut after the tab, then resolves the mnemonic marks as a menu does. For "&Same
// Width && Height" the doubled ampersand is parked as \x01, the single one is removed and the
// parked one comes back as "&", giving "Same Width & Height".
QString Plain(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    // The pair has to be parked before the single marks are removed; otherwise the next line would
    // take both halves of it and the real ampersand would be lost.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Every command of a menu by its path ("Edit/Background Image/Remove
// Background"), with the command id and the full text.
void Collect(QMenu* menu, const QString& prefix, QMap<QString, std::pair<int, QString>>& out)
{
    // Works depth first and extends the path by one title per level. An entry with a submenu
    // contributes its children and not itself, and an entry without data is left out. Two commands
    // with the same path would share one key, and the later one would replace the earlier.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString path = prefix + QLatin1Char('/') + Plain(a->text());
        if (a->menu())
            Collect(a->menu(), path, out);
        else if (a->data().isValid())
            out.insert(path, {a->data().toInt(), a->text()});
    }
}

// The titles of the menu bar start the paths, so these have no leading slash ("File/New"). Ids and
// texts are copied into the map, so a result taken in one state can still be read after the frame
// has switched to another menu.
QMap<QString, std::pair<int, QString>> MenuCommands(CMainFrame* frame)
{
    QMap<QString, std::pair<int, QString>> out;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            Collect(top->menu(), Plain(top->text()), out);
    return out;
}

// Titles come in menu-bar order, so comparing the list checks the order as well as the presence of
// the menus.
QStringList MenuTitles(CMainFrame* frame)
{
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            titles << Plain(top->text());
    return titles;
}

// A separator is given as 0, so that one list comparison covers a bar's buttons, their order and
// their grouping.
QList<int> ButtonIds(QToolBar* bar)
{
    QList<int> ids;
    for (QAction* a : bar->actions())
        ids << (a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

// Both members are constructed before the test body makes an application or a frame and destroyed
// after these are gone, so they cover start-up and shutdown too. Tests that expect no prompt check
// that the recorder's requests are empty.
struct MainFrameTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
};

// A main frame without an application (no publication), shown and active.
struct BareFrameTest : MainFrameTest {
    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded,
    // shown and active frame. Being active matters to the accelerator test, because Qt triggers
    // window shortcuts in the active window; being shown matters wherever positions and sizes are
    // read.
    void SetUp() override
    {
        ASSERT_TRUE(frame.LoadFrame());
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    // Declared in the derived fixture, so it is built after the settings folder and the recorder
    // of the base and destroyed before them.
    CMainFrame frame{nullptr};
};
}

TEST_F(MainFrameTest, MenusFollowTheStateWithTheirCommands)
{
    CLumettoApp app;
    // Starting without arguments leaves one publication open; the menu id checked next depends on
    // that. 129 is the menu with a publication, 128 the one without.
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_EQ(frame->CurrentMenuId(), 129);
    EXPECT_EQ(MenuTitles(frame), (QStringList{"File", "Edit", "View", "Insert", "Tools", "Window", "Help"}));

    const auto doc = MenuCommands(frame);
    // A selection of the entries, not the full menus. The path is the plain form made by Plain,
    // while the text is compared exactly as stored, with mnemonic marks, tab and the spacing of
    // the shortcut ("Ctrl + I", "Ctrl+ -"). ID_EDIT_INSERT_PAGE is listed twice, under Edit and
    // under Insert, with different texts.
    const struct {
        const char* path;
        int id;
        const char* text;
    } rows129[] = {
        {"File/New", ID_FILE_NEW, "&New\tCtrl+N"},
        {"File/Close", ID_FILE_CLOSE, "&Close"},
        {"File/Save As...", ID_FILE_SAVE_AS, "Save &As..."},
        {"File/Save As Template...", ID_FILE_SAVE_AS_TEMPLATE, "Save As &Template..."},
        {"File/Save As Image...", ID_FILE_SAVE_AS_IMAGE, "Save As &Image...\tCtrl + I"},
        {"File/Export As PDF...", ID_FILE_EXPORT_PDF, "E&xport As PDF..."},
        {"File/Database Settings...", ID_FILE_DATABASE_SETTINGS, "&Database Settings..."},
        {"File/View Database Data...", ID_FILE_VIEW_DATABASE_DATA, "Vie&w Database Data..."},
        {"File/Print...", ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"File/Print Preview...", ID_FILE_PRINT_PREVIEW, "Print Pre&view..."},
        {"File/Explore Samples...", ID_FILE_EXPLORE_SAMPLES, "Explore Samples..."},
        {"File/Exit", ID_APP_EXIT, "E&xit"},
        {"Edit/Undo", ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
        {"Edit/Cut", ID_EDIT_CUT, "Cu&t\tCtrl+X"},
        {"Edit/Clear Selection", ID_EDIT_CLEAR_SELECTION, "C&lear Selection\tDel"},
        {"Edit/Select All", ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
        {"Edit/Properties...", ID_EDIT_PROPERTIES, "Pr&operties..."},
        {"Edit/Background Image/Select Background Image...", ID_EDIT_SELECT_BACKGROUND_IMAGE, "Select &Background Image..."},
        {"Edit/Background Image/Remove Background", ID_EDIT_REMOVE_BACKGROUND, "Re&move Background"},
        {"Edit/Background Color/Select Background Color", ID_EDIT_SELECT_BACKGROUND_COLOR, "Select Background Color"},
        {"Edit/Background Color/Remove Background Color", ID_EDIT_REMOVE_BACKGROUND_COLOR, "Remove Background Color"},
        {"Edit/Insert New Page", ID_EDIT_INSERT_PAGE, "Insert New Page"},
        {"Edit/Delete Current Page", ID_EDIT_DELETE_PAGE, "Delete Current Page"},
        {"Edit/Change Publication Size...", ID_EDIT_CHANGE_PUBLICATION_SIZE, "Change Publication &Size..."},
        {"View/Toolbars/Standard", ID_VIEW_TOOLBAR, "&Standard"},
        {"View/Toolbars/Shapes", ID_VIEW_SHAPES_BAR, "S&hapes"},
        {"View/Toolbars/Formatting", ID_VIEW_FORMATTING_BAR, "&Formatting"},
        {"View/Toolbars/Actions", ID_VIEW_ACTIONS_BAR, "&Actions"},
        {"View/Status Bar", ID_VIEW_STATUS_BAR, "&Status Bar"},
        {"View/Zoom/25%", ID_VIEW_ZOOM_25, "25%"},
        {"View/Zoom/300%", ID_VIEW_ZOOM_300, "300%"},
        {"View/Zoom/Zoom In", ID_VIEW_ZOOM_IN, "&Zoom In\tCtrl+="},
        {"View/Zoom/Zoom Out", ID_VIEW_ZOOM_OUT, "Z&oom Out\tCtrl+ -"},
        {"View/Grid", ID_VIEW_GRID, "&Grid"},
        {"Insert/Text", ID_INSERT_TEXT, "&Text"},
        {"Insert/Text From Database...", ID_INSERT_DBTEXT, "T&ext From Database..."},
        {"Insert/Photo or Clip-Art...", ID_INSERT_PICTURE, "Photo or Cli&p-Art..."},
        {"Insert/Diamond Shape", ID_INSERT_DIAMOND, "&Diamond Shape"},
        {"Insert/Closed Curve", ID_INSERT_CLOSED_CURVE, "C&losed Curve"},
        {"Insert/Background...", ID_INSERT_BACKGROUND, "&Background..."},
        {"Insert/New Page...", ID_EDIT_INSERT_PAGE, "New Page...\tCtrl+Shift+N"},
        {"Tools/Group Align/Middle", ID_ALIGN_MIDDLE, "&Middle"},
        {"Tools/Group Resize/Same Width & Height", ID_SAME_SIZE, "&Same Width && Height"},
        {"Tools/Move To/One Step Front", ID_MOVE_ONE_STEP_FRONT, "&One Step Front\tCtrl+Shift+F"},
        {"Tools/Move To/One Step Back", ID_MOVE_ONE_STEP_BACK, "One Step Bac&k\tCtrl+Shift+B"},
        {"Tools/Lock All", ID_LOCK_ALL, "Lo&ck All"},
        {"Tools/Rotate/Anti-Clockwise", ID_ROTATE_ANTICLOCKWISE, "&Anti-Clockwise"},
        {"Tools/Text Font/Underlined", ID_TEXT_UNDERLINE, "&Underlined"},
        {"Tools/Merge Selected DB-Texts", ID_MERGE_DBTEXTS, "&Merge Selected DB-Texts"},
        {"Tools/Check Spelling...", ID_TOOLS_CHECK_SPELLING, "C&heck Spelling..."},
        {"Tools/Options...", ID_TOOLS_OPTIONS, "&Options..."},
        {"Window/Cascade", ID_WINDOW_CASCADE, "&Cascade"},
        {"Help/Open Help Contents", ID_HELP_CONTENTS, "&Open Help Contents\tF1"},
        {"Help/About Pressmoor", ID_APP_ABOUT, "&About Pressmoor"},
    };
    // A missing path ends the test, because the iterator must not be read at the end of the map. A
    // wrong id or text is reported and the remaining rows are still checked.
    for (const auto& row : rows129) {
        const auto it = doc.constFind(QString::fromLatin1(row.path));
        ASSERT_NE(it, doc.constEnd()) << row.path;
        EXPECT_EQ(it->first, row.id) << row.path;
        EXPECT_EQ(it->second, QString::fromLatin1(row.text)) << row.path;
    }
    // Toolbar-only commands stay off the menus.
    for (const auto& entry : doc)
        EXPECT_NE(entry.first, ID_TOOL_POINTER);

    // Without a publication: File, View and Help only, File without the
    // publication's commands.
    frame->Commands()->Execute(ID_FILE_CLOSE);
    // The close is given its pending events before the menu is read; menus, titles and commands
    // below must come from the new state.
    ProcessEvents();
    ASSERT_EQ(frame->CurrentMenuId(), 128);
    EXPECT_EQ(MenuTitles(frame), (QStringList{"File", "View", "Help"}));
    // Presence alone would also hold for the full File menu, so the second loop checks that
    // commands needing a publication are really gone.
    const auto none = MenuCommands(frame);
    for (const char* path : {"File/New", "File/Open...", "File/Explore Samples...", "File/Print Setup...",
                             "File/Exit", "View/Toolbars/Shapes", "View/Status Bar", "Help/Visit Online Forum"})
        EXPECT_TRUE(none.contains(QString::fromLatin1(path))) << path;
    for (const char* path : {"File/Save", "File/Close", "File/Print...", "View/Grid"})
        EXPECT_FALSE(none.contains(QString::fromLatin1(path))) << path;

    // The second entry of Insert Page runs the same command and follows its
    // state.
    frame->Commands()->Execute(ID_FILE_NEW);
    ProcessEvents();
    // FindAction gives one action per id, although this command has two menu entries. The test
    // finds both entries by their id and then tells the main one from the alias.
    QAction* main = frame->Commands()->FindAction(ID_EDIT_INSERT_PAGE);
    QList<QAction*> entries;
    for (const char* title : {"Edit", "Insert"})
        for (QAction* a : frame->FindMenu(QString::fromLatin1(title))->actions())
            if (a->data().toInt() == ID_EDIT_INSERT_PAGE)
                entries << a;
    ASSERT_EQ(entries.size(), 2);
    ASSERT_NE(entries[0], entries[1]);
    ASSERT_TRUE(entries.contains(main));
    // Picks whichever entry is not the main action, so the test does not depend on which of the
    // two menus holds it.
    QAction* alias = entries[0] == main ? entries[1] : entries[0];
    QSignalSpy runs(main, &QAction::triggered);
    alias->trigger();
    EXPECT_EQ(runs.count(), 0);   // the command itself runs, not the other entry
    // No events are processed between changing the main action and reading the alias, so the
    // enabled state has to be passed on at once.
    main->setEnabled(false);
    EXPECT_FALSE(alias->isEnabled());
    main->setEnabled(true);
    EXPECT_TRUE(alias->isEnabled());
}

TEST_F(BareFrameTest, ToolbarsHoldTheirButtonsInOrder)
{
    // In the button lists 0 stands for a separator, as ButtonIds returns it. The Actions bar, for
    // example, reads as four buttons, a separator and two more buttons.
    const struct {
        int barId;
        const char* name;
        QList<int> buttons;
    } bars[] = {
        {59392, "Standard",
         {57600, 57601, 57603, 32853, 0, 57635, 57634, 57637, 0, 156, 0, 57643, 57644, 57607, 57609, 0, 137, 294, 0,
          250, 251, 147, 221, 0, 313, 314}},
        {130, "Shapebar", {32785, 32771, 32776, 32772, 32774, 32777, 32796, 0, 32786, 32842, 32789, 32783, 32787}},
        {302, "More Shapebar", {32832, 32834, 32830, 32831, 32833, 0, 32835, 32836, 32838, 32837}},
        {248, "Actions", {240, 241, 242, 243, 0, 143, 144}},
        {255, "Formatting",
         {32866, 0, 245, 246, 247, 0, 32843, 0, 198, 199, 201, 202, 0, 288, 289, 32839, 32840, 32841}},
    };
    // The direct children are listed in the order they were added to the frame, which makes this a
    // check of creation order. It says nothing about where the bars are docked; that is checked
    // further down.
    QStringList madeInOrder;
    for (QToolBar* bar : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        madeInOrder << bar->windowTitle();
    EXPECT_EQ(madeInOrder, (QStringList{"Standard", "Shapebar", "More Shapebar", "Actions", "Formatting"}));
    for (const auto& b : bars) {
        QToolBar* bar = frame.GetToolBar(b.barId);
        ASSERT_NE(bar, nullptr) << b.name;
        EXPECT_EQ(bar->windowTitle(), QString::fromLatin1(b.name));
        EXPECT_EQ(ButtonIds(bar), b.buttons) << b.name;
        EXPECT_EQ(bar->iconSize(), QSize(16, 15));
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            EXPECT_FALSE(a->icon().isNull()) << b.name << " " << a->data().toInt();
            // QIcon may return a pixmap smaller than the size asked for, so an equal size shows
            // that the icon has an image that fills the 16 x 15 button.
            EXPECT_EQ(a->icon().pixmap(QSize(16, 15)).size(), QSize(16, 15));
            EXPECT_FALSE(a->toolTip().isEmpty());
        }
    }
    // Tool tips name the buttons as the bars do.
    EXPECT_EQ(frame.Commands()->FindAction(ID_FILE_EXPORT_PDF)->toolTip(), QStringLiteral("Export As PDF"));
    EXPECT_EQ(frame.Commands()->FindAction(ID_CENTER_BOTH)->toolTip(), QStringLiteral("Center Horizontally & Vertically"));

    // The first layout: Standard and Formatting side by side at the top, the
    // two shape bars down the left, Actions at the bottom.
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar(59392)), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar(255)), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar(130)), Qt::LeftToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar(302)), Qt::LeftToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.GetToolBar(248)), Qt::BottomToolBarArea);
    // No break before Formatting means that it does not start a new row. The coordinates below
    // confirm the result after layout: the same y and a larger x than Standard, and a smaller y
    // for the upper of the two shape bars.
    EXPECT_FALSE(frame.toolBarBreak(frame.GetToolBar(255)));
    EXPECT_LT(frame.GetToolBar(59392)->x(), frame.GetToolBar(255)->x());
    EXPECT_EQ(frame.GetToolBar(59392)->y(), frame.GetToolBar(255)->y());
    EXPECT_LT(frame.GetToolBar(130)->y(), frame.GetToolBar(302)->y());
}

// The messages that send the user to 'Set Database' name a button that
// says so: these commands' buttons show their own tool tips, and their
// prompts show in the status bar while the pointer is on the button or on
// the menu item, giving way to "Ready" when it leaves. The same goes for the
// pointer, the More Shapebar tools and Insert New Page, from both of its
// menu items; a prompt's tool-tip part and trailing space stay out of it.
TEST_F(MainFrameTest, CommandsPromptInTheStatusBarWhileThePointerIsOnThem)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_EQ(frame->CurrentMenuId(), 129);
    // Pane 0 is the message pane, where both the prompts and "Ready" appear.
    const auto message = [frame]() { return frame->GetPaneText(0); };
    // Prompts arrive through hover events, so the text is polled until it matches or the wait
    // times out. A single read straight after the mouse move could still see the old message.
    const auto shows = [&](const QString& text) { return QTest::qWaitFor([&] { return message() == text; }); };
    // The last column counts entries directly inside the menus of the menu bar, not in submenus. A
    // row without a button has no tool tip text either and takes part in the second loop only.
    const struct {
        int id;
        int barId; // 0: no button
        const char* tip;
        const char* status;
        int menuItems;
    } commands[] = {
        {ID_FILE_DATABASE_SETTINGS, ID_TOOLBAR_STANDARD, "Set Database", "Set your database", 1},
        {ID_FILE_VIEW_DATABASE_DATA, ID_TOOLBAR_STANDARD, "View Data", "View your linked data", 1},
        {ID_TOOLS_CHECK_SPELLING, ID_TOOLBAR_FORMATTING, "Check spelling", "Check spelling of all your text", 1},
        {ID_TOOL_POINTER, ID_TOOLBAR_SHAPES, "Mouse Pointer", "Get Mouse Pointer", 0},
        {ID_INSERT_ARROW_RIGHT, ID_TOOLBAR_MORE_SHAPES, "Right Arrow", "Insert Right Arrow", 0},
        {ID_INSERT_ARROW_LEFT, ID_TOOLBAR_MORE_SHAPES, "Left Arrow", "Insert Left Arrow", 0},
        {ID_INSERT_CALLOUT_LEFT, ID_TOOLBAR_MORE_SHAPES, "Left Callout", "Insert Left Callout", 0},
        {ID_INSERT_CALLOUT_RIGHT, ID_TOOLBAR_MORE_SHAPES, "Right Callout", "Insert Right Callout", 0},
        {ID_INSERT_SKEWED_RECTANGLE, ID_TOOLBAR_MORE_SHAPES, "Skewed Rectangle", "Draw a Skewed Rectangle", 0},
        {ID_INSERT_EXPLOSION, ID_TOOLBAR_MORE_SHAPES, "Explosion", "Draw Explosion Symbol", 0},
        {ID_INSERT_STAR, ID_TOOLBAR_MORE_SHAPES, "Star", "Draw a Star", 0},
        {ID_INSERT_SUN, ID_TOOLBAR_MORE_SHAPES, "Sun", "Draw Sun", 0},
        {ID_INSERT_MOON, ID_TOOLBAR_MORE_SHAPES, "Moon", "Draw Moon", 0},
        {ID_EDIT_INSERT_PAGE, 0, nullptr, "Insert a new page", 2},
    };
    // Away from every button first.
    QWidget* away = frame->statusBar();
    for (const auto& c : commands) {
        // This has to come before the trace below, because the row without a button has a null
        // tip.
        if (!c.barId)
            continue;
        SCOPED_TRACE(c.tip);
        QAction* action = frame->Commands()->FindAction(c.id);
        ASSERT_NE(action, nullptr);
        // The pointer has to be moved onto the widget the bar made for the action, since an action
        // has no geometry of its own. The result is null if the action is not on this bar.
        QWidget* button = frame->GetToolBar(c.barId)->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        // Starting each round off the buttons makes the next move a real entry into the button,
        // and waiting for "Ready" ensures that the prompt seen afterwards is not left over from
        // the row before.
        QTest::mouseMove(away, away->rect().center());
        EXPECT_TRUE(shows(QStringLiteral("Ready"))) << message().toStdString();
        QTest::mouseMove(button, button->rect().center());
        EXPECT_TRUE(shows(QString::fromLatin1(c.status))) << message().toStdString();
        const QString tip = QString::fromLatin1(c.tip);
        // A tool tip opens after a delay, so it is polled as well. Visibility alone would not do,
        // as a tip with another text could be showing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == tip; }))
            << QToolTip::text().toStdString();
        QTest::mouseMove(away, away->rect().center());
        EXPECT_TRUE(shows(QStringLiteral("Ready"))) << message().toStdString();
        QToolTip::hideText();
        // Hiding is not immediate either. Without this wait the next row could start while the old
        // tip is still on screen.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }

    // The menu items, in the menus opened from the menu bar.
    for (const auto& c : commands) {
        SCOPED_TRACE(c.status);
        QMenuBar* bar = frame->menuBar();
        // The menu-bar entry is kept beside the item because the menu has to be opened through it
        // before the item can be pointed at.
        QList<std::pair<QAction*, QAction*>> items; // menu-bar entry, item
        for (QAction* a : bar->actions())
            for (QAction* entry : a->menu() ? a->menu()->actions() : QList<QAction*>())
                if (entry->data().toInt() == c.id)
                    items.append(std::make_pair(a, entry));
        // For commands with no menu entry the expected count is 0: the check then proves their
        // absence from these menus and the loop below does nothing. Insert New Page must give 2,
        // one each from Edit and Insert.
        ASSERT_EQ(items.size(), c.menuItems);
        for (const auto& [top, item] : items) {
            SCOPED_TRACE(item->text().toStdString());
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
            QMenu* menu = top->menu();
            // The popup must be on screen before the pointer is moved over it; the item's position
            // is taken from the opened menu.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QTest::mouseMove(menu, menu->actionGeometry(item).center());
            EXPECT_TRUE(shows(QString::fromLatin1(c.status))) << message().toStdString();
            // One Escape goes to the menu and one to the menu bar, so that no open menu or active
            // entry is left to disturb the click on the next one.
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(bar, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
            EXPECT_TRUE(shows(QStringLiteral("Ready"))) << message().toStdString();
        }
    }
}

TEST_F(BareFrameTest, ToolbarTogglesShowHideAndDockTheBarsAgain)
{
    CommandRouter* commands = frame.Commands();
    QToolBar* shapes = frame.GetToolBar(130);
    QToolBar* actions = frame.GetToolBar(248);
    QToolBar* standard = frame.GetToolBar(59392);
    QToolBar* formatting = frame.GetToolBar(255);

    // The user moved bars about; View > Toolbars > Shapes hides Shapebar and
    // puts every bar back in its place.
    frame.addToolBar(Qt::TopToolBarArea, actions);
    frame.addToolBar(Qt::BottomToolBarArea, standard);
    frame.addToolBar(Qt::RightToolBarArea, formatting);
    // This single command has two effects to check: Shapebar is hidden, and the three bars moved
    // above return to their first areas although they are not the bar being toggled.
    EXPECT_TRUE(commands->Execute(ID_VIEW_SHAPES_BAR));
    EXPECT_TRUE(shapes->isHidden());
    EXPECT_EQ(frame.toolBarArea(actions), Qt::BottomToolBarArea);
    EXPECT_EQ(frame.toolBarArea(standard), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(formatting), Qt::TopToolBarArea);
    // The actions are refreshed before their check marks are read, here and after the toggles
    // below. The bar itself is tested directly after the command, without a refresh.
    commands->UpdateAll();
    EXPECT_TRUE(commands->FindAction(ID_VIEW_SHAPES_BAR)->isEnabled());
    EXPECT_FALSE(commands->FindAction(ID_VIEW_SHAPES_BAR)->isChecked());

    // The bar's own id toggles it back.
    EXPECT_TRUE(commands->Execute(ID_VIEW_SHAPES_BAR_ALT));
    EXPECT_FALSE(shapes->isHidden());
    commands->UpdateAll();
    EXPECT_TRUE(commands->FindAction(ID_VIEW_SHAPES_BAR)->isChecked());

    // Each toggle and its check, by the menu id and the bar id.
    const struct {
        int menuId;
        int altId;
        QToolBar* bar;
    } toggles[] = {
        {ID_VIEW_FORMATTING_BAR, ID_VIEW_FORMATTING_BAR_ALT, formatting},
        {ID_VIEW_ACTIONS_BAR, ID_VIEW_ACTIONS_BAR_ALT, actions},
        {ID_VIEW_TOOLBAR, ID_VIEW_STANDARD_BAR, standard},
    };
    // The menu id hides the bar and the bar id shows it again, so one round proves that both ids
    // act on the same bar and leaves it visible for the next row.
    for (const auto& t : toggles) {
        EXPECT_TRUE(commands->Execute(t.menuId));
        EXPECT_TRUE(t.bar->isHidden()) << t.menuId;
        commands->UpdateAll();
        EXPECT_FALSE(commands->FindAction(t.menuId)->isChecked()) << t.menuId;
        // The second id is queried through the frame's update handler directly, with a command
        // object of its own. While the bar is hidden the handler must claim the id and report it
        // as unchecked, just like the menu id.
        CCmdUI alt(t.altId);
        EXPECT_TRUE(frame.OnUpdateCmdUI(alt));
        EXPECT_EQ(alt.m_nCheck, 0) << t.altId;
        EXPECT_TRUE(commands->Execute(t.altId));
        EXPECT_FALSE(t.bar->isHidden()) << t.altId;
        commands->UpdateAll();
        EXPECT_TRUE(commands->FindAction(t.menuId)->isChecked()) << t.menuId;
    }

    // The plain Standard toggle (59392) leaves the other bars where they are.
    frame.addToolBar(Qt::TopToolBarArea, actions);
    // Actions was moved to the top just before and must stay there, whereas the Shapes toggle
    // earlier in this test sent it back to the bottom.
    commands->Execute(ID_VIEW_TOOLBAR);
    EXPECT_EQ(frame.toolBarArea(actions), Qt::TopToolBarArea);
    // The second run shows Standard again, so the test goes on with the bar restored.
    commands->Execute(ID_VIEW_TOOLBAR);

    // The status bar toggle.
    commands->Execute(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame.statusBar()->isHidden());
    commands->UpdateAll();
    EXPECT_FALSE(commands->FindAction(ID_VIEW_STATUS_BAR)->isChecked());
    commands->Execute(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame.statusBar()->isHidden());
}

TEST_F(BareFrameTest, StatusBarPanesShowTheirTextsAndWidths)
{
    const struct {
        int id;
        const char* text;
        int width;   // 0: sized to its text
    } panes[] = {
        {ID_INDICATOR_DESIGN_AREA, "Design Area", 150}, {ID_INDICATOR_XY, "x,y", 150},
        {ID_INDICATOR_SIZE, "Size", 150}, {ID_INDICATOR_ZOOM, "Zoom", 80},
        {ID_INDICATOR_CAPS, "CAP", 0}, {ID_INDICATOR_NUM, "NUM", 0},
    };
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Ready"));
    // The status bar may hold other labels, so the indicator panes are recognised by their paneId
    // property. The loop below uses this list by index, which relies on the labels being found in
    // pane order.
    QList<QLabel*> labels;
    for (QLabel* l : frame.statusBar()->findChildren<QLabel*>())
        if (l->property("paneId").isValid())
            labels << l;
    ASSERT_EQ(labels.size(), 6);
    // The message pane is the left neighbour of the first indicator, so the order check starts
    // from its right edge.
    int previousRight = frame.GetItemRect(0).right();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(panes[i].text);
        EXPECT_EQ(frame.GetPaneText(panes[i].id), QString::fromLatin1(panes[i].text));
        // Index 0 belongs to the message pane, so indicator i is at index i + 1: Design Area at 1,
        // Size at 3, NUM at 6. The id and the index must reach the same text.
        EXPECT_EQ(frame.GetPaneText(i + 1), QString::fromLatin1(panes[i].text));
        const QRect r = frame.GetItemRect(i + 1);
        if (panes[i].width)
            EXPECT_EQ(r.width(), panes[i].width);
        else
            EXPECT_GE(r.width(), labels[i]->fontMetrics().horizontalAdvance(QString::fromLatin1(panes[i].text)));
        // Panes in order, left to right, after the message pane.
        EXPECT_GT(r.left(), previousRight);
        previousRight = r.right();
    }

    // Texts by id or by index; a text too long for its pane widens it.
    frame.SetPaneText(ID_INDICATOR_ZOOM, QStringLiteral("Zoom: 75%"));
    // Written by id and read by index: Zoom is the fourth indicator, so it is pane 4. The next
    // call goes the other way and writes pane 1 by index.
    EXPECT_EQ(frame.GetPaneText(4), QStringLiteral("Zoom: 75%"));
    frame.SetPaneText(1, QStringLiteral("Print size: 8.50 x 11.00 inch, and some more words"));
    // The layout has to run before the new width can be measured; the text alone does not move the
    // panes.
    QCoreApplication::processEvents();
    EXPECT_GT(frame.GetItemRect(1).width(), 150);

    // A passing message (a menu item's prompt) gives way to "Ready".
    frame.statusBar()->showMessage(QStringLiteral("Insert a new page"));
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Insert a new page"));
    frame.statusBar()->clearMessage();
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Ready"));
}

TEST_F(BareFrameTest, AcceleratorsTriggerTheirCommands)
{
    // The table has 20 keys for 16 commands, as Undo, Cut, Copy and Paste have two keys each. Both
    // keys of a pair must reach the same action.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int id;
    } keys[] = {
        {Qt::Key_N, Qt::ControlModifier, ID_FILE_NEW},
        {Qt::Key_O, Qt::ControlModifier, ID_FILE_OPEN},
        {Qt::Key_S, Qt::ControlModifier, ID_FILE_SAVE},
        {Qt::Key_P, Qt::ControlModifier, ID_FILE_PRINT},
        {Qt::Key_I, Qt::ControlModifier, ID_FILE_SAVE_AS_IMAGE},
        {Qt::Key_Z, Qt::ControlModifier, ID_EDIT_UNDO},
        {Qt::Key_Backspace, Qt::AltModifier, ID_EDIT_UNDO},
        {Qt::Key_Y, Qt::ControlModifier, ID_EDIT_REDO},
        {Qt::Key_X, Qt::ControlModifier, ID_EDIT_CUT},
        {Qt::Key_Delete, Qt::ShiftModifier, ID_EDIT_CUT},
        {Qt::Key_C, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_Insert, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_V, Qt::ControlModifier, ID_EDIT_PASTE},
        {Qt::Key_Insert, Qt::ShiftModifier, ID_EDIT_PASTE},
        {Qt::Key_F1, Qt::NoModifier, ID_HELP_CONTENTS},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, ID_EDIT_INSERT_PAGE},
        {Qt::Key_Equal, Qt::ControlModifier, ID_VIEW_ZOOM_IN},
        {Qt::Key_Minus, Qt::ControlModifier, ID_VIEW_ZOOM_OUT},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, ID_MOVE_ONE_STEP_FRONT},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, ID_MOVE_ONE_STEP_BACK},
    };
    // All listed actions are enabled again for each key, because a disabled action ignores its
    // shortcut and running a command may change the states. Enabling them all also gives a wrong
    // action the chance to fire and be noticed.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.id);
        QAction* action = frame.Commands()->FindAction(k.id);
        ASSERT_NE(action, nullptr);
        // Nothing handles these in a bare frame: enable them to see the keys.
        for (const auto& other : keys)
            frame.Commands()->FindAction(other.id)->setEnabled(true);
        // Counts by command id, starting from zero for each key. Comparing the whole map demands
        // one run of the expected command and none of the others, so Ctrl+Shift+N must not also
        // run ID_FILE_NEW.
        QMap<int, int> fired;
        QList<QMetaObject::Connection> spies;
        // Ids with two keys occur twice in the table but must be connected once. A second
        // connection would count a single Ctrl+Z as two runs of Undo.
        QSet<int> watched;
        for (const auto& other : keys) {
            const int id = other.id;
            if (watched.contains(id))
                continue;
            watched.insert(id);
            // The id is captured by value because the lambda runs after this pass of the loop has
            // ended, while the map is captured by reference to collect the counts.
            spies << QObject::connect(frame.Commands()->FindAction(id), &QAction::triggered, [&fired, id]() { ++fired[id]; });
        }
        QTest::keyClick(&frame, k.key, k.mods);
        // The connections refer to this round's map, so they are cut before it goes out of scope.
        // This also keeps the handlers from adding up from key to key.
        for (const auto& c : spies)
            QObject::disconnect(c);
        EXPECT_EQ(fired, (QMap<int, int>{{k.id, 1}}));
    }
}

TEST(MainFramePlacement, DefaultsFitTheScreen)
{
    // The expected size is 14/15 of the screen, cut to whole pixels: 1024 gives 955.7 and so 955,
    // 768 gives 716.8 and so 716, while 1080 gives exactly 1008. The window is not centred: on the
    // smaller screen 19 pixels stay free on the left and 50 on the right.
    EXPECT_EQ(CMainFrame::DefaultWindowRect(QSize(1024, 768)), QRect(19, 14, 955, 716));
    EXPECT_EQ(CMainFrame::DefaultWindowRect(QSize(1920, 1080)), QRect(37, 21, 1792, 1008));
}

TEST(MainFramePlacement, StoredRectanglesAreMadeToFitTheDesktop)
{
    const QSize desktop(1024, 768);
    // Each axis is fitted on its own. Too large a size becomes the desktop less 10, placed at 5
    // (1024 gives 1014). A rectangle past the far edge is centred: (1024 - 800) / 2 = 112 and (768
    // - 600) / 2 = 84. A start off the left or top moves to 0. The minimum of 500 x 550 applies
    // before centring, so the last case gives (1024 - 500) / 2 = 262 and not the 362 of its stored
    // width, while y stays at 10 because 10 + 550 still fits.
    const struct {
        QRect stored;
        QRect expected;
        const char* what;
    } cases[] = {
        {QRect(40, 30, 800, 600), QRect(40, 30, 800, 600), "fits as it is"},
        {QRect(40, 30, 1300, 600), QRect(5, 30, 1014, 600), "wider than the desktop"},
        {QRect(40, 30, 800, 900), QRect(40, 5, 800, 758), "taller than the desktop"},
        {QRect(600, 400, 800, 600), QRect(112, 84, 800, 600), "past the right and bottom edges: centred"},
        {QRect(-5000, -300, 800, 600), QRect(0, 0, 800, 600), "off the left and top"},
        {QRect(10, 10, 300, 200), QRect(10, 10, 500, 550), "smaller than the window can be"},
        {QRect(900, 10, 300, 200), QRect(262, 10, 500, 550), "too small and off the right edge"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::FitWindowRect(c.stored, desktop), c.expected) << c.what;
}

TEST(MainFramePlacement, ClosingStoresAtLeastTheSmallestSize)
{
    // Width and height are raised separately, to 770 and 530. The origin is judged apart from the
    // size: slightly off screen, as with (-10, -5), it is kept, but at (-20, -11) it is replaced
    // by (10, 10).
    EXPECT_EQ(CMainFrame::WindowRectToStore(QRect(30, 40, 600, 500)), QRect(30, 40, 770, 530));
    EXPECT_EQ(CMainFrame::WindowRectToStore(QRect(-20, -11, 900, 700)), QRect(10, 10, 900, 700));
    EXPECT_EQ(CMainFrame::WindowRectToStore(QRect(-10, -5, 900, 700)), QRect(-10, -5, 900, 700));
}

TEST_F(MainFrameTest, FirstStartWritesTheDefaultPlacementAndCloseStoresTheWindow)
{
    // The full geometry of the primary screen, which the expected rectangles below are worked out
    // from, so the test does not depend on one screen size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    {
        // Proves that this really is a first start. With an Options section already present the
        // frame could take its placement from there.
        ASSERT_FALSE(Settings::HasProfileSection(QStringLiteral("Options")));
        CMainFrame frame(nullptr);
        ASSERT_TRUE(frame.LoadFrame());
        const QRect initial = CMainFrame::DefaultWindowRect(screen);
        // On a small screen the default can fall below the minimum, so the larger value is
        // expected in each direction. On a height of 480, for example, the default is 448 and the
        // window gets 550.
        EXPECT_EQ(frame.size(), initial.size().expandedTo(QSize(500, 550)));
        EXPECT_EQ(frame.minimumSize(), QSize(500, 550));
        // The four values are written at once.
        EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cx"), -1), initial.width());
        EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cy"), -1), initial.height());
        EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_x"), -1), initial.x());
        EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_y"), -1), initial.y());

        // The window cannot be made smaller than 500 x 550.
        frame.show();
        frame.resize(400, 300);
        EXPECT_EQ(frame.size(), QSize(500, 550));
        // Closing stores at least 770 x 530.
        frame.move(30, 20);
        EXPECT_TRUE(frame.close());
    }
    // The window was 500 x 550 when it closed. The width is raised to 770, while the height
    // already exceeds 530 and is stored as it is.
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cx"), -1), 770);
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cy"), -1), 550);

    // Stored values come back, made to fit the screen.
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("cs_x"), 20);
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("cs_y"), 15);
    // Only the width is too large. It is cut to the screen less 10 and moves x from 20 to 5, while
    // y and height come back unchanged. For that the screen must be at least 15 + 560 = 575 pixels
    // high.
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cx"), screen.width() + 100);
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("cs_cy"), 560);
    CMainFrame again(nullptr);
    ASSERT_TRUE(again.LoadFrame());
    EXPECT_EQ(again.size(), QSize(screen.width() - 10, 560));
    EXPECT_EQ(again.pos(), QPoint(5, 15));

    // A value that is missing or no number leaves the defaults.
    Settings::WriteProfileString(QStringLiteral("Options"), QStringLiteral("cs_cy"), QStringLiteral("tall"));
    // One unreadable value discards the whole stored set. The usable width in cs_cx would have
    // given the screen less 10, but the default width is expected.
    CMainFrame damaged(nullptr);
    ASSERT_TRUE(damaged.LoadFrame());
    EXPECT_EQ(damaged.size(), CMainFrame::DefaultWindowRect(screen).size().expandedTo(QSize(500, 550)));
}

TEST_F(BareFrameTest, PropertiesBarDocksRightAndClosingOnlyHidesIt)
{
    // The frame holds this pointer for as long as it lives, so hiding the bar must not delete it
    // or replace it.
    CPropFrame* bar = frame.m_pPropFrame;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(bar->m_nInitialKind, 99);
    EXPECT_EQ(frame.dockWidgetArea(bar), Qt::RightDockWidgetArea);
    EXPECT_EQ(bar->allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_TRUE(bar->isVisible());
    // The preferred size depends on where the bar is: tall at the side, 225 x 300 in the bottom
    // row and 225 x 355 when floating. The same call is repeated after each move further down.
    EXPECT_EQ(bar->sizeHint(), QSize(235, 850));
    EXPECT_TRUE(bar->features() & QDockWidget::DockWidgetClosable);

    // The close box hides the bar; it stays the same object.
    EXPECT_FALSE(bar->close());
    // close() returned false, so the close event was refused, and yet the bar is hidden. The
    // caller therefore cannot take false to mean that nothing happened.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(frame.m_pPropFrame, bar);
    bar->show();
    EXPECT_TRUE(bar->isVisible());
    frame.HidePropertiesBar();
    EXPECT_TRUE(bar->isHidden());

    // Its sizes docked in a row and floating.
    bar->show();
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    EXPECT_EQ(bar->sizeHint(), QSize(225, 300));
    bar->setFloating(true);
    EXPECT_EQ(bar->sizeHint(), QSize(225, 355));
    // Floating must also apply the preferred size, not just report it.
    EXPECT_EQ(bar->size(), QSize(225, 355));
}

TEST_F(BareFrameTest, ProgressBarFillsTheMessagePaneAfterItsText)
{
    // Gives the message pane plenty of room; the events are processed so that the panes have their
    // final geometry before the bar is placed in one.
    frame.resize(1000, 700);
    QCoreApplication::processEvents();
    frame.BeginProgress(9);
    ASSERT_TRUE(frame.m_wndProgress.IsCreated());
    QProgressBar* bar = frame.m_wndProgress.GetControl();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), frame.statusBar());
    EXPECT_EQ(bar->maximum(), 9);
    const QRect pane = frame.GetItemRect(0);
    // Without text the bar takes the whole pane, less a tenth of its height
    // above and below.
    EXPECT_EQ(bar->geometry().left(), pane.left());
    // The right edges are compared as x + width on both sides, the first position past the
    // rectangle. QRect::right() is one less than that.
    EXPECT_EQ(bar->geometry().x() + bar->geometry().width(), pane.x() + pane.width());
    // The division drops the remainder: a pane 23 pixels high leaves a margin of 2.
    EXPECT_EQ(bar->geometry().top(), pane.top() + pane.height() / 10);

    frame.m_wndProgress.SetText(QStringLiteral("Processing"));
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Processing"));
    // The text is measured with the status bar's own font, since the bar's start depends on it.
    // The gap is four spaces wide: a text of 64 pixels with spaces of 4 puts the bar 64 + 16 = 80
    // pixels into the pane.
    const QFontMetrics fm(frame.statusBar()->font());
    EXPECT_EQ(bar->geometry().left(),
              pane.left() + fm.horizontalAdvance(QStringLiteral("Processing")) + 4 * fm.horizontalAdvance(QLatin1Char(' ')));
    // A passing message ends on the progress text, not on "Ready".
    frame.statusBar()->showMessage(QStringLiteral("tip"));
    frame.statusBar()->clearMessage();
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Processing"));

    // Each step must return true, meaning the work may go on, and moves the position by one, from
    // 0 to 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frame.StepProgress());
    EXPECT_EQ(frame.m_wndProgress.GetPos(), 3);
    frame.m_wndProgress.SetPos(8);
    EXPECT_EQ(bar->value(), 8);

    frame.m_wndProgress.Clear();
    // Pending events are run first, so that a control deleted later than the call to Clear is gone
    // when the status bar is searched.
    ProcessEvents();
    EXPECT_FALSE(frame.m_wndProgress.IsCreated());
    EXPECT_TRUE(frame.statusBar()->findChildren<QProgressBar*>().isEmpty());
    EXPECT_EQ(frame.GetPaneText(0), QStringLiteral("Ready"));
    // The progress operations do nothing without a bar.
    frame.m_wndProgress.StepIt();
    // With the bar cleared the new position must not be remembered: GetPos gives 0 afterwards, not
    // 3.
    frame.m_wndProgress.SetPos(3);
    EXPECT_EQ(frame.m_wndProgress.GetPos(), 0);

    // A bar in another pane gives that pane its text back.
    ASSERT_TRUE(frame.m_wndProgress.Create(QStringLiteral("Saving"), 50, 4, true, 3));
    EXPECT_EQ(frame.GetPaneText(3), QStringLiteral("Saving"));
    const QRect sizePane = frame.GetItemRect(3);
    const QRect placed = frame.m_wndProgress.GetControl()->geometry();
    // The text stands in front of the bar here too, so the check is that the bar does not run past
    // the right edge of its pane.
    EXPECT_LE(placed.x() + placed.width(), sizePane.x() + sizePane.width());
    frame.m_wndProgress.Clear();
    // Pane 3 returns to its own caption. "Ready" belongs to the message pane alone.
    EXPECT_EQ(frame.GetPaneText(3), QStringLiteral("Size"));
}

TEST(ProgressBarWithoutFrame, CreateFailsAndTheRestDoesNothing)
{
    // No main frame exists in this test, so there is no status bar to put a control into. Create
    // must report that, and the calls after it must get by without a control.
    CProgressBar progress;
    EXPECT_FALSE(progress.Create(QStringLiteral("Processing"), 100, 10));
    progress.StepIt();
    progress.SetPos(4);
    progress.SetText(QStringLiteral("x"));
    progress.Clear();
    EXPECT_FALSE(progress.IsCreated());
}

TEST_F(MainFrameTest, NothingClosesWhileAnExportRuns)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_EQ(app.GetDocuments().size(), 1);
    CChildFrame* child = frame->GetActiveFrame();
    ASSERT_NE(child, nullptr);

    // From here until the progress is cleared every way of closing tried below must be refused.
    // The child and the document are used again afterwards, so a close that got through would
    // leave the test with dead pointers.
    frame->BeginProgress(5);
    // File > Close, the publication window's close box, a close that arrives
    // while the progress pumps, and the main window's close: all refused.
    frame->Commands()->Execute(ID_FILE_CLOSE);
    EXPECT_FALSE(child->close());
    // Posted events wait in the queue, unlike the direct close() calls, and Qt takes ownership of
    // them. They stand for a user who clicks a close box in the middle of the export, when the
    // step below handles events.
    QCoreApplication::postEvent(child, new QCloseEvent);
    QCoreApplication::postEvent(frame, new QCloseEvent);
    EXPECT_TRUE(frame->StepProgress());
    EXPECT_FALSE(frame->close());
    // Closing through the application bypasses the windows' close boxes, so it has to respect the
    // running progress as well.
    app.CloseAllDocuments();
    ProcessEvents();
    EXPECT_EQ(app.GetDocuments().size(), 1);
    EXPECT_TRUE(frame->isVisible());
    // The refusal is silent: no question or warning may have been put to the user.
    EXPECT_TRUE(boxes.Requests().isEmpty());

    // Afterwards closing works again.
    frame->m_wndProgress.Clear();
    frame->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    EXPECT_TRUE(app.GetDocuments().isEmpty());
}

// Closing a publication leaves nothing of it on show: the Properties bar
// goes back to its blank page (and lets go of the publication) and the
// status-bar panes to their captions.
TEST_F(MainFrameTest, ClosingAPublicationClearsThePropertiesBarAndTheStatusPanes)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    CChildFrame* child = frame->GetActiveFrame();
    ASSERT_NE(child, nullptr);
    CLumettoView* view = child->GetDesignView();
    CLumettoDoc* doc = child->GetDocument();
    // The pointers are checked together, in this order, because the sheet is reached through the
    // Properties bar.
    ASSERT_TRUE(view && doc && frame->m_pPropFrame && frame->m_pPropFrame->m_pSheet);
    CModelessPropSheet* sheet = frame->m_pPropFrame->m_pSheet;
    ProcessEvents();

    // A shape selected with a click: its pages and its size are shown.
    auto* box = new CRectangle(QPoint(150, 150), QPoint(350, 250));
    // The shape goes straight into the document's list and not through an insert command, so its
    // page number is set by hand.
    box->m_nPage = 1;
    doc->m_elements.append(box);
    // The middle of the shape in the view's logical coordinates, halfway between (150, 150) and
    // (350, 250), is turned into a viewport position for the mouse.
    const QPoint at = view->ClientLPtoDP(QPoint(250, 200));
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A further move of one pixel gives the view a mouse position to report while the shape is
    // selected, so that the panes are filled before they are checked.
    QTest::mouseMove(view->viewport(), at + QPoint(1, 1));
    ProcessEvents();
    ASSERT_EQ(doc->m_selection, QList<CElement*>{box});
    // Together with the pane check below this proves that there is something to clear. Without it
    // the final checks could pass on a bar and panes that never changed.
    ASSERT_NE(sheet->GetActivePage(), &sheet->m_pageBlank);
    const struct {
        int id;
        const char* caption;
    } panes[] = {
        {ID_INDICATOR_DESIGN_AREA, "Design Area"},
        {ID_INDICATOR_XY, "x,y"},
        {ID_INDICATOR_SIZE, "Size"},
        {ID_INDICATOR_ZOOM, "Zoom"},
    };
    for (const auto& p : panes)
        ASSERT_NE(frame->GetPaneText(p.id), QString::fromLatin1(p.caption)) << p.caption;

    // An unmodified publication closes without a question about saving; the recorder confirms at
    // the end that none came up.
    doc->SetModifiedFlag(false);
    frame->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    ASSERT_TRUE(app.GetDocuments().isEmpty());
    EXPECT_EQ(sheet->GetActivePage(), &sheet->m_pageBlank);
    // The pages shown for the shape must be removed, not merely left inactive, so the blank page
    // is the single one remaining.
    EXPECT_EQ(sheet->GetPageCount(), 1);
    EXPECT_EQ(sheet->GetDocument(), nullptr);
    for (const auto& p : panes)
        EXPECT_EQ(frame->GetPaneText(p.id), QString::fromLatin1(p.caption)) << p.caption;
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

// The publication's name shows once in the frame's title, maximised or not.
TEST_F(MainFrameTest, TheTitleNamesThePublicationOnce)
{
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    CChildFrame* child = frame->GetActiveFrame();
    ASSERT_NE(child, nullptr);
    CLumettoDoc* doc = child->GetDocument();
    ProcessEvents();
    const QString base = QStringLiteral("Quendry Pressmoor - ");
    // While the window is maximised the exact form of the title is left open: it must start with
    // the program's part and contain the name one time. The normal state is compared in full.
    const auto check = [&](const QString& name) {
        const QString title = frame->windowTitle();
        EXPECT_TRUE(title.startsWith(base)) << title.toStdString();
        EXPECT_EQ(title.count(name), 1) << title.toStdString();
    };
    // The publication is expected to open maximised, which makes the first check cover that state
    // before it is restored and maximised again.
    ASSERT_TRUE(child->isMaximized());
    check(doc->GetTitle());

    child->showNormal();
    ProcessEvents();
    EXPECT_EQ(frame->windowTitle(), base + doc->GetTitle());

    child->showMaximized();
    ProcessEvents();
    check(doc->GetTitle());

    // Renamed while maximised (Save As): the new name, once.
    doc->SetTitle(QStringLiteral("Harbour Menu"));
    // The rename must reach the frame's title without the window being activated or resized in
    // between.
    ProcessEvents();
    check(QStringLiteral("Harbour Menu"));
    child->showNormal();
    ProcessEvents();
    EXPECT_EQ(frame->windowTitle(), base + QStringLiteral("Harbour Menu"));

    doc->SetModifiedFlag(false);
    frame->Commands()->Execute(ID_FILE_CLOSE);
    ProcessEvents();
    // With no publication the separator goes too, so the title has no trailing dash.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quendry Pressmoor"));
}

TEST(EnableAndCheckHelper, DisablesOrEnablesWithTheCheck)
{
    CCmdUI off(245);
    // A disabled command gets no check at all: the value 1 is passed in but m_bCheckSet stays
    // false. When enabled, the same value arrives in m_nCheck.
    EnableAndCheck(&off, false, 1);
    EXPECT_FALSE(off.m_bEnabled);
    EXPECT_FALSE(off.m_bCheckSet);
    CCmdUI on(246);
    EnableAndCheck(&on, true, 1);
    EXPECT_TRUE(on.m_bEnabled);
    EXPECT_EQ(on.m_nCheck, 1);
    // A null command object must be tolerated. There is no result to compare, so the check is that
    // the call returns.
    EnableAndCheck(nullptr, true, 0);
}
