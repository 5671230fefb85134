// The library page's two pop-up menus: the browse type, titled with the
// number listed, and the sort order of what is shown. The sort menu marks
// and titles the order the list in front really has, so that a remembered
// group order re-applied later never leaves "by name" marked.
#include "PCMusicLibraryViewController.h"

#include "CustomMenu.h"
#include "OBLLocalization.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"

#include <QAction>
#include <QWidgetAction>

namespace {

QString browseMenuText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

struct BrowseMenuLabel
{
    qint64 code;
    const char* key;
};

QString browseMenuLabelOf(std::initializer_list<BrowseMenuLabel> labels, qint64 code)
{
    for (const BrowseMenuLabel& label : labels)
        if (label.code == code)
            return browseMenuText(label.key);
    return {};
}

} // namespace

QString PCMusicLibraryViewController::groupDescriptor(qint64 type)
{
    return browseMenuLabelOf({{albumsType, "Music_BrowerByAlbums"},
                    {genresType, "Music_BrowerByGenres"},
                    {songsType, "Music_BrowerBySongs"},
                    {artistsType, "Music_BrowerByArtists"}},
                   type);
}

QString PCMusicLibraryViewController::songSortDescriptor(qint64 order)
{
    return browseMenuLabelOf({{sortByName, "Music_Sort_Name"},
                    {sortByArtistAndAlbum, "Music_Sort_ArtistAndAlbum"},
                    {sortBySongLength, "Music_Sort_SongLength"},
                    {sortByPlayCount, "Music_Sort_PlayCount"},
                    {sortByFileSize, "Music_Sort_FileSize"},
                    {sortByRecentlyAdded, "Music_Sort_RecentlyAdded"}},
                   order);
}

QString PCMusicLibraryViewController::albumSortDescriptor(qint64 order)
{
    return browseMenuLabelOf({{sortByName, "Music_Sort_AlbumName"},
                    {sortByArtist, "Music_Sort_ArtistName"},
                    {sortBySongCount, "Music_Sort_SongCount"},
                    {sortByPlayCount, "Music_Sort_PlayCount"},
                    {sortByRecentlyAdded, "Music_Sort_RecentlyAdded"}},
                   order);
}

QString PCMusicLibraryViewController::generSortDescriptor(qint64 order)
{
    return browseMenuLabelOf({{sortByName, "Music_Sort_GenreName"},
                    {sortBySongCount, "Music_Sort_SongCount"},
                    {sortByPlayCount, "Music_Sort_PlayCount"},
                    {sortByRecentlyAdded, "Music_Sort_RecentlyAdded"}},
                   order);
}

QString PCMusicLibraryViewController::artistSortDescriptor(qint64 order)
{
    return browseMenuLabelOf({{sortByName, "Music_Sort_ArtistName"},
                    {sortByAlbumsCount, "Music_Sort_AlbumsCount"},
                    {sortByPlayCount, "Music_Sort_PlayCount"},
                    {sortByRecentlyAdded, "Music_Sort_RecentlyAdded"}},
                   order);
}

QList<qint64> PCMusicLibraryViewController::ordersOfGroupType(qint64 type)
{
    switch (type) {
    case songsType:
        return {sortByArtistAndAlbum, sortByName, sortBySongLength, sortByPlayCount, sortByFileSize, sortByRecentlyAdded};
    case albumsType:
        return {sortByName, sortByArtist, sortBySongCount, sortByPlayCount, sortByRecentlyAdded};
    case genresType:
        return {sortByName, sortBySongCount, sortByPlayCount, sortByRecentlyAdded};
    case artistsType:
        return {sortByName, sortByAlbumsCount, sortByPlayCount, sortByRecentlyAdded};
    default:
        return {};
    }
}

QString PCMusicLibraryViewController::orderDescriptor(qint64 order) const
{
    switch (m_groupType) {
    case songsType:
        return songSortDescriptor(order);
    case albumsType:
        return albumSortDescriptor(order);
    case genresType:
        return generSortDescriptor(order);
    case artistsType:
        return artistSortDescriptor(order);
    default:
        return {};
    }
}

