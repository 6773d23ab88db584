#pragma once
// Setting a data source for a publication: the data-source dialog runs and,
// when a source loads, the document takes over its record table. The
// mail-merge side installs the loader when it is made; without one nothing
// happens.

#include <functional>
#include <utility>

class CLumettoDoc;

namespace DataSourceLoader {
using Loader = std::function<void(CLumettoDoc&)>;

inline Loader& Current()
{
    static Loader loader;
    return loader;
}

// Installs the loader and returns the one it replaces.
inline Loader Install(Loader loader)
{
    Loader previous = std::move(Current());
    Current() = std::move(loader);
    return previous;
}

// Runs the data-source dialog for the document. False when no loader is
// there.
inline bool Load(CLumettoDoc& doc)
{
    if (!Current())
        return false;
    const Loader loader = Current();
    loader(doc);
    return true;
}
}
