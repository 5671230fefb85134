// main() of test programs with MAIN core: GoogleTest with a QCoreApplication.
#include "OBLTestKit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return OBLTestKit::runAllTests();
}
