#include "platform/MessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// A message waits for the user: while it is up the arrow shows, whatever
// work the program was busy with, and the work's wait cursor comes back
// after it.
class ArrowWhileAsking {
public:
    ArrowWhileAsking()
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            m_cursors.push_back(*cursor);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~ArrowWhileAsking()
    {
        for (auto it = m_cursors.rbegin(); it != m_cursors.rend(); ++it)
            QGuiApplication::setOverrideCursor(*it);
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    std::vector<QCursor> m_cursors;
};

MessageBoxResponder& BoxResponder()
{
    static MessageBoxResponder r;
    return r;
}
DialogResponder& ModalResponder()
{
    static DialogResponder r;
    return r;
}
FileDialogResponder& FileResponder()
{
    static FileDialogResponder r;
    return r;
}
ShellOpenResponder& ShellResponder()
{
    static ShellOpenResponder r;
    return r;
}
// A plain pointer: constant-initialised, so it is in place before any
// start-up code of the library sets it.
PreviewFileDialogFactory g_previewFactory = nullptr;

// A message box as wide as its title needs. Qt sizes a message box to its
// text (when it is shown and whenever its text or font changes) with a
// fixed size that leaves the title bar's buttons no room: a short message
// would show its title cut short. Each time, the box is widened again.
class CaptionedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        WidenForTitle();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (isVisible())
            WidenForTitle();
    }

private:
    void WidenForTitle()
    {
        const int need = std::min(TitleBarWidth(windowTitle()), MaxTitleRoom());
        if (width() >= need || !layout())
            return;
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(need)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(need, std::max(height, minimumHeight()));
    }
    int MaxTitleRoom() const
    {
        const QScreen* at = screen();
        return at ? at->availableGeometry().width() : 1000;
    }
};

struct ButtonDef {
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonDef> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}
}

int DefaultAnswer(unsigned type)
{
    const QList<ButtonDef> buttons = ButtonsOf(type);
    int index = int((type & MB_DEFMASK) >> 8);
    if (index >= buttons.size())
        index = 0;
    return buttons[index].answer;
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    MessageBoxResponder old = std::move(BoxResponder());
    BoxResponder() = std::move(responder);
    return old;
}

int TitleBarWidth(const QString& title)
{
    // Title bars set their titles in a bold face, commonly a little larger
    // than the text of the window; beside it sit the window's icon and its
    // three buttons with their margins.
    constexpr int kTitleBarFurniture = 150;
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarFurniture;
}

void MakeRoomForTitle(QDialog& dialog)
{
    // Message boxes widen themselves (see CaptionedMessageBox); other
    // message boxes are Qt's own and size themselves alike.
    if (qobject_cast<QMessageBox*>(&dialog))
        return;
    const int need = TitleBarWidth(dialog.windowTitle());
    if (QLayout* layout = dialog.layout()) {
        // The room goes into the layout, which keeps sizing the dialog: a
        // minimum width set on the dialog itself would take the place of
        // the layout's, and a dialog smaller than its controls need would
        // then squeeze them, cutting their texts. Nothing asks the layout
        // for its sizes before the dialog shows: a dialog that fills its
        // controls as it shows would otherwise open at the sizes of its
        // empty controls.
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
            // A strut across a column of rows gives it the width, once.
            static const char* const kTitleRoom = "pressmoorTitleRoom";
            const QMargins margins = box->contentsMargins();
            const int strut = need - margins.left() - margins.right();
            if (dialog.property(kTitleRoom).toInt() < strut) {
                box->addStrut(strut);
                dialog.setProperty(kTitleRoom, strut);
            }
        }
        return;
    }
    if (dialog.minimumWidth() >= need)
        return;
    if (dialog.maximumWidth() < need)
        dialog.setMaximumWidth(need);
    dialog.setMinimumWidth(need);
}

