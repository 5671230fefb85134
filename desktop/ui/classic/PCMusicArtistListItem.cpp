#include "PCMusicArtistListItem.h"

#include "PCCoreDataMgr.h"
#include "PCEditViewController.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

using PCMusicSongActions::localized;

namespace {

bool listItemByName(const PCMusicContentPtr& a, const PCMusicContentPtr& b)
{
    return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
}

template<class Key>
PCMusicSongsArrayController::Less listItemThenByName(Key key, bool descending)
{
    return [key, descending](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        const auto ka = key(*a);
        const auto kb = key(*b);
        if (ka != kb)
            return descending ? kb < ka : ka < kb;
        return listItemByName(a, b);
    };
}

} // namespace

PCMusicArtistListItem::PCMusicArtistListItem()
    : m_musicArrayController(std::make_unique<PCMusicSongsArrayController>())
{
    connect(m_musicArrayController.get(), &PCMusicSongsArrayController::selectionIndexesChanged, this, [this] {
        const QList<int> rows = m_musicArrayController->selectionIndexes();
        PCMusicSongActions::publishSelection(m_musicArrayController->selectedObjects(),
                                             rows.isEmpty() ? 0 : rows.first());
    });
}

PCMusicArtistListItem::~PCMusicArtistListItem()
{
    if (m_listTableView) {
        m_listTableView->setTableDelegate(nullptr);
        m_listTableView->setModel(nullptr);
    }
}

void PCMusicArtistListItem::setRepresentedObject(PCGroupContentPtr group)
{
    m_representedObject = std::move(group);
    if (isViewLoaded())
        loadContents();
}

std::unique_ptr<QWidget> PCMusicArtistListItem::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(760, 220);
    m_albumImageView = new QLabel(view.get());
    m_albumImageView->setGeometry(10, 10, 160, 160);
    m_albumImageView->setScaledContents(true);
    m_albumView = new QWidget(view.get());
    m_albumView->setGeometry(10, 176, 160, 30);
    m_listView = new QWidget(view.get());
    m_listView->setGeometry(180, 0, 580, 220);
    auto* table = new PCHoverTableView(m_listView);
    m_listTableView = table;
    table->setModel(m_musicArrayController.get());
    table->setSelectionModel(m_musicArrayController->selectionModel());
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; alternate-background-color: rgb(240, 240, "
                                        "240); color: black; }"));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnHidden(PCMusicSongsArrayController::ColumnAlbum, true);
    table->setColumnHidden(PCMusicSongsArrayController::ColumnArtist, true);
    table->setShowGrid(false);
    table->setGeometry(m_listView->rect());
    table->setTableDelegate(this);
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClick(index.row()); });
    return view;
}

void PCMusicArtistListItem::viewDidLoad()
{
    loadContents();
}

void PCMusicArtistListItem::loadContents()
{
    if (m_representedObject) {
        m_musicArrayController->removeAllObjects();
        const VLPredicate albumSongs = VLPredicate::andOf(
            {VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.audioItem.musicTrack")),
             VLPredicate::equal(QStringLiteral("mediaAlbum"), m_representedObject->groupName())});
        PCMusicContentList songs;
        for (const PCMediaFilePtr& file : PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(
                 nullptr, albumSongs, {{QStringLiteral("mediaTrackNumber"), true}})) {
            PCMusicContentPtr song = PCMusicContent::initWithMediaFile(*file);
            song->generateMusicKeyword(m_representedObject->groupKeyword());
            songs.append(std::move(song));
        }
        m_musicArrayController->setContent(std::move(songs));
        if (!m_albumEditViewController) {
            m_albumEditViewController = std::make_unique<PCEditViewController>();
            QWidget* editor = m_albumEditViewController->view();
            editor->setParent(m_albumView);
            editor->setGeometry(m_albumView->rect());
            editor->show();
            m_albumEditViewController->setEditable(false);
        }
        m_albumEditViewController->setStringValue(m_representedObject->groupName());
        m_albumImageView->setPixmap(QPixmap::fromImage(m_representedObject->groupThumbnail()));
        m_observerRegisted = true;
    }
    if (m_listTableView)
        m_listTableView->viewport()->update();
}

