/*
 * Keeps one fixed set of page objects and shows those that fit an element's kind as tabs.
 * SetPagesForType picks the pages, the Load functions copy an element's values into their members
 * and the Apply functions copy them back. NoteLoaded records which element was loaded and a byte
 * snapshot of its values, by which ShowsElement and ReloadProperties judge whether the pane is
 * current. Loading refreshes the active page; the others catch up when their tab is shown. Pages
 * are chosen before a load, because choosing them forgets the shown element.
 */
#include "properties/CModelessPropSheet.h"

#include "app/CLumettoView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "elements/CElement.h"
#include "elements/CQdImage.h"
#include "properties/PropertyNumbers.h"

#include <QComboBox>
#include <QDataStream>
#include <QIODevice>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

void LoadShadow(ShadowSettings& shadow, const CElement& e)
{
    shadow.bShadow = e.m_bShadow;
    shadow.clrShadow = e.m_clrShadow;
    shadow.nAlpha = e.m_nShadowAlpha;
    shadow.nDepthX = e.m_nShadowDX;
    shadow.nDepthY = e.m_nShadowDY;
}

void ApplyShadow(CElement& e, const ShadowSettings& shadow)
{
    e.m_bShadow = shadow.bShadow;
    e.m_clrShadow = shadow.clrShadow;
    e.m_nShadowAlpha = shadow.nAlpha;
    e.m_nShadowDX = shadow.nDepthX;
    e.m_nShadowDY = shadow.nDepthY;
}

// The far edge of a rectangle from its near edge and size, kept in int range.
int FarEdge(int nNear, int nSize)
{
    // Added in 64 bits, since int could overflow: 2147483000 plus 1000 is held at 2147483647.
    const qint64 edge = qint64(nNear) + nSize;
    return int(std::clamp<qint64>(edge, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// a x b / c with the product first, truncated toward zero; 0 when c is 0.
int ScaleSide(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // Dividing first would lose the fraction: 200 x 100 / 400 is 50, while 200 / 400 x 100 is 0 in
    // integers. The 64-bit product has room for two ints of full size.
    const qint64 value = qint64(a) * b / c;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The data-field list item a database text's field list names:
// none when it is bound to no field yet (an empty list, as a new database
// text and every one reset by a new data source has: printing refuses it
// until a field is chosen) or joins several fields ("-" after its first
// character), else the item of its number.
int FieldItem(const QString& strDbField, int nItemCount)
{
    // The search starts at the second character, so "2-5" counts as several fields, while a minus
    // sign at the very start is left to the range check below.
    if (strDbField.isEmpty() || strDbField.indexOf(QLatin1Char('-'), 1) >= 1)
        return -1;
    const int index = LeadingInteger(strDbField);
    return index >= 0 && index < nItemCount ? index : -1;
}

} // namespace

CModelessPropSheet::CModelessPropSheet(int nInitialKind, QWidget* parent)
    : QWidget(parent), m_pageFont(std::nullopt, 0xFF000000)
{
    setObjectName(QStringLiteral("PropertySheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PropertyTabs"));
    m_tabs->setUsesScrollButtons(true);
    // A click on a tab takes the keyboard into the pane, as a tab control's
    // click does.
    m_tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_tabs);
    setFocusProxy(m_tabs);
    // A page gets its window the first time its tab is shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Adding and removing tabs also moves the current index. Handling those steps would create
        // page windows in the middle of a rebuild.
        if (m_bRebuilding)
            return;
        CPropertyPage* page = GetPage(index);
        if (!page)
            return;
        // A page shown again shows the values loaded meanwhile.
        if (page->HasWindow())
            page->UpdateData(false);
        else
            page->CreatePageWindow();
    });
    SetPagesForType(quint16(nInitialKind));
}

CModelessPropSheet::~CModelessPropSheet()
{
    // The pages are members: take them out of the tab control before they go.
    m_bRebuilding = true;
    // Taken from the back, so the indexes still to be visited stay valid.
    for (int i = GetPageCount() - 1; i >= 0; --i)
        RemovePage(i);
}

