// The phone summary page: the open-on-connect choice and what the USB
// monitor hears of it, the panel for each firmware mode and information,
// the details rows of a RUV phone, another language's "never synchronised"
// rewritten in ours, the carrier assistant's buttons, and the window
// requests from any thread.
#include "ClassicHomeTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLViewFrame.h"
#include "PCCheckBox.h"
#include "PCStdButton.h"
#include "PCSummaryViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QLocale>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace classichome;

namespace {

const QString kRelaunch = QStringLiteral("relaunchOBLWhenDeviceContented");

QVariantMap details()
{
    return {{QStringLiteral("DeviceName"), QStringLiteral("Zelto Nova")},
            {QStringLiteral("AndroidVersion"), QStringLiteral("4.4.2")},
            {QStringLiteral("ZeltoVeldraVersion"), QStringLiteral("5.5")},
            {QStringLiteral("SoftwareNumber"), QStringLiteral("ZN-1.0.7")}};
}

// The German table of the live summary's tests says "Nie synchronisiert".
const QString germanNoSync = QStringLiteral("Nie synchronisiert");

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_saved;
};

} // namespace

class SummaryPageTest : public ClassicHomeTest
{
protected:
    std::shared_ptr<PCSummaryViewController> open()
    {
        auto page = OBLViewController::make<PCSummaryViewController>();
        page->view()->resize(1000, 590);
        return page;
    }
    const QString lastSyncKey = kPhoneUUID + QStringLiteral("kLastSyncDate");
};

TEST_F(SummaryPageTest, theFirstRunStoresOpenOnConnectAndTellsTheMonitorOnce)
{
    ASSERT_FALSE(OBLUserDefaults::contains(QStringLiteral("kOpenOBL")));
    const auto first = open();
    EXPECT_EQ(first->openOBL()->state(), 1);
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    EXPECT_EQ(monitor->posts(), QStringList{kRelaunch + QStringLiteral(" 1")});
    // A later page reads the stored choice and tells nobody.
    const auto second = open();
    EXPECT_EQ(monitor->posts().size(), 1);

    second->openOBLAction(0);
    EXPECT_EQ(second->openOBL()->state(), 0);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    EXPECT_EQ(monitor->posts().back(), kRelaunch + QStringLiteral(" 0"));
    EXPECT_EQ(open()->openOBL()->state(), 0);
}

TEST_F(SummaryPageTest, eachFirmwareModeAndInformationShowsItsPanel)
{
    const struct
    {
        const char* name;
        int mode;
        QVariantMap info;
        QVariantMap detected;
        const char* panel;
    } cases[] = {
        {"no carrier phone", FOTADeviceMgr::OsModeNone, details(), {}, "nodeviceView"},
        {"information", FOTADeviceMgr::OsModeNormal, details(), {}, "deviceView"},
        {"detected only", FOTADeviceMgr::OsModeUpdate, {}, {{QStringLiteral("DeviceModel"), QStringLiteral("ZN1")}},
         "connectView"},
        {"nothing known", FOTADeviceMgr::OsModeBootloader, {}, {}, "nodeviceView"},
    };
    for (const auto& c : cases) {
        const auto page = open();
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(c.mode);
        page->setDeviceInfo(c.info);
        page->setDeviceDetectedInfo(c.detected);
        page->activate();
        for (QWidget* panel : {page->nodeviceView(), page->connectView(), page->deviceView()}) {
            EXPECT_EQ(panel->isVisibleTo(page->view()), panel->objectName() == QLatin1String(c.panel))
                << c.name << " " << panel->objectName().toStdString();
        }
        if (QLatin1String(c.panel) == QLatin1String("deviceView")) {
            EXPECT_EQ(page->deviceName()->text(), QStringLiteral("Zelto Nova"));
            EXPECT_EQ(page->androidVersonNumber()->text(), QStringLiteral("4.4.2"));
            EXPECT_EQ(page->zeltoVeldraVersonNumber()->text(), QStringLiteral("5.5"));
            EXPECT_EQ(page->softwareVersonNumber()->text(), QStringLiteral("ZN-1.0.7"));
        }
        if (QLatin1String(c.panel) == QLatin1String("connectView")) {
            EXPECT_EQ(page->connectDeviceName()->text(), QStringLiteral("ZN1"));
        }
    }
    // An empty dictionary clears the information.
    const auto page = open();
    page->setDeviceInfo(details());
    page->setDeviceInfo({});
    EXPECT_TRUE(page->deviceInfo().isEmpty());
}