QMenu* PCMusicLibraryViewController::groupMenu() const
{
    return m_groupButn ? m_groupButn->popupMenu() : nullptr;
}

QMenu* PCMusicLibraryViewController::orderMenu() const
{
    return m_orderButn ? m_orderButn->popupMenu() : nullptr;
}

QList<qint64> PCMusicLibraryViewController::markedEntries(QMenu* menu)
{
    QList<qint64> marked;
    if (!menu)
        return marked;
    for (QAction* entry : menu->actions())
        if (PCPopupMenuView* itemView = CustomMenu::menuItemView(entry); itemView && itemView->isSelected())
            marked.append(entry->data().toLongLong());
    return marked;
}

void PCMusicLibraryViewController::updateUI()
{
    view();
    auto* menu = new PCPopupMenu();
    for (const qint64 type : {artistsType, albumsType, songsType, genresType}) {
        QWidgetAction* entry = CustomMenu::addCustomItemWithTitle(menu, groupDescriptor(type), QString(), type == songsType);
        entry->setData(type);
        if (type == songsType)
            entry->setEnabled(true);
        const QPointer<PCMusicLibraryViewController> page(this);
        connect(entry, &QAction::triggered, this, [page, entry] {
            if (page)
                page->switchMusicGroup(entry);
        });
    }
    CustomMenu::layoutMenu(menu);
    m_groupButn->setPopupMenu(menu);
    updateOrderMenu();
}

void PCMusicLibraryViewController::updateMenuHighlight()
{
    QMenu* menu = groupMenu();
    if (!menu)
        return;
    for (QAction* entry : menu->actions())
        if (PCPopupMenuView* itemView = CustomMenu::menuItemView(entry))
            itemView->setSelected(entry->data().toLongLong() == m_groupType);
}

qint64 PCMusicLibraryViewController::orderInEffect() const
{
    if (m_groupType == songsType)
        return m_songsVisualViewController ? m_songsVisualViewController->orderType() : sortByArtistAndAlbum;
    const qint64 order = m_songsGroupViewController ? m_songsGroupViewController->orderType() : sortByName;
    // A list never sorted yet reads as sorted by name.
    return ordersOfGroupType(m_groupType).contains(order) ? order : qint64(sortByName);
}

void PCMusicLibraryViewController::updateOrderMenu()
{
    const QList<qint64> orders = ordersOfGroupType(m_groupType);
    if (orders.isEmpty() || !m_orderButn)
        return;
    void (PCMusicLibraryViewController::*action)(const QAction*) = nullptr;
    switch (m_groupType) {
    case songsType:
        action = &PCMusicLibraryViewController::orderSong;
        break;
    case albumsType:
        action = &PCMusicLibraryViewController::orderAlbum;
        break;
    case genresType:
        action = &PCMusicLibraryViewController::orderGenre;
        break;
    default:
        action = &PCMusicLibraryViewController::orderArtist;
        break;
    }
    const qint64 inEffect = orderInEffect();
    auto* menu = new PCPopupMenu();
    for (const qint64 order : orders) {
        QWidgetAction* entry = CustomMenu::addCustomItemWithTitle(menu, orderDescriptor(order), QString(), order == inEffect);
        entry->setData(order);
        const QPointer<PCMusicLibraryViewController> page(this);
        connect(entry, &QAction::triggered, this, [page, entry, action] {
            if (page)
                (page->*action)(entry);
        });
    }
    CustomMenu::layoutMenu(menu);
    m_orderButn->setPopupMenu(menu);
    titleOrderButton(orderDescriptor(inEffect));
}

void PCMusicLibraryViewController::titleOrderButton(const QString& label)
{
    m_orderButn->setButtonTitle(QStringLiteral("%1 %2").arg(browseMenuText("SortBy"), label), 1);
}

