#pragma once
// What the library scan tests share: a home of their own per case with a
// media database already at the current version, media files copied from
// tiny fixtures, a scan run on a queue of its own, the refresh notifications
// posted on the main thread, and a progress bar that records what it shows.
#include "OBLTemporaryHome.h"
#include "PCLibraryFolder.h"
#include "PCMediaFile.h"
#include "PCMediaTask.h"
#include "QVBaseProcBarViewController.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

class PCMediaDatabase;
class PCUpdateMedia;

// The bar the scan draws on: every redraw's fraction, and a block run at
// each redraw.
class RecordingBar : public QVBaseProcBarViewController
{
    Q_OBJECT
public:
    RecordingBar() : QVBaseProcBarViewController(CommonBar, 1, QString()) {}
    void progressing(double progress, const QString& title) override;
    QList<double> fractions() const;
    std::function<void()> onProgress;

private:
    mutable std::mutex m_mutex;
    QList<double> m_fractions;
};

namespace LibraryScanSupport {

// Copies of the committed tiny song, and small JPEG pictures.
void putSong(const QString& path);
void putPicture(const QString& path);
// A file whose name holds bytes that are no UTF-8.
void putRawName(const QString& folder, const QByteArray& name);

QList<PCMediaFilePtr> storedRecords();
PCMediaFilePtr recordAt(const QString& path);

// Folders of an import (task type 1) or a refresh (2).
PCLibraryFolderList folders(const QList<std::pair<QString, int>>& pathsAndTypes, int taskType);

// Runs the task on a queue of its own, then delivers its main-thread work.
void run(const std::shared_ptr<PCMediaTask>& task);

// Media IDs of a result list.
QStringList idsOf(const QList<std::shared_ptr<PCUpdateMedia>>& list);

} // namespace LibraryScanSupport

class LibraryScanTest : public OBLHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString mediaRoot() const { return homePath() + QStringLiteral("/media"); }
    static std::shared_ptr<PCMediaDatabase> database();
    // The refresh notifications posted on the main thread, in order.
    QStringList mainThreadNotifications() const;
    void clearNotifications();
    // Group commits seen since the case began.
    int groupCommits() const { return *m_groupCommits; }
    // Runs on the scan's thread after each group's database commit.
    void setGroupHook(std::function<void()> hook) { *m_groupHook = std::move(hook); }

private:
    mutable std::mutex m_mutex;
    QStringList m_notifications;
    quint64 m_observer = 0;
    std::shared_ptr<int> m_groupCommits = std::make_shared<int>(0);
    std::shared_ptr<std::function<void()>> m_groupHook = std::make_shared<std::function<void()>>();
};
