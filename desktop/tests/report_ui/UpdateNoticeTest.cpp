// The launch's update notice with the scripted presenter: declining leaves
// the USB monitor running and starts nothing; accepting ends the monitor,
// writes Update.conf and starts the updater.
#include "HubrixAppDelegate.h"
#include "OBLProcesses.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

template<class Predicate>
bool eventually(Predicate done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

} // namespace

TEST(desktopUpdateNotice, declineKeepsTheMonitorAcceptEndsItAndStartsTheUpdater)
{
    OBLTemporaryHome home;
    const QString monitor = home.path() + "/bin/OBLMonitor";
    QDir().mkpath(home.path() + "/bin");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_FAKE_OBLMONITOR), monitor));
    QFile(monitor).setPermissions(QFile::permissions(monitor) | QFileDevice::ExeOwner);
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    OBLProcesses::launchDetached(monitor, {});
    ASSERT_TRUE(eventually([] { return PCDeviceMgr::isOBLMonitorLaunched(); }));

    const QString support = PCUpdater::applicationSupportPath();
    const QString updater = QDir(support).filePath(PCUpdater::updaterName());
    QFile script(updater);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch \"$1.started\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString configuration = QDir(support).filePath("Update.conf");

    auto presenter = OBLScriptedPresenter::install();
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    presenter->answer("Software Update", 0);
    delegate.newVersionAvaliable(nullptr, "2.0.1");
    EXPECT_TRUE(PCDeviceMgr::isOBLMonitorLaunched());
    EXPECT_FALSE(QFileInfo::exists(configuration));

    presenter->answer("Software Update", 1);
    delegate.newVersionAvaliable(nullptr, "2.0.1");
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    EXPECT_TRUE(QFileInfo::exists(configuration));
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(configuration + ".started"); }));

    int notices = 0;
    for (const auto& request : presenter->requests()) {
        if (request.key == "Software Update") {
            ++notices;
            EXPECT_TRUE(request.text.contains("Orbilo") && request.text.contains("2.0.1")) << request.text.toStdString();
        }
    }
    EXPECT_EQ(notices, 2);
    OBLProcesses::terminateAll(QFileInfo(monitor).canonicalFilePath(), std::chrono::seconds(3));
}
