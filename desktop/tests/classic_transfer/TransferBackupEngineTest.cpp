// The older window's transfer page with the real backup engine against
// tervane-host: a first backup asks through the create-backup panel and is
// protected by the password typed twice, a second starts at once; a
// protected restore turns a wrong password away and restores the chosen
// row with its overwrite choice; no log line carries the password.
#include "TransferTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCStdCheckBox.h"

using namespace transfertest;

namespace {

class TransferBackupEngine : public TransferPageTest
{
protected:
    void SetUp() override
    {
        TransferPageTest::SetUp();
        connectHostPhone();
        makePage();
    }

    // A first backup protected by the password, as the panels make it.
    void protectedBackup()
    {
        presenter->answerWindow(QString::fromLatin1(PCPassWordWindowController::nibName), [](QDialog& window) {
            press(window, "cbRequireCheck");
            press(window, "cbOkButn");
            type(window, "cpPasswordFiled", kPassword);
            type(window, "cpRePasswordFiled", kPassword);
            press(window, "cpOkButn");
            return window.result();
        });
        presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
        page->dlDoBackupAction();
        ASSERT_TRUE(finishRun());
    }

    void expectNoPasswordLogged() const
    {
        for (const QString& line : logged())
            EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
    }
};

} // namespace

TEST_F(TransferBackupEngine, aFirstBackupIsProtectedByThePanelsAndASecondStartsAtOnce)
{
    QStringList shownPanels;
    QStringList errors;
    presenter->answerWindow(QString::fromLatin1(PCPassWordWindowController::nibName), [&](QDialog& window) {
        shownPanels << (!child<QWidget>(window, "createBackupView")->isHidden() ? QStringLiteral("create backup")
                                                                               : QStringLiteral("other"));
        press(window, "cbRequireCheck");
        press(window, "cbOkButn");
        for (const QString& typed : {QStringLiteral("abc"), kPassword}) {
            type(window, "cpPasswordFiled", typed);
            type(window, "cpRePasswordFiled", typed);
            press(window, "cpOkButn");
            errors << shownError(window, "cpErrorFiled");
        }
        return window.result();
    });
    presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
    page->dlDoBackupAction();
    EXPECT_EQ(shownPanels, QStringList{QStringLiteral("create backup")});
    EXPECT_EQ(errors, (QStringList{localized("Invalid_Password_Length"), QString()}));
    // The window keeps no copy of the password once the page has it.
    ASSERT_TRUE(page->passwordWindowController());
    EXPECT_FALSE(page->passwordWindowController()->pushInfo().contains(QStringLiteral("Password")));
    EXPECT_FALSE(page->backupButn()->isEnabled());
    ASSERT_TRUE(finishRun());

    const auto backup = record();
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->passwordProtected());
    EXPECT_TRUE(backup->checkPassword(kPassword));
    EXPECT_TRUE(pumpUntil([&] { return page->backupButn()->isEnabled(); }));

    // The second asks nothing and keeps the protection.
    presenter = OBLScriptedPresenter::install();
    presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
    const auto first = engine->vaultraOp();
    page->dlDoBackupAction();
    EXPECT_NE(engine->vaultraOp(), first);
    ASSERT_TRUE(finishRun());
    EXPECT_FALSE(keysShown().contains(QString::fromLatin1(PCPassWordWindowController::nibName)));
    EXPECT_TRUE(record()->passwordProtected());

    const QStringList lines = logged();
    EXPECT_TRUE(lines.contains(QStringLiteral("password:(set) protected:(1) uuid:(%1)").arg(kPhoneUUID)));
    expectNoPasswordLogged();
}

TEST_F(TransferBackupEngine, aProtectedRestoreTurnsAWrongPasswordAwayAndRestoresTheChosenRow)
{
    protectedBackup();
    presenter = OBLScriptedPresenter::install();
    OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("VaultraOverWrite"), true);
    presenter->answerWindow(QString::fromLatin1(PCRestoreWindowController::nibName), [](QDialog& window) {
        press(window, "restoreButn");
        return 1;
    });
    QStringList errors;
    QVariantMap input;
    presenter->answerWindow(QString::fromLatin1(PCPassWordWindowController::nibName), [&](QDialog& window) {
        EXPECT_FALSE(child<QWidget>(window, "passwordRequireView")->isHidden());
        for (const QString& typed : {QStringLiteral("wrong123"), QStringLiteral("   "), kPassword}) {
            type(window, "prPasswordFiled", typed);
            // Blanks leave OK disabled; the panel's OK is asked directly.
            page->passwordWindowController()->prOk();
            errors << shownError(window, "prErrorFiled");
        }
        return window.result();
    });
    presenter->answer(QStringLiteral("QVBackupResultViewController_Restore"), 1);
    page->dlDoRestoreWindowAction();
    ASSERT_TRUE(pumpUntil([&] { return engine->vaultraOp() && !engine->vaultraOp()->isBackup(); }));
    const auto task = engine->vaultraOp();
    EXPECT_EQ(task->deviceUUID(), kPhoneUUID);
    EXPECT_TRUE(task->overWrite());
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(errors, (QStringList{localized("Backup_Password_Incorrect_Body"), localized("Password_not_match"),
                                   QString()}));
    EXPECT_FALSE(page->passwordWindowController()->pullInfo().contains(QStringLiteral("Password")));
    expectNoPasswordLogged();
}
