#pragma once
// The carrier registry's tests share a temporary home with a device
// catalogue of three products (a carrier model marked for firmware update,
// one not marked, and the fastboot/Tud product), the registry made through
// the firmware client as the program makes it, and a recording step factory
// on the task manager so that a queued check-in runs nothing.
#include "FOTAClient.h"
#include "FOTAManager.h"
#include "FOTAOperation.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceXml.h"
#include "WQDeviceManager.h"
#include "libMTPLogLevel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <vector>

namespace registrytest {

// Carrier model ids and customer ids as the catalogue lists them.
inline const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>1.0</version>
  <FOTA MIDs="ZM7100,ZM7200X" CIDs="CARRIER01"/>
  <device pid="0x7E01" vid="0x2E17"><model supportFOTA="yes" supportbackup="yes" supportACM="yes"/><mode name="MTP"/></device>
  <device pid="0x7E02" vid="0x2E17"><model supportFOTA="no" supportbackup="yes" supportACM="yes"/><mode name="MTP"/></device>
  <device pid="0x0FF0" vid="0x2E17"><mode name="Tud_Fastboot"/></device>
</zeltosupportdevice>
)";

constexpr qint32 carrierPid = 0x7E01;
constexpr qint32 unmarkedPid = 0x7E02;

struct QueuedStep
{
    QString serialNumber;
    int step;
};

class RegistryTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        const QString bundle = homePath() + QStringLiteral("/Conduo");
        QDir().mkpath(bundle + QStringLiteral("/Resources"));
        QFile file(bundle + QStringLiteral("/Resources/device.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        file.close();
        setConduoBundleFolder(bundle);
        OBLSingleton<PCDeviceXml>::reset();
        FOTAManager::sharedFOTAManager()->setOperationFactory(
            [this](const QString& serialNumber, int step, const QVariantMap& extraParams) {
                {
                    const std::scoped_lock lock(m_stepsLock);
                    m_steps.push_back({serialNumber, step});
                }
                return std::make_shared<FOTAOperation>(serialNumber, step, extraParams);
            });
    }

    void TearDown() override
    {
        // The registry and its worker go before the home that holds its files.
        OBLSingleton<FOTAClient>::reset();
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<PCDeviceXml>::reset();
        setConduoBundleFolder(QString());
        OBLHomeTest::TearDown();
    }

    static WQDeviceManager* registry() { return FOTAClient::sharedFOTAClient()->getDeviceManager(); }
    // The program quits and starts again.
    static void restart() { OBLSingleton<FOTAClient>::reset(); }
    static QString workingFolder() { return FOTAClient::workingFolder(); }

    std::vector<QueuedStep> queuedSteps() const
    {
        const std::scoped_lock lock(m_stepsLock);
        return m_steps;
    }

private:
    mutable std::mutex m_stepsLock;
    std::vector<QueuedStep> m_steps;
};

} // namespace registrytest
