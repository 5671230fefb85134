// The iPhone transfer of the older window's transfer page on iTunes
// backups written in-process: which step each answer leads to, and that
// closing the window gives back the library import it paused.
#include "home_migration/MigrationPageTestSupport.h"

#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCTransferEnterViewController.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

QString importLabel()
{
    return OBLLocalization::localizedString(QStringLiteral("Refresh_Library"), {}, QStringLiteral("Refresh_Library"));
}

class TransferIPhone : public MigrationPageTest
{
protected:
    void SetUp() override
    {
        MigrationPageTest::SetUp();
        connectPhone();
        page = OBLViewController::make<PCTransferEnterViewController>();
        page->view();
    }
    void TearDown() override
    {
        page.reset();
        settle();
        MigrationPageTest::TearDown();
    }

    // What is in front in the window: the step views that are shown.
    QStringList shownSteps() const
    {
        QStringList steps;
        const auto shown = [](OBLViewController* step) {
            return step && step->isViewLoaded() && !step->view()->isHidden() && step->view()->parentWidget();
        };
        if (shown(page->noBackupViewController()))
            steps << QStringLiteral("no backup");
        if (shown(page->tableViewController()))
            steps << QStringLiteral("list");
        if (shown(page->detailViewController()))
            steps << QStringLiteral("detail");
        return steps;
    }

    // What the window shows as a user sees it: the step views in front on
    // its background, and its buttons of that title.
    static int frontSteps(QDialog& window)
    {
        int shown = 0;
        for (QWidget* step : window.findChild<QWidget*>(QStringLiteral("background"))
                                 ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            shown += step->isVisibleTo(&window) ? 1 : 0;
        return shown;
    }
    static int frontButtons(QDialog& window, const char* key)
    {
        const QString title = OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
        int shown = 0;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            shown += button->isVisibleTo(&window) && button->text() == title ? 1 : 0;
        return shown;
    }

    // Runs the window; the script acts inside it.
    void openWindow(const std::function<void()>& script)
    {
        presenter->answerWindow(QString::fromLatin1(PCTransferIntroduceWindowController::nibName), [&](QDialog& window) {
            script();
            return window.result();
        });
        page->dlDoiPhoneTransferViewAction();
        settle();
    }

    std::shared_ptr<PCTransferEnterViewController> page;
};

} // namespace

TEST_F(TransferIPhone, eachAnswerLeadsToTheStepThatFits)
{
    const int modalBefore = QVBaseWindowController::openModalWindowCount();
    presenter->answer(QStringLiteral("No_Backup_Found"), 1);
    // No iPhone backup: the no-backup view; its Next finds none again, its
    // Cancel closes the window.
    openWindow([&] {
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("no backup")});
        page->okNoBackup(*page->noBackupViewController());
        EXPECT_EQ(boxTexts(QStringLiteral("No_Backup_Found")).size(), 1);
        page->cancelNoBackup(*page->noBackupViewController());
        EXPECT_FALSE(page->introduceWindow());
    });
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);

    // One backup: the list at once, the introduction gone; the detail's
    // Back returns to the list, the list's Cancel closes everything.
    ASSERT_TRUE(MigrationBackupWriter::write(MigrationBackup{}));
    openWindow([&] {
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("list")});
        ASSERT_TRUE(page->introduceWindow());
        EXPECT_TRUE(!page->introduceWindow()->introduceView()
                    || !page->introduceWindow()->introduceView()->parentWidget());
        PCTransferTableViewController* list = page->tableViewController();
        ASSERT_TRUE(list);
        list->okAction();
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("detail")});
        page->cancelDetail(*page->detailViewController());
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("list")});
        // Closing from inside the detail view's own handling leaves it alive
        // until that handling has returned.
        list->okAction();
        const QPointer<PCTransferDetailViewController> detail(page->detailViewController());
        ASSERT_TRUE(detail);
        page->closeDetail(*detail);
        EXPECT_TRUE(detail);
        EXPECT_FALSE(page->detailViewController());
        EXPECT_FALSE(page->introduceWindow());
    });
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
    openWindow([&] {
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("list")});
        page->cancel(*page->tableViewController());
        EXPECT_FALSE(page->tableViewController());
        EXPECT_FALSE(page->introduceWindow());
    });
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
}

