#pragma once
// The "Size && Pos" page: position, size, rotation and lock of every shape
// and picture, and a picture's pixel size. The sheet loads and applies its
// value members. The numbers are applied when their edit loses the focus;
// "Apply" only takes the focus away from them.

#include "properties/CPositionSizePage.h"

class QLabel;
class QPushButton;

class CPropShapeGeneral : public CPositionSizePage {
    Q_OBJECT
public:
    static constexpr int IDD = 1545;

    // What a width or height outside (0.01, 20] inches becomes.
    static constexpr float kResetSize = 0.15f;
    static QString ResetSizeText() { return QStringLiteral(".15"); }

    explicit CPropShapeGeneral(QWidget* parent = nullptr);
    ~CPropShapeGeneral() override;

    // Hands the page's values to the active design view (wParam 0);
    // failures are swallowed. True when a view received them; nothing is
    // sent outside the pane.
    bool NotifyView(quintptr wParam = 0) override;

    // The position, size and rotation edits and "Lock Shape" (see
    // CPositionSizePage) have the control ids Left 1107, Top 1101, Width
    // 1108, Height 1109, rotation 1110, lock 1100.
    // A picture's pixel size ("Actual Size: ..."), else empty.
    QString m_strInfo;

    QPointer<QLabel> m_lblInfo;           // 1205
    QPointer<QPushButton> m_btnApply;     // 1106

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;
};