TEST_F(SummaryPageTest, aRUVPhoneShowsItsTwoRowsInThePlacesOfTheFirstTwo)
{
    // Seven points a character: widths do not hang on the font.
    const FixedTextMeasure measure(7);
    connectPhone();
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    for (const bool ruv : {false, true}) {
        device->setIsRuv(ruv);
        const auto page = open();
        const QRectF android = OBLViewFrame::frame(page->androidVerson());
        const QRectF veldra = OBLViewFrame::frame(page->zeltoVeldraVerson());
        page->setDeviceInfo(details());
        page->activate();
        ASSERT_TRUE(page->deviceView()->isVisibleTo(page->view())) << ruv;
        for (QLabel* row : {page->androidVerson(), page->androidVersonNumber(), page->zeltoVeldraVerson(),
                            page->zeltoVeldraVersonNumber()})
            EXPECT_EQ(row->isVisibleTo(page->view()), !ruv) << ruv;
        const QRectF software = OBLViewFrame::frame(page->softwareVerson());
        const QRectF lastSync = OBLViewFrame::frame(page->lastSyncedField());
        if (ruv) {
            EXPECT_EQ(software.y(), android.y());
            EXPECT_EQ(lastSync.y(), veldra.y());
        } else {
            EXPECT_EQ(software.y(), veldra.y() - 15 - software.height());
            EXPECT_EQ(lastSync.y(), software.y() - 15 - lastSync.height());
        }
        EXPECT_EQ(software.width(), 7 * page->softwareVerson()->text().size());
        const QRectF value = OBLViewFrame::frame(page->softwareVersonNumber());
        // A value stands a space (seven points here) and two points right of its label.
        EXPECT_EQ(value.x(), software.x() + software.width() + 2 + 7);
        EXPECT_EQ(value.y(), software.y());
        EXPECT_EQ(OBLViewFrame::frame(page->syncDate()).x(), lastSync.x() + lastSync.width() + 2 + 7);
    }
}

TEST_F(SummaryPageTest, aValueThePhoneLeavesEmptyIsLeftOutWithItsLabel)
{
    const FixedTextMeasure measure(7);
    connectPhone();
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    device->setIsRuv(false);
    const auto page = open();
    const QRectF veldra = OBLViewFrame::frame(page->zeltoVeldraVerson());
    QVariantMap info = details();
    info.insert(QStringLiteral("ZeltoVeldraVersion"), QString());
    page->setDeviceInfo(info);
    page->activate();
    ASSERT_TRUE(page->deviceView()->isVisibleTo(page->view()));
    EXPECT_TRUE(page->androidVerson()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->zeltoVeldraVerson()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->zeltoVeldraVersonNumber()->isVisibleTo(page->view()));
    // The rows below move up into the empty row's place.
    EXPECT_EQ(OBLViewFrame::frame(page->softwareVerson()).y(), veldra.y());
    EXPECT_EQ(OBLViewFrame::frame(page->softwareVersonNumber()).y(), veldra.y());
}

TEST_F(SummaryPageTest, anotherLanguagesNoSyncTextIsRewrittenInOurs)
{
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    connectPhone();
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setCurrentSerialNumber(kPhoneUUID);
    const QString ours = text("NO_SYNC_HISTROY");
    ASSERT_NE(ours, germanNoSync);
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {{germanNoSync, ours}, {QStringLiteral("2026-11-30 09:15:00"), QStringLiteral("2026-11-30 09:15:00")}};
    for (const auto& c : cases) {
        OBLUserDefaults::setObject(lastSyncKey, c.stored);
        const auto page = open();
        page->setDeviceInfo(details());
        page->activate();
        EXPECT_EQ(page->syncDate()->text(), c.shown);
        EXPECT_EQ(OBLUserDefaults::objectForKey(lastSyncKey).toString(), c.shown);
    }
    // Nothing stored yet: the page stores ours first.
    OBLUserDefaults::removeObject(lastSyncKey);
    const auto page = open();
    page->setDeviceInfo(details());
    page->activate();
    EXPECT_EQ(page->syncDate()->text(), ours);
    // A sync's end shows what it stored.
    OBLUserDefaults::setObject(lastSyncKey, QStringLiteral("2026-12-01 10:00:00"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE), QVariant(kPhoneUUID)));
    EXPECT_EQ(page->syncDate()->text(), QStringLiteral("2026-12-01 10:00:00"));
}

