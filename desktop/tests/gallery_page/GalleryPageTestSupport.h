#pragma once
// What the gallery page's tests share: the page shown for a view path in
// the media split's centre, a wait for events with a generous bound, grid
// contents and a selection set as the grids' logic objects record them, the
// name dialog answered by typing, and a recorder of notifications.
#include "DCCollectionView.h"
#include "OBLEvent.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLViewController.h"
#include "PCPopupMenuButton.h"
#include "QVAlbumContent.h"
#include "QVCollectionViewController.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <any>
#include <mutex>

namespace gallerypagetest {

// A bound for a hung run, never a timing assumption.
constexpr qint64 kWaitCap = 120000;

inline bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kWaitCap)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Runs what was queued on the main thread before this call, and what that
// queued in turn.
inline void drain()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        OBLMainThread::async([&reached] { reached = true; });
        EXPECT_TRUE(waitUntil([&reached] { return reached; }));
    }
}

// The page in the centre of the media split, shown for the gallery path
// with that level 2 (empty: none).
inline std::shared_ptr<QVGalleryViewController> showPage(std::shared_ptr<QVGalleryViewController> page,
                                                         const QString& level2 = {})
{
    if (!page) {
        page = OBLViewController::make<QVGalleryViewController>();
        page->view()->resize(900, 600);
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
    }
    const QString path = level2.isEmpty() ? QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil")
                                          : QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,%1").arg(level2);
    QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(path, false);
    EXPECT_TRUE(page->setViewPath());
    drain();
    return page;
}

// The page leaves the centre as the split would replace it.
inline void leavePage(std::shared_ptr<QVGalleryViewController>& page)
{
    if (page)
        page->viewCtrlWillDisappear();
    page.reset();
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(
        OBLViewController::make<OBLViewController>());
    QVGalleryViewController::waitForBackgroundWork();
    drain();
}

inline std::shared_ptr<QVAlbumContent> albumEntry(const QStringList& albumIDs, quint64 itemCount,
                                                  const QString& name = {})
{
    auto entry = std::make_shared<QVAlbumContent>();
    entry->setUuids(albumIDs);
    entry->setItemCount(itemCount);
    entry->setName(name.isEmpty() ? albumIDs.value(0) : name);
    entry->setContentType(albumIDs.size() > 1 ? 1 : 0);
    return entry;
}

// The grid shows these entries, with those indexes selected.
template<class Entry>
void fillGrid(QVGalleryViewController& page, const QList<std::shared_ptr<Entry>>& entries,
              const QList<int>& selected = {})
{
    // The category's own query fills the grid too: it has run, and the
    // reload it asked for, before the test's entries go in.
    drain();
    if (QVCollectionViewDataSource* source = page.collectionViewController()->dataSource().get(); source && source->queue())
        source->queue()->waitUntilAllOperationsAreFinished();
    drain();
    QVariantList items;
    for (const auto& entry : entries)
        items.append(QVariant::fromValue(entry));
    DCCollectionView* grid = page.collectionViewController()->collectionView();
    grid->reloadDataWithItems(items, {}, true);
    grid->selectItemsAtIndexes(selected);
}

// The selection as the album and timeline logic objects record it: one
// group description per selected group, keyed by the group's key.
inline void selectGroups(const QList<std::pair<QString, QVariantMap>>& groups)
{
    QVariantList values;
    QVariantMap byKey;
    for (const auto& [key, value] : groups) {
        values.append(value);
        byKey.insert(key, value);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        center.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryPhoto);
        center.setIsMediaSelected(!values.isEmpty());
        center.setIsGroup(true);
        center.setSelectionAry(values);
        center.setSelectionDict(byKey);
        center.setSelectedMediaCount(values.size());
    });
}

inline std::pair<QString, QVariantMap> albumGroup(const QString& albumID, const QString& name = {})
{
    return {albumID,
            {{QStringLiteral("PC_Group_ID"), albumID},
             {QStringLiteral("PC_Group_Type"), 0},
             {QStringLiteral("PC_Group_Name"), name.isEmpty() ? albumID : name},
             {QStringLiteral("contentType"), 0},
             {QStringLiteral("allUUIDS"), QStringList{albumID}}}};
}

inline std::pair<QString, QVariantMap> eventGroup(const QString& eventID, const QString& name = {})
{
    return {eventID,
            {{QStringLiteral("PC_Group_ID"), eventID},
             {QStringLiteral("PC_Group_Type"), 1},
             {QStringLiteral("PC_Group_Name"), name.isEmpty() ? eventID : name}}};
}

// The name dialog, answered by typing a name and pressing OK.
inline OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result();
    };
}

// The objects of the posts of one notification.
class PostRecorder
{
public:
    explicit PostRecorder(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(name), [this](const OBLNotification& n) {
                const std::scoped_lock lock(m_lock);
                m_objects.append(n.object());
            });
    }
    ~PostRecorder() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QList<std::any> objects() const
    {
        const std::scoped_lock lock(m_lock);
        return m_objects;
    }

private:
    mutable std::mutex m_lock;
    QList<std::any> m_objects;
    OBLNotificationCenter::ObserverId m_id = 0;
};

} // namespace gallerypagetest
