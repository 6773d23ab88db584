#pragma once
// The design view that receives the view messages (elements/ViewMessages.h)
// sent by the property pages and the picture dialogs.

#include "elements/ViewMessages.h"

#include <functional>

class CLumettoView;

// The active design view: the active view of the main frame's active child
// frame. None without a main frame or an open publication.
CLumettoView* GetActiveDesignView();

// Watches the messages NotifyView hands to a design view, just before the
// view handles each one (tests record the order of the messages a page or a
// dialog sends). Returns the watcher it replaces.
using ViewMessageWatcher = std::function<void(unsigned msg, quintptr wParam, qintptr lParam)>;
ViewMessageWatcher SetViewMessageWatcher(ViewMessageWatcher watcher);
