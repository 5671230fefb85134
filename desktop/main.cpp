// The program entry of Orbilo.
#include "HubrixAppDelegate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    HubrixAppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    app.exec();
    delegate.applicationWillTerminate();
    return 0;
}
