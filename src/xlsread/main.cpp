// velko-xlsread: reads one .xls file for the program in a process of its own
// (see platform/xlsread.h); started by the program, not by the operator.
#include "platform/xlsread.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return velko::xlsReaderMain(args);
}