TEST_F(SummaryPageTest, theCarrierAssistantFollowsTheCarrierFlagAndTheInformation)
{
    const auto page = open();
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    page->setDeviceDetectedInfo({{QStringLiteral("WQPhone"), QStringLiteral("TRUE")}});
    page->enableUpgrade(true);
    ASSERT_TRUE(page->isUpgradeEnabled());
    // A carrier phone without information: shown, both buttons off.
    page->showWequoraWirelessView(true, true);
    EXPECT_TRUE(page->isWequoraWirelessViewShown());
    EXPECT_TRUE(page->wequoraWirelessView()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->updateButn()->isEnabled());
    EXPECT_FALSE(page->repairButn()->isEnabled());
    // With information on a plug event: buttons off, no check started.
    page->setDeviceInfo(details());
    page->enableUpgrade(true);
    page->showWequoraWirelessView(true, true);
    EXPECT_FALSE(page->updateButn()->isEnabled());
    EXPECT_EQ(FOTAManager::sharedFOTAManager()->operationCount(), 0);
    // A flashing refresh leaves the buttons as they are.
    page->setIsFlashRefersh(true);
    page->enableUpgrade(true);
    page->showWequoraWirelessView(true, false);
    EXPECT_TRUE(page->updateButn()->isEnabled());
    page->setIsFlashRefersh(false);
    // Not a carrier phone: hidden, both off.
    page->showWequoraWirelessView(false, true);
    EXPECT_FALSE(page->wequoraWirelessView()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->updateButn()->isEnabled());
    // The status report brings Upgrade back.
    page->enableUpgrade(true);
    EXPECT_TRUE(page->isUpgradeEnabled());
    page->enableUpgrade(false);
    EXPECT_FALSE(page->isUpgradeEnabled());
}

TEST_F(SummaryPageTest, upgradeAndRepairPostTheirWindowRequestsOnTheMainThread)
{
    const auto page = open();
    QStringList heard;
    std::atomic<bool> offMain = false;
    const auto center = OBLNotificationCenter::defaultCenter();
    QList<quint64> ids;
    for (const char* name : {PC_NOTIFICATION_SHOW_UPGRADEWINDOW, PC_NOTIFICATION_SHOW_REPAIRWINDOW})
        ids.append(center->addObserver(QString::fromLatin1(name), [&](const OBLNotification& notification) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                offMain = true;
            heard.append(notification.name());
        }));
    page->updateAction();
    std::thread worker([&] { page->repairAction(); });
    worker.join();
    settle();
    EXPECT_EQ(heard, (QStringList{QString::fromLatin1(PC_NOTIFICATION_SHOW_UPGRADEWINDOW),
                                  QString::fromLatin1(PC_NOTIFICATION_SHOW_REPAIRWINDOW)}));
    EXPECT_FALSE(offMain);
    for (const quint64 id : ids)
        center->removeObserver(id);
}

TEST_F(SummaryPageTest, theSyncsDateShowsWhateverSerialTheFirmwareRegistryGivesThePhone)
{
    connectPhone();
    const auto firmware = FOTADeviceMgr::sharedFOTADeviceMgr();
    firmware->setOsModeType(FOTADeviceMgr::OsModeNormal);
    // The registry names the phone by its USB serial; the sync by its UUID.
    firmware->setCurrentSerialNumber(QStringLiteral("ORBILODEMO1"));
    const QString synced = QStringLiteral("2026-12-31 14:02:11");
    OBLUserDefaults::setObject(lastSyncKey, synced);

    // Opened after the sync's end.
    const auto page = open();
    page->setDeviceInfo(details());
    page->activate();
    EXPECT_EQ(page->syncDate()->text(), synced);
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("ORBILODEMO1kLastSyncDate")));
}
