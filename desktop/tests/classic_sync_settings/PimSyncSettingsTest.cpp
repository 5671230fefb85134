// The older window's contacts, calendar and bookmark settings pages on the
// real sync database, with a stand-in PIM manager offering the modules each
// case names: what they show of the stored option, what they store, and
// that the host hears each change.
#include "ClassicSyncSettingsTestSupport.h"

#include "IPimora.h"
#include "PCBookmarkSyncSettingViewController.h"
#include "PCCalendarSyncSettingViewController.h"
#include "PCComboButton.h"
#include "PCPeopleSyncSettingViewController.h"
#include "VersionNumber.h"

#include <QLabel>

using namespace syncsettings;

namespace {

class pimSyncSettings : public SyncSettingsTest
{
protected:
    void SetUp() override
    {
        SyncSettingsTest::SetUp();
        connectTwoStoragePhone(internalStorageKey);
    }
    template<class Page>
    std::shared_ptr<Page> open()
    {
        auto page = OBLViewController::make<Page>();
        page->setSettingDelegate(&host);
        page->activate();
        return page;
    }
    // The user picks an item of one of the page's combos.
    static void pick(PCComboButton* combo, qint64 item, const std::function<void()>& action)
    {
        combo->selectItemAtIndex(item);
        action();
    }

    Host host;
};

const QString kOutlook = QStringLiteral("Outlook");

} // namespace

TEST_F(pimSyncSettings, theContactsSourceShownIsTheStoredModuleWhereverItsItemIs)
{
    const QString addressBook = VersionNumber().displayAddressbook();
    struct Case
    {
        QSet<int> offered;
        qint64 storedMode;
        QStringList items;
        QString shown;
        qint64 modeAfterFilling;
    };
    const QList<Case> cases{
        {{IPimora::AddressBook, IPimora::OutlookContacts}, 0, {addressBook, kOutlook}, kOutlook, 0},
        {{IPimora::AddressBook, IPimora::OutlookContacts}, 2, {addressBook, kOutlook}, addressBook, 2},
        // The Mac's module missing: Outlook is the first item, and the
        // option names what is shown.
        {{IPimora::OutlookContacts}, 2, {kOutlook}, kOutlook, 0},
        {{IPimora::OutlookContacts}, 0, {kOutlook}, kOutlook, 0},
    };
    for (const Case& c : cases) {
        offerModules(c.offered);
        setOption(3, c.storedMode, 0x20);
        const auto page = open<PCPeopleSyncSettingViewController>();
        EXPECT_EQ(page->syncAppCombo()->comboItems(), c.items) << c.storedMode;
        EXPECT_EQ(page->syncAppCombo()->objectValueOfSelectedItem(), c.shown) << c.storedMode;
        EXPECT_EQ(row(*phone, 3)->syncOption().syncMode(), c.modeAfterFilling) << c.storedMode;
    }
}

TEST_F(pimSyncSettings, withTheMacModuleMissingOutlookAtItemZeroStoresOutlook)
{
    offerModules({IPimora::OutlookContacts, IPimora::OutlookCalendar});
    setOption(3, 2, 0x20);
    const auto contacts = open<PCPeopleSyncSettingViewController>();
    ASSERT_EQ(contacts->syncAppCombo()->objectValueOfSelectedItem(), kOutlook);
    pick(contacts->syncOptionCombo(), 1, [&] { contacts->syncOption(); });
    EXPECT_EQ(storedOption(3).syncMode(), IPimora::OutlookContacts);
    EXPECT_EQ(storedOption(3).syncExternalOption(), 0x40);

    setOption(4, 3, 0x24);
    const auto calendar = open<PCCalendarSyncSettingViewController>();
    pick(calendar->syncAppCombo(), 0, [&] { calendar->syncApp(); });
    EXPECT_EQ(storedOption(4).syncMode(), IPimora::OutlookCalendar);
}

