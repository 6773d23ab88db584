#pragma once
// The "Size && Pos" page: position, size, rotation and lock of every shape
// and picture, and a picture's pixel size. The sheet loads and applies its
// value members.

#include "properties/CPropertyPage.h"

class CPropShapeGeneral : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1545;

    explicit CPropShapeGeneral(QWidget* parent = nullptr);
    ~CPropShapeGeneral() override;

    // Hands the page's values to the active design view (wParam 0);
    // failures are swallowed. True when a view received them; nothing is
    // sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // The shown inches from the stored position and size.
    void UpdateShownValues();

    // Stored position (page corner at 50) and size in hundredths of an
    // inch; shown values in inches.
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    int m_nRotation = 0;
    int m_bLockedBox = 0;
    // A picture's pixel size ("Actual Size: ..."), else empty.
    QString m_strInfo;

protected:
    bool DoDataExchange(bool bSaveAndValidate) override;
};
