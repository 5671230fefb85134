// The backup page's migration flows inside the transfer-introduction window
// (answered by the scripted presenter, which hands the real window to the
// case): no backup, the table of backups, a backup gone before the start,
// the library paused around a run, the phone going during a run, and the
// Android store link.
#include "MigrationPageTestSupport.h"

#include "MemoryStore.h"
#include "OBLNotification.h"
#include "OBLTaskQueue.h"
#include "PCTransferDetailData.h"
#include "PCTransferTableViewController.h"
#include "QVOBLTask.h"
#include "QVTransferViewController.h"

#include <QDialog>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QUrl>

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

const QString introductionKey = QStringLiteral("QVTransferIntroduceViewController");

// The migration view the window shows now, by its view's name.
QString shownView(QDialog& window)
{
    QWidget* background = window.findChild<QWidget*>(QStringLiteral("background"));
    if (!background)
        return {};
    for (QWidget* child : background->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            return child->objectName();
    }
    return {};
}

QPushButton* button(QDialog& window, const char* view, const char* name)
{
    QWidget* shown = window.findChild<QWidget*>(QString::fromLatin1(view));
    QPushButton* found = shown ? shown->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_TRUE(found) << view << " " << name;
    return found;
}

} // namespace

class PageFlows : public MigrationPageTest
{
protected:
    void SetUp() override
    {
        MigrationPageTest::SetUp();
        connectPhone();
        page = OBLViewController::make<QVTransferViewController>();
        page->view();
    }
    void TearDown() override
    {
        page.reset();
        settle();
        MigrationPageTest::TearDown();
    }

    // Opens the introduction window and runs the case inside it.
    void inIntroduction(std::function<void(QDialog&)> body)
    {
        bool ran = false;
        presenter->answerWindow(introductionKey, [&](QDialog& window) {
            ran = true;
            body(window);
            return 0;
        });
        page->dlDoiPhoneTransferViewAction();
        EXPECT_TRUE(ran);
    }

    std::shared_ptr<QVTransferViewController> page;
};

TEST_F(PageFlows, withoutABackupTheWindowTellsHowToMakeOne)
{
    presenter->answer(QStringLiteral("No_Backup_Found"), 1);
    inIntroduction([&](QDialog& window) {
        EXPECT_EQ(shownView(window), QStringLiteral("PCNoBackupIntroduceView"));
        button(window, "PCNoBackupIntroduceView", "nextButton")->click();
        EXPECT_EQ(boxTexts(QStringLiteral("No_Backup_Found")),
                  QStringList{QStringLiteral("There is still no iPhone backup on this computer.")});
        EXPECT_EQ(shownView(window), QStringLiteral("PCNoBackupIntroduceView"));

        // A backup made meanwhile: Next shows it.
        ASSERT_TRUE(MigrationBackupWriter::write({}));
        button(window, "PCNoBackupIntroduceView", "nextButton")->click();
        EXPECT_EQ(shownView(window), QStringLiteral("PCTransferTableView"));
        EXPECT_EQ(boxTexts(QStringLiteral("No_Backup_Found")).size(), 1);

        // Its Cancel, with backups there, closes the window and lets go of the views.
        button(window, "PCTransferTableView", "backButton")->click();
        EXPECT_FALSE(page->introduceVC());
        EXPECT_FALSE(page->tableViewController());
        EXPECT_FALSE(page->noBackupViewController());
    });
}

