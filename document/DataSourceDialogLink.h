#pragma once
// Asking the user for a publication's data source: the design view's
// data-source command (the data-source dialog) run for a document, which on
// success hands the document its descriptor and record table. The
// mail-merge side installs the runner; until one is installed nothing is
// asked.

#include <functional>
#include <utility>

class CLumettoDoc;

namespace DataSourceDialogLink {
using Runner = std::function<void(CLumettoDoc&)>;

inline Runner& Current()
{
    static Runner runner;
    return runner;
}

// Installs the runner and returns the one it replaces.
inline Runner Install(Runner runner)
{
    Runner previous = std::move(Current());
    Current() = std::move(runner);
    return previous;
}

// Runs the data-source dialog for the document. False when no runner is
// installed.
inline bool Run(CLumettoDoc& doc)
{
    if (!Current())
        return false;
    // A copy: the runner may install another one while it runs.
    const Runner runner = Current();
    runner(doc);
    return true;
}
}
