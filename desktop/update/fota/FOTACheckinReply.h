#pragma once
// What a check-in reply says: read from the service's bytes (a JSON object
// or nothing) and turned into the phone's status and offered version. Pure,
// so that it can be fuzzed and tested without a service.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class FOTACheckinReply
{
public:
    FOTACheckinReply() = delete;

    static inline const QString updateAction = QStringLiteral("android.server.checkin.FOTA_UPDATE");

    struct Outcome
    {
        int status = 0;
        QString version;
        // The service refused the request (no "stats_ok"): "Access fail".
        bool accessFail = false;
    };

    // The body read as a JSON object; nothing for anything else (the empty
    // body of a time-out among them).
    static std::optional<QVariantMap> parse(const QByteArray& body);
    // installedVersion: the registry's "Version" of the phone (null without
    // a row).
    static Outcome evaluate(const QVariantMap& reply, bool upgrade, const QString& installedVersion);

    // The first element of "intent"; empty when there is none.
    static QVariantMap firstIntent(const QVariantMap& reply);
    // The last blank-separated word of the first "promptMessage" extra; empty
    // when there is none.
    static QString offeredVersion(const QVariantMap& intent);
    // The value of the first extra of that name; null when none.
    static QVariant extraValue(const QVariantMap& intent, const QString& name);
};
