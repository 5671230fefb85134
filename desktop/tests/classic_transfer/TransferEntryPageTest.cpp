// The transfer entry page without a backup run: the container's fresh
// entry page per activation, the wrap rule of its long labels, the boxes
// of a phone without internal storage, and password changes that name no
// backup, which touch neither the engine nor a backup.
#include "TransferTestSupport.h"

#include "OBLUserDefaults.h"
#include "PCNavigationCenter.h"
#include "PCStdCheckBox.h"
#include "PCTransferViewController.h"

using namespace transfertest;

namespace {

class TransferEntryPage : public TransferPageTest
{
protected:
    void TearDown() override
    {
        PCTransferEnterViewController::setTextWidthMeasurer({});
        TransferPageTest::TearDown();
    }
};

} // namespace

TEST_F(TransferEntryPage, everyActivationOfTheContainerMakesAFreshEntryPage)
{
    connectFolderPhone();
    const auto container = OBLViewController::make<PCTransferViewController>();
    container->view()->resize(800, 500);
    container->activate();
    const std::weak_ptr<PCTransferEnterViewController> first = container->transferEnterViewController();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(container->activeViewController(), first.lock().get());
    EXPECT_EQ(first.lock()->view()->parentWidget(), container->view());
    EXPECT_EQ(first.lock()->view()->geometry(), container->view()->rect());
    EXPECT_FALSE(first.lock()->backupView()->isHidden());

    container->deactivate();
    EXPECT_FALSE(container->transferEnterViewController());
    EXPECT_FALSE(container->activeViewController());
    settle();
    EXPECT_TRUE(first.expired());
    container->activate();
    ASSERT_TRUE(container->transferEnterViewController());
    container->deactivate();
    EXPECT_FALSE(PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
}

TEST_F(TransferEntryPage, longLabelsPushTheLinesBelowThemDown)
{
    connectFolderPhone();
    struct Case
    {
        const char* name;
        bool includeWraps;
        bool automaticWraps;
        int automaticDrop;
        int lastDrop;
    };
    makePage();
    const int automaticY = page->backupConnectField()->y();
    const int lastY = page->lastbackupField()->y();
    const int buttonsY = page->backupButn()->y();
    for (const Case& entry : {Case{"neither", false, false, 0, 0}, Case{"files line", true, false, 10, 10},
                              Case{"automatic line", false, true, 0, 10}, Case{"both", true, true, 10, 20}}) {
        SCOPED_TRACE(entry.name);
        const QString include = localized("Restore_Backup_File");
        const QString automatic = localized("Backup_restore_Autobackup");
        PCTransferEnterViewController::setTextWidthMeasurer([&](const QString& text, const QFont& font) -> qreal {
            EXPECT_EQ(font.pointSize(), 13);
            if (text == include)
                return entry.includeWraps ? 527 : 526;
            if (text == automatic)
                return entry.automaticWraps ? 527 : 526;
            return 100;
        });
        makePage();
        EXPECT_EQ(page->backupConnectField()->y() - automaticY, entry.automaticDrop);
        EXPECT_EQ(page->backupConnectButn()->y() - automaticY, entry.automaticDrop);
        EXPECT_EQ(page->lastbackupField()->y() - lastY, entry.lastDrop);
        for (QWidget* button : {static_cast<QWidget*>(page->backupButn()), static_cast<QWidget*>(page->restoreButn()),
                                static_cast<QWidget*>(page->manageButn())})
            EXPECT_EQ(button->y() - buttonsY, entry.lastDrop);
        // The buttons follow each other 20 points apart.
        EXPECT_EQ(page->restoreButn()->x(), page->backupButn()->x() + page->backupButn()->width() + 20);
        EXPECT_EQ(page->manageButn()->x(), page->restoreButn()->x() + page->restoreButn()->width() + 20);
    }
}

TEST_F(TransferEntryPage, aPhoneWithoutInternalStorageTakesNoFilesAndNoBackupMeansNoRestore)
{
    const QString folder = QDir(homePath()).filePath(QStringLiteral("card"));
    QDir().mkpath(folder);
    device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
        {QStringLiteral("externalStorage"), QStringLiteral("/storage/sdcard1"), folder, 1ULL << 30, 1ULL << 29}});
    device->setIdentity(kPhoneUUID, QStringLiteral("Zelto D7"), QStringLiteral("Transfer phone"));
    OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("VaultraNeedFile"), true);
    listPhone();
    phone->setDeviceStorage(QStringLiteral("externalStorage"));
    makePage();
    EXPECT_FALSE(page->includeButn()->isEnabled());
    EXPECT_EQ(page->includeButn()->state(), 0);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(kPhoneUUID + QStringLiteral("VaultraNeedFile")).toBool());
    EXPECT_TRUE(page->backupConnectButn()->isEnabled());
    EXPECT_TRUE(page->backupButn()->isEnabled());
    EXPECT_FALSE(page->restoreButn()->isEnabled());
    EXPECT_FALSE(page->manageButn()->isEnabled());
    EXPECT_EQ(page->lastbackupField()->text(),
              localized("Backup_restore_Manage_LastUpdate_text") + QLatin1Char(' ') + localized("Unknown"));
}

