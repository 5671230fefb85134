#pragma once
// What the switcher and gallery list tests share: a temporary home whose
// media store and media database hold albums of QImage-made photos, the
// scripted presenter, a manual clock for the switcher's deferred half, and
// a settle that closes Back groups and runs what the clock made due. (The
// device framework's headers and PCMediaCollection.h do not mix: each test
// includes what it needs.)
#include "classic_groups/ClassicGroupsTestSupport.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <chrono>

namespace galleryswitch {

using namespace classicgroups;

inline bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 8 && std::abs(qGreen(pixel) - qGreen(expected)) < 8
           && std::abs(qBlue(pixel) - qBlue(expected)) < 8;
}

inline const QRgb kSelectedFrame = qRgb(40, 175, 225);

class GallerySwitchTest : public GroupsHomeTest
{
protected:
    void SetUp() override
    {
        GroupsHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        navigation()->removeAllActions();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
    }
    void TearDown() override
    {
        navigation()->removeAllActions();
        presenter.reset();
        GroupsHomeTest::TearDown();
    }

    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }

    // One pass of the event loop and of the clock past the switcher's
    // deferral, a few times: Back groups close, deferred halves run.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(std::chrono::milliseconds(11));
        }
        QCoreApplication::processEvents();
    }

    // An album of photos filed in the media database; each photo's ID is
    // "<albumID>-p<n>" and its file a JPEG of its own colour.
    void addAlbum(const QString& name, const QString& albumID, int photos)
    {
        const QString folder = homePath() + u'/' + albumID;
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, albumID, 0, folder));
        for (int number = 1; number <= photos; ++number)
            addAlbumPhoto(albumID, folder, QStringLiteral("%1-photo%2.jpg").arg(albumID).arg(number), number, 53);
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
};

} // namespace galleryswitch
