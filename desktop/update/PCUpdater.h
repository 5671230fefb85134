#pragma once
// The separate software-update program: a copy of it is kept in the
// application's support folder and started with the configuration file
// "Update.conf" (an XML property list) written there. The program copied is
// the one the setting "UpdaterPath" names, else "Software Update.app" beside
// the application.
#include <QString>
#include <QVariantMap>

class PCUpdater
{
public:
    PCUpdater() = delete;

    // The support folder, made with its parents when missing.
    static QString applicationSupportPath();
    static inline const QString updaterPathKey = QStringLiteral("UpdaterPath");
    // The program to copy (it need not exist).
    static QString updaterSourcePath();
    // When the updater exists, replaces the copy in the support folder with
    // it. Failures are ignored.
    static void copyUpdater();
    // Writes Update.conf and starts the updater copy with it, when installed;
    // nothing waits for the updater. False when it was not started.
    static bool launchUpdater();
    // What Update.conf holds: APP_NAME, APP_VERSION, APP_PATH, APP_SERVER,
    // APP_IDENTIFIER, APP_UPDATEFLAG; a missing value leaves its key out.
    static QVariantMap updateConfiguration();
    static QString updaterName();
};
