/*
 * Adds a picture's size label, the rotation edit, the lock box and the Apply button to the
 * position controls supplied by CPositionSizePage. DoDataExchange moves the values in both
 * directions and, after a load, lets the lock decide the state of the boxes. Apply has no click
 * handler here: it works by taking the focus, which makes the edit that loses it apply its number.
 */
#include "properties/CPropShapeGeneral.h"

#include "properties/CModelessPropSheet.h"
#include "properties/PageControls.h"
#include "properties/PageExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPropShapeGeneral::CPropShapeGeneral(QWidget* parent)
    : CPositionSizePage(IDD, QStringLiteral("Size && Pos"), kResetSize, ResetSizeText(), parent)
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

void CPropShapeGeneral::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);

    QGroupBox* box = CreatePositionBox(pWnd, 1107, 1101, 1108, 1109);
    // The cast is unchecked and relies on CreatePositionBox giving the box a QGridLayout. Row 4,
    // across two columns, must also stay free there for the info label.
    auto* grid = static_cast<QGridLayout*>(box->layout());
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

    m_btnApply = PageControls::AddApplyRow(pWnd, layout, 1106);
    // Clicking it takes the focus from the edit being typed in, which
    // applies that edit.
    m_btnApply->setFocusPolicy(Qt::StrongFocus);
    // Kept in the page, never shown.
    auto* resize = new QPushButton(QStringLiteral("Resize to 50%"), pWnd);
    resize->setObjectName(QStringLiteral("1151"));
    resize->hide();
    layout->addStretch(1);

    // Comes last so that the rotation edit made above exists as well.
    ConnectPositionEdits();
}

bool CPropShapeGeneral::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The page starts on "Lock Shape" when the user is working in the pane;
    // the design view keeps the focus otherwise.
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is true for widgets inside the sheet, so focus in the design view, or no focus
    // at all, leaves things as they are.
    QWidget* sheet = GetParentSheet();
    if (m_chkLock && focus && sheet && sheet->isAncestorOf(focus))
        m_chkLock->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CPropShapeGeneral::DoDataExchange(bool bSaveAndValidate)
{
    UpdateShownValues();
    using namespace PageExchange;
    // The tests run in order and stop at the first failure: a bad position or size leaves the
    // rotation unread, and after either failure the lock and the info text are not exchanged.
    if (!ExchangePositionSize(bSaveAndValidate) || !Integer(m_editRotation, m_nRotation, bSaveAndValidate))
        return false;
    Check(m_chkLock, m_bLockedBox, bSaveAndValidate);
    // The boxes follow the lock of the element shown, however it was locked.
    if (!bSaveAndValidate)
        UpdateLockState();
    // The user cannot edit the label, so a save reads back the text that the last load put there.
    if (m_lblInfo) {
        if (bSaveAndValidate)
            m_strInfo = m_lblInfo->text();
        else
            m_lblInfo->setText(m_strInfo);
    }
    return true;
}
