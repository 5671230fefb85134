// The launch's update notice with the scripted presenter: declining leaves
// the USB monitor running and starts nothing; accepting ends the monitor,
// writes Update.conf and starts the updater. A notice arriving while one is
// open takes its place.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLProcesses.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCUpdater.h"

#include <QDir>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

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

QStringList registeredNotices(const HubrixAppDelegate& delegate)
{
    QStringList keys;
    for (const auto& window : delegate.openWindows())
        keys.append(window->uuid());
    return keys;
}

int visibleNotices()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QLatin1String("Software Update") && widget->isVisible();
    return count;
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

TEST(desktopUpdateNotice, aSecondNoticeReplacesAnOpenOne)
{
    OBLTemporaryHome home;
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    QStringList whileFirst;
    QStringList whileSecond;
    int shownWhileSecond = 0;
    // Both run on real dialogs: the second arrives inside the first's run and
    // is dismissed inside its own.
    QTimer::singleShot(0, [&] {
        whileFirst = registeredNotices(delegate);
        QTimer::singleShot(0, [&] {
            whileSecond = registeredNotices(delegate);
            shownWhileSecond = visibleNotices();
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    dialog->reject();
        });
        delegate.newVersionAvaliable(nullptr, "2.0.2");
    });
    delegate.newVersionAvaliable(nullptr, "2.0.1");

    ASSERT_EQ(whileFirst.size(), 1);
    ASSERT_EQ(whileSecond.size(), 1);
    EXPECT_NE(whileFirst, whileSecond);
    EXPECT_EQ(shownWhileSecond, 1);
    EXPECT_TRUE(registeredNotices(delegate).isEmpty());
    EXPECT_EQ(visibleNotices(), 0);
    // The replaced notice counts as declined: nothing was started.
    EXPECT_FALSE(QFileInfo::exists(QDir(PCUpdater::applicationSupportPath()).filePath("Update.conf")));
}
