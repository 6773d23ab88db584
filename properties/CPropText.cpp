/*
 * Builds the text page and keeps its controls and members in step for both plain text and text
 * bound to a database field. Most handlers end in NotifyView, while DoDataExchange does the
 * copying between controls and members; opacity is the exception, being read from the slider by
 * its own handlers. Signals of the text edit are blocked whenever code fills it, because a change
 * of its text is otherwise applied at once. Placing text vertically swaps the captions of the two
 * alignment groups, and the captions then serve as the record of the current layout.
 */
#include "properties/CPropText.h"

#include "app/CLumettoView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "platform/MessageBox.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CShadowDlg.h"
#include "properties/CTextEntryDlg.h"
#include "properties/CTransparencySlider.h"
#include "properties/PageControls.h"
#include "properties/PageExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The order matches the button indexes 0 to 2. IsVerticalLayout compares with the word "Top", so a
// change of that caption has to be made there too.
const char* const kVerticalCaptions[] = {"Top", "Middle", "Bottom"};
const char* const kHorizontalCaptions[] = {"Left", "Center", "Right"};

// The parent matters: Qt makes radio buttons with the same parent exclude one another, so each
// alignment group passes its own group box.
QRadioButton* MakeRadio(QWidget* parent, int id, const char* caption)
{
    auto* radio = new QRadioButton(QString::fromLatin1(caption), parent);
    radio->setObjectName(QString::number(id));
    return radio;
}

} // namespace

CPropText::CPropText(QWidget* parent)
    : CPositionSizePage(IDD, QStringLiteral("Text"), kResetSize, ResetSizeText(), parent)
{
}

CPropText::~CPropText() = default;

bool CPropText::NotifyView(quintptr wParam)
{
    return SendApplyProperties(wParam);
}

