#pragma once
// The "Style" page: outline, fill, shadow and transparency of every shape
// other than a line; for pictures its two boxes keep the aspect ratio. The
// sheet loads and applies its value members.

#include "app/ShadowSettings.h"
#include "properties/CPropertyPage.h"

#include <QRgb>

class CPropShape : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 107;

    explicit CPropShape(QWidget* parent = nullptr);
    ~CPropShape() override;

    // Hands the page's values to the active design view: wParam 0, or
    // PROP_APPLY_OPACITY when the transparency slider is released. The wait
    // cursor shows meanwhile; failures are swallowed. True when a view
    // received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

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

protected:
    bool DoDataExchange(bool bSaveAndValidate) override;
};
