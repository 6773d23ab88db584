#pragma once
// Where the design view hands an image effect for the selected picture: the
// picture's effect dispatcher (effect codes 2000 to 2041 with their settings
// block). The dispatcher installs itself here; until one is installed only
// the quarter turns are carried out, which the picture does itself.

#include <functional>
#include <utility>

class CQdImage;
class QWidget;
// The settings block of an effect, defined with the effects.
struct ImageEffectParams;

namespace ImageEffectDispatch {

// Applies the effect to the picture. params may be null (an effect without
// settings); view is the design view's window.
using Dispatcher = std::function<void(CQdImage& picture, int code, const ImageEffectParams* params, QWidget* view)>;

// Effect codes the view knows by name.
inline constexpr int kRotateRight = 2040;
inline constexpr int kRotateLeft = 2041;

inline Dispatcher& Current()
{
    static Dispatcher dispatcher;
    return dispatcher;
}

// Installs the dispatcher and returns the one it replaces.
inline Dispatcher Install(Dispatcher dispatcher)
{
    Dispatcher previous = std::move(Current());
    Current() = std::move(dispatcher);
    return previous;
}

// Applies one effect through the installed dispatcher; without one, Rotate
// Right and Rotate Left turn the picture and its rectangle a quarter, and
// every other effect changes nothing.
void ApplyEffect(CQdImage& picture, int code, const ImageEffectParams* params, QWidget* view);

}
