// File New: the new-publication dialog and what its answers make of the
// fresh document (template content, size, category, background picture,
// display unit and zoom). Cancelling the dialog leaves the defaults of a new
// document.

#include "document/CLumettoDoc.h"

#include "document/CNewCardWizard.h"
#include "document/FileHelpers.h"
#include "document/TemplateLibrary.h"
#include "elements/BackgroundElements.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QFileInfo>

namespace {

const QString kMismatchTitle = QStringLiteral("Size Mismatch warning!");
const QString kMismatchCheckText = QStringLiteral("Don't show this again");
const QString kMismatchAdvice = QStringLiteral(
    "\n\nSome objects may be placed outside your design area.\n"
    "Please move them inside the design area or delete them if not needed.");

// The size-mismatch text, or none when the page is at least as large as the
// template's in both directions. Sides are compared as the dialog shows the
// template's size, in tenths of an inch: a label sheet's 2.62 inch label and
// a template of 2.63 inches both read 2.6 and are the same size.
QString SizeMismatchText(int nWidth, int nHeight, int nTemplateWidth, int nTemplateHeight)
{
    using TemplateLibrary::ShownTenths;
    const bool narrower = ShownTenths(nWidth) < ShownTenths(nTemplateWidth);
    const bool lower = ShownTenths(nHeight) < ShownTenths(nTemplateHeight);
    if (narrower && lower)
        return QStringLiteral("Your publication size is smaller than the template's size.") + kMismatchAdvice;
    if (narrower)
        return QStringLiteral("Your publication size's width is smaller than the template's width.") + kMismatchAdvice;
    if (lower)
        return QStringLiteral("Your publication size's height is smaller than the template's height.")
            + kMismatchAdvice;
    return QString();
}

} // namespace

bool CLumettoDoc::OnNewDocument()
{
    if (!Document::OnNewDocument())
        return false;
    NewFromWizard();
    m_nTool = kindPointer;
    UpdateAllViews();
    ShowTipOfTheDay();
    return true;
}

void CLumettoDoc::NewFromWizard()
{
    CNewCardWizard dialog(GetDialogParent());
    dialog.m_nCategory = categoryFlyers;
    dialog.m_bBlank = false;
    if (RunModalDialog(dialog) != IDOK) {
        SetInitialZoom();
        return;
    }

    const bool useTemplate = !dialog.m_bBlank && !dialog.m_strTemplatePath.isEmpty();
    // The template's printer sheet is not this publication's.
    const int nSheetWidth = m_nSheetWidth;
    const int nSheetHeight = m_nSheetHeight;
    bool templateRead = false;
    int nTemplateWidth = 0;
    int nTemplateHeight = 0;
    if (useTemplate) {
        QString error;
        if (ReadTemplate(dialog.m_strTemplatePath, &error)) {
            templateRead = true;
            nTemplateWidth = m_nWidth;
            nTemplateHeight = m_nHeight;
            SetModifiedFlag(true);
        } else if (!error.isEmpty()) {
            // Taken away or damaged since it was listed: the publication
            // starts blank, with the size and background chosen.
            AfxMessageBox(error + QStringLiteral("\n\nThe new publication starts without the template."),
                          MB_OK | MB_ICONEXCLAMATION);
        }
    }

    m_nWidth = dialog.m_nWidth;
    m_nHeight = dialog.m_nHeight;
    m_nWidthX1000 = m_nWidth * 1000;
    m_nHeightX1000 = m_nHeight * 1000;
    m_nCategory = dialog.m_nCategory;
    m_nSheetWidth = nSheetWidth;
    m_nSheetHeight = nSheetHeight;
    // The template's backgrounds cover the chosen page, whatever the
    // template's size; its other elements keep their places.
    FitBackgroundsToPage();

    if (templateRead) {
        const QString text = SizeMismatchText(m_nWidth, m_nHeight, nTemplateWidth, nTemplateHeight);
        if (!text.isEmpty())
            ShowMessageTip(QStringLiteral("TIP100"), kMismatchTitle, text, kMismatchCheckText, 0);
    }

    // Said once the publication is there to be seen.
    QString reduced;
    if (!dialog.m_bBlank && !dialog.m_strBackgroundPath.isEmpty()) {
        QString why;
        QSize fullSize;
        const QImage picture = LoadBitmapFromFile(dialog.m_strBackgroundPath, QSize(), &fullSize, &why);
        if (picture.isNull()) {
            AfxMessageBox(QStringLiteral("The background picture \"%1\" could not be read.\n%2\n"
                                         "The new publication starts without a background picture.")
                              .arg(QFileInfo(dialog.m_strBackgroundPath).fileName(), why),
                          MB_OK | MB_ICONEXCLAMATION);
        } else {
            auto* pBackground = new CBkgImage(picture, m_nWidth, m_nHeight);
            pBackground->m_nPage = 1;
            m_elements.prepend(pBackground);
            // Page 1's colour stays backmost, the picture right above it.
            const int nCurrentPage = m_nCurrentPage;
            m_nCurrentPage = 1;
            SortBackgrounds();
            m_nCurrentPage = nCurrentPage;
            SetModifiedFlag(true);
            reduced = PictureReducedText(QFileInfo(dialog.m_strBackgroundPath).fileName(), fullSize,
                                         pBackground->m_pImage.size());
        }
    }

    g_bMetricUnits = Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("Unit_in0_cm1"), 0) != 0 ? 1 : 0;

    SetInitialZoom();
    UpdateAllViews();
    if (!reduced.isEmpty())
        AfxMessageBox(reduced, MB_OK | MB_ICONINFORMATION);
}