TEST_F(PageFlows, theTableNamesEachBackupAndCancelClosesTheWindow)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const MigrationBackup ann;
    ASSERT_TRUE(MigrationBackupWriter::write(ann));
    ASSERT_TRUE(MigrationBackupWriter::write({.folderName = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"),
                                              .deviceName = QStringLiteral("Bo iPhone"),
                                              .displayName = QStringLiteral("Bo's old phone"),
                                              .date = QDateTime(QDate(2020, 1, 2), QTime(8, 0), Qt::UTC)}));
    inIntroduction([&](QDialog& window) {
        ASSERT_EQ(shownView(window), QStringLiteral("PCTransferTableView"));
        const auto table = page->tableViewController();
        const QDateTime local = ann.date.toLocalTime();
        const QDateTime boLocal = QDateTime(QDate(2020, 1, 2), QTime(8, 0), Qt::UTC).toLocalTime();
        // A name shown for display is the row's name; every row has its date.
        EXPECT_EQ(table->rowTexts(),
                  (QStringList{QStringLiteral("Ann iPhone - Mar %1, 2021 %2")
                                   .arg(local.date().day())
                                   .arg(QLocale().toString(local.time(), QLocale::ShortFormat)),
                               QStringLiteral("Bo's old phone - Jan %1, 2020 %2")
                                   .arg(boLocal.date().day())
                                   .arg(QLocale().toString(boLocal.time(), QLocale::ShortFormat))}));
        // The first row is chosen, so OK is there.
        EXPECT_EQ(table->watchedCollectionView()->currentRow(), 0);
        EXPECT_TRUE(table->okButton()->isEnabled());
        table->watchedCollectionView()->clearSelection();
        EXPECT_FALSE(table->okButton()->isEnabled());

        button(window, "PCTransferTableView", "backButton")->click();
        EXPECT_FALSE(page->introduceVC());
        EXPECT_FALSE(page->tableViewController());
    });
    QLocale::setDefault(QLocale::c());
}

TEST_F(PageFlows, aBackupGoneBeforeTheStartIsToldAndTheTableComesBack)
{
    const MigrationBackup chosen{.contacts = 2};
    ASSERT_TRUE(MigrationBackupWriter::write(chosen));
    ASSERT_TRUE(MigrationBackupWriter::write({.folderName = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"),
                                              .date = QDateTime(QDate(2020, 1, 2), QTime(8, 0), Qt::UTC),
                                              .contacts = 1}));
    presenter->answer(QStringLiteral("SelectedBackupNotExistTitle"), 1);
    inIntroduction([&](QDialog& window) {
        button(window, "PCTransferTableView", "okButton")->click();
        ASSERT_EQ(shownView(window), QStringLiteral("PCTransferDetailView"));
        const auto detail = page->detailViewController();
        EXPECT_EQ(detail->rows().first()->syncTotalCount(), 2);

        ASSERT_TRUE(QDir(QDir(MigrationBackupWriter::root()).filePath(chosen.folderName)).removeRecursively());
        button(window, "PCTransferDetailView", "okButton")->click();
        EXPECT_EQ(boxTexts(QStringLiteral("SelectedBackupNotExistTitle")).size(), 1);
        EXPECT_EQ(shownView(window), QStringLiteral("PCTransferTableView"));
        EXPECT_EQ(page->tableViewController()->rowTexts().size(), 1);
        // Nothing was started over the backup that went.
        EXPECT_TRUE(starts.isEmpty());
        EXPECT_FALSE(page->importStopped());
    });
}

TEST_F(PageFlows, theLibraryPausesForARunOnlyWhenAnImportWasQueued)
{
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "import queued" : "no import");
        MigrationBackupWriter::clear();
        ASSERT_TRUE(MigrationBackupWriter::write({.contacts = 2}));
        operations->refreshes = 0;
        starts.clear();
        const auto import = std::make_shared<HeldTask>(QVOBLTask::TaskTypeImport);
        if (queued) {
            OBLTaskQueue::sharedOBLTaskQueue()->addOperation(import);
            ASSERT_TRUE(pumpUntil([&] { return import->started.load(); }));
        }
        inIntroduction([&](QDialog& window) {
            button(window, "PCTransferTableView", "okButton")->click();
            button(window, "PCTransferDetailView", "okButton")->click();
            ASSERT_EQ(starts.size(), 1);
            EXPECT_EQ(import->isCancelled(), queued);
            EXPECT_EQ(page->importStopped(), queued);
            EXPECT_EQ(monitorTasks.at(PCMediaMonitor::LibraryTask)->stopCounterRemained(), queued ? 1 : 0);
            EXPECT_EQ(monitorTasks.at(PCMediaMonitor::ImportingTask)->stopCounterRemained(), queued ? 1 : 0);
            EXPECT_EQ(monitorTasks.at(PCMediaMonitor::DocumentTask)->stopCounterRemained(), 0);
            import->release();
            ASSERT_TRUE(pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));

            report([](iPhoneMigrationManagerDelegate& e) {
                e.iPhoneMigrationStart(0);
                e.iPhoneMigrationStart(2);
                e.iPhoneMigrationEnd(2, false);
                e.iPhoneMigrationEnd(9, false);
                e.iPhoneMigrationEnd(0, false);
            });
            const auto detail = page->detailViewController();
            ASSERT_TRUE(pumpUntil([&] { return detail->closeButn()->isVisibleTo(&window); }));
            EXPECT_FALSE(page->importStopped());
            for (const auto& task : monitorTasks)
                EXPECT_EQ(task->stopCounterRemained(), 0);
            // Resumed with a refresh of the library, and the cancelled import made good.
            EXPECT_EQ(operations->refreshes.load(), queued ? 2 : 0);

            button(window, "PCTransferDetailView", "closeButn")->click();
            EXPECT_FALSE(page->introduceVC());
            EXPECT_FALSE(page->detailViewController());
        });
        import->release();
    }
}

