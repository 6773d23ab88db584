// The design view's exports: the current page as a picture file, the
// publication as a template or under a new name, and the pages as a PDF.

#include "app/CLumettoView.h"

#include "app/CLumettoApp.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/TemplateLibrary.h"
#include "output/ExportDialogs.h"
#include "output/GifWriter.h"
#include "output/PageRenderer.h"
#include "output/PdfWriter.h"
#include "platform/CheckedSaveFile.h"
#include "platform/MessageBox.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

const QString kFailedToSaveText = QStringLiteral("Failed to save.");
const QString kImageFilter = QStringLiteral(
    "Bitmap image(*.bmp)|*.bmp|JPEG image(*.jpg)|*.jpg|GIF image(*.gif)|*.gif|PNG image(*.png)|*.png|"
    "Tiff image(*.tif)|*.tif||");
const QString kTemplateFilter = QStringLiteral("Pressmoor Templates (*.kvdt)|*.kvdt|");
const QString kNoTemplateFolderMessage = QStringLiteral(
    "The template was not saved: the folder for this category's templates,\n\"%1\",\ncould not be made.\n%2");
const QString kUnlistedTemplateFolderMessage = QStringLiteral(
    "The template \"%1\" was not saved: the New Publication dialog lists this category's templates only from "
    "the folder\n\"%2\".\nPlease save the template in that folder.");
const QString kSaveAsFilter =
    QStringLiteral("Pressmoor Publications (*.kvdf)|*.kvdf|PDF file(*.pdf)|*.pdf|All Files(*.*)|*.*||");
const char* const kImageExtensions[] = {"bmp", "jpg", "gif", "png", "tif"};

// The extension after the file name's last dot, or empty.
QString Extension(const QString& path)
{
    return QFileInfo(path).suffix();
}

// The Qt format and whether the picture goes through the GIF encoder.
QByteArray FormatForExtension(const QString& ext3)
{
    const QString e = ext3.toLower();
    if (e == QLatin1String("jpg"))
        return "jpeg";
    if (e == QLatin1String("gif"))
        return "gif";
    if (e == QLatin1String("tif"))
        return "tiff";
    if (e == QLatin1String("png"))
        return "png";
    return "bmp";
}

// The name Save As Image proposes: the publication's name (its title while
// it has no file) with the picture extension, in the folder last used.
QString ProposedPictureName(const CLumettoDoc& doc, const QString& lastPath, const QString& ext)
{
    QString base = QFileInfo(doc.GetPathName()).completeBaseName();
    if (base.isEmpty())
        base = QFileInfo(doc.GetTitle()).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("Untitled");
    const QFileInfo last(lastPath);
    const QString folder = lastPath.isEmpty() ? QString() : last.isDir() ? lastPath : last.absolutePath();
    return folder.isEmpty() ? base + QLatin1Char('.') + ext : QDir(folder).filePath(base + QLatin1Char('.') + ext);
}

// Publications and templates keep their extensions: a picture written under
// such a name would pass for one of them.
bool IsPublicationName(const QString& path)
{
    const QString ext = Extension(path).toLower();
    return ext == QLatin1String("kvdf") || ext == QLatin1String("kvdt");
}

} // namespace

void CLumettoView::RegisterExportCommands()
{
    using namespace Cmd;
    OnCommand(ID_FILE_SAVE_AS_IMAGE, this, &CLumettoView::OnFileSaveAsImage);
    OnCommand(ID_FILE_SAVE_AS_TEMPLATE, this, &CLumettoView::OnFileSaveAsTemplate);
    OnCommand(ID_FILE_SAVE_AS, this, &CLumettoView::OnFileSaveAs);
    OnCommand(ID_FILE_EXPORT_PDF, this, &CLumettoView::OnFileExportAsPdf);
}

bool CLumettoView::SaveBitmapToFile(const QString& path, const QImage& bitmap, int number, bool askOverwrite)
{
    // A name shorter than an extension still gets its number before the end.
    const int cut = std::max<int>(int(path.size()) - 4, 0);
    const QString ext3 = path.right(3);
    const QString name = path.left(cut) + QString::number(number) + QLatin1Char('.') + ext3;
    if (askOverwrite && QFileInfo::exists(name)) {
        if (AfxMessageBox(QStringLiteral("The following file exists: \n") + name
                              + QStringLiteral("\n\nDo you want to overwrite this file?"),
                          MB_YESNO | MB_ICONINFORMATION)
            != IDYES)
            return false;
    }
    CLumettoApp* app = AfxGetApp();
    const int dpi = app ? app->m_nExportDpi : 300;
    QImage picture = bitmap;
    const int dpm = int(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dpm);
    picture.setDotsPerMeterY(dpm);

    const QByteArray format = FormatForExtension(ext3);
    bool ok = !picture.isNull();
    CheckedSaveFile file(name);
    if (ok) {
        WaitCursor wait;
        ok = file.Open();
        if (ok) {
            if (format == "gif") {
                QByteArray data;
                ok = EncodeGif(picture, &data) && file.write(data) == data.size();
            } else {
                QImageWriter writer(&file, format);
                ok = writer.write(picture);
            }
            // A write the encoder did not check still fails the save.
            ok = ok && file.Commit();
            if (!ok)
                file.Cancel();
        }
    }
    if (!ok)
        AfxMessageBox(kFailedToSaveText, MB_OK);
    return ok;
}

