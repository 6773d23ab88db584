/*
 * Gives names to the plain int numbers by which the program refers to commands, menus, bars and
 * status-bar panes. To run a command, code hands its number to the frame's command object, as in
 * Commands()->Execute(ID_FILE_NEW), while a pane's text is looked up by the pane's number. Numbers
 * can repeat across kinds: 128 is both ID_VIEW_STANDARD_BAR and IDR_MAINFRAME, so a number has a
 * meaning only together with the kind of thing it is used for. Being inline constexpr, each
 * constant is a single object across all source files and can serve as a case label.
 */
#pragma once
// Command ids shared by menus, toolbars, accelerators and command handlers.
// The numbers are the program's own and stay as they are: stored toolbar
// layouts and the status-bar panes refer to them.

namespace Cmd {
// File
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// First and last of an inclusive run of four, 57616 to 57619. The two between have no names, so
// 57617 and 57618 must stay free of other commands.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_FILE4 = 57619;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_FILE_EXPLORE_SAMPLES = 285;
inline constexpr int ID_FILE_SAVE_AS_IMAGE = 152;
inline constexpr int ID_FILE_EXPORT_PDF = 32853;
inline constexpr int ID_FILE_DATABASE_SETTINGS = 313;
inline constexpr int ID_FILE_VIEW_DATABASE_DATA = 314;

// Edit
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
// The Edit menu's Undo action is found by comparing its data, read with toInt(), with this number.
// An action without data reads as 0, so no command may be numbered 0.
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_EDIT_CLEAR_SELECTION = 156;
inline constexpr int ID_EDIT_DUPLICATE_SELECTION = 157;
inline constexpr int ID_EDIT_PROPERTIES = 137;
inline constexpr int ID_EDIT_SELECT_ALL = 159;
inline constexpr int ID_EDIT_SELECT_BACKGROUND_IMAGE = 160;
inline constexpr int ID_EDIT_REMOVE_BACKGROUND = 260;
inline constexpr int ID_EDIT_SELECT_BACKGROUND_COLOR = 32851;
inline constexpr int ID_EDIT_REMOVE_BACKGROUND_COLOR = 32852;
inline constexpr int ID_EDIT_INSERT_PAGE = 316;
inline constexpr int ID_EDIT_DELETE_PAGE = 317;
// The six alignments run from 198 to 203 without a gap, but centre comes after left and right, and
// middle after top and bottom.
inline constexpr int ID_ALIGN_LEFT = 198;
inline constexpr int ID_ALIGN_RIGHT = 199;
inline constexpr int ID_ALIGN_CENTER = 200;
inline constexpr int ID_ALIGN_TOP = 201;
inline constexpr int ID_ALIGN_BOTTOM = 202;
inline constexpr int ID_ALIGN_MIDDLE = 203;
inline constexpr int ID_MERGE_DBTEXTS = 32843;
inline constexpr int ID_SAME_WIDTH = 205;
inline constexpr int ID_SAME_HEIGHT = 206;
inline constexpr int ID_SAME_SIZE = 207;
inline constexpr int ID_MOVE_TO_FRONT = 143;
inline constexpr int ID_MOVE_TO_BACK = 144;
inline constexpr int ID_MOVE_ONE_STEP_FRONT = 145;
inline constexpr int ID_MOVE_ONE_STEP_BACK = 146;
inline constexpr int ID_LOCK = 240;
inline constexpr int ID_UNLOCK = 241;
inline constexpr int ID_LOCK_ALL = 242;
inline constexpr int ID_UNLOCK_ALL = 243;
inline constexpr int ID_TEXT_BOLD = 245;
inline constexpr int ID_TEXT_ITALIC = 246;
inline constexpr int ID_TEXT_UNDERLINE = 247;
inline constexpr int ID_ROTATE_CLOCKWISE = 288;
inline constexpr int ID_ROTATE_ANTICLOCKWISE = 289;
inline constexpr int ID_CENTER_HORIZONTALLY = 32839;
inline constexpr int ID_CENTER_VERTICALLY = 32840;
inline constexpr int ID_CENTER_BOTH = 32841;

// View
inline constexpr int ID_VIEW_ZOOM_IN = 250;
inline constexpr int ID_VIEW_ZOOM_OUT = 251;
// The number does not grow with the percentage: 225 is 50%, 226 is 200% and 228 is 25%. Map each
// id to its factor by name, not by arithmetic or by sorting.
inline constexpr int ID_VIEW_ZOOM_25 = 228;
inline constexpr int ID_VIEW_ZOOM_50 = 225;
inline constexpr int ID_VIEW_ZOOM_75 = 229;
inline constexpr int ID_VIEW_ZOOM_100 = 230;
inline constexpr int ID_VIEW_ZOOM_150 = 231;
inline constexpr int ID_VIEW_ZOOM_200 = 226;
inline constexpr int ID_VIEW_ZOOM_300 = 232;
inline constexpr int ID_VIEW_GRID = 147;
inline constexpr int ID_VIEW_STANDARD_BAR = 128;
// Same number as ID_TOOLBAR_STANDARD, so one switch cannot have a case for both names.
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_VIEW_SHAPES_BAR = 253;
inline constexpr int ID_VIEW_SHAPES_BAR_ALT = 130;
inline constexpr int ID_VIEW_FORMATTING_BAR = 254;
inline constexpr int ID_VIEW_FORMATTING_BAR_ALT = 255;
inline constexpr int ID_VIEW_ACTIONS_BAR = 257;
inline constexpr int ID_VIEW_ACTIONS_BAR_ALT = 248;

// Insert tools (the tool codes are element kinds, see ElementKind)
inline constexpr int ID_TOOL_POINTER = 32785;
// The insert ids do not form a clean range. Testing for 32771 to 32842 would also catch
// ID_TOOL_POINTER (32785) and the three centring commands (32839 to 32841), and would miss
// ID_INSERT_BACKGROUND (294).
inline constexpr int ID_INSERT_RECTANGLE = 32771;
inline constexpr int ID_INSERT_CIRCLE = 32772;
inline constexpr int ID_INSERT_DIAMOND = 32774;
inline constexpr int ID_INSERT_ROUND_RECTANGLE = 32776;
inline constexpr int ID_INSERT_TRIANGLE = 32777;
inline constexpr int ID_INSERT_LINE = 32789;
inline constexpr int ID_INSERT_FREEFORM_LINE = 32783;
inline constexpr int ID_INSERT_CLOSED_CURVE = 32796;
inline constexpr int ID_INSERT_CALLOUT_LEFT = 32830;
inline constexpr int ID_INSERT_CALLOUT_RIGHT = 32831;
inline constexpr int ID_INSERT_SKEWED_RECTANGLE = 32833;
inline constexpr int ID_INSERT_ARROW_LEFT = 32834;
inline constexpr int ID_INSERT_ARROW_RIGHT = 32832;
inline constexpr int ID_INSERT_STAR = 32836;
inline constexpr int ID_INSERT_EXPLOSION = 32835;
inline constexpr int ID_INSERT_MOON = 32837;
inline constexpr int ID_INSERT_SUN = 32838;
inline constexpr int ID_INSERT_TEXT = 32786;
inline constexpr int ID_INSERT_DBTEXT = 32842;
inline constexpr int ID_INSERT_PICTURE = 32787;
inline constexpr int ID_INSERT_BACKGROUND = 294;

// Tools
inline constexpr int ID_TOOLS_CHECK_SPELLING = 32866;

// Help
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_HELP_CONTENTS = 221;
inline constexpr int ID_HELP_VISIT_ONLINE = 223;
inline constexpr int ID_HELP_GUIDE_ONLINE = 32861;
inline constexpr int ID_HELP_VIDEO_TOUR = 32860;
inline constexpr int ID_HELP_FORUM = 32864;

// Status-bar panes
inline constexpr int ID_INDICATOR_DESIGN_AREA = 165;
// 130 is also ID_TOOLBAR_SHAPES and ID_VIEW_SHAPES_BAR_ALT, so keep pane lookups apart from
// command lookups.
inline constexpr int ID_INDICATOR_XY = 130;
inline constexpr int ID_INDICATOR_SIZE = 59141;
inline constexpr int ID_INDICATOR_ZOOM = 259;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;

// Menus, accelerators, bars and panes of the main frame
inline constexpr int IDR_MAINFRAME = 128;          // menu without a publication
inline constexpr int IDR_PUBLICATION = 129;        // menu with one
inline constexpr int ID_FILE_SAVE_AS_TEMPLATE = 153;
inline constexpr int ID_EDIT_DELETE = 57632;
inline constexpr int ID_EDIT_CHANGE_PUBLICATION_SIZE = 320;
inline constexpr int ID_TOOLS_OPTIONS = 219;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
// Window ids of the bars (the toolbars' ids are also their toggle commands).
inline constexpr int ID_TOOLBAR_STANDARD = 59392;
inline constexpr int ID_TOOLBAR_SHAPES = 130;
// Unlike the other three toolbars, this one shares its number with no ID_VIEW_ constant.
inline constexpr int ID_TOOLBAR_MORE_SHAPES = 302;
// Equals ID_VIEW_ACTIONS_BAR_ALT, not ID_VIEW_ACTIONS_BAR, which is 257. The formatting bar
// follows the same pattern with 255 and 254.
inline constexpr int ID_TOOLBAR_ACTIONS = 248;
inline constexpr int ID_TOOLBAR_FORMATTING = 255;
inline constexpr int ID_STATUS_BAR = 59393;
inline constexpr int ID_PROPERTIES_BAR = 123;
// The idle text of the status bar's message pane.
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;
}
