// The contacts, calendar and bookmarks sync-setting pages over the test
// Pimora bundle and a scripted phone with its real sync database: what each
// page offers and selects from the phone's row, what a choice stores in the
// deviceSync table, the lock while a phone sync is queued, and the way back
// Home when the phone goes.
#include "HomePimTestSupport.h"
#include "QueueTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTaskQueue.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "PathTakingMainView.h"
#include "QVSyncSettingBookmarkViewController.h"
#include "QVSyncSettingCalendarViewController.h"
#include "QVSyncSettingContactViewController.h"
#include "QVViewPathMgr.h"
#include "VersionNumber.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <mutex>

using namespace homepim;

namespace {

using Contacts = QVSyncSettingContactViewController;
using Calendar = QVSyncSettingCalendarViewController;
using Bookmarks = QVSyncSettingBookmarkViewController;

template<class Page>
std::shared_ptr<Page> openPage()
{
    auto page = OBLViewController::make<Page>();
    page->view()->resize(640, 560);
    return page;
}

QStringList entries(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

// The user picks an entry, as the list reports it.
void choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

} // namespace

class desktopSyncSettingPages : public PimHomeTest
{
protected:
    void SetUp() override
    {
        PimHomeTest::SetUp();
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<PathTakingMainView>());
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), [this](const OBLNotification& n) {
                const std::scoped_lock lock(m_mutex);
                if (const bool* on = std::any_cast<bool>(&n.object()))
                    m_buttonStates.append(*on);
            });
    }

    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
        OBLSingleton<QVMainViewController>::reset();
        PimHomeTest::TearDown();
    }

    QList<bool> buttonStates()
    {
        const std::scoped_lock lock(m_mutex);
        return m_buttonStates;
    }

private:
    std::mutex m_mutex;
    QList<bool> m_buttonStates;
    OBLNotificationCenter::ObserverId m_observer{};
};

TEST_F(desktopSyncSettingPages, contactsOfferBothApplicationsAndTheChoiceIsStoredInTheDeviceSyncRow)
{
    offerModules(QStringLiteral("2,0"));
    const PCSyncDevicePtr phone = connectPhone();
    setRow(phone, kContactsRow, IPimora::OutlookContacts, QVSyncSettingPIMViewController::conflictComputer);
    const auto page = openPage<Contacts>();

    EXPECT_EQ(page->lblTitle()->text(), QStringLiteral("Contacts"));
    EXPECT_TRUE(page->ckbSync()->ckbTitle()->text().endsWith(QStringLiteral(" Zelto Z1")));
    EXPECT_EQ(entries(page->ddlSyncApp()), (QStringList{VersionNumber().displayAddressbook(), QStringLiteral("Outlook")}));
    // The stored Outlook is shown, with the computer winning conflicts.
    EXPECT_EQ(page->ddlSyncApp()->currentText(), QStringLiteral("Outlook"));
    EXPECT_EQ(page->ddlSyncOption()->currentIndex(), 1);
    EXPECT_TRUE(page->ddlSyncOption()->isVisibleTo(page->view()));
    EXPECT_TRUE(page->ddlSyncApp()->isEnabled());

    choose(page->ddlSyncApp(), 0);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::AddressBook);
    choose(page->ddlSyncApp(), 1);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::OutlookContacts);
    EXPECT_EQ(storedOption(kContactsRow).syncExternalOption(), QVSyncSettingPIMViewController::conflictComputer);
    // The check box decides in the end, and the sync button hears it.
    EXPECT_EQ(storedOption(kContactsRow).syncON(), 0);
    QTest::mouseClick(page->ckbSync()->ckb(), Qt::LeftButton);
    EXPECT_EQ(storedOption(kContactsRow).syncON(), 1);
    EXPECT_EQ(buttonStates(), QList<bool>{true});
    choose(page->ddlSyncOption(), 2);
    EXPECT_EQ(storedOption(kContactsRow).syncExternalOption(), QVSyncSettingPIMViewController::conflictPhone);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::OutlookContacts);
}