void CLumettoView::OnFileSaveAsImage()
{
    try {
        CLumettoDoc* doc = GetDocument();
        CLumettoApp* app = AfxGetApp();
        if (!doc || !app)
            return;
        CResolutionDlg dlg(this);
        dlg.m_nDpi = app->m_nExportDpi;
        dlg.OnInitDialog();
        if (RunModalDialog(dlg) == QDialog::Accepted)
            app->m_nExportDpi = dlg.m_nDpi;

        FileDialogRequest request;
        request.open = false;
        request.filter = kImageFilter;
        request.filterIndex = 1;
        request.mustExist = false;
        request.overwritePrompt = true;
        request.initialPath = ProposedPictureName(*doc, app->m_strDocumentPath,
                                                  QString::fromLatin1(kImageExtensions[0]));
        const FileDialogResult result = RunFileDialog(request, this);
        if (!result.accepted)
            return;
        QString path = result.path;
        if (IsPublicationName(path)) {
            AfxMessageBox(QStringLiteral("\"%1\" is the name of a publication or template.\n\n"
                                         "A picture cannot be saved under a name ending in .kvdf or .kvdt. "
                                         "Please choose another name.")
                              .arg(QFileInfo(path).fileName()),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        app->m_strDocumentPath = path;
        const int filter = std::clamp(result.filterIndex, 1, 5);
        const QString ext = QString::fromLatin1(kImageExtensions[filter - 1]);
        const QString typed = Extension(path).toLower();
        bool known = false;
        for (const char* e : kImageExtensions)
            known = known || typed == QLatin1String(e);
        if (!known)
            path += QLatin1Char('.') + ext;

        // The page shows again where the dialogs were before the long
        // drawing starts.
        RepaintNow();
        const int s = std::clamp(app->m_nExportDpi / 100, 1, 6);
        QImage bitmap;
        {
            WaitCursor wait;
            bitmap = QImage(doc->m_nWidth * s, doc->m_nHeight * s, QImage::Format_RGB888);
            if (!bitmap.isNull()) {
                QPainter painter(&bitmap);
                RenderPage(painter, doc->m_elements, doc->m_nCurrentPage, s);
            }
        }
        if (bitmap.isNull()) {
            AfxMessageBox(kFailedToSaveText, MB_OK);
            return;
        }
        SaveBitmapToFile(path, bitmap, 1, true);
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::OnFileSaveAsTemplate()
{
    try {
        CLumettoDoc* doc = GetDocument();
        if (!doc)
            return;
        FileDialogRequest request;
        request.open = false;
        request.filter = kTemplateFilter;
        request.defaultExtension = QStringLiteral("kvdt");
        request.mustExist = false;
        request.overwritePrompt = true;
        // Templates are saved only where the new-publication dialog lists
        // them: without the category's folder there is nowhere to save.
        QString why;
        const QString folder = TemplateLibrary::PrepareUserTemplateFolder(doc->m_nCategory, &why);
        if (folder.isEmpty()) {
            AfxMessageBox(kNoTemplateFolderMessage.arg(
                              QDir::toNativeSeparators(TemplateLibrary::UserTemplateFolder(doc->m_nCategory)), why),
                          MB_OK | MB_ICONERROR);
            return;
        }
        request.initialPath = folder;
        const FileDialogResult result = RunFileDialog(request, this);
        if (!result.accepted)
            return;
        QString path = result.path;
        // A template is only listed under its own extension.
        if (!TemplateLibrary::IsTemplateFileName(path))
            path += TemplateLibrary::kTemplateExtension;
        if (!TemplateLibrary::IsListedTemplateFolder(doc->m_nCategory, path)) {
            AfxMessageBox(kUnlistedTemplateFolderMessage.arg(QDir::toNativeSeparators(QDir::cleanPath(path)),
                                                             QDir::toNativeSeparators(folder)),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        doc->SaveAsTemplate(path);
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::OnFileSaveAs()
{
    try {
        CLumettoDoc* doc = GetDocument();
        CLumettoApp* app = AfxGetApp();
        if (!doc)
            return;
        FileDialogRequest request;
        request.open = false;
        request.filter = kSaveAsFilter;
        request.filterIndex = 1;
        request.mustExist = false;
        request.overwritePrompt = true;
        request.initialPath = app ? app->m_strDocumentPath : QString();
        const FileDialogResult result = RunFileDialog(request, this);
        if (!result.accepted)
            return;
        QString path = result.path;
        if (app)
            app->m_strDocumentPath = path;
        const QString ext = result.filterIndex == 1 ? QStringLiteral("kvdf")
            : result.filterIndex == 2                ? QStringLiteral("pdf")
                                                     : QString();
        const QString typed = Extension(path).toLower();
        if (!ext.isEmpty() && typed != QLatin1String("kvdf") && typed != QLatin1String("pdf"))
            path += QLatin1Char('.') + ext;
        if (ext == QLatin1String("pdf"))
            ExportPdf(path);
        else
            doc->DoSave(path, true);
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::OnFileExportAsPdf()
{
    ExportPdf(QString());
}

void CLumettoView::ExportPdf(const QString& fileName)
{
    try {
        CLumettoDoc* doc = GetDocument();
        if (!doc)
            return;
        CPDFOptionsDlg dlg(this);
        dlg.m_strFileName = fileName;
        dlg.m_nPageCount = doc->m_nPageCount;
        dlg.OnInitDialog();
        if (RunModalDialog(dlg) != QDialog::Accepted)
            return;
        RepaintNow();
        const int page = dlg.m_bAllPages ? -1 : doc->m_nCurrentPage;
        RenderPagesForPdf(dlg.m_strFileName, dlg.m_fQuality, page);
        SetStatusPaneText(0, QStringLiteral("Ready"));
    } catch (...) {
        ShowUnexpectedError();
    }
}

bool CLumettoView::RenderPagesForPdf(const QString& pdfPath, float quality, int page)
{
    CMainFrame* main = GetMainFrame();
    try {
        CLumettoDoc* doc = GetDocument();
        if (!doc)
            return false;
        const float q = std::clamp(quality, 1.0f, 6.0f);
        const int pixelWidth = std::max(int(float(doc->m_nWidth) * q), 1);
        const int pixelHeight = std::max(int(q * float(doc->m_nHeight)), 1);
        const int first = page < 0 ? 1 : page;
        const int last = page < 0 ? doc->m_nPageCount : page;
        const int count = std::max(last - first + 1, 0);
        // The page size in tenths of a millimetre, from the picture at q
        // pixels per hundredth of an inch: the publication size.
        const double mm = double(2.54f);
        const int width = int(pixelWidth * mm / q);
        const int height = int(pixelHeight * mm / q);

        if (main) {
            main->BeginProgress(3 * count);
            main->m_wndProgress.SetText(QStringLiteral("Processing"));
        }
        // The wait cursor stays while the pages are made and written, and
        // goes before the message that says how it went.
        WaitCursor wait;
        PdfWriter writer(pdfPath, width, height, Settings::WebSiteAddress());
        bool ok = writer.Open();
        // Pages are rendered and compressed on the pool and written in page
        // order as they come. At most one page picture per worker exists at
        // a time, and a page starts only when the page as many places back
        // has been written, so memory stays bounded whatever the count.
        // Drawing settles what an element keeps (its colours' opacity)
        // before the workers draw it; they then only read the elements.
        SettlePagesForDrawing(doc->m_elements, first, last);
        // Each slot keeps its page picture from one page to the next: the
        // pictures are made once (every page is painted white first), and
        // memory freed by one thread is not left behind while another
        // takes new.
        const int nInFlight = ParallelWorkerCount();
        std::vector<PdfPagePicture> pictures(size_t(std::max(nInFlight, 1)));
        std::vector<QImage> canvases(pictures.size());
        const auto slot = [&](int i) -> PdfPagePicture& { return pictures[size_t(i % nInFlight)]; };
        if (ok) {
            ok = RunInOrder(
                count, nInFlight,
                [&](int i) {
                    PdfPagePicture& picture = slot(i);
                    picture = PdfPagePicture();
                    QImage& bitmap = canvases[size_t(i % nInFlight)];
                    if (bitmap.isNull())
                        bitmap = QImage(pixelWidth, pixelHeight, QImage::Format_RGB888);
                    if (bitmap.isNull())
                        return;
                    {
                        QPainter painter(&bitmap);
                        RenderPage(painter, doc->m_elements, first + i, q);
                    }
                    if (!PdfWriter::CompressPage(bitmap, &picture))
                        picture = PdfPagePicture();
                },
                [&](int i) {
                    if (main)
                        main->StepProgress();
                    PdfPagePicture picture = std::move(slot(i));
                    slot(i) = PdfPagePicture();
                    const bool added = picture.width > 0 && writer.AddCompressedPage(picture);
                    if (main) {
                        main->StepProgress();
                        main->StepProgress();
                    }
                    return added;
                });
        }
        ok = ok && writer.Finish();
        wait.Release();
        if (!ok) {
            if (main)
                main->m_wndProgress.Clear();
            AfxMessageBox(QStringLiteral("Error writing to pdf file: ") + pdfPath
                              + QStringLiteral("\nFile may be used by some other application. Close the file and try again."),
                          MB_ICONERROR);
            return false;
        }
        if (main)
            main->m_wndProgress.SetPos(3 * count);
        AfxMessageBox(QStringLiteral("PDF file has been successfully created at:\n") + pdfPath, MB_OK);
        if (main)
            main->m_wndProgress.Clear();
        return true;
    } catch (...) {
        if (main)
            main->m_wndProgress.Clear();
        ShowUnexpectedError();
        return false;
    }
}