TEST_F(TransferEntryPage, aPasswordChangeThatNamesNoBackupTouchesNothing)
{
    connectFolderPhone();
    makePage();
    // The edit panel opened without a backup's UUID, protection switched on.
    presenter->answerWindow(QString::fromLatin1(PCPassWordWindowController::nibName), [](QDialog& window) {
        press(window, "ebRequireCheck");
        type(window, "cpPasswordFiled", kPassword);
        type(window, "cpRePasswordFiled", kPassword);
        press(window, "cpOkButn");
        return window.result();
    });
    PCBackupManageWindowController manage;
    page->editBackupFiles(manage, {{QStringLiteral("DeviceName"), QStringLiteral("Zelto D7")},
                                   {QStringLiteral("Require"), false}});
    settle();
    EXPECT_FALSE(engine->vaultraOp());
    EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty());
    EXPECT_FALSE(BARManager::sharedBARManager()->checkPassword(kPassword, QString()));
    const QStringList lines = logged();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QStringLiteral("without a backup UUID"));
    })) << qPrintable(lines.join(u'\n'));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
}

TEST_F(TransferEntryPage, theRestoreWindowStoresNoOverwriteForANewPhone)
{
    connectFolderPhone();
    const QString key = kPhoneUUID + QStringLiteral("VaultraOverWrite");
    ASSERT_FALSE(OBLUserDefaults::contains(key));
    int opened = -1;
    bool restoreEnabled = true;
    presenter->answerWindow(QString::fromLatin1(PCRestoreWindowController::nibName), [&](QDialog& window) {
        opened = child<PCStdCheckBox>(window, "overwriteCheck")->state();
        restoreEnabled = child<QWidget>(window, "restoreButn")->isEnabled();
        return 0;
    });
    PCRestoreWindowController restore;
    restore.runModal();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(OBLUserDefaults::contains(key));
    EXPECT_FALSE(OBLUserDefaults::objectForKey(key).toBool());
    // No backup on disk: nothing to restore.
    EXPECT_FALSE(restoreEnabled);
}

TEST_F(TransferEntryPage, theBackupGroupsTitleIsDrawnInBlack)
{
    connectFolderPhone();
    makePage();
    QWidget* view = page->view();
    view->resize(760, 400);
    const QImage shot = view->grab().toImage();
    QLabel* title = view->findChild<QLabel*>(QStringLiteral("vaultraField"));
    ASSERT_TRUE(title);
    const QRect area(title->mapTo(view, QPoint(0, 0)), title->size());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= std::min(area.right(), area.left() + 200); ++x) {
            const QColor pixel = shot.pixelColor(x * shot.width() / view->width(), y * shot.height() / view->height());
            if (pixel.red() < 60 && pixel.green() < 60 && pixel.blue() < 60)
                ++dark;
        }
    }
    EXPECT_GT(dark, 20);
}
