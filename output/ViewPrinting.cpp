// The design view's printing: File > Print and Print Preview, the print
// options exchange, the thumbnail and the framework's print operations.

#include "app/CLumettoView.h"

#include "document/CLumettoDoc.h"
#include "elements/CElement.h"
#include "elements/HatchPatterns.h"
#include "output/CPrintDlg.h"
#include "output/PageRenderer.h"
#include "output/PrintQueue.h"
#include "output/PrinterQueries.h"
#include "output/SheetPrinting.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kDataColumnNotSetText = QStringLiteral(
    "Data column not set!!\n\nYour document contains one or more database-linked text elements.\n"
    "However, some database-linked texts are not linked to any data column!\n"
    "Before you can print, select the database-linked text \n"
    "and link it to a data column to in its properties box.");

const QString kNoDataSourcePrintText = QStringLiteral(
    "Data Source not found!!\n\nYour document contains one or more database-linked text elements.\n"
    "However, no data-source has been found. Please set a data source\n"
    "by clicking on 'Set Database' \n"
    "or remove the database-linked text elements from your document.");

const QString kNoDataSourcePreviewText = QStringLiteral(
    "Data Source not found!!\n\nYour document contains one or more database-linked text elements.\n"
    "However, no data-source has been found. Please set a data-source\n"
    "by clicking on 'Set Database' \n"
    "or remove the database-linked text elements from your document.");

const QString kNoRecordsText =
    QStringLiteral("The data source holds no records. There is nothing to print.");

constexpr int kBookletCategory = 5;

// The preview window's own print action: the one its toolbar offers under
// the name "Print".
QAction* PreviewPrintAction(QPrintPreviewDialog& dialog)
{
    const QString name = QPrintPreviewDialog::tr("Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        if (text == name || text == QStringLiteral("Print"))
            return action;
    }
    return nullptr;
}

// The application's printer settings; a printer of our own when there is
// no application.
QPrinter& PrinterSettings(std::unique_ptr<QPrinter>& own)
{
    if (QPrinter* settings = PrinterQueries::DefaultSettings())
        return *settings;
    own = std::make_unique<QPrinter>();
    PrinterQueries::FillFromSystem(*own);
    return *own;
}

// The name a job carries to the queue: the publication's title, the
// document's name without its folder.
QString JobName(const CLumettoDoc& doc)
{
    const QString title = doc.GetTitle().trimmed();
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

// The sheet the print options laid the labels out on, kept across the
// print dialog: that dialog puts a queue's default paper back into the
// settings when it closes, and the job must print on the paper the print
// options showed.
class KeptSheet {
public:
    explicit KeptSheet(const QPrinter& printer)
        : m_paper(printer.pageLayout().pageSize()), m_orientation(printer.pageLayout().orientation())
    {
    }
    void PutBack(QPrinter& printer) const
    {
        if (m_paper.isValid() && !m_paper.isEquivalentTo(printer.pageLayout().pageSize()))
            printer.setPageSize(m_paper);
        printer.setPageOrientation(m_orientation);
    }

private:
    QPageSize m_paper;
    QPageLayout::Orientation m_orientation;
};

// Prints through print() to the printer and says what became of the job: a
// queue that is gone or takes no jobs is named and nothing prints; a job the
// system refused is named with its reason; a job left waiting in a paused
// queue is named too. Printing to a file says nothing. False when print()
// failed with no queue to blame.
bool PrintAndReport(QPrinter& printer, const std::function<bool()>& print)
{
    PrintSystem& system = ThePrintSystem();
    const QString queue = system.QueueOf(printer);
    bool bPaused = false;
    if (!queue.isEmpty()) {
        const PrintQueueInfo info = system.Describe(queue);
        const QString refusal = PrintQueue::RefusalBeforeJob(info);
        if (!refusal.isEmpty()) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        bPaused = info.state == PrintQueueInfo::kPaused;
    }
    const bool bPrinted = print();
    if (queue.isEmpty())
        return bPrinted;
    const QString reason = system.LastJobRefusal();
    if (!bPrinted || !reason.isEmpty())
        AfxMessageBox(PrintQueue::RefusedJobMessage(queue, reason), MB_OK | MB_ICONEXCLAMATION);
    else if (bPaused)
        AfxMessageBox(PrintQueue::WaitingJobNote(queue), MB_OK | MB_ICONINFORMATION);
    return true;
}

} // namespace

void CLumettoView::RegisterPrintCommands()
{
    using namespace Cmd;
    OnCommand(ID_FILE_PRINT, this, &CLumettoView::OnFilePrint);
    OnCommand(ID_FILE_PRINT_PREVIEW, this, &CLumettoView::OnFilePrintPreview);
}

