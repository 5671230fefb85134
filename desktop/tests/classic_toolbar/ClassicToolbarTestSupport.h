#pragma once
// The older window's toolbar offscreen in a temporary home, with the
// scripted presenter, a manual clock and folder phones listed with the
// device manager; the mount's on-phone state work and the sends recorded.
#include "PCMediaViewController.h"
#include "classic_home/ClassicHomeTestSupport.h"

#include "PCDeviceMediaData.h"
#include "PCMediaToolbarViewController.h"
#include "PCSyncDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace classictoolbar {

using classichome::text;

class RecordingWindow : public PCMainWindowDelegate, public PCToolbarControllerDelegate
{
public:
    void mediaMounted(const std::shared_ptr<PCSyncDevice>& device) override
    {
        mounted.append(device ? device->deviceUUID() : QString());
    }
    void mediaConnectFailed(const std::shared_ptr<PCSyncDevice>&, const OBLError& error) override
    {
        failed.append(error.code());
    }
    void mediaConnectRefused(const OBLError& error) override { refused.append(error.code()); }
    void startBgGracenote() override { ++gracenote; }

    QStringList mounted;
    QList<int> failed;
    QList<int> refused;
    int gracenote = 0;
};

// Counts a notification's posts while it lives.
class PostCounter
{
public:
    explicit PostCounter(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(QString::fromLatin1(name),
                                                                   [this](const OBLNotification&) { ++count; });
    }
    explicit PostCounter(const QString& name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(name, [this](const OBLNotification&) { ++count; });
    }
    ~PostCounter() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    PostCounter(const PostCounter&) = delete;
    PostCounter& operator=(const PostCounter&) = delete;
    std::atomic<int> count{0};

private:
    quint64 m_id = 0;
};

class ClassicToolbarTest : public classichome::ClassicHomeTest
{
protected:
    void SetUp() override
    {
        ClassicHomeTest::SetUp();
        PCMediaToolbarViewController::setMapStatusUpdate([this] { ++mapStatusUpdates; });
        toolbar = OBLViewController::make<PCMediaToolbarViewController>();
        toolbar->setMainDelegate(&window);
        toolbar->setDelegate(&window);
        toolbar->view()->resize(1000, 48);
        toolbar->view()->show();
    }
    void TearDown() override
    {
        toolbar->waitForMountWork();
        settle();
        toolbar.reset();
        PCMediaToolbarViewController::setMapStatusUpdate({});
        PCMediaToolbarViewController::setMediaSender({});
        PCMediaToolbarViewController::setBackupCancel({});
        PCMediaToolbarViewController::setPhotoLibraryRoot({});
        phones.clear();
        devices.clear();
        ClassicHomeTest::TearDown();
    }

    // A folder phone with an internal storage of total bytes, free free,
    // listed with the device manager after the phones made before.
    PCSyncDevicePtr makePhone(const QString& uuid, quint64 total = quint64(8) << 30, quint64 free = quint64(4) << 30,
                              qint32 syncMode = 0)
    {
        const QString folder = home->path() + QStringLiteral("/phones/") + uuid;
        QDir().mkpath(folder);
        auto folderDevice = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/mnt/sdcard"), folder, total, free}});
        folderDevice->setIdentity(uuid, QStringLiteral("ZN1"), QStringLiteral("Zelto ") + uuid);
        auto made = std::make_shared<PCSyncDevice>(folderDevice);
        made->setDeviceUUID(uuid);
        made->setDeviceName(QStringLiteral("Zelto ") + uuid);
        made->setDeviceDesc(QStringLiteral("Zelto ") + uuid);
        made->setDeviceStorage(internalStorageKey);
        made->setDeviceState(3);
        made->setDeviceSyncMode(syncMode);
        devices.append(folderDevice);
        phones.append(made);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
        return made;
    }
    void unlist(const PCSyncDevicePtr& phone)
    {
        phones.removeAll(phone);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
    }
    // Detected, ready and mounted, with the mount's work and hop done.
    void connect(const PCSyncDevicePtr& phone)
    {
        toolbar->deviceDetected(phone);
        toolbar->deviceReady(phone);
        toolbar->deviceMounted(phone);
        toolbar->waitForMountWork();
        settle();
    }
    void answerBox(const char* key, int result = 1) { presenter->answer(text(key), result); }
    QStringList boxTitles() const
    {
        QStringList titles;
        for (const auto& request : boxes())
            titles.append(request.title);
        return titles;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& request : boxes())
            texts.append(request.text);
        return texts;
    }

    RecordingWindow window;
    std::shared_ptr<PCMediaToolbarViewController> toolbar;
    QList<PCSyncDevicePtr> phones;
    QList<std::shared_ptr<FolderDevice>> devices;
    std::atomic<int> mapStatusUpdates{0};
};

} // namespace classictoolbar
