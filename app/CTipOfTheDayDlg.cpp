/*
 * Shows one tip from a text file in a dialog and lets the user step through the others. The
 * constructor builds the widgets and then runs OnInitDialog, which loads the tips and picks a
 * random one; the buttons move m_nIndex and ShowTip puts that tip in the label. The tick box is
 * mirrored in m_bShowTip, which the callback installed at the end of the file returns once the
 * dialog has closed.
 */
#include "app/CTipOfTheDayDlg.h"

#include "document/DocumentHost.h"
#include "widgets/CLabel.h"
#include "app/SplitString.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>
#include <ctime>

CTipOfTheDayDlg::CTipOfTheDayDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setObjectName(QStringLiteral("CTipOfTheDayDlg"));

    // A white panel with the picture in its top-left corner and the tip
    // beside it.
    m_lblPanel = new CLabel(this);
    m_lblPanel->setObjectName(QStringLiteral("1155"));
    m_lblPanel->setTextFormat(Qt::PlainText);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("311"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblTip = new CLabel(NoTipsText(), this);
    m_lblTip->setObjectName(QStringLiteral("1156"));
    m_lblTip->setTextFormat(Qt::PlainText);
    m_lblTip->setMinimumSize(300, 150);

    auto* panel = new QGridLayout;
    panel->setSpacing(0);
    // The panel label spans both columns, and the picture and the tip are laid over it in the same
    // cells. Both are raised below so that the white label cannot cover them.
    panel->addWidget(m_lblPanel, 0, 0, 1, 2);
    auto* pictureBox = new QVBoxLayout;
    pictureBox->setContentsMargins(10, 10, 10, 10);
    pictureBox->addWidget(picture);
    pictureBox->addStretch();
    panel->addLayout(pictureBox, 0, 0);
    auto* tipBox = new QVBoxLayout;
    tipBox->setContentsMargins(0, 12, 12, 12);
    tipBox->addWidget(m_lblTip);
    panel->addLayout(tipBox, 0, 1);
    panel->setColumnStretch(1, 1);
    picture->raise();
    m_lblTip->raise();

    m_chkShowTip = new QCheckBox(QStringLiteral("Show Tip at Startup"), this);
    m_chkShowTip->setObjectName(QStringLiteral("1123"));
    connect(m_chkShowTip, &QCheckBox::toggled, this, [this] { OnBnClickedShowTipAtStartup(); });

    m_btnPrevious = new QPushButton(QStringLiteral("&Previous Tip"), this);
    m_btnPrevious->setObjectName(QStringLiteral("1151"));
    connect(m_btnPrevious, &QPushButton::clicked, this, [this] { OnBnClickedPreviousTip(); });
    m_btnNext = new QPushButton(QStringLiteral("&Next Tip"), this);
    m_btnNext->setObjectName(QStringLiteral("1152"));
    connect(m_btnNext, &QPushButton::clicked, this, [this] { OnBnClickedNextTip(); });
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("1"));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkShowTip);
    bottom->addStretch();
    bottom->addWidget(m_btnPrevious);
    bottom->addWidget(m_btnNext);
    bottom->addWidget(m_btnOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel, 1);
    layout->addLayout(bottom);

    // Runs last because it uses the labels and the tick box created above.
    OnInitDialog();
}

void CTipOfTheDayDlg::OnInitDialog()
{
    m_nIndex = 0;
    m_lblPanel->SetBkColor(qRgb(255, 255, 255));
    m_lblPanel->SetText(QStringLiteral(" "));
    m_lblTip->SetBkColor(qRgb(255, 255, 255));
    // Ticking the box emits toggled, so OnBnClickedShowTipAtStartup already runs here.
    m_chkShowTip->setChecked(true);
    m_bShowTip = 1;
    LoadTips();
    // Without tips the label keeps the NoTipsText it was created with.
    if (m_nCount > 0) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        // The remainder lies in 0..m_nCount - 1, so it is a valid index.
        m_nIndex = std::rand() % m_nCount;
        ShowTip();
    }
}

void CTipOfTheDayDlg::LoadTips()
{
    QFile file(ProgramFolder::Resolve(QStringLiteral("tips.dat")));
    if (!file.open(QIODevice::ReadOnly)) {
        // LoadTips is reached from the constructor, so this message appears before the dialog
        // itself. m_nCount stays 0, which turns Next and Previous into no-ops.
        AfxMessageBox(OpenFailedText(), MB_OK);
        return;
    }
    QByteArray bytes = file.readAll();
    // The text ends at a zero byte, as it always has.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Without a limit the result has at least one piece, so a file that opens gives a count of 1
    // or more, even if the only tip is an empty text. "a::b::" gives three tips, the last one
    // empty.
    m_tips = SplitString(CodePage::ToUnicode(bytes), QStringLiteral("::"), -1);
    m_nCount = int(m_tips.size());
}

void CTipOfTheDayDlg::ShowTip()
{
    if (m_nIndex >= 0 && m_nIndex < m_nCount)
        m_lblTip->SetText(m_tips.at(m_nIndex));
}

void CTipOfTheDayDlg::OnBnClickedNextTip()
{
    if (m_nCount <= 0)
        return;
    ++m_nIndex;
    // Wraps round: with 3 tips, index 2 goes to 3 and then to 0.
    if (m_nIndex >= m_nCount)
        m_nIndex = 0;
    ShowTip();
}

void CTipOfTheDayDlg::OnBnClickedPreviousTip()
{
    if (m_nCount <= 0)
        return;
    --m_nIndex;
    // Wraps the other way: with 3 tips, index 0 goes to -1 and then to 2.
    if (m_nIndex < 0)
        m_nIndex = m_nCount - 1;
    ShowTip();
}

void CTipOfTheDayDlg::OnBnClickedShowTipAtStartup()
{
    m_bShowTip = m_chkShowTip->isChecked() ? 1 : 0;
}

namespace {
// New publications show the tip of the day through this dialog.
[[maybe_unused]] const bool g_bTipOfTheDayInstalled = [] {
    // Called while the program's static objects are initialised, through the variable above, which
    // exists only for this side effect. The dialog is built anew for each call, so the file is
    // read again each time.
    DocumentTips::InstallTipOfTheDay([](QWidget* parent) {
        CTipOfTheDayDlg dialog(parent);
        RunModalDialog(dialog);
        return dialog.m_bShowTip != 0;
    });
    return true;
}();
}
