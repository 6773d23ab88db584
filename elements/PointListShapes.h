#pragma once
// The elements made of the points the mouse passes through: the filled
// closed curve and the open freehand line. Each keeps its points in page
// coordinates (single-precision), moves and scales them with its rectangle
// and stores them after the common record.

#include "elements/CElement.h"

#include <memory>

// One stored point of a curve, in hundredths of an inch.
struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A growable point array: m_nCapacity entries, the first m_nCount in use,
// the rest zero.
class CClosedCurve : public CElement {
    PM_DECLARE_SERIAL(CClosedCurve)
public:
    CClosedCurve();
    CClosedCurve(QPoint p1, QPoint p2);
    ~CClosedCurve() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void MoveTo(const ElementRect& rect) override;
    void ResizeTo(const ElementRect& rect) override;
    void AddPoint(QPoint pt) override;
    // Sets the rectangle to the bounding box of the points.
    void RecalcBounds();

    int m_nCapacity = 0;
    int m_nCount = 0;
    std::unique_ptr<CurvePoint[]> m_pPoints;
};

class CFreehandLine : public CElement {
    PM_DECLARE_SERIAL(CFreehandLine)
public:
    CFreehandLine();
    CFreehandLine(QPoint p1, QPoint p2);
    ~CFreehandLine() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone() const override;
    void Draw(QPainter& g) override;
    void MoveTo(const ElementRect& rect) override;
    void ResizeTo(const ElementRect& rect) override;
    void AddPoint(QPoint pt) override;
    void RecalcBounds();

    int m_nCount = 0;
    int m_nCapacity = 0;
    std::unique_ptr<CurvePoint[]> m_pPoints;
};
