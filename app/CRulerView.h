#pragma once
// A ruler beside the design view: horizontal above it, vertical left of it.
// Ticks every 0.2 inch and numbers in hundredths of an inch (the design
// view's logical units), at the very scale and scroll position of the page,
// and a marker that follows the mouse over the page.

#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWidget>

class CLumettoView;

class CRulerView : public QWidget {
    Q_OBJECT
public:
    enum { kVertical = 0, kHorizontal = 1 };

    explicit CRulerView(QWidget* parent = nullptr);
    ~CRulerView() override;

    // The design view whose page the ruler measures.
    void SetDesignView(CLumettoView* view);
    CLumettoView* GetDesignView() const { return m_pView.data(); }

    // type: 1 horizontal, 0 vertical; zoom: the design view's zoom.
    void SetRulerType(int type, float zoom);
    // Moves the mouse marker to point (the design view's client pixels).
    // With forget set, the marker drawn stays where it is until the ruler is
    // next repainted, and the next call draws a new one.
    void ShowMarker(QPoint point, int type, bool forget);

    // One tick of the ruler: its position in the ruler's pixels, and the
    // number drawn beside it (empty for a short tick).
    struct Tick {
        int pos;
        bool major;
        QString label;
    };
    // The ticks that the ruler draws at its current size.
    QVector<Tick> Ticks() const;
    // The marker positions drawn, in the ruler's pixels along its length.
    QVector<int> MarkerPositions() const;

    int m_nMarkX = -1;
    int m_nMarkY = -1;
    int m_nType = kHorizontal;
    QPoint m_ptOrigin;
    float m_fZoom = 1.0f;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Pixels along the ruler of a logical coordinate, and the number of
    // pixels per logical unit.
    double ToPixel(double logical) const;
    double Scale() const;
    // The ruler's offset from the design view's client area along its
    // length.
    int ViewOffset() const;
    int Length() const;
    void ReadViewOrigin();

    QPointer<CLumettoView> m_pView;
    // Markers left behind by a release, drawn until the next full repaint.
    QVector<int> m_leftMarkers;
};
