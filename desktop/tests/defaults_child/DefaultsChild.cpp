// Another program of the settings file, for the settings' tests:
//   set KEY VALUE            sets and quits (the quit writes it)
//   remove KEY               removes and quits
//   read-adb-state KEY       prints the value as the USB monitor reads it
//   set-adb-state KEY VALUE  writes it as the USB monitor does
//   hammer                   writes a large value again and again, printing
//                            "written N" after each write is in the file,
//                            until killed
#include "AdbRunner.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    int status = 0;
    if (mode == QLatin1String("set") && arguments.size() == 4) {
        OBLUserDefaults::setObject(arguments[2], arguments[3]);
    } else if (mode == QLatin1String("remove") && arguments.size() == 3) {
        OBLUserDefaults::removeObject(arguments[2]);
    } else if (mode == QLatin1String("read-adb-state") && arguments.size() == 3) {
        std::printf("%s\n", qPrintable(AdbRunner::readAdbState(arguments[2]).toString()));
    } else if (mode == QLatin1String("set-adb-state") && arguments.size() == 4) {
        AdbRunner::initAdbState(arguments[2], arguments[3]);
    } else if (mode == QLatin1String("hammer")) {
        for (int round = 0;; ++round) {
            OBLUserDefaults::setObject(QStringLiteral("big"), QString(200000, QChar(u'a' + round % 26)));
            OBLUserDefaults::setObject(QStringLiteral("round"), round);
            // A lock file that a killed writer left empty is taken as stale
            // only after 30 seconds.
            if (!OBLUserDefaults::waitForWrites(std::chrono::minutes(2)))
                return 2;
            std::printf("written %d\n", round);
            std::fflush(stdout);
        }
    } else {
        std::fprintf(stderr,
                     "usage: %s set KEY VALUE | remove KEY | read-adb-state KEY | set-adb-state KEY VALUE | hammer\n",
                     argv[0]);
        status = 1;
    }
    // What the program's quit does.
    OBLSingletons::destroyAll();
    return status;
}
