// The main frame's menus, toolbars, status bar and accelerators.

#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/ToolbarIcons.h"
#include "document/CLumettoDoc.h"
#include "document/PropertiesPaneLink.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace Cmd;

namespace {
// Menu tables: a command, a separator, the start and end of a submenu, and
// the places of the recent-file list and the window list.
enum : int { kSeparator = 0, kPopup = -1, kEnd = -2, kRecentFiles = -3, kWindowList = -4 };

// One row of a menu table. The id is either a command or one of the markers above, so no command
// may have an id from 0 down to -4. Separators, submenu ends and the two list places carry a null
// text; commands and submenus need one. BuildMenus walks the rows.
struct MenuEntry {
    int id;
    // "&" marks the access key, and "&&" shows a plain "&". What follows a tab is only the key
    // name shown beside the entry; the key itself is bound in SetAccelerators, so both have to be
    // changed together.
    const char* text;
};

// Items that both menus have.
constexpr MenuEntry kViewBars[] = {
    {kPopup, "&Toolbars"},
    {ID_VIEW_TOOLBAR, "&Standard"},
    {ID_VIEW_SHAPES_BAR, "S&hapes"},
    {ID_VIEW_FORMATTING_BAR, "&Formatting"},
    {ID_VIEW_ACTIONS_BAR, "&Actions"},
    {kEnd, nullptr},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
};

// Used by both Help menus. As the texts are the same each time, both menus can show the same
// action for a command, with no second one to mirror.
constexpr MenuEntry kHelp[] = {
    {ID_HELP_CONTENTS, "&Open Help Contents\tF1"},
    {kSeparator, nullptr},
    {ID_HELP_VISIT_ONLINE, "Visit Quendry &Systems Online"},
    {ID_HELP_GUIDE_ONLINE, "View Step-by-step &Guide Online"},
    {ID_HELP_VIDEO_TOUR, "Take a Video &Tour Online"},
    {ID_HELP_FORUM, "Visit Online &Forum"},
    {kSeparator, nullptr},
    {ID_APP_ABOUT, "&About Pressmoor"},
};

// Menu 128: no publication open.
constexpr MenuEntry kFile128[] = {
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {kSeparator, nullptr},
    {ID_FILE_EXPLORE_SAMPLES, "Explore Samples..."},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {kSeparator, nullptr},
    {kRecentFiles, nullptr},
    {kSeparator, nullptr},
    {ID_APP_EXIT, "E&xit"},
};

// Menu 129: a publication is open.
constexpr MenuEntry kFile129[] = {
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_CLOSE, "&Close"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {kSeparator, nullptr},
    {ID_FILE_SAVE_AS_TEMPLATE, "Save As &Template..."},
    {ID_FILE_SAVE_AS_IMAGE, "Save As &Image...\tCtrl + I"},
    {ID_FILE_EXPORT_PDF, "E&xport As PDF..."},
    {kSeparator, nullptr},
    {ID_FILE_DATABASE_SETTINGS, "&Database Settings..."},
    {ID_FILE_VIEW_DATABASE_DATA, "Vie&w Database Data..."},
    {kSeparator, nullptr},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view..."},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {kSeparator, nullptr},
    {ID_FILE_EXPLORE_SAMPLES, "Explore Samples..."},
    {kSeparator, nullptr},
    {kRecentFiles, nullptr},
    {kSeparator, nullptr},
    {ID_APP_EXIT, "E&xit"},
};

// This table is filled before kInsert129, so ID_EDIT_INSERT_PAGE meets the text given here first.
// The differing text in the Insert menu then gets the second action.
constexpr MenuEntry kEdit129[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
    {kSeparator, nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {ID_EDIT_CLEAR_SELECTION, "C&lear Selection\tDel"},
    {ID_EDIT_DUPLICATE_SELECTION, "&Duplicate Selection"},
    {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
    {kSeparator, nullptr},
    {ID_EDIT_PROPERTIES, "Pr&operties..."},
    {kSeparator, nullptr},
    {kPopup, "Background &Image"},
    {ID_EDIT_SELECT_BACKGROUND_IMAGE, "Select &Background Image..."},
    {ID_EDIT_REMOVE_BACKGROUND, "Re&move Background"},
    {kEnd, nullptr},
    {kPopup, "Bac&kground Color"},
    {ID_EDIT_SELECT_BACKGROUND_COLOR, "Select Background Color"},
    {ID_EDIT_REMOVE_BACKGROUND_COLOR, "Remove Background Color"},
    {kEnd, nullptr},
    {kSeparator, nullptr},
    {ID_EDIT_INSERT_PAGE, "Insert New Page"},
    {ID_EDIT_DELETE_PAGE, "Delete Current Page"},
    {kSeparator, nullptr},
    {ID_EDIT_CHANGE_PUBLICATION_SIZE, "Change Publication &Size..."},
};

// Joined after kViewBars to make the View menu of menu 129, which is why it starts with a
// separator: that line divides "Status Bar" from "Zoom".
constexpr MenuEntry kViewZoom129[] = {
    {kSeparator, nullptr},
    {kPopup, "&Zoom"},
    {ID_VIEW_ZOOM_25, "25%"},
    {ID_VIEW_ZOOM_50, "50%"},
    {ID_VIEW_ZOOM_75, "75%"},
    {ID_VIEW_ZOOM_100, "100%"},
    {ID_VIEW_ZOOM_150, "150%"},
    {ID_VIEW_ZOOM_200, "200%"},
    {ID_VIEW_ZOOM_300, "300%"},
    {kSeparator, nullptr},
    {ID_VIEW_ZOOM_IN, "&Zoom In\tCtrl+="},
    {ID_VIEW_ZOOM_OUT, "Z&oom Out\tCtrl+ -"},
    {kEnd, nullptr},
    {ID_VIEW_GRID, "&Grid"},
};

// The last entry is the Insert Page command of the Edit menu under another text, so BuildMenus
// makes a mirrored action for it. The key name is shown here, but the key belongs to the command's
// own action.
constexpr MenuEntry kInsert129[] = {
    {ID_INSERT_TEXT, "&Text"},
    {ID_INSERT_DBTEXT, "T&ext From Database..."},
    {ID_INSERT_PICTURE, "Photo or Cli&p-Art..."},
    {kSeparator, nullptr},
    {ID_INSERT_RECTANGLE, "&Rectangle"},
    {ID_INSERT_ROUND_RECTANGLE, "R&ound Rectangle"},
    {ID_INSERT_CIRCLE, "&Circle/Ellipse"},
    {ID_INSERT_DIAMOND, "&Diamond Shape"},
    {ID_INSERT_TRIANGLE, "Tria&ngle"},
    {kSeparator, nullptr},
    {ID_INSERT_LINE, "&Straight Line"},
    {ID_INSERT_FREEFORM_LINE, "&Freeform Line"},
    {ID_INSERT_CLOSED_CURVE, "C&losed Curve"},
    {kSeparator, nullptr},
    {ID_INSERT_BACKGROUND, "&Background..."},
    {ID_EDIT_INSERT_PAGE, "New Page...\tCtrl+Shift+N"},
};

// Submenus are flat runs between kPopup and kEnd. Each kPopup needs its own kEnd, because the fill
// step in BuildMenus searches for it and goes on behind it.
constexpr MenuEntry kTools129[] = {
    {kPopup, "Group &Align"},
    {ID_ALIGN_LEFT, "&Left"},
    {ID_ALIGN_RIGHT, "&Right"},
    {ID_ALIGN_CENTER, "&Center"},
    {ID_ALIGN_TOP, "&Top"},
    {ID_ALIGN_BOTTOM, "&Bottom"},
    {ID_ALIGN_MIDDLE, "&Middle"},
    {kEnd, nullptr},
    {kPopup, "Group Re&size"},
    {ID_SAME_WIDTH, "Make Same &Width"},
    {ID_SAME_HEIGHT, "Make Same &Height"},
    {ID_SAME_SIZE, "&Same Width && Height"},
    {kEnd, nullptr},
    {kPopup, "Mo&ve To"},
    {ID_MOVE_TO_FRONT, "&Front"},
    {ID_MOVE_TO_BACK, "&Back"},
    {ID_MOVE_ONE_STEP_FRONT, "&One Step Front\tCtrl+Shift+F"},
    {ID_MOVE_ONE_STEP_BACK, "One Step Bac&k\tCtrl+Shift+B"},
    {kEnd, nullptr},
    {kSeparator, nullptr},
    {ID_LOCK, "&Lock"},
    {ID_UNLOCK, "&Unlock"},
    {ID_LOCK_ALL, "Lo&ck All"},
    {ID_UNLOCK_ALL, "U&nlock All"},
    {kSeparator, nullptr},
    {kPopup, "&Rotate"},
    {ID_ROTATE_CLOCKWISE, "Clock&wise"},
    {ID_ROTATE_ANTICLOCKWISE, "&Anti-Clockwise"},
    {kEnd, nullptr},
    {kPopup, "Text &Font"},
    {ID_TEXT_BOLD, "&Bold"},
    {ID_TEXT_ITALIC, "&Italics"},
    {ID_TEXT_UNDERLINE, "&Underlined"},
    {kEnd, nullptr},
    {ID_MERGE_DBTEXTS, "&Merge Selected DB-Texts"},
    {kSeparator, nullptr},
    {ID_TOOLS_CHECK_SPELLING, "C&heck Spelling..."},
    {kSeparator, nullptr},
    {ID_TOOLS_OPTIONS, "&Options..."},
};

// kWindowList has to stay last: FillWindowMenu appends the windows at the end of the menu, so a
// command placed after this row would still stand above them.
constexpr MenuEntry kWindow129[] = {
    {ID_WINDOW_CASCADE, "&Cascade"},
    {ID_WINDOW_TILE_HORZ, "&Tile"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons"},
    {kWindowList, nullptr},
};

// Toolbars: buttons in order with their names (0 is a separator).
struct Button {
    // 0 makes a separator; ToolBarButtons passes it on as 0 too.
    int id;
    // Offered to the command as its text and, through ToolTipText, used as the tool tip. A plain
    // "&" is therefore written "&&" here as well.
    const char* name;
};

constexpr Button kStandardButtons[] = {
    {ID_FILE_NEW, "New"}, {ID_FILE_OPEN, "Open"}, {ID_FILE_SAVE, "Save"}, {ID_FILE_EXPORT_PDF, "Export As PDF"},
    {0, nullptr},
    {ID_EDIT_CUT, "Cut"}, {ID_EDIT_COPY, "Copy"}, {ID_EDIT_PASTE, "Paste"},
    {0, nullptr},
    {ID_EDIT_CLEAR_SELECTION, "Clear Selection"},
    {0, nullptr},
    {ID_EDIT_UNDO, "Undo"}, {ID_EDIT_REDO, "Redo"}, {ID_FILE_PRINT, "Print"}, {ID_FILE_PRINT_PREVIEW, "Print Preview"},
    {0, nullptr},
    {ID_EDIT_PROPERTIES, "Properties"}, {ID_INSERT_BACKGROUND, "Background"},
    {0, nullptr},
    {ID_VIEW_ZOOM_IN, "Zoom In"}, {ID_VIEW_ZOOM_OUT, "Zoom Out"}, {ID_VIEW_GRID, "Grid"}, {ID_HELP_CONTENTS, "Help"},
    {0, nullptr},
    {ID_FILE_DATABASE_SETTINGS, "Set Database"}, {ID_FILE_VIEW_DATABASE_DATA, "View Data"},
};

// The pointer tool has a button here but no entry in the menu tables, unlike the shape and text
// commands beside it, which the Insert menu also has.
constexpr Button kShapeButtons[] = {
    {ID_TOOL_POINTER, "Mouse Pointer"}, {ID_INSERT_RECTANGLE, "Rectangle"},
    {ID_INSERT_ROUND_RECTANGLE, "Round Rectangle"}, {ID_INSERT_CIRCLE, "Circle/Ellipse"},
    {ID_INSERT_DIAMOND, "Diamond"}, {ID_INSERT_TRIANGLE, "Triangle"}, {ID_INSERT_CLOSED_CURVE, "Closed Curve"},
    {0, nullptr},
    {ID_INSERT_TEXT, "Text"}, {ID_INSERT_DBTEXT, "Text from database"}, {ID_INSERT_LINE, "Line"},
    {ID_INSERT_FREEFORM_LINE, "Freeform Line"}, {ID_INSERT_PICTURE, "Insert Picture"},
};

constexpr Button kMoreShapeButtons[] = {
    {ID_INSERT_ARROW_RIGHT, "Right Arrow"}, {ID_INSERT_ARROW_LEFT, "Left Arrow"},
    {ID_INSERT_CALLOUT_LEFT, "Left Callout"}, {ID_INSERT_CALLOUT_RIGHT, "Right Callout"},
    {ID_INSERT_SKEWED_RECTANGLE, "Skewed Rectangle"},
    {0, nullptr},
    {ID_INSERT_EXPLOSION, "Explosion"}, {ID_INSERT_STAR, "Star"}, {ID_INSERT_SUN, "Sun"}, {ID_INSERT_MOON, "Moon"},
};

constexpr Button kActionButtons[] = {
    {ID_LOCK, "Lock"}, {ID_UNLOCK, "Unlock"}, {ID_LOCK_ALL, "Lock All"}, {ID_UNLOCK_ALL, "Unlock All"},
    {0, nullptr},
    {ID_MOVE_TO_FRONT, "Move To Front"}, {ID_MOVE_TO_BACK, "Move To Back"},
};

constexpr Button kFormattingButtons[] = {
    {ID_TOOLS_CHECK_SPELLING, "Check spelling"},
    {0, nullptr},
    {ID_TEXT_BOLD, "Bold"}, {ID_TEXT_ITALIC, "Italic"}, {ID_TEXT_UNDERLINE, "Underline"},
    {0, nullptr},
    {ID_MERGE_DBTEXTS, "Merge Selected DB-Texts"},
    {0, nullptr},
    {ID_ALIGN_LEFT, "Align Left"}, {ID_ALIGN_RIGHT, "Align Right"}, {ID_ALIGN_TOP, "Align Top"},
    {ID_ALIGN_BOTTOM, "Align Bottom"},
    {0, nullptr},
    {ID_ROTATE_CLOCKWISE, "Rotate Clockwise"}, {ID_ROTATE_ANTICLOCKWISE, "Rotate Anti-Clockwise"},
    {ID_CENTER_HORIZONTALLY, "Center Horizontally"}, {ID_CENTER_VERTICALLY, "Center Vertically"},
    {ID_CENTER_BOTH, "Center Horizontally && Vertically"},
};

// What the status bar says while the pointer is on a command's menu item
// or button.
struct StatusText {
    // The command whose action gets the text. BuildMenus applies these rows before the prompts of
    // the document's tools, so a prompt that is not empty would replace a row with the same id.
    int id;
    const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {ID_FILE_DATABASE_SETTINGS, "Set your database"},
    {ID_FILE_VIEW_DATABASE_DATA, "View your linked data"},
    {ID_TOOLS_CHECK_SPELLING, "Check spelling of all your text"},
};

// The status text of a command's prompt: the part before the line break
// (the tool tip follows it), without trailing spaces.
QString PromptStatusText(const QString& prompt)
{
    // Without a line break section() returns the whole prompt, and an empty prompt stays empty.
    // For example "Draws a box. \nBox" gives "Draws a box. " here, and the loop below cuts it to
    // "Draws a box.".
    QString text = prompt.section(QLatin1Char('\n'), 0, 0);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Ties a toolbar's window id to its name and its button table. The buttons pointer refers to one
// of the constant tables above and owns nothing.
struct ToolBarInfo {
    int id;
    const char* name;
    const Button* buttons;
    // Counts the separators too, since they are rows of the table.
    int count;
};

// Takes the table by reference to an array so that N is deduced: kActionButtons has six buttons
// and one separator, which gives a count of 7. Buttons can be added to a table without a count to
// keep in step.
template <size_t N> constexpr ToolBarInfo Bar(int id, const char* name, const Button (&buttons)[N])
{
    return {id, name, buttons, int(N)};
}

// In the order they are made.
constexpr ToolBarInfo kToolBars[] = {
    Bar(ID_TOOLBAR_STANDARD, "Standard", kStandardButtons),
    Bar(ID_TOOLBAR_SHAPES, "Shapebar", kShapeButtons),
    Bar(ID_TOOLBAR_MORE_SHAPES, "More Shapebar", kMoreShapeButtons),
    Bar(ID_TOOLBAR_ACTIONS, "Actions", kActionButtons),
    Bar(ID_TOOLBAR_FORMATTING, "Formatting", kFormattingButtons),
};

// Searches the toolbars by window id and returns null for an id that is not in the table, so
// callers have to test the result.
const ToolBarInfo* FindBar(int barId)
{
    for (const ToolBarInfo& bar : kToolBars)
        if (bar.id == barId)
            return &bar;
    return nullptr;
}

// Status-bar panes 1..6: id, text, width (0: sized to the text).
struct PaneInfo {
    // Identifies the pane in SetPaneText, and is kept on the label as its "paneId" property and in
    // its object name.
    int id;
    const char* text;
    int width;
};
// The order sets the pane indexes: the first row is pane 1, as pane 0 is the message area and has
// no label. kPaneCount is these six rows plus that one, so it has to change together with the
// table.
constexpr PaneInfo kPanes[] = {
    {ID_INDICATOR_DESIGN_AREA, "Design Area", 150},
    {ID_INDICATOR_XY, "x,y", 150},
    {ID_INDICATOR_SIZE, "Size", 150},
    {ID_INDICATOR_ZOOM, "Zoom", 80},
    {ID_INDICATOR_CAPS, "CAP", 0},
    {ID_INDICATOR_NUM, "NUM", 0},
};

// The text a tool tip shows: no access keys, no key names, "&" for "&&".
QString ToolTipText(const char* name)
{
    // The double "&&" is parked as the character 1 while the single "&" signs are removed; without
    // that step the removal would take both halves. "Center Horizontally && Vertically" becomes
    // "Center Horizontally & Vertically", and "&Grid" would become "Grid".
    QString t = QString::fromLatin1(name);
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}
}

// Reads the constant table, not the toolbar itself, so it works before any window exists. An
// unknown id gives an empty list. For the Actions bar the list has seven ids, the fifth of them 0.
QList<int> CMainFrame::ToolBarButtons(int barId)
{
    QList<int> ids;
    if (const ToolBarInfo* bar = FindBar(barId))
        for (int i = 0; i < bar->count; ++i)
            ids << bar->buttons[i].id;
    return ids;
}

// Null for an unknown id, and also for a known one until BuildToolBars has made the bar.
QToolBar* CMainFrame::GetToolBar(int barId) const
{
    switch (barId) {
    case ID_TOOLBAR_STANDARD: return m_wndToolBarStandard;
    case ID_TOOLBAR_SHAPES: return m_wndToolBarShapes;
    case ID_TOOLBAR_MORE_SHAPES: return m_wndToolBarMoreShapes;
    case ID_TOOLBAR_ACTIONS: return m_wndToolBarActions;
    case ID_TOOLBAR_FORMATTING: return m_wndToolBarFormatting;
    default: return nullptr;
    }
}

// Makes the menus of both states once and keeps them in m_menus128 and m_menus129. Nothing is put
// on the menu bar here; UpdateMenus does that by swapping the two lists.
void CMainFrame::BuildMenus()
{
    // A command shown with a second text (Insert Page in Edit and Insert)
    // gets a second action that runs the same command and mirrors its state.
    auto addCommand = [this](QMenu* menu, int id, const QString& text) {
        // The action handed back may already carry a text from an earlier table. The comparison
        // below finds that case, and only then is a second action made; with equal texts the same
        // action stands in several menus.
        QAction* action = m_commands->Action(id, text);
        QAction* shown = action;
        if (action->text() != text) {
            shown = new QAction(text, menu);
            shown->setData(id);
            // The second action does nothing of its own: it runs the command by id and then asks
            // for an update, so that a check it toggled by being clicked is brought back to the
            // command's real state.
            connect(shown, &QAction::triggered, this, [this, id]() {
                m_commands->Execute(id);
                m_commands->RequestUpdate();
            });
            // Copies the state that the update handlers can change. Checkable is set before
            // checked because a check only counts on a checkable action. No shortcut is copied, as
            // two actions with the same key would be ambiguous to Qt and neither would run.
            auto mirror = [action, shown]() {
                shown->setStatusTip(action->statusTip());
                shown->setEnabled(action->isEnabled());
                shown->setCheckable(action->isCheckable());
                shown->setChecked(action->isChecked());
            };
            // With the second action as the context object, the connection ends when that action
            // is deleted. Setting its state does not emit triggered, so mirroring never runs the
            // command.
            connect(action, &QAction::changed, shown, mirror);
            mirror();
            // Brings the command up to date before the menu opens; any change then reaches the
            // second action through the changed signal above.
            connect(menu, &QMenu::aboutToShow, this, [this, id]() { m_commands->UpdateCommand(id); });
            m_aliases << shown;
        }
        menu->addAction(shown);
    };

    // A std::function, because the lambda calls itself for submenus. It captures by reference and
    // is only run inside this method, while the slots it connects outlive the method and so
    // capture their values by copy.
    std::function<void(QMenu*, const MenuEntry*, const MenuEntry*)> fill;
    fill = [&](QMenu* menu, const MenuEntry* it, const MenuEntry* end) {
        for (; it != end; ++it) {
            switch (it->id) {
            case kSeparator:
                menu->addSeparator();
                break;
            case kPopup: {
                QMenu* sub = menu->addMenu(QString::fromLatin1(it->text));
                m_commands->WatchMenu(sub);
                // Finds the kEnd that belongs to this kPopup, counting nested submenus in depth.
                // In kViewBars "Toolbars" is row 0 and its kEnd is row 5: rows 1 to 4 fill the
                // submenu, it moves to row 5, and the loop's own step goes on to "Status Bar" at
                // row 6.
                const MenuEntry* close = it + 1;
                int depth = 1;
                for (; close != end; ++close) {
                    if (close->id == kPopup)
                        ++depth;
                    else if (close->id == kEnd && --depth == 0)
                        break;
                }
                fill(sub, it + 1, close);
                it = close;
                break;
            }
            case kEnd:
                break;
            case kRecentFiles:
                // The ids of the recent files must be consecutive, as the loop and the position
                // worked out below count from the first one. Only the first gets a placeholder
                // text here.
                for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
                    menu->addAction(m_commands->Action(id, id == ID_FILE_MRU_FILE1 ? QStringLiteral("Recent File") : QString()));
                connect(menu, &QMenu::aboutToShow, this, [this]() {
                    // Only the entries of the list show; an empty list shows
                    // one disabled "Recent File".
                    const int count = int(m_pApp ? m_pApp->GetRecentFiles().size() : 0);
                    // With two recent files the positions 0 and 1 pass the test and the other two
                    // entries are hidden. With none, qMax keeps position 0 visible, and with more
                    // than four all four show.
                    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
                        m_commands->Action(id)->setVisible(id - ID_FILE_MRU_FILE1 < qMax(1, count));
                });
                break;
            case kWindowList:
                // The window list is made anew each time the menu opens, so opening, closing or
                // renaming a publication window needs no work here.
                connect(menu, &QMenu::aboutToShow, this, [this, menu]() { FillWindowMenu(menu); });
                break;
            default:
                addCommand(menu, it->id, QString::fromLatin1(it->text));
                break;
            }
        }
    };

    // Joins one or more tables, in the order given, into one top-level menu. The frame is its
    // parent, so the menu lives on while it is off the menu bar.
    auto makeMenu = [&](const char* title, std::initializer_list<std::pair<const MenuEntry*, const MenuEntry*>> parts) {
        QMenu* menu = new QMenu(QString::fromLatin1(title), this);
        m_commands->WatchMenu(menu);
        for (const auto& part : parts)
            fill(menu, part.first, part.second);
        return menu;
    };
// Turns a table into its begin and end pointers; it needs the array itself, as a plain pointer
// would have lost the size.
#define PART(table) std::make_pair(std::begin(table), std::end(table))
    m_menus128 = {
        makeMenu("&File", {PART(kFile128)}),
        makeMenu("&View", {PART(kViewBars)}),
        makeMenu("&Help", {PART(kHelp)}),
    };
    // The makeMenu calls run in the order written, as the elements of a braced list do, so Edit is
    // filled before Insert and its text for Insert Page comes first.
    m_menus129 = {
        makeMenu("&File", {PART(kFile129)}),
        makeMenu("&Edit", {PART(kEdit129)}),
        makeMenu("&View", {PART(kViewBars), PART(kViewZoom129)}),
        makeMenu("&Insert", {PART(kInsert129)}),
        makeMenu("&Tools", {PART(kTools129)}),
        makeMenu("&Window", {PART(kWindow129)}),
        makeMenu("&Help", {PART(kHelp)}),
    };
#undef PART
    // Done after the menus are filled. A second action made above still gets its status tip,
    // because setting the tip emits changed and the mirror copies it.
    for (const StatusText& status : kStatusTexts)
        m_commands->Action(status.id)->setStatusTip(QString::fromLatin1(status.text));
    // The tools and Insert Page take theirs from the prompts the document
    // gives them.
    for (const CLumettoDoc::InsertToolCommand& tool : CLumettoDoc::InsertToolCommands())
        if (!tool.prompt.isEmpty())
            m_commands->Action(tool.id)->setStatusTip(PromptStatusText(tool.prompt));
    m_commands->Action(ID_EDIT_INSERT_PAGE)->setStatusTip(PromptStatusText(CLumettoDoc::kInsertPagePrompt));
}

// Runs whenever the Window menu is about to open. It drops the entries of the last time, known by
// their "windowListEntry" property, and appends one for each window now open. actions() returns a
// copy of the list, so entries can be deleted while looping over it.
void CMainFrame::FillWindowMenu(QMenu* menu)
{
    // The fixed commands stay; the list of publication windows follows them.
    for (QAction* a : menu->actions())
        if (a->property("windowListEntry").toBool())
            delete a;
    if (!m_mdiArea)
        return;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    // The separator is marked like the entries, otherwise one more would stay behind each time the
    // menu opens.
    separator->setProperty("windowListEntry", true);
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        QString title = w->windowTitle();
        // Keeps an "&" in a title visible instead of making it an access key: "Salt & Co" is
        // written "Salt && Co" and shows as "Salt & Co".
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine windows get their number as the access key, such as "&3 Title"; from the
        // tenth on the title stands alone. The title is put in last, so a "%1" within it is not
        // taken for a placeholder.
        QAction* a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(w == GetActiveFrame() || w == m_mdiArea->activeSubWindow());
        // The entries last until the menu is next opened, and a window may be gone by then. The
        // QPointer turns null in that case and the entry does nothing.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target]() {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
    }
}

// Makes the toolbars from kToolBars. The buttons are the commands' own actions, so they share
// enabled state, check and shortcut with the menu entries.
void CMainFrame::BuildToolBars()
{
    for (const ToolBarInfo& info : kToolBars) {
        auto* bar = new QToolBar(QString::fromLatin1(info.name), this);
        bar->setObjectName(QString::fromLatin1(info.name));
        bar->setProperty("barId", info.id);
        bar->setIconSize(QSize(ToolbarIcons::kWidth, ToolbarIcons::kHeight));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        for (int i = 0; i < info.count; ++i) {
            const Button& b = info.buttons[i];
            if (b.id == 0) {
                bar->addSeparator();
                continue;
            }
            // Commands of the toolbars only take their names as their texts.
            QAction* action = m_commands->Action(b.id, QString::fromLatin1(b.name));
            // An icon the action already has is kept; only a missing one is taken from
            // ToolbarIcons.
            if (action->icon().isNull())
                action->setIcon(ToolbarIcons::Icon(b.id));
            action->setToolTip(ToolTipText(b.name));
            bar->addAction(action);
        }
        // A new toolbar in kToolBars also needs a member and a case here and in GetToolBar.
        // Without them it would be made but could not be found, and ResetToolbarLayout would leave
        // it at the top.
        switch (info.id) {
        case ID_TOOLBAR_STANDARD: m_wndToolBarStandard = bar; break;
        case ID_TOOLBAR_SHAPES: m_wndToolBarShapes = bar; break;
        case ID_TOOLBAR_MORE_SHAPES: m_wndToolBarMoreShapes = bar; break;
        case ID_TOOLBAR_ACTIONS: m_wndToolBarActions = bar; break;
        case ID_TOOLBAR_FORMATTING: m_wndToolBarFormatting = bar; break;
        default: break;
        }
        // Every bar starts at the top; the reset after the loop moves each one to its proper side.
        addToolBar(Qt::TopToolBarArea, bar);
    }
    ResetToolbarLayout();
}

void CMainFrame::ResetToolbarLayout()
{
    // Only the Standard bar is tested: the loop in BuildToolBars sets all five members before it
    // calls this method, so either all of them exist or the layout is not ready.
    if (!m_wndToolBarStandard)
        return;
    // Shapes down the left, Actions at the bottom, Standard and Formatting
    // side by side at the top.
    addToolBar(Qt::LeftToolBarArea, m_wndToolBarShapes);
    // Within an area the bars follow the order of these calls, so More Shapebar comes after
    // Shapebar, and Formatting comes after Standard below. Adding a bar the window already has
    // moves it instead of adding it twice.
    addToolBar(Qt::LeftToolBarArea, m_wndToolBarMoreShapes);
    addToolBar(Qt::BottomToolBarArea, m_wndToolBarActions);
    addToolBar(Qt::TopToolBarArea, m_wndToolBarStandard);
    addToolBar(Qt::TopToolBarArea, m_wndToolBarFormatting);
}

// Restores the texts BuildStatusBar started with. The CAP and NUM panes are left out because they
// tell of the keyboard and not of a publication.
void CMainFrame::ShowPublicationPaneNames()
{
    for (const PaneInfo& info : kPanes)
        if (info.id != ID_INDICATOR_CAPS && info.id != ID_INDICATOR_NUM)
            SetPaneText(info.id, QString::fromLatin1(info.text));
}

void CMainFrame::ClearPublicationPanes()
{
    ShowPublicationPaneNames();
    PropertiesPaneLink::ShowElement(nullptr, nullptr, false);
}

void CMainFrame::ShowActivePublicationPanes()
{
    // The view is handed its own current zoom, so the panes are written again without asking for
    // another zoom. Without a view only the names are shown; the Properties bar is left alone,
    // unlike in ClearPublicationPanes.
    if (CLumettoView* view = GetActiveView())
        view->UpdateStatusZoomAndSize(view->GetZoom());
    else
        ShowPublicationPaneNames();
}

// Makes a label for each row of kPanes and appends it to m_panes, so pane i is at position i - 1
// of that list. As permanent widgets the labels stand at the right and are not covered by
// messages.
void CMainFrame::BuildStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(m_wndStatusBar);
    for (const PaneInfo& info : kPanes) {
        auto* label = new QLabel(QString::fromLatin1(info.text), m_wndStatusBar);
        label->setObjectName(QStringLiteral("Pane%1").arg(info.id));
        label->setProperty("paneId", info.id);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setIndent(2);
        if (info.width > 0) {
            // The pane's width, or more when a text would not fit in the
            // font the desktop gives.
            label->setMinimumWidth(info.width);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        } else {
            // Sized to its text, as the key-state panes are.
            label->setAlignment(Qt::AlignCenter);
            // Measured once, from the text in the table, plus 12 pixels of room. The pane does not
            // grow if it is later given a longer text.
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + 12);
        }
        m_wndStatusBar->addPermanentWidget(label);
        m_panes << label;
    }
    // The message pane falls back to "Ready" whenever a message ends.
    connect(m_wndStatusBar, &QStatusBar::messageChanged, this, [this](const QString& text) {
        // Only the end of a message is handled. The showMessage below emits this signal again with
        // its new text, and this test ends that inner call at once.
        if (!text.isEmpty())
            return;
        // While a progress bar stands in the message pane, its own message comes back instead of
        // "Ready".
        const bool progressHere = m_wndProgress.IsCreated() && m_wndProgress.m_nPane == 0;
        m_wndStatusBar->showMessage(progressHere ? m_wndProgress.m_strMessage : IdleMessage());
    });
    // Without this first message the pane would stay empty until some other message had come and
    // gone.
    m_wndStatusBar->showMessage(IdleMessage());
}

// Binds the real keys; the key names in the menu tables are only text. The second loop covers the
// actions that exist when it runs, so the menus and toolbars have to be built before it.
void CMainFrame::SetAccelerators()
{
    // A modifier joined with a key is a QKeyCombination, and a plain key such as F1 converts to
    // one, so both kinds can be written in the table.
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    const struct {
        int id;
        QList<QKeySequence> keys;
    } table[] = {
        {ID_FILE_NEW, {key(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {key(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {key(Qt::CTRL | Qt::Key_S)}},
        {ID_FILE_PRINT, {key(Qt::CTRL | Qt::Key_P)}},
        {ID_FILE_SAVE_AS_IMAGE, {key(Qt::CTRL | Qt::Key_I)}},
        {ID_EDIT_UNDO, {key(Qt::CTRL | Qt::Key_Z), key(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_REDO, {key(Qt::CTRL | Qt::Key_Y)}},
        {ID_EDIT_CUT, {key(Qt::CTRL | Qt::Key_X), key(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY, {key(Qt::CTRL | Qt::Key_C), key(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE, {key(Qt::CTRL | Qt::Key_V), key(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_HELP_CONTENTS, {key(Qt::Key_F1)}},
        {ID_EDIT_INSERT_PAGE, {key(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}},
        // The key right of "0": "=" (and "+" where the layout puts it there).
        {ID_VIEW_ZOOM_IN, {key(Qt::CTRL | Qt::Key_Equal), key(Qt::CTRL | Qt::Key_Plus)}},
        {ID_VIEW_ZOOM_OUT, {key(Qt::CTRL | Qt::Key_Minus)}},
        {ID_MOVE_ONE_STEP_FRONT, {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}},
        {ID_MOVE_ONE_STEP_BACK, {key(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}},
    };
    for (const auto& row : table)
        m_commands->Action(row.id)->setShortcuts(row.keys);
    // The keys work whichever menu shows and wherever the focus is in the
    // frame (an editor's own keys still come first).
    for (QAction* a : m_commands->Actions()) {
        // Adding the actions to the frame as well ties their keys to a widget that is always
        // there, whereas a menu may be off the menu bar, as the menus of the other state are.
        a->setShortcutContext(Qt::ApplicationShortcut);
        addAction(a);
    }
}

// Compares the state wanted with the one shown, so a call without a change costs little. m_nMenuId
// starts at 0, which is neither menu's id, and so the first call fills the bar.
void CMainFrame::UpdateMenus()
{
    const int wanted = GetActiveDocument() ? IDR_PUBLICATION : IDR_MAINFRAME;
    if (wanted == m_nMenuId)
        return;
    m_nMenuId = wanted;
    QMenuBar* bar = menuBar();
    // Only the menu actions go: the corner buttons of a maximised window stay.
    for (QAction* a : bar->actions())
        if (a->menu())
            bar->removeAction(a);
    for (QMenu* menu : wanted == IDR_PUBLICATION ? m_menus129 : m_menus128)
        bar->addMenu(menu);
}

// Any id other than that of the publication menu gives the list of menu 128. The menus are
// returned whether or not they are on the bar now.
QList<QMenu*> CMainFrame::Menus(int menuId) const
{
    return menuId == IDR_PUBLICATION ? m_menus129 : m_menus128;
}

// Looks only at what is on the menu bar, so "Edit" is found while a publication is open and gives
// null otherwise. The title must match in case, and submenus are not searched.
QMenu* CMainFrame::FindMenu(const QString& title) const
{
    for (QAction* a : menuBar()->actions()) {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        if (a->menu() && t == title)
            return a->menu();
    }
    return nullptr;
}