void PCMusicArtistListItem::groupKeywordChanged()
{
    if (!m_observerRegisted || !m_representedObject)
        return;
    const qint64 keyword = m_representedObject->groupKeyword();
    PCMusicSongsArrayController::Less less;
    switch (keyword) {
    case PCMusicContent::SortName:
        less = listItemByName;
        break;
    case PCMusicContent::SortSongLength:
        less = listItemThenByName([](const PCMusicContent& s) { return s.musicDuration(); }, false);
        break;
    case PCMusicContent::SortPlayCount:
        less = listItemThenByName([](const PCMusicContent& s) { return s.musicPlayCount().value_or(0); }, true);
        break;
    case PCMusicContent::SortFileSize:
        less = listItemThenByName([](const PCMusicContent& s) { return s.musicSize(); }, false);
        break;
    default:
        break;
    }
    if (less) {
        m_musicArrayController->setSortDescriptors(std::move(less));
        m_musicArrayController->rearrangeObjects();
    }
    for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
        song->generateMusicKeyword(keyword);
    m_musicArrayController->allSongsChanged();
}

void PCMusicArtistListItem::play()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (rows.isEmpty())
        return;
    PCMediaOperation::sharedPCMediaOperation()->playMusic(
        PCMusicSongActions::playEntries(m_musicArrayController->arrangedObjects()), rows.first(), true);
}

void PCMusicArtistListItem::doubleClick(int)
{
    play();
}

void PCMusicArtistListItem::addToPlaylist(const QAction* item)
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    PCMusicSongActions::addToPlaylist(item);
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
}

void PCMusicArtistListItem::moveToPhone(const QAction* item)
{
    PCMusicSongActions::moveToPhone(PCMusicSongActions::menuObjectOf(item).toString(), true,
                                    [this](const QString& deviceUUID) {
                                        if (const std::optional<QVariantList> songs = selectMedia())
                                            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs,
                                                                                                         deviceUUID);
                                    });
}

void PCMusicArtistListItem::getInfo()
{
    PCLogControl::outputLog("(?????start:songInformation enter:PCMusicArtistListItem");
}

std::unique_ptr<QMenu> PCMusicArtistListItem::playlistMenu()
{
    const QPointer<PCMusicArtistListItem> item(this);
    return PCMusicSongActions::playlistMenu([item](const QAction* entry) {
        if (item)
            item->addToPlaylist(entry);
    });
}

std::unique_ptr<QMenu> PCMusicArtistListItem::phoneMenu()
{
    const QPointer<PCMusicArtistListItem> item(this);
    return PCMusicSongActions::phoneMenu(graySendToPhone(), [item](const QAction* entry) {
        if (item)
            item->moveToPhone(entry);
    });
}

std::unique_ptr<QMenu> PCMusicArtistListItem::contextMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCMusicArtistListItem> self(this);
    auto add = [&](const char* key, void (PCMusicArtistListItem::*action)()) {
        QAction* item = menu->addAction(localized(key));
        if (action)
            connect(item, &QAction::triggered, menu.get(), [self, action] {
                if (self)
                    (self.data()->*action)();
            });
        return item;
    };
    add("RightMenu_Play", &PCMusicArtistListItem::play);
    QAction* playlists = add("RightMenu_AddToPlayList", nullptr);
    std::unique_ptr<QMenu> submenu = playlistMenu();
    submenu->setParent(menu.get(), submenu->windowFlags());
    playlists->setMenu(submenu.release());
    add("RightMenu_GetSongInformation", &PCMusicArtistListItem::getInfo);
    add("Mac_Menu_ShowFile", &PCMusicArtistListItem::showFile);
    add("RightMenu_Delete", &PCMusicArtistListItem::removeFromDisk);
    return menu;
}

QMenu* PCMusicArtistListItem::contextMenu(QAbstractItemView*, int)
{
    (void)QGuiApplication::applicationState();
    return nullptr;
}

bool PCMusicArtistListItem::graySendToPhone() const
{
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const PCMusicContentPtr& song) { return song->musicMapStatus() == 0; });
}

std::optional<QVariantList> PCMusicArtistListItem::selectMedia() const
{
    return PCMusicSongActions::selectMedia();
}
