/*
 * Asks what a new page holds and where it goes, and leaves the answers in m_nNewPageMode,
 * m_nPosition and m_nSourcePage. The constructor builds the controls and ties the page edit to the
 * two content choices. OK runs through accept() into OnOK(), which stores the choices and closes
 * the dialog only when the source page lies within m_nPageCount. This code only reads
 * m_nPageCount, so it must be set before OK is pressed.
 */
#include "document/CInsertPageDlg.h"

#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

namespace {

// The id goes into a dynamic property, so a control can be found by object name or by number.
void SetControlId(QWidget* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
}

}   // namespace

CInsertPageDlg::CInsertPageDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert New Page"));
    setObjectName(QStringLiteral("CInsertPageDlg"));

    // What the new page holds.
    auto* content = new QGroupBox(QStringLiteral("New Page Options"), this);
    m_radBlank = new QRadioButton(QStringLiteral("Insert blank page"), content);
    SetControlId(m_radBlank, IDC_RADIO_BLANK_PAGE, "BlankPageRadio");
    m_radCopy = new QRadioButton(QStringLiteral("Copy all elements from page"), content);
    SetControlId(m_radCopy, IDC_RADIO_COPY_PAGE, "CopyPageRadio");
    m_edtSourcePage = new QLineEdit(content);
    SetControlId(m_edtSourcePage, IDC_EDIT_SOURCE_PAGE, "SourcePageEdit");
    // Digits only, as a number edit takes them.
    m_edtSourcePage->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edtSourcePage));
    m_edtSourcePage->setFixedWidth(40);
    m_grpContent = new QButtonGroup(this);
    m_grpContent->addButton(m_radBlank, IDC_RADIO_BLANK_PAGE);
    m_grpContent->addButton(m_radCopy, IDC_RADIO_COPY_PAGE);
    // The page edit is open only while a copy is asked for (also when the
    // choice moves with the arrow keys).
    connect(m_radCopy, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the button being switched off, so only the switch to on counts.
        if (on)
            OnBnClickedCopyFromPage();
    });
    connect(m_radBlank, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnBnClickedBlankPage();
    });

    // Created without a parent; addLayout below hands it to contentLayout, which then owns it.
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(m_radCopy);
    copyRow->addWidget(m_edtSourcePage);
    copyRow->addStretch();
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(m_radBlank);
    contentLayout->addLayout(copyRow);

    // Where it goes.
    auto* position = new QGroupBox(QStringLiteral("Other Options"), this);
    m_radBefore = new QRadioButton(QStringLiteral("Insert before current page"), position);
    SetControlId(m_radBefore, IDC_RADIO_BEFORE, "BeforeRadio");
    m_radAfter = new QRadioButton(QStringLiteral("Insert after current page"), position);
    SetControlId(m_radAfter, IDC_RADIO_AFTER, "AfterRadio");
    m_radAtEnd = new QRadioButton(QStringLiteral("Insert at the end"), position);
    SetControlId(m_radAtEnd, IDC_RADIO_AT_END, "AtEndRadio");
    m_grpPosition = new QButtonGroup(this);
    m_grpPosition->addButton(m_radBefore, IDC_RADIO_BEFORE);
    m_grpPosition->addButton(m_radAfter, IDC_RADIO_AFTER);
    m_grpPosition->addButton(m_radAtEnd, IDC_RADIO_AT_END);
    auto* positionLayout = new QVBoxLayout(position);
    positionLayout->addWidget(m_radBefore);
    positionLayout->addWidget(m_radAfter);
    positionLayout->addWidget(m_radAtEnd);

    auto* note = new QLabel(QStringLiteral("NOTE: For Catalogs/Booklets 4 pages will be added at once."), this);
    note->setObjectName(QStringLiteral("BookletNote"));

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(m_btnOk, IDOK, "OkButton");
    m_btnOk->setDefault(true);
    // accept is virtual, so this reaches the override below and its page check.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(m_btnCancel, IDCANCEL, "CancelButton");
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content);
    layout->addWidget(position);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // A blank page at the end; the page edit shows "1", closed.
    m_radBlank->setChecked(true);
    m_radAtEnd->setChecked(true);
    m_edtSourcePage->setText(QStringLiteral("1"));
    // Checking m_radBlank has already run OnBnClickedBlankPage, so the edit must be created before
    // that call.
    m_edtSourcePage->setEnabled(false);
}

CInsertPageDlg::~CInsertPageDlg() = default;

QString CInsertPageDlg::NoSuchPageMessage(int page, int pageCount)
{
    return QStringLiteral("Page # %1 does not exist.\nPlease enter a page number between 1 and %2.")
        .arg(page)
        .arg(pageCount);
}

// Reads the leading ASCII digits and stops at the first other character: "12a" gives 12. Empty
// text gives 0, which OnOK refuses because pages count from 1.
int CInsertPageDlg::PageNumberFromText(const QString& text)
{
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Checked after every digit, so the 64-bit value cannot overflow: "2147483648" passes
        // INT_MAX at its last digit and returns INT_MAX.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

void CInsertPageDlg::OnBnClickedCopyFromPage()
{
    m_edtSourcePage->setEnabled(true);
}

void CInsertPageDlg::OnBnClickedBlankPage()
{
    m_edtSourcePage->setEnabled(false);
}

void CInsertPageDlg::accept()
{
    OnOK();
}

// The fields are written before the check, so after a refusal they hold the refused choice. They
// count only once the dialog is accepted.
void CInsertPageDlg::OnOK()
{
    const bool copy = !m_radBlank->isChecked();
    m_nNewPageMode = copy ? IDC_RADIO_COPY_PAGE : IDC_RADIO_BLANK_PAGE;
    if (m_radBefore->isChecked())
        m_nPosition = IDC_RADIO_BEFORE;
    else if (m_radAfter->isChecked())
        m_nPosition = IDC_RADIO_AFTER;
    else
        m_nPosition = IDC_RADIO_AT_END;
    // A blank page stores 0, whatever the closed edit still shows.
    m_nSourcePage = copy ? PageNumberFromText(m_edtSourcePage->text()) : 0;

    // With 4 pages, 1 to 4 pass, while 0, 5 and empty text are refused.
    if (copy && (m_nSourcePage < 1 || m_nSourcePage > m_nPageCount)) {
        AfxMessageBox(NoSuchPageMessage(m_nSourcePage, m_nPageCount), MB_OK);
        // Returning without QDialog::accept keeps the dialog open, so the number can be corrected.
        return;
    }
    // The class name is needed: a plain accept() would call the override and recurse without end.
    QDialog::accept();
}
