/*
 * Runs the position, size, rotation and lock controls that property pages share. When the focus
 * leaves a changed edit, its text is corrected and NotifyView hands the page to the view; for
 * position and size the inch member and its stored integer are updated together first. Values
 * travel the other way through UpdateShownValues, which turns stored integers into inches, and
 * ExchangePositionSize, which moves inches between members and edits.
 */
#include "properties/CPositionSizePage.h"

#include "properties/PageExchange.h"
#include "properties/PropertyNumbers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CPositionSizePage::CPositionSizePage(int nDialogId, const QString& strCaption, float fResetSize,
                                     const QString& strResetSize, QWidget* parent)
    : CPropertyPage(nDialogId, strCaption, parent), m_fResetSize(fResetSize), m_strResetSize(strResetSize)
{
}

QLineEdit* CPositionSizePage::MakeEdit(QWidget* parent, int nId)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(nId));
    edit->setMaxLength(32);
    return edit;
}

QGroupBox* CPositionSizePage::CreatePositionBox(QWidget* pWnd, int nLeftId, int nTopId, int nWidthId,
                                                int nHeightId)
{
    auto* box = new QGroupBox(QStringLiteral("Position && Size (inch)"), pWnd);
    auto* grid = new QGridLayout(box);
    m_editLeft = MakeEdit(box, nLeftId);
    m_editTop = MakeEdit(box, nTopId);
    m_editWidth = MakeEdit(box, nWidthId);
    m_editHeight = MakeEdit(box, nHeightId);
    grid->addWidget(new QLabel(QStringLiteral("Left:"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Top:"), box), 0, 1);
    grid->addWidget(m_editLeft, 1, 0);
    grid->addWidget(m_editTop, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), box), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Height:"), box), 2, 1);
    grid->addWidget(m_editWidth, 3, 0);
    grid->addWidget(m_editHeight, 3, 1);
    return box;
}

// Needs all five edits and the lock box to exist. CreatePositionBox makes only four of them, so
// the page must have set m_editRotation and m_chkLock itself.
void CPositionSizePage::ConnectPositionEdits()
{
    PageExchange::OnKillFocus(m_editLeft, [this]() { OnEnKillfocusPosition(m_editLeft); });
    PageExchange::OnKillFocus(m_editTop, [this]() { OnEnKillfocusPosition(m_editTop); });
    PageExchange::OnKillFocus(m_editWidth, [this]() { OnEnKillfocusSize(m_editWidth); });
    PageExchange::OnKillFocus(m_editHeight, [this]() { OnEnKillfocusSize(m_editHeight); });
    PageExchange::OnKillFocus(m_editRotation, [this]() { OnEnKillfocusRotation(); });
    // The clicked signal comes from user clicks and not from setChecked, so a lock state set by
    // code does not send the page to the view.
    connect(m_chkLock, &QCheckBox::clicked, this, [this]() {
        UpdateLockState();
        NotifyView();
    });
}

bool CPositionSizePage::ExchangePositionSize(bool bSaveAndValidate)
{
    using PageExchange::Float;
    // The chain stops at the first exchange that fails: later edits are not exchanged, while
    // earlier ones already have been.
    return Float(m_editLeft, m_fLeft, bSaveAndValidate) && Float(m_editTop, m_fTop, bSaveAndValidate)
        && Float(m_editWidth, m_fWidth, bSaveAndValidate) && Float(m_editHeight, m_fHeight, bSaveAndValidate);
}

// With the page corner at 50, a stored left of 150 is 1.0 inch, while a stored width of 150 is
// 1.5. Only members change here; the edits are filled by ExchangePositionSize.
void CPositionSizePage::UpdateShownValues()
{
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fWidth = StoredSizeToInches(m_nWidth);
    m_fHeight = StoredSizeToInches(m_nHeight);
}

void CPositionSizePage::OnEnKillfocusPosition(QLineEdit* pEdit)
{
    // An edit left as it was shown applies nothing: its one-decimal text
    // would otherwise round the stored value.
    if (!HasWindow() || !pEdit || !pEdit->isModified())
        return;
    const EditEntry entry = PositionEntry(pEdit->text());
    if (!entry.read) {
        PageExchange::RefuseNumber(pEdit, pEdit == m_editLeft ? m_fLeft : m_fTop);
        return;
    }
    PageExchange::SetEditText(pEdit, entry.text);
    if (pEdit == m_editLeft) {
        m_fLeft = entry.value;
        // The stored value must follow the inches, because UpdateShownValues recomputes the inches
        // from it.
        m_nLeft = InchesToStoredPosition(entry.value);
    } else {
        m_fTop = entry.value;
        m_nTop = InchesToStoredPosition(entry.value);
    }
    NotifyView();
}

void CPositionSizePage::OnEnKillfocusSize(QLineEdit* pEdit)
{
    // An edit left as it was shown applies nothing: its one-decimal text
    // would otherwise round the stored value.
    if (!HasWindow() || !pEdit || !pEdit->isModified())
        return;
    // The reset size goes in as text and as number because both are replaced: a width of 25 is
    // above 20, so the edit gets m_strResetSize and m_fWidth gets m_fResetSize.
    const EditEntry entry = SizeEntry(pEdit->text(), m_strResetSize, m_fResetSize);
    if (!entry.read) {
        PageExchange::RefuseNumber(pEdit, pEdit == m_editWidth ? m_fWidth : m_fHeight);
        return;
    }
    PageExchange::SetEditText(pEdit, entry.text);
    if (pEdit == m_editWidth) {
        m_fWidth = entry.value;
        m_nWidth = InchesToStoredSize(entry.value);
    } else {
        m_fHeight = entry.value;
        m_nHeight = InchesToStoredSize(entry.value);
    }
    NotifyView();
}

void CPositionSizePage::OnEnKillfocusRotation()
{
    if (!HasWindow() || !m_editRotation || !m_editRotation->isModified())
        return;
    // RotationEntry has no refusal case, so whatever it returns goes into the edit. This handler
    // does not write m_nRotation.
    PageExchange::SetEditText(m_editRotation, RotationEntry(m_editRotation->text()));
    NotifyView();
}

void CPositionSizePage::UpdateLockState()
{
    if (!HasWindow())
        return;
    const bool enable = !m_chkLock->isChecked();
    for (QLineEdit* edit : {m_editLeft.data(), m_editTop.data(), m_editWidth.data(), m_editHeight.data(),
                            m_editRotation.data()})
        if (edit)
            edit->setEnabled(enable);
}
