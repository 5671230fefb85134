#pragma once
// What the songs page's tests share: the state pool's real library (songs
// a on the phone, b not, c whose file is gone; the playlist "Mum's") and its
// folder phone, the transfer queue held at a gate so that sends are read
// off the waiting transfer operation; the tab bar that owns the shared
// library lists in the main view controller's top pane; and a recorder of
// play requests.
#include "MediaSendTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLSpinUntil.h"
#include "OBLViewController.h"
#include "PCMusicContent.h"
#include "QVDeviceIndicatorHelper.h"
#include "QVMainTabBarViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicUniversalDataSource.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace songstest {

using namespace mediasendtest;

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

using obltest::spinUntil;

// The song dictionaries of these library records, as a selection holds them.
inline QVariantList songInfos(const QList<PCMediaFilePtr>& files)
{
    QVariantList out;
    for (const PCMediaFilePtr& file : files)
        out.append(PCMusicContent::initWithMediaFile_3(*file)->infoForSong());
    return out;
}

// The selection centre holding exactly these songs, as the songs table
// writes it.
inline void selectSongs(const QList<PCMediaFilePtr>& files)
{
    QVariantList items;
    QVariantMap byID;
    for (const PCMediaFilePtr& file : files) {
        const QVariantMap info = PCMusicContent::initWithMediaFile_3(*file)->infoForSong();
        items.append(info);
        byID.insert(file->mediaID().value(), info);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& c) {
        c.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryMusic);
        c.setIsMediaSelected(!items.isEmpty());
        c.setIsGroup(false);
        c.setSelectionAry(items);
        c.setSelectionDict(byID);
        c.setSelectedMediaCount(items.size());
    });
}

// The play requests posted for the player: each the IDs of its list and
// its start index.
class PlayRecorder
{
public:
    struct Play
    {
        QStringList ids;
        int index = -1;
    };
    PlayRecorder()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), [this](const OBLNotification& n) {
                const QVariantMap request = std::any_cast<QVariant>(n.object()).toMap();
                Play play;
                const auto list = request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>();
                for (const auto& song : list)
                    play.ids.append(song->musicUUID());
                play.index = request.value(QStringLiteral("MusicIndex")).toInt();
                const std::scoped_lock lock(m_lock);
                m_plays.append(play);
            });
    }
    ~PlayRecorder() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QList<Play> take()
    {
        const std::scoped_lock lock(m_lock);
        return std::exchange(m_plays, {});
    }

private:
    std::mutex m_lock;
    QList<Play> m_plays;
    OBLNotificationCenter::ObserverId m_id = 0;
};

// How often a notification was posted.
class PostCounter
{
public:
    explicit PostCounter(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(QString::fromLatin1(name),
                                                                   [this](const OBLNotification&) { ++m_count; });
    }
    ~PostCounter() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    int count() const { return m_count.load(); }

private:
    std::atomic<int> m_count{0};
    OBLNotificationCenter::ObserverId m_id = 0;
};

// The name dialog, answered by typing a name and pressing OK.
inline OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result();
    };
}

class SongsTest : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        // The main view controller stays away from the real debug bridge.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        QVMainViewController::sharedQVMainViewController()->setLeftOrTopVC(tabBar);
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        // The indicators' status questions run on a queue of their own and
        // read the phone list: they end here, before the singletons they
        // read are reset for the next test.
        QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->terminateQueryStatusOperations();
        MediaSendTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    std::shared_ptr<QVMusicUniversalDataSource> universalDS() const { return tabBar->universalDS(); }

    // A window that has the keyboard focus, so that the application counts
    // as active (context menus open only then).
    void activateApplication()
    {
        if (!window) {
            window = std::make_unique<QWidget>();
            window->resize(200, 100);
        }
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(spinUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    }

    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::unique_ptr<QWidget> window;
};

} // namespace songstest
