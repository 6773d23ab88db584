/*
 * Runs the application from start-up to exit and acts as its document manager. InitInstance()
 * resolves folders, loads settings, creates the main window and then opens a new or named
 * publication; ExitInstance() writes the settings back. New, Open and the recent-file commands all
 * end in OpenNewDocument() or OpenDocumentFile(), which create a document, give it a frame and
 * only then fill it. From that point the frame owns the document, so failures are undone by
 * destroying the frame. The recent-file list is shared by opening, the menu and the settings.
 */
#include "app/CLumettoApp.h"

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "output/PrinterQueries.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {
// Null before the application object is constructed and again after it is destroyed, so callers of
// AfxGetApp() have to allow for null.
CLumettoApp* g_pApp = nullptr;
}

CLumettoApp* AfxGetApp()
{
    return g_pApp;
}

QString IntToString(int value)
{
    return QString::asprintf("%d", value);
}

QString CStringToWideAlloc(const QByteArray& ansi)
{
    return CodePage::ToUnicode(ansi);
}

void CLumettoApp::SetApplicationNames()
{
    QApplication::setOrganizationName(QStringLiteral("Quendry"));
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pressmoor.png")));
}

CLumettoApp::CLumettoApp()
{
    g_pApp = this;
    CDocumentHost::Set(this);
    RegisterCommands();
}

CLumettoApp::~CLumettoApp()
{
    // The window goes first, while AfxGetApp() and the document host are still registered:
    // destroying its child frames closes their documents, and that code may still ask for the
    // application.
    if (m_pMainWnd)
        delete m_pMainWnd.data();
    // Cleared only if it still points here, so a later application object would keep its
    // registration.
    if (g_pApp == this)
        g_pApp = nullptr;
    CDocumentHost::Release(this);
}

CMainFrame* CLumettoApp::GetMainWnd() const
{
    return m_pMainWnd.data();
}

void CLumettoApp::RegisterCommands()
{
    using namespace Cmd;
    OnCommand(ID_APP_ABOUT, this, &CLumettoApp::OnAppAbout);
    OnCommand(ID_FILE_NEW, this, &CLumettoApp::OnFileNew);
    OnCommand(ID_FILE_OPEN, this, &CLumettoApp::OnFileOpen);
    OnCommand(ID_FILE_PRINT_SETUP, this, &CLumettoApp::OnFilePrintSetup);
    OnCommand(ID_FILE_EXPLORE_SAMPLES, this, &CLumettoApp::OnFileExploreSamples);
    OnCommand(ID_HELP_CONTENTS, this, &CLumettoApp::OnHelpContents);
    OnCommand(ID_HELP_VISIT_ONLINE, this, &CLumettoApp::OnHelpVisitOnline);
    OnCommand(ID_HELP_GUIDE_ONLINE, this, &CLumettoApp::OnHelpGuideOnline);
    OnCommand(ID_HELP_VIDEO_TOUR, this, &CLumettoApp::OnHelpVideoTour);
    OnCommand(ID_HELP_FORUM, this, &CLumettoApp::OnHelpForum);
    OnCommand(ID_APP_EXIT, this, &CLumettoApp::OnAppExit);
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](int id) { OnOpenRecentFile(id); });
    OnUpdateCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](CCmdUI* ui) {
        // The second id gives index 1 and the text "&2 " plus the path, so the digit is the menu's
        // access key. The path is substituted last, so a percent sign in it is not read as a
        // placeholder.
        const int index = ui->m_nID - ID_FILE_MRU_FILE1;
        if (index < m_recentFiles.size()) {
            ui->Enable(true);
            ui->SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(m_recentFiles[index])));
        } else {
            ui->Enable(false);
            // With an empty list the first slot shows a disabled "Recent File" and the other slots
            // are blank.
            ui->SetText(index == 0 ? QStringLiteral("Recent File") : QString());
        }
    });
}

bool CLumettoApp::InitInstance(const QStringList& arguments)
{
    // 1. Folders: the program folder is the executable's.
    m_strPictureFolder = ProgramFolder::Resolve(QStringLiteral("Graphics"));
    m_strBackgroundFolder = ProgramFolder::Resolve(QStringLiteral("Backgrounds"));
    m_strDocumentPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    // 5. Stored settings live under "Quendry"/"Pressmoor".
    LoadStdProfileSettings(4);

    // 7, 8. The main frame with its title.
    m_pMainWnd = new CMainFrame(this);
    if (!m_pMainWnd->LoadFrame()) {
        // Deleting the window also clears the QPointer, so the destructor does not delete it a
        // second time.
        delete m_pMainWnd.data();
        return false;
    }
    m_pMainWnd->SetBaseTitle(QStringLiteral("Quendry Pressmoor"));

    // 9. Files dropped on the frame open (CMainFrame accepts drops).
    // 10. Show the frame.
    m_pMainWnd->ActivateFrame();

    // 11. The command line: nothing means File New; a path opens it.
    QStringList files;
    // Arguments starting with '-' are passed over, and only the first remaining one is opened: "-x
    // a.kvdf b.kvdf" opens a.kvdf.
    for (const QString& a : arguments)
        if (!a.startsWith(QLatin1Char('-')))
            files << a;
    if (files.isEmpty()) {
        OnFileNew();
        return true;
    }
    return OpenDocumentFile(files.first()) != nullptr;
}

int CLumettoApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

QPrinter* CLumettoApp::GetPrinter()
{
    // Created on first use and kept; the application owns it, so callers must not delete it.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

int CLumettoApp::GetPrinterOrientation()
{
    return PrinterQueries::GetPrinterOrientation();
}

void CLumettoApp::SetPrinterOrientation(int orientation)
{
    PrinterQueries::SetPrinterOrientation(orientation);
}

bool CLumettoApp::SelectPrinter(int index)
{
    return PrinterQueries::SelectPrinter(index);
}

QString CLumettoApp::GetPrinterName()
{
    return PrinterQueries::GetPrinterName();
}

// On success the new frame owns the document and deletes it in its destructor. On nullptr the
// document still belongs to the caller.
CChildFrame* CLumettoApp::CreateFrameFor(CLumettoDoc* doc)
{
    if (!m_pMainWnd)
        return nullptr;
    return m_pMainWnd->CreateChildFrame(doc);
}

void CLumettoApp::DestroyFrameFor(CLumettoDoc* doc)
{
    if (m_pMainWnd)
        m_pMainWnd->DestroyChildFrame(doc);
}

CLumettoDoc* CLumettoApp::OpenNewDocument()
{
    auto* doc = new CLumettoDoc;
    // The frame and its views exist before the document is set up: the
    // new-publication road sets the views' zoom.
    if (!CreateFrameFor(doc)) {
        delete doc;
        return nullptr;
    }
    // The counter rises before use, so the first title is "Untitled1". A number is not given back
    // when OnNewDocument() fails.
    doc->SetTitle(QStringLiteral("Untitled") + QString::number(++m_nUntitledCount));
    if (!doc->OnNewDocument()) {
        // The frame deletes its document, so deleting doc here as well would free it twice.
        DestroyFrameFor(doc);
        return nullptr;
    }
    m_pMainWnd->ShowChildFrame(doc);
    return doc;
}

CLumettoDoc* CLumettoApp::OpenDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    // When the call comes from OnOpenRecentFile(), path refers to an entry inside m_recentFiles.
    // The list is therefore changed through this copy, and path must not be read after such a
    // change.
    const QString full = info.absoluteFilePath();
    for (CLumettoDoc* doc : GetDocuments()) {
        // Untitled publications have no path and are skipped. The search precedes the existence
        // check, so a publication already open can be brought forward even if its file has gone
        // from the disk.
        if (!doc->GetPathName().isEmpty() && QFileInfo(doc->GetPathName()) == info) {
            m_pMainWnd->ShowChildFrame(doc);
            return doc;
        }
    }
    if (!info.exists() || !info.isFile()) {
        AfxMessageBox(QStringLiteral("%1\nThis file could not be found.").arg(QDir::toNativeSeparators(full)),
                      MB_OK | MB_ICONEXCLAMATION);
        // Entries are stored as absolute paths, so the absolute form is needed to find and drop
        // the missing file.
        m_recentFiles.removeAll(full);
        return nullptr;
    }
    auto* doc = new CLumettoDoc;
    if (!CreateFrameFor(doc)) {
        delete doc;
        return nullptr;
    }
    if (!doc->OnOpenDocument(full)) {
        DestroyFrameFor(doc);
        return nullptr;
    }
    // Path and recent list are set only after a successful read, so a file that fails to load is
    // not added to the menu.
    doc->SetPathName(full);
    AddToRecentFileList(full);
    m_pMainWnd->ShowChildFrame(doc);
    return doc;
}

QList<CLumettoDoc*> CLumettoApp::GetDocuments() const
{
    return m_pMainWnd ? m_pMainWnd->GetDocuments() : QList<CLumettoDoc*>{};
}

bool CLumettoApp::SaveAllModified()
{
    // Stops at the first refusal; publications asked about earlier keep whatever was saved.
    // Nothing is closed here.
    for (CLumettoDoc* doc : GetDocuments())
        if (!doc->SaveModified())
            return false;
    return true;
}

void CLumettoApp::CloseAllDocuments()
{
    // GetDocuments() returns a list by value, so destroying frames does not disturb the loop.
    for (CLumettoDoc* doc : GetDocuments())
        DestroyFrameFor(doc);
}

