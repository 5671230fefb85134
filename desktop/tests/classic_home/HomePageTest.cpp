// The Home page: the first child by the phone's situation, the row buttons
// in step with the shown child, its switches as Back steps (passed over
// while no phone is ready), the PIM pages over the whole page, and the
// weekly firmware-version check with its box.
#include "ClassicHomeTestSupport.h"

#include "OBLLocalization.h"
#include "OBLTestGate.h"
#include "PCBackgroundView.h"
#include "PCBookmarkSyncSettingViewController.h"
#include "PCCalendarSyncSettingViewController.h"
#include "PCDeviceMediaData.h"
#include "PCHomeViewController.h"
#include "PCPeopleSyncSettingViewController.h"
#include "PCSummaryViewController.h"
#include "PCSyncSettingsViewController.h"
#include "PCTitleButton.h"
#include "PCTransferViewController.h"

#include <QWidget>

using namespace classichome;

namespace {

const QString lastCheckKey = QStringLiteral("kCheckDeviceVersionForDevice");

QVariantMap carrier(const QString& serial, const QString& name, int status)
{
    return {{QStringLiteral("SerialNumber"), serial}, {QStringLiteral("DeviceName"), name},
            {QStringLiteral("Status"), QString::number(status)}};
}

QString upgradeMessage(const QString& names)
{
    return QStringLiteral("An upgrade is available for your %1. Plug in your phone to upgrade it.").arg(names);
}

QString shownClass(const PCHomeViewController& page)
{
    const PCMediaViewController* shown = page.activeViewController();
    return shown ? QString::fromLatin1(shown->metaObject()->className()) : QString();
}

// Which row button is in state 1: "S", "T", "Y" (sync setting) or "" for none.
QString highlighted(const PCHomeViewController& page)
{
    QString marks;
    if (page.summaryButn()->controlState() == 1)
        marks += u'S';
    if (page.transferButn()->controlState() == 1)
        marks += u'T';
    if (page.syncSettingButn()->controlState() == 1)
        marks += u'Y';
    return marks;
}

} // namespace

class HomePageTest : public ClassicHomeTest
{
protected:
    std::shared_ptr<PCHomeViewController> open(bool newDevice = false)
    {
        auto page = OBLViewController::make<PCHomeViewController>();
        page->view()->resize(1000, 640);
        page->view()->show();
        QCoreApplication::processEvents();
        page->setIsNewDevice(newDevice);
        page->setEnableCapitalButn(true);
        page->restoreView();
        page->activate();
        settle();
        return page;
    }
};

TEST_F(HomePageTest, theFirstChildFollowsThePhonesSituation)
{
    const struct
    {
        bool phone;
        bool newDevice;
        const char* child;
        const char* button;
    } cases[] = {
        {false, false, "PCSummaryViewController", "S"},
        {true, false, "PCSummaryViewController", "S"},
        {true, true, "PCTransferViewController", "T"},
    };
    for (const auto& c : cases) {
        if (c.phone)
            connectPhone();
        else
            disconnectPhone();
        const auto page = open(c.newDevice);
        EXPECT_EQ(shownClass(*page), QLatin1String(c.child)) << c.child << c.newDevice;
        EXPECT_EQ(highlighted(*page), QLatin1String(c.button)) << c.child << c.newDevice;
        EXPECT_TRUE(page->activeViewController()->isActive());
        EXPECT_TRUE(page->activeViewController()->view()->isVisibleTo(page->view()));
        // The child fills the content area, under the row buttons.
        EXPECT_EQ(page->activeViewController()->view()->parentWidget(), page->homeView());
        // Without a ready phone the Transfer and Sync-setting buttons hide.
        EXPECT_EQ(page->transferButn()->isVisibleTo(page->view()), c.phone);
        EXPECT_EQ(page->syncSettingButn()->isVisibleTo(page->view()), c.phone);
        EXPECT_EQ(navigation()->canUndo(), false) << "activation records no Back step";
    }
}