QList<CPropertyPage*> CModelessPropSheet::PagesForKind(quint16 nKind)
{
    // The order of each list is the order of the tabs. Kinds share page objects: text and database
    // text use the same two, and a kind without a case of its own gets the pair for shapes. A page
    // therefore holds the values of whichever element was loaded into it last.
    switch (nKind) {
    case kindOther:
        return {&m_pageBlank};
    case kindLine:
        return {&m_pageLine};
    case kindText:
    case kindDbText:
        return {&m_pageText, &m_pageFont};
    case kindPicture:
        return {&m_pageImage, &m_pageStyle, &m_pageSizePos};
    default:
        return {&m_pageStyle, &m_pageSizePos};
    }
}

void CModelessPropSheet::SetPagesForType(quint16 nKind, int nUnused)
{
    Q_UNUSED(nUnused);
    m_bRebuilding = true;
    for (int i = GetPageCount() - 1; i >= 0; --i)
        RemovePage(i);
    bool bCaptioned = false;
    for (CPropertyPage* page : PagesForKind(nKind)) {
        AddPage(page);
        bCaptioned = bCaptioned || !page->GetCaption().isEmpty();
    }
    // A page without a caption (the blank page) stands alone: no empty tab
    // above it.
    m_tabs->tabBar()->setVisible(bCaptioned);
    m_nShownKind = nKind;
    // Until the next load no element counts as shown. The empty snapshot differs from the values
    // of every element, so the next ReloadProperties with an element does load it.
    m_pShownElement = nullptr;
    m_shownValues.clear();
    // The pages of another kind: the picture whose aspect choices the
    // Style page holds is no longer shown.
    if (nKind != kindPicture)
        m_pAspectPicture = nullptr;
    m_bRebuilding = false;
    // The first tab became current while the handler was muted, so its page window has to be asked
    // for here.
    SetActivePage(0);
}

void CModelessPropSheet::AddPage(CPropertyPage* pPage)
{
    pPage->m_pParentSheet = this;
    m_pages.append(pPage);
    m_tabs->addTab(pPage, pPage->GetCaption());
}

void CModelessPropSheet::RemovePage(int nIndex)
{
    CPropertyPage* page = GetPage(nIndex);
    if (!page)
        return;
    // removeTab takes the page out without deleting it. Until the next line has run, tab indexes
    // and m_pages disagree, so the callers here set m_bRebuilding first.
    m_tabs->removeTab(nIndex);
    m_pages.removeAt(nIndex);
    page->DestroyPageWindow();
    page->m_pParentSheet = nullptr;
    page->hide();
    // The page is a member of the sheet. Without a parent it cannot be deleted by Qt together with
    // a parent widget.
    page->setParent(nullptr);
}

int CModelessPropSheet::GetPageCount() const
{
    return int(m_pages.size());
}

CPropertyPage* CModelessPropSheet::GetPage(int nIndex) const
{
    // An index out of range gives null, which GetActivePage relies on: a tab widget without tabs
    // reports -1.
    return nIndex >= 0 && nIndex < m_pages.size() ? m_pages.at(nIndex) : nullptr;
}

int CModelessPropSheet::GetActiveIndex() const
{
    return m_tabs->currentIndex();
}

CPropertyPage* CModelessPropSheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

void CModelessPropSheet::SetActivePage(int nIndex)
{
    CPropertyPage* page = GetPage(nIndex);
    if (!page)
        return;
    // Created before the index changes, so the currentChanged handler finds a window and just
    // refreshes it. If the index is already current no signal comes, and this call alone provides
    // the window.
    page->CreatePageWindow();
    m_tabs->setCurrentIndex(nIndex);
}

void CModelessPropSheet::SetDocument(CLumettoDoc* pDoc)
{
    m_pDocument = pDoc;
}

CLumettoDoc* CModelessPropSheet::GetDocument() const
{
    if (m_pDocument)
        return m_pDocument.data();
    const CLumettoView* view = GetActiveDesignView();
    return view ? view->GetDocument() : nullptr;
}

// --- loading -------------------------------------------------------------------------

