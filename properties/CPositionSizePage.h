#pragma once
// What the "Size && Pos" and "Text" pages share: the position and size
// edits (inches, applied when an edit loses the focus), the rotation edit
// and the lock box that disables them. A page lays the edits out with
// CreatePositionBox and hooks them up with ConnectPositionEdits; it says in
// its constructor what a width or height out of range becomes.

#include "properties/CPropertyPage.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

class CPositionSizePage : public CPropertyPage {
    Q_OBJECT
public:
    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    virtual bool NotifyView(quintptr wParam = 0) = 0;

    // The shown inches from the stored position and size.
    void UpdateShownValues();

    // An edit lost the focus: its text is corrected by the rules of its
    // kind, its members take the value and the page is applied.
    void OnEnKillfocusPosition(QLineEdit* pEdit);
    void OnEnKillfocusSize(QLineEdit* pEdit);
    void OnEnKillfocusRotation();
    // The position, size and rotation edits are disabled while the lock box
    // is checked. It runs whenever the page shows an element's values and
    // when the lock box is clicked, so the edits are greyed exactly while
    // the element shown is locked.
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

    QPointer<QLineEdit> m_editLeft;
    QPointer<QLineEdit> m_editTop;
    QPointer<QLineEdit> m_editWidth;
    QPointer<QLineEdit> m_editHeight;
    QPointer<QLineEdit> m_editRotation;
    QPointer<QCheckBox> m_chkLock;

protected:
    // fResetSize and strResetSize: what a width or height outside
    // (0.01, 20] inches becomes.
    CPositionSizePage(int nDialogId, const QString& strCaption, float fResetSize, const QString& strResetSize,
                      QWidget* parent);

    // A numeric edit of the page, named by its control id.
    static QLineEdit* MakeEdit(QWidget* parent, int nId);
    // The "Position && Size (inch)" group with the Left, Top, Width and
    // Height edits under their captions (grid rows 0..3), made with the
    // control ids given in that order.
    QGroupBox* CreatePositionBox(QWidget* pWnd, int nLeftId, int nTopId, int nWidthId, int nHeightId);
    // The edits apply when they lose the focus; a click on the lock box
    // updates the edits and applies.
    void ConnectPositionEdits();
    // The four inch values between members and edits (see
    // PageExchange::Float).
    bool ExchangePositionSize(bool bSaveAndValidate);

private:
    const float m_fResetSize;
    const QString m_strResetSize;
};
