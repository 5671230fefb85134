// The summary's upgrade and repair buttons reach the older window's own
// firmware windows, which count among the open modal windows while shown.
#include "classic_events/ClassicEventsTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QPushButton>

using namespace classicevents;

TEST_F(AwakeClassicTest, theSummarysButtonsOpenTheOlderWindowsOwnFirmwareWindows)
{
    const struct
    {
        const char* notification;
        QString windowKey;
        int workMode;
    } cases[] = {
        {PC_NOTIFICATION_SHOW_UPGRADEWINDOW, QStringLiteral("PCUpgradeWindowController"), FOTADeviceMgr::WorkModeUpdate},
        {PC_NOTIFICATION_SHOW_REPAIRWINDOW, QStringLiteral("PCRepairWindowController"), FOTADeviceMgr::WorkModeRepair},
    };
    const int modalBefore = QVBaseWindowController::openModalWindowCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notification);
        // Closed by its Close button, then by the end of its run alone.
        for (const bool pressClose : {true, false}) {
            SCOPED_TRACE(pressClose ? "Close" : "run ended");
            int shown = 0;
            int modalWhileShown = -1;
            presenter->answerWindow(c.windowKey, [&](QDialog& dialog) {
                ++shown;
                modalWhileShown = QVBaseWindowController::openModalWindowCount();
                EXPECT_EQ(FOTADeviceMgr::sharedFOTADeviceMgr()->workMode(), c.workMode);
                if (pressClose) {
                    QPushButton* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButn"));
                    EXPECT_TRUE(close);
                    if (close)
                        close->click();
                    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
                }
                return 0;
            });
            OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(c.notification));
            // Opened a moment later, not while the summary's click runs.
            EXPECT_EQ(shown, 0);
            settle();
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(modalWhileShown, modalBefore + 1);
            EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
        }
    }
    EXPECT_TRUE(window->isFotaWindowClose());
}
