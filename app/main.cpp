// Pressmoor: design and print flyers, labels, cards, brochures and more.

#include "app/CLumettoApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendry"));
    QApplication::setApplicationName(QStringLiteral("Pressmoor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pressmoor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pressmoor.png")));

    CLumettoApp theApp;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return 1;
    const int rc = QApplication::exec();
    theApp.ExitInstance();
    return rc ? rc : 0;
}
