/*
 * Hosts the property sheet in a dock bar and connects it to the rest of the program through
 * function objects installed in PropertiesPaneLink. Calls to show or sync an element arrive at
 * ShowElement or SyncElement, which choose between rebuilding the sheet's pages and reloading them
 * in place. Calls to apply go straight to the sheet, which writes its page values into the
 * element. Create must succeed before any of this works, and the destructor takes the installed
 * objects out again.
 */
#include "properties/CPropFrame.h"

#include "app/CMainFrame.h"
#include "document/PropertiesPaneLink.h"
#include "elements/CElement.h"
#include "properties/CModelessPropSheet.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>

namespace {

// The presenter a bar installs: it shows elements in that bar while the bar
// exists.
struct BarPresenter {
    QPointer<CPropFrame> bar;
    void operator()(CLumettoDoc* pDoc, CElement* pElement, bool bShowBar) const
    {
        if (bar)
            bar->ShowElement(pDoc, pElement, bShowBar);
    }
};

// The syncer a bar installs: it keeps that bar current while it exists.
struct BarSyncer {
    QPointer<CPropFrame> bar;
    void operator()(CLumettoDoc* pDoc, CElement* pElement) const
    {
        if (bar)
            bar->SyncElement(pDoc, pElement);
    }
};

// The appliers a bar installs: its sheet writes the page values into the
// element while the bar exists.
struct BarApplier {
    QPointer<CPropFrame> bar;
    // Picks the sheet method for the one-argument call; kindOther does nothing there. The
    // three-argument call ignores it and applies a shape.
    quint16 kind = kindOther;
    void operator()(CElement& element) const
    {
        if (!bar || !bar->m_pSheet)
            return;
        if (kind == kindText)
            bar->m_pSheet->ApplyTextProperties(&element);
        else if (kind == kindDbText)
            bar->m_pSheet->ApplyDbTextProperties(&element);
        else if (kind == kindLine)
            bar->m_pSheet->ApplyLineProperties(&element);
    }
    void operator()(CElement& element, int wParam, QWidget* pViewWnd) const
    {
        if (bar && bar->m_pSheet)
            bar->m_pSheet->ApplyShapeProperties(&element, quintptr(wParam), pViewWnd);
    }
};

// A null pointer counts as a match because it belongs to a bar already destroyed, so its leftover
// hook may be removed too. A hook that points to another living bar does not match and stays
// installed.
bool IsBarOf(const CPropFrame* owner, const QPointer<CPropFrame>& bar)
{
    return !bar || bar == owner;
}

} // namespace

CPropFrame::CPropFrame(int initialKind, CMainFrame* frame)
    : QDockWidget(frame), m_nInitialKind(initialKind), m_pFrame(frame)
{
}

CPropFrame::~CPropFrame()
{
    // A bar that goes takes its presenter and appliers with it.
    const PropertiesPaneLink::PanePresenter& current = PropertiesPaneLink::CurrentPane();
    // target returns null when the installed function is empty or holds another type, so a
    // presenter that is not a BarPresenter is left in place.
    if (const auto* presenter = current.target<BarPresenter>(); presenter && IsBarOf(this, presenter->bar))
        PropertiesPaneLink::InstallPane(nullptr);
    const PropertiesPaneLink::PaneSyncer& syncer = PropertiesPaneLink::CurrentSyncer();
    if (const auto* own = syncer.target<BarSyncer>(); own && IsBarOf(this, own->bar))
        PropertiesPaneLink::InstallSyncer(nullptr);
    const PropertiesPaneLink::Appliers& appliers = PropertiesPaneLink::CurrentAppliers();
    // Checking applyShape stands for all four appliers, since Create installs them as one set;
    // they are also cleared as one.
    if (const auto* applier = appliers.applyShape.target<BarApplier>(); applier && IsBarOf(this, applier->bar))
        PropertiesPaneLink::InstallAppliers({});
}

bool CPropFrame::Create(const QString& title)
{
    setWindowTitle(title);
    // QMainWindow matches docks by object name when it saves and restores a layout, so another
    // title would not match a layout saved under this one.
    setObjectName(title);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // If the sheet cannot be built, Create returns false before any hook is installed, so no calls
    // are routed to a bar without a sheet.
    try {
        m_pSheet = new CModelessPropSheet(m_nInitialKind, this);
    } catch (...) {
        m_pSheet = nullptr;
        return false;
    }
    setWidget(m_pSheet);
    setFocusProxy(m_pSheet);
    // A floating bar takes its floating size.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            resize(kFloatingSize);
    });
    PropertiesPaneLink::InstallPane(BarPresenter{this});
    PropertiesPaneLink::InstallSyncer(BarSyncer{this});
    PropertiesPaneLink::Appliers appliers;
    appliers.applyText = BarApplier{this, kindText};
    appliers.applyDbText = BarApplier{this, kindDbText};
    appliers.applyLine = BarApplier{this, kindLine};
    appliers.applyShape = BarApplier{this, kindOther};
    PropertiesPaneLink::InstallAppliers(std::move(appliers));
    return true;
}

// The order matters: the document is set first because database text fields come from it, and the
// page set must fit the element's kind before its values are loaded. The load happens even when
// the bar stays hidden, so its pages hold the element's values when it is opened.
void CPropFrame::ShowElement(CLumettoDoc* pDoc, CElement* pElement, bool bShowBar)
{
    if (!m_pSheet)
        return;
    const quint16 kind = pElement ? pElement->m_nKind : quint16(kindOther);
    m_pSheet->SetDocument(pDoc);
    m_pSheet->SetPagesForType(kind, isVisible() ? m_pSheet->GetActiveIndex() : 0);
    if (bShowBar && isHidden())
        show();
    m_pSheet->LoadProperties(pElement);
}

void CPropFrame::SyncElement(CLumettoDoc* pDoc, CElement* pElement)
{
    if (!m_pSheet)
        return;
    // The same element with the same kind is reloaded in place, which keeps the active page and
    // its windows. Going from a line (101) to a text (115) needs other pages and takes the full
    // path, where false keeps a hidden bar hidden.
    if (m_pSheet->ShowsElement(pElement))
        m_pSheet->ReloadProperties(pDoc, pElement);
    else
        ShowElement(pDoc, pElement, false);
}

QSize CPropFrame::sizeHint() const
{
    if (isFloating())
        return kFloatingSize;
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    // A parent that is not a QMainWindow counts as the right area and so gives the column size.
    // The const_cast is there because dockWidgetArea takes a non-const pointer.
    const Qt::DockWidgetArea area = window ? window->dockWidgetArea(const_cast<CPropFrame*>(this)) : Qt::RightDockWidgetArea;
    if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
        return kDockedRowSize;
    return kDockedColumnSize;
}

void CPropFrame::closeEvent(QCloseEvent* event)
{
    // Closing only hides the bar: the frame keeps it for the next selection.
    event->ignore();
    // The frame does the hiding when there is one; a bar without a frame hides itself.
    if (m_pFrame)
        m_pFrame->HidePropertiesBar();
    else
        hide();
}
