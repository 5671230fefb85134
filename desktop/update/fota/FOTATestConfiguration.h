#pragma once
// The test configuration "WQWFOTA.xml" as read: the first WQWFOTATest and
// FOTAServerURL texts (their string values) and every device's cid and mid,
// from the children of a root element of any name. Pure, so that it can be
// fuzzed.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class FOTATestConfiguration
{
public:
    struct Device
    {
        QString cid;
        QString mid;
    };

    // Null when the element is missing.
    QString wqwfotaTest;
    QString serverURL;
    QList<Device> devices;

    // Nothing when the bytes are not a well-formed document.
    static std::optional<FOTATestConfiguration> parse(const QByteArray& xml);

    // "0" and a missing element both mean off.
    bool wantsLocalPackage() const { return !isOff(wqwfotaTest); }
    bool hasServerURL() const { return !isOff(serverURL); }
    // The first device of that CID and MID.
    std::optional<Device> deviceFor(const QString& cid, const QString& mid) const;

    // Whether a mid may name a folder below WQWFOTA: one plain name, never a
    // way out of it.
    static bool isBareName(const QString& name);

private:
    static bool isOff(const QString& text) { return text.isNull() || text == QStringLiteral("0"); }
};
