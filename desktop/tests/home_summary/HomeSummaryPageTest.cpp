// The Home summary page: its two views, the phone's figures and storage,
// the last synchronisation text, the check boxes, the help link and the
// layout of its wrapping descriptions.
#include "HomeSummaryTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLBundle.h"
#include "OBLNotificationCenter.h"
#include "PCCheckBox_LineBreak.h"
#include "PCGenerallyButton.h"
#include "PCLinkButton.h"
#include "PCProgressIndicator.h"
#include "PCStdCheckBox.h"
#include "QVDateFormateHelper.h"
#include "QVTransferViewController.h"
#include "OBLViewFrame.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>

#include <cmath>

using namespace homesummary;

namespace {

const QString kLastSyncKey = kSerial + QStringLiteral("kLastSyncDate");

// The user-interface language for one case.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

class homeSummaryPage : public HomeSummaryTest
{
};

TEST_F(homeSummaryPage, withoutAPhoneTheFirstLaunchChecksOpenOnConnectAndTellsTheMonitor)
{
    auto& shown = open();
    EXPECT_FALSE(shown.scNoPhoneView()->isHidden());
    EXPECT_TRUE(shown.scHasPhoneView()->isHidden());
    EXPECT_EQ(shown.openView()->parentWidget(), shown.scNoPhoneView()->widget());
    EXPECT_EQ(OBLViewFrame::frame(shown.openView()).topLeft(), QPointF(30, 304));
    EXPECT_TRUE(shown.displayUpgradeRepairCkb()->isHidden());
    EXPECT_EQ(shown.noPhoneCkbOpen()->ckbTitle()->text(), QStringLiteral("Open Orbilo whenever a phone connects"));

    EXPECT_TRUE(shown.noPhoneCkbOpen()->checked());
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kDisplayUpgradeRepair")).toBool());
    EXPECT_TRUE(shown.autoCheckUpgradeRepairFlag());
    EXPECT_EQ(monitor->posts(), QStringList{QStringLiteral("relaunchOBLWhenDeviceContented 1")});

    // Unchecked by the user: stored, and the monitor told "0".
    QTest::mouseClick(shown.noPhoneCkbOpen()->ckb(), Qt::LeftButton);
    EXPECT_FALSE(shown.noPhoneCkbOpen()->checked());
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    EXPECT_EQ(monitor->posts().value(1), QStringLiteral("relaunchOBLWhenDeviceContented 0"));

    // A later page keeps the stored choice and tells nobody.
    page.reset();
    auto& again = open();
    EXPECT_FALSE(again.noPhoneCkbOpen()->checked());
    EXPECT_EQ(monitor->posts().size(), 2);
}

TEST_F(homeSummaryPage, theLearnMoreLinkOpensTheHelpPageBesideTheProgram)
{
    auto& shown = open();
    // The test program's folder holds no help: the page asked for is named
    // in the box that says it is missing.
    presenter->answer(QStringLiteral("Help_Page_Missing_Body"), 1);
    shown.learnMoreBtn()->click();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, QStringLiteral("Help_Page_Missing_Body"));
    EXPECT_TRUE(requests[0].text.contains(OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help/default.html")))
        << requests[0].text.toStdString();
}

TEST_F(homeSummaryPage, storageFiguresTurnToGigabytesOnlyAbove1024Megabytes)
{
    struct Case
    {
        double megabytes;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0 MB"}, Case{512.4, "512 MB"}, Case{1024, "1024 MB"}, Case{1024.5, "1 GB"},
                          Case{1536, "1.5 GB"}, Case{30720, "30 GB"}, Case{184586.2, "180.3 GB"}})
        EXPECT_EQ(QVHomeSummaryViewController::storageText(c.megabytes), QLatin1String(c.shown)) << c.megabytes;
}

TEST_F(homeSummaryPage, aMountedPhoneShowsItsNameVersionsAndStorage)
{
    struct Case
    {
        quint64 total;
        quint64 used;
        const char* usedText;
        const char* totalText;
    };
    const Case cases[] = {{4 * kGiB, 3 * kGiB / 2, "1.5 GB used of 4 GB", "2.5 GB free"},
                          {2 * kGiB, 1024 * kMiB, "1024 MB used of 2 GB", "1024 MB free"},
                          {1024 * kMiB, 256 * kMiB, "256 MB used of 1024 MB", "768 MB free"}};
    for (const Case& c : cases) {
        connectPhone(c.total, c.total - c.used);
        reportPhone(homeInfo());
        auto& shown = open();
        EXPECT_TRUE(shown.scNoPhoneView()->isHidden());
        EXPECT_FALSE(shown.scHasPhoneView()->isHidden());
        EXPECT_EQ(shown.phoneDeviceName()->text(), QStringLiteral("Zelto Nova"));
        EXPECT_EQ(shown.phoneAndroidVersion()->text(), QStringLiteral("4.4.2"));
        EXPECT_EQ(shown.phoneVeldraVersion()->text(), QStringLiteral("5.5"));
        EXPECT_EQ(shown.phoneSoftwareNumber()->text(), QStringLiteral("ZN-1.0.7"));
        EXPECT_EQ(shown.phoneDeviceState()->text(), QStringLiteral("Connected"));
        EXPECT_FALSE(shown.phoneViewInfo()->isHidden());
        EXPECT_EQ(shown.phoneUseStorage()->text(), QLatin1String(c.usedText));
        EXPECT_EQ(shown.phoneTotalStorage()->text(), QLatin1String(c.totalText));
        EXPECT_DOUBLE_EQ(shown.progressIndicator()->doubleValue(), double(float(c.used) / float(c.total)));
        // An ordinary phone: no carrier panel, no auto-check box.
        EXPECT_TRUE(shown.wequoraWirelessView()->isHidden());
        EXPECT_TRUE(shown.displayUpgradeRepairCkb()->isHidden());
        page.reset();
    }
}

TEST_F(homeSummaryPage, aPhoneMountedBeforeItsHomeInformationIsNeverShownAsNoPhone)
{
    connectPhone(4 * kGiB, 2 * kGiB);
    auto& shown = open();
    EXPECT_TRUE(shown.scNoPhoneView()->isHidden());
    EXPECT_TRUE(shown.scHasPhoneView()->isHidden());
    // The firmware side's reports then fill it.
    reportPhone(homeInfo());
    QVSummaryInfo::sharedQVSummaryInfo()->deviceMounted();
    EXPECT_FALSE(shown.scHasPhoneView()->isHidden());
    EXPECT_EQ(shown.phoneDeviceName()->text(), QStringLiteral("Zelto Nova"));
}

TEST_F(homeSummaryPage, aValueThePhoneLeavesEmptyIsLeftOutWithItsTitle)
{
    connectPhone(4 * kGiB, 2 * kGiB);
    QVariantMap info = homeInfo();
    info.insert(QStringLiteral("ZeltoVeldraVersion"), QString());
    reportPhone(info);
    auto& shown = open();
    const auto field = [&](const char* name) { return shown.view()->findChild<QLabel*>(QLatin1String(name)); };
    ASSERT_NE(field("phoneVeldraVersionTitle"), nullptr);
    const QRectF veldraPlace = OBLViewFrame::frame(field("phoneVeldraVersionTitle"));
    shown.setInfomation(info);
    EXPECT_TRUE(field("phoneVeldraVersionTitle")->isHidden());
    EXPECT_TRUE(shown.phoneVeldraVersion()->isHidden());
    EXPECT_FALSE(field("phoneAndroidVersionTitle")->isHidden());
    // The software number moves up into the empty row's place.
    EXPECT_EQ(OBLViewFrame::frame(field("phoneSoftwareNumberTitle")).y(), veldraPlace.y());
    EXPECT_EQ(OBLViewFrame::frame(shown.phoneSoftwareNumber()).y(), veldraPlace.y());
}

TEST_F(homeSummaryPage, aPhoneReportingNoSizeShowsAnEmptyBar)
{
    connectPhone(4 * kGiB, 2 * kGiB);
    // The storage in use is none the phone lists: no sizes at all.
    phone->setDeviceStorage(QStringLiteral("externalStorage"));
    reportPhone(homeInfo());
    auto& shown = open();
    shown.setStorageUI();
    EXPECT_EQ(shown.phoneUseStorage()->text(), QString());
    EXPECT_EQ(shown.phoneTotalStorage()->text(), QString());
    EXPECT_EQ(shown.progressIndicator()->doubleValue(), 0.0);
}

TEST_F(homeSummaryPage, theConnectionEventsLeadFromLoadingToConnectedAndBackToNoPhone)
{
    // As the main view controller reports them to the summary state, which
    // hands them to the page.
    auto& shown = open();
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    const QVariantMap detected{{QStringLiteral("DeviceModel"), QStringLiteral("ZN1")}};
    summary->setFirshShow(QStringLiteral("ZN1"), false);
    summary->firstDetect(detected);
    EXPECT_EQ(shown.phoneDeviceName()->text(), QStringLiteral("ZN1"));
    EXPECT_EQ(shown.phoneDeviceState()->text(), QStringLiteral("Phone connected (Loading data)"));
    EXPECT_FALSE(shown.scHasPhoneView()->isHidden());
    EXPECT_TRUE(shown.phoneViewInfo()->isHidden());

    // Plugged before the mount: the figures wait for it.
    FOTADeviceMgr::sharedFOTADeviceMgr()->setHomeInfo(homeInfo());
    summary->devicePlugged(homeInfo());
    EXPECT_TRUE(shown.phoneViewInfo()->isHidden());
    EXPECT_EQ(shown.phoneDeviceState()->text(), QStringLiteral("Phone connected (Loading data)"));

    connectPhone(4 * kGiB, 2 * kGiB);
    summary->deviceMounted();
    EXPECT_EQ(shown.phoneDeviceState()->text(), QStringLiteral("Connected"));
    EXPECT_FALSE(shown.phoneViewInfo()->isHidden());
    EXPECT_EQ(shown.phoneAndroidVersion()->text(), QStringLiteral("4.4.2"));
    EXPECT_EQ(shown.phoneUseStorage()->text(), QStringLiteral("2 GB used of 4 GB"));
    EXPECT_EQ(shown.openView()->parentWidget(), shown.phoneViewStorage());

    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    summary->deviceUnPlugged();
    EXPECT_FALSE(shown.scNoPhoneView()->isHidden());
    EXPECT_TRUE(shown.scHasPhoneView()->isHidden());
    EXPECT_EQ(shown.scNoPhoneView()->geometry(), QRect(QPoint(0, 0), shown.view()->size()));
    EXPECT_EQ(shown.openView()->parentWidget(), shown.scNoPhoneView()->widget());
}

TEST_F(homeSummaryPage, theLastSyncTextIsAShortDateAndTimeOrNeverInOurLanguage)
{
    const QLocale germany(QLocale::German, QLocale::Germany);
    const LocaleScope german(germany);
    OBLSingleton<QVDateFormateHelper>::replace(std::make_shared<QVDateFormateHelper>(germany));
    connectPhone(4 * kGiB, 2 * kGiB);
    reportPhone(homeInfo());
    struct Case
    {
        QVariant stored;
        QString shown;
        QVariant storedAfter;
    };
    const QString never = QStringLiteral("Never synchronised");
    const QString dateTime = QStringLiteral("2026-03-07 14:05:09");
    const Case cases[] = {
        // Another language's "never": rewritten in ours.
        {QStringLiteral("Nie synchronisiert"), never, never},
        // Ours stays.
        {never, never, never},
        // A stored stamp: the short date of the shared formatter, a blank, the time.
        {dateTime, QStringLiteral("7.3.2026 14:05:09"), dateTime},
        // Nothing stored: "never", and stored so.
        {QVariant(), never, never},
        // A stamp that does not parse reads as nothing.
        {QStringLiteral("sometime last week"), never, never},
    };
    for (const Case& c : cases) {
        if (c.stored.isValid())
            OBLUserDefaults::setObject(kLastSyncKey, c.stored);
        else
            OBLUserDefaults::removeObject(kLastSyncKey);
        auto& shown = open();
        EXPECT_EQ(shown.phoneLastSync()->text(), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(OBLUserDefaults::objectForKey(kLastSyncKey), c.storedAfter) << c.stored.toString().toStdString();
        page.reset();
    }

    // A finished sync's notification refreshes the label.
    auto& shown = open();
    OBLUserDefaults::setObject(kLastSyncKey, dateTime);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE), kSerial));
    EXPECT_EQ(shown.phoneLastSync()->text(), QStringLiteral("7.3.2026 14:05:09"));
}