TEST_F(HomePageTest, settingsTransferSettingsThenBackTwiceWalksTheChildrenBack)
{
    connectPhone();
    const auto page = open();
    page->syncSetting();
    settle();
    page->deviceTransfer();
    settle();
    page->syncSetting();
    settle();
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    EXPECT_EQ(highlighted(*page), QStringLiteral("Y"));
    // The row button of the shown child only restores it: no Back step.
    const int steps = navigation()->groupCount();
    page->syncSetting();
    settle();
    EXPECT_EQ(navigation()->groupCount(), steps);

    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCTransferViewController"));
    EXPECT_EQ(highlighted(*page), QStringLiteral("T"));
    EXPECT_TRUE(page->activeViewController()->view()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->container().child(PCModuleContainer::SyncSettings)->view()->isVisibleTo(page->view()));
    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    EXPECT_EQ(highlighted(*page), QStringLiteral("Y"));
    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSummaryViewController"));

    // Leaving the page releases its children and its Back steps.
    page->deactivate();
    EXPECT_EQ(page->activeViewController(), nullptr);
    EXPECT_EQ(page->summaryViewcontroller(), nullptr);
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(HomePageTest, backWithoutAPhonePassesOverTheHomeSteps)
{
    connectPhone();
    const auto page = open();
    page->syncSetting();
    settle();
    page->deviceTransfer();
    settle();
    page->summaryAction();
    settle();
    ASSERT_EQ(navigation()->groupCount(), 3);
    disconnectPhone();
    back(*page);
    settle();
    // Every step undone, none shown but the last, which no step follows.
    EXPECT_FALSE(navigation()->canUndo());
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSummaryViewController"));
}

TEST_F(HomePageTest, thePIMPagesCoverTheWholePageAndBackReturnsToTheSettings)
{
    connectPhone();
    const auto page = open();
    page->syncSetting();
    settle();
    const struct
    {
        qint32 storageType;
        const char* pageClass;
    } cases[] = {{3, "PCPeopleSyncSettingViewController"},
                 {4, "PCCalendarSyncSettingViewController"},
                 {6, "PCBookmarkSyncSettingViewController"}};
    for (const auto& c : cases) {
        page->moreMediaDetail(std::make_shared<PCDeviceMediaData>(c.storageType));
        settle();
        PCMediaViewController* detail = page->activeViewController();
        ASSERT_TRUE(detail);
        EXPECT_EQ(shownClass(*page), QLatin1String(c.pageClass));
        // Over the page's own view, the row buttons' strip included.
        EXPECT_EQ(detail->view()->parentWidget(), page->view());
        EXPECT_EQ(detail->view()->geometry(), page->view()->rect());
        EXPECT_TRUE(detail->view()->geometry().contains(page->groupView()->geometry()));
        EXPECT_TRUE(detail->isActive());
        EXPECT_EQ(static_cast<PCContentSyncViewController*>(detail)->settingDelegate(),
                  static_cast<PCMediaSettingDelegate*>(page.get()));
        EXPECT_EQ(highlighted(*page), QStringLiteral("Y"));
        back(*page);
        EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController")) << c.pageClass;
        page->updateBackState(0);
    }
    // Other categories, or a request while another child shows, open nothing.
    page->moreMediaDetail(std::make_shared<PCDeviceMediaData>(1));
    settle();
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    page->deviceTransfer();
    settle();
    page->moreMediaDetail(std::make_shared<PCDeviceMediaData>(3));
    settle();
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCTransferViewController"));
    // An unknown group does nothing.
    const int steps = navigation()->groupCount();
    page->switchGroup(5);
    settle();
    EXPECT_EQ(navigation()->groupCount(), steps);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCTransferViewController"));
}

TEST_F(HomePageTest, theWeeklyCheckRunsAfterSevenDaysWithoutACarrierPhone)
{
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList(
        {carrier(QStringLiteral("SN1"), QStringLiteral("Pavo"), 20), carrier(QStringLiteral("SN2"), QStringLiteral("Lyra"), 1)});
    const auto firmware = FOTAManager::sharedFOTAManager();
    const QString box = upgradeMessage(QStringLiteral("Pavo"));
    presenter->answer(box, 1);
    const struct
    {
        const char* name;
        std::optional<qint64> daysAgo;
        int mode;
        bool checks;
        bool renews;
        bool box;
    } cases[] = {
        {"no date", std::nullopt, FOTADeviceMgr::OsModeNone, true, false, false},
        {"six days", 6, FOTADeviceMgr::OsModeNone, false, false, false},
        {"eight days", 8, FOTADeviceMgr::OsModeNone, true, true, true},
        {"a carrier phone attached", 8, FOTADeviceMgr::OsModeNormal, false, false, false},
    };
    for (const auto& c : cases) {
        const QDateTime now = clock->wallTime();
        OBLUserDefaults::removeObject(lastCheckKey);
        if (c.daysAgo)
            OBLUserDefaults::setObject(lastCheckKey, now.addDays(-*c.daysAgo));
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(c.mode);
        const int starts = firmware->startCount();
        const size_t shown = boxes().size();
        const auto page = open();
        EXPECT_EQ(firmware->startCount() - starts, c.checks ? 1 : 0) << c.name;
        if (c.checks) {
            EXPECT_EQ(firmware->sessions(), (QList<std::pair<QString, int>>{{QStringLiteral("SN1"), 1},
                                                                             {QStringLiteral("SN2"), 1}}))
                << c.name;
        }
        const QDateTime stored = OBLUserDefaults::objectForKey(lastCheckKey).toDateTime();
        if (c.renews)
            EXPECT_EQ(stored, now) << c.name;
        else if (c.daysAgo)
            EXPECT_EQ(stored, now.addDays(-*c.daysAgo)) << c.name;
        else
            EXPECT_FALSE(stored.isValid()) << c.name;
        ASSERT_EQ(boxes().size() - shown, c.box ? 1u : 0u) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes().back().key, box);
            EXPECT_EQ(boxes().back().title, QStringLiteral("Upgrade available"));
        }
        while (firmware->operationCount() != 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST_F(HomePageTest, aWorkingFirmwareManagerQueuesNothingButTheBoxStillShows)
{
    // The step ends on the manager's thread after the test let it go: it
    // shares the gate, which lives until the step is done with it.
    const auto gate = std::make_shared<OBLTestGate>();
    const auto firmware = FOTAManager::sharedFOTAManager();
    class HeldStep : public FOTAOperation
    {
    public:
        HeldStep(const QString& serial, int step, std::shared_ptr<OBLTestGate> gate)
            : FOTAOperation(serial, step), m_gate(std::move(gate))
        {
        }

    protected:
        void main() override { m_gate->pass(); }

    private:
        std::shared_ptr<OBLTestGate> m_gate;
    };
    firmware->setOperationFactory([gate](const QString& serial, int step, const QVariantMap&) {
        return std::make_shared<HeldStep>(serial, step, gate);
    });
    firmware->resetTask({}, {}, nullptr);
    firmware->addSession(QStringLiteral("BUSY"), FOTAManager::StepCheckIn);
    ASSERT_TRUE(firmware->start());
    gate->waitEntered();

    FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList({carrier(QStringLiteral("SN1"), QStringLiteral("Pavo"), 20)});
    const QDateTime stored = clock->wallTime().addDays(-8);
    OBLUserDefaults::setObject(lastCheckKey, stored);
    presenter->answer(upgradeMessage(QStringLiteral("Pavo")), 1);
    const auto page = open();
    EXPECT_EQ(firmware->startCount(), 1);
    EXPECT_EQ(firmware->sessions(), (QList<std::pair<QString, int>>{{QStringLiteral("BUSY"), 1}}));
    EXPECT_EQ(OBLUserDefaults::objectForKey(lastCheckKey).toDateTime(), stored);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().key, upgradeMessage(QStringLiteral("Pavo")));
    gate->open();
}

TEST_F(HomePageTest, namesReachingTheCutShowThreeDotsAndTheFullListAsToolTip)
{
    // Ten points a character: "AAAAAAAAAA" is 100 points wide.
    const FixedTextMeasure measure(10);
    auto phones = [](const QStringList& names, int status = 20) {
        QVariantList rows;
        for (int i = 0; i < names.size(); ++i)
            rows.append(carrier(QStringLiteral("SN%1").arg(i), names.at(i), status));
        return rows;
    };
    // Names of 59 characters: one joined is 590 points, two joined with ","
    // 1190 (still below 1191), three 1790.
    const QString a = QString(59, u'a');
    const QString b = QString(59, u'b');
    const QString c = QString(59, u'c');
    const QString d = QString(59, u'd');
    const struct
    {
        const char* name;
        QVariantList devices;
        std::optional<QString> message;
        QString toolTip;
    } cases[] = {
        {"none waiting", phones({a, b}, 1), std::nullopt, {}},
        {"three fit", phones({a, b, c}), upgradeMessage(a + QStringLiteral(", ") + b + QStringLiteral(", ") + c), {}},
        {"the fourth is cut", phones({a, b, c, d}),
         upgradeMessage(a + QStringLiteral(", ") + b + QStringLiteral(", ") + c + QStringLiteral("...")),
         upgradeMessage(QStringList{a, b, c, d}.join(QStringLiteral(", ")))},
    };
    for (const auto& c : cases) {
        const auto prompt = PCHomeViewController::upgradePrompt(c.devices);
        ASSERT_EQ(prompt.has_value(), c.message.has_value()) << c.name;
        if (!prompt)
            continue;
        EXPECT_EQ(prompt->message, *c.message) << c.name;
        EXPECT_EQ(prompt->cut, !c.toolTip.isEmpty()) << c.name;
        EXPECT_EQ(prompt->toolTip, c.toolTip) << c.name;
        EXPECT_EQ(prompt->title, QStringLiteral("Upgrade available"));
    }

    // The box is the cut message, under its own text as key.
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWQDeviceList(cases[2].devices);
    presenter->answer(*cases[2].message, 0);
    const auto page = OBLViewController::make<PCHomeViewController>();
    page->dlShowMessageBox();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().text, *cases[2].message);
}