void CPropText::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);
    layout->setSpacing(4);

    // The text, or for a database text its field, in the same place.
    m_lblEnterText = new QLabel(QStringLiteral("Enter Text:"), pWnd);
    m_lblEnterText->setObjectName(QStringLiteral("1141"));
    m_editText = new QPlainTextEdit(pWnd);
    m_editText->setObjectName(QStringLiteral("1000"));
    m_editText->setMaximumHeight(70);
    m_cboDataField = new QComboBox(pWnd);
    m_cboDataField->setObjectName(QStringLiteral("1124"));
    m_btnAddSymbols = new QPushButton(QStringLiteral("Add Symbols..."), pWnd);
    m_btnAddSymbols->setObjectName(QStringLiteral("1176"));
    m_btnDataSource = new QPushButton(QStringLiteral("Add/Update Data Source"), pWnd);
    m_btnDataSource->setObjectName(QStringLiteral("1151"));
    layout->addWidget(m_lblEnterText);
    layout->addWidget(m_editText);
    // The edit and the list are both in the layout. ShowTextControls hides one of them, and a
    // hidden widget takes no room, so the other moves into its place.
    layout->addWidget(m_cboDataField);
    auto* textButtons = new QHBoxLayout;
    textButtons->addStretch(1);
    textButtons->addWidget(m_btnAddSymbols);
    textButtons->addWidget(m_btnDataSource);
    layout->addLayout(textButtons);

    layout->addWidget(CreatePositionBox(pWnd, 1046, 1047, 1048, 1049));

    auto* alignRow = new QHBoxLayout;
    m_grpFirstAlign = new QGroupBox(QStringLiteral("Vertical Align"), pWnd);
    m_grpFirstAlign->setObjectName(QStringLiteral("1067"));
    auto* first = new QVBoxLayout(m_grpFirstAlign);
    m_grpSecondAlign = new QGroupBox(QStringLiteral("Horizontal Align"), pWnd);
    m_grpSecondAlign->setObjectName(QStringLiteral("1068"));
    auto* second = new QVBoxLayout(m_grpSecondAlign);
    for (int i = 0; i < 3; ++i) {
        // The ids run on from the first of each group: 1015 to 1017 here and 1018 to 1020 for the
        // second group.
        m_radVAlign[i] = MakeRadio(m_grpFirstAlign, 1015 + i, kVerticalCaptions[i]);
        first->addWidget(m_radVAlign[i]);
        m_radHAlign[i] = MakeRadio(m_grpSecondAlign, 1018 + i, kHorizontalCaptions[i]);
        second->addWidget(m_radHAlign[i]);
    }
    alignRow->addWidget(m_grpFirstAlign);
    alignRow->addWidget(m_grpSecondAlign);
    layout->addLayout(alignRow);

    auto* rotationRow = new QHBoxLayout;
    rotationRow->addWidget(new QLabel(QStringLiteral("Rotation(Degree):"), pWnd));
    m_editRotation = MakeEdit(pWnd, 1035);
    m_editRotation->setMaximumWidth(60);
    rotationRow->addWidget(m_editRotation);
    rotationRow->addStretch(1);
    layout->addLayout(rotationRow);

    auto* alphaGrid = new QGridLayout;
    alphaGrid->addWidget(new QLabel(QStringLiteral("Transparency:"), pWnd), 0, 0, 1, 2);
    m_lblAlpha = new QLabel(QStringLiteral("(255)"), pWnd);
    m_lblAlpha->setObjectName(QStringLiteral("1163"));
    m_lblAlpha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    alphaGrid->addWidget(m_lblAlpha, 0, 2);
    m_sliderAlpha = new CTransparencySlider(pWnd);
    m_sliderAlpha->setObjectName(QStringLiteral("1162"));
    m_sliderAlpha->SetUp(255);
    m_sliderAlpha->SetLabel(m_lblAlpha);
    alphaGrid->addWidget(m_sliderAlpha, 1, 0, 1, 3);
    alphaGrid->addWidget(new QLabel(QStringLiteral("Min"), pWnd), 2, 0);
    auto* max = new QLabel(QStringLiteral("Max"), pWnd);
    max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    alphaGrid->addWidget(max, 2, 2);
    layout->addLayout(alphaGrid);

    auto* shadowRow = new QHBoxLayout;
    m_chkShadow = new QCheckBox(QStringLiteral("Show Shadow"), pWnd);
    m_chkShadow->setObjectName(QStringLiteral("1026"));
    m_btnShadow = new QPushButton(QStringLiteral("..."), pWnd);
    m_btnShadow->setObjectName(QStringLiteral("1172"));
    m_btnShadow->setMaximumWidth(40);
    shadowRow->addWidget(m_chkShadow);
    shadowRow->addWidget(m_btnShadow);
    shadowRow->addStretch(1);
    layout->addLayout(shadowRow);

    m_chkLock = new QCheckBox(QStringLiteral("Lock text"), pWnd);
    m_chkLock->setObjectName(QStringLiteral("1050"));
    layout->addWidget(m_chkLock);
    m_chkVertical = new QCheckBox(QStringLiteral("Place Vertically"), pWnd);
    m_chkVertical->setObjectName(QStringLiteral("1021"));
    layout->addWidget(m_chkVertical);

    m_btnApply = PageControls::AddApplyRow(pWnd, layout, 1106);
    layout->addStretch(1);

    // Every change of the text or of the chosen field is applied at once.
    connect(m_editText, &QPlainTextEdit::textChanged, this, [this]() { NotifyView(); });
    // activated is emitted for a user's choice and not for setCurrentIndex, so filling the list or
    // clearing its choice applies nothing.
    connect(m_cboDataField, &QComboBox::activated, this, [this]() { NotifyView(); });
    for (int i = 0; i < 3; ++i) {
        connect(m_radVAlign[i], &QRadioButton::clicked, this, [this]() { NotifyView(); });
        connect(m_radHAlign[i], &QRadioButton::clicked, this, [this]() { NotifyView(); });
    }
    connect(m_chkShadow, &QCheckBox::clicked, this, [this]() { NotifyView(); });
    connect(m_chkVertical, &QCheckBox::clicked, this, [this]() { OnBnClickedPlaceVertically(); });
    connect(m_btnApply, &QPushButton::clicked, this, [this]() { OnBnClickedApply(); });
    connect(m_btnDataSource, &QPushButton::clicked, this, [this]() { OnBnClickedDataSource(); });
    connect(m_btnAddSymbols, &QPushButton::clicked, this, [this]() { OnBnClickedAddSymbols(); });
    connect(m_btnShadow, &QPushButton::clicked, this, [this]() { OnBnClickedShadowSettings(); });
    connect(m_sliderAlpha, &CTransparencySlider::releasedCapture, this, [this]() { OnSliderReleased(); });
    ConnectPositionEdits();
}

