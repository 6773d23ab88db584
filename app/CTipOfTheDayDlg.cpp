#include "app/CTipOfTheDayDlg.h"

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QVBoxLayout>

CTipOfTheDayDlg::CTipOfTheDayDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));

    m_lblTip = new QLabel(QStringLiteral("File tips.dat not found!"), this);
    m_lblTip->setWordWrap(true);
    m_lblTip->setAutoFillBackground(true);
    QPalette pal = m_lblTip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_lblTip->setPalette(pal);
    m_lblTip->setMinimumSize(320, 120);
    m_lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_chkShowTip = new QCheckBox(QStringLiteral("Show Tip at Startup"), this);
    m_chkShowTip->setChecked(true);
    connect(m_chkShowTip, &QCheckBox::toggled, this, [this] { OnBnClickedShowTipAtStartup(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblTip, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkShowTip);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    m_nIndex = 0;
    m_bShowTip = 1;
    LoadTips();
    if (m_nCount > 0) {
        m_nIndex = int(QRandomGenerator::global()->bounded(quint32(m_nCount)));
        m_lblTip->setText(m_tips.at(m_nIndex));
    }
}

void CTipOfTheDayDlg::LoadTips()
{
    m_tips.clear();
    m_nCount = 0;
    QFile file(ProgramFolder::Resolve(QStringLiteral("tips.dat")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = CodePage::ToUnicode(file.readAll());
    m_tips = text.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    m_nCount = int(m_tips.size());
}

void CTipOfTheDayDlg::OnBnClickedShowTipAtStartup()
{
    m_bShowTip = m_chkShowTip->isChecked() ? 1 : 0;
}
