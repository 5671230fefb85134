// The gallery's display and sync settings pages on a real library store
// and a scripted phone: the choices a new phone gets, the boxes a sync in
// progress locks, folders refused, imported and removed, the question
// before a cloud client that seems gone loses its choice and folders, an
// installed client's box, the view paths that reach the pages, and a kept
// screenshot of each.
#include "LibraryOpsTestSupport.h"
#include "QueueTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLCloudStoreManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLSpinUntil.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCDeviceMgr.h"
#include "PCGenerallyButton.h"
#include "PCMediaDatabase.h"
#include "PCOpRemoveFolder.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "PropertyList.h"
#include "QVGallerySettingDisplayViewController.h"
#include "QVGallerySettingSyncViewController.h"
#include "QVLibraryRemovalQuestion.h"
#include "QVMediaSplitViewController.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTest>

#include <any>
#include <mutex>

using namespace LibraryOpsSupport;

namespace {

// A bound for a hung run, never a timing assumption.
constexpr int kWaitCap = 120000;

using Display = QVGallerySettingDisplayViewController;
using Sync = QVGallerySettingSyncViewController;

const QString kPhoneUUID = QStringLiteral("GALLERY-SETTINGS-PHONE");

template<class Done>
bool spinUntil(Done done)
{
    return obltest::spinUntil(done, kWaitCap);
}

QVariant stored(const QString& key)
{
    return OBLUserDefaults::objectForKey(key);
}

QVariant phoneChoice(const char* suffix)
{
    return stored(Sync::phoneKey(kPhoneUUID, suffix));
}

std::shared_ptr<PCSyncDevice> connectPhone(bool withStorage, int state = 3)
{
    auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(kPhoneUUID, QStringLiteral("G1"), QStringLiteral("Gallery phone"));
    device->setDeviceAvailable(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(kPhoneUUID);
    phone->setDeviceState(state);
    if (withStorage)
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    return phone;
}

void click(PCCheckBox_LineBreak* box)
{
    QTest::mouseClick(box->ckb(), Qt::LeftButton);
}

bool hasInk(const QImage& shot, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixelColor(x, y).lightness() < 128)
                return true;
        }
    }
    return false;
}

void keepScreenshot(const QImage& shot, const char* name)
{
    const QString kept = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
    EXPECT_TRUE(shot.save(kept)) << kept.toStdString();
}