TEST_F(pimSyncSettings, aCalendarOptionShowsItsRangeAndConflictRule)
{
    offerModules({IPimora::Calendar, IPimora::OutlookCalendar});
    setOption(4, 3, 0x24);
    const auto page = open<PCCalendarSyncSettingViewController>();
    EXPECT_EQ(page->syncAppCombo()->indexOfSelectedItem(), 0);
    EXPECT_EQ(page->syncStartCombo()->indexOfSelectedItem(), 1);
    EXPECT_EQ(page->syncOptionCombo()->indexOfSelectedItem(), 0);

    // Another range: one range bit and the conflict bit, the switch on.
    pick(page->syncStartCombo(), 3, [&] { page->syncStart(); });
    EXPECT_EQ(storedOption(4).syncExternalOption(), 0x10 | 0x20);
    EXPECT_EQ(storedOption(4).syncMode(), IPimora::Calendar);
    EXPECT_EQ(storedOption(4).syncON(), 1);
    EXPECT_EQ(host.finished, QList<PCMediaViewController*>{page.get()});

    // No range bit stored: the previous choice stays and is stored.
    setOption(4, 1, 0x80);
    page->activate();
    EXPECT_EQ(page->syncAppCombo()->objectValueOfSelectedItem(), kOutlook);
    EXPECT_EQ(page->syncStartCombo()->indexOfSelectedItem(), 3);
    EXPECT_EQ(page->syncOptionCombo()->indexOfSelectedItem(), 2);
    pick(page->syncOptionCombo(), 2, [&] { page->syncOption(); });
    EXPECT_EQ(storedOption(4).syncExternalOption(), 0x10 | 0x80);
    EXPECT_EQ(storedOption(4).syncMode(), IPimora::OutlookCalendar);
}

TEST_F(pimSyncSettings, aContactsConflictRuleStoresExactlyOneBitAndTellsTheHost)
{
    offerModules({IPimora::AddressBook, IPimora::OutlookContacts});
    setOption(3, 2, 0x20 | 0x04 | 0x80);
    const auto page = open<PCPeopleSyncSettingViewController>();
    EXPECT_FALSE(page->syncOptionCombo()->isHidden());
    pick(page->syncOptionCombo(), 2, [&] { page->syncOption(); });
    EXPECT_EQ(storedOption(3).syncExternalOption(), 0x80);
    EXPECT_EQ(storedOption(3).syncON(), 1);
    EXPECT_EQ(host.finished.size(), 1);
    EXPECT_FALSE(page->isAdjusted());
}

TEST_F(pimSyncSettings, withoutASourceTheContactsPageOffersNothingAndHidesItsConflictRule)
{
    offerModules({});
    const auto page = open<PCPeopleSyncSettingViewController>();
    EXPECT_EQ(page->syncAppCombo()->numberOfItems(), 0);
    EXPECT_FALSE(page->syncAppCombo()->isEnabled());
    EXPECT_TRUE(page->syncOptionCombo()->isHidden());
    EXPECT_TRUE(page->titleOptionField()->isHidden());
}

// The browser shown is the one a sync uses; the phone's name and the
// browser's folder fill the page's line.
TEST_F(pimSyncSettings, aBookmarkModeNoBrowserMatchesShowsTheFirstAndUsesIt)
{
    offerModules({IPimora::ChromeBookmarks, IPimora::FirefoxBookmarks});
    setOption(6, 4, 0);
    const auto page = open<PCBookmarkSyncSettingViewController>();
    EXPECT_EQ(page->syncAppCombo()->comboItems(), (QStringList{QStringLiteral("Chrome"), QStringLiteral("Firefox")}));
    EXPECT_EQ(page->syncAppCombo()->indexOfSelectedItem(), 0);
    EXPECT_EQ(row(*phone, 6)->syncOption().syncMode(), IPimora::ChromeBookmarks);
    EXPECT_TRUE(page->noticeField()->isHidden());
    EXPECT_EQ(page->titleField()->text(), QStringLiteral("Bookmarks"));
    const QString line = page->titleAppField()->text();
    EXPECT_TRUE(line.contains(phone->deviceName())) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("../Zelto bookmarks"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('['))) << line.toStdString();

    pick(page->syncAppCombo(), 1, [&] { page->syncApp(); });
    EXPECT_EQ(storedOption(6).syncMode(), IPimora::FirefoxBookmarks);
    EXPECT_EQ(storedOption(6).syncON(), 1);
    EXPECT_EQ(host.finished.size(), 1);
}

TEST_F(pimSyncSettings, withoutAPhoneNothingIsFilledNorWritten)
{
    offerModules({IPimora::AddressBook});
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    const auto page = open<PCPeopleSyncSettingViewController>();
    EXPECT_EQ(page->syncAppCombo()->numberOfItems(), 0);
    page->ok();
    EXPECT_EQ(storedOption(3).syncON(), 0);
    EXPECT_EQ(host.finished.size(), 1);
}