void PCMusicLibraryViewController::markOrderMenu(qint64 order)
{
    QMenu* menu = orderMenu();
    if (!menu)
        return;
    for (QAction* entry : menu->actions())
        if (PCPopupMenuView* itemView = CustomMenu::menuItemView(entry))
            itemView->setSelected(entry->data().toLongLong() == order);
}

void PCMusicLibraryViewController::switchMusicGroup(const QAction* entry)
{
    if (!entry)
        return;
    const qint64 type = entry->data().toLongLong();
    if (type == m_groupType)
        return;
    setActivateStatus(0);
    musicGroupAction(type);
}

void PCMusicLibraryViewController::orderSong(const QAction* entry)
{
    if (!entry || !m_songsVisualViewController)
        return;
    const qint64 order = entry->data().toLongLong();
    if (m_songsVisualViewController->orderType() == order)
        return;
    setActivateStatus(0);
    orderSongAction(order);
}

void PCMusicLibraryViewController::orderAlbum(const QAction* entry)
{
    if (entry && m_songsGroupViewController && m_songsGroupViewController->orderType() != entry->data().toLongLong())
        orderAlbumAction(entry->data().toLongLong());
}

void PCMusicLibraryViewController::orderGenre(const QAction* entry)
{
    if (entry && m_songsGroupViewController && m_songsGroupViewController->orderType() != entry->data().toLongLong())
        orderGenreAction(entry->data().toLongLong());
}

void PCMusicLibraryViewController::orderArtist(const QAction* entry)
{
    if (entry && m_songsGroupViewController && m_songsGroupViewController->orderType() != entry->data().toLongLong())
        orderArtistAction(entry->data().toLongLong());
}

void PCMusicLibraryViewController::orderSongAction(qint64 order)
{
    view();
    m_lastSelectedOrderType = order;
    if (m_songsVisualViewController)
        m_songsVisualViewController->order(order);
    titleOrderButton(songSortDescriptor(order));
    if (m_groupType == songsType)
        markOrderMenu(order);
}

void PCMusicLibraryViewController::orderAlbumAction(qint64 order)
{
    view();
    if (m_songsGroupViewController)
        m_songsGroupViewController->orderGroupList(order);
    m_lastSelectedOrderType = order;
    titleOrderButton(albumSortDescriptor(order));
    if (m_groupType == albumsType)
        markOrderMenu(order);
}

void PCMusicLibraryViewController::orderGenreAction(qint64 order)
{
    view();
    if (m_songsGroupViewController)
        m_songsGroupViewController->orderGroupList(order);
    m_lastSelectedOrderType = order;
    titleOrderButton(generSortDescriptor(order));
    if (m_groupType == genresType)
        markOrderMenu(order);
}

void PCMusicLibraryViewController::orderArtistAction(qint64 order)
{
    view();
    if (m_songsGroupViewController)
        m_songsGroupViewController->orderGroupList(order);
    m_lastSelectedOrderType = order;
    titleOrderButton(artistSortDescriptor(order));
    if (m_groupType == artistsType)
        markOrderMenu(order);
}

void PCMusicLibraryViewController::musicSongViewContentUpdated(PCMediaViewController*, const PCMusicContentList& contents)
{
    if (m_groupType != songsType || !m_groupButn)
        return;
    m_groupButn->setButtonTitle(QStringLiteral("%1 (%2)").arg(groupDescriptor(songsType)).arg(contents.size()), 0);
}

void PCMusicLibraryViewController::groupTileViewContentUpdated(PCGroupTileViewController* sender,
                                                               const PCGroupContentList& contents)
{
    if (!sender || !m_groupButn)
        return;
    const qint64 type = sender->groupType();
    if (type != m_groupType || !(type == albumsType || type == genresType || type == artistsType))
        return;
    m_groupButn->setButtonTitle(QStringLiteral("%1 (%2)").arg(groupDescriptor(type)).arg(contents.size()), 0);
}
