#pragma once
// The "Size && Pos" page: position, size, rotation and lock of every shape
// and picture, and a picture's pixel size. The sheet loads and applies its
// value members. The numbers are applied when their edit loses the focus;
// "Apply" only takes the focus away from them.

#include "properties/CPropertyPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPropShapeGeneral : public CPropertyPage {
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
    bool NotifyView(quintptr wParam = 0);

    // The shown inches from the stored position and size.
    void UpdateShownValues();

    // An edit lost the focus: its text is corrected by the rules of its
    // kind, its members take the value and the page is applied.
    void OnEnKillfocusPosition(QLineEdit* pEdit);
    void OnEnKillfocusSize(QLineEdit* pEdit);
    void OnEnKillfocusRotation();
    // The position, size and rotation edits are disabled while "Lock
    // Shape" is checked.
    void UpdateLockState();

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

    QPointer<QLineEdit> m_editLeft;       // 1107
    QPointer<QLineEdit> m_editTop;        // 1101
    QPointer<QLineEdit> m_editWidth;      // 1108
    QPointer<QLineEdit> m_editHeight;     // 1109
    QPointer<QLabel> m_lblInfo;           // 1205
    QPointer<QLineEdit> m_editRotation;   // 1110
    QPointer<QCheckBox> m_chkLock;        // 1100
    QPointer<QPushButton> m_btnApply;     // 1106

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;
};
