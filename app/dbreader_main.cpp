// The database reader: reads an Excel 97 workbook or an Access database in
// a process of its own, for the program (see DatabaseReaderProcess).

#include "output/DatabaseReaderProcess.h"

int main(int argc, char** argv)
{
    return DatabaseReaderProcess::ReaderMain(argc, argv);
}
