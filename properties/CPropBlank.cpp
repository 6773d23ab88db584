/*
 * Shows a tip box with a coloured heading and a list of editing hints. CreateControls lays out two
 * labels with placeholder texts, and OnInitDialog then styles them and puts in the texts from
 * HeadingText and TipsText.
 */
#include "properties/CPropBlank.h"

#include "widgets/CLabel.h"

#include <QGroupBox>
#include <QVBoxLayout>

CPropBlank::CPropBlank(QWidget* parent) : CPropertyPage(IDD, QString(), parent)
{
}

CPropBlank::~CPropBlank() = default;

QString CPropBlank::HeadingText()
{
    return QStringLiteral(" What you can do: ");
}

QString CPropBlank::TipsText()
{
    return QStringLiteral("\n 1. To change a text - double click on it\n\n"
                          " 2. To delete an item - click on it and hit delete key\n\n"
                          " 3. To resize an item - click and drag the black dots\n\n"
                          " 4. To add more text or objects - Go to Insert menu\n\n"
                          " 5. For detailed help - Go to HELP menu");
}

void CPropBlank::CreateControls(QWidget* pWnd)
{
    auto* outer = new QVBoxLayout(pWnd);
    auto* box = new QGroupBox(QStringLiteral("Tip"), pWnd);
    outer->addWidget(box);
    outer->addStretch(1);
    auto* inner = new QVBoxLayout(box);
    // This text is a placeholder that OnInitDialog replaces, as it does the one of the tips label.
    m_lblHeading = new CLabel(QStringLiteral("Static"), box);
    m_lblHeading->setObjectName(QStringLiteral("1194"));
    m_lblTips = new CLabel(
        QStringLiteral("Click on one of your design elements to see and modify its properties here."), box);
    m_lblTips->setObjectName(QStringLiteral("1195"));
    inner->addWidget(m_lblHeading);
    // The stretch factor gives spare height inside the box to the hints, so the heading keeps its
    // own height.
    inner->addWidget(m_lblTips, 1);
}

bool CPropBlank::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The labels are made in CreateControls; one that does not exist is skipped. Each setter
    // returns the label, which lets the calls chain.
    if (m_lblHeading)
        m_lblHeading->SetTextColor(qRgb(255, 64, 0))
            .SetBkColor(qRgb(255, 255, 255))
            .SetFontBold(true)
            .SetFontSize(10)
            .SetText(HeadingText());
    if (m_lblTips)
        m_lblTips->SetTextColor(qRgb(0, 128, 255))
            .SetBkColor(qRgb(255, 255, 255))
            .SetFontSize(9)
            .SetText(TipsText());
    return true;
}
