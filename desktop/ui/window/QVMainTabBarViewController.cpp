#include "QVMainTabBarViewController.h"

#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "PCScreenSnapshot.h"
#include "PCUserTrialManager.h"
#include "QVTabBarBackgroundView.h"
#include "QVMessageBox.h"
#include "QVUploadLogFolesViewController.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr auto kFormDelay = std::chrono::milliseconds(10);

void runReportWindow(const std::shared_ptr<QVWindowViewController>& window)
{
    if (HubrixAppDelegate* app = HubrixAppDelegate::appDelegate())
        app->runModalWindowWithViewCtrl(window, QString(), false);
}

} // namespace

QVMainTabBarViewController::QVMainTabBarViewController() = default;

QVMainTabBarViewController::~QVMainTabBarViewController()
{
    auto& manager = PCUserTrialManager::sharedPCUserTrialManager();
    if (manager.uploadWindowDelegate() == this) {
        manager.setUploadWindowDelegate(nullptr);
        manager.joinReport();
    }
}

std::unique_ptr<QWidget> QVMainTabBarViewController::loadView()
{
    return std::make_unique<QVTabBarBackgroundView>();
}

void QVMainTabBarViewController::menuCommand(int tag)
{
    if (tag != reportIssueCommand)
        return;
    PCUserTrialManager::createUserTrialDir();
    PCScreenSnapshot().createSnapShot();
    OBLPresenter::shared()->performAfterDelay(kFormDelay, [this] { openReportIssueWindow(); }, this);
}

void QVMainTabBarViewController::openReportIssueWindow()
{
    m_reportIssueWindow = std::make_shared<QVReportIssueViewController>();
    m_reportIssueWindow->setRepotrIssueDelegate(this);
    runReportWindow(m_reportIssueWindow);
}

void QVMainTabBarViewController::submitRepotrIssueWindow(QVReportIssueViewController& form)
{
    form.closeWindow();
    const QVariantMap report = {{QStringLiteral("symptomType"), form.symptomType()},
                                {QStringLiteral("symptomDate"), form.timestamp()},
                                {QStringLiteral("symptomIssue"), form.issueDescription()}};
    m_uploadLogFilesWindow = std::make_shared<QVUploadLogFolesViewController>(
        OBLLocalization::localizedString(QStringLiteral("UT_Uploading_log_files"), QStringLiteral("ReportIssue")));
    auto& manager = PCUserTrialManager::sharedPCUserTrialManager();
    manager.setUploadWindowDelegate(this);
    // The progress window runs modally until the run closes it, so the run
    // starts first.
    manager.uploadLogFiles(report);
    runReportWindow(m_uploadLogFilesWindow);
}

void QVMainTabBarViewController::uploadLogFilesProgress(quint64 progress)
{
    QPointer<QVMainTabBarViewController> self(this);
    OBLMainThread::async([self, progress] {
        if (self && self->m_uploadLogFilesWindow)
            self->m_uploadLogFilesWindow->loadProgress(progress);
    });
}

void QVMainTabBarViewController::closeUploadLogFilesWindow()
{
    QPointer<QVMainTabBarViewController> self(this);
    OBLMainThread::async([self] {
        if (self && self->m_uploadLogFilesWindow)
            self->m_uploadLogFilesWindow->closeWindow();
    });
}

void QVMainTabBarViewController::loadUTUploadFailedMessageBox(int code, const QString& message)
{
    OBLMainThread::async([code, message] {
        const QString text = QStringLiteral("%1 (%2)").arg(message).arg(code);
        ShowMessageBox(OBLLocalization::localizedString(QStringLiteral("UT_Report_issue/feedback"),
                                                        QStringLiteral("ReportIssue")),
                       1, text);
    });
}