// Whichever step the window is on, it alone is in front: one view, one
// Cancel, one Next (the introduction under the no-backup view stays out of
// sight).
TEST_F(TransferIPhone, theWindowShowsOneStepAtATime)
{
    presenter->answer(QStringLiteral("No_Backup_Found"), 1);
    const auto oneStep = [](QDialog& window, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(frontSteps(window), 1);
        EXPECT_LE(frontButtons(window, "Cancel"), 1);
        EXPECT_LE(frontButtons(window, "Next"), 1);
    };
    const auto bothButtons = [](QDialog& window) {
        EXPECT_EQ(frontButtons(window, "Cancel"), 1);
        EXPECT_EQ(frontButtons(window, "Next"), 1);
    };
    bool opened = false;
    presenter->answerWindow(QString::fromLatin1(PCTransferIntroduceWindowController::nibName), [&](QDialog& window) {
        opened = true;
        oneStep(window, "no backup");
        bothButtons(window);
        // As drawn: the no-backup view's title where the window's first
        // line is, in black; the screen is kept.
        const QImage shot = window.grab().toImage();
        QDir().mkpath(QStringLiteral(ORBILO_CLASSIC_TRANSFER_SCREENSHOTS));
        shot.save(QStringLiteral(ORBILO_CLASSIC_TRANSFER_SCREENSHOTS "/classic-iphone-transfer-no-backup.png"));
        const auto* title = window.findChild<QLabel*>(QStringLiteral("topTitleForNOBackUpField"));
        EXPECT_TRUE(title);
        if (title) {
            const QRect area(title->mapTo(&window, QPoint(0, 0)), title->size());
            EXPECT_LT(area.top(), window.height() / 4);
            int dark = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= std::min(area.right(), area.left() + 200); ++x) {
                    const QColor pixel =
                        shot.pixelColor(x * shot.width() / window.width(), y * shot.height() / window.height());
                    dark += pixel.red() < 60 && pixel.green() < 60 && pixel.blue() < 60 ? 1 : 0;
                }
            }
            EXPECT_GT(dark, 20);
        }
        page->okNoBackup(*page->noBackupViewController());
        oneStep(window, "no backup, still none");
        bothButtons(window);
        // A backup made meanwhile: the no-backup view's Next leads to it.
        EXPECT_TRUE(MigrationBackupWriter::write(MigrationBackup{}));
        page->okNoBackup(*page->noBackupViewController());
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("list")});
        oneStep(window, "list after the no-backup view");
        page->tableViewController()->okAction();
        EXPECT_EQ(shownSteps(), QStringList{QStringLiteral("detail")});
        oneStep(window, "detail");
        page->cancelDetail(*page->detailViewController());
        oneStep(window, "list again");
        page->cancel(*page->tableViewController());
        return window.result();
    });
    page->dlDoiPhoneTransferViewAction();
    settle();
    EXPECT_TRUE(opened);
}

TEST_F(TransferIPhone, closingTheWindowGivesBackThePausedImport)
{
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), importLabel());
    bool opened = false;
    presenter->answerWindow(QString::fromLatin1(PCTransferIntroduceWindowController::nibName), [&](QDialog& window) {
        opened = true;
        EXPECT_EQ(monitorTasks.at(PCMediaMonitor::LibraryTask)->stopCounterRemained(), 1);
        EXPECT_EQ(monitorTasks.at(PCMediaMonitor::ImportingTask)->stopCounterRemained(), 1);
        page->cancelNoBackup(*page->noBackupViewController());
        return window.result();
    });
    page->openiPhoneTransferViewAction();
    ASSERT_TRUE(pumpUntil([&] { return opened; }));
    settle();
    EXPECT_EQ(monitorTasks.at(PCMediaMonitor::LibraryTask)->stopCounterRemained(), 0);
    EXPECT_EQ(monitorTasks.at(PCMediaMonitor::ImportingTask)->stopCounterRemained(), 0);
    EXPECT_EQ(operations->refreshes.load(), 1);
    EXPECT_FALSE(page->importStopped());

    // The window closed by its own Cancel, without a step's answer, too.
    opened = false;
    presenter->answerWindow(QString::fromLatin1(PCTransferIntroduceWindowController::nibName), [&](QDialog& window) {
        opened = true;
        page->introduceWindow()->cancel();
        return window.result();
    });
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), importLabel());
    page->openiPhoneTransferViewAction();
    ASSERT_TRUE(pumpUntil([&] { return opened; }));
    settle();
    EXPECT_EQ(monitorTasks.at(PCMediaMonitor::LibraryTask)->stopCounterRemained(), 0);
    EXPECT_EQ(operations->refreshes.load(), 2);
}
