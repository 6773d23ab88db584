#pragma once
// The "Style" page: outline, fill, shadow and transparency of every shape
// other than a line; for pictures its two boxes keep the aspect ratio. The
// sheet loads and applies its value members. Colours, the border width and
// the boxes go to the design view at once; the border style and the fill
// pattern at the next change or Apply; the transparency when the slider is
// released (a picture then takes it into its pixels) or Apply is pressed.

#include "app/ShadowSettings.h"
#include "properties/CPropertyPage.h"

#include <QRgb>

class CColorButton;
class CGradientPatternCbo;
class CSpinButton;
class CTransparencySlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPropShape : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 107;
    static constexpr int kMaxBorderWidth = 20;
    // The colour buttons' cookies.
    enum { kCookieBorder = 1, kCookieFill = 2, kCookiePattern = 3 };

    explicit CPropShape(QWidget* parent = nullptr);
    ~CPropShape() override;

    // Hands the page's values to the active design view: wParam 0, or
    // PROP_APPLY_OPACITY when the transparency slider is released. The wait
    // cursor shows meanwhile; failures are swallowed. True when a view
    // received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // Control states.
    // Enables Show Shadow, No Fill, both fill colours, the pattern list
    // and "...".
    void EnableAllControls();
    // Show Shadow, both fill colours and the pattern list are enabled
    // exactly when "No Fill" is not ticked.
    void UpdateFillControls();
    // A freehand line has no fill: Show Shadow, No Fill, both fill colours
    // and the pattern list are disabled ("..." stays).
    void DisableFillControls();
    // A picture: no fill colours, pattern or shadow settings; the two boxes
    // become "Based on Width" and "Based on Height" under the aspect label.
    void SetPictureMode();

    // The handlers of the page's controls.
    // A step of the border-width spin (+1 up): the width stays within 0..20.
    void OnDeltaPosBorderWidth(int nDelta);
    // "No Fill" or "Show Shadow" was clicked.
    void OnBnClickedNoFill();
    // clr: an RGB value, or -1 for the reporting button's default; the
    // cookie tells the button.
    void OnColorChanged(qint64 clr, qintptr nCookie);
    void OnSliderReleased();
    void OnBnClickedApply();
    void OnBnClickedShadowSettings();

    // A picture's aspect choices as the page holds them: the two members
    // and, while the page has a window, the two boxes as the user left
    // them (-1 without a window). The picture never stores them, so they
    // are kept while the same picture is shown again.
    struct AspectChoice {
        int nByWidth = 0;
        int nByHeight = 0;
        int nBoxByWidth = -1;
        int nBoxByHeight = -1;
    };
    AspectChoice GetAspectChoice() const;
    void SetAspectChoice(const AspectChoice& choice);

    int m_nKind = 99;
    int m_nBorderWidth = 0;
    int m_nStyleIndex = 0;
    int m_nDashStyle = 0;          // 0..4
    // "No Fill"; for a picture "Based on Height".
    int m_bNoFillBox = 0;
    // Its shadow-on value is "Show Shadow"; for a picture "Based on Width".
    ShadowSettings m_shadow;
    quint8 m_nAlpha = 255;
    QRgb m_clrBorder = 0;
    QRgb m_clrFillColor = 0;
    QRgb m_clrPattern = 0xFF000000;
    int m_nPattern = 0;            // fill style 0..42

    // Controls (ids of the dialog template in comments); null while the
    // page has no window.
    QPointer<CColorButton> m_btnBorder;           // 1153
    QPointer<QLineEdit> m_editBorderWidth;        // 1006
    QPointer<CSpinButton> m_spinBorderWidth;      // 1004
    QPointer<QComboBox> m_cboStyle;               // 1008
    QPointer<QGroupBox> m_grpFill;                // "Fill Shape"
    QPointer<CColorButton> m_btnFill;             // 1151
    QPointer<CColorButton> m_btnPattern;          // 1152
    QPointer<CGradientPatternCbo> m_cboPattern;   // 1025
    QPointer<QLabel> m_lblAspect;                 // 1168
    QPointer<QCheckBox> m_chkShadow;              // 1026
    QPointer<QCheckBox> m_chkNoFill;              // 1012
    QPointer<QPushButton> m_btnShadow;            // 1172
    QPointer<CTransparencySlider> m_sliderAlpha;  // 1162
    QPointer<QLabel> m_lblAlpha;                  // 1163
    QPointer<QPushButton> m_btnApply;             // 1104

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;

private:
    // The controls are there and showing: a control that loses the focus
    // because the page goes away hands nothing on.
    bool IsLive() const;
    // Sets the control states for the element kind: the page window may
    // have been made for another kind before the element was loaded.
    void SetKindMode();

    // The kind the control states were last set for.
    int m_nModeKind = -1;
};
