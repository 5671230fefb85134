// The Settings button's pop-up menu and its commands: the items by phone and
// logging switch, the pop-up's outside click, the delayed command, the
// phone's disconnection in order, the update check's boxes and notice, and
// the report upload's failure text.
#include "TabBarTestSupport.h"

#include "HubrixAppDelegate.h"
#include "OBLError.h"
#include "OBLProcesses.h"
#include "OBLUserDefaults.h"
#include "PCAPPUpdateManager.h"
#include "PCHoverButton.h"
#include "PCMenuItem.h"
#include "PCUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <thread>

using namespace tabbartest;

namespace {

const QString kNoLink =
    QStringLiteral("Cannot reach the update service. Please check your network connection and try again.");
const QString kNoService = QStringLiteral("No update service is set for this copy of Orbilo: there is nothing to check.");

QList<qint64> tagsOf(const QList<std::shared_ptr<PCMenuItem>>& items)
{
    QList<qint64> tags;
    for (const auto& item : items)
        tags.append(item->tag());
    return tags;
}

int boxes(const OBLScriptedPresenter& presenter, const QString& key)
{
    int count = 0;
    for (const auto& request : presenter.requests())
        count += request.key == key;
    return count;
}

} // namespace

TEST_F(TabBarTest, menuItemsFollowThePhoneAndTheLoggingSwitch)
{
    struct Case
    {
        const char* name;
        int phone; // -1 none, else its transport
        qint32 state;
        bool logging;
        QList<qint64> tags;
    };
    const Case cases[] = {
        {"no phone", -1, 0, false, {1003, 1002}},
        {"MTP phone", 0, 3, false, {1003, 1002}},
        {"mass storage", 1, 3, false, {1003, 1002, 1004}},
        {"mass storage still connecting", 1, 1, false, {1003, 1002}},
        {"logging, no phone", -1, 0, true, {1003, 1002, 1005}},
        {"logging and mass storage", 1, 3, true, {1003, 1002, 1004, 1005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (c.phone >= 0)
            connectPhone(true, c.state);
        tabBar->massStorage = c.phone == 1;
        tabBar->logging = c.logging;
        const auto items = tabBar->menuItemsForState();
        EXPECT_EQ(tagsOf(items), c.tags);
        for (const auto& item : items) {
            if (item->tag() == 1004) {
                EXPECT_EQ(item->menuTitle(), QStringLiteral("Disconnect Tab phone"));
            }
        }
    }
}

TEST_F(TabBarTest, settingsPopUpClosesOnAnOutsideClickAndAChosenItemRunsAFifthOfASecondLater)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tabBar->setting();
    QPointer<PCPopupWindow> popup = QVMainTabBarViewController::currentPopupWindow();
    ASSERT_TRUE(popup);
    EXPECT_EQ(tagsOf(tabBar->menuViewController()->menuItems()), QList<qint64>({1003, 1002}));

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(500, 40));
    EXPECT_TRUE(until([&] { return !popup; }));
    EXPECT_FALSE(QVMainTabBarViewController::currentPopupWindow());
    EXPECT_TRUE(tabBar->menuViewController()->menuItems().isEmpty());

    // Check for update, without an update address: the box that says so.
    presenter->answer(kNoService, 1);
    tabBar->setting();
    const auto items = tabBar->menuViewController()->menuItems();
    ASSERT_EQ(items.size(), 2);
    tabBar->menuItemDidSelected(*items.at(1));
    EXPECT_TRUE(until([] { return !QVMainTabBarViewController::currentPopupWindow(); }));
    clock->advance(std::chrono::milliseconds(199));
    EXPECT_EQ(boxes(*presenter, kNoService), 0);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(until([&] { return boxes(*presenter, kNoService) == 1; }));
}

TEST_F(TabBarTest, disconnectTellsTheRootFirstStopsTheSyncAndDisconnectsTheNamedPhoneLast)
{
    tabBar->massStorage = true;
    const Phone phone = connectPhone(true, 4);
    tabBar->menuCommand(QVMainTabBarViewController::disconnectCommand);
    EXPECT_EQ(root->events, QStringList({"vanished TAB-PHONE listed 0", "unplugged"}));
    EXPECT_TRUE(PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray().isEmpty());
    const QStringList calls = phone.device->calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().startsWith(QStringLiteral("disconnect"))) << calls.join(' ').toStdString();
}

