// Change Publication Size: the page takes a new width and height and every
// element of every page is scaled with it; the backgrounds cover the new
// page.

#include "document/CLumettoDoc.h"
#include "document/CPubSizeDlg.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An edge measured from the page corner at (50, 50), scaled and truncated
// in single precision. Edges far off the page are held within the int range.
int ScaleEdge(int edge, float scale)
{
    constexpr float kLimit = 2.0e9f;
    const float scaled = scale * float(qint64(edge) - 50);
    return int(std::trunc(qBound(-kLimit, scaled, kLimit))) + 50;
}

// The size kept multiplied by 1000, held within the int range.
int TimesThousand(int size)
{
    return int(std::min<qint64>(qint64(size) * 1000, std::numeric_limits<int>::max()));
}

}   // namespace

const QString CLumettoDoc::kChangeSizeQuestion = QStringLiteral(
    "If you change the publication size you can't undo this action or the ones before it.\n"
    "Do you want to continue with changing the publication size?");

void CLumettoDoc::ChangePublicationSize(int nNewWidth, int nNewHeight)
{
    if (nNewWidth <= 0 || nNewHeight <= 0)
        return;
    // The size the page has already (a square page turned) changes nothing:
    // the undo steps stay and the publication stays as saved.
    if (nNewWidth == m_nWidth && nNewHeight == m_nHeight)
        return;

    // A page without a size (never made by the program) gives nothing to
    // scale by: the elements then stay where they are.
    const float sx = m_nWidth > 0 ? float(nNewWidth) / float(m_nWidth) : 1.0f;
    const float sy = m_nHeight > 0 ? float(nNewHeight) / float(m_nHeight) : 1.0f;
    for (CElement* pElement : std::as_const(m_elements)) {
        if (IsPageBackground(pElement))
            continue;
        const ElementRect rect = pElement->GetRect();
        // Resizing, not moving, so that the points of freehand lines and
        // closed curves are scaled along with their frame.
        pElement->ResizeTo(ElementRect(ScaleEdge(rect.left, sx), ScaleEdge(rect.top, sy),
                                       ScaleEdge(rect.right, sx), ScaleEdge(rect.bottom, sy)));
    }

    m_nWidth = nNewWidth;
    m_nHeight = nNewHeight;
    m_nWidthX1000 = TimesThousand(nNewWidth);
    m_nHeightX1000 = TimesThousand(nNewHeight);
    FitBackgroundsToPage();

    // The snapshots hold the elements at the old size: none of them can be
    // brought back into the new page.
    m_undo.Clear();
    m_redo.Clear();
    SetModifiedFlag(true);
    UpdateAllViews();
}

bool CLumettoDoc::IsPageBackground(const CElement* pElement)
{
    return pElement && (pElement->m_nKind == kindBkColor || pElement->m_nKind == kindBkgImage);
}

void CLumettoDoc::FitBackgroundsToPage()
{
    // A background's rectangle is the page's size, its drawing adds the
    // page corner.
    for (CElement* pElement : std::as_const(m_elements))
        if (IsPageBackground(pElement))
            pElement->MoveTo(ElementRect(0, 0, m_nWidth, m_nHeight));
}

bool CLumettoDoc::RunPublicationSizeDialog(QWidget* parent)
{
    CPubSizeDlg dialog(parent ? parent : GetDialogParent());
    dialog.m_nCurWidth = m_nWidth;
    dialog.m_nCurHeight = m_nHeight;
    if (RunModalDialog(dialog) != IDOK)
        return false;
    // The new size empties the undo steps: with any to lose, the user says
    // whether to go on, as for deleting a page.
    const bool bChanges = dialog.m_nNewWidth > 0 && dialog.m_nNewHeight > 0
        && (dialog.m_nNewWidth != m_nWidth || dialog.m_nNewHeight != m_nHeight);
    if (bChanges && (m_undo.HasSnapshot() || m_redo.HasSnapshot())
        && AfxMessageBox(kChangeSizeQuestion, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return false;
    ChangePublicationSize(dialog.m_nNewWidth, dialog.m_nNewHeight);
    return true;
}