bool CPropText::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The slider runs opposite to opacity: an alpha of 255 is position 0, and an alpha of 200 is
    // position 55. OnBnClickedApply and OnSliderReleased use the reverse of this formula.
    m_sliderAlpha->SetPositionAndLabel(255 - m_nAlpha);
    UpdateLockState();
    // CreateControls leaves the controls for both sorts of text in place; this call hides the set
    // that does not apply.
    ShowTextControls(m_bDbText != 0);
    return true;
}

bool CPropText::DoDataExchange(bool bSaveAndValidate)
{
    UpdateShownValues();
    // Without a window there are no controls to exchange with, which counts as success.
    if (!m_editText)
        return true;
    using namespace PageExchange;
    if (bSaveAndValidate) {
        m_strTextValue = m_editText->toPlainText();
    } else if (m_editText->toPlainText() != m_strTextValue) {
        // Showing the value is no edit of it.
        const QSignalBlocker blocker(m_editText);
        // Reached when the texts differ. setPlainText resets the caret and the undo history, so
        // doing it for equal text would disturb a user whose typing is applied with each change.
        m_editText->setPlainText(m_strTextValue);
    }
    // A failure here comes after the text has been exchanged but before alignment, lock, position
    // and shadow, which then keep their values.
    if (!Integer(m_editRotation, m_nRotation, bSaveAndValidate))
        return false;
    Radio({m_radVAlign[0], m_radVAlign[1], m_radVAlign[2]}, m_nVAlignIndex, bSaveAndValidate);
    Radio({m_radHAlign[0], m_radHAlign[1], m_radHAlign[2]}, m_nHAlignIndex, bSaveAndValidate);
    Check(m_chkVertical, m_bVerticalBox, bSaveAndValidate);
    Check(m_chkLock, m_bLockedBox, bSaveAndValidate);
    if (!bSaveAndValidate) {
        // Sets the captions from the loaded value, so that a later click on "Place Vertically"
        // flips them from the right starting point.
        SetVerticalLayout(m_bVerticalBox != 0);
        // The boxes follow the lock of the element shown, however it was
        // locked.
        UpdateLockState();
    }
    if (!ExchangePositionSize(bSaveAndValidate))
        return false;
    // Opacity is shown on a load but not read on a save; the slider's handlers have to store it in
    // m_nAlpha before they send.
    if (!bSaveAndValidate && m_sliderAlpha)
        m_sliderAlpha->SetPositionAndLabel(CTransparencySlider::PositionForOpacity(m_nAlpha));
    Check(m_chkShadow, m_shadow.bShadow, bSaveAndValidate);
    return true;
}

// Changes captions and titles alone; the checked buttons and their indexes stay. With index 0 in
// the first group, the chosen button reads "Top" in the normal layout and "Left" in the vertical
// one.
void CPropText::SetVerticalLayout(bool bVertical)
{
    if (!HasWindow())
        return;
    // The first group's buttons stand for the element's vertical alignment
    // whatever they read.
    const char* const* first = bVertical ? kHorizontalCaptions : kVerticalCaptions;
    const char* const* second = bVertical ? kVerticalCaptions : kHorizontalCaptions;
    m_grpFirstAlign->setTitle(bVertical ? QStringLiteral("Horizontal Align") : QStringLiteral("Vertical Align"));
    m_grpSecondAlign->setTitle(bVertical ? QStringLiteral("Vertical Align") : QStringLiteral("Horizontal Align"));
    for (int i = 0; i < 3; ++i) {
        m_radVAlign[i]->setText(QString::fromLatin1(first[i]));
        m_radHAlign[i]->setText(QString::fromLatin1(second[i]));
    }
}

