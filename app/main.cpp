// Pressmoor: design and print flyers, labels, cards, brochures and more.

#include "app/CLumettoApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    CLumettoApp::SetApplicationNames();

    CLumettoApp theApp;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return 1;
    const int rc = QApplication::exec();
    theApp.ExitInstance();
    return rc ? rc : 0;
}