// The firmware registry files a phone under its encoded USB serial, the
// sync engine the date under the phone's device UUID: the summary shows
// the connected phone's date whatever the registry's name for it.
TEST_F(homeSummaryPage, theLastSyncIsTheConnectedPhonesWhateverTheRegistryCallsIt)
{
    connectPhone(4 * kGiB, 2 * kGiB);
    QVariantMap info = homeInfo();
    info.insert(QStringLiteral("SerialNumber"), QStringLiteral("REGISTRY-NAME-OF-IT"));
    reportPhone(info);
    OBLUserDefaults::setObject(kLastSyncKey, QStringLiteral("2026-03-07 14:05:09"));
    auto& shown = open();
    EXPECT_TRUE(shown.phoneLastSync()->text().endsWith(QStringLiteral(" 14:05:09")))
        << shown.phoneLastSync()->text().toStdString();
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("REGISTRY-NAME-OF-ITkLastSyncDate")));
}

TEST_F(homeSummaryPage, theCarrierDescriptionAndTheNoPhonePanelMoveDownAsTheirTextsWrap)
{
    // Without a phone: the notes panel hangs 17 points lower per wrapped line.
    {
        auto& shown = open();
        const QString longer = QStringLiteral("Connect your phone. ").repeated(12);
        shown.noPhoneDes()->setText(longer);
        shown.viewResize();
        const QRectF description = OBLViewFrame::frame(shown.noPhoneDes());
        const int lines = int(QFontMetricsF(shown.noPhoneDes()->font()).horizontalAdvance(longer) / description.width());
        ASSERT_GE(lines, 1);
        const QRectF notes = OBLViewFrame::frame(shown.nophoneView());
        EXPECT_EQ(notes.y(), std::floor(description.y() + 20 - notes.height() - 17 * lines));
        EXPECT_EQ(notes.x(), 30);
        page.reset();
    }
    // With a phone: from two lines on, the description grows downwards from
    // y 96 and the buttons follow it.
    connectPhone(4 * kGiB, 2 * kGiB);
    reportPhone(homeInfo(true));
    auto& shown = open();
    const QString longer = QStringLiteral("Tap a button below to upgrade or repair. ").repeated(8);
    shown.phoneWQDes()->setText(longer);
    const qreal panelWidth = OBLViewFrame::frame(shown.wequoraWirelessView()).width();
    const int lines = int(QFontMetricsF(shown.phoneWQDes()->font()).horizontalAdvance(longer) / panelWidth);
    ASSERT_GE(lines, 2);
    const qreal updateX = OBLViewFrame::frame(shown.updateButn()).x();
    const qreal repairX = OBLViewFrame::frame(shown.repairButn()).x();
    shown.viewResize();
    const qreal height = 21 * lines + 21;
    EXPECT_EQ(OBLViewFrame::frame(shown.phoneWQDes()).y(), 96 - height);
    EXPECT_EQ(OBLViewFrame::frame(shown.phoneWQDes()).height(), height);
    EXPECT_EQ(OBLViewFrame::frame(shown.updateButn()).topLeft(), QPointF(updateX, 56 - height));
    EXPECT_EQ(OBLViewFrame::frame(shown.repairButn()).topLeft(), QPointF(repairX, 56 - height));
}

// The backup page's last-backup text follows the same rule: another
// language's "never" in ours, anything else as it stands.
TEST(homeSummaryLastBackup, anotherLanguagesNeverReadsInOurs)
{
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QVTransferViewController::changeLastBackupDateToLocalizable(QStringLiteral("Nie synchronisiert")),
              QStringLiteral("Never synchronised"));
    EXPECT_EQ(QVTransferViewController::changeLastBackupDateToLocalizable(QStringLiteral("2026-03-07 14:05")),
              QStringLiteral("2026-03-07 14:05"));
    EXPECT_TRUE(QVTransferViewController::changeLastBackupDateToLocalizable(QString()).isNull());
}
