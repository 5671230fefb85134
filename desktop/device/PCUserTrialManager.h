#pragma once
// A problem report: the report files, the phone's and this computer's logs,
// one archive of the working folder on the desktop, its upload. One report
// runs at a time on a thread this manager owns; joinReport() (at quit, and by
// each new report) waits for it.
#include "PCProgressDelegate.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <mutex>
#include <thread>

class PCUploadWindowDelegate;

class PCUserTrialManager : public PCProgressDelegate
{
public:
    static PCUserTrialManager& sharedPCUserTrialManager();
    ~PCUserTrialManager() override;

    // ~/Desktop/OBLUserTrial and ~/Desktop/ut_user_trial_feedback.zip.
    static QString userTrialDirectory();
    static QString archivePath();

    // Removes the last report's folder and archive and makes the folder anew.
    static void createUserTrialDir();

    // Starts the report run (keys symptomType, symptomDate, symptomIssue) and
    // returns at once.
    void uploadLogFiles(const QVariantMap& report);
    // Waits for a report run still going.
    void joinReport();

    void writeUserMessageFile(const QVariantMap& report);
    void writeFeedBackFile();
    void writeUserTrialFeedBackFile();
    // Zips the working folder's content into the archive, written under a
    // temporary name and renamed: a failed zip leaves no archive.
    bool zipArchiveUserTrialFiles();
    // The connected phone's UUID; empty without one.
    QString deviceSN() const;
    bool uploadUserTrialArchive();

    void addProgress(quint64 amount) override;
    void updateProgress(quint64 value) override;
    quint64 progress() const override { return m_progress.load(); }

    PCUploadWindowDelegate* uploadWindowDelegate() const { return m_uploadWindowDelegate.load(); }
    void setUploadWindowDelegate(PCUploadWindowDelegate* delegate) { m_uploadWindowDelegate.store(delegate); }

private:
    PCUserTrialManager() = default;
    void runUploadLogFiles(const QVariantMap& report);

    std::atomic<quint64> m_progress{0};
    std::atomic<PCUploadWindowDelegate*> m_uploadWindowDelegate{nullptr};
    std::mutex m_threadLock;
    std::thread m_reportThread;
};
