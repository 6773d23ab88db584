/*
 * Shows a hint and reports whether the user asked not to see it again. A handler installed during
 * static initialization builds the dialog on the stack, fills it through SetMessage, runs it and
 * turns m_bDontShowAgain into a bool. The constructor creates the widgets and SetMessage stores
 * the texts; both then call OnInitDialog, which copies the members into the widgets. A click on OK
 * goes through the virtual accept to OnOK, which reads the check box before the dialog closes.
 */
#include "app/CMessageTipDlg.h"

#include "document/DocumentHost.h"
#include "platform/MessageBox.h"
#include "widgets/CLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CMessageTipDlg::CMessageTipDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Important Message - Pressmoor"));
    setObjectName(QStringLiteral("CMessageTipDlg"));

    auto* frame = new QGroupBox(this);
    m_lblTitle = new CLabel(QStringLiteral("Important Message"), frame);
    m_lblTitle->setObjectName(QStringLiteral("Title"));
    // Plain text keeps anything in a title or message that looks like markup as literal
    // characters.
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblText = new CLabel(frame);
    m_lblText->setObjectName(QStringLiteral("Message"));
    m_lblText->setTextFormat(Qt::PlainText);
    m_lblText->setWordWrap(true);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblText->setMinimumHeight(90);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_lblTitle);
    frameLayout->addWidget(m_lblText, 1);

    m_chkDontShow = new QCheckBox(QStringLiteral("Don't show this again"), this);
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Escape still closes the dialog through the hidden Cancel.
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setVisible(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkDontShow);
    bottom->addStretch();
    bottom->addWidget(m_btnOk);
    bottom->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);
    setMinimumSize(360, 210);

    OnInitDialog();
}

void CMessageTipDlg::SetMessage(const QString& title, const QString& text, const QString& checkText,
                                const QString& extra, int initialCheck)
{
    m_strTitle = title;
    m_strText = text;
    m_strCheckText = checkText;
    m_strExtra = extra;
    m_nInitialCheck = initialCheck;
    OnInitDialog();
}

void CMessageTipDlg::OnInitDialog()
{
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(10);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->SetTextColor(qRgb(255, 0, 0)).SetFontBold(true);
    // An empty title keeps what the label already shows, at first the constructor's caption. An
    // empty check-box text does the same, but an empty message clears its label.
    if (!m_strTitle.isEmpty())
        m_lblTitle->setText(DisplayText(m_strTitle));

    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSize(9);
    m_lblText->setFont(textFont);
    m_lblText->SetTextColor(qRgb(0, 0, 255));
    m_lblText->setText(DisplayText(m_strText));

    // Passed on without DisplayText, because a check box interprets "&" itself.
    if (!m_strCheckText.isEmpty())
        m_chkDontShow->setText(m_strCheckText);
    // Only 1 ticks the box; 0, 2 or another value clears it.
    m_chkDontShow->setChecked(m_nInitialCheck == 1);
}

void CMessageTipDlg::accept()
{
    OnOK();
}

void CMessageTipDlg::OnOK()
{
    m_bDontShowAgain = m_chkDontShow->isChecked() ? 1 : 0;
    QDialog::accept();
}

QString CMessageTipDlg::DisplayText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair gives one "&" and the extra step skips its second half, so "A && B" becomes "A &
        // B". A lone one is dropped, even at the end: "&Open" becomes "Open".
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

namespace {
// The document's message tips show through this dialog.
[[maybe_unused]] const bool g_bMessageTipInstalled = [] {
    DocumentTips::InstallMessageTip([](QWidget* parent, const QString& title, const QString& text,
                                       const QString& checkText, int initialCheck) {
        CMessageTipDlg dialog(parent);
        dialog.SetMessage(title, text, checkText, QString(), initialCheck);
        RunModalDialog(dialog);
        // Only OnOK changes the 0 this starts with, so a rejected dialog returns false even with
        // the box ticked.
        return dialog.m_bDontShowAgain != 0;
    });
    return true;
}();
}
