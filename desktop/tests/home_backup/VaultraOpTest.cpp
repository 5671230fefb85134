// The backup task before and around its run: its type from the moment it
// is made, and the cancel question, whose No leaves the run going with the
// bar's Stop working again.
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "QVCommonProBarViewController.h"
#include "QVProcBarViewController.h"
#include "VaultraOp.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(VaultraOpTask, isABackupOrARestoreFromTheMomentItIsMade)
{
    VaultraOp task;
    EXPECT_EQ(task.opType(), QVOBLTask::TaskTypeBackup);
    task.setIsBackup(false);
    EXPECT_EQ(task.opType(), QVOBLTask::TaskTypeRestore);
    task.setIsBackup(true);
    EXPECT_EQ(task.opType(), QVOBLTask::TaskTypeBackup);
}

class VaultraOpCancel : public OBLHomeTest
{
};

TEST_F(VaultraOpCancel, aDeclinedCancelKeepsTheRunAndReenablesStop)
{
    const auto presenter = OBLScriptedPresenter::install();
    const auto bar = std::dynamic_pointer_cast<QVCommonProBarViewController>(
        QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(1, 3, QStringLiteral("backup-key")));
    ASSERT_TRUE(bar);
    bar->view();
    bar->stopButton()->setEnabled(false);
    const QString question = OBLLocalization::localizedString(QStringLiteral("Backup_Cancel_Body"), {}, QString());

    VaultraOp task;
    presenter->answer(question, 0);
    EXPECT_FALSE(task.cancelWithConfirmation());
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }
    EXPECT_TRUE(bar->stopButton()->isEnabled());
    EXPECT_FALSE(task.isCancelled());

    presenter->answer(question, 1);
    EXPECT_TRUE(task.cancelWithConfirmation());
    EXPECT_TRUE(task.isCancelled());
    QVProcBarViewController::sharedQVProcBarViewController()->cleanCommonPBVC();
}
