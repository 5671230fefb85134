// How the music page follows its data: the child's query reports, an empty
// library or playlist list, the search field, the empty view's import
// button, and the library, playlist, sync and on-phone notifications.
#include "QVMusicViewController.h"

#include "DCCollectionView.h"
#include "NSTextField_ToolTip.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCCoreDataMgr.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "QVArtistsCVDataSource.h"
#include "QVMusicGroupCVDataSource.h"
#include "QVGenreCVDataSource.h"
#include "QVMusicTexts.h"
#include "QVMusicUniversalDataSource.h"
#include "QVPopupToolTipViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QLabel>

void QVMusicViewController::later(std::function<void()> work)
{
    OBLMainThread::async([alive = std::weak_ptr<int>(m_alive), work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

void QVMusicViewController::onMainThread(std::function<void()> work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        later(std::move(work));
}

qsizetype QVMusicViewController::childListCount() const
{
    switch (currentGroupType()) {
    case GroupArtists:
    case GroupAlbums:
        return m_artistsCVDataSource ? m_artistsCVDataSource->musicContents().size() : -1;
    case GroupPlaylists:
    case GroupGenres:
        return m_genreCVDataSource ? m_genreCVDataSource->musicContents().size() : -1;
    case GroupSongs: {
        const auto dataSource = m_songVC ? m_songVC->songCVDataSource() : nullptr;
        return dataSource ? qsizetype(dataSource->songCount()) : -1;
    }
    default:
        return -1;
    }
}

QWidget* QVMusicViewController::childView() const
{
    if (currentGroupType() == GroupSongs)
        return m_songVC ? m_songVC->view() : nullptr;
    return m_collectionVC ? m_collectionVC->view() : nullptr;
}

void QVMusicViewController::showChildContent(bool showNoItemsWhenEmpty)
{
    QWidget* child = childView();
    if (childListCount() > 0) {
        if (child && child->parentWidget() != m_mediaContentView) {
            NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
            child->setParent(m_mediaContentView);
            fitToContent(child);
            child->show();
        }
        return;
    }
    if (!showNoItemsWhenEmpty)
        return;
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, false);
    if (child && child->parentWidget() == m_mediaContentView) {
        if (currentGroupType() == GroupSongs)
            m_songVC->releaseViewFromParent();
        else
            m_collectionVC->releaseViewFromParent();
    }
}

void QVMusicViewController::refreshDS()
{
    if (OBLMainThread::isMainThread())
        refreshGroupTitle();
    else
        later([this] { refreshGroupTitle(); });
}

void QVMusicViewController::queryResultUpdated(QVCollectionViewDataSource* dataSource)
{
    if (!dataSource)
        return;
    refreshDS();
    updateMusicSelectCenter();
    refreshSelectUI();
    later([this] { showChildContent(false); });
}

void QVMusicViewController::queryFinished(QVCollectionViewDataSource* dataSource)
{
    if (!dataSource)
        return;
    refreshDS();
    if (!checkEmpty()) {
        updateMusicSelectCenter();
        refreshSelectUI();
        later([this] { showChildContent(true); });
    }
    if (isFirstShow())
        selectFirstRow();
    later([this] {
        const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
        if (QWidget* page = isViewLoaded() ? view() : nullptr)
            tips->view()->setGeometry(page->geometry());
        tips->showToolTip();
    });
}

void QVMusicViewController::queryEnded(QVCollectionViewDataSource* dataSource)
{
    queryFinished(dataSource);
}

void QVMusicViewController::queryCanceled(QVCollectionViewDataSource* dataSource)
{
    queryFinished(dataSource);
}

void QVMusicViewController::updateDataSource(QVTableViewDataSoure* dataSource)
{
    if (!dataSource)
        return;
    refreshGroupTitle();
    if (!checkEmpty())
        showChildContent(true);
}

void QVMusicViewController::selectFirstRow()
{
    if (!OBLMainThread::isMainThread()) {
        later([this] { selectFirstRow(); });
        return;
    }
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid)
        return;
    grid->selectItemsAtIndexes({0});
    grid->viewport()->update();
    if (!grid->contentArray().isEmpty()) {
        setIsFirstShow(false);
        grid->setFocus();
    }
}

bool QVMusicViewController::checkEmpty()
{
    bool empty = false;
    const int type = currentGroupType();
    if (type == GroupPlaylists) {
        empty = PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistCount() == 0;
    } else {
        const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(VLPredicate::equal(
            QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
        empty = PCCoreDataMgr::sharedPCCoreDataMgr()->countForPredicate(songs) == 0;
    }
    later([this, empty] { updateEmptyViews(empty); });
    return empty;
}

void QVMusicViewController::updateEmptyViews(bool empty)
{
    if (!m_mediaContentView)
        return;
    std::shared_ptr<PCMediaEmptyViewController> chosen;
    std::shared_ptr<PCMediaEmptyViewController> other;
    if (currentGroupType() == GroupPlaylists) {
        if (!m_noplaylistVC) {
            m_noplaylistVC = OBLViewController::make<PCMediaEmptyViewController>();
            m_noplaylistVC->setShowEmptyWizard(false);
            m_noplaylistVC->setEmptyDescriptor(QVMusicTexts::text("NoData_MusicPlayList"));
            m_noplaylistVC->setEmptyTotor(QString(""));
        }
        chosen = m_noplaylistVC;
        other = m_noMusicVC;
    } else {
        if (!m_noMusicVC) {
            m_noMusicVC = OBLViewController::make<PCMediaEmptyLibraryViewController>();
            m_noMusicVC->setShowEmptyWizard(true);
            m_noMusicVC->setEmptyDescriptor(QVMusicTexts::text("NoData_MusicLibrary"));
            m_noMusicVC->setEmptyTotor(QVMusicTexts::text("IMPORTSETTING_MUSIC"));
            m_noMusicVC->setEmptyWizard(QVMusicTexts::text("ADDMUSICBTNTEXT"));
            m_noMusicVC->setImportDelegate(this);
        }
        chosen = m_noMusicVC;
        other = m_noplaylistVC;
    }
    if (other && other->isViewLoaded() && other->view()->parentWidget() == m_mediaContentView)
        other->releaseViewFromParent();
    if (!empty) {
        if (chosen->isViewLoaded() && chosen->view()->parentWidget() == m_mediaContentView)
            chosen->releaseViewFromParent();
        return;
    }
    QWidget* emptyView = chosen->view();
    emptyView->setParent(m_mediaContentView);
    fitToContent(emptyView);
    emptyView->show();
    emptyView->raise();
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->closeToolTipVC2();
}

void QVMusicViewController::importSetting()
{
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys(
        {QStringLiteral("2")}, {QStringLiteral("nil")}, {QStringLiteral("32")}, {QStringLiteral("nil")}, {}, {},
        nullptr);
}

bool QVMusicViewController::search(const QString& text)
{
    if (text.isNull())
        return false;
    if (const auto universal = getUniversalDS())
        universal->clearAllContents();
    switch (currentGroupType()) {
    case GroupSongs:
        return m_songVC ? m_songVC->search(text) : false;
    case GroupPlaylists:
    case GroupGenres:
        return m_genreCVDataSource ? m_genreCVDataSource->search(text) : false;
    case GroupArtists:
    case GroupAlbums:
        return m_artistsCVDataSource ? m_artistsCVDataSource->search(text) : false;
    default:
        return true;
    }
}

bool QVMusicViewController::cancelSearch()
{
    if (const auto universal = getUniversalDS())
        universal->clearAllContents();
    switch (currentGroupType()) {
    case GroupSongs:
        return m_songVC ? m_songVC->cancelSearch() : false;
    case GroupPlaylists:
    case GroupGenres:
        return m_genreCVDataSource ? m_genreCVDataSource->cancelSearch() : false;
    case GroupArtists:
    case GroupAlbums:
        return m_artistsCVDataSource ? m_artistsCVDataSource->cancelSearch() : false;
    default:
        return true;
    }
}

// --- Notifications ----------------------------------------------------------

void QVMusicViewController::refreshMutation(const OBLNotification& notification,
                                            void (QVMusicGroupCVDataSource::*hook)(const OBLNotification*))
{
    if (const auto universal = getUniversalDS())
        universal->clearAllContents();
    switch (currentGroupType()) {
    case GroupSongs:
        break;
    case GroupPlaylists:
    case GroupGenres:
        if (m_genreCVDataSource)
            (m_genreCVDataSource.get()->*hook)(&notification);
        break;
    case GroupArtists:
    case GroupAlbums:
        if (m_artistsCVDataSource)
            (m_artistsCVDataSource.get()->*hook)(&notification);
        break;
    default:
        break;
    }
}

void QVMusicViewController::notifyMusicRefreshed(const OBLNotification& notification)
{
    refreshMutation(notification, &QVArtistsCVDataSource::notifyMusicRefreshed);
    if (currentGroupType() == GroupSongs && m_songVC && m_songVC->songCVDataSource())
        m_songVC->songCVDataSource()->notifyMusicRefreshed(&notification);
}

void QVMusicViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    refreshMutation(notification, &QVArtistsCVDataSource::notifyMediaRefreshed);
    if (currentGroupType() == GroupSongs && m_songVC && m_songVC->songCVDataSource())
        m_songVC->songCVDataSource()->notifyMediaRefreshed(&notification);
}

void QVMusicViewController::notifySyncFinished(const OBLNotification& notification)
{
    refreshMutation(notification, &QVArtistsCVDataSource::notifySyncFinished);
    if (currentGroupType() == GroupSongs && m_songVC && m_songVC->songCVDataSource())
        m_songVC->songCVDataSource()->notifySyncFinished(&notification);
}

void QVMusicViewController::playlistMutation(const OBLNotification& notification,
                                             void (QVGenreCVDataSource::*hook)(const OBLNotification*))
{
    const auto universal = getUniversalDS();
    if (currentGroupType() == GroupPlaylists && m_genreCVDataSource) {
        if (universal)
            universal->clearAllContents();
        (m_genreCVDataSource.get()->*hook)(&notification);
    } else if (universal) {
        universal->setIsDataDirtyForPlaylist(true);
    }
}

void QVMusicViewController::notifyMediaRemovedFromPlayist(const OBLNotification& notification)
{
    playlistMutation(notification, &QVGenreCVDataSource::notifyMediaRemovedFromPlayist);
}

void QVMusicViewController::notifyMediaAddToPlayist(const OBLNotification& notification)
{
    playlistMutation(notification, &QVGenreCVDataSource::notifyMediaAddToPlayist);
}

void QVMusicViewController::notifyCreatedPlaylist(const OBLNotification& notification)
{
    playlistMutation(notification, &QVGenreCVDataSource::notifyCreatedPlaylist);
}

void QVMusicViewController::notifyImportPlaylistFinished(const OBLNotification& notification)
{
    playlistMutation(notification, &QVGenreCVDataSource::notifyImportPlaylistFinished);
}

void QVMusicViewController::notifyRemovedPlaylist(const OBLNotification& notification)
{
    playlistMutation(notification, &QVGenreCVDataSource::notifyRemovedPlaylist);
}

namespace {

// Main thread.
void showSecondTip(QWidget* pageView)
{
    const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
    if (pageView)
        tips->view()->setGeometry(pageView->geometry());
    tips->showToolTip2();
}

} // namespace

void QVMusicViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    updateWholeMapStatus();
    later([this] { showSecondTip(isViewLoaded() ? view() : nullptr); });
}

void QVMusicViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    const auto* changes = std::any_cast<PCPartialMapChange>(&notification.object());
    if (!changes || (changes->updateArray.isEmpty() && changes->relatedUpdateArray.isEmpty()))
        return;
    updatePartialMapStatus(*changes);
}

void QVMusicViewController::notifyUpdatePlaylistMapStatus(const OBLNotification&)
{
    updatePlaylistMapStatus();
    later([this] { showSecondTip(isViewLoaded() ? view() : nullptr); });
}
