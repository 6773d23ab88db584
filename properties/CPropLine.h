#pragma once
// The "Line" page: colour, width, dash style, direction, end points, lock,
// transparency and shadow of a straight line. The sheet loads and applies
// its value members.

#include "app/ShadowSettings.h"
#include "properties/CPropertyPage.h"

#include <QRgb>

class CPropLine : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 236;

    explicit CPropLine(QWidget* parent = nullptr);
    ~CPropLine() override;

    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // The shown inches from the stored end points.
    void UpdateShownValues();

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

protected:
    bool DoDataExchange(bool bSaveAndValidate) override;
};
