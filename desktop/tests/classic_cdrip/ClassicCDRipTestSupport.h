#pragma once
// What the CD page's tests share: a home of their own with the scripted
// presenter and a manual clock, two discs as images read through the drive's
// image backend ("sr0": three tracks of two seconds each, ripped in the
// tests; "sr1": three tracks whose first sectors are 0, 15000 and 30000,
// never read), and a local recognition catalogue that knows sr1.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCCDDevice.h"

#include <QImage>
#include "MusicIdCatalogue.h"
#include "OBLTaskQueue.h"
#include "PCCDImageBackend.h"
#include "PCCDRipConnection.h"
#include "PCCDRipMgr.h"
#include "PCGracenoteContext.h"
#include "PCSettings.h"
#include "PCVolumeInfo.h"
#include "cdrip/CDImageFixture.h"
#include "gnsdk_script.h"
#include <QBuffer>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>


namespace classiccdrip {

// The table of contents sr1 gives, and the catalogue's album for it.
inline const QString kLongDiscToc = QStringLiteral("150 15150 30150 44999");


inline QImage coverImage()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

namespace detail {

inline QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Only the long disc's album is known, and only its third track.
inline void makeCatalogue(const QString& path)
{
    musicid::MusicIdCatalogue catalogue(path, true);
    ASSERT_TRUE(catalogue.isOpen());
    musicid::CatalogueAlbum album;
    album.artist = QStringLiteral("Album Artist");
    album.title = QStringLiteral("Long Album");
    album.date = QStringLiteral("2001");
    album.genre = QStringLiteral("Album Genre");
    album.toc = kLongDiscToc;
    const qint64 id = catalogue.addAlbum(album, musicid::CatalogueCover{png(coverImage()), 20});
    ASSERT_GT(id, 0);
    musicid::CatalogueTrack third;
    third.albumId = id;
    third.number = 3;
    third.duration = 200000;
    third.title = QStringLiteral("Third Song");
    third.artist = QStringLiteral("Track Artist");
    third.genre = QStringLiteral("Track Genre");
    ASSERT_TRUE(catalogue.addTrack(third));
}

} // namespace detail

class ClassicCDRipTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A disc on one of the images, parsed.
    static std::shared_ptr<PCCDDevice> disc(const QString& bsdName, const QString& name);
    QString homePath() const { return home.path(); }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<PCGracenoteContext> context;
};

inline void ClassicCDRipTest::SetUp()
{
    presenter = OBLScriptedPresenter::install();
    OBLSingleton<OBLClock>::replace(clock);
    // The home is an ordinary disk: no box about removable volumes.
    PCVolumeInfo::setSources([] { return QByteArray("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"); },
                             [](const QString&) { return QHash<QString, QString>(); });
    PCCDImageBackend::install();
    PCCDImageBackend::Image small;
    small.toc = cdimage::tocOf({cdimage::Session{1, {0, 150, 300}, 450}});
    small.sectorFile = homePath() + QStringLiteral("/small.raw");
    cdimage::writeSectors(small.sectorFile, 450);
    PCCDImageBackend::addImage(QStringLiteral("sr0"), small);
    PCCDImageBackend::Image large;
    large.toc = cdimage::tocOf({cdimage::Session{1, {0, 15000, 30000}, 45000}});
    large.sectorFile = homePath() + QStringLiteral("/large.raw");
    {
        // Never read: all zeros, and sparse.
        QFile file(large.sectorFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(45000) * 2352));
    }
    PCCDImageBackend::addImage(QStringLiteral("sr1"), large);

    const QString catalogue = homePath() + QStringLiteral("/catalogue.db");
    detail::makeCatalogue(catalogue);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"))
        .setValue(QStringLiteral("MusicIdCatalogue"), catalogue);
    gnsdk_script::reset();
    context = std::make_shared<PCGracenoteContext>();
    OBLSingleton<PCGracenoteContext>::replace(context);
    ASSERT_TRUE(context->initialize("eng"));
    // Brought up here, not by its own set-up thread.
    context->setIsInitialized(true);
    OBLSingleton<PCCDRipMgr>::reset();
}

inline void ClassicCDRipTest::TearDown()
{
    OBLSingleton<PCCDRipMgr>::reset();
    PCCDRipConnection::closeAllAndWait();
    // The library's import of the ripped songs ends before the home goes.
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    OBLMainThread::runPending();
    context->shutdown();
    OBLSingleton<PCGracenoteContext>::reset();
    gnsdk_script::reset();
    PCCDImageBackend::removeImage(QStringLiteral("sr0"));
    PCCDImageBackend::removeImage(QStringLiteral("sr1"));
    PCCDImageBackend::uninstall();
    PCVolumeInfo::setSources({}, {});
    OBLSingleton<OBLClock>::reset();
    OBLSingleton<OBLPresenter>::reset();
}

inline std::shared_ptr<PCCDDevice> ClassicCDRipTest::disc(const QString& bsdName, const QString& name)
{
    auto made = std::make_shared<PCCDDevice>();
    made->setCdBSDName(bsdName);
    made->setCdName(name);
    made->setDeviceDesc(name);
    EXPECT_TRUE(made->openDevice());
    return made;
}

} // namespace classiccdrip