TEST_F(HomePageTest, rowButtonsAreAtLeastAHundredPointsWideAndTwentyApart)
{
    connectPhone();
    const auto page = open();
    for (PCTitleButton* button : {page->summaryButn(), page->transferButn(), page->syncSettingButn()})
        EXPECT_GE(button->width(), 100);
    EXPECT_EQ(page->transferButn()->x(), page->summaryButn()->x() + page->summaryButn()->width() + 20);
    EXPECT_EQ(page->syncSettingButn()->x(), page->transferButn()->x() + page->transferButn()->width() + 20);
    // The capital buttons follow enableCapitalButn.
    page->enableCapitalButn(false);
    EXPECT_FALSE(page->transferButn()->isEnabled());
    EXPECT_FALSE(page->syncSettingButn()->isEnabled());
    EXPECT_FALSE(page->acceptDrop());
}

TEST_F(HomePageTest, theTransferButtonKeepsOneNameFromReadyToMounted)
{
    const QString name = OBLLocalization::localizedString(QStringLiteral("TRANSFER_And_BACKUP_Capital"));
    ASSERT_EQ(name, QStringLiteral("Transfer & Backup"));
    connectPhone();
    // Ready, not yet mounted: the phone is listed but cannot be asked yet.
    phone->setDeviceState(2);
    const auto page = open();
    ASSERT_TRUE(page->transferButn()->isVisibleTo(page->view()));
    EXPECT_EQ(page->transferButn()->text(), name);
    for (const int state : {3, 2, 3}) {
        SCOPED_TRACE(state);
        phone->setDeviceState(state);
        page->canShowCapitalButn();
        EXPECT_EQ(page->transferButn()->text(), name);
        EXPECT_EQ(page->syncSettingButn()->x(), page->transferButn()->x() + page->transferButn()->width() + 20);
    }
}

TEST_F(HomePageTest, theShownChildsRowButtonIsDrawnInTheHighlightColour)
{
    connectPhone();
    const auto page = open();
    page->deviceTransfer();
    settle();
    const QImage shot = page->view()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QRgb highlight = PCTitleButton::defaultHighlightColor().rgb() & 0xffffff;
    const auto highlightPixels = [&](const PCTitleButton* button) {
        int count = 0;
        const QRect area = button->geometry().translated(page->groupView()->pos());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += (shot.pixel(x, y) & 0xffffff) == highlight;
        return count;
    };
    EXPECT_GT(highlightPixels(page->transferButn()), 10);
    EXPECT_EQ(highlightPixels(page->summaryButn()), 0);
    EXPECT_EQ(highlightPixels(page->syncSettingButn()), 0);
    // The strip behind the buttons is white.
    const QPoint strip = page->groupView()->geometry().topRight() + QPoint(-5, 5);
    EXPECT_EQ(shot.pixel(strip) & 0xffffff, 0xffffffu);
}
