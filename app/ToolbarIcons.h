#pragma once
// The toolbar button pictures, drawn at start-up: 16 x 15 pixels each, one
// per command id.

#include <QIcon>
#include <QPixmap>

namespace ToolbarIcons {
inline constexpr int kWidth = 16;
inline constexpr int kHeight = 15;

// The picture of a toolbar command; a null pixmap for an id without one.
QPixmap Pixmap(int commandId);
// The same as an icon (null for an id without a picture).
QIcon Icon(int commandId);
}