class gallerySettings : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        queue = RecordingTaskQueue::install(true);
        presenter = OBLScriptedPresenter::install();
        const auto center = OBLNotificationCenter::defaultCenter();
        // The sync button's side, and the main view controller's hand-down
        // of the watched-folder notification to the centre page.
        m_observers = {
            center->addObserver(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE),
                                [this](const OBLNotification& n) {
                                    const std::scoped_lock lock(m_mutex);
                                    if (const bool* on = std::any_cast<bool>(&n.object()))
                                        m_buttonStates.append(QVariant(*on));
                                    else if (const int* code = std::any_cast<int>(&n.object()))
                                        m_buttonStates.append(QVariant(*code));
                                }),
            center->addObserver(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED"),
                                [this](const OBLNotification& n) {
                                    std::shared_ptr<Display> page;
                                    {
                                        const std::scoped_lock lock(m_mutex);
                                        page = m_display.lock();
                                    }
                                    if (page)
                                        page->notifyWatchedFolderUpdated(n);
                                }),
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(settled());
        for (const auto id : m_observers)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    // The page's removals and the library tasks they queued have ended.
    bool settled()
    {
        return spinUntil([] {
            return Display::removalQueue()->operationCount() == 0 &&
                   OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }
    QString folder(const QString& name)
    {
        const QString path = homePath() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    void install(const char* desktopId)
    {
        const QString applications = folder(QStringLiteral(".local/share/applications"));
        QFile file(applications + u'/' + QLatin1String(desktopId) + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Client\nExec=client\n");
    }
    int questions(const QString& key) const
    {
        int count = 0;
        for (const auto& request : presenter->requests())
            count += request.key == key;
        return count;
    }
    QVariantList buttonStates()
    {
        const std::scoped_lock lock(m_mutex);
        return m_buttonStates;
    }
    std::shared_ptr<Display> openDisplay()
    {
        auto page = OBLViewController::make<Display>();
        page->view()->show();
        const std::scoped_lock lock(m_mutex);
        m_display = page;
        return page;
    }
    static std::shared_ptr<Sync> openSync()
    {
        auto page = OBLViewController::make<Sync>();
        page->view()->show();
        return page;
    }

    std::shared_ptr<RecordingTaskQueue> queue;
    std::shared_ptr<OBLScriptedPresenter> presenter;

private:
    std::mutex m_mutex;
    QVariantList m_buttonStates;
    std::weak_ptr<Display> m_display;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};

TEST_F(gallerySettings, newPhoneGetsItsThreeChoicesWrittenWithIPhotoNo)
{
    {
        // No phone with a storage: nothing to choose, nothing written.
        connectPhone(false);
        const auto page = openSync();
        EXPECT_FALSE(page->ckbImport()->isEnabled());
        EXPECT_FALSE(page->ckbDeleteWhenImport()->isEnabled());
        EXPECT_FALSE(phoneChoice("ImportAllPhotos").isValid());
    }
    connectPhone(true);
    const auto page = openSync();
    EXPECT_EQ(phoneChoice("ImportAllPhotos"), QVariant(true));
    EXPECT_EQ(phoneChoice("ImportPhotosToiPhoto"), QVariant(false));
    EXPECT_EQ(phoneChoice("DeleteImportedPhotos"), QVariant(false));
    EXPECT_TRUE(page->ckbImport()->checked());
    EXPECT_TRUE(page->ckbImport()->isEnabled());
    // No iPhoto here: its box is hidden and the delete box takes its row.
    EXPECT_FALSE(page->ckbImportIphoto()->isVisible());
    EXPECT_TRUE(page->ckbDeleteWhenImport()->isVisible());
    EXPECT_TRUE(page->ckbDeleteWhenImport()->isEnabled());
    EXPECT_EQ(page->ckbDeleteWhenImport()->geometry().top(), page->ckbImportIphoto()->geometry().top());

    // A YES written elsewhere (the sync button writes YES for a new phone)
    // is turned NO at the next reading.
    OBLUserDefaults::setObject(Sync::phoneKey(kPhoneUUID, "ImportPhotosToiPhoto"), true);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_START_SYNC_SETTINGS));
    EXPECT_EQ(phoneChoice("ImportPhotosToiPhoto"), QVariant(false));

    // Import all off greys the others at once and tells the sync button NO;
    // the delete box turned on tells it 5.
    const qsizetype told = buttonStates().size();
    click(page->ckbImport());
    EXPECT_EQ(phoneChoice("ImportAllPhotos"), QVariant(false));
    EXPECT_FALSE(page->ckbDeleteWhenImport()->isEnabled());
    click(page->ckbImport());
    click(page->ckbDeleteWhenImport());
    EXPECT_EQ(phoneChoice("DeleteImportedPhotos"), QVariant(true));
    EXPECT_EQ(buttonStates().mid(told), QVariantList({false, true, 5}));
}

TEST_F(gallerySettings, aPhoneSyncLocksTheBoxesUntilItFinishes)
{
    connectPhone(true);
    const auto page = openSync();
    const auto gate = std::make_shared<queuetest::Gate>();
    struct Release
    {
        std::shared_ptr<queuetest::Gate> gate;
        ~Release() { gate->open(); }
    } const release{gate};
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(
        std::make_shared<queuetest::GatedTask>(QVOBLTask::TaskTypeSyncing, gate));
    gate->waitEntered();
    page->notifySyncStarted(OBLNotification(QString::fromLatin1(PC_NOTIFICATIONSYNCSTARTED)));
    ASSERT_TRUE(spinUntil([&] { return !page->ckbImport()->isEnabled(); }));
    EXPECT_FALSE(page->ckbDeleteWhenImport()->isEnabled());
    {
        // A page opened during the sync is locked from the start.
        const auto during = openSync();
        EXPECT_FALSE(during->ckbImport()->isEnabled());
    }
    gate->open();
    page->notifySyncFinished(OBLNotification(QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED)));
    EXPECT_TRUE(page->ckbImport()->isEnabled());
    EXPECT_TRUE(page->ckbDeleteWhenImport()->isEnabled());
}