TEST_F(PageFlows, thePhoneGoingAwayCancelsTheRunningMigration)
{
    // The engine's own run, over contacts held in memory; the contacts wait
    // in their first read until the case lets them go.
    PCTransferDetailViewController::setMigrationStarter({});
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool entered = false;
    bool open = false;
    iPhoneMigrationCategoryTable table;
    std::map<int, std::shared_ptr<MemoryStore>> stores;
    for (const int kind : {1, 2, 9}) {
        auto source = std::make_shared<MemoryStore>(true);
        source->items.insert(1, {QStringLiteral("item of %1").arg(kind), 0});
        if (kind == 2) {
            source->beforeGet = [&](qint64) {
                std::unique_lock lock(gateMutex);
                entered = true;
                gateChanged.notify_all();
                gateChanged.wait_for(lock, std::chrono::seconds(60), [&] { return open; });
            };
        }
        stores[kind] = std::make_shared<MemoryStore>(false);
        table.categories.append({kind, iPhoneMigrationIO::Contact, [source](const auto&) { return source; },
                                 [store = stores[kind]](const auto&) { return store; }});
    }
    table.checkShowAppliaction = [](DeviceIO&) { return false; };
    iPhoneMigrationManager::sharediPhoneMigrationManager()->setCategoryTable(table);
    ASSERT_TRUE(MigrationBackupWriter::write({.contacts = 2}));

    inIntroduction([&](QDialog& window) {
        button(window, "PCTransferTableView", "okButton")->click();
        button(window, "PCTransferDetailView", "okButton")->click();
        {
            std::unique_lock lock(gateMutex);
            ASSERT_TRUE(gateChanged.wait_for(lock, std::chrono::seconds(60), [&] { return entered; }));
        }
        page->notifyDeviceVanished(OBLNotification(QStringLiteral("PC_NOTIFICATION_DEVICE_VANISHED")));
        {
            const std::scoped_lock lock(gateMutex);
            open = true;
            gateChanged.notify_all();
        }
        const auto detail = page->detailViewController();
        // Ended cancelled: back to set-up.
        ASSERT_TRUE(pumpUntil([&] { return detail->okButton()->isVisibleTo(&window); }));
        EXPECT_FALSE(detail->closeButn()->isVisibleTo(&window));
        EXPECT_TRUE(detail->rows().first()->hiddenProgress());
        EXPECT_FALSE(iPhoneMigrationManager::sharediPhoneMigrationManager()->isWorking());
        EXPECT_TRUE(stores[9]->written.isEmpty());
    });
}

