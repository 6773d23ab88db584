/*
 * Carries a document through new, open, save and close, leaving the content itself to the virtual
 * Serialize and DeleteContents. Loading and saving both run Serialize over a CArchive, whose
 * exceptions end here as a false result and an error text. A save passes from DoFileSave through
 * DoSave and OnSaveDocument to WriteFileSafely; on that way the modified flag is cleared, and the
 * path taken over, only once the file is written.
 */
#include "platform/Document.h"

#include "platform/Archive.h"
#include "platform/CheckedSaveFile.h"
#include "platform/InputFile.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QFileInfo>

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document() = default;

void Document::SetTitle(const QString& title)
{
    if (m_strTitle == title)
        return;
    m_strTitle = title;
    emit titleChanged(title);
}

void Document::SetPathName(const QString& path, bool setTitle)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    if (setTitle)
        SetTitle(QFileInfo(path).fileName());
}

void Document::SetModifiedFlag(bool modified)
{
    // Sent before the early return below; after it, a second edit in a row would go unannounced.
    if (modified)
        emit edited();
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

void Document::AddView(QWidget* view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void Document::RemoveView(QWidget* view)
{
    m_views.removeAll(view);
    // A QPointer turns null when its widget is destroyed, so such leftovers are swept out here
    // too.
    m_views.removeAll(nullptr);
}

QList<QWidget*> Document::Views() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& v : m_views)
        if (v)
            out.append(v.data());
    return out;
}

void Document::UpdateAllViews(QWidget* sender)
{
    for (QWidget* v : Views())
        if (v != sender)
            v->update();
    emit viewsNeedUpdate();
}

bool Document::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::ReadFile(const QString& path, QString* error)
{
    InputFile file;
    if (file.Open(path, kMaxFileSize) != InputFile::Ok) {
        if (error)
            *error = file.ErrorString();
        return false;
    }
    try {
        CArchive ar(&file.Device(), file.Size());
        Serialize(ar);
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}

bool Document::OnOpenDocument(const QString& path)
{
    // The old contents go before the file is read, so a failed open leaves an empty document, not
    // the earlier one.
    DeleteContents();
    QString error;
    if (!ReadFile(path, &error)) {
        // Drops whatever Serialize had loaded before it failed.
        DeleteContents();
        AfxMessageBox(QStringLiteral("Failed to open document.\n%1").arg(error), MB_OK | MB_ICONERROR);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::WriteFileSafely(const QString& path, QString* error)
{
    CheckedSaveFile file(path);
    if (!file.Open()) {
        if (error)
            *error = file.ErrorText();
        return false;
    }
    try {
        CArchive ar(&file);
        Serialize(ar);
        // Flushed inside the try, so that an archive exception raised by the last bytes still
        // cancels the file instead of reaching Commit.
        ar.Flush();
    } catch (const CArchiveException& e) {
        file.Cancel();
        if (error)
            *error = file.Failed() ? file.ErrorText() : e.Message();
        return false;
    }
    if (!file.Commit()) {
        if (error)
            *error = file.ErrorText();
        return false;
    }
    return true;
}

bool Document::OnSaveDocument(const QString& path)
{
    QString error;
    if (!WriteFileSafely(path, &error)) {
        AfxMessageBox(QStringLiteral("Failed to save document.\n%1").arg(error), MB_OK | MB_ICONERROR);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

QString Document::PromptSaveName(const QString& proposed)
{
    FileDialogRequest request;
    request.open = false;
    request.initialPath = proposed;
    request.overwritePrompt = true;
    request.mustExist = false;
    const FileDialogResult r = RunFileDialog(request);
    return r.accepted ? r.path : QString();
}

bool Document::DoSave(const QString& path, bool replace)
{
    QString target = path;
    // With a path and replace false, the dialog proposes that path and the document keeps its own
    // path afterwards: a copy is written. With an empty path the title is proposed, and the chosen
    // name becomes the document's path whatever replace says.
    if (target.isEmpty() || !replace) {
        target = PromptSaveName(target.isEmpty() ? m_strTitle : target);
        if (target.isEmpty())
            return false;
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace || path.isEmpty())
        SetPathName(target);
    return true;
}

bool Document::DoFileSave()
{
    if (m_strPathName.isEmpty())
        return DoSave(QString());
    return DoSave(m_strPathName);
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
    switch (AfxMessageBox(QStringLiteral("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return false;
    // A cancelled Save dialog or a failed write gives false as well, so the caller stops just as
    // it does on Cancel.
    case IDYES: return DoFileSave();
    default: return true;
    }
}

void Document::Serialize(CArchive&) {}

void Document::OnCloseDocument()
{
    // Sent while the contents still exist, so directly connected slots can still read them.
    emit closing();
    DeleteContents();
}