TEST_F(gallerySettings, aFolderInsideTheLibraryIsRefusedAndANewOneImported)
{
    const QString outer = folder(QStringLiteral("Pictures"));
    addCategory(outer, 2);
    const auto page = openDisplay();
    presenter->answer(QStringLiteral("ADD_SAME_FOLDERS_TITLE"), 1);
    const auto queuedBefore = queue->queued().size();
    for (const QString& refused : {outer, folder(QStringLiteral("Pictures/Trips"))}) {
        presenter->answerPanel(Display::addFolderPanelKey, {refused});
        QTest::mouseClick(page->addButn(), Qt::LeftButton);
    }
    EXPECT_EQ(questions(QStringLiteral("ADD_SAME_FOLDERS_TITLE")), 2);
    EXPECT_EQ(queue->queued().size(), queuedBefore);
    // A cancelled chooser does nothing either.
    presenter->answerPanel(Display::addFolderPanelKey, {});
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_EQ(queue->queued().size(), queuedBefore);

    presenter->answerPanel(Display::addFolderPanelKey, {folder(QStringLiteral("Camera"))});
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_EQ(queue->queued().size(), queuedBefore + 1);
    EXPECT_EQ(stored(QLatin1String(kConflictMessageBody)).toString(),
              OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")));
    EXPECT_EQ(questions(QStringLiteral("ADD_SAME_FOLDERS_TITLE")), 2);
}

TEST_F(gallerySettings, selectedFoldersLeaveTheLibraryAndTheListFollows)
{
    const QString first = folder(QStringLiteral("A"));
    const QString second = folder(QStringLiteral("B"));
    const QString a = addCategory(first, 2);
    const QString b = addCategory(second, 2);
    addRecords(a, first, 2, 2, QStringLiteral("a"));
    addRecords(b, second, 2, 1, QStringLiteral("b"));
    const auto page = openDisplay();
    EXPECT_EQ(page->folders(), QStringList({first, second}));
    EXPECT_EQ(page->selectedFolders(), QStringList({first}));
    EXPECT_TRUE(page->removeButn()->isEnabled());
    EXPECT_FALSE(page->lblNone()->isVisible());

    // An import of the cloud folders alone leaves the list; any other
    // reloads it.
    const QString third = folder(QStringLiteral("C"));
    addCategory(third, 2);
    const QString imported = QString::fromLatin1(PC_NOTIFICATION_GALLERYIMPORTED);
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(imported, 1));
    EXPECT_EQ(page->folders().size(), 2);
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(imported, 0));
    EXPECT_EQ(page->folders(), QStringList({first, second, third}));
    EXPECT_FALSE(page->removeButn()->isEnabled()) << "nothing selected after the reload";

    page->watchedCollectionView()->selectAll();
    EXPECT_TRUE(page->removeButn()->isEnabled());
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->folders().isEmpty(); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(a), 0);
    EXPECT_EQ(recordCount(b), 0);
    EXPECT_TRUE(page->lblNone()->isVisible());
    EXPECT_FALSE(page->removeButn()->isEnabled());
    EXPECT_EQ(stored(QLatin1String(kConflictMessageBody)).toString(),
              OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), stored(QLatin1String(kConflictMessageBody)).toString());
}

// The list holds the folders the gallery shows: the folder of the albums
// made in Orbilo too, where the program's first run puts them, so the page
// never says "No folders" while the gallery shows albums. That folder stays
// when the others go: the albums live there.
TEST_F(gallerySettings, theAlbumsFolderIsListedBesideTheAddedOnesAndStays)
{
    const QString albums = folder(QStringLiteral("Zelto"));
    const QString added = folder(QStringLiteral("Added"));
    const QString own = addCategory(albums, 2, PCMediaDatabase::categoryOBL);
    addRecords(own, albums + QStringLiteral("/Harbour Walk"), 2, 2, QStringLiteral("album"));
    const auto page = openDisplay();
    EXPECT_EQ(page->folders(), QStringList({albums}));
    EXPECT_FALSE(page->lblNone()->isVisible());
    EXPECT_EQ(page->selectedFolders(), QStringList({albums}));
    EXPECT_FALSE(page->removeButn()->isEnabled()) << "the albums' own folder cannot go";

    const QString other = addCategory(added, 2);
    addRecords(other, added, 2, 1, QStringLiteral("added"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYIMPORTED), 0));
    EXPECT_EQ(page->folders(), QStringList({added, albums}));
    page->watchedCollectionView()->selectAll();
    ASSERT_TRUE(page->removeButn()->isEnabled());
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->folders() == QStringList({albums}); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(other), 0);
    EXPECT_EQ(recordCount(own), 2);
    EXPECT_FALSE(page->lblNone()->isVisible());
}