QMessageBox* MakeMessageBox(const MessageBoxRequest& request, QWidget* parent)
{
    auto* box = new CaptionedMessageBox(parent);
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<ButtonDef> buttons = ButtonsOf(request.type);
    QMessageBox::StandardButtons set;
    for (const ButtonDef& b : buttons)
        set |= b.button;
    box->setStandardButtons(set);
    int def = int((request.type & MB_DEFMASK) >> 8);
    if (def >= buttons.size())
        def = 0;
    box->setDefaultButton(buttons[def].button);
    if (std::any_of(buttons.begin(), buttons.end(), [](const ButtonDef& b) { return b.answer == IDCANCEL; }))
        box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

int AfxMessageBox(const QString& text, unsigned type, const QString& caption)
{
    MessageBoxRequest request{text, caption.isEmpty() ? QStringLiteral("Pressmoor") : caption, type};
    const ArrowWhileAsking arrow;
    if (BoxResponder())
        return BoxResponder()(request);

    const std::unique_ptr<QMessageBox> box(MakeMessageBox(request, QApplication::activeWindow()));
    box->exec();
    const QList<ButtonDef> buttons = ButtonsOf(type);
    const auto clicked = box->standardButton(box->clickedButton());
    for (const ButtonDef& b : buttons)
        if (b.button == clicked)
            return b.answer;
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonDef& b) { return b.answer == IDCANCEL; });
    return hasCancel ? IDCANCEL : buttons.last().answer;
}

DialogResponder SetDialogResponder(DialogResponder responder)
{
    DialogResponder old = std::move(ModalResponder());
    ModalResponder() = std::move(responder);
    return old;
}

int RunModalDialog(QDialog& dialog)
{
    MakeRoomForTitle(dialog);
    if (ModalResponder()) {
        dialog.show();
        const int result = ModalResponder()(dialog);
        dialog.hide();
        return result;
    }
    return dialog.exec();
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder)
{
    FileDialogResponder old = std::move(FileResponder());
    FileResponder() = std::move(responder);
    return old;
}

QStringList FilterToNameFilters(const QString& filter)
{
    // "Name|pattern|Name|pattern||": pairs of a description and its patterns.
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        if (name.isEmpty())
            break;
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'))) {
            p = p.trimmed();
            if (!p.isEmpty())
                patterns << p;
        }
        // Qt reads the patterns from the parentheses: give it exactly the
        // pattern list, while the user still sees the program's own name.
        QString label = name;
        const int paren = label.indexOf(QLatin1Char('('));
        if (paren >= 0)
            label = label.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

PreviewFileDialogFactory SetPreviewFileDialogFactory(PreviewFileDialogFactory factory)
{
    const PreviewFileDialogFactory old = g_previewFactory;
    g_previewFactory = factory;
    return old;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    if (FileResponder())
        return FileResponder()(request);

    std::unique_ptr<QFileDialog> made;
    if (request.preview && g_previewFactory)
        made.reset(g_previewFactory(parent));
    if (!made)
        made = std::make_unique<QFileDialog>(parent);
    QFileDialog& dialog = *made;
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = FilterToNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.defaultExtension.isEmpty()) {
        QString ext = request.defaultExtension;
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        dialog.setDefaultSuffix(ext);
    }
    const QFileInfo initial(request.initialPath);
    if (!request.initialPath.isEmpty()) {
        if (initial.isDir()) {
            dialog.setDirectory(request.initialPath);
        } else {
            dialog.setDirectory(initial.absolutePath());
            if (!request.open)
                dialog.selectFile(initial.fileName());
        }
    }
    FileDialogResult result;
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.path = dialog.selectedFiles().first();
    result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1)
        result.filterIndex = 1;
    return result;
}

ShellOpenResponder SetShellOpenResponder(ShellOpenResponder responder)
{
    ShellOpenResponder old = std::move(ShellResponder());
    ShellResponder() = std::move(responder);
    return old;
}

bool ShellOpen(const QString& target)
{
    if (ShellResponder())
        return ShellResponder()(target);
    // A path opens as a file; anything else ("https://...", "mailto:...",
    // "www...") as the address it is.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}
