#pragma once
// The application object: folders, start-up, the document manager (New, Open,
// recent files, closing) and the File and Help commands of the application.

#include "document/DocumentHost.h"
#include "app/SplitString.h"
#include "output/CEnumPrinters.h"
#include "platform/Commands.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;
class CChildFrame;
class CLumettoDoc;
class QPrinter;

class CLumettoApp : public QObject, public CCmdTarget, public CDocumentHost {
    Q_OBJECT
public:
    CLumettoApp();
    ~CLumettoApp() override;

    // The names the program goes by: the organisation and application names
    // its settings are stored under, and its window icon. It pins no display
    // name of its own, which the desktop would add to every window title:
    // the titles are the program's own, its name in them once.
    static void SetApplicationNames();

    // Start-up; arguments are the command line without the program name.
    // False ends the program.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance();

    QString m_strPictureFolder;
    QString m_strBackgroundFolder;
    QString m_strDocumentPath;
    int m_nExportDpi = 300;
    CEnumPrinters m_printers;

    // The folders the document's file dialogs start in.
    QString& PictureFolder() override { return m_strPictureFolder; }
    QString& BackgroundFolder() override { return m_strBackgroundFolder; }
    QString& DocumentFolder() override { return m_strDocumentPath; }

    CMainFrame* GetMainWnd() const;
    // The printer that Print Setup configures and printing starts from.
    QPrinter* GetPrinter();
    // Printer queries on those settings.
    int GetPrinterOrientation();
    void SetPrinterOrientation(int orientation);
    bool SelectPrinter(int index);
    QString GetPrinterName();

    // Document manager.
    CLumettoDoc* OpenNewDocument();
    // Opens a publication (or activates it when it is open already); nullptr
    // when it fails, after the failure has been reported.
    CLumettoDoc* OpenDocumentFile(const QString& path);
    QList<CLumettoDoc*> GetDocuments() const;
    // Asks to save each modified publication; false when the user cancels.
    bool SaveAllModified();
    void CloseAllDocuments();

    // Recent-file list ("Recent File List", "File1".."File4").
    void AddToRecentFileList(const QString& path) override;
    QStringList GetRecentFiles() const { return m_recentFiles; }
    void LoadStdProfileSettings(int maxMRU = 4);
    void SaveStdProfileSettings();
    int m_nNumPreviewPages = 0;

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileExploreSamples();
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnHelpContents();
    void OnHelpVisitOnline();
    void OnHelpGuideOnline();
    void OnHelpVideoTour();
    void OnHelpForum();
    void OnAppExit();
    void OnOpenRecentFile(int id);

    // The maker's home page and other pages of its site.
    static QString WebPage(const QString& path);

private:
    CChildFrame* CreateFrameFor(CLumettoDoc* doc);
    void DestroyFrameFor(CLumettoDoc* doc);
    void RegisterCommands();

    QPointer<CMainFrame> m_pMainWnd;
    std::unique_ptr<QPrinter> m_printer;
    QStringList m_recentFiles;
    int m_nMaxMRU = 4;
    int m_nUntitledCount = 0;
};

// The running application object.
CLumettoApp* AfxGetApp();

// Formats an integer with "%d".
QString IntToString(int value);
// A string from text in the ANSI code page (what the text calls take).
QString CStringToWideAlloc(const QByteArray& ansi);
