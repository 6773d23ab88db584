/*
 * Keeps one process-wide host pointer, which is not owned here, and one slot for each kind of tip
 * runner. Installing a runner moves the earlier one out and returns it, so a caller can put it
 * back later.
 */
#include "document/DocumentHost.h"

#include <utility>

namespace {
CDocumentHost* g_pHost = nullptr;

DocumentTips::TipOfTheDayRunner& TipOfTheDaySlot()
{
    // Built on the first call, so a runner can be installed even during static initialisation.
    static DocumentTips::TipOfTheDayRunner runner;
    return runner;
}

DocumentTips::MessageTipRunner& MessageTipSlot()
{
    static DocumentTips::MessageTipRunner runner;
    return runner;
}
}

CDocumentHost* CDocumentHost::Get()
{
    return g_pHost;
}

void CDocumentHost::Set(CDocumentHost* pHost)
{
    g_pHost = pHost;
}

void CDocumentHost::Release(const CDocumentHost* pHost)
{
    // A host released late leaves a newer one in place.
    if (g_pHost == pHost)
        g_pHost = nullptr;
}

DocumentTips::TipOfTheDayRunner DocumentTips::InstallTipOfTheDay(TipOfTheDayRunner runner)
{
    TipOfTheDayRunner previous = std::move(TipOfTheDaySlot());
    TipOfTheDaySlot() = std::move(runner);
    return previous;
}

DocumentTips::MessageTipRunner DocumentTips::InstallMessageTip(MessageTipRunner runner)
{
    MessageTipRunner previous = std::move(MessageTipSlot());
    MessageTipSlot() = std::move(runner);
    return previous;
}

const DocumentTips::TipOfTheDayRunner& DocumentTips::TipOfTheDay()
{
    return TipOfTheDaySlot();
}

const DocumentTips::MessageTipRunner& DocumentTips::MessageTip()
{
    return MessageTipSlot();
}
