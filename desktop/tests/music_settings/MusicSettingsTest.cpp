// The music display settings page on a real library store: the question
// before a cloud client that seems gone loses its choice and folders, the
// question before folders are removed, the iTunes music folder from library
// files under a fixture library folder, and a client installed by a
// fixture desktop file that shows its box and imports its folder.
#include "LibraryOpsTestSupport.h"

#include "OBLCloudStoreManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLSpinUntil.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCITunesLibraryHelper.h"
#include "PCMediaDatabase.h"
#include "PCOpRemoveFolder.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PropertyList.h"
#include "QVLibraryRemovalQuestion.h"
#include "QVMusicSettingDisplayViewController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTest>

using namespace LibraryOpsSupport;

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

using obltest::spinUntil;

using Page = QVMusicSettingDisplayViewController;

class musicSettings : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        m_queue = RecordingTaskQueue::install(true);
        presenter = OBLScriptedPresenter::install();
    }
    void TearDown() override
    {
        EXPECT_TRUE(settled());
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    // The page's removals and the library tasks they queue have ended.
    bool settled()
    {
        return spinUntil([] {
            return Page::removalQueue()->operationCount() == 0 &&
                   OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }
    void install(const char* desktopId)
    {
        const QString folder = homePath() + QStringLiteral("/.local/share/applications");
        QDir().mkpath(folder);
        QFile file(folder + u'/' + QLatin1String(desktopId) + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Client\nExec=client\n");
    }
    QString folder(const QString& name)
    {
        const QString path = homePath() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    int questions(const QString& key) const
    {
        int count = 0;
        for (const auto& request : presenter->requests())
            count += request.key == key;
        return count;
    }
    std::shared_ptr<Page> openPage()
    {
        auto page = OBLViewController::make<Page>();
        page->view()->show();
        return page;
    }
    static QVariant stored(const char* key) { return OBLUserDefaults::objectForKey(QLatin1String(key)); }
    // The library file and the iApps preference that names it, under a
    // library folder of the home.
    void writeITunesLibrary(const QString& musicFolderURL)
    {
        const QString library = folder(QStringLiteral("Lib"));
        OBLUserDefaults::setObject(PCITunesLibraryHelper::libraryFolderKey, library);
        QDir().mkpath(library + QStringLiteral("/Preferences"));
        const QString file = library + QStringLiteral("/iTunes Library.xml");
        ASSERT_TRUE(PropertyList::write(
            library + QStringLiteral("/Preferences/com.apple.iApps.plist"),
            QVariantMap{{QStringLiteral("iTunesRecentDatabases"),
                         QVariantList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}}}));
        ASSERT_TRUE(PropertyList::write(file, QVariantMap{{QStringLiteral("Music Folder"), musicFolderURL}}));
    }

    std::shared_ptr<RecordingTaskQueue> m_queue;
    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(musicSettings, missingCloudClientKeepsItsChoiceAndFoldersUnlessTheUserConfirms)
{
    const QString plain = folder(QStringLiteral("Songs"));
    const QString kept = addCategory(plain, 4);
    addRecords(kept, plain, 4, 2, QStringLiteral("p"));
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        OBLUserDefaults::setObject(QStringLiteral("Dropbox_InMusic"), true);
        OBLUserDefaults::setObject(QStringLiteral("DropboxPath_InMusic"), homePath() + QStringLiteral("/Dropbox"));
        const QString dropbox = addCategory(folder(QStringLiteral("Dropbox")), 4, QStringLiteral("MEDIA_CATEGORY_DROPBOX"));
        addRecords(dropbox, homePath() + QStringLiteral("/Dropbox"), 4, 2, QStringLiteral("d%1_").arg(answer));
        presenter->answer(QVLibraryRemovalQuestion::missingClientKey, answer);
        const int before = questions(QVLibraryRemovalQuestion::missingClientKey);

        const auto page = openPage();
        EXPECT_FALSE(page->ckbDropbox()->isVisible());
        EXPECT_FALSE(page->cloudField()->isVisible());
        ASSERT_TRUE(spinUntil([&] { return questions(QVLibraryRemovalQuestion::missingClientKey) == before + 1; }));
        ASSERT_TRUE(settled());
        if (answer == 0) {
            EXPECT_EQ(stored("Dropbox_InMusic"), QVariant(true));
            EXPECT_EQ(recordCount(dropbox), 2);
        } else {
            EXPECT_FALSE(stored("Dropbox_InMusic").isValid());
            EXPECT_EQ(recordCount(dropbox), 0);
            EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 4).isEmpty());
        }
        EXPECT_EQ(recordCount(kept), 2);
        // Once per opening.
        QCoreApplication::processEvents();
        EXPECT_EQ(questions(QVLibraryRemovalQuestion::missingClientKey), before + 1);
    }
    // Nothing left to lose: no question.
    const int before = questions(QVLibraryRemovalQuestion::missingClientKey);
    const auto page = openPage();
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(questions(QVLibraryRemovalQuestion::missingClientKey), before);
}

TEST_F(musicSettings, foldersLeaveTheLibraryOnlyAfterTheQuestion)
{
    const QString first = folder(QStringLiteral("A"));
    const QString second = folder(QStringLiteral("B"));
    const QString a = addCategory(first, 4);
    const QString b = addCategory(second, 4);
    addRecords(a, first, 4, 2, QStringLiteral("a"));
    addRecords(b, second, 4, 1, QStringLiteral("b"));
    const auto page = openPage();
    EXPECT_EQ(page->folders(), QStringList({first, second}));
    EXPECT_FALSE(page->lblNone()->isVisible());
    EXPECT_TRUE(page->removeButn()->isEnabled());
    page->watchedCollectionView()->selectAll();
    EXPECT_EQ(page->selectedFolders(), QStringList({first, second}));

    presenter->answer(QVLibraryRemovalQuestion::foldersKey, 0);
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_EQ(questions(QVLibraryRemovalQuestion::foldersKey), 1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(a), 2);
    EXPECT_EQ(recordCount(b), 1);
    EXPECT_EQ(page->folders(), QStringList({first, second}));

    presenter->answer(QVLibraryRemovalQuestion::foldersKey, 1);
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_EQ(questions(QVLibraryRemovalQuestion::foldersKey), 2);
    ASSERT_TRUE(spinUntil([&] { return page->folders().isEmpty(); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(a), 0);
    EXPECT_EQ(recordCount(b), 0);
    EXPECT_TRUE(page->lblNone()->isVisible());
    EXPECT_FALSE(page->removeButn()->isEnabled());
    EXPECT_EQ(stored(kConflictMessageBody).toString(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), stored(kConflictMessageBody).toString());

    // A folder inside a library folder is refused with its message; a new
    // one is imported.
    const QString outer = folder(QStringLiteral("Outer"));
    addCategory(outer, 4);
    presenter->answerPanel(QStringLiteral("QVMusicSettingDisplayViewController.addFolder"),
                           {folder(QStringLiteral("Outer/Inner"))});
    presenter->answer(QStringLiteral("ADD_SAME_FOLDERS_TITLE"), 1);
    const auto queuedBefore = m_queue->queued().size();
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_EQ(questions(QStringLiteral("ADD_SAME_FOLDERS_TITLE")), 1);
    EXPECT_EQ(m_queue->queued().size(), queuedBefore);
    presenter->answerPanel(QStringLiteral("QVMusicSettingDisplayViewController.addFolder"),
                           {folder(QStringLiteral("New"))});
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_EQ(m_queue->queued().size(), queuedBefore + 1);
}

TEST_F(musicSettings, iTunesMusicFolderFromTheLibraryFile)
{
    EXPECT_EQ(Page::getiTunesPath(), QString());
    {
        const auto page = openPage();
        EXPECT_FALSE(page->ckbItunes()->isVisible());
    }
    const QString home = homePath();
    struct Case
    {
        const char* name;
        QString url;
        QString folderOnDisk;
        bool musicSubfolder;
        QString expected;
    };
    const Case cases[] = {
        {"localhost", QStringLiteral("file://localhost") + home + QStringLiteral("/iT/"), home + QStringLiteral("/iT"),
         true, home + QStringLiteral("/iT/Music")},
        {"three slashes", QStringLiteral("file://") + home + QStringLiteral("/iT2/"), home + QStringLiteral("/iT2"),
         true, home + QStringLiteral("/iT2/Music")},
        {"escaped non-ASCII", QStringLiteral("file://") + home + QStringLiteral("/M%C3%BAsica%20Mia/"),
         home + QStringLiteral("/M\u00fasica Mia"), true, home + QStringLiteral("/M\u00fasica Mia/Music")},
        {"no Music subfolder", QStringLiteral("file://localhost") + home + QStringLiteral("/Plain/"),
         home + QStringLiteral("/Plain"), false, home + QStringLiteral("/Plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(c.folderOnDisk + (c.musicSubfolder ? QStringLiteral("/Music") : QString()));
        writeITunesLibrary(c.url);
        EXPECT_EQ(Page::getiTunesPath(), c.expected);
    }
    const auto page = openPage();
    EXPECT_TRUE(page->ckbItunes()->isVisible());
    // Ticked without an iTunes library file in the music folder: the message,
    // nothing stored.
    presenter->answer(QStringLiteral("IDS_Add_Folder_Tolibrary"), 1);
    QTest::mouseClick(page->ckbItunes()->ckb(), Qt::LeftButton);
    EXPECT_EQ(questions(QStringLiteral("IDS_Add_Folder_Tolibrary")), 1);
    EXPECT_FALSE(stored("ImportiTunes").isValid());
}

TEST_F(musicSettings, installedClientShowsItsBoxAndImportsItsFolderWhenTicked)
{
    install("com.microsoft.OneDrive-mac");
    {
        const auto page = openPage();
        EXPECT_TRUE(page->cloudField()->isVisible());
        EXPECT_FALSE(page->ckbDropbox()->isVisible());
        EXPECT_TRUE(page->ckbSkyDriveBox()->isVisible());
        EXPECT_EQ(OBLViewFrame::frame(page->cloudField()).y(), 210);
        EXPECT_EQ(OBLViewFrame::frame(page->ckbSkyDriveBox()).y(), 180);
    }
    install("com.getdropbox.dropbox");
    const QString dropbox = folder(QStringLiteral("Dropbox"));
    const auto page = openPage();
    EXPECT_TRUE(page->ckbDropbox()->isVisible());
    EXPECT_EQ(OBLViewFrame::frame(page->ckbDropbox()).y(), 180);
    EXPECT_EQ(OBLViewFrame::frame(page->ckbSkyDriveBox()).y(), 150);
    EXPECT_FALSE(page->ckbGoogleDriveBox()->isVisible());

    QTest::mouseClick(page->ckbDropbox()->ckb(), Qt::LeftButton);
    EXPECT_EQ(stored("Dropbox_InMusic"), QVariant(true));
    EXPECT_EQ(stored("DropboxPath_InMusic").toString(), dropbox);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 4).isEmpty());

    // Switched off: the path goes, and the folder leaves the library.
    QTest::mouseClick(page->ckbDropbox()->ckb(), Qt::LeftButton);
    EXPECT_EQ(stored("Dropbox_InMusic"), QVariant(false));
    EXPECT_FALSE(stored("DropboxPath_InMusic").isValid());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 4).isEmpty());
}

TEST_F(musicSettings, screenshotShowsTheFolderListOnWhite)
{
    const QString songs = folder(QStringLiteral("Songs"));
    addCategory(songs, 4);
    const auto page = openPage();
    page->watchedCollectionView()->clearSelection();
    const QImage shot = page->view()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString kept = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("music_settings.png"));
    EXPECT_TRUE(shot.save(kept));
    // The page's white ground beside the list, and ink in the first row.
    const QRect list = page->watchedCollectionView()->geometry();
    EXPECT_EQ(shot.pixelColor(list.right() + 10, list.center().y()), QColor(Qt::white));
    const QRect firstRow = page->watchedCollectionView()->visualRect(page->musicArrayController()->index(0));
    bool ink = false;
    for (int x = list.left() + firstRow.left(); x < list.left() + firstRow.right() && !ink; ++x)
        ink = shot.pixelColor(x, list.top() + firstRow.center().y()).lightness() < 128;
    EXPECT_TRUE(ink);
}

} // namespace