TEST_F(PageFlows, theAndroidButtonOpensTheTransferApplicationsStorePage)
{
    struct Case
    {
        const char* name;
        QString host;
        QString url;
    };
    const Case cases[] = {
        {"default store", {}, QStringLiteral("https://play.google.com/store/apps/details?id=com.zelto.movaline.legacy")},
        {"configured store", QStringLiteral("store.example.org"),
         QStringLiteral("https://store.example.org/store/apps/details?id=com.zelto.movaline.legacy")},
        {"no host name", QStringLiteral("bad host/x?y"), {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        OBLUserDefaults::setObject(QString::fromLatin1(QVTransferViewController::kAndroidStoreHostSetting), entry.host);
        const size_t before = presenter->requests().size();
        page->view()->findChild<QPushButton*>(QStringLiteral("androidUrlButn"))->click();
        const auto requests = presenter->requests();
        if (entry.url.isEmpty()) {
            EXPECT_EQ(requests.size(), before);
            continue;
        }
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().kind, OBLScriptedPresenter::Request::Kind::Url);
        EXPECT_EQ(requests.back().key, entry.url);
    }
}

TEST_F(PageFlows, theiPhoneButtonOpensTheIntroductionWindow)
{
    ASSERT_TRUE(MigrationBackupWriter::write({}));
    bool shown = false;
    presenter->answerWindow(introductionKey, [&](QDialog& window) {
        shown = shownView(window) == QLatin1String("PCTransferTableView");
        return 0;
    });
    page->view()->findChild<QPushButton*>(QStringLiteral("iPhoneTransferButn"))->click();
    ASSERT_TRUE(pumpUntil([&] { return shown; }));
    EXPECT_TRUE(page->introduceVC());
}

// A backup's info may lack a name, or name the phone for display only: each
// row still tells which phone and when.
TEST(TransferTableRows, everyRowNamesItsPhoneAndDate)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime date(QDate(2023, 1, 1), QTime(9, 30), Qt::LocalTime);
    const QString when = QStringLiteral("Jan 1, 2023 ") + QLocale().toString(date.time(), QLocale::ShortFormat);
    const struct
    {
        const char* name;
        QVariantMap folder;
        QString text;
    } cases[] = {
        {"names alike", {{"Display Name", "Ann phone"}, {"Device Name", "Ann phone"}}, "Ann phone - " + when},
        {"a device name alone", {{"Device Name", "Ann phone"}}, "Ann phone - " + when},
        {"a display name alone", {{"Display Name", "Ann's"}}, "Ann's - " + when},
        {"no name: the product", {{"Product Type", "iPhone5,1"}}, "iPhone5,1 - " + when},
        {"nothing but the folder", {{"folderName", "fedcba98"}}, "fedcba98 - " + when},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap folder = c.folder;
        folder.insert(QStringLiteral("Last Backup Date"), date);
        EXPECT_EQ(PCTransferTableViewController::rowText(folder), c.text);
    }
}

// Backups kept elsewhere (another tool's folder): the table's Choose
// Folder names it; the table lists its backups and says where it looks, and
// the setting keeps the choice.
TEST_F(PageFlows, aChosenBackupFolderIsListedAndKeptInTheSetting)
{
    ASSERT_TRUE(MigrationBackupWriter::write({}));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const MigrationBackup bo{.folderName = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98"),
                             .deviceName = QStringLiteral("Bo iPhone"),
                             .displayName = QStringLiteral("Bo iPhone")};
    ASSERT_TRUE(MigrationBackupWriter::write(bo));
    ASSERT_TRUE(QDir().rename(QDir(MigrationBackupWriter::root()).filePath(bo.folderName),
                              QDir(elsewhere.path()).filePath(bo.folderName)));
    presenter->answerPanel(QStringLiteral("Choose_Backup_Folder"), {elsewhere.path()});
    inIntroduction([&](QDialog& window) {
        ASSERT_EQ(shownView(window), QStringLiteral("PCTransferTableView"));
        const auto table = page->tableViewController();
        ASSERT_EQ(table->rowTexts().size(), 1);
        EXPECT_TRUE(table->rowTexts().first().startsWith(QStringLiteral("Ann iPhone - ")));
        button(window, "PCTransferTableView", "chooseFolderButton")->click();
        ASSERT_EQ(table->rowTexts().size(), 1);
        EXPECT_TRUE(table->rowTexts().first().startsWith(QStringLiteral("Bo iPhone - ")));
        EXPECT_TRUE(table->okButton()->isEnabled());
        const auto* place = window.findChild<QLabel*>(QStringLiteral("backupFolderField"));
        ASSERT_TRUE(place);
        EXPECT_TRUE(place->text().contains(elsewhere.path())) << place->text().toStdString();
        button(window, "PCTransferTableView", "backButton")->click();
    });
    EXPECT_EQ(QSettings().value(QString::fromLatin1(iTunesDataReader::kBackupFolderSetting)).toString(),
              QDir::cleanPath(elsewhere.path()));
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), QDir::cleanPath(elsewhere.path()));
    // The shared reader goes back to the cases' folder.
    QSettings().setValue(QString::fromLatin1(iTunesDataReader::kBackupFolderSetting), MigrationBackupWriter::root());
    iTunesDataReader::sharediTunesDataReader().setBackupFolder(MigrationBackupWriter::root());
}
