#pragma once
// The "Image" page: twenty picture effects as clickable links in four
// groups (colour adjustments, other effects, rotate and flip, edges), one
// group shown at a time and chosen with the radios above. A click runs the
// effect on the selected picture through the active design view; effects
// with settings first open their settings dialog, which previews on the
// picture while the user drags.
//
// Messages to the view, by effect:
//   settings dialog (slider or edge effects): WM_IMAGE_BACKUP 1 before the
//       dialog; WM_IMAGE_BACKUP 0 when it closes, then on OK the effect with
//       the dialog's final values (one undo step; Cancel adds none);
//   one-step effects (invert, grey, blur, sharpen): WM_IMAGE_BACKUP -1,
//       then the effect;
//   flips and quarter turns: the effect only.

#include "elements/SliderSettings.h"
#include "properties/CPropertyPage.h"

#include <QRgb>
#include <array>
#include <vector>

class CLabel;
class QGroupBox;
class QRadioButton;

class CPropImgEdit : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 323;
    // The radios and the box framing the links.
    static constexpr int IDC_EDGE_EFFECTS = 1129;
    static constexpr int IDC_COLOR_ADJUSTMENT = 1179;
    static constexpr int IDC_ROTATE_FLIP = 1128;
    static constexpr int IDC_OTHER_EFFECTS = 1180;
    static constexpr int IDC_IMAGE_EDIT_BOX = 1181;

    // Link colours: dark blue text on a light blue band.
    static constexpr QRgb kLinkTextColor = qRgb(0, 0, 128);
    static constexpr QRgb kLinkBackColor = qRgb(216, 228, 248);

    explicit CPropImgEdit(QWidget* parent = nullptr);
    ~CPropImgEdit() override;

    // One effect link: its command id (the effect code) as decimal text and
    // its caption.
    struct LinkText {
        QString strId;
        QString strCaption;
    };

    // How an effect is asked for: the dialog that takes its settings, and
    // its slider descriptions (one to three for the slider dialog, one for
    // the edge dialog). kNone for the effects without settings.
    enum class SettingsDialog { kNone, kSlider, kEdge };
    struct EffectSettings {
        SettingsDialog dialog = SettingsDialog::kNone;
        std::vector<SliderSettings> sliders;
    };
    static EffectSettings SettingsForEffect(int nId);

    // The link rectangle of row k (from 0), in the page's client pixels.
    static QRect LinkRect(int k);

    // A click on a link: wParam is its command id. Acts only while the page
    // is in the sheet and a design view is active.
    bool OnNotify(quintptr wParam);

    // The group switches.
    void OnColorAdjustment();
    void OnOtherEffects();
    void OnEdgeEffects();
    void OnRotateFlip();

    // The links by group; a group's links exist while the page has a window.
    std::array<QPointer<CLabel>, 6> m_lnkColor;
    std::array<QPointer<CLabel>, 4> m_lnkOther;
    std::array<QPointer<CLabel>, 4> m_lnkRotate;
    std::array<QPointer<CLabel>, 6> m_lnkEdge;
    std::array<LinkText, 6> m_strColor;
    std::array<LinkText, 4> m_strOther;
    std::array<LinkText, 4> m_strRotate;
    std::array<LinkText, 6> m_strEdge;

    // The current page's background colour (RGB value 0x00BBGGRR) when the
    // page window was made; the edges that cut or fade offer it.
    quint32 m_clrPageBackground = 0xFFFFFF;

    QPointer<QRadioButton> m_radEdge;       // 1129
    QPointer<QRadioButton> m_radColor;      // 1179
    QPointer<QRadioButton> m_radRotate;     // 1128
    QPointer<QRadioButton> m_radOther;      // 1180
    QPointer<QGroupBox> m_grpImageEdit;     // 1181

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;

private:
    void CreateEffectLinks();
    CLabel* CreateEffectLink(const LinkText& text, const QRect& rect);
    void HideAllEffectLinks();
    void ShowColorLinks();
    void ShowOtherLinks();
    void ShowRotateLinks();
    void ShowEdgeLinks();
    void SwitchGroup(void (CPropImgEdit::*show)(), const QString& caption);
    void RunSliderEffect(int nId, const EffectSettings& settings);
    void RunEdgeEffect(int nId, const EffectSettings& settings);
};
