#pragma once
// The phone-media player's tests: an MTP phone over the in-memory session,
// listed with the device manager, in a temporary home; the real task queue,
// progress strip and scripted presenter; a window root that takes the view
// paths the player sets. The session can hold a transfer at a gate.
#include "DCLogCapture.h"
#include "DeviceMediaOp.h"
#include "DeviceMediaPlayer.h"
#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCMusicPlayerControl.h"
#include "PCSyncDevice.h"
#include "PathTakingMainView.h"
#include "QVMediaPlayerViewController_DeviceMediaPlayer.h"
#include "QVProcBarViewController.h"
#include "QVViewPathMgr.h"
#include "QueueTestSupport.h"
#include "USBScanner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// The phone; each getFile first runs the hook (on the copying thread).
class GatedMtpSession : public InMemoryMtpSession
{
public:
    int getFile(quint32 itemId, const QString& hostPath, const Progress& progress) override
    {
        std::function<void(int)> hook;
        int call = 0;
        {
            const std::scoped_lock lock(m_hookLock);
            hook = beforeGetFile;
            call = ++m_gets;
        }
        if (hook)
            hook(call);
        return InMemoryMtpSession::getFile(itemId, hostPath, progress);
    }
    int gets() const
    {
        const std::scoped_lock lock(m_hookLock);
        return m_gets;
    }
    void setBeforeGetFile(std::function<void(int call)> hook)
    {
        const std::scoped_lock lock(m_hookLock);
        beforeGetFile = std::move(hook);
    }

private:
    mutable std::mutex m_hookLock;
    std::function<void(int)> beforeGetFile;
    int m_gets = 0;
};

// A gate a copying thread waits at until the test opens it.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_lock);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool reached() const
    {
        const std::scoped_lock lock(m_lock);
        return m_reached;
    }
    void open()
    {
        const std::scoped_lock lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

class PhoneMediaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        presenter = OBLScriptedPresenter::install();
        root.emplace();
        // Made on the main thread, as the application makes them.
        QVProcBarViewController::sharedQVProcBarViewController();
        OBLTaskQueue::sharedOBLTaskQueue();
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,32,NODE"));

        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
        internal = session->addStorage(3, QStringLiteral("/mnt##sdcard"), 1 << 30);
        device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
        static_cast<ADBDevice&>(*device).enableDevice(2.0);
        OBLError error;
        ASSERT_TRUE(device->connect(&error));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        OBLSingleton<DeviceMediaPlayer>::reset();
    }

    void TearDown() override
    {
        session->setBeforeGetFile({});
        player()->waitForCopy();
        QVMediaPlayerViewController_DeviceMediaPlayer::waitForChecks();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        queuetest::settle();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLSingleton<DeviceMediaPlayer>::reset();
        PCMusicPlayerControl::setPhoneMusicCopy({});
        DeviceMediaOp::setFreeSpaceSource({});
        root.reset();
        presenter.reset();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    static std::shared_ptr<DeviceMediaPlayer> player() { return DeviceMediaPlayer::sharedDeviceMediaPlayer(); }

    // A file below /mnt/sdcard, its folders made on the way.
    QString putOnPhone(const QString& path, const QByteArray& bytes)
    {
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        quint32 parent = InMemoryMtpSession::root;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QString below = parts.mid(0, i + 1).join(u'/');
            const auto existing = session->objectAt(internal, below);
            parent = existing ? existing->itemId : session->addFolder(internal, parent, parts.at(i));
        }
        session->addFile(internal, parent, parts.last(), bytes);
        return QStringLiteral("/mnt/sdcard/") + parts.join(u'/');
    }

    static QString copyNameOf(const QString& phonePath)
    {
        return player()->tempFolderPath() + u'/'
            + QString::fromLatin1(QCryptographicHash::hash(phonePath.toUtf8(), QCryptographicHash::Sha1).toHex())
            + u'.' + QFileInfo(phonePath).suffix();
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Everything in the player's folder, hidden files too.
    static QStringList playerFolderEntries()
    {
        return QDir(player()->tempFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QString viewPath() { return QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath(); }
    // The media ID the view path opens as a video (key 1024), empty for none.
    static QString openedVideo()
    {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        const QStringList keys = paths->level1Keys();
        const QStringList values = paths->level1Values();
        const qsizetype at = keys.lastIndexOf(QStringLiteral("1024"));
        return at >= 0 && at < values.size() ? values.at(at) : QString();
    }

    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::optional<PathTakingMainViewScope> root;
    std::shared_ptr<GatedMtpSession> session = std::make_shared<GatedMtpSession>();
    quint32 internal = 0;
    std::shared_ptr<MTPDevice> device;
    PCSyncDevicePtr phone;
};
