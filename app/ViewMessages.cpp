/*
 * Looks up the active design view afresh for each message and returns that view's answer, or 0
 * when there is none, in which case the watcher isn't called either.
 */
#include "app/ViewMessages.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"

#include <utility>

namespace {

ViewMessageWatcher& Watcher()
{
    static ViewMessageWatcher watcher;
    return watcher;
}

// The view messages go to the active design view, synchronously.
[[maybe_unused]] const bool g_bSenderInstalled = [] {
    ViewMessages::InstallSender([](unsigned msg, quintptr wParam, qintptr lParam) -> qintptr {
        CLumettoView* view = GetActiveDesignView();
        if (!view)
            return 0;
        // Calls a copy, so a watcher that replaces itself through SetViewMessageWatcher isn't
        // destroyed while it runs.
        if (const ViewMessageWatcher watcher = Watcher())
            watcher(msg, wParam, lParam);
        return view->HandleViewMessage(msg, wParam, lParam);
    });
    return true;
}();

} // namespace

ViewMessageWatcher SetViewMessageWatcher(ViewMessageWatcher watcher)
{
    // Moving from a std::function leaves it unspecified, so the assignment must follow.
    ViewMessageWatcher previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

CLumettoView* GetActiveDesignView()
{
    CLumettoApp* app = AfxGetApp();
    CMainFrame* main = app ? app->GetMainWnd() : nullptr;
    return main ? main->GetActiveView() : nullptr;
}
