#pragma once
// Showing an element in the main frame's properties pane: the pane switches
// to the pages of the element's kind, shows itself if it was hidden and
// loads the element's values. The pane installs the presenter when it is
// made; without one nothing is shown.

#include <functional>
#include <utility>

class CElement;
class CLumettoDoc;

namespace PropertiesPaneLink {
using Presenter = std::function<void(CLumettoDoc&, CElement&)>;

inline Presenter& Current()
{
    static Presenter presenter;
    return presenter;
}

// Installs the presenter and returns the one it replaces.
inline Presenter Install(Presenter presenter)
{
    Presenter previous = std::move(Current());
    Current() = std::move(presenter);
    return previous;
}

// Shows the element in the pane. False when no pane is there.
inline bool ShowElement(CLumettoDoc& doc, CElement& element)
{
    if (!Current())
        return false;
    const Presenter presenter = Current();
    presenter(doc, element);
    return true;
}
}
