#pragma once
// Message boxes and modal dialogs go through one seam, so tests can script
// the answers and nothing modal ever blocks them.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QFileDialog;
class QWidget;

// Button sets, icons and default-button flags, as the program's texts give them.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
    MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00
};
// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// One message box as it was asked for.
struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned type = MB_OK;
};

// Shows a message box (caption defaults to the program's name) and returns
// the button chosen. With a responder installed, the responder answers.
int AfxMessageBox(const QString& text, unsigned type = MB_OK, const QString& caption = QString());

// The message box AfxMessageBox shows for a request, not yet shown: its
// title, text, icon and buttons, and room for its whole title.
class QMessageBox;
QMessageBox* MakeMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

// The width a window needs for the desktop to show its whole title: the
// title in a bold face with room beside it for the title bar's icon and
// buttons.
int TitleBarWidth(const QString& title);

// Widens a dialog that would be too narrow for its title, before it is
// shown. RunModalDialog does it for every dialog it runs.
void MakeRoomForTitle(QDialog& dialog);

// The answer a message box gives when the user just presses Enter.
int DefaultAnswer(unsigned type);

// Installs a responder for message boxes (tests). Returns the one before.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// Runs a dialog modally. With a dialog responder installed, the responder
// gets the dialog (already shown, so it can set fields or click buttons) and
// its return value is the result; the dialog is never exec()'d.
int RunModalDialog(QDialog& dialog);
using DialogResponder = std::function<int(QDialog&)>;
DialogResponder SetDialogResponder(DialogResponder responder);

// File dialogs. filter is in the "Name (*.a; *.b)|*.a; *.b|...||" form the
// program's texts use; selectedFilter is 1-based on input and output.
struct FileDialogRequest {
    bool open = true;
    QString title;
    QString initialPath;   // folder, or a full path whose folder is used
    QString filter;
    QString defaultExtension;
    int filterIndex = 1;
    bool mustExist = true;
    bool overwritePrompt = false;
    // Open dialogs for pictures: show a preview of the selected picture
    // below the file list (when a preview dialog has been made known).
    bool preview = false;
};
struct FileDialogResult {
    bool accepted = false;
    QString path;
    int filterIndex = 1;
};
FileDialogResult RunFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);
using FileDialogResponder = std::function<FileDialogResult(const FileDialogRequest&)>;
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);

// Without a file-dialog responder, the dialog runs through RunModalDialog, so
// a dialog responder can drive the real dialog.
//
// The dialog with a picture preview lives above this layer: it makes itself
// known here when the program's library is loaded. The factory makes an
// empty, non-native file dialog with the given parent; RunFileDialog sets
// it up from the request as it does a plain one. Without a factory, preview
// requests get a plain dialog. Returns the factory before.
using PreviewFileDialogFactory = QFileDialog* (*)(QWidget* parent);
PreviewFileDialogFactory SetPreviewFileDialogFactory(PreviewFileDialogFactory factory);

// Converts a filter of the "Name|pattern|Name|pattern||" form into the list
// of name filters a Qt file dialog takes.
QStringList FilterToNameFilters(const QString& filter);

// Opens a document or address with the desktop's default handler. Returns
// false when no handler could be started; callers that need to may tell the
// user. Tests can intercept it (the responder answers for the desktop).
bool ShellOpen(const QString& target);
using ShellOpenResponder = std::function<bool(const QString&)>;
ShellOpenResponder SetShellOpenResponder(ShellOpenResponder responder);