void CModelessPropSheet::LoadLineProperties(CElement* pElement)
{
    // An exception ends the load at the point reached and is not passed to the caller; the other
    // load and apply functions here do the same.
    try {
        if (!pElement)
            return;
        CPropLine& page = m_pageLine;
        page.m_nWidth = pElement->m_nLineWidth;
        page.m_clrLineColor = pElement->m_clrLine;
        page.m_nDashStyle = pElement->m_nDashStyle;
        page.m_nDirection = pElement->m_nLineDir;
        LoadShadow(page.m_shadow, *pElement);
        const ElementRect rect = pElement->GetRect();
        page.m_nLeft = rect.left;
        page.m_nTop = rect.top;
        page.m_nRight = rect.right;
        page.m_nBottom = rect.bottom;
        page.m_bLockedBox = pElement->m_bLocked;
        page.m_nAlpha = pElement->m_nOpacity;
        page.SetModified(false);
        NoteLoaded(pElement);
        if (CPropertyPage* active = GetActivePage())
            active->UpdateData(false);
    } catch (...) {
    }
}

void CModelessPropSheet::LoadTextProperties(CElement* pElement)
{
    LoadTextPages(pElement, false);
}

void CModelessPropSheet::LoadDbTextProperties(CElement* pElement)
{
    LoadTextPages(pElement, true);
}

void CModelessPropSheet::LoadTextPages(CElement* pElement, bool bDbText)
{
    try {
        if (!pElement)
            return;
        CPropText& page = m_pageText;
        page.m_strTextValue = pElement->m_strText;
        page.m_nRotation = pElement->m_nAngle;
        page.m_nHAlignIndex = pElement->m_nHAlign;
        page.m_nVAlignIndex = pElement->m_nVAlign;
        page.m_bVerticalBox = pElement->m_bVertical;
        page.m_nAlpha = pElement->m_nOpacity;
        LoadShadow(page.m_shadow, *pElement);
        const ElementRect rect = pElement->GetRect();
        page.m_nLeft = rect.left;
        page.m_nTop = rect.top;
        page.m_nWidth = rect.Width();
        page.m_nHeight = rect.Height();
        page.m_bLockedBox = pElement->m_bLocked;
        page.m_nKind = bDbText ? kindDbText : kindText;
        page.m_bDbText = bDbText ? 1 : 0;
        page.SetModified(false);
        m_pageFont.SetModified(false);
        NoteLoaded(pElement);
        if (CPropertyPage* active = GetActivePage())
            active->UpdateData(false);

        if (page.HasWindow()) {
            page.ShowTextControls(bDbText);
            if (bDbText) {
                // The list is filled before an item is selected, because FieldItem checks the
                // field number against the count of items.
                page.FillDataFields(GetDocument());
                QComboBox* list = page.m_cboDataField;
                // -1 leaves the list without a selection, and ApplyTextPages then keeps the
                // element's field binding as it is.
                list->setCurrentIndex(FieldItem(pElement->m_strDbField, list->count()));
            }
        }
        // Set after the active page was refreshed above, which is why an active Font page needs
        // the second refresh below. An element without a font starts from the screen's default.
        m_pageFont.SetLogFont(pElement->HasFont() ? std::optional<LogFont>(pElement->GetLogFont()) : std::nullopt);
        m_pageFont.m_clrTextColor = pElement->m_clrText;
        // Loaded again while the Font page is shown: it shows the new font.
        if (GetActivePage() == &m_pageFont)
            m_pageFont.UpdateData(false);
    } catch (...) {
    }
}

