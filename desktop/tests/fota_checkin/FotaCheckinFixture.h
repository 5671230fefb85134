#pragma once
// What the check-in, report and test-configuration tests share: a home of
// their own, the firmware services' hosts pointed at a loopback stub, and a
// phone's check-in values.
#include "CheckinManager.h"
#include "FOTAClient.h"
#include "FOTAManager.h"
#include "OBLSingleton.h"
#include "PCDeviceXml.h"
#include "FOTAServiceSettings.h"
#include "OBLTemporaryHome.h"
#include "VLDatabase.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "OBLUserDefaults.h"

#include <gtest/gtest.h>

namespace FotaCheckinTest {

inline WSZeltoCheckInPtr checkinData(const QString& imei = QStringLiteral("356938035643809"))
{
    auto data = std::make_shared<WSZeltoCheckIn>();
    // Every value present: the registry keeps a record only up to its first
    // missing value.
    for (int field = 0; field < WSZeltoCheckIn::FieldCount; ++field)
        data->setValueAt(field, WSText::make(QStringLiteral("v%1").arg(field)));
    data->setIMEI(imei);
    data->setLocale(QStringLiteral("en_US"));
    data->setTimeZone(QStringLiteral("GMT+1"));
    data->setSID(QStringLiteral("SID-77120943"));
    data->setCheckIn_mmc_mnc(QStringLiteral("26201"));
    data->setCheckIn_mid(QStringLiteral("ZT1200"));
    data->setCheckIn_build_product(QStringLiteral("zelto_a1"));
    data->setCheckIn_build_firmware_version(QStringLiteral("1.0.5"));
    data->setCheckIn_build_radio(QStringLiteral("R12"));
    data->setCheckIn_build_bootloader(QStringLiteral("B3"));
    data->setCheckIn_build_type(QStringLiteral("user"));
    data->setCheckIn_build_serialno(QStringLiteral("SN0042ABCD"));
    data->setCheckIn_cid(QStringLiteral("ZELTO__001"));
    data->setModel_number(QStringLiteral("Zelto A1"));
    data->setMFlag(QStringLiteral("0"));
    data->setAaReport(QStringLiteral("1"));
    data->setSoldArea(QStringLiteral("europe"));
    return data;
}

// The names of an object's members as they stand in the text, in order
// (QJsonObject sorts them).
inline QStringList memberNames(const QByteArray& body)
{
    QStringList names;
    for (const QByteArray& line : body.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith('"'))
            continue;
        // The name ends at the first quote not escaped.
        qsizetype end = 1;
        while (end < trimmed.size() && !(trimmed.at(end) == '"' && trimmed.at(end - 1) != '\\'))
            ++end;
        names << QString::fromUtf8(trimmed.mid(1, end - 1));
    }
    return names;
}

inline QJsonObject parsed(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << body.constData();
    return document.object();
}

class Fixture : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(FOTAServiceSettings::allowLoopbackHttpKey, true);
    }

    void TearDown() override
    {
        // The engine, its report worker and the registry's files go before
        // the home that holds them.
        OBLSingleton<FOTAClient>::reset();
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<PCDeviceXml>::reset();
        OBLHomeTest::TearDown();
    }

    static void pointServicesAt(const QString& base)
    {
        for (const QString& key : {FOTAServiceSettings::checkinHostKey, FOTAServiceSettings::checkinHostChinaKey,
                                   FOTAServiceSettings::reportHostKey, FOTAServiceSettings::reportHostChinaKey})
            OBLUserDefaults::setObject(key, base);
    }

    static std::shared_ptr<FOTAClient> client() { return FOTAClient::sharedFOTAClient(); }

    // A registry row as an earlier connection left it.
    static void addRow(const QString& key, int status, const QString& version)
    {
        client(); // the registry has made its tables
        VLDatabase db;
        ASSERT_TRUE(db.open(FOTAClient::workingFolder() + QStringLiteral("/wqdevices.db")));
        ASSERT_TRUE(db.executeUpdate(
            QStringLiteral("INSERT INTO wqdevicestable (SerialNumber, Status, Version) VALUES (?,?,?)"),
            {WQDeviceManager::storedKey(key), status, version}));
    }

    // A phone the registry knows: its check-in values saved, read back in
    // mode 0 (no phone connected); false with a registry that keeps nothing.
    static bool registerPhone(const QString& key, const WSZeltoCheckInPtr& data)
    {
        WQDeviceManager* registry = client()->getDeviceManager();
        registry->setOsModeType(int(WQDeviceManager::ModeNone));
        registry->saveCheckInData(data, key);
        return registry->getCheckinDataForDevice(key, true) != nullptr;
    }
};

} // namespace FotaCheckinTest