TEST_F(TabBarTest, updateCheckAndItsResults)
{
    presenter->answer(kNoLink, 1);
    presenter->answer(kNoService, 1);
    struct Case
    {
        const char* name;
        bool network;
        bool address;
        bool silent;
        int noLinkBoxes;
        int noServiceBoxes;
        bool started;
    };
    // Without an address the user is told there is no service, not that
    // the network failed.
    const Case cases[] = {
        {"no network", false, true, false, 1, 0, false},
        {"no address", true, false, false, 0, 1, false},
        {"no address and no network", false, false, false, 0, 1, false},
        {"silent without network", false, true, true, 0, 0, false},
        {"network and address", true, true, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = boxes(*presenter, kNoLink);
        const int serviceBefore = boxes(*presenter, kNoService);
        tabBar->network = c.network;
        if (c.address)
            OBLUserDefaults::setObject(QStringLiteral("OBLUpdateAddress"), QStringLiteral("https://update.invalid/info"));
        else
            OBLUserDefaults::removeObject(QStringLiteral("OBLUpdateAddress"));
        tabBar->checkUpdate(c.silent);
        EXPECT_EQ(boxes(*presenter, kNoLink) - before, c.noLinkBoxes);
        EXPECT_EQ(boxes(*presenter, kNoService) - serviceBefore, c.noServiceBoxes);
        if (c.started) {
            EXPECT_EQ(tabBar->appUpdateMgr().isBackground(), c.silent);
        }
    }

    // Latest and error: a box unless the check is silent.
    const QString latest = QStringLiteral("Orbilo is up to date.");
    presenter->answer(latest, 1);
    OBLError error(QStringLiteral("update"), 7, {{OBLError::localizedDescriptionKey, QStringLiteral("Bad answer")}});
    presenter->answer(QStringLiteral("Bad answer"), 1);
    PCAPPUpdateManager manager;
    for (const bool silent : {true, false}) {
        manager.setIsBackground(silent);
        tabBar->appIsLatestVersion(&manager, QStringLiteral("1.0"));
        tabBar->appUpdateError(&manager, error);
    }
    OBLMainThread::runPending();
    EXPECT_TRUE(until([&] { return boxes(*presenter, latest) == 1 && boxes(*presenter, "Bad answer") == 1; }));
}

TEST_F(TabBarTest, aNewVersionNoticeReplacesThePreviousAndAcceptingStartsTheUpdater)
{
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    // A stand-in USB monitor at the monitor's path, holding its lock.
    const QString monitor = home.path() + "/bin/OBLMonitor";
    QDir().mkpath(home.path() + "/bin");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_FAKE_OBLMONITOR), monitor));
    QFile(monitor).setPermissions(QFile::permissions(monitor) | QFileDevice::ExeOwner);
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    OBLProcesses::launchDetached(monitor, {});
    ASSERT_TRUE(until([] { return PCDeviceMgr::isOBLMonitorLaunched(); }));
    const QString support = PCUpdater::applicationSupportPath();
    QFile script(QDir(support).filePath(PCUpdater::updaterName()));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch \"$1.started\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString configuration = QDir(support).filePath("Update.conf");

    presenter->answer("Software Update", 0);
    tabBar->newVersionAvaliable(nullptr, "2.0.1");
    const QString first = tabBar->messageUUIDS().value("LIVEUPDATE_APPLICATION_NAME");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(configuration)) << "declined";
    EXPECT_TRUE(PCDeviceMgr::isOBLMonitorLaunched());

    presenter->answer("Software Update", 1);
    std::thread checker([this] { tabBar->newVersionAvaliable(nullptr, "2.0.2"); });
    checker.join();
    EXPECT_TRUE(until([&] { return QFileInfo::exists(configuration + ".started"); }));
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    const QString second = tabBar->messageUUIDS().value("LIVEUPDATE_APPLICATION_NAME");
    EXPECT_NE(second, first);
    int notices = 0;
    for (const auto& request : presenter->requests()) {
        if (request.key == "Software Update") {
            ++notices;
            EXPECT_TRUE(request.text.contains("Orbilo")) << request.text.toStdString();
        }
    }
    EXPECT_EQ(notices, 2);
    OBLProcesses::terminateAll(QFileInfo(monitor).canonicalFilePath(), std::chrono::seconds(3));
}

TEST(desktopTabBarUploadFailure, theTextHasACodePartOnlyForACodeAndACommaOnlyBetweenBoth)
{
    const QString body = QStringLiteral("The report could not be sent.");
    struct Case
    {
        int code;
        QString message;
        QString text;
    };
    const Case cases[] = {
        {-1, QStringLiteral("upload refused"), body + QStringLiteral(" upload refused")},
        {5, QStringLiteral("upload refused"), body + QStringLiteral(" Error code: 5, upload refused")},
        {0, QString(), body + QStringLiteral(" Error code: 0")},
        {-1, QString(), body},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVMainTabBarViewController::uploadFailedText(c.code, c.message), c.text) << c.code;
    // An archive kept is named, so the user knows where the report is.
    EXPECT_EQ(QVMainTabBarViewController::uploadFailedText(1, QStringLiteral("upload refused"),
                                                           QStringLiteral("/home/ann/Desktop/report.zip")),
              body + QStringLiteral(" Error code: 1, upload refused\n\nThe report was kept in "
                                    "/home/ann/Desktop/report.zip: you can send it another way."));
}

TEST_F(TabBarTest, anUploadFailureFromTheReportThreadIsShownOnTheMainThread)
{
    const QString text = QStringLiteral("The report could not be sent. upload refused");
    presenter->answer(text, 1);
    std::thread reportThread([this] { tabBar->loadUTUploadFailedMessageBox(-1, QStringLiteral("upload refused")); });
    reportThread.join();
    EXPECT_EQ(boxes(*presenter, text), 0);
    OBLMainThread::runPending();
    ASSERT_EQ(boxes(*presenter, text), 1);
    for (const auto& request : presenter->requests()) {
        if (request.key == text) {
            EXPECT_EQ(request.title, QStringLiteral("Report not sent"));
        }
    }
}