void CModelessPropSheet::LoadShapeProperties(CElement* pElement)
{
    try {
        if (!pElement)
            return;
        CPropShape& style = m_pageStyle;
        // A picture's aspect boxes are choices made in the pane, not values
        // of the picture: the picture shown last, shown again (a click on it,
        // a handle drag, a nudge, the pane's own Apply), keeps the choice
        // last applied, and the boxes as the user left them while the
        // Style page keeps its window.
        const bool bKeepAspect = pElement->m_nKind == kindPicture && pElement == m_pAspectPicture;
        // Taken before the load overwrites m_bNoFillBox and m_shadow, which hold the two aspect
        // boxes when the element is a picture. The test above likewise has to come before
        // NoteLoaded, which makes this picture the remembered one.
        const CPropShape::AspectChoice aspect = style.GetAspectChoice();
        style.m_nBorderWidth = pElement->m_nLineWidth;
        style.m_clrBorder = pElement->m_clrLine;
        style.m_clrFillColor = pElement->m_clrFill;
        style.m_clrPattern = pElement->m_clrFill2;
        style.m_nPattern = pElement->m_nFillPattern;
        style.m_bNoFillBox = pElement->m_bNoFill;
        LoadShadow(style.m_shadow, *pElement);
        style.m_nAlpha = pElement->m_nOpacity;
        style.m_nDashStyle = pElement->m_nDashStyle;
        style.m_nKind = pElement->m_nKind;

        CPropShapeGeneral& sizePos = m_pageSizePos;
        sizePos.m_nRotation = pElement->m_nAngle;
        const ElementRect rect = pElement->GetRect();
        sizePos.m_nLeft = rect.left;
        sizePos.m_nTop = rect.top;
        sizePos.m_nWidth = rect.Width();
        sizePos.m_nHeight = rect.Height();
        sizePos.m_bLockedBox = pElement->m_bLocked;
        // Cleared on each load, or a shape would show the pixel size of a picture loaded before
        // it.
        sizePos.m_strInfo.clear();
        if (pElement->m_nKind == kindPicture)
            if (const auto* picture = dynamic_cast<const CQdImage*>(pElement))
                sizePos.m_strInfo = QStringLiteral("Actual Size: %1 x %2 Pixels").arg(picture->m_nWidth).arg(picture->m_nHeight);

        sizePos.SetModified(false);
        style.SetModified(false);
        NoteLoaded(pElement);
        if (CPropertyPage* active = GetActivePage())
            active->UpdateData(false);
        // Put back last, because the load has just copied the picture's own flags into the same
        // members.
        if (bKeepAspect)
            style.SetAspectChoice(aspect);
    } catch (...) {
    }
}

void CModelessPropSheet::LoadProperties(CElement* pElement)
{
    if (!pElement)
        return;
    // Copies values and does not switch pages: SetPagesForType has to be called for the element's
    // kind beforehand. For kindOther nothing is loaded or noted.
    switch (pElement->m_nKind) {
    case kindOther:
        break;
    case kindLine:
        LoadLineProperties(pElement);
        break;
    case kindText:
        LoadTextProperties(pElement);
        break;
    case kindDbText:
        LoadDbTextProperties(pElement);
        break;
    default:
        LoadShapeProperties(pElement);
        break;
    }
}

// --- keeping the pane current -------------------------------------------------------

void CModelessPropSheet::NoteLoaded(const CElement* pElement)
{
    m_pShownElement = pElement;
    m_shownValues = pElement ? PaneValues(*pElement) : QByteArray();
    m_pAspectPicture = pElement && pElement->m_nKind == kindPicture ? pElement : nullptr;
}

bool CModelessPropSheet::ShowsElement(const CElement* pElement) const
{
    // Without an element the question is whether the blank page is up. With one, identity and kind
    // must both match, since the pages were chosen by kind.
    if (!pElement)
        return m_nShownKind == kindOther;
    return pElement == m_pShownElement && pElement->m_nKind == m_nShownKind;
}

void CModelessPropSheet::ReloadProperties(CLumettoDoc* pDoc, CElement* pElement)
{
    // Equal values leave the pages alone, so a call without a real change does not overwrite text
    // still being typed.
    if (!pElement || PaneValues(*pElement) == m_shownValues)
        return;
    // The document goes first because loading a database text fills its field list through
    // GetDocument.
    SetDocument(pDoc);
    LoadProperties(pElement);
}

QByteArray CModelessPropSheet::PaneValues(const CElement& e)
{
    // The bytes are compared for equality and not read back, so their order is free. A value that
    // a page shows has to be written here, or a change to it alone goes unnoticed by
    // ReloadProperties.
    QByteArray values;
    QDataStream out(&values, QIODevice::WriteOnly);
    const ElementRect rect = e.GetRect();
    out << e.m_nKind << rect.left << rect.top << rect.right << rect.bottom << e.m_nAngle << e.m_bLocked
        << e.m_nOpacity << e.m_nLineWidth << e.m_clrLine << e.m_nDashStyle << e.m_nLineDir << e.m_clrFill
        << e.m_clrFill2 << e.m_nFillPattern << e.m_bNoFill << e.m_bShadow << e.m_clrShadow << e.m_nShadowAlpha
        << e.m_nShadowDX << e.m_nShadowDY << e.m_strText << e.m_nHAlign << e.m_nVAlign << e.m_bVertical
        << e.m_clrText << e.m_strDbField << e.HasFont();
    if (e.HasFont()) {
        const LogFont lf = e.GetLogFont();
        out << lf.lfHeight << lf.lfWidth << lf.lfEscapement << lf.lfOrientation << lf.lfWeight << lf.lfItalic
            << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet << lf.lfOutPrecision << lf.lfClipPrecision
            << lf.lfQuality << lf.lfPitchAndFamily << lf.lfFaceName;
    }
    if (e.m_nKind == kindPicture)
        if (const auto* picture = dynamic_cast<const CQdImage*>(&e))
            out << picture->m_nWidth << picture->m_nHeight;
    return values;
}

