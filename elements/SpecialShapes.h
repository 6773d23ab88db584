#pragma once
// The decorative shapes whose outline is a computed path: callouts, star,
// explosion, moon and sun.

#include "elements/CElement.h"

// A speech balloon with its tail below the left part.
class CCalloutBL : public CElement {
    PM_DECLARE_SERIAL(CCalloutBL)
public:
    CCalloutBL();
    CCalloutBL(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A speech balloon with its tail below the right part.
class CCalloutBR : public CElement {
    PM_DECLARE_SERIAL(CCalloutBR)
public:
    CCalloutBR();
    CCalloutBR(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A five-pointed star.
class CShapeStar : public CElement {
    PM_DECLARE_SERIAL(CShapeStar)
public:
    CShapeStar();
    CShapeStar(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A burst with a jagged outline.
class CShapeExplosion : public CElement {
    PM_DECLARE_SERIAL(CShapeExplosion)
public:
    CShapeExplosion();
    CShapeExplosion(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A crescent moon.
class CShapeMoon : public CElement {
    PM_DECLARE_SERIAL(CShapeMoon)
public:
    CShapeMoon();
    CShapeMoon(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A sun: an ellipse with eight rays.
class CShapeSun : public CElement {
    PM_DECLARE_SERIAL(CShapeSun)
public:
    CShapeSun();
    CShapeSun(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};
