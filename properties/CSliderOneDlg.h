#pragma once
// "Image Edit": the settings dialog of the picture effects that take one to
// three amounts (brightness, contrast, colour balance, black and white,
// emboss, solarize). The owner sets the slider count, the effect code and
// the sliders, keeps a backup of the picture and runs the dialog through
// RunModalDialog. Each finished drag or key press on a slider previews the
// effect with the dialog's values on the active design view; on OK the
// dialog's m_params hold the final values, which the owner applies once.
//
// Slider 1 drives nValue1 and sits in the middle row, slider 2 drives
// nValue2 in the top row, slider 3 nValue3 in the bottom row.

#include "elements/ImageEffectParams.h"
#include "elements/SliderSettings.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <array>

class QLabel;
class QPushButton;
class QSlider;

class CSliderOneDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 329;

    // Trackbar requests of OnHScroll.
    enum ScrollCode {
        SB_LINELEFT = 0,
        SB_LINERIGHT = 1,
        SB_PAGELEFT = 2,
        SB_PAGERIGHT = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_LEFT = 6,        // Home: the range maximum
        SB_RIGHT = 7,       // End: the range minimum
        SB_ENDSCROLL = 8    // a drag or key press has finished: preview
    };

    explicit CSliderOneDlg(QWidget* parent = nullptr);
    ~CSliderOneDlg() override;

    int m_nSliderCount = 1;                 // 1..3
    int m_nEffect = kEffectBrightness;
    ImageEffectParams m_params;
    std::array<SliderSettings, 3> m_sliders;

    // Trackbars (1212, 1213, 1214), their titles (1209, 1210, 1211) and
    // value labels (1215, 1216, 1217), by slider.
    std::array<QSlider*, 3> m_wndSlider{};
    std::array<QLabel*, 3> m_wndTitle{};
    std::array<QLabel*, 3> m_wndValue{};
    QPushButton* m_btnOk = nullptr;       // 1
    QPushButton* m_btnCancel = nullptr;   // 2

    // The dialog's top-left corner for a cursor position on a desktop: 20
    // pixels below the cursor, moved left or up so that 300 pixels of the
    // desktop remain to its right and below it, and further when the dialog
    // (of the given frame size) is larger than that.
    static QPoint PlaceNearCursor(QPoint cursor, const QRect& desktop, QSize size = QSize());

    // Placement and the sliders from m_sliders; runs when the dialog is
    // first shown.
    void OnInitDialog();
    // A request of slider nIndex (0..2): moves its position by the request,
    // shows and stores it; the end of a scroll previews.
    void OnHScroll(int nIndex, int nSBCode, int nPos);

public slots:
    // The sliders' values into m_params (also those not shown), then closes
    // with OK.
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSliderAction(int nIndex, int nAction);
    void SendPreview();

    // A finished scroll previews once control is back in the event loop,
    // so that scrolls that end while a slow preview runs give one preview
    // of the last values rather than one each.
    QTimer m_previewTimer;
    bool m_bInitialized = false;
};
