#pragma once
// The basic outlined shapes and the straight line. Each is made by its
// create constructor from two corners in any order, or by the serial
// factory with its default constructor when a record is read.

#include "elements/CElement.h"

// A rectangle.
class CRectangle : public CElement {
    PM_DECLARE_SERIAL(CRectangle)
public:
    CRectangle();
    CRectangle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// An ellipse inscribed in the rectangle.
class CCircle : public CElement {
    PM_DECLARE_SERIAL(CCircle)
public:
    CCircle();
    CCircle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A diamond touching the middle of each side of the rectangle.
class CRhombus : public CElement {
    PM_DECLARE_SERIAL(CRhombus)
public:
    CRhombus();
    CRhombus(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A triangle with its apex at the middle of the top edge.
class CTriangle : public CElement {
    PM_DECLARE_SERIAL(CTriangle)
public:
    CTriangle();
    CTriangle(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A rectangle with rounded corners.
class CRectRound : public CElement {
    PM_DECLARE_SERIAL(CRectRound)
public:
    CRectRound();
    CRectRound(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A skewed rectangle.
class CShapeParallelo : public CElement {
    PM_DECLARE_SERIAL(CShapeParallelo)
public:
    CShapeParallelo();
    CShapeParallelo(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A block arrow pointing left.
class CShapeArrowL : public CElement {
    PM_DECLARE_SERIAL(CShapeArrowL)
public:
    CShapeArrowL();
    CShapeArrowL(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A block arrow pointing right.
class CShapeArrowR : public CElement {
    PM_DECLARE_SERIAL(CShapeArrowR)
public:
    CShapeArrowR();
    CShapeArrowR(QPoint p1, QPoint p2);
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

// A straight line across its rectangle in one of four directions
// (m_nLineDir: 0 along the top edge, 1 along the left edge, 2 rising, 3 and
// any other value falling). Its record ends with the direction.
class CLine : public CElement {
    PM_DECLARE_SERIAL(CLine)
public:
    CLine();
    CLine(QPoint p1, QPoint p2);
    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};
