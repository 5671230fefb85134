// The live window on a real X server with a phone mounted and the test
// Pimora bundle offering the address book and Outlook: the Home area's
// contacts sync path puts the contacts page in the centre, drawn with its
// title and the address book chosen. The screenshot is kept beside the
// build.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviHomeDataManager.h"
#include "QVOBLMainWindow.h"
#include "QVSyncSettingContactViewController.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"
#include "VersionNumber.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kPhoneUUID = QStringLiteral("XVFB-PIM-PHONE");

class desktopContactsSyncWindow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(PCPIMOperation::plugInsFolderKey, QStringLiteral(ORBILO_HOME_PIM_PLUGINS_DIR));
        QSettings().setValue(QStringLiteral("TestPimora/Modules"), QStringLiteral("2,0"));
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
        delegate.emplace();
        delegate->setOpenWindows();
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        delegate.reset();
        OBLHomeTest::TearDown();
    }

    std::optional<HubrixAppDelegate> delegate;
};

// Dark pixels of the screen within a widget.
int inkIn(const QImage& screen, QWidget* widget)
{
    const QRect area = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).intersected(screen.rect());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += screen.pixelColor(x, y).lightness() < 128;
    }
    return ink;
}

} // namespace

TEST_F(desktopContactsSyncWindow, theHomeContactsSyncPathShowsTheContactsPageInTheLiveWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->initCurrentViewPath(QStringLiteral("QVVP_L0,1,nil"));
    QVOBLMainWindow window;
    window.setAppDelegate(&*delegate);
    delegate->setWindow(&window);
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(kPhoneUUID, QStringLiteral("X1"), QStringLiteral("Xvfb phone"));
    device->setDeviceAvailable(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(kPhoneUUID);
    phone->setDeviceName(QStringLiteral("Xvfb phone"));
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID)->updateSyncDevice(*phone);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    QVMainViewController::sharedQVMainViewController()->deviceMounted(phone);
    ASSERT_TRUE(QTest::qWaitFor([] { return QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->buttonState() == 2; },
                                120000))
        << "the mount never reached the left column";

    // Home, its sync settings, contacts.
    paths->resetViewPathForLevel0forKeys({QStringLiteral("1")}, {QStringLiteral("nil")}, {QStringLiteral("16")},
                                         {QStringLiteral("nil")}, {QStringLiteral("8")}, {QStringLiteral("nil")},
                                         nullptr);
    const auto split = QVMediaSplitViewController::sharedQVMediaSplitViewController();
    std::shared_ptr<QVSyncSettingContactViewController> page;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            page = std::dynamic_pointer_cast<QVSyncSettingContactViewController>(split->centerVC());
            return page && page->isViewLoaded() && page->view()->isVisible();
        },
        120000))
        << qPrintable(paths->currentViewPath());
    EXPECT_EQ(page->ddlSyncApp()->count(), 2);
    EXPECT_EQ(page->ddlSyncApp()->currentText(), VersionNumber().displayAddressbook());

    QImage screen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return inkIn(screen, page->lblTitle()) > 50 && inkIn(screen, page->ddlSyncApp()) > 20;
        },
        60000));
    const QString shots = QStringLiteral(ORBILO_HOME_PIM_SCREENSHOTS);
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_TRUE(screen.save(shots + QStringLiteral("/window-contacts-sync.png")));
    // The page's white beside its title, and the check box's title inked.
    const QPoint titleRight = page->lblTitle()->mapToGlobal(QPoint(page->lblTitle()->width() - 4, 4));
    EXPECT_EQ(screen.pixelColor(titleRight), QColor(Qt::white));
    EXPECT_GT(inkIn(screen, page->ckbSync()), 20);
}
