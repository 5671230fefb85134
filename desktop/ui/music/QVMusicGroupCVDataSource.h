#pragma once
// What the artist/album and the genre/playlist collections' data sources
// share: the groups shown, taken from the shared library lists, and the
// reload that asks for them. A reload cancels what is queued, tells the
// observer it started, builds the groups of the data source's type (the
// collection sees partial lists as they come) and then, unless cancelled,
// has the shared lists that are not cached yet built, so that the next
// grouping shows quickly.
//
// musicContents is replaced whole under the data source's mutex, each time
// by an immutable snapshot; queryItems hands a snapshot to the main thread.
#include "QVCollectionViewDataSource.h"
#include "QVMusicGroupContent.h"
#include "QVMusicUniversalDataSource.h"

#include <memory>
#include <mutex>

class OBLNotification;

class QVMusicGroupCVDataSource : public QVCollectionViewDataSource, public QVMusicQueryParameter
{
public:
    QVMusicGroupCVDataSource() = default;
    // Waits for its queued work.
    ~QVMusicGroupCVDataSource() override;

    // Not owned; the tab bar's shared lists.
    void setUniversalDS(std::weak_ptr<QVMusicUniversalDataSource> universalDS);
    std::shared_ptr<QVMusicUniversalDataSource> universalDS() const { return m_universalDS.lock(); }
    int groupType() const { return m_groupType.load(); }
    void setGroupType(int value) { m_groupType.store(value); }

    // The groups shown; empty before the first query.
    QVMusicGroupList musicContents() const;

    // Reload hooks: with a notification, query.
    void notifyMusicRefreshed(const OBLNotification* notification);
    void notifyMediaRefreshed(const OBLNotification* notification);
    void notifySyncFinished(const OBLNotification* notification);

    void query() override;
    // Builds the groups of the type into musicContents (on the caller's
    // thread).
    void queryAllMusics(int groupType);
    // The groups, each as a QVMusicGroupContentPtr.
    QVariantList queryItems() override;
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override { return status(); }
    // Stops the library build too, at its next step.
    void cancelQuery() override;

    // QVMusicQueryParameter.
    bool queryCanceled() const override { return QVCollectionViewDataSource::queryCanceled(); }
    QString searchFilter() const override { return QVCollectionViewDataSource::searchFilter(); }
    bool hasQueryObserver() const override { return observer() != nullptr; }
    void notifyQueryResultUpdated() override;

protected:
    // The shared list of the type; empty for a type the collection does not
    // show.
    virtual QVMusicGroupList queryGroupsOfType(QVMusicUniversalDataSource& universalDS, int groupType,
                                               const QVMusicUniversalDataSource::GroupUpdateBlock& update) = 0;
    void reloadIfNotified(const OBLNotification* notification);

private:
    void replaceContents(const QVMusicGroupList& groups);

    mutable std::mutex m_contentsLock;
    QVMusicGroupList m_musicContents;
    std::atomic<int> m_groupType{0};
    std::weak_ptr<QVMusicUniversalDataSource> m_universalDS;
};
