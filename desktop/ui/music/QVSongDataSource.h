#pragma once
// The songs table's data: every song of the library, read through the
// shared library lists. The list is replaced whole, each time by an
// immutable snapshot taken under one mutex: the query's worker publishes
// the partial lists and the final one, the main thread reads rows, sorts
// and refreshes statuses through the same mutex. On-phone statuses and the
// playing marker are computed on a worker and applied to the songs on the
// main thread, which is the only thread that changes a listed song.
#include "PCMusicContent.h"
#include "QVMusicUniversalDataSource.h"
#include "QVTableViewDataSoure.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class OBLNotification;
class OBLOperationQueue;
class QVCVDataSourceDelegate;
struct PCPartialMapChange;

class QVSongDataSource : public QVTableViewDataSoure, public QVMusicQueryParameter
{
public:
    // The table's columns, in order.
    static inline const QStringList columnIdentifiers{
        QStringLiteral("PlayingImage"), QStringLiteral("Indicator"), QStringLiteral("title"),
        QStringLiteral("albumName"),    QStringLiteral("artistName"), QStringLiteral("time")};

    QVSongDataSource();
    ~QVSongDataSource() override;

    // The listed songs in display order; none until the first query.
    std::optional<PCMusicContentList> musicContents() const;
    void setMusicContents(std::optional<PCMusicContentList> songs);
    qsizetype songCount() const;
    PCMusicContentPtr songAtRow(int row) const;

    int groupType() const { return m_groupType.load(); }
    void setGroupType(int value) { m_groupType.store(value); }
    // Not owned; the music page.
    QVCVDataSourceDelegate* dataSourceDelegate() const { return m_dataSourceDelegate.load(); }
    void setDataSourceDelegate(QVCVDataSourceDelegate* delegate) { m_dataSourceDelegate.store(delegate); }
    // Not owned; the tab bar's shared lists.
    std::shared_ptr<QVMusicUniversalDataSource> universalDS() const;
    void setUniversalDS(std::weak_ptr<QVMusicUniversalDataSource> universalDS);

    // The table's questions (main thread).
    int numberOfRowsInTableView(QVTableView*) override;
    QVariant tableViewObjectValue(QVTableView*, const QString& column, int row) override;
    void tableViewWillDisplayCell(QVTableView* table, QStyleOptionViewItem* cell, const QString& column,
                                  int row) override;
    void tableViewWillReload(QVTableView* table) override;
    // Sorts by the table's sort indicator, stably, and reloads the table.
    void tableViewSortDescriptorsDidChange(QVTableView* table) override;
    // Sorts the list by a column's key; a column without key leaves it.
    void sortMusicContents(const QString& column, Qt::SortOrder order);
    // The column and order the table sorts by; none when it does not sort.
    static std::optional<std::pair<QString, Qt::SortOrder>> sortDescriptor(QVTableView* table);

    // The indicator image's name for a status: "phone-green" on the phone,
    // "phone-white" not on it, none otherwise.
    static QString indicatorImageName(int mapStatus);

    int queryStatus() override { return status(); }
    void query() override;
    void cancelQuery() override;
    // The query's body (on the query's worker): the library's songs.
    PCMusicContentList queryAllSongs();

    // Reload hooks: with a notification, query.
    void notifyMusicRefreshed(const OBLNotification* notification);
    void notifyMediaRefreshed(const OBLNotification* notification);
    void notifySyncFinished(const OBLNotification* notification);
    // The on-phone statuses again: those of the changed items, or with none
    // all of them; computed on a worker, applied and redrawn on the main
    // thread.
    void notifyPatialMediaUpdated(const std::optional<PCPartialMapChange>& changes, QVTableView* table);
    // Main thread.
    static void initMusicPlayingImage(PCMusicContent& song);
    void updateDateSourceInMainThread();

    // Waits for the status refreshes queued so far (tests).
    void waitForStatusRefreshes();

    // QVMusicQueryParameter.
    bool queryCanceled() const override { return QVTableViewDataSoure::queryCanceled(); }
    QString searchFilter() const override { return QVTableViewDataSoure::searchFilter(); }
    bool hasQueryObserver() const override { return observer() != nullptr; }
    void notifyQueryResultUpdated() override;

private:
    // The statuses of these songs, computed now; applied on the main thread.
    static void applyStatusesOnMainThread(const PCMusicContentList& songs, QList<int> statuses,
                                          QPointer<QVTableView> table);

    mutable std::mutex m_contentsLock;
    std::optional<PCMusicContentList> m_musicContents;
    std::atomic<int> m_groupType{2};
    std::atomic<QVCVDataSourceDelegate*> m_dataSourceDelegate{nullptr};
    mutable std::mutex m_universalLock;
    std::weak_ptr<QVMusicUniversalDataSource> m_universalDS;
    // Status refreshes, apart from the query's queue, which a new query
    // empties.
    std::unique_ptr<OBLOperationQueue> m_statusQueue;
    // Cleared at destruction so that a queued main-thread step finds no
    // data source.
    std::shared_ptr<std::atomic<bool>> m_alive;
};
