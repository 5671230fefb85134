#pragma once
// The Home summary page over a folder phone listed mounted with the device
// manager, in a temporary home, with the scripted presenter answering its
// boxes and the phone summary state told of the phone as the main view
// controller tells it.
#include "FOTADeviceMgr.h"
#include "FolderDevice.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "OBLViewController.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVHomeSummaryViewController.h"
#include "QVSummaryInfo.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace homesummary {

constexpr quint64 kMiB = quint64(1) << 20;
constexpr quint64 kGiB = quint64(1) << 30;
inline const QString kSerial = QStringLiteral("ZELTO-HOME-1");

// The home information the firmware registry gives for the phone.
inline QVariantMap homeInfo(bool carrier = false)
{
    return {{QStringLiteral("SerialNumber"), kSerial},
            {QStringLiteral("DeviceName"), QStringLiteral("Zelto Nova")},
            {QStringLiteral("AndroidVersion"), QStringLiteral("4.4.2")},
            {QStringLiteral("ZeltoVeldraVersion"), QStringLiteral("5.5")},
            {QStringLiteral("SoftwareNumber"), QStringLiteral("ZN-1.0.7")},
            {QStringLiteral("PhoneNumber"), QString()},
            {QStringLiteral("Status"), QStringLiteral("1")},
            {QStringLiteral("Version"), QStringLiteral("1.0.7")},
            {QStringLiteral("WQPhone"), carrier ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}};
}

// The USB monitor's side of the bus, without a bus: what the page posts.
class RecordingDistributedCenter : public OBLDistributedNotificationCenter
{
public:
    RecordingDistributedCenter() : OBLDistributedNotificationCenter(NoBus{}) {}
    bool postNotificationName(const QString& name, const QString& object) override
    {
        const std::scoped_lock lock(m_mutex);
        m_posts.append(name + QLatin1Char(' ') + object);
        return true;
    }
    QStringList posts() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_posts;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_posts;
};

class HomeSummaryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        OBLSingleton<OBLDistributedNotificationCenter>::replace(monitor);
    }
    void TearDown() override
    {
        page.reset();
        OBLMainThread::runPending();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    // A phone whose internal storage holds total bytes, free of them free.
    void connectPhone(quint64 total, quint64 free)
    {
        const QString folder = home->path() + QStringLiteral("/phone/internal");
        QDir().mkpath(folder);
        device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/mnt/sdcard"), folder, total, free}});
        device->setIdentity(kSerial, QStringLiteral("ZN1"), QStringLiteral("Zelto Nova"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kSerial);
        phone->setDeviceStorage(internalStorageKey);
        phone->setDeviceState(3);
        phone->setDeviceConnectState(2);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        // The firmware registry sees it running its own system.
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    }
    // What the firmware registry holds of a phone, and what the main view
    // controller tells the summary state of it detected and plugged.
    void reportPhone(const QVariantMap& info)
    {
        FOTADeviceMgr::sharedFOTADeviceMgr()->setHomeInfo(info);
        const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
        summary->setFirshShow(info.value(QStringLiteral("DeviceName")).toString(),
                              info.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE"));
        summary->devicePlugged(info);
    }
    QVHomeSummaryViewController& open()
    {
        page = OBLViewController::make<QVHomeSummaryViewController>();
        page->view()->resize(826, 556);
        return *page;
    }
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                keys.append(request.key);
        return keys;
    }

    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<RecordingDistributedCenter> monitor = std::make_shared<RecordingDistributedCenter>();
    FolderDevicePtr device;
    PCSyncDevicePtr phone;
    std::shared_ptr<QVHomeSummaryViewController> page;
};

} // namespace homesummary
