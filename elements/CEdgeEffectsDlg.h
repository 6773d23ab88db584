#pragma once
// The settings dialog of the edge effects (fade 2026, torn 2027, saw 2028,
// shark 2029, wave 2030, bevel 2031): depth or percentage, the sides, the
// background colour and the edge shadow. Every change previews at once by
// sending WM_APPLY_IMAGE_EFFECT with the block to the active design view.
// The owner sets m_nEffect, m_slider and m_clrBack, runs the dialog through
// RunModalDialog and, on OK, sends the final m_params itself.

#include "elements/ImageEffectParams.h"
#include "elements/SliderSettings.h"

#include <QDialog>
#include <QPushButton>
#include <QtGlobal>

class CColorButton;
class CLabel;
class QCheckBox;
class QLabel;
class QSlider;

class CEdgeEffectsDlg : public QDialog {
    Q_OBJECT
public:
    // Trackbar requests of OnHScroll.
    enum ScrollCode {
        SB_LINELEFT = 0,
        SB_LINERIGHT = 1,
        SB_PAGELEFT = 2,
        SB_PAGERIGHT = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_LEFT = 6,    // Home
        SB_RIGHT = 7,   // End
        SB_ENDSCROLL = 8
    };

    explicit CEdgeEffectsDlg(QWidget* parent = nullptr);
    ~CEdgeEffectsDlg() override;

    int m_nEffect = kEffectTornEdges;
    ImageEffectParams m_params;
    SliderSettings m_slider;
    quint32 m_clrBack = 0x00FFFFFF;

    // Controls (ids of the dialog template in comments).
    CLabel* m_wndTitle = nullptr;            // 1218
    QLabel* m_wndSizeLabel = nullptr;        // 1219
    QSlider* m_wndSlider = nullptr;          // 1220
    QLabel* m_wndValue = nullptr;            // 1221
    QCheckBox* m_chkLeft = nullptr;          // 1223
    QCheckBox* m_chkTop = nullptr;           // 1222
    QCheckBox* m_chkRight = nullptr;         // 1224
    QCheckBox* m_chkBottom = nullptr;        // 1225
    CColorButton* m_btnColor = nullptr;      // 1226
    QCheckBox* m_chkShadow = nullptr;        // 1227
    QPushButton* m_btnOk = nullptr;          // 1
    QPushButton* m_btnCancel = nullptr;      // 2

    // Fills the controls from the owner's settings and previews once. Runs
    // when the dialog is first shown.
    void OnInitDialog();
    // A trackbar request: moves the position, shows and stores it; only the
    // end of a scroll previews.
    void OnHScroll(int nSBCode, int nPos);
    void OnBnClickedSide();
    // wParam: the chosen RGB value, or -1 (the button's default item,
    // which stands for the current colour) to keep the current colour.
    void OnColorChanged(qint64 wParam);
    // Takes the controls into m_params and sends the preview.
    virtual void ApplySettings();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSliderAction(int nAction);
    void PlaceAtCursor();

    bool m_bInitialized = false;
};
