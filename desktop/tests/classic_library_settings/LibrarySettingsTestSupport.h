#pragma once
// What the library settings page tests share: a real library store in a
// temporary home with the recording task queue, the scripted presenter, a
// captured log, the sync button's notifications, cloud clients installed by
// desktop files, and a phone with a real sync database.
#include "LibraryOpsTestSupport.h"

#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLSpinUntil.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLibrarySettingsViewController.h"
#include "PCLogControl.h"
#include "PCOpRemoveFolder.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <mutex>

namespace librarysettingstest {

// A bound for a hung run, never a timing assumption.
constexpr int kWaitCap = 120000;

template<class Done>
bool spinUntil(Done done)
{
    return obltest::spinUntil(done, kWaitCap);
}

inline QVariant stored(const QString& key)
{
    return OBLUserDefaults::objectForKey(key);
}

class LibrarySettingsTest : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        queue = RecordingTaskQueue::install(true);
        presenter = OBLScriptedPresenter::install();
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_mutex);
            m_log.append(QString::fromStdString(line));
        });
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE"), [this](const OBLNotification& note) {
                const std::scoped_lock lock(m_mutex);
                if (const int* number = std::any_cast<int>(&note.object()))
                    m_buttonStates.append(*number);
            });
    }
    void TearDown() override
    {
        EXPECT_TRUE(settled());
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
        PCLogControl::setTestLineSink({});
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    // The pages' removals and the library tasks they queued have ended.
    static bool settled()
    {
        return spinUntil([] {
            return PCLibrarySettingsViewController::removalQueue()->operationCount() == 0 &&
                   OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }
    QString folder(const QString& name) const
    {
        const QString path = homePath() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    // A cloud client "installed": the desktop file its finder looks for.
    void install(const char* desktopId) const
    {
        const QString applications = folder(QStringLiteral(".local/share/applications"));
        QFile file(applications + u'/' + QLatin1String(desktopId) + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Client\nExec=client\n");
    }
    int requests(const QString& key) const
    {
        int count = 0;
        for (const auto& request : presenter->requests())
            count += request.key == key;
        return count;
    }
    QStringList log() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_log;
    }
    QList<int> buttonStates() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_buttonStates;
    }
    // A mounted phone (state 3) with a storage, its sync database row made.
    PCSyncDevicePtr connectPhone(const QString& uuid, quint64 totalSize = 1u << 30, int state = 3)
    {
        auto device = std::make_shared<ScriptedDevice>();
        device->setIdentity(uuid, QStringLiteral("S1"), QStringLiteral("Settings phone"));
        device->setDeviceAvailable(true);
        auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(uuid);
        phone->setDeviceState(state);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->setDeviceTotalSize(totalSize);
        if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(uuid)) {
            EXPECT_TRUE(database->insertDeviceSyncTable(*phone));
        }
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        return phone;
    }
    template<class Page>
    static std::shared_ptr<Page> openPage()
    {
        auto page = OBLViewController::make<Page>();
        page->view()->resize(640, 650);
        page->view()->show();
        return page;
    }

    std::shared_ptr<RecordingTaskQueue> queue;
    std::shared_ptr<OBLScriptedPresenter> presenter;

private:
    mutable std::mutex m_mutex;
    QStringList m_log;
    QList<int> m_buttonStates;
    OBLNotificationCenter::ObserverId m_observer{};
};

} // namespace librarysettingstest
