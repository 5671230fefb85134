// The Files tab's document settings: an import reported through the
// progress strip, its Stop leaving the next import free, a removal worker
// that works on the paths chosen when it started, and the switch written
// to the user default it starts from; the switch laid out clear of the
// folder list.
#include "DeviceTabTestSupport.h"
#include "OBLLocalization.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "PCFilesSyncSettingViewController.h"
#include "PCVolumeInfo.h"
#include "VLResultSet.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QListView>

using namespace devicetab;

namespace {

class classicFilesSyncSetting : public DeviceTabTest
{
protected:
    void SetUp() override
    {
        DeviceTabTest::SetUp();
        PCVolumeInfo::setSources([] { return QByteArray("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"); },
                                 [](const QString&) { return QHash<QString, QString>(); });
        const auto centre = OBLNotificationCenter::defaultCenter();
        for (const char* name : {PC_NOTIFICATION_PROGRESSBAR_STARTED, PC_NOTIFICATION_PROGRESSBAR_FINISHED,
                                 PC_NOTIFICATION_DOCUMENTIMPORTED})
            observers.append(centre->addObserver(QString::fromLatin1(name), [this, name](const OBLNotification&) {
                posts.append(QString::fromLatin1(name));
            }));
        connectPhone(8 * GiB, 4 * GiB);
        page = OBLViewController::make<PCFilesSyncSettingViewController>();
        page->activate();
    }
    void TearDown() override
    {
        page->deactivate();
        page.reset();
        for (const auto id : observers)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
        PCVolumeInfo::setSources({}, {});
        DeviceTabTest::TearDown();
    }
    QString makeFolder(const QString& relative, const QStringList& files = {}) const
    {
        const QString folder = QDir(home.path()).filePath(relative);
        QDir().mkpath(folder);
        for (const QString& name : files) {
            QFile file(folder + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("words");
        }
        return folder;
    }
    void add(const QString& folder)
    {
        presenter->answerPanel(QString::fromLatin1(PCFilesSyncSettingViewController::addFolderPanelKey), {folder});
        page->addWatchFolder();
        settleUntil([&] { return !page->isWorking(); });
    }
    QStringList recordedFiles(int state) const
    {
        QStringList paths;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT localFilePath FROM deviceDocumentFile WHERE localFileState = ?"), {state});
            while (rows && rows->next())
                paths.append(rows->stringForColumn(QStringLiteral("localFilePath")));
        });
        paths.sort();
        return paths;
    }

    std::shared_ptr<PCFilesSyncSettingViewController> page;
    QList<OBLNotificationCenter::ObserverId> observers;
    QStringList posts;
};

TEST_F(classicFilesSyncSetting, anImportReportsThroughTheStripAndTellsTheOtherPage)
{
    const QString folder = makeFolder(QStringLiteral("Docs"), {"a.txt", "b.PDF", "c.jpg"});
    add(folder);
    EXPECT_EQ(recordedFiles(1), (QStringList{folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/b.PDF")}));
    EXPECT_EQ(posts, (QStringList{QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED),
                                  QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
                                  QString::fromLatin1(PC_NOTIFICATION_DOCUMENTIMPORTED)}));
    EXPECT_EQ(page->documentArrayController()->stringList(), QStringList{folder});
}

TEST_F(classicFilesSyncSetting, aStoppedImportLeavesTheNextOneFreeToRecord)
{
    const QString first = makeFolder(QStringLiteral("First"), {"one.txt"});
    const QString second = makeFolder(QStringLiteral("Second"), {"two.txt"});
    presenter->answerPanel(QString::fromLatin1(PCFilesSyncSettingViewController::addFolderPanelKey), {first});
    page->addWatchFolder();
    page->stopProgress();
    settleUntil([&] { return !page->isWorking(); });
    add(second);
    EXPECT_TRUE(recordedFiles(1).contains(second + QStringLiteral("/two.txt")));
}

TEST_F(classicFilesSyncSetting, aRemovalWorksOnThePathsChosenWhenItStarted)
{
    QStringList folders;
    for (const char* name : {"A", "B", "C"}) {
        folders.append(makeFolder(QString::fromLatin1(name), {"x.txt"}));
        add(folders.last());
    }
    ASSERT_EQ(page->documentArrayController()->rowCount(), 3);
    page->watchedCollectionView()->selectionModel()->select(page->documentArrayController()->index(1, 0),
                                                            QItemSelectionModel::ClearAndSelect);
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));
    page->removeWatchFolder();
    // The list changes under the worker; it still removes B.
    page->documentArrayController()->setStringList({folders.at(0)});
    settleUntil([&] { return !page->isWorking(); });
    EXPECT_EQ(recordedFiles(0), QStringList{folders.at(1) + QStringLiteral("/x.txt")});
    EXPECT_EQ(page->documentArrayController()->stringList(), (QStringList{folders.at(0), folders.at(2)}));
}

TEST_F(classicFilesSyncSetting, theSwitchIsSavedAndRememberedOrRefusedOnASmallPhone)
{
    page->syncCheckButn()->setState(1);
    page->syncCheckAction();
    EXPECT_EQ(storedOption(5).syncON(), 1);
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kImoprtDocument")).toBool());
    phone->setDeviceTotalSize(32 * MiB);
    const QString noSpace = text("STORAGE_NO_SPACE");
    presenter->answer(noSpace, 1);
    page->syncCheckButn()->setState(0);
    page->syncCheckAction();
    EXPECT_EQ(boxKeys(), QStringList{noSpace});
    EXPECT_EQ(storedOption(5).syncON(), 1);
    EXPECT_FALSE(page->syncCheckButn()->checked());
}

} // namespace

TEST_F(classicFilesSyncSetting, theDocumentsSwitchSitsBetweenTheTitleAndTheFolderListAtEveryWidth)
{
    QWidget* view = page->view();
    view->show();
    QWidget* box = page->syncCheckButn()->ckb();
    QLabel* title = page->syncCheckButn()->ckbTitle();
    const auto frameOf = [view](const QWidget* widget) {
        return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size());
    };
    // Wide, and narrow enough for the switch's title to wrap.
    for (const int width : {900, 160}) {
        SCOPED_TRACE(width);
        view->resize(width, 400);
        view->layout()->activate();
        const QRect list = frameOf(page->watchedCollectionView());
        const QRect heading = frameOf(page->titleField());
        for (const QWidget* part : {static_cast<const QWidget*>(box), static_cast<const QWidget*>(title)}) {
            const QRect frame = frameOf(part);
            EXPECT_FALSE(frame.intersects(list)) << part->metaObject()->className();
            EXPECT_FALSE(frame.intersects(heading)) << part->metaObject()->className();
        }
    }
    // The window that holds the page is sized from its minimum: the switch
    // counts one line there, not its title wrapped into the box's width.
    EXPECT_LT(view->layout()->minimumSize().height(), 300);
}
