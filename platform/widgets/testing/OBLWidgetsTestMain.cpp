// main() of test programs with MAIN widgets: GoogleTest with an offscreen
// QApplication; every case starts with a scripted presenter in place, so that
// nothing a test does can wait in a modal loop.
#include "OBLScriptedPresenter.h"
#include "OBLTestKit.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    OBLTestKit::setCaseStartHook([] { OBLScriptedPresenter::install(); });
    return OBLTestKit::runAllTests();
}
