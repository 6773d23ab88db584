#pragma once
// Showing an element in the main frame's properties pane: the pane switches
// to the pages of the element's kind, shows itself if it was hidden and
// loads the element's values. The pane installs the presenter when it is
// made; without one nothing is shown.
//
// The pane's presenter also takes "nothing selected" (no element: the pane
// shows its blank page) and whether a hidden pane is to be shown. A
// presenter installed in the short form (document and element) sees only
// the calls that name an element.
//
// The way back: when a page hands on a change, the design view has the pane
// write its values into the first selected element through the appliers the
// pane installs, one by kind (text, database text, line, and every other
// shape). Without them nothing is written.

#include <functional>
#include <utility>

class CElement;
class CLumettoDoc;
class QWidget;

namespace PropertiesPaneLink {
// The short form: shows an element.
using Presenter = std::function<void(CLumettoDoc&, CElement&)>;
// The full form: pElement null for nothing selected (pDoc may then be null
// too); bShowBar shows a hidden pane.
using PanePresenter = std::function<void(CLumettoDoc* pDoc, CElement* pElement, bool bShowBar)>;

namespace Detail {
// A short-form presenter installed in the full slot.
struct ShortForm {
    Presenter presenter;
    void operator()(CLumettoDoc* pDoc, CElement* pElement, bool) const
    {
        if (pDoc && pElement)
            presenter(*pDoc, *pElement);
    }
};
// The full-form presenter handed back to a short-form caller, which can put
// it back as it was.
struct FullForm {
    PanePresenter presenter;
    void operator()(CLumettoDoc& doc, CElement& element) const { presenter(&doc, &element, true); }
};
}

inline PanePresenter& CurrentPane()
{
    static PanePresenter presenter;
    return presenter;
}

// Installs the full-form presenter and returns the one it replaces.
inline PanePresenter InstallPane(PanePresenter presenter)
{
    PanePresenter previous = std::move(CurrentPane());
    CurrentPane() = std::move(presenter);
    return previous;
}

// Installs a short-form presenter and returns the one it replaces; handing
// that back to Install restores it unchanged, whichever form it had.
inline Presenter Install(Presenter presenter)
{
    PanePresenter full;
    if (presenter) {
        if (const auto* wrapped = presenter.target<Detail::FullForm>())
            full = wrapped->presenter;
        else
            full = Detail::ShortForm{std::move(presenter)};
    }
    PanePresenter previous = InstallPane(std::move(full));
    if (!previous)
        return {};
    if (const auto* wrapped = previous.target<Detail::ShortForm>())
        return wrapped->presenter;
    return Detail::FullForm{std::move(previous)};
}

// Shows the element in the pane, or the blank page when pElement is null;
// bShowBar shows a hidden pane. False when no pane is there.
inline bool ShowElement(CLumettoDoc* pDoc, CElement* pElement, bool bShowBar)
{
    if (!CurrentPane())
        return false;
    const PanePresenter presenter = CurrentPane();
    presenter(pDoc, pElement, bShowBar);
    return true;
}

// Shows the element in the pane, showing a hidden pane. False when no pane
// is there.
inline bool ShowElement(CLumettoDoc& doc, CElement& element)
{
    return ShowElement(&doc, &element, true);
}

// Keeping the pane current: after the publication or the selection changed
// in any way, the design view hands the pane the one selected element (null
// for none). The pane then shows that element with its values as they are
// now; when it shows that element already, only values that changed are
// loaded again and the page shown stays. The pane installs the syncer.
using PaneSyncer = std::function<void(CLumettoDoc* pDoc, CElement* pElement)>;

inline PaneSyncer& CurrentSyncer()
{
    static PaneSyncer syncer;
    return syncer;
}

// Installs the syncer and returns the one it replaces.
inline PaneSyncer InstallSyncer(PaneSyncer syncer)
{
    PaneSyncer previous = std::move(CurrentSyncer());
    CurrentSyncer() = std::move(syncer);
    return previous;
}

// Brings the pane up to date with the element (or with no selection).
// False when no pane is there.
inline bool SyncElement(CLumettoDoc* pDoc, CElement* pElement)
{
    if (!CurrentSyncer())
        return false;
    const PaneSyncer syncer = CurrentSyncer();
    syncer(pDoc, pElement);
    return true;
}

// The pane's operations that write its values into an element.
struct Appliers {
    std::function<void(CElement&)> applyText;
    std::function<void(CElement&)> applyDbText;
    std::function<void(CElement&)> applyLine;
    // wParam: 0, or PROP_APPLY_OPACITY for a picture whose pixels take the
    // new opacity; the view's window (not used by the pane) or null.
    std::function<void(CElement&, int wParam, QWidget* pViewWnd)> applyShape;
};

inline Appliers& CurrentAppliers()
{
    static Appliers appliers;
    return appliers;
}

// Installs the appliers and returns the ones they replace.
inline Appliers InstallAppliers(Appliers appliers)
{
    Appliers previous = std::move(CurrentAppliers());
    CurrentAppliers() = std::move(appliers);
    return previous;
}
}
