// The program entry of Orbilo.
#include "HubrixProgram.h"
#include "PCEmulatedMtpLoader.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PCEmulatedMtpLoader::installIfAsked();
    return HubrixProgram::run(application);
}
