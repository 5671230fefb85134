#pragma once
// What the player bar's and the pane's tests share: a temporary home with
// the real media store, the scripted track, the fake mixer and the manual
// clock; songs whose files exist (or not) and their store records; a
// recorder of play requests.
#include "ScriptedMusicTrack.h"

#include "HubrixNotifications.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>

namespace playerbartest {

using obltest::spinUntil;

// The play requests posted for the bar: the IDs of each list and its index.
class PlayRequests
{
public:
    struct Request
    {
        QStringList ids;
        int index = -1;
    };
    PlayRequests()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC), [this](const OBLNotification& n) {
                const QVariantMap request = std::any_cast<QVariant>(n.object()).toMap();
                Request made;
                for (const auto& song :
                     request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>())
                    made.ids.append(song->musicUUID());
                made.index = request.value(QStringLiteral("MusicIndex")).toInt();
                const std::scoped_lock lock(m_lock);
                m_requests.append(made);
            });
    }
    ~PlayRequests() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QList<Request> take()
    {
        const std::scoped_lock lock(m_lock);
        return std::exchange(m_requests, {});
    }

private:
    std::mutex m_lock;
    QList<Request> m_requests;
    OBLNotificationCenter::ObserverId m_id = 0;
};

class PlayerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        mixer = FakeMixer::install();
        ScriptedMusicTrack::install();
        engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    }
    void TearDown() override
    {
        engine->waitForSoundQueue();
        engine.reset();
        OBLSingleton<PCMusicPlayerControl>::reset();
        ScriptedMusicTrack::uninstall();
        OBLHomeTest::TearDown();
    }

    QString songPath(const QString& id) const { return QDir(homePath()).filePath(id + QStringLiteral(".mp3")); }

    // A song lasting duration ms whose file exists unless withFile is false.
    std::shared_ptr<PCMusicContent> song(const QString& id, bool withFile = true, qint64 duration = 180000)
    {
        auto made = std::make_shared<PCMusicContent>();
        made->setMusicUUID(id);
        made->setMusicName(QStringLiteral("Song ") + id);
        made->setMusicAlbum(QStringLiteral("Album ") + id);
        made->setMusicPath(songPath(id));
        made->setMusicDuration(duration);
        if (withFile) {
            QFile file(made->musicPath());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        return made;
    }

    // A library record of a song: its file made unless withFile is false.
    PCMediaFields record(const QString& id, const QString& album = {}, const QString& artist = {},
                         const QString& genre = {}, int track = 0, bool withFile = true)
    {
        if (withFile)
            song(id);
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaRootID = QStringLiteral("root");
        fields.mediaParentID = QStringLiteral("root");
        fields.mediaClass = PCCoreDataMgr::mediaClassTable().at(1);
        fields.mediaType = 1;
        fields.mediaPath = songPath(id);
        fields.mediaName = QStringLiteral("Stored ") + id;
        fields.mediaAlbum = album;
        fields.mediaArtist = artist;
        fields.mediaGenre = genre;
        fields.mediaTrackNumber = track;
        fields.mediaDuration = 200000;
        return fields;
    }
    static void store(const QList<PCMediaFields>& records)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (const PCMediaFields& fields : records)
            ASSERT_TRUE(store->insertNewObject(fields));
        ASSERT_TRUE(store->save(store->contextForCurrentThread(), nullptr));
    }
    static bool isStored(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        return !store->fetchMediaFiles(store->contextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), id))
                    .isEmpty();
    }

    // The colour drawn in the middle of a widget.
    // The colour a button's picture draws in: of its pixels the one farthest
    // from the ground at its corner (a symbol's ink rather than its
    // antialiased edge or the clear ground around it).
    static QColor inkColour(QWidget* widget)
    {
        const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor ground = shot.pixelColor(0, 0);
        QColor ink = ground;
        int farthest = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const int distance = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue());
                if (distance > farthest) {
                    farthest = distance;
                    ink = c;
                }
            }
        }
        return ink;
    }

    std::shared_ptr<OBLManualClock> clock;
    std::shared_ptr<FakeMixer> mixer;
    std::shared_ptr<PCMusicPlayerControl> engine;
};

} // namespace playerbartest
