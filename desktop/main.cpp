// The program entry of Orbilo. The command line is read before anything
// starts: --help and --version answer without a display, adb or the monitor.
#include "HubrixProgram.h"
#include "OBLCommandLine.h"
#include "PCEmulatedMtpLoader.h"

#include <QApplication>

int main(int argc, char** argv)
{
    OBLCommandLine commandLine(
        QStringLiteral("orbilo"), QStringLiteral(ORBILO_VERSION),
        QStringLiteral("Keeps music, photos, contacts and backups in step with a Zelto phone."),
        {
            {{QStringLiteral("--classic")}, {}, QStringLiteral("open the older main window")},
            {{QStringLiteral("--verbose")}, {}, QStringLiteral("log each step on standard error (the debug level)")},
        },
        QStringLiteral("Without --verbose only warnings and errors are logged; ORBILO_LOG_LEVEL=error, warning,\n"
                       "debug or trace in the environment sets the lowest level logged."));
    commandLine.parse(argc, argv);
    if (commandLine.action() != OBLCommandLine::Action::run)
        return commandLine.answer();
    HubrixProgram::setVerbose(commandLine.isSet(QStringLiteral("--verbose")));

    QApplication application(argc, argv);
    PCEmulatedMtpLoader::installIfAsked();
    return HubrixProgram::run(application);
}
