// The report's windows offscreen, with the scripted presenter: the form keeps
// incomplete reports, the symptom texts, the progress window's bar, and the
// failure box the tab bar shows for the report thread.
#include "HubrixAppDelegate.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "PCUserTrialManager.h"
#include "QVSFTPUpload.h"
#include "OBLScriptedPresenter.h"
#include "QVMainTabBarViewController.h"
#include "QVReportIssueViewController.h"
#include "QVUploadLogFolesViewController.h"
#include "SymptomTransfer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString kAllFields = QStringLiteral("All the fields are required.");

struct FormRecorder : QVReportIssueDelegate
{
    int submitted = 0;
    QString timestamp;
    QString description;
    int symptom = -2;
    void submitRepotrIssueWindow(QVReportIssueViewController& form) override
    {
        ++submitted;
        timestamp = form.timestamp();
        description = form.issueDescription();
        symptom = form.symptomType();
    }
};

int boxesWithKey(const OBLScriptedPresenter& presenter, const QString& key)
{
    int count = 0;
    for (const auto& request : presenter.requests())
        count += request.kind == OBLScriptedPresenter::Request::Kind::MessageBox && request.key == key;
    return count;
}

} // namespace

TEST(desktopReportIssueWindow, incompleteFormsStayOpenAndCompleteOnesGoToTheDelegate)
{
    auto presenter = OBLScriptedPresenter::install();
    presenter->answer(kAllFields, 1);
    struct Case
    {
        const char* name;
        int symptom;
        QString timestamp;
        QString description;
        bool sent;
    };
    const Case cases[] = {
        {"no symptom", -1, "2026-12-14", "It broke.", false},
        {"blanks-only time stamp", 3, "  \t ", "It broke.", false},
        {"empty description", 3, "2026-12-14", "\n  \n", false},
        {"complete", 19, "  2026-12-14 10:00 ", "\nIt broke.\n", true},
    };
    int boxes = 0;
    for (const Case& c : cases) {
        QVReportIssueViewController form;
        FormRecorder recorder;
        form.setRepotrIssueDelegate(&recorder);
        form.view();
        ASSERT_EQ(form.symptomPopUp()->numberOfItems(), SymptomTransfer::symptomCount);
        EXPECT_EQ(form.symptomType(), -1);
        form.symptomPopUp()->selectItemAtIndex(c.symptom);
        form.symptom();
        form.timestampField()->setText(c.timestamp);
        form.descriptionView()->setPlainText(c.description);
        form.submitAction();
        OBLMainThread::runPending();
        if (!c.sent)
            ++boxes;
        EXPECT_EQ(boxesWithKey(*presenter, kAllFields), boxes) << c.name;
        EXPECT_EQ(recorder.submitted, c.sent ? 1 : 0) << c.name;
        if (c.sent) {
            EXPECT_EQ(recorder.timestamp, "2026-12-14 10:00");
            EXPECT_EQ(recorder.description, "It broke.");
            EXPECT_EQ(recorder.symptom, 19);
        }
    }
}

TEST(desktopReportIssueWindow, symptomTextsAtTheEdges)
{
    struct Case
    {
        int index;
        QString popUp;
        QString report;
    };
    const Case cases[] = {
        {-1, " ", "Unknown"},
        {0, "Music management", "Music management"},
        {19, "Other", "Other"},
        {20, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SymptomTransfer::typeTransfer(c.index), c.popUp) << c.index;
        EXPECT_EQ(SymptomTransfer::typeTransferEn(c.index), c.report) << c.index;
        EXPECT_EQ(SymptomTransfer::typeTransfer(c.index).isNull(), c.popUp.isNull()) << c.index;
    }
}

TEST(desktopReportIssueWindow, tabBarShowsTheRunsProgressAndFailureOnTheMainThread)
{
    auto presenter = OBLScriptedPresenter::install();
    const QString failure =
        QStringLiteral("The report could not be sent. Error code: 1, UserTrial QVSFTPUpload upload failed");
    presenter->answer(failure, 1);
    QVUploadLogFolesViewController progressWindow(QStringLiteral("Uploading"));
    progressWindow.loadProgress(72);
    EXPECT_DOUBLE_EQ(progressWindow.progressValue(), 0.72);

    QVMainTabBarViewController tabBar;
    std::thread reportThread([&tabBar] {
        tabBar.closeUploadLogFilesWindow();
        tabBar.loadUTUploadFailedMessageBox(1, QStringLiteral("UserTrial QVSFTPUpload upload failed"));
    });
    reportThread.join();
    EXPECT_EQ(boxesWithKey(*presenter, failure), 0) << "shown before the main thread ran";
    OBLMainThread::runPending();
    EXPECT_EQ(boxesWithKey(*presenter, failure), 1);
}

TEST(desktopMainTabBar, reportCommandOpensTheFormAndAFailedUploadShowsItsBox)
{
    OBLTemporaryHome home;
    auto presenter = OBLScriptedPresenter::install();
    presenter->answer("QVReportIssueViewController", 0);
    presenter->answer("QVUploadLogFolesViewController", 1);
    // The box says where the report's archive was kept.
    const QString failure = QVMainTabBarViewController::uploadFailedText(
        1, QStringLiteral("UserTrial QVSFTPUpload upload exception:%1 is missing").arg(QVSFTPUpload::configurationPath()),
        PCUserTrialManager::archivePath());
    presenter->answer(failure, 1);
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    QVMainTabBarViewController tabBar;

    tabBar.menuCommand(QVMainTabBarViewController::reportIssueCommand);
    // Offscreen screens cannot be grabbed; the screenshots have their own test.
    EXPECT_TRUE(QFileInfo(PCUserTrialManager::userTrialDirectory()).isDir());
    const auto opened = [&] {
        for (const auto& request : presenter->requests()) {
            if (request.key == "QVReportIssueViewController")
                return true;
        }
        return false;
    };
    for (int i = 0; i < 400 && !opened(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }
    ASSERT_TRUE(opened());
    const auto form = tabBar.reportIssueWindow();
    ASSERT_TRUE(form);
    form->view();
    form->symptomPopUp()->selectItemAtIndex(4);
    form->symptom();
    form->timestampField()->setText("2026-12-14 10:00");
    form->descriptionView()->setPlainText("It broke.");
    form->submitAction();

    PCUserTrialManager::sharedPCUserTrialManager().joinReport();
    OBLMainThread::runPending();
    ASSERT_TRUE(tabBar.uploadLogFilesWindow());
    // The bar shows the run's last progress: the steps before the failed upload.
    const quint64 reached = PCUserTrialManager::sharedPCUserTrialManager().progress();
    EXPECT_GE(reached, 12u);
    EXPECT_DOUBLE_EQ(tabBar.uploadLogFilesWindow()->progressValue(), double(reached) / 100.0);
    EXPECT_EQ(boxesWithKey(*presenter, failure), 1);
    EXPECT_TRUE(QFileInfo::exists(PCUserTrialManager::archivePath()));
}
