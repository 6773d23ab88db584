#include "elements/ImageEffectDispatch.h"

#include "elements/CQdImage.h"

void ImageEffectDispatch::ApplyEffect(CQdImage& picture, int code, const ImageEffectParams* params, QWidget* view)
{
    if (const Dispatcher dispatcher = Current()) {
        dispatcher(picture, code, params, view);
        return;
    }
    // A quarter turn exchanges the picture's width and height; its rectangle
    // turns with it, so it is not drawn squashed.
    if (code == kRotateRight)
        picture.TurnQuarter(true);
    else if (code == kRotateLeft)
        picture.TurnQuarter(false);
}
