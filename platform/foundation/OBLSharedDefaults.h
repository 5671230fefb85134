#pragma once
// The application's user defaults (Orbilo/Orbilo.conf) as the libraries
// below the desktop reach them (the adb state, the backup folder). In the
// desktop program, once its settings are made, these calls go to them, so
// that what one floor sets the other reads at once, whether the write has
// reached the file yet or not; elsewhere (the USB monitor, the libraries'
// own tests) they read and write the file at the call.
#include <QString>
#include <QVariant>

class OBLSharedDefaults
{
public:
    OBLSharedDefaults() = delete;

    struct Store
    {
        QVariant (*objectForKey)(const QString& key);
        // Each returns when the change is in the file, as the file's own do.
        void (*setObject)(const QString& key, const QVariant& value);
        void (*removeObject)(const QString& key);
    };
    // Called by the desktop's settings when they are first made; from then on
    // every call goes to `store`.
    static void install(const Store& store);

    // A null QVariant when nothing is stored.
    static QVariant objectForKey(const QString& key);
    static void setObject(const QString& key, const QVariant& value);
    static void removeObject(const QString& key);
};
