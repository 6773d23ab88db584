#pragma once
// The transparency trackbar of the Line, Style and Text pages and of the
// shadow dialog. Its position is 255 - opacity; a label beside it shows the
// position as "(n)".
//
// The arrow and page keys move it by Qt's own single and page steps; Home
// goes to 255 - maximum and End to 255 - minimum, clamped into the range (on
// a 0..250 slider Home gives 5, so an opacity set here is at least 5).
// Releasing the mouse after a click or a drag reports releasedCapture: the
// owner then takes the opacity. Keyboard moves only move the position.

#include <QPointer>
#include <QSlider>

class QLabel;

class CTransparencySlider : public QSlider {
    Q_OBJECT
public:
    explicit CTransparencySlider(QWidget* parent = nullptr);

    // Tick frequency 20, line size 5, page size 10, range 0..nMax.
    void SetUp(int nMax);
    // The label that shows the position.
    void SetLabel(QLabel* pLabel);
    // Shows the position and updates the label.
    void SetPositionAndLabel(int nPos);
    // The position for an opacity, by the rule the pages use when they show
    // their values: 255 - opacity, but 250 for an opacity of 0..5.
    static int PositionForOpacity(int nAlpha);
    // The opacity the position stands for, 255 - position, as a byte.
    quint8 GetOpacity() const { return quint8(255 - value()); }

    // A trackbar request (QAbstractSlider::SliderAction) after the slider
    // took Qt's own step: Home and End go to their positions, then the
    // position is clamped into the range and the label shows it.
    void OnTransparencyScroll(int nAction);

    static QString LabelText(int nPos) { return QStringLiteral("(%1)").arg(nPos); }

signals:
    void releasedCapture();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateLabel();

    QPointer<QLabel> m_pLabel;
};
