// The weekly firmware-version check the Home pages start, on a manual
// clock: its seven-day edge, the run without a stored date, and the upgrade
// prompt with its short and cut lists of phones.
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "OBLManualClock.h"
#include "OBLUserDefaults.h"
#include "RoutingTestSupport.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QVariantMap>

using namespace routingtest;

namespace {

const QString lastCheckKey = QStringLiteral("kCheckDeviceVersionForDevice");
const QString promptKey = QStringLiteral("Upgrade_available");

QVariantMap phone(const QString& serial, const QString& name, int status)
{
    return {{QStringLiteral("SerialNumber"), serial}, {QStringLiteral("DeviceName"), name},
            {QStringLiteral("Status"), status}};
}

// A name about 500 points wide in the prompt's font: two of them joined
// stay below the prompt's 1368 points, three reach it.
QString wideName(const QString& stem)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    QString name = stem;
    while (metrics.horizontalAdvance(name) < 500)
        name += u'W';
    return name;
}

QString upgradeMessage(const QStringList& names)
{
    return QStringLiteral("An upgrade is available for your %1. Plug in your phone to upgrade it.")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace

class WeeklyFirmwareCheckTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        clock = std::make_shared<OBLManualClock>(QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
        OBLSingleton<OBLClock>::replace(clock);
        FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList(
            {phone(QStringLiteral("SN1"), QStringLiteral("Pavo"), 20), phone(QStringLiteral("SN2"), QStringLiteral("Lyra"), 0)});
        presenter->answer(promptKey, 1);
    }

    // Lets the prompt's delay pass.
    void passPromptDelay()
    {
        clock->advance(std::chrono::milliseconds(20));
        drainMainThread();
    }

    std::shared_ptr<OBLManualClock> clock;
};

TEST_F(WeeklyFirmwareCheckTest, checksOnlyOnceSevenDaysHavePassed)
{
    const auto firmware = FOTAManager::sharedFOTAManager();
    const struct
    {
        qint64 secondsAgo;
        bool checks;
    } cases[] = {{604800, false}, {604801, true}, {60, false}};
    for (const auto& c : cases) {
        const QDateTime now = clock->wallTime();
        const QDateTime stored = now.addSecs(-c.secondsAgo);
        OBLUserDefaults::setObject(lastCheckKey, stored);
        const int startsBefore = firmware->startCount();
        const size_t promptsBefore = presenter->requests().size();
        split()->weeklyCheckDeviceVersion();
        passPromptDelay();
        EXPECT_EQ(firmware->startCount() - startsBefore, c.checks ? 1 : 0) << c.secondsAgo;
        EXPECT_EQ(presenter->requests().size() - promptsBefore, c.checks ? 1u : 0u) << c.secondsAgo;
        EXPECT_EQ(OBLUserDefaults::objectForKey(lastCheckKey).toDateTime(), c.checks ? now : stored) << c.secondsAgo;
        if (c.checks) {
            EXPECT_EQ(firmware->sessions(), (QList<std::pair<QString, int>>{{QStringLiteral("SN1"), 1},
                                                                             {QStringLiteral("SN2"), 1}}));
        }
    }
}

TEST_F(WeeklyFirmwareCheckTest, withoutAStoredDateItChecksButNeitherWritesNorPrompts)
{
    ASSERT_FALSE(OBLUserDefaults::contains(lastCheckKey));
    // Through the Home page, with no phone in update or bootloader mode.
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,NODE")));
    passPromptDelay();
    EXPECT_EQ(FOTAManager::sharedFOTAManager()->startCount(), 1);
    EXPECT_EQ(FOTAManager::sharedFOTAManager()->sessions().size(), 2);
    EXPECT_FALSE(OBLUserDefaults::contains(lastCheckKey));
    EXPECT_TRUE(presenter->requests().empty());

    // A phone in update mode: the Home pages start no check.
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeUpdate);
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,NODE")));
    EXPECT_EQ(FOTAManager::sharedFOTAManager()->startCount(), 1);
}

TEST_F(WeeklyFirmwareCheckTest, thePromptNamesThePhonesWithAnUpgradeAfterItsDelay)
{
    const QString a = wideName(QStringLiteral("Alpha "));
    const QString b = wideName(QStringLiteral("Bravo "));
    const QString c = wideName(QStringLiteral("Charlie "));
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList(
        {phone(QStringLiteral("SN1"), a, 20), phone(QStringLiteral("SN0"), QStringLiteral("Old"), 3),
         phone(QStringLiteral("SN2"), b, 20), phone(QStringLiteral("SN3"), c, 20)});
    OBLUserDefaults::setObject(lastCheckKey, clock->wallTime().addDays(-8));
    split()->weeklyCheckDeviceVersion();
    drainMainThread();
    EXPECT_TRUE(presenter->requests().empty()) << "shown only once the delay has passed";
    passPromptDelay();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, promptKey);
    EXPECT_EQ(requests.front().title, QStringLiteral("Upgrade available"));
    // Three wide names: measured only when a fourth comes, so all are named.
    EXPECT_EQ(requests.front().text, upgradeMessage({a, b, c}));
}

TEST_F(WeeklyFirmwareCheckTest, tooManyWideNamesAreCutWithEveryPhoneInTheToolTip)
{
    const QStringList names{wideName(QStringLiteral("Alpha ")), wideName(QStringLiteral("Bravo ")),
                            wideName(QStringLiteral("Charlie ")), QStringLiteral("Delta")};
    QVariantList rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(phone(QStringLiteral("SN%1").arg(i), names.at(i), 20));

    const auto prompt = QVMediaSplitViewController::upgradePrompt(rows);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->cut);
    EXPECT_EQ(prompt->style, 2);
    EXPECT_EQ(prompt->message, upgradeMessage({names.at(0), names.at(1), names.at(2), QStringLiteral("...")}));
    EXPECT_EQ(prompt->toolTip, upgradeMessage(names));
    EXPECT_EQ(prompt->okButnTitle, QStringLiteral("Cancel"));

    FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList(rows);
    split()->dlShowMessageBox();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, promptKey);
    EXPECT_EQ(requests.front().text, prompt->message);

    // Short names: all named, plain box; none with an upgrade: no box.
    const auto plain = QVMediaSplitViewController::upgradePrompt(
        {phone(QStringLiteral("S1"), QStringLiteral("Pavo"), 20), phone(QStringLiteral("S2"), QStringLiteral("Lyra"), 20),
         phone(QStringLiteral("S3"), QStringLiteral("Vela"), 20), phone(QStringLiteral("S4"), QStringLiteral("Ara"), 20)});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->cut);
    EXPECT_EQ(plain->style, 1);
    EXPECT_EQ(plain->message, upgradeMessage({QStringLiteral("Pavo"), QStringLiteral("Lyra"), QStringLiteral("Vela"),
                                              QStringLiteral("Ara")}));
    EXPECT_FALSE(QVMediaSplitViewController::upgradePrompt({phone(QStringLiteral("S1"), QStringLiteral("Pavo"), 7)}));
}
