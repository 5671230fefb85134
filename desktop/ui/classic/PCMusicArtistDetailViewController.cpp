#include "PCMusicArtistDetailViewController.h"

#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCEditViewController.h"
#include "PCGroupContent.h"
#include "PCGroupArrayController.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenuButton.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>

using PCMusicSongActions::localized;

PCMusicArtistDetailViewController::PCMusicArtistDetailViewController()
{
    m_groupOrderType = PCMusicContent::SortArtistAndAlbum;
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY),
        [this](const OBLNotification& notification) {
            if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
                setDirty(*state);
        },
        OBLNotificationCenter::Delivery::MainThread);
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_UPDATEARTISTCONTENTS), [this](const OBLNotification&) { updateArtistContents(); },
        OBLNotificationCenter::Delivery::MainThread);
}

PCMusicArtistDetailViewController::~PCMusicArtistDetailViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (m_artistAlbumViewContrller && m_artistAlbumViewContrller->isViewLoaded())
        m_artistAlbumViewContrller->releaseViewFromParent();
}

void PCMusicArtistDetailViewController::viewDidLoad()
{
    m_titleEditViewController = makeEditor(m_titleView);
    m_titleEditViewController->setBoldFont(true);
    m_descriptorEditViewController = makeEditor(m_descriptorView);
    m_artistAlbumViewContrller = OBLViewController::make<PCMusicArtistAlbumViewController>();
    QWidget* albums = m_artistAlbumViewContrller->view();
    albums->setParent(m_listView);
    albums->setGeometry(m_listView->rect());
    albums->show();
    m_phoneIndicatorButn->hide();
}

void PCMusicArtistDetailViewController::setDirty(qint64 state)
{
    if (m_contentType > 1)
        m_contentType = int(state);
}

void PCMusicArtistDetailViewController::updateArtistContents()
{
    updateGroupContent();
    if (m_groupContent && m_groupContent->groupContensCount() == 0) {
        // The artist's last song went: back to the artists, once the
        // notification is over.
        OBLMainThread::async([page = QPointer<PCMusicArtistDetailViewController>(this)] {
            const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
            if (page && navigation->canUndo() && !navigation->isUndoing())
                navigation->undo();
        });
        return;
    }
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->loadAlbumContents_new();
}

void PCMusicArtistDetailViewController::loadGroupContents(const PCGroupContentPtr& group)
{
    if (!m_artistAlbumViewContrller)
        return;
    m_artistAlbumViewContrller->setGroupContent(group);
    m_artistAlbumViewContrller->activate();
    mirrorSongs();
}

void PCMusicArtistDetailViewController::mirrorSongs()
{
    m_artistMusicContents = m_artistAlbumViewContrller ? m_artistAlbumViewContrller->artistAlbumSongContents()
                                                       : PCMusicContentList();
}

QString PCMusicArtistDetailViewController::sortDescriptor(qint64 orderType)
{
    switch (orderType) {
    case PCMusicContent::SortName:
        return localized("Music_Sort_Name");
    case PCMusicContent::SortArtistAndAlbum:
        return localized("Music_Sort_AlbumName");
    case PCMusicContent::SortSongLength:
        return localized("Music_Sort_SongTime");
    case PCMusicContent::SortPlayCount:
        return localized("Music_Sort_PlayCount");
    case PCMusicContent::SortFileSize:
        return localized("Music_Sort_FileSize");
    case PCMusicContent::SortRecentlyAdded:
        return localized("Music_Sort_RecentlyAdded");
    default:
        return {};
    }
}

void PCMusicArtistDetailViewController::orderGroup()
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->order(m_groupOrderType);
}

void PCMusicArtistDetailViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                    const QVariantList& updated)
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->updateMedia(added, removed, updated);
    updateGroupContent();
}