TEST_F(desktopSyncSettingPages, calendarOptionThirtySixShowsTwoWeeksAndTheFirstConflictEntry)
{
    offerModules(QStringLiteral("3,1"));
    const PCSyncDevicePtr phone = connectPhone();
    setRow(phone, kCalendarRow, IPimora::Calendar, 36);
    const auto page = openPage<Calendar>();

    EXPECT_EQ(entries(page->ddlSource()), (QStringList{VersionNumber().displayiCal(), QStringLiteral("Outlook")}));
    EXPECT_EQ(page->ddlSource()->currentIndex(), 0);
    EXPECT_EQ(page->ddlSyncStart()->count(), 4);
    EXPECT_EQ(page->ddlSyncStart()->currentIndex(), 1);
    EXPECT_EQ(page->ddlSyncStart()->currentText(), QStringLiteral("Two weeks ago"));
    EXPECT_EQ(page->ddlOpt()->currentIndex(), 0);
    EXPECT_EQ(page->ddlOpt()->currentText(), QStringLiteral("The most recent change wins"));

    // A year back, the phone winning: both bits replace the old ones.
    choose(page->ddlSyncStart(), 3);
    EXPECT_EQ(storedOption(kCalendarRow).syncExternalOption(), 16 | 32);
    choose(page->ddlOpt(), 2);
    EXPECT_EQ(storedOption(kCalendarRow).syncExternalOption(), 16 | 128);
    choose(page->ddlSource(), 1);
    EXPECT_EQ(storedOption(kCalendarRow).syncMode(), IPimora::OutlookCalendar);
}

// Outlook alone stands first: the module shown is the one stored, never
// the module of the position it took.
TEST_F(desktopSyncSettingPages, outlookAloneIsShownAndSavedAsOutlook)
{
    offerModules(QStringLiteral("0,1"));
    const PCSyncDevicePtr phone = connectPhone();
    setRow(phone, kContactsRow, IPimora::AddressBook, 32);
    setRow(phone, kCalendarRow, IPimora::Calendar, 36);

    const auto contacts = openPage<Contacts>();
    EXPECT_EQ(entries(contacts->ddlSyncApp()), QStringList{QStringLiteral("Outlook")});
    EXPECT_EQ(contacts->ddlSyncApp()->currentText(), QStringLiteral("Outlook"));
    EXPECT_EQ(phone->deviceMediaDataArray().at(kContactsRow)->syncOption().syncMode(), IPimora::OutlookContacts);
    choose(contacts->ddlSyncOption(), 1);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::OutlookContacts);
    choose(contacts->ddlSyncApp(), 0);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::OutlookContacts);

    const auto calendar = openPage<Calendar>();
    EXPECT_EQ(entries(calendar->ddlSource()), QStringList{QStringLiteral("Outlook")});
    choose(calendar->ddlSource(), 0);
    EXPECT_EQ(storedOption(kCalendarRow).syncMode(), IPimora::OutlookCalendar);
}

TEST_F(desktopSyncSettingPages, withoutABundleNoPageOffersAnApplication)
{
    useEmptyPlugInsFolder();
    touch(homePath() + QStringLiteral("/Library/Safari/Bookmarks.plist"));
    const PCSyncDevicePtr phone = connectPhone();

    const auto contacts = openPage<Contacts>();
    EXPECT_EQ(contacts->ddlSyncApp()->count(), 0);
    EXPECT_FALSE(contacts->ddlSyncOption()->isVisibleTo(contacts->view()));
    EXPECT_FALSE(contacts->lblOption()->isVisibleTo(contacts->view()));
    const auto calendar = openPage<Calendar>();
    EXPECT_EQ(calendar->ddlSource()->count(), 0);
    EXPECT_TRUE(calendar->ddlOpt()->isVisibleTo(calendar->view()));
    const auto bookmarks = openPage<Bookmarks>();
    EXPECT_EQ(bookmarks->ddlSyncApp()->count(), 0);

    // A choice saved with nothing offered keeps the stored modes.
    choose(contacts->ddlSyncOption(), 2);
    EXPECT_EQ(storedOption(kContactsRow).syncMode(), IPimora::AddressBook);
    EXPECT_EQ(storedOption(kContactsRow).syncExternalOption(), 128);
}