void CLumettoApp::AddToRecentFileList(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice. With
    // a limit of 4, adding C to A, B, C, D gives C, A, B, D; adding E to that drops D.
    m_recentFiles.removeAll(full);
    m_recentFiles.prepend(full);
    while (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.removeLast();
}

void CLumettoApp::LoadStdProfileSettings(int maxMRU)
{
    m_nMaxMRU = maxMRU;
    m_recentFiles.clear();
    for (int i = 1; i <= maxMRU; ++i) {
        const QString f = Settings::GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
        // Gaps close up: if only File1 and File3 are stored, they become entries 0 and 1.
        if (!f.isEmpty())
            m_recentFiles << f;
    }
    m_nNumPreviewPages = Settings::GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0);
}

void CLumettoApp::SaveStdProfileSettings()
{
    auto s = Settings::Open();
    // The old group is removed first; otherwise, after a list shrinks from four files to two,
    // File3 and File4 would come back at the next start.
    s->remove(QStringLiteral("Recent File List"));
    for (int i = 0; i < m_recentFiles.size(); ++i)
        s->setValue(QStringLiteral("Recent File List/File%1").arg(i + 1), m_recentFiles[i]);
    s->setValue(QStringLiteral("Settings/PreviewPages"), m_nNumPreviewPages);
    s->sync();
}

void CLumettoApp::OnFileNew()
{
    OpenNewDocument();
}

void CLumettoApp::OnFileOpen()
{
    FileDialogRequest request;
    request.open = true;
    request.filter = QStringLiteral("KVD Files (*.kvdf)|*.kvdf; |All Files (*.*)|*.*|");
    request.filterIndex = 1;
    request.initialPath = m_strDocumentPath;
    request.mustExist = true;
    const FileDialogResult r = RunFileDialog(request, m_pMainWnd);
    if (!r.accepted)
        return;
    m_strDocumentPath = r.path;
    OpenDocumentFile(r.path);
}

void CLumettoApp::OnFileExploreSamples()
{
    FileDialogRequest request;
    request.open = true;
    request.filter = QStringLiteral("KVD Files (*.kvdf)|*.kvdf||");
    request.filterIndex = 1;
    // The samples folder is resolved on each call and m_strDocumentPath is left alone, so browsing
    // samples does not move where File Open starts.
    request.initialPath = ProgramFolder::Resolve(QStringLiteral("Samples"));
    request.mustExist = true;
    const FileDialogResult r = RunFileDialog(request, m_pMainWnd);
    if (!r.accepted)
        return;
    OpenDocumentFile(r.path);
}

void CLumettoApp::OnFilePrintSetup()
{
    // The same settings the print-options dialog and printing start from.
    QPageSetupDialog dialog(PrinterQueries::DefaultSettings(), m_pMainWnd);
    RunModalDialog(dialog);
}

void CLumettoApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd);
    RunModalDialog(dialog);
}

QString CLumettoApp::WebPage(const QString& path)
{
    QString base = Settings::WebSiteAddress();
    // Trailing slashes are cut because the paths passed in begin with one: a base ending in "//"
    // joined with "/forum/" has a single slash between them. An empty path gives the base with one
    // slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + (path.isEmpty() ? QStringLiteral("/") : path);
}

void CLumettoApp::OnHelpContents()
{
    // The user guide is a web page in the program folder, shown by the
    // desktop's browser. When it is missing or no browser starts, the user
    // learns where it is (or should be).
    const QString guide = ProgramFolder::Resolve(QStringLiteral("Help/index.html"));
    const QString shown = QDir::toNativeSeparators(guide);
    if (!QFileInfo(guide).isFile()) {
        AfxMessageBox(QStringLiteral("The user guide was not found. It belongs in the program folder as:\n%1")
                          .arg(shown),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // ShellOpen() returning false leads to a message with the guide's location, so the user can
    // open it by hand.
    if (!ShellOpen(guide))
        AfxMessageBox(QStringLiteral("The user guide could not be opened in a web browser.\n"
                                     "You can open it with any browser; it is at:\n%1")
                          .arg(shown),
                      MB_OK | MB_ICONINFORMATION);
}

void CLumettoApp::OnHelpVisitOnline()
{
    ShellOpen(WebPage(QString()));
}

void CLumettoApp::OnHelpGuideOnline()
{
    ShellOpen(WebPage(QStringLiteral("/folwen/step-by-step/")));
}

void CLumettoApp::OnHelpVideoTour()
{
    ShellOpen(WebPage(QStringLiteral("/folwen/tourlist.asp")));
}

void CLumettoApp::OnHelpForum()
{
    ShellOpen(WebPage(QStringLiteral("/forum/")));
}

void CLumettoApp::OnAppExit()
{
    // close() goes through the window's close event, which can refuse; deleting the window would
    // not give it that chance.
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CLumettoApp::OnOpenRecentFile(int id)
{
    const int index = id - Cmd::ID_FILE_MRU_FILE1;
    // The command range covers four ids however short the list is, so an id may have no entry
    // behind it.
    if (index < 0 || index >= m_recentFiles.size())
        return;
    OpenDocumentFile(m_recentFiles[index]);
}
