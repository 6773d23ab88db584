#include "app/ViewMessages.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"

CLumettoView* GetActiveDesignView()
{
    CLumettoApp* app = AfxGetApp();
    CMainFrame* main = app ? app->GetMainWnd() : nullptr;
    return main ? main->GetActiveView() : nullptr;
}

qintptr NotifyView(unsigned msg, quintptr wParam, qintptr lParam)
{
    CLumettoView* view = GetActiveDesignView();
    if (!view)
        return 0;
    return view->HandleViewMessage(msg, wParam, lParam);
}