// --- applying ------------------------------------------------------------------------

void CModelessPropSheet::ApplyLineProperties(CElement* pElement)
{
    try {
        if (!pElement)
            return;
        CPropLine& page = m_pageLine;
        pElement->m_nLineWidth = page.m_nWidth;
        pElement->m_clrLine = page.m_clrLineColor;
        pElement->m_nDashStyle = page.m_nDashStyle;
        pElement->m_nLineDir = page.m_nDirection;
        ApplyShadow(*pElement, page.m_shadow);
        // The drawn direction comes from the line's direction, so its
        // corners are kept in order.
        if (page.m_nLeft > page.m_nRight)
            std::swap(page.m_nLeft, page.m_nRight);
        // The swap is made in the page's own members: top 80 and bottom 20 become 20 and 80 there
        // as well as in the line.
        if (page.m_nTop > page.m_nBottom)
            std::swap(page.m_nTop, page.m_nBottom);
        pElement->m_bLocked = page.m_bLockedBox;
        pElement->m_nOpacity = page.m_nAlpha;
        pElement->MoveTo(ElementRect(page.m_nLeft, page.m_nTop, page.m_nRight, page.m_nBottom));
        page.SetModified(false);
    } catch (...) {
    }
}

void CModelessPropSheet::ApplyTextProperties(CElement* pElement)
{
    ApplyTextPages(pElement, false);
}

void CModelessPropSheet::ApplyDbTextProperties(CElement* pElement)
{
    ApplyTextPages(pElement, true);
}

void CModelessPropSheet::ApplyTextPages(CElement* pElement, bool bDbText)
{
    try {
        if (!pElement)
            return;
        const CPropText& page = m_pageText;
        pElement->m_strText = page.m_strTextValue;
        pElement->m_nAngle = page.m_nRotation;
        pElement->m_bVertical = page.m_bVerticalBox;
        pElement->m_nHAlign = page.m_nHAlignIndex;
        pElement->m_nVAlign = page.m_nVAlignIndex;
        ApplyShadow(*pElement, page.m_shadow);
        // The font is replaced as a whole by the description the Font page last built, so text
        // typed there but not yet taken over by OnChangeFont has no part in it.
        pElement->DeleteFont();
        pElement->SetFont(m_pageFont.m_font);
        pElement->m_clrText = m_pageFont.m_clrTextColor;
        pElement->m_bLocked = page.m_bLockedBox;
        pElement->MoveTo(ElementRect(page.m_nLeft, page.m_nTop, FarEdge(page.m_nLeft, page.m_nWidth),
                                     FarEdge(page.m_nTop, page.m_nHeight)));
        if (bDbText && page.HasWindow() && page.m_cboDataField) {
            const int index = page.m_cboDataField->currentIndex();
            // Choosing item 3 named Name stores "3" as the field and "<<Name>>" as the text,
            // replacing the text set above. Without a selection both stay, so a text that joins
            // several fields keeps them. FieldItem reads the number back on the next load.
            if (index >= 0) {
                pElement->m_strDbField = QString::number(index);
                pElement->m_strText = QStringLiteral("<<") + page.m_cboDataField->itemText(index) + QStringLiteral(">>");
            }
        }
        pElement->m_nOpacity = page.m_nAlpha;
    } catch (...) {
    }
}