// The layout is read from the first button's caption, not from a member: "Top" means normal and
// "Left" means vertical. Without controls the answer is false.
bool CPropText::IsVerticalLayout() const
{
    return m_radVAlign[0] && m_radVAlign[0]->text() != QLatin1String("Top");
}

void CPropText::OnBnClickedPlaceVertically()
{
    if (!HasWindow())
        return;
    // Each group flips by what it reads now.
    SetVerticalLayout(!IsVerticalLayout());
    NotifyView();
}

// Switches between typing a text and picking a data field. The label above is shared, so its
// wording changes with them.
void CPropText::ShowTextControls(bool bDbText)
{
    if (!HasWindow())
        return;
    m_editText->setVisible(!bDbText);
    m_btnAddSymbols->setVisible(!bDbText);
    m_cboDataField->setVisible(bDbText);
    m_btnDataSource->setVisible(bDbText);
    m_lblEnterText->setText(bDbText ? QStringLiteral("Select Data Field:") : QStringLiteral("Enter Text:"));
}

void CPropText::FillDataFields(const CLumettoDoc* pDoc)
{
    if (!m_cboDataField)
        return;
    // Filled afresh each time, so that showing the element again or a new
    // data source never lists a column twice.
    const QSignalBlocker blocker(m_cboDataField);
    m_cboDataField->clear();
    // With no document or no records the list stays empty, as it has just been cleared.
    if (!pDoc || pDoc->m_ppRecords.isEmpty())
        return;
    const QStringList& names = pDoc->m_ppRecords.first();
    // The first record supplies the column names. The count is held between 0 and the number of
    // names: 5 fields with 3 names give 3 entries, and a negative field count gives none.
    const int count = int(std::min<qsizetype>(std::max(pDoc->m_nFieldCount, 0), names.size()));
    for (int column = 0; column < count; ++column)
        m_cboDataField->addItem(names.at(column));
}

void CPropText::OnBnClickedApply()
{
    if (!HasWindow())
        return;
    // A position of 55 is stored as an alpha of 200. The position has to lie within 0 to 255, or
    // the cast to quint8 would wrap.
    m_nAlpha = quint8(255 - m_sliderAlpha->value());
    NotifyView();
}

void CPropText::OnSliderReleased()
{
    if (!HasWindow())
        return;
    // Stored before sending, as on Apply. The call passes no argument, unlike the slider of
    // CPropShape, which sends PROP_APPLY_OPACITY.
    m_nAlpha = quint8(255 - m_sliderAlpha->value());
    NotifyView();
}

void CPropText::OnBnClickedDataSource()
{
    CLumettoView* view = GetActiveDesignView();
    if (!view)
        return;
    // If this returns false, the list and its choice are left alone.
    if (!view->ConfirmDatabaseChange())
        return;
    // The data source may have emptied the selection and with it this
    // page's window.
    if (!HasWindow())
        return;
    // A new data source unbinds every database text: the list offers the
    // new columns with none chosen until the user picks one.
    FillDataFields(view->GetDocument());
    // Qt selects the first item added to an empty combo box, so the choice must be cleared after
    // filling.
    m_cboDataField->setCurrentIndex(-1);
}

void CPropText::OnBnClickedAddSymbols()
{
    try {
        CTextEntryDlg dialog(window());
        // The dialog works on its own m_strEntry, so cancelling it leaves the page's text as it
        // was.
        dialog.m_strEntry = m_strTextValue;
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return;
        // The page's controls can go away while the dialog is open; the QPointer is then null.
        if (m_editText) {
            const QSignalBlocker blocker(m_editText);
            m_editText->setPlainText(dialog.m_strEntry);
        }
        // Edit and member both hold the new text before the single NotifyView. With the edit's
        // signals blocked, replacing its text does not send a first time.
        m_strTextValue = dialog.m_strEntry;
        NotifyView();
    } catch (...) {
    }
}

void CPropText::OnBnClickedShadowSettings()
{
    try {
        // The callback sends the page's values by the same route as the other controls. An
        // exception from the dialog or from sending ends in this handler.
        RunShadowSettings(*this, m_shadow, [this]() { NotifyView(); });
    } catch (...) {
    }
}
