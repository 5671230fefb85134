#pragma once
// The older window's Home and More pages offscreen in a temporary home, with
// the scripted presenter, a manual clock, firmware steps that do nothing, and
// a folder phone listed mounted with the device manager.
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "FOTAOperation.h"
#include "FolderDevice.h"
#include "OBLClock.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCModuleContainer.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace classichome {

inline const QString kPhoneUUID = QStringLiteral("ZELTO-CLASSIC-HOME");

inline QString text(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

// A firmware step that ends at once: only what the pages queue is under test.
class IdleStep : public FOTAOperation
{
public:
    using FOTAOperation::FOTAOperation;

protected:
    void main() override {}
};

// The USB monitor's side, without a bus: what the summary posts to it.
class RecordingMonitorCenter : public OBLDistributedNotificationCenter
{
public:
    RecordingMonitorCenter() : OBLDistributedNotificationCenter(NoBus{}) {}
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

class ClassicHomeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        OBLSingleton<OBLClock>::replace(clock);
        OBLSingleton<OBLDistributedNotificationCenter>::replace(monitor);
        FOTAManager::sharedFOTAManager()->setOperationFactory(
            [](const QString& serialNumber, int step, const QVariantMap& extraParams) {
                return std::make_shared<IdleStep>(serialNumber, step, extraParams);
            });
    }
    void TearDown() override
    {
        PCModuleContainer::setEngineSyncTest({});
        OBLMainThread::runPending();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        // A sync a test started runs on the task queue: it ends before the
        // home that holds its files goes.
        OBLSingleton<OBLTaskQueue>::reset();
        OBLSingleton<PCNavigationCenter>::reset();
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<FOTADeviceMgr>::reset();
        OBLSingleton<OBLClock>::reset();
        OBLSingleton<OBLDistributedNotificationCenter>::reset();
        phone.reset();
        device.reset();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    // A folder phone, mounted (state 3) with its internal storage.
    void connectPhone(qint32 syncMode = 0)
    {
        const QString folder = home->path() + QStringLiteral("/phone/internal");
        QDir().mkpath(folder);
        device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/mnt/sdcard"), folder, quint64(8) << 30, quint64(4) << 30}});
        device->setIdentity(kPhoneUUID, QStringLiteral("ZN1"), QStringLiteral("Zelto Nova"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Zelto Nova"));
        phone->setDeviceStorage(internalStorageKey);
        phone->setDeviceState(3);
        phone->setDeviceSyncMode(syncMode);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void disconnectPhone() { PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({}); }

    // Lets the event loop close Back groups and the clock pass the pages'
    // delayed steps (0 and 0.01 s).
    void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(std::chrono::milliseconds(6));
        }
        QCoreApplication::processEvents();
    }
    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }
    // The window's Back: the page hears it walks Back, one step is undone.
    template<class Page>
    void back(Page& page)
    {
        page.updateBackState(1);
        navigation()->undo();
        settle();
    }

    std::vector<OBLScriptedPresenter::Request> boxes() const
    {
        std::vector<OBLScriptedPresenter::Request> shown;
        for (const auto& request : presenter->requests())
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                shown.push_back(request);
        return shown;
    }

    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock =
        std::make_shared<OBLManualClock>(QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
    std::shared_ptr<RecordingMonitorCenter> monitor = std::make_shared<RecordingMonitorCenter>();
    std::shared_ptr<FolderDevice> device;
    PCSyncDevicePtr phone;
};

// Texts measured at a fixed width per character, so widths do not hang on
// a font's metrics.
class FixedTextMeasure
{
public:
    explicit FixedTextMeasure(qreal perCharacter)
    {
        OBLTextMeasure::setMeasure([perCharacter](const QString& text, const QFont&) { return perCharacter * text.size(); });
    }
    ~FixedTextMeasure() { OBLTextMeasure::setMeasure({}); }
    FixedTextMeasure(const FixedTextMeasure&) = delete;
    FixedTextMeasure& operator=(const FixedTextMeasure&) = delete;
};

} // namespace classichome
