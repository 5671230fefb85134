// The program entry of Orbilo.
#include "HubrixProgram.h"
#include "QVMainViewController.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The program watches for phones from the moment its main view loads.
    QVMainViewController::setMonitorsDevicesOnLoad(true);
    return HubrixProgram::run(application);
}