TEST_F(desktopSyncSettingPages, browsersAreOfferedWhereTheirFilesAreAndTheOneShownIsTheOneUsed)
{
    offerModules(QStringLiteral("4,5,6"));
    touch(homePath() + QStringLiteral("/Library/Safari/Bookmarks.plist"));
    touch(homePath() + QStringLiteral("/.config/google-chrome/Default/Preferences"));
    const PCSyncDevicePtr phone = connectPhone();
    setRow(phone, kBookmarksRow, IPimora::FirefoxBookmarks, 0);
    const auto page = openPage<Bookmarks>();

    EXPECT_TRUE(page->ckbSync()->ckbTitle()->text().contains(QStringLiteral("Zelto Z1")));
    EXPECT_TRUE(page->ckbSync()->ckbTitle()->text().contains(QStringLiteral("../Zelto bookmarks")));
    EXPECT_EQ(entries(page->ddlSyncApp()), (QStringList{QStringLiteral("Safari"), QStringLiteral("Chrome")}));
    EXPECT_EQ(page->ddlSyncApp()->currentIndex(), 0);
    // Firefox, stored, is not offered: the browser shown is the one a sync uses.
    EXPECT_EQ(phone->deviceMediaDataArray().at(kBookmarksRow)->syncOption().syncMode(), IPimora::SafariBookmarks);
    EXPECT_FALSE(page->lblNotice()->isVisibleTo(page->view()));

    choose(page->ddlSyncApp(), 1);
    EXPECT_EQ(storedOption(kBookmarksRow).syncMode(), IPimora::ChromeBookmarks);

    // Firefox's profile folder through the plug-in's own setting.
    QDir().mkpath(homePath() + QStringLiteral("/firefox-profile"));
    QSettings().setValue(QStringLiteral("Foxlet/FirefoxProfile"), homePath() + QStringLiteral("/firefox-profile"));
    const auto again = openPage<Bookmarks>();
    EXPECT_EQ(entries(again->ddlSyncApp()).last(), QStringLiteral("Firefox"));
    EXPECT_EQ(again->ddlSyncApp()->currentText(), QStringLiteral("Chrome"));
}

TEST_F(desktopSyncSettingPages, aQueuedPhoneSyncLocksTheControlsUntilItFinishes)
{
    offerModules(QStringLiteral("2,0"));
    connectPhone();
    auto gate = std::make_shared<queuetest::Gate>();
    auto sync = std::make_shared<queuetest::GatedTask>(200, gate);
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(sync);
    const auto page = openPage<Contacts>();
    EXPECT_FALSE(page->ckbSync()->isEnabled());
    EXPECT_FALSE(page->ddlSyncApp()->isEnabled());
    EXPECT_FALSE(page->ddlSyncOption()->isEnabled());

    gate->open();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(queuetest::spinUntil([] { return !QVSyncSettingPIMViewController::isSync(); }));
    page->notifySyncFinished(OBLNotification(QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED)));
    EXPECT_TRUE(queuetest::spinUntil([&] { return page->ddlSyncApp()->isEnabled(); }));
    EXPECT_TRUE(page->ckbSync()->isEnabled());
    EXPECT_TRUE(page->ddlSyncOption()->isEnabled());
}

TEST_F(desktopSyncSettingPages, withoutAPhoneNothingIsSavedAndAVanishedPhoneLeadsHome)
{
    offerModules(QStringLiteral("2,0"));
    EXPECT_EQ(openPage<Contacts>()->ddlSyncApp()->count(), 0);
    connectPhone();
    const auto page = openPage<Contacts>();
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    QTest::mouseClick(page->ckbSync()->ckb(), Qt::LeftButton);
    EXPECT_EQ(buttonStates(), QList<bool>{true});
    EXPECT_EQ(storedOption(kContactsRow).syncON(), 0);

    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->resetCurrentViewPath(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,nil,QVVP_L2,8,nil"), false);
    page->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    EXPECT_TRUE(queuetest::spinUntil([&] { return paths->level2KeyCode() == 0; }));
    EXPECT_EQ(paths->level0KeyCode(), 1);
}

TEST_F(desktopSyncSettingPages, theContactsPageDrawsItsTitleAndListsOnWhite)
{
    offerModules(QStringLiteral("2,0"));
    connectPhone();
    const auto page = openPage<Contacts>();
    QWidget* view = page->view();
    view->show();
    const QImage shot = view->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(ORBILO_HOME_PIM_SCREENSHOTS));
    EXPECT_TRUE(shot.save(QStringLiteral(ORBILO_HOME_PIM_SCREENSHOTS) + QStringLiteral("/contacts-sync.png")));

    auto hasInk = [&](const QWidget* control) {
        const QRect area(control->mapTo(view, QPoint(0, 0)), control->size());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (shot.pixelColor(x, y).lightness() < 128)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasInk(page->lblTitle()));
    EXPECT_TRUE(hasInk(page->lblSyncDes()));
    EXPECT_TRUE(hasInk(page->ddlSyncApp()));
    // White around the controls: the page's corner and right edge.
    EXPECT_EQ(shot.pixelColor(630, 550), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
}
