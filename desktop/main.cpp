// The program entry of Orbilo.
#include "HubrixProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return HubrixProgram::run(application);
}
