#pragma once
// The main tab bar's problem-report duties: its settings-menu command opens
// the report form, and it is the delegate of the form and of the report run
// (progress, closing the progress window, the failure box). The report run
// calls from its own thread; everything here moves to the main thread.
#include "OBLViewController.h"
#include "PCUploadWindowDelegate.h"
#include "QVReportIssueViewController.h"

#include <memory>

class QVUploadLogFolesViewController;

class QVMainTabBarViewController : public OBLViewController,
                                   public QVReportIssueDelegate,
                                   public PCUploadWindowDelegate
{
    Q_OBJECT
public:
    static constexpr int reportIssueCommand = 1005;

    QVMainTabBarViewController();
    ~QVMainTabBarViewController() override;

    // Main thread.
    void menuCommand(int tag);

    void submitRepotrIssueWindow(QVReportIssueViewController& form) override;
    void uploadLogFilesProgress(quint64 progress) override;
    void closeUploadLogFilesWindow() override;
    void loadUTUploadFailedMessageBox(int code, const QString& message) override;

    std::shared_ptr<QVReportIssueViewController> reportIssueWindow() const { return m_reportIssueWindow; }
    std::shared_ptr<QVUploadLogFolesViewController> uploadLogFilesWindow() const { return m_uploadLogFilesWindow; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void openReportIssueWindow();

    std::shared_ptr<QVReportIssueViewController> m_reportIssueWindow;
    std::shared_ptr<QVUploadLogFolesViewController> m_uploadLogFilesWindow;
};
