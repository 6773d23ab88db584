// Templates: the publication saved for reuse under ".kvdt", without its
// background pictures and data source, and the preview of a template that
// the new-publication dialog shows.
//
// Saving writes through a temporary file, so a failed save keeps the earlier
// template, and it never changes the open publication: its background
// pictures and data source are back in place before the save returns,
// whatever happened.

#include "document/CLumettoDoc.h"

#include "document/FileHelpers.h"
#include "elements/BackgroundElements.h"
#include "platform/Archive.h"
#include "platform/CheckedSaveFile.h"
#include "platform/InputFile.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScopedValueRollback>
#include <utility>

const QString CLumettoDoc::kTemplateDataSourceMessage = QStringLiteral(
    "This template has a Data Source.\n\nPlease note that the data source reference will not be stored in the "
    "template.\nWhile using this template, you need to reconfigure your data source");

namespace {

// The page's top-left corner in memory; the preview puts it at the picture's
// origin.
constexpr int kPageCorner = 50;

// Takes the background pictures and the data-source descriptor out of the
// document for the life of the object and gives them back afterwards, the
// list exactly as it was, also when writing fails.
class TemplateContent {
public:
    explicit TemplateContent(CLumettoDoc& doc)
        : m_doc(doc)
    {
        QList<CElement*> kept;
        kept.reserve(doc.m_elements.size());
        for (CElement* pElement : std::as_const(doc.m_elements))
            if (!dynamic_cast<CBkgImage*>(pElement))
                kept.append(pElement);
        m_saved = std::exchange(doc.m_elements, std::move(kept));
        m_strDataSource.swap(doc.m_strDataSource);
    }
    ~TemplateContent()
    {
        m_doc.m_elements.swap(m_saved);
        m_doc.m_strDataSource.swap(m_strDataSource);
    }
    TemplateContent(const TemplateContent&) = delete;
    TemplateContent& operator=(const TemplateContent&) = delete;

private:
    CLumettoDoc& m_doc;
    QList<CElement*> m_saved;
    QString m_strDataSource;
};

// White, the background picture stretched over it, then the current page's
// elements in list order, one pixel per hundredth of an inch.
QImage DrawPreview(CLumettoDoc& doc, const QString& backgroundPath)
{
    QImage picture(doc.m_nWidth, doc.m_nHeight, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    picture.fill(0xFFFFFFFF);
    QPainter g(&picture);
    if (!backgroundPath.isEmpty()) {
        // A picture that cannot be loaded leaves the white.
        const QImage background = LoadBitmapFromFile(backgroundPath, QSize(doc.m_nWidth, doc.m_nHeight));
        if (!background.isNull()) {
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            g.drawImage(QRectF(0, 0, doc.m_nWidth, doc.m_nHeight), background);
        }
    }
    const QTransform page = QTransform::fromTranslate(-kPageCorner, -kPageCorner);
    for (CElement* pElement : std::as_const(doc.m_elements)) {
        if (pElement->m_nPage != doc.m_nCurrentPage)
            continue;
        g.save();
        g.setTransform(page);
        g.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        pElement->Draw(g);
        g.restore();
    }
    return picture;
}

} // namespace

QImage CLumettoDoc::SaveOrPreviewTemplate(const QString& templatePath, const QString& backgroundPath, bool bPreview)
{
    if (!bPreview) {
        SaveAsTemplate(templatePath);
        return QImage();
    }
    if (!templatePath.isEmpty()) {
        QString error;
        const QScopedValueRollback previewRead(m_bPreviewRead, true);
        if (!ReadTemplate(templatePath, &error)) {
            if (error.isEmpty())
                throw CFileRefusedException(CArchiveException::generic, kWrongFormatMessage);
            throw CArchiveException(CArchiveException::generic, error);
        }
    }
    return DrawPreview(*this, backgroundPath);
}

bool CLumettoDoc::SaveAsTemplate(const QString& path)
{
    QString error;
    bool saved = false;
    {
        CheckedSaveFile file(path);
        if (!file.Open()) {
            error = file.ErrorText();
        } else {
            if (!m_strDataSource.isEmpty())
                AfxMessageBox(kTemplateDataSourceMessage, MB_OK);
            bool written = false;
            {
                const TemplateContent content(*this);
                written = WriteToDevice(file, &error);
            }
            if (!written) {
                if (file.Failed())
                    error = file.ErrorText();
                file.Cancel();
            } else if (!file.Commit()) {
                error = file.ErrorText();
            } else {
                saved = true;
            }
        }
    }
    if (!saved) {
        const QString shown = QDir::toNativeSeparators(path);
        const QString kept = QFileInfo(path).isFile()
            ? QStringLiteral("\nThe file on disk was left as it was.") : QString();
        AfxMessageBox(QStringLiteral("The template could not be saved as \"%1\".\n%2%3").arg(shown, error, kept),
                      MB_OK | MB_ICONERROR);
    }
    return saved;
}

bool CLumettoDoc::ReadTemplate(const QString& path, QString* error)
{
    const QString shown = QDir::toNativeSeparators(path);
    QString reason;
    InputFile file;
    if (file.Open(path, kMaxFileSize) != InputFile::Ok) {
        if (error)
            *error = QStringLiteral("The template \"%1\" could not be opened.\n%2").arg(shown, file.ErrorString());
        return false;
    }
    if (!ReadFromDevice(file.Device(), file.Size(), &reason)) {
        // An empty reason: the file is no publication, and the user has been
        // told so.
        if (error)
            *error = reason.isEmpty()
                ? QString()
                : QStringLiteral("The template \"%1\" is damaged or incomplete and cannot be used.\n%2")
                      .arg(shown, reason);
        return false;
    }
    return true;
}

bool CLumettoDoc::MakeTemplatePreview(const QString& templatePath, const QString& backgroundPath,
                                      TemplatePreview& preview)
{
    try {
        // Made like any new document: smoothing on, element-stream flag 2.
        CLumettoDoc doc;
        QImage picture = doc.SaveOrPreviewTemplate(templatePath, backgroundPath, true);
        if (picture.isNull())
            return false;
        preview.picture = std::move(picture);
        preview.nWidth = doc.m_nWidth;
        preview.nHeight = doc.m_nHeight;
        return true;
    } catch (const CFileRefusedException&) {
        // The user has been told that the file is no publication.
        return false;
    } catch (const CArchiveException& e) {
        AfxMessageBox(e.Message(), MB_OK | MB_ICONERROR);
        return false;
    }
}