QString PCMusicArtistDetailViewController::descriptorText() const
{
    qint64 albums = m_groupContent ? m_groupContent->groupAlbums() : 0;
    qint64 songs = m_groupContent ? m_groupContent->groupContensCount() : 0;
    if (m_artistAlbumViewContrller && !m_artistAlbumViewContrller->artistAlbumSongContents().isEmpty()) {
        QSet<QString> names;
        songs = 0;
        for (const PCMusicContentPtr& song : m_artistAlbumViewContrller->artistAlbumSongContents())
            if (!song->isEmpty()) {
                names.insert(song->musicAlbum());
                ++songs;
            }
        albums = names.size();
    }
    return QStringLiteral("%1- %2").arg(PCGroupContent::countText("Album", "Albums", albums),
                                        PCGroupContent::countText("Song", "Songs", songs));
}

void PCMusicArtistDetailViewController::showHeader()
{
    if (!m_groupContent || !isViewLoaded())
        return;
    m_titleEditViewController->setStringValue(m_groupContent->groupName());
    m_descriptorEditViewController->setStringValue(descriptorText());
    m_detailImageView->setPixmap(QPixmap::fromImage(m_groupContent->groupThumbnail()));
}

void PCMusicArtistDetailViewController::loadGroup()
{
    if (!m_groupContent)
        return;
    showHeader();
    loadGroupContents(m_groupContent);
    // The counts are the embedded page's, known once it has loaded.
    showHeader();
}

void PCMusicArtistDetailViewController::updateGroupContent()
{
    if (!m_groupContent)
        return;
    m_groupContent->refreshGroup();
    loadGroup();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
}

void PCMusicArtistDetailViewController::updateMapStatus(const QVariant& info)
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->updateMapStatus(info);
    mirrorSongs();
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_artistMusicContents);
}

void PCMusicArtistDetailViewController::updateWholeMapStatus()
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->updateWholeMapStatus();
    mirrorSongs();
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_artistMusicContents);
}

void PCMusicArtistDetailViewController::activate()
{
    PCMusicDetailViewController::activate();
    cancelSearch();
    if (m_contentType == 3) {
        updateWholeMapStatus();
        m_contentType = 2;
    } else if (m_contentType == 0 || m_contentType == 1) {
        updateGroupContent();
        orderGroup();
        m_contentType = 2;
    }
    m_orderMenu = std::make_unique<QMenu>();
    const QPointer<PCMusicArtistDetailViewController> page(this);
    for (const qint64 code : {PCMusicContent::SortArtistAndAlbum, PCMusicContent::SortName,
                              PCMusicContent::SortSongLength, PCMusicContent::SortPlayCount,
                              PCMusicContent::SortFileSize, PCMusicContent::SortRecentlyAdded}) {
        QAction* item = m_orderMenu->addAction(sortDescriptor(code));
        item->setData(code);
        item->setCheckable(true);
        item->setChecked(code == m_groupOrderType);
        connect(item, &QAction::triggered, m_orderMenu.get(), [page, item] {
            if (page)
                page->orderArtist(item);
        });
    }
    if (m_orderButn) {
        m_orderButn->setPopupMenu(m_orderMenu.get());
        m_orderButn->setButtonTitle(sortDescriptor(m_groupOrderType), 0);
    }
}

void PCMusicArtistDetailViewController::deactivate()
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->deactivate();
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    PCMusicDetailViewController::deactivate();
}

void PCMusicArtistDetailViewController::orderArtistAction(qint64 orderType)
{
    m_groupOrderType = orderType;
    orderGroup();
    if (m_orderButn)
        m_orderButn->setButtonTitle(sortDescriptor(orderType), 0);
    if (m_orderMenu)
        for (QAction* item : m_orderMenu->actions())
            item->setChecked(item->data().toLongLong() == orderType);
}

void PCMusicArtistDetailViewController::orderArtist(const QAction* item)
{
    const qint64 code = item ? item->data().toLongLong() : 0;
    if (code == m_groupOrderType)
        return;
    orderArtistAction(code);
}

void PCMusicArtistDetailViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->searchMedia(text);
}

bool PCMusicArtistDetailViewController::cancelSearch()
{
    m_keyString.clear();
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->cancelSearch();
    return true;
}

void PCMusicArtistDetailViewController::playMedia()
{
    if (m_artistAlbumViewContrller)
        m_artistAlbumViewContrller->playMedia();
}
