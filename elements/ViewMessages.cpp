/*
 * Routes each message through one shared sender slot, empty until InstallSender fills it.
 */
#include "elements/ViewMessages.h"

#include <utility>

namespace {
ViewMessages::Sender& CurrentSender()
{
    // Built on first use, so installing works even during static initialisation.
    static ViewMessages::Sender sender;
    return sender;
}
}

ViewMessages::Sender ViewMessages::InstallSender(Sender sender)
{
    Sender previous = std::move(CurrentSender());
    CurrentSender() = std::move(sender);
    return previous;
}

qintptr NotifyView(unsigned msg, quintptr wParam, qintptr lParam)
{
    const ViewMessages::Sender& sender = CurrentSender();
    return sender ? sender(msg, wParam, lParam) : 0;
}
