/*
 * Builds the whole About box in its constructor: a group box holding the logo and title, the
 * version, the web link and the notice, with an OK button below. Widgets get a Qt parent, so the
 * dialog deletes them with itself. The link needs no handler here, because the label opens its own
 * address when clicked.
 */
#include "app/CAboutDlg.h"

#include "widgets/CLabel.h"
#include "app/CLumettoApp.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Pressmoor"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* inner = new QVBoxLayout(group);

    auto* logo = new QLabel(group);
    logo->setPixmap(QIcon(QStringLiteral(":/icons/pressmoor.png")).pixmap(48, 48));
    // Created without a parent; inner->addLayout() below adopts it, and the widgets already belong
    // to the group.
    auto* top = new QHBoxLayout;
    top->addWidget(logo);
    m_title = new CLabel(QStringLiteral("Pressmoor  "), group);
    m_title->setObjectName(QStringLiteral("1088"));
    m_title->SetTextColor(qRgb(0, 0, 0)).SetFontBold(true).SetFontSize(11);
    top->addWidget(m_title, 1);
    inner->addLayout(top);

    auto* version = new QLabel(QStringLiteral("Version 5.2.0"), group);
    version->setObjectName(QStringLiteral("1038"));
    inner->addWidget(version);

    m_webLink = new CLabel(CLumettoApp::WebPage(QString()), group);
    m_webLink->setObjectName(QStringLiteral("1040"));
    // The false makes a click open the address directly instead of emitting clicked(), to which
    // nothing is connected.
    m_webLink->SetLink(true, false).SetLinkUrl(CLumettoApp::WebPage(QString()));
    m_webLink->SetTextColor(qRgb(0, 0, 255)).SetFontUnderline(true).SetFontSize(9);
    inner->addWidget(m_webLink);

    m_notice = new CLabel(QStringLiteral("Pressmoor designs flyers, cards, labels, brochures and more.\n"
                                         "Copyright \u00A9 Quendry Systems. All rights reserved."), group);
    m_notice->setObjectName(QStringLiteral("1039"));
    m_notice->setWordWrap(true);
    inner->addWidget(m_notice);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The button's AcceptRole makes the box emit accepted(); this connection turns that into
    // closing the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