TEST_F(gallerySettings, removingTheIPhotoFolderAsksFirstAndCancelKeepsIt)
{
    // An iPhoto library beside its program, as the helper finds one.
    const QString library = folder(QStringLiteral("Pictures/iPhoto Library"));
    const QString masters = folder(QStringLiteral("Pictures/iPhoto Library/Masters"));
    const QString program = folder(QStringLiteral("Applications/iPhoto.app"));
    folder(QStringLiteral("Library/Preferences"));
    ASSERT_TRUE(PropertyList::write(homePath() + QStringLiteral("/Library/Preferences/com.apple.iPhoto.plist"),
                                    QVariantMap{{QStringLiteral("RootDirectory"), library},
                                                {QStringLiteral("BackgroundMusicPath"),
                                                 program + QStringLiteral("/Contents/Resources/Music")}}));
    const QString other = folder(QStringLiteral("Camera"));
    const QString iPhotoCategory = addCategory(masters, 2);
    const QString otherCategory = addCategory(other, 2);
    addRecords(iPhotoCategory, masters, 2, 2, QStringLiteral("i"));
    addRecords(otherCategory, other, 2, 1, QStringLiteral("o"));
    const auto page = openDisplay();
    page->watchedCollectionView()->selectAll();

    presenter->answer(QStringLiteral("ADD_SAME_FOLDERS_TITLE"), 0);
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_EQ(questions(QStringLiteral("ADD_SAME_FOLDERS_TITLE")), 1);
    EXPECT_TRUE(presenter->requests().back().text.contains(QStringLiteral("wouldn't display in Orbilo")));
    ASSERT_TRUE(spinUntil([&] { return page->folders() == QStringList({masters}); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(iPhotoCategory), 2);
    EXPECT_EQ(recordCount(otherCategory), 0);
}

TEST_F(gallerySettings, missingCloudClientKeepsItsChoiceAndFolderUnlessTheUserConfirms)
{
    const QString plain = folder(QStringLiteral("Pictures"));
    const QString kept = addCategory(plain, 2);
    addRecords(kept, plain, 2, 2, QStringLiteral("p"));
    const QString dropboxFolder = folder(QStringLiteral("Dropbox"));
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        OBLUserDefaults::setObject(QStringLiteral("Dropbox_InGallery"), true);
        OBLUserDefaults::setObject(QStringLiteral("DropboxPath_InGallery"), dropboxFolder);
        const QString dropbox = addCategory(dropboxFolder, 2, QStringLiteral("MEDIA_CATEGORY_DROPBOX"));
        addRecords(dropbox, dropboxFolder, 2, 2, QStringLiteral("d%1_").arg(answer));
        presenter->answer(QVLibraryRemovalQuestion::missingClientKey, answer);
        const int before = questions(QVLibraryRemovalQuestion::missingClientKey);

        const auto page = openDisplay();
        EXPECT_FALSE(page->ckbDropbox()->isVisible());
        EXPECT_FALSE(page->lblCloud()->isVisible());
        ASSERT_TRUE(spinUntil([&] { return questions(QVLibraryRemovalQuestion::missingClientKey) == before + 1; }));
        ASSERT_TRUE(settled());
        if (answer == 0) {
            EXPECT_EQ(stored(QStringLiteral("Dropbox_InGallery")), QVariant(true));
            EXPECT_EQ(stored(QStringLiteral("DropboxPath_InGallery")).toString(), dropboxFolder);
            EXPECT_EQ(recordCount(dropbox), 2);
        } else {
            EXPECT_FALSE(stored(QStringLiteral("Dropbox_InGallery")).isValid());
            EXPECT_EQ(recordCount(dropbox), 0);
            EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 2).isEmpty());
        }
        EXPECT_EQ(recordCount(kept), 2);
        // Once per opening.
        page->notifyWatchedFolderUpdated(OBLNotification(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED")));
        OBLMainThread::runPending();
        EXPECT_EQ(questions(QVLibraryRemovalQuestion::missingClientKey), before + 1);
    }
    // Nothing left to lose: no question.
    const int before = questions(QVLibraryRemovalQuestion::missingClientKey);
    const auto page = openDisplay();
    bool reached = false;
    OBLMainThread::async([&reached] { reached = true; });
    ASSERT_TRUE(spinUntil([&] { return reached; }));
    EXPECT_EQ(questions(QVLibraryRemovalQuestion::missingClientKey), before);
}

TEST_F(gallerySettings, installedClientStandsBelowTheLabelAndStoresTheFolderTheLaunchReads)
{
    install("com.microsoft.OneDrive-mac");
    const auto page = openDisplay();
    ASSERT_TRUE(spinUntil([&] { return page->ckbSkyDriveBox()->isVisible(); }));
    EXPECT_TRUE(page->lblCloud()->isVisible());
    EXPECT_FALSE(page->ckbDropbox()->isVisible());
    EXPECT_FALSE(page->ckbGoogleDriveBox()->isVisible());
    bool placed = false;
    OBLMainThread::async([&placed] { placed = true; });
    ASSERT_TRUE(spinUntil([&] { return placed; }));
    EXPECT_EQ(OBLViewFrame::frame(page->ckbSkyDriveBox()).y(), OBLViewFrame::frame(page->lblCloud()).y() - 35);

    const QString expected = OBLCloudStoreManager::sharedOBLCloudStoreManager()->queryCloudStoreFolder(3);
    QDir().mkpath(expected);
    click(page->ckbSkyDriveBox());
    EXPECT_EQ(stored(QStringLiteral("OneDrive_InGallery")), QVariant(true));
    EXPECT_EQ(stored(QStringLiteral("OneDrivePath_InGallery")).toString(), expected);
    EXPECT_FALSE(expected.startsWith(u'~'));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_SKYDRIVE"), 2).isEmpty());

    // Switched off: the path goes, and the folder leaves the gallery.
    click(page->ckbSkyDriveBox());
    EXPECT_EQ(stored(QStringLiteral("OneDrive_InGallery")), QVariant(false));
    EXPECT_FALSE(stored(QStringLiteral("OneDrivePath_InGallery")).isValid());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_SKYDRIVE"), 2).isEmpty());
}

TEST_F(gallerySettings, theGallerySettingsViewPathsReachThePages)
{
    connectPhone(true);
    const auto split = QVMediaSplitViewController::sharedQVMediaSplitViewController();
    const struct
    {
        const char* path;
        const char* outlet;
    } cases[] = {
        {"QVVP_L0,4,nil,QVVP_L1,32,nil", "watchedCollectionView"},
        {"QVVP_L0,4,nil,QVVP_L1,64,nil", "ckbImport"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(QString::fromLatin1(c.path), false);
        ASSERT_TRUE(split->setViewPath());
        const auto centre = split->centerVC();
        ASSERT_TRUE(centre);
        EXPECT_TRUE(centre->view()->findChild<QWidget*>(QLatin1String(c.outlet)));
    }
}

TEST_F(gallerySettings, screenshotsShowThePagesOnWhite)
{
    const QString pictures = folder(QStringLiteral("Pictures"));
    addCategory(pictures, 2);
    {
        const auto page = openDisplay();
        page->watchedCollectionView()->clearSelection();
        const QImage shot = page->view()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        keepScreenshot(shot, "gallery_settings_display.png");
        // White beside the list, and ink in its first row and in the title.
        const QRect list = page->watchedCollectionView()->geometry();
        EXPECT_EQ(shot.pixelColor(list.right() + 10, list.center().y()), QColor(Qt::white));
        const QRect row = page->watchedCollectionView()->visualRect(page->galleryArrayController()->index(0));
        EXPECT_TRUE(hasInk(shot, row.translated(list.topLeft()).adjusted(0, 4, 0, -4)));
        EXPECT_TRUE(hasInk(shot, page->lblTitle()->geometry()));
    }
    connectPhone(true);
    const auto page = openSync();
    const QImage shot = page->view()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    keepScreenshot(shot, "gallery_settings_sync.png");
    // The delete box drawn in the iPhoto row; the row it left stays white.
    const QRect moved = page->ckbDeleteWhenImport()->geometry();
    EXPECT_TRUE(hasInk(shot, moved));
    const QRect left = OBLViewFrame::toQt(QRectF(20, 390, 600, 22), page->ckbDeleteWhenImport()->parentWidget()->height());
    EXPECT_FALSE(hasInk(shot, left));
    EXPECT_EQ(shot.pixelColor(600, 20), QColor(Qt::white));
}

} // namespace
