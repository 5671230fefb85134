// The older tree's new-name window asking for a new phone playlist, with a
// scripted phone in the device list: the proposal skips the phone's own
// playlists and a name it already has is refused whatever its case.
#include "ClassicSettingsTestSupport.h"

#include "DevicePlaylist.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCNewAlbumWindowController.h"
#include "PCSyncDevice.h"
#include "QVBaseWindowController.h"
#include "ScriptedDevice.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace classicsettings;

TEST(classicSettingsNewAlbumWindowPhone, aPhonePlaylistNameIsProposedFreeAndRefusedWhenThePhoneHasIt)
{
    OBLTemporaryHome home;
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answer(text("IDS_MediaPlaylistSameName"), 1);
    const auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(QStringLiteral("PHONE-1"), QStringLiteral("Z1"), QStringLiteral("Phone"));
    device->setDeviceAvailable(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("PHONE-1"));
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    auto onPhone = std::make_shared<DevicePlaylist>();
    const QString first = text("New_playlist_index").replace(QLatin1String("%d"), QStringLiteral("1"));
    onPhone->setPlaylistName(first);
    // The phone's playlists as read in the background once it mounted: the
    // name window, on the main thread, asks the phone nothing.
    device->setPlaylistCache(DevicePlaylistList{onPhone});

    const QString key = QStringLiteral("PCNewAlbumWindowController");
    PCNewAlbumWindowController controller(key, PCNewAlbumWindowController::TypePhonePlaylist);
    QString proposal;
    bool refusedTaken = false;
    presenter->answerWindow(key, [&](QDialog& window) {
        proposal = controller.inputField()->text();
        controller.inputField()->setText(first.toUpper());
        QTest::mouseClick(controller.okButn(), Qt::LeftButton);
        const auto requests = presenter->requests();
        refusedTaken = !requests.empty() && requests.back().title == text("DIALOGTITLE_PLAYLISTEXISTS");
        controller.inputField()->setText(QStringLiteral("Road trip"));
        QTest::keyClick(controller.inputField(), Qt::Key_Enter);
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), QStringLiteral("Road trip"));
    EXPECT_EQ(proposal, text("New_playlist_index").replace(QLatin1String("%d"), QStringLiteral("2")));
    EXPECT_TRUE(refusedTaken);
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
}