bool CLumettoView::CheckDbTexts(bool bPrint)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return false;
    m_bHasDbText = false;
    bool bFieldMissing = false;
    for (const CElement* pElement : doc->m_elements) {
        if (pElement && pElement->m_nKind == kindDbText) {
            m_bHasDbText = true;
            if (pElement->m_strDbField.isEmpty())
                bFieldMissing = true;
        }
    }
    if (bPrint && bFieldMissing) {
        AfxMessageBox(kDataColumnNotSetText);
        return false;
    }
    if (m_bHasDbText && doc->m_nRecordCount == -1) {
        AfxMessageBox(bPrint ? kNoDataSourcePrintText : kNoDataSourcePreviewText);
        return false;
    }
    // The table's first row names the columns: without a row after it there
    // is no label to print. The preview still shows the layout; a booklet
    // merges no records and prints its pages all the same.
    if (bPrint && m_bHasDbText && doc->m_nRecordCount <= 1 && doc->m_nCategory != kBookletCategory) {
        AfxMessageBox(kNoRecordsText);
        return false;
    }
    return true;
}

void CLumettoView::OnFilePrint()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        if (!CheckDbTexts(true))
            return;
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        Repaint();
        if (!RunPrintOptionsDialog())
            return;
        if (doc->m_nCategory == kBookletCategory)
            m_printLayout.m_nPagesToPrint = doc->m_nPageCount;

        std::unique_ptr<QPrinter> own;
        QPrinter& printer = PrinterSettings(own);
        printer.setDocName(JobName(*doc));
        CPrintInfo info;
        OnPreparePrinting(&info);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        const KeptSheet sheet(printer);
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(info.m_nMinPage, info.m_nMaxPage);
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return;
        sheet.PutBack(printer);
        if (!PrintAndReport(printer, [this, &printer] { return PrintSheets(printer, false); }))
            ShowUnexpectedError();
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::OnFilePrintPreview()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        if (!CheckDbTexts(false))
            return;
        if (!RunPrintOptionsDialog())
            return;
        if (doc->m_nCategory == kBookletCategory)
            m_printLayout.m_nPagesToPrint = doc->m_nPageCount;

        // The preview's print button closes the preview and runs File >
        // Print: its checks, the print options and the print dialog, and
        // sheets without the preview's cell outlines. The preview's own
        // printing would put what it draws on paper.
        bool bPrintRequested = false;
        {
            std::unique_ptr<QPrinter> own;
            QPrinter& printer = PrinterSettings(own);
            printer.setPrintRange(QPrinter::AllPages);
            printer.setFromTo(0, 0);
            QPrintPreviewDialog dialog(&printer, this);
            connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                    [this](QPrinter* pPrinter) {
                        if (pPrinter)
                            PrintSheets(*pPrinter, true);
                    });
            if (QAction* print = PreviewPrintAction(dialog)) {
                disconnect(print, &QAction::triggered, &dialog, nullptr);
                connect(print, &QAction::triggered, &dialog, [&dialog, &bPrintRequested]() {
                    bPrintRequested = true;
                    dialog.accept();
                });
            }
            RunModalDialog(dialog);
        }
        if (bPrintRequested)
            RouteCommand(Cmd::ID_FILE_PRINT);
    } catch (...) {
        ShowUnexpectedError();
    }
}

bool CLumettoView::RunPrintOptionsDialog()
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return false;
    const bool metric = g_bMetricUnits == 1;
    CPrintDlg dialog(this);
    dialog.SetLayout(m_printLayout, metric);
    dialog.m_nPagesToPrint = doc->m_nPageCount;
    dialog.m_nCategory = doc->m_nCategory;
    dialog.m_nDesignWidth = doc->m_nWidth;
    dialog.m_nDesignHeight = doc->m_nHeight;
    dialog.m_nSheetWidth = doc->m_nSheetWidth;
    dialog.m_nSheetHeight = doc->m_nSheetHeight;
    dialog.m_nRecordCount = m_bHasDbText ? doc->m_nRecordCount : -1;

    QImage thumbnail;
    RenderPageToBitmap(thumbnail, ThumbnailReduction(doc->m_nWidth));
    dialog.m_pThumbnail = &thumbnail;

    if (RunModalDialog(dialog) != QDialog::Accepted)
        return false;
    doc->m_nSheetWidth = dialog.m_nSheetWidth;
    doc->m_nSheetHeight = dialog.m_nSheetHeight;
    dialog.GetLayout(m_printLayout);
    return true;
}

void CLumettoView::RenderPageToBitmap(QImage& bitmap, int k)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    bitmap = RenderPageToImage(doc->m_elements, doc->m_nCurrentPage, doc->m_nWidth, doc->m_nHeight, k);
}

