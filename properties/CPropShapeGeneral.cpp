#include "properties/CPropShapeGeneral.h"

#include "properties/CModelessPropSheet.h"
#include "properties/PageExchange.h"
#include "properties/PropertyNumbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(32);
    return edit;
}

} // namespace

CPropShapeGeneral::CPropShapeGeneral(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Size && Pos"), parent)
{
}

CPropShapeGeneral::~CPropShapeGeneral() = default;

bool CPropShapeGeneral::NotifyView(quintptr wParam)
{
    try {
        return SendApplyProperties(wParam);
    } catch (...) {
        return false;
    }
}

void CPropShapeGeneral::UpdateShownValues()
{
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fWidth = StoredSizeToInches(m_nWidth);
    m_fHeight = StoredSizeToInches(m_nHeight);
}

void CPropShapeGeneral::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);

    auto* box = new QGroupBox(QStringLiteral("Position && Size (inch)"), pWnd);
    auto* grid = new QGridLayout(box);
    m_editLeft = MakeEdit(box, 1107);
    m_editTop = MakeEdit(box, 1101);
    m_editWidth = MakeEdit(box, 1108);
    m_editHeight = MakeEdit(box, 1109);
    grid->addWidget(new QLabel(QStringLiteral("Left:"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Top:"), box), 0, 1);
    grid->addWidget(m_editLeft, 1, 0);
    grid->addWidget(m_editTop, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), box), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Height:"), box), 2, 1);
    grid->addWidget(m_editWidth, 3, 0);
    grid->addWidget(m_editHeight, 3, 1);
    m_lblInfo = new QLabel(box);
    m_lblInfo->setObjectName(QStringLiteral("1205"));
    m_lblInfo->setWordWrap(true);
    grid->addWidget(m_lblInfo, 4, 0, 1, 2);
    layout->addWidget(box);

    auto* rotationBox = new QGroupBox(QStringLiteral("Rotation"), pWnd);
    auto* rotationRow = new QHBoxLayout(rotationBox);
    rotationRow->addWidget(new QLabel(QStringLiteral("Rotation (Degree): "), rotationBox));
    m_editRotation = MakeEdit(rotationBox, 1110);
    m_editRotation->setAlignment(Qt::AlignRight);
    m_editRotation->setMaximumWidth(60);
    rotationRow->addWidget(m_editRotation);
    layout->addWidget(rotationBox);

    m_chkLock = new QCheckBox(QStringLiteral("Lock Shape"), pWnd);
    m_chkLock->setObjectName(QStringLiteral("1100"));
    layout->addWidget(m_chkLock);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnApply = new QPushButton(QStringLiteral("Apply"), pWnd);
    m_btnApply->setObjectName(QStringLiteral("1106"));
    // Clicking it takes the focus from the edit being typed in, which
    // applies that edit.
    m_btnApply->setFocusPolicy(Qt::StrongFocus);
    buttons->addWidget(m_btnApply);
    layout->addLayout(buttons);
    // Kept in the page, never shown.
    auto* resize = new QPushButton(QStringLiteral("Resize to 50%"), pWnd);
    resize->setObjectName(QStringLiteral("1151"));
    resize->hide();
    layout->addStretch(1);

    PageExchange::OnKillFocus(m_editLeft, [this]() { OnEnKillfocusPosition(m_editLeft); });
    PageExchange::OnKillFocus(m_editTop, [this]() { OnEnKillfocusPosition(m_editTop); });
    PageExchange::OnKillFocus(m_editWidth, [this]() { OnEnKillfocusSize(m_editWidth); });
    PageExchange::OnKillFocus(m_editHeight, [this]() { OnEnKillfocusSize(m_editHeight); });
    PageExchange::OnKillFocus(m_editRotation, [this]() { OnEnKillfocusRotation(); });
    connect(m_chkLock, &QCheckBox::clicked, this, [this]() {
        UpdateLockState();
        NotifyView();
    });
}

bool CPropShapeGeneral::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The page starts on "Lock Shape" when the user is working in the pane;
    // the design view keeps the focus otherwise.
    QWidget* focus = QApplication::focusWidget();
    QWidget* sheet = GetParentSheet();
    if (m_chkLock && focus && sheet && sheet->isAncestorOf(focus))
        m_chkLock->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CPropShapeGeneral::DoDataExchange(bool bSaveAndValidate)
{
    UpdateShownValues();
    using namespace PageExchange;
    if (!Float(m_editLeft, m_fLeft, bSaveAndValidate) || !Float(m_editTop, m_fTop, bSaveAndValidate)
        || !Float(m_editWidth, m_fWidth, bSaveAndValidate) || !Float(m_editHeight, m_fHeight, bSaveAndValidate)
        || !Integer(m_editRotation, m_nRotation, bSaveAndValidate))
        return false;
    Check(m_chkLock, m_bLockedBox, bSaveAndValidate);
    if (m_lblInfo) {
        if (bSaveAndValidate)
            m_strInfo = m_lblInfo->text();
        else
            m_lblInfo->setText(m_strInfo);
    }
    return true;
}

void CPropShapeGeneral::OnEnKillfocusPosition(QLineEdit* pEdit)
{
    // An edit left as it was shown applies nothing: its one-decimal text
    // would otherwise round the stored value.
    if (!HasWindow() || !pEdit || !pEdit->isModified())
        return;
    const EditEntry entry = PositionEntry(pEdit->text());
    PageExchange::SetEditText(pEdit, entry.text);
    if (pEdit == m_editLeft) {
        m_fLeft = entry.value;
        m_nLeft = InchesToStoredPosition(entry.value);
    } else {
        m_fTop = entry.value;
        m_nTop = InchesToStoredPosition(entry.value);
    }
    NotifyView();
}

void CPropShapeGeneral::OnEnKillfocusSize(QLineEdit* pEdit)
{
    // An edit left as it was shown applies nothing: its one-decimal text
    // would otherwise round the stored value.
    if (!HasWindow() || !pEdit || !pEdit->isModified())
        return;
    const EditEntry entry = SizeEntry(pEdit->text(), ResetSizeText(), kResetSize);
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

void CPropShapeGeneral::OnEnKillfocusRotation()
{
    if (!HasWindow() || !m_editRotation || !m_editRotation->isModified())
        return;
    PageExchange::SetEditText(m_editRotation, RotationEntry(m_editRotation->text()));
    NotifyView();
}

void CPropShapeGeneral::UpdateLockState()
{
    if (!HasWindow())
        return;
    const bool enable = !m_chkLock->isChecked();
    for (QLineEdit* edit : {m_editLeft.data(), m_editTop.data(), m_editWidth.data(), m_editHeight.data(),
                            m_editRotation.data()})
        if (edit)
            edit->setEnabled(enable);
}
