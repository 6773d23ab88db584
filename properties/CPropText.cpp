#include "properties/CPropText.h"

#include "document/CLumettoDoc.h"
#include "properties/PropertyNumbers.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CPropText::CPropText(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Text"), parent)
{
}

CPropText::~CPropText() = default;

bool CPropText::NotifyView(quintptr wParam)
{
    return SendApplyProperties(wParam);
}

void CPropText::UpdateShownValues()
{
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fWidth = StoredSizeToInches(m_nWidth);
    m_fHeight = StoredSizeToInches(m_nHeight);
}

void CPropText::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);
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
    layout->addWidget(m_cboDataField);
    layout->addWidget(m_btnAddSymbols);
    layout->addWidget(m_btnDataSource);
    layout->addStretch(1);

    // Every change of the text or of the chosen field is applied at once.
    connect(m_editText, &QPlainTextEdit::textChanged, this, [this]() { NotifyView(); });
    connect(m_cboDataField, &QComboBox::activated, this, [this]() { NotifyView(); });
}

bool CPropText::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowTextControls(m_bDbText != 0);
    return true;
}

bool CPropText::DoDataExchange(bool bSaveAndValidate)
{
    UpdateShownValues();
    if (!m_editText)
        return true;
    if (bSaveAndValidate) {
        m_strTextValue = m_editText->toPlainText();
    } else if (m_editText->toPlainText() != m_strTextValue) {
        // Showing the value is no edit of it.
        const QSignalBlocker blocker(m_editText);
        m_editText->setPlainText(m_strTextValue);
    }
    return true;
}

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
    if (!m_cboDataField || !pDoc || pDoc->m_ppRecords.isEmpty())
        return;
    const QStringList& names = pDoc->m_ppRecords.first();
    const int count = std::min<qsizetype>(pDoc->m_nFieldCount, names.size());
    for (int column = 0; column < count; ++column)
        m_cboDataField->addItem(names.at(column));
}