void CModelessPropSheet::ApplyShapeProperties(CElement* pElement, quintptr wParam, QWidget* pViewWnd)
{
    Q_UNUSED(pViewWnd);
    try {
        if (!pElement)
            return;
        CPropShape& style = m_pageStyle;
        const CPropShapeGeneral& sizePos = m_pageSizePos;
        // The cast can give null even for the picture kind. isPicture looks at the kind alone and
        // guards the two boxes, while this pointer guards the steps that need the class.
        auto* picture = pElement->m_nKind == kindPicture ? dynamic_cast<CQdImage*>(pElement) : nullptr;
        const bool isPicture = pElement->m_nKind == kindPicture;

        pElement->m_nDashStyle = style.m_nDashStyle;
        pElement->m_nLineWidth = style.m_nBorderWidth;
        pElement->m_nAngle = sizePos.m_nRotation;
        pElement->m_clrLine = style.m_clrBorder;
        pElement->m_clrFill = style.m_clrFillColor;
        pElement->m_clrFill2 = style.m_clrPattern;
        pElement->m_nFillPattern = style.m_nPattern;
        // A picture's two boxes are its aspect-ratio choices, not fill and
        // shadow.
        if (!isPicture) {
            pElement->m_bNoFill = style.m_bNoFillBox;
            ApplyShadow(*pElement, style.m_shadow);
        }
        // Set before ApplyOpacity is called, which happens only when wParam names the opacity;
        // ApplyProperties passes wParam on for pictures alone.
        pElement->m_nOpacity = style.m_nAlpha;
        if (picture && wParam == quintptr(PROP_APPLY_OPACITY))
            picture->ApplyOpacity();

        pElement->m_bLocked = sizePos.m_bLockedBox;
        const int left = sizePos.m_nLeft;
        const int top = sizePos.m_nTop;
        const ElementRect rect(left, top, FarEdge(left, sizePos.m_nWidth), FarEdge(top, sizePos.m_nHeight));
        if (pElement->m_nKind == kindFreehandLine || pElement->m_nKind == kindClosedCurve)
            pElement->ResizeTo(rect);
        else
            pElement->MoveTo(rect);

        // The element already has the entered rectangle; a chosen ratio moves it again with one
        // side recalculated and the top left corner kept. When both boxes are set, the first one
        // tested wins.
        if (picture) {
            const int pixelWidth = picture->m_nWidth;
            const int pixelHeight = picture->m_nHeight;
            // A picture without pixels has no ratio to keep.
            if (style.m_shadow.bShadow == 1) {
                // The width leads: a picture of 400 x 200 pixels given the width 100 gets the
                // height 200 x 100 / 400 = 50, whatever height was entered.
                if (pixelWidth != 0) {
                    const int height = ScaleSide(pixelHeight, sizePos.m_nWidth, pixelWidth);
                    pElement->MoveTo(ElementRect(left, top, rect.right, FarEdge(top, height)));
                }
            } else if (style.m_bNoFillBox == 1) {
                // The height leads: the same 400 x 200 picture given the height 50 gets the width
                // 400 x 50 / 200 = 100.
                if (pixelHeight != 0) {
                    const int width = ScaleSide(pixelWidth, sizePos.m_nHeight, pixelHeight);
                    pElement->MoveTo(ElementRect(left, top, FarEdge(left, width), rect.bottom));
                }
            }
        }
        // The snapshot stays as it was at loading, so a ReloadProperties after an apply sees the
        // changed values and brings the pages up to date, including a side calculated from the
        // ratio.
        style.SetModified(false);
    } catch (...) {
    }
}

void CModelessPropSheet::ApplyProperties(CElement* pElement, quintptr wParam, QWidget* pViewWnd)
{
    if (!pElement)
        return;
    // The element's own kind decides, not the pages on show. The functions write their pages'
    // values without checking where they came from, so the pages must have been loaded from this
    // element, or it takes over those of another one.
    switch (pElement->m_nKind) {
    case kindText:
        ApplyTextProperties(pElement);
        break;
    case kindDbText:
        ApplyDbTextProperties(pElement);
        break;
    case kindLine:
        ApplyLineProperties(pElement);
        break;
    case kindPicture:
        ApplyShapeProperties(pElement, wParam, pViewWnd);
        break;
    default:
        ApplyShapeProperties(pElement, 0, nullptr);
        break;
    }
}
