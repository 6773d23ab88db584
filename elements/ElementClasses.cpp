// The list of every element class, which also makes sure that each of them
// is linked in and registered for reading by name.

#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CElement.h"
#include "elements/CQdImage.h"
#include "elements/PointListShapes.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"

QList<const CRuntimeClass*> ElementClasses()
{
    return {
        &CElement::classRuntime,
        &CRectangle::classRuntime, &CCircle::classRuntime, &CRhombus::classRuntime,
        &CTriangle::classRuntime, &CRectRound::classRuntime, &CShapeParallelo::classRuntime,
        &CShapeArrowL::classRuntime, &CShapeArrowR::classRuntime, &CLine::classRuntime,
        &CCalloutBL::classRuntime, &CCalloutBR::classRuntime, &CShapeStar::classRuntime,
        &CShapeExplosion::classRuntime, &CShapeMoon::classRuntime, &CShapeSun::classRuntime,
        &CClosedCurve::classRuntime, &CFreehandLine::classRuntime,
        &CText::classRuntime, &CDbText::classRuntime,
        &CQdImage::classRuntime, &CBkgImage::classRuntime, &CBkColor::classRuntime,
    };
}
