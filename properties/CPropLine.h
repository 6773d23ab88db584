#pragma once
// The "Line" page: colour, width, dash style, direction, end points, lock,
// transparency and shadow of a straight line. The sheet loads and applies
// its value members; every change on the page goes to the design view at
// once (NotifyView), the transparency when the slider is released or Apply
// is pressed.

#include "app/ShadowSettings.h"
#include "properties/CPropertyPage.h"

#include <QRgb>

class CColorButton;
class CSpinButton;
class CTransparencySlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPropLine : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 236;
    static constexpr int kMaxWidth = 30;

    explicit CPropLine(QWidget* parent = nullptr);
    ~CPropLine() override;

    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // The shown inches from the stored end points.
    void UpdateShownValues();

    // The handlers of the page's controls.
    // A step of the width spin (+1 up): the width stays within 1..30.
    void OnDeltaPosWidth(int nDelta);
    // An end-point edit (0 Left, 1 Top, 2 Right, 3 Bottom) lost the focus:
    // what was typed there is corrected, taken and applied. An edit left as
    // it was shown applies nothing. While one such handler runs (a message
    // box of its own takes the focus) no other starts.
    void OnEnKillfocusEndPoint(int nIndex);
    // "Invalid dimension for line. Please correct it." when both ends are
    // the same point; false then.
    bool ValidateEndPoints();
    // "Lock shape" checked keeps the end points from being edited.
    void UpdateLockState();
    // clr: an RGB value, or -1 for the button's default.
    void OnColorChanged(qint64 clr, qintptr nCookie);
    // Releasing the slider and Apply take the opacity from the slider.
    void OnSliderReleased();
    void OnBnClickedApply();
    void OnBnClickedShadowSettings();

    int m_nWidth = 0;
    int m_nStyleIndex = 0;
    int m_nDashStyle = 0;          // 0..4
    QRgb m_clrLineColor = 0;
    int m_nDirection = 1;          // 0..3
    int m_bLockedBox = 0;
    quint8 m_nAlpha = 255;
    ShadowSettings m_shadow;
    // End points, stored (hundredths of an inch, page corner at 50) and
    // shown (inches).
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;

    // Controls (ids of the dialog template in comments); null while the
    // page has no window.
    QPointer<CColorButton> m_btnColor;            // 1151
    QPointer<QLineEdit> m_editWidth;              // 1029
    QPointer<CSpinButton> m_spinWidth;            // 1030
    QPointer<QComboBox> m_cboStyle;               // 1031
    QPointer<QRadioButton> m_radDirection[4];     // 1032, 1033, 1034, 1021
    QPointer<QLineEdit> m_editEnd[4];             // 1051 Left, 1052 Top, 1053 Right, 1054 Bottom
    QPointer<CTransparencySlider> m_sliderAlpha;  // 1162
    QPointer<QLabel> m_lblAlpha;                  // 1163
    QPointer<QCheckBox> m_chkShadow;              // 1026
    QPointer<QPushButton> m_btnShadow;            // 1172
    QPointer<QCheckBox> m_chkLock;                // 1055
    QPointer<QPushButton> m_btnApply;             // 1105

    static QStringList StyleNames();
    static QStringList DirectionNames();

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;

private:
    // The controls are there and showing: a control that loses the focus
    // because the page goes away hands nothing on.
    bool IsLive() const;
    float* ShownEnd(int nIndex);
    int* StoredEnd(int nIndex);
};
