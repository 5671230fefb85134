// The result sheet of a backup or restore: its category list in code order
// whatever order the engine reports in, the two extra lines of the
// application settings, the window fitted to the list, and its answers.
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "QVBackupResultViewController.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

} // namespace

TEST(BackupResultView, listsCategoriesInCodeOrder)
{
    struct Case
    {
        const char* name;
        QList<qint32> info;
        QStringList lines;
    };
    const QList<Case> cases{
        {"reported out of order", {2, 0, 4},
         {localized("BRReport_Contact"), localized("BRReport_Message"), localized("Gallery")}},
        {"application settings bring two lines", {10, 9},
         {localized("BRReport_Penlo"), localized("BRReport_Clock"), localized("BRReport_Weather"),
          localized("BRReport_Settings")}},
        {"unknown codes are left out", {42, 7}, {localized("BRReport_Callog")}},
        {"nothing done", {}, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(QVBackupResultViewController::categoryList(entry.info), entry.lines.join(QLatin1Char('\n')));
    }
}

TEST(BackupResultView, answersOneForYesAndEightForNoAndShrinksToItsList)
{
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answerWindow(QStringLiteral("QVBackupResultViewController_Restore"), [](QDialog& window) {
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("nobutton"))->isHidden());
        window.findChild<QPushButton*>(QStringLiteral("nobutton"))->click();
        return window.result();
    });
    const auto restore = std::make_shared<QVBackupResultViewController>(QList<qint32>{0}, false, QStringLiteral("C2"));
    EXPECT_EQ(restore->runModal(restore, {}), QVBackupResultViewController::ResultDeleteBackup);
    // One line in a field made for several: the window becomes shorter.
    EXPECT_GT(restore->changeSize(), 0);

    presenter->answerWindow(QStringLiteral("QVBackupResultViewController_Backup"), [](QDialog& window) {
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("nobutton")));
        window.findChild<QPushButton*>(QStringLiteral("okbutton"))->click();
        return window.result();
    });
    const auto backup = std::make_shared<QVBackupResultViewController>(QList<qint32>{}, true, QStringLiteral("C2"));
    EXPECT_EQ(backup->runModal(backup, {}), QVBackupResultViewController::ResultClose);
}

// Return keeps the restored backup: its keep button (Yes) is the default,
// and the delete button (No) takes neither the focus nor Return.
TEST(BackupResultView, returnOnARestoreKeepsTheBackup)
{
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answerWindow(QStringLiteral("QVBackupResultViewController_Restore"), [](QDialog& window) {
        auto* yes = window.findChild<QPushButton*>(QStringLiteral("okbutton"));
        auto* no = window.findChild<QPushButton*>(QStringLiteral("nobutton"));
        EXPECT_TRUE(yes->isDefault());
        EXPECT_FALSE(no->isDefault());
        EXPECT_FALSE(no->autoDefault());
        EXPECT_EQ(no->focusPolicy(), Qt::NoFocus);
        // Return reaches only a dialog on the screen.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Return);
        return window.result();
    });
    const auto restore = std::make_shared<QVBackupResultViewController>(QList<qint32>{0}, false, QStringLiteral("C2"));
    EXPECT_EQ(restore->runModal(restore, {}), QVBackupResultViewController::ResultClose);
}

// What could not be done is named below the list, by the category's name.
TEST(BackupResultView, theCategoriesNotDoneAreNamed)
{
    const auto presenter = OBLScriptedPresenter::install();
    QString named;
    presenter->answerWindow(QStringLiteral("QVBackupResultViewController_Backup"), [&named](QDialog& window) {
        if (auto* field = window.findChild<QLabel*>(QStringLiteral("notDoneField")))
            named = field->text();
        window.findChild<QPushButton*>(QStringLiteral("okbutton"))->click();
        return window.result();
    });
    const auto backup =
        std::make_shared<QVBackupResultViewController>(QList<qint32>{0}, true, QStringLiteral("C2"), QList<qint32>{5});
    EXPECT_EQ(backup->runModal(backup, {}), QVBackupResultViewController::ResultClose);
    EXPECT_EQ(named, localized("Backup_NotDone") + u'\n' + localized("BRReport_Wallpaper"));
    EXPECT_FALSE(QVBackupResultViewController::categoryList({0}).contains(localized("BRReport_Wallpaper")));
}

TEST(BackupResultView, itsViewStartsAtTheSizeItsContentsAreLaidOutFor)
{
    for (const bool isBackup : {true, false}) {
        SCOPED_TRACE(isBackup ? "backup" : "restore");
        const auto result =
            std::make_shared<QVBackupResultViewController>(QList<qint32>{0, 2}, isBackup, QStringLiteral("C2"));
        // The window that shows the view keeps the larger of the view's size
        // and its contents' size.
        QWidget* view = result->view();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->size(), view->sizeHint());
    }
}
