#pragma once
// The messages by which the property pages and the picture dialogs change
// the elements of the active design view. They are sent synchronously, as
// SendMessage does: the element has changed when NotifyView returns.
//
//   WM_APPLY_PROPERTIES    wParam 0, or PROP_APPLY_OPACITY when the Style
//                          page's transparency slider is released; lParam 0.
//                          The pane's values go into the first selected
//                          element.
//   WM_APPLY_SHADOW_ALL    lParam a pointer to a ShadowSettings record: every
//                          element of every page takes its shadow colour,
//                          alpha and offsets.
//   WM_APPLY_IMAGE_EFFECT  wParam the effect code (2000 to 2041), lParam a
//                          pointer to an ImageEffectParams block, or 0 for an
//                          effect without settings: the effect is applied to
//                          the selected picture.
//   WM_IMAGE_BACKUP        lParam 1 keeps a copy of the selected picture, -1
//                          only refreshes, any other value restores the copy
//                          and drops it.

#include <QtGlobal>

#include <functional>

inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_APPLY_PROPERTIES = WM_USER + 1;
inline constexpr unsigned WM_APPLY_SHADOW_ALL = WM_USER + 2;
inline constexpr unsigned WM_APPLY_IMAGE_EFFECT = WM_USER + 3;
inline constexpr unsigned WM_IMAGE_BACKUP = WM_USER + 4;

// wParam of WM_APPLY_PROPERTIES: the opacity changed, and a picture takes it
// into the alpha of its pixels.
inline constexpr int PROP_APPLY_OPACITY = 1;

// Sends the message to the active design view and returns its answer (0);
// with no active design view nothing is sent and 0 is returned.
qintptr NotifyView(unsigned msg, quintptr wParam, qintptr lParam);

namespace ViewMessages {
// What carries a message to the active design view. The design view's
// folder installs it; without one NotifyView sends nothing.
using Sender = std::function<qintptr(unsigned msg, quintptr wParam, qintptr lParam)>;

// Installs the sender and returns the one it replaces.
Sender InstallSender(Sender sender);
}