void CLumettoView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CLumettoDoc* doc = GetDocument();
    if (!pInfo || !doc)
        return;
    pInfo->m_bDirect = false;
    pInfo->m_nNumPreviewPages = 1;
    pInfo->m_nMinPage = 1;
    if (doc->m_nCategory == kBookletCategory)
        pInfo->m_nMaxPage = std::max(BookletSideCount(doc->m_nPageCount), 1);
    else
        pInfo->m_nMaxPage = std::max(m_printLayout.m_nPagesToPrint, 1);
}

void CLumettoView::OnBeginPrinting(QPainter&, CPrintInfo*)
{
    m_fSavedZoom = m_fZoom;
}

void CLumettoView::OnEndPrinting(QPainter&, CPrintInfo*)
{
    m_fZoom = m_fSavedZoom;
    // The panes name the view's own zoom again, whether or not the view
    // paints afresh once the print or the preview is over.
    UpdateStatusZoomAndSize(m_fZoom);
}

void CLumettoView::GetPrinterCaps(QPainter& dc)
{
    if (dc.device())
        m_printerCaps = ReadDeviceCaps(*dc.device());
}

void CLumettoView::OnPrint(QPainter& dc, CPrintInfo* pInfo)
{
    try {
        PrintPage(dc, pInfo);
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::PrintPage(QPainter& dc, CPrintInfo* pInfo)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || !pInfo)
        return;
    if (doc->m_nCategory == kBookletCategory) {
        PrintBookletSheet(dc, pInfo);
        return;
    }
    m_ptScrollOrigin = GetMapping().DPtoLP(QPoint(0, 0));

    SheetSource source;
    source.elements = doc->m_elements;
    source.records = &doc->m_ppRecords;
    // Without database texts there is nothing to merge: every sheet is full.
    source.nRecordCount = m_bHasDbText ? doc->m_nRecordCount : -1;
    source.nPageCount = doc->m_nPageCount;
    source.nWidth = doc->m_nWidth;
    source.nHeight = doc->m_nHeight;

    dc.save();
    BeginSheet(dc, m_printerCaps);
    PrintLabelSheet(dc, source, m_printLayout, m_printerCaps, pInfo->m_nCurPage, pInfo->m_bPreview);
    dc.restore();
    // A sheet is drawn at the printer's scale; the panes keep the view's.
    UpdateStatusZoomAndSize(m_fSavedZoom);
}

void CLumettoView::PrintBookletSheet(QPainter& dc, CPrintInfo* pInfo)
{
    CLumettoDoc* doc = GetDocument();
    if (!doc || !pInfo)
        return;
    doc->m_selection.clear();
    doc->m_tracker.RemoveAll();
    SheetSource source;
    source.elements = doc->m_elements;
    source.nPageCount = doc->m_nPageCount;
    source.nWidth = doc->m_nWidth;
    source.nHeight = doc->m_nHeight;
    dc.save();
    BeginSheet(dc, m_printerCaps);
    PrintBookletSide(dc, source, m_printerCaps, pInfo->m_nCurPage);
    dc.restore();
}

bool CLumettoView::PrintSheets(QPrinter& printer, bool bPreview)
{
    CPrintInfo info;
    info.m_bPreview = bPreview;
    OnPreparePrinting(&info);
    int from = info.m_nMinPage;
    int to = info.m_nMaxPage;
    if (!bPreview && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), info.m_nMinPage, info.m_nMaxPage);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : info.m_nMaxPage, from, info.m_nMaxPage);
    }
    QPainter dc;
    if (!dc.begin(&printer))
        return false;
    // The preview shows its pages at any size: hatches drawn as their cells
    // keep their look there.
    std::optional<ScopedHatchesAsCells> hatchesAsCells;
    if (bPreview)
        hatchesAsCells.emplace();
    // Paper ends at the sheet's edge; the preview's pages would show what
    // lies beyond it over the grey around them. The painter's origin is the
    // printable area's corner.
    const QRectF sheet = printer.paperRect(QPrinter::DevicePixel)
                             .translated(-printer.pageRect(QPrinter::DevicePixel).topLeft());
    OnBeginPrinting(dc, &info);
    for (int n = from; n <= to; ++n) {
        if (n > from && !printer.newPage())
            break;
        if (bPreview) {
            dc.resetTransform();
            dc.setClipRect(sheet);
        }
        info.m_nCurPage = n;
        // The view's device-context preparation while printing.
        GetPrinterCaps(dc);
        m_fZoom = 1.0f;
        OnPrint(dc, &info);
    }
    OnEndPrinting(dc, &info);
    dc.end();
    return true;
}
