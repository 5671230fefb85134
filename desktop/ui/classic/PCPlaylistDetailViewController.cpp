#include "PCPlaylistDetailViewController.h"

#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLNotification.h"
#include "OBLUserDefaults.h"
#include "PCBackgroundView.h"
#include "PCDeviceMgr.h"
#include "PCGroupArrayController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMainWindow.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicListViewItem.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCNavigationCenter.h"
#include "PCPlaylistCollection.h"
#include "PCSyncDevice.h"
#include "PCTextColours.h"
#include "PCTextFieldCell.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVMusicDetailPlaylistMap.h"
#include "QVMusicGroupContent.h"
#include "QVMusicListTVUILogic.h"

#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

using PCMusicSongActions::localized;

QStringList musicChangeIDs(const QVariantList& changes)
{
    QStringList ids;
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && change->mediaType() == 0)
            ids.append(change->mediaID());
    }
    return ids;
}

QVariant menuItemData(int tag, const QVariant& object = {})
{
    return QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("object"), object}};
}

QString dateText(qint64 seconds)
{
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds).date(), QLocale::LongFormat);
}

QByteArray encodeIDs(const QStringList& ids)
{
    return ids.join(u'\n').toUtf8();
}

QStringList decodeIDs(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QStringList() : QString::fromUtf8(bytes).split(u'\n');
}

// The two picture columns draw their picture as it is, centred.
class PictureCell : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (picture.isNull())
            return;
        const QSize size = picture.size().scaled(option.rect.size().boundedTo(QSize(20, 20)), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(option.rect.center());
        painter->drawImage(target, picture);
    }
};

// The right column of the length text.
class LengthCell : public PCTextFieldCell
{
public:
    using PCTextFieldCell::PCTextFieldCell;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        PCTextFieldCell::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

PCPlaylistDetailViewController::PCPlaylistDetailViewController()
    : m_musicArrayController(std::make_unique<PCMusicSongsArrayController>())
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, std::function<void(const OBLNotification&)> handler) {
        m_observers << center->addObserver(QString::fromLatin1(name), std::move(handler),
                                           OBLNotificationCenter::Delivery::MainThread);
    };
    observe(PC_NOTIFICATION_MUSICPLAYING, [this](const OBLNotification& notification) {
        if (!isActive())
            return;
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
            song->updateMusicPlayingImage(false, false);
        const PCMusicContentPtr* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
        if (playing && *playing) {
            for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects()) {
                if (song->musicUUID() != (*playing)->musicUUID())
                    continue;
                song->refreshMusicPlayCount();
                song->updateMusicPlayingImage(true, false);
                if (m_groupContent) {
                    m_groupContent->refreshGroupPlayCount();
                    if (m_playsField)
                        m_playsField->setText(QStringLiteral("%1 %2").arg(localized("Music_Detail_Plays")).arg(
                            m_groupContent->groupPlayCounts()));
                }
                break;
            }
        }
        redraw();
    });
    observe(PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST, [this](const OBLNotification& notification) {
        const auto* sender = std::any_cast<PCPlaylistDetailViewController*>(&notification.object());
        if (!isActive() || (sender && *sender == this) || !m_groupContent)
            return;
        m_groupContent->refreshGroup();
        refreshGroup();
    });
    observe(PC_NOTIFICATIONRENAMETITLE, [this](const OBLNotification& notification) {
        if (!isActive())
            return;
        QVariantList entries;
        if (const QVariant* list = std::any_cast<QVariant>(&notification.object()))
            entries = list->toList();
        else if (const QVariantList* plain = std::any_cast<QVariantList>(&notification.object()))
            entries = *plain;
        if (entries.isEmpty())
            return;
        QSet<QString> ids;
        for (const QVariant& entry : std::as_const(entries))
            ids.insert(entry.toMap().value(QStringLiteral("PC_Media_ID")).toString());
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects()) {
            if (ids.contains(song->musicUUID()))
                song->refreshMusicTitle();
        }
        redraw();
    });
    observe(PC_NOTIFICATION_CREATEPLAYLIST, [this](const OBLNotification& notification) {
        if (!isActive() || notification.object().has_value() || !m_groupContent)
            return;
        loadGroupContents(m_groupContent);
        refreshGroup();
    });
    observe(PC_NOTIFICATION_MUSICDIRTY, [this](const OBLNotification& notification) {
        if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
            setDirty(*state);
        else
            setDirty(0);
    });
    connect(m_musicArrayController.get(), &PCMusicSongsArrayController::selectionIndexesChanged, this,
            [this] { selectionChanged(); });
    selectionChanged();
}

PCPlaylistDetailViewController::~PCPlaylistDetailViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (m_playlistTableView) {
        m_playlistTableView->setTableDelegate(nullptr);
        m_playlistTableView->setPlaylistTableDelegate(nullptr);
        m_playlistTableView->setDataSource(nullptr);
        m_playlistTableView->setModel(nullptr);
    }
}

// --- View -------------------------------------------------------------------------------

std::unique_ptr<QWidget> PCPlaylistDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(760, 500);
    view->setAutoFillBackground(true);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, Qt::white);
    view->setPalette(colours);

    m_detailImageView = new QLabel(view.get());
    m_detailImageView->setGeometry(20, 15, 100, 100);
    m_detailImageView->setScaledContents(true);
    m_titleView = new QWidget(view.get());
    m_titleView->setGeometry(135, 15, 420, 32);
    m_descriptorView = new QWidget(view.get());
    m_descriptorView->setGeometry(135, 50, 420, 20);
    m_detailField1 = new QLabel(view.get());
    m_detailField1->setGeometry(135, 72, 420, 16);
    m_detailField2 = new QLabel(view.get());
    m_detailField2->setGeometry(135, 88, 420, 16);
    m_playsField = new QLabel(view.get());
    m_playsField->setGeometry(135, 104, 420, 16);
    for (QLabel* field : {m_detailField1.data(), m_detailField2.data(), m_playsField.data()})
        field->hide();
    m_phoneIndicatorButn = new PCHoverButton(view.get());
    m_phoneIndicatorButn->setGeometry(570, 15, 24, 24);
    connect(m_phoneIndicatorButn, &QAbstractButton::clicked, this, [this] { indicatorAction(); });

    // Title and description editors: neither edits by itself.
    m_titleEditViewController = std::make_unique<PCEditViewController>();
    m_titleEditViewController->setEditable(false);
    m_titleEditViewController->setEditDelegate(this);
    m_descriptorEditViewController = m_titleEditViewController->copy();
    QWidget* title = m_titleEditViewController->view();
    title->setParent(m_titleView);
    title->setGeometry(m_titleView->rect());
    title->show();
    QWidget* descriptor = m_descriptorEditViewController->view();
    descriptor->setParent(m_descriptorView);
    descriptor->setGeometry(m_descriptorView->rect());
    descriptor->show();
    m_descriptorEditViewController->setTextColor(PCTextColours::grey());
    m_descriptorEditViewController->setEditable(false);

    auto* table = new PCPlaylistTableView(view.get());
    m_playlistTableView = table;
    table->setModel(m_musicArrayController.get());
    table->setSelectionModel(m_musicArrayController->selectionModel());
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    table->setCornerWidget(new PCBackgroundView());
    auto* textCell = new PCTextFieldCell(table);
    textCell->setTextColor(Qt::black);
    for (int column = PCMusicSongsArrayController::ColumnName; column < PCMusicSongsArrayController::ColumnLength;
         ++column)
        table->setItemDelegateForColumn(column, textCell);
    auto* lengthCell = new LengthCell(table);
    lengthCell->setTextColor(Qt::black);
    table->setItemDelegateForColumn(PCMusicSongsArrayController::ColumnLength, lengthCell);
    auto* pictureCell = new PictureCell(table);
    table->setItemDelegateForColumn(PCMusicSongsArrayController::ColumnPlayingImage, pictureCell);
    table->setItemDelegateForColumn(PCMusicSongsArrayController::ColumnIndicator, pictureCell);
    const int widths[PCMusicSongsArrayController::ColumnCount] = {24, 30, 220, 160, 140, 80, 70};
    for (int column = 0; column < PCMusicSongsArrayController::ColumnCount; ++column)
        table->setColumnWidth(column, widths[column]);
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClick(index.row()); });
    table->setTableDelegate(this);
    table->setPlaylistTableDelegate(this);
    table->setDataSource(this);

    // The table fills the page below the header as the page changes size.
    class FrameWatcher : public QObject
    {
    public:
        explicit FrameWatcher(PCPlaylistDetailViewController* page) : m_page(page) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && m_page)
                m_page->windowDidResize();
            return false;
        }

    private:
        QPointer<PCPlaylistDetailViewController> m_page;
    };
    auto* watcher = new FrameWatcher(this);
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    if (const PCMainWindow* window = PCMainWindow::mainWindowReference())
        view->resize(window->size());
    return view;
}

void PCPlaylistDetailViewController::windowDidResize()
{
    if (!m_playlistTableView || !isViewLoaded())
        return;
    const QRect bounds = view()->rect();
    m_playlistTableView->setGeometry(0, 130, bounds.width(), std::max(0, bounds.height() - 130));
    // The name column takes what the fixed columns leave.
    int fixedWidth = 0;
    for (int column = 0; column < PCMusicSongsArrayController::ColumnCount; ++column) {
        if (column != PCMusicSongsArrayController::ColumnName)
            fixedWidth += m_playlistTableView->columnWidth(column);
    }
    m_playlistTableView->setColumnWidth(PCMusicSongsArrayController::ColumnName,
                                        std::max(40, bounds.width() - fixedWidth - 15));
}

// --- Loading and header -------------------------------------------------------------------

void PCPlaylistDetailViewController::loadGroup()
{
    if (!m_groupContent)
        return;
    loadGroupContents(m_groupContent);
    refreshGroup();
}

void PCPlaylistDetailViewController::loadGroupContents(const PCGroupContentPtr& group)
{
    if (!group)
        return;
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    const QString playingID = playing ? playing->musicUUID() : QString();
    m_musicArrayController->setFilterPredicate({});
    m_playlistMusicContents.clear();
    m_oldSelected.clear();
    std::optional<QVMusicDetailPlaylistMap> map;
    if (group->groupMapStatus() < 1) {
        QVMusicGroupContent named;
        named.setUuid(group->groupUUID());
        named.setMusicPlaylist(group->groupName());
        map = QVMusicDetailPlaylistMap::isPlaylistMaped(named, int(group->groupMapStatus()));
    }
    const bool mapped = group->groupMapStatus() == 0 && map && map->isMapped();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    PCMusicContentList rows;
    qint64 plays = 0;
    for (const QString& id : PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(
             group->groupUUID())) {
        const PCMediaFilePtr file = collection->getMediaFromCollection(id, 0);
        if (!file)
            continue;
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_3(*file);
        song->generateMusicKeyword(PCMusicContent::SortSongLength);
        song->setMusicMapStatus(mapped ? map->musicMapStatusInPlaylist(*song) : int(group->groupMapStatus()));
        if (!playingID.isEmpty() && song->musicUUID() == playingID)
            song->updateMusicPlayingImage(true, false);
        plays += file->mediaPlayFrequency().value_or(0);
        rows.append(std::move(song));
    }
    group->setGroupPlayCounts(plays);
    m_playlistMusicContents = rows;
    m_musicArrayController->setContent({});
    m_musicArrayController->setContent(std::move(rows));
    m_musicArrayController->setSelectionIndexes({});
}

QString PCPlaylistDetailViewController::descriptionLine(qint64 count, qint64 durationMs)
{
    return QStringLiteral("%1 - %2")
        .arg(PCGroupContent::songsCountText(count), PCGroupContent::countText("Minute", "Minutes", durationMs / 60000));
}

void PCPlaylistDetailViewController::refreshGroup()
{
    if (!m_groupContent)
        return;
    view();
    m_titleEditViewController->setStringValue(m_groupContent->groupName());
    if (m_detailImageView)
        m_detailImageView->setPixmap(QPixmap::fromImage(m_groupContent->groupThumbnail()));
    m_descriptionText = descriptionLine(m_groupContent->groupContensCount(), m_groupContent->groupDuration());
    m_descriptorEditViewController->setStringValue(m_descriptionText);
    const auto show = [](QLabel* field, const QString& text) {
        if (!field)
            return;
        field->setStyleSheet(QStringLiteral("color: black;"));
        field->setText(text);
        field->show();
    };
    show(m_detailField1, QStringLiteral("%1 %2").arg(localized("Music_Detail_LastModified"),
                                                     dateText(m_groupContent->groupModifyDate())));
    show(m_detailField2, QStringLiteral("%1 %2").arg(localized("Music_Detail_CreateOn"),
                                                     dateText(m_groupContent->groupCreateDate())));
    show(m_playsField,
         QStringLiteral("%1 %2").arg(localized("Music_Detail_Plays")).arg(m_groupContent->groupPlayCounts()));
}

// --- Page life --------------------------------------------------------------------------------

void PCPlaylistDetailViewController::activate()
{
    PCMediaViewController::activate();
    view();
    cancelSearch();
    if (m_contentType == 3) {
        refreshMapStatus();
        m_contentType = 2;
    } else if (m_contentType == 0 || m_contentType == 1) {
        loadGroup();
        m_contentType = 2;
    }
    redraw();
}

void PCPlaylistDetailViewController::deactivate()
{
    m_musicArrayController->setFilterPredicate({});
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setContent({});
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    PCMediaViewController::deactivate();
}

void PCPlaylistDetailViewController::setDirty(qint64 state)
{
    if (m_contentType >= 2)
        m_contentType = int(state);
}

// --- Search and selection ------------------------------------------------------------------------

void PCPlaylistDetailViewController::applySearch(const QString& text)
{
    const QString folded = PCGroupArrayController::searchFolded(text);
    // Folding a name costs far more than the test: each song is tested once
    // per search, not once per rearrangement (a reorder arranges again).
    // Renames and library changes search afresh.
    auto matches = std::make_shared<QHash<const PCMusicContent*, bool>>();
    m_musicArrayController->setFilterPredicate([folded, matches](const PCMusicContent& song) {
        auto it = matches->find(&song);
        if (it == matches->end())
            it = matches->insert(&song, PCGroupArrayController::searchFolded(song.musicName()).contains(folded));
        return it.value();
    });
}

void PCPlaylistDetailViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    applySearch(text);
}

bool PCPlaylistDetailViewController::cancelSearch()
{
    if (!m_keyString || m_keyString->isEmpty())
        return true;
    m_musicArrayController->setFilterPredicate({});
    m_keyString.reset();
    return true;
}

void PCPlaylistDetailViewController::clearSelection()
{
    m_musicArrayController->setSelectionIndexes({});
}

QVariantList PCPlaylistDetailViewController::selectedSongs() const
{
    QVariantList songs;
    for (const PCMusicContentPtr& song : m_musicArrayController->selectedObjects())
        songs.append(QVariantMap{{QStringLiteral("PC_Media_ID"), song->musicUUID()},
                                 {QStringLiteral("PC_Media_Path"), song->musicPath()}});
    return songs;
}

QStringList PCPlaylistDetailViewController::selectedSongsArray() const
{
    return m_musicArrayController->selectedUUIDs();
}

void PCPlaylistDetailViewController::restoreSelectedSongs(const QStringList& uuids)
{
    m_musicArrayController->setSelectionIndexes({});
    if (const QList<int> rows = m_musicArrayController->firstRowsOfUUIDs(uuids); !rows.isEmpty())
        m_musicArrayController->setSelectionIndexes(rows);
}

void PCPlaylistDetailViewController::selectionChanged()
{
    if (m_quietSelection)
        return;
    // The selection model answers its rows slowly: asked once per change.
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    PCMusicContentList selected;
    selected.reserve(rows.size());
    for (const int row : rows)
        selected.append(m_musicArrayController->arrangedObjects().at(row));
    markSelection(rows, selected);
    m_isSelected = !rows.isEmpty();
    PCMusicSongActions::publishSelection(selected, rows.isEmpty() ? 0 : rows.first());
}

void PCPlaylistDetailViewController::reselect()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
}

bool PCPlaylistDetailViewController::rowExists(int row) const
{
    return row >= 0 && row < m_musicArrayController->arrangedObjects().size();
}

PCMusicContentPtr PCPlaylistDetailViewController::songAt(int row) const
{
    return rowExists(row) ? m_musicArrayController->arrangedObjects().at(row) : PCMusicContentPtr();
}

void PCPlaylistDetailViewController::redraw()
{
    m_musicArrayController->allSongsChanged();
    if (m_playlistTableView)
        m_playlistTableView->viewport()->update();
}

// --- Playing ------------------------------------------------------------------------------------

void PCPlaylistDetailViewController::postPlayGroup()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSICGROUP));
    reselect();
}

void PCPlaylistDetailViewController::doubleClick(int clickedRow)
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (clickedRow < 0 || rows.isEmpty())
        return;
    checkMusic(PCMusicSongActions::playEntries(m_musicArrayController->arrangedObjects()), rows.first());
    postPlayGroup();
}

void PCPlaylistDetailViewController::playMedia()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    const PCMusicContentList& arranged = m_musicArrayController->arrangedObjects();
    PCMusicContentList filled;
    for (const PCMusicContentPtr& song : arranged) {
        if (!song->isEmpty())
            filled.append(song);
    }
    if (rows.size() == 1)
        checkMusic(PCMusicSongActions::playEntries(filled), rows.first());
    else if (rows.size() > 1)
        checkMusic(m_musicArrayController->selectedObjects(), 0);
    else
        checkMusic(arranged, 0);
    postPlayGroup();
}

void PCPlaylistDetailViewController::play()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (rows.size() == 1) {
        PCMusicContentList filled;
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects()) {
            if (!song->isEmpty())
                filled.append(song);
        }
        const QString selected = songAt(rows.first()) ? songAt(rows.first())->musicUUID() : QString();
        int index = 0;
        for (qsizetype i = 0; i < filled.size(); ++i) {
            if (filled.at(i)->musicUUID() == selected)
                index = int(i);
        }
        checkMusic(PCMusicSongActions::playEntries(filled), index);
    } else if (rows.size() > 1) {
        checkMusic(m_musicArrayController->selectedObjects(), 0);
    } else {
        checkMusic(m_musicArrayController->arrangedObjects(), 0);
    }
    postPlayGroup();
}

void PCPlaylistDetailViewController::checkMusic(PCMusicContentList songs, int index)
{
    if (songs.isEmpty())
        return;
    const int checked = m_musicArrayController->selectionIndexes().size() == 1 ? index : 0;
    const PCMusicContentPtr song = songs.value(checked);
    QString dropped;
    if (song && !song->isEmpty() && !QFileInfo::exists(song->musicPath())) {
        const int answer = ShowMessageBox(localized("INVALID_PATH_TITLE"), 3, localized("IDS_Unexist_File"));
        bool hadRecord = false;
        if (answer == 1 && PCMusicSongActions::softDeleteMissingSong(song->musicUUID(), hadRecord)) {
            dropped = song->musicUUID();
            songs.removeAt(checked);
        } else if (answer == 1 && hadRecord) {
            // The library kept the song: nothing plays as if it had gone.
            return;
        }
    }
    // A start past the end after the last entry went is clamped.
    int start = index;
    if (start >= songs.size())
        start = int(songs.size()) - 1;
    if (start < 0 || songs.at(start)->isEmpty())
        start = 0;
    if (!songs.isEmpty())
        PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, start, true);
    if (!dropped.isEmpty()) {
        auto result = std::make_shared<PCMediaResult>();
        result->removedArray().append(std::make_shared<PCUpdateMedia>(dropped, 0));
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED), result));
    }
}

bool PCPlaylistDetailViewController::keyDown(QAbstractItemView*, QKeyEvent* event)
{
    if (!event)
        return false;
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!rows.isEmpty()) {
            PCMediaOperation::sharedPCMediaOperation()->playMusic(
                PCMusicSongActions::playEntries(m_musicArrayController->arrangedObjects()), rows.first(), false);
            postPlayGroup();
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (rows.isEmpty())
            return false;
        removeFromPlaylist();
        return true;
    default:
        return false;
    }
}

// --- Library changes ----------------------------------------------------------------------------

void PCPlaylistDetailViewController::removeShownSongs(const PCMusicContentList& songs)
{
    if (songs.isEmpty())
        return;
    QSet<const PCMusicContent*> gone;
    for (const PCMusicContentPtr& song : songs)
        gone.insert(song.get());
    m_musicArrayController->removeObjects(songs);
    m_playlistMusicContents.removeIf([&gone](const PCMusicContentPtr& song) { return gone.contains(song.get()); });
    m_oldSelected.removeIf([&gone](const PCMusicContentPtr& song) { return gone.contains(song.get()); });
}

void PCPlaylistDetailViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                 const QVariantList& updated)
{
    const QStringList addedIDs = musicChangeIDs(added);
    const QStringList removedIDs = musicChangeIDs(removed);
    const QStringList updatedIDs = musicChangeIDs(updated);
    // A search hides rows, not members: the songs are looked up in the whole
    // list, so a hidden song that left the library leaves the page too.
    const auto find = [this](const QString& id) -> PCMusicContentPtr {
        for (const PCMusicContentPtr& song : std::as_const(m_playlistMusicContents)) {
            if (song->musicUUID() == id)
                return song;
        }
        return nullptr;
    };
    PCMusicContentList leaving;
    for (const QString& id : removedIDs) {
        if (const PCMusicContentPtr song = find(id))
            leaving.append(song);
    }
    removeShownSongs(leaving);
    bool changed = !leaving.isEmpty();
    for (const QString& id : updatedIDs) {
        if (const PCMusicContentPtr song = find(id)) {
            song->refresh_2();
            changed = true;
        }
    }
    if ((changed || !addedIDs.isEmpty()) && m_groupContent) {
        m_groupContent->refreshGroup();
        refreshGroup();
        refreshMapStatus();
    }
    if (m_keyString && !m_keyString->isEmpty())
        applySearch(*m_keyString);
    redraw();
    if (m_musicArrayController->selectionIndexes().isEmpty()) {
        m_isSelected = false;
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
    }
}

// --- On-phone status ------------------------------------------------------------------------------

void PCPlaylistDetailViewController::refreshMapStatus()
{
    if (!m_groupContent)
        return;
    const qint64 status = PCMapPool::sharedPCMapPool()->fetchPlaylistMapStatus(m_groupContent->groupUUID());
    m_groupContent->setGroupMapStatus(status);
    std::optional<QVMusicDetailPlaylistMap> map;
    if (status < 1) {
        QVMusicGroupContent named;
        named.setUuid(m_groupContent->groupUUID());
        named.setMusicPlaylist(m_groupContent->groupName());
        map = QVMusicDetailPlaylistMap::isPlaylistMaped(named, int(status));
    }
    const bool mapped = status < 1 && map && map->isMapped();
    for (const PCMusicContentPtr& song : std::as_const(m_playlistMusicContents))
        song->setMusicMapStatus(mapped ? map->musicMapStatusInPlaylist(*song) : int(status));
    m_oldSelected.clear();
    redraw();
}

void PCPlaylistDetailViewController::refreshMapStatus(const QStringList& uuids)
{
    const QSet<QString> ids(uuids.cbegin(), uuids.cend());
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_playlistMusicContents)) {
        if (!song->isEmpty() && ids.contains(song->musicUUID()))
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    }
    if (m_groupContent)
        m_groupContent->setGroupMapStatus(pool->fetchPlaylistMapStatus(m_groupContent->groupUUID()));
    redraw();
}

void PCPlaylistDetailViewController::updateMapStatus(const QVariant&)
{
    const PCMusicContentList kept = m_musicArrayController->selectedObjects();
    refreshMapStatus();
    if (!m_hoverMusicContent) {
        m_musicArrayController->setSelectionIndexes({});
        m_musicArrayController->setSelectedObjects(kept);
        return;
    }
    const int position = m_musicArrayController->rowOf(m_hoverMusicContent.get());
    if (m_keyString && !m_keyString->isEmpty())
        applySearch(*m_keyString);
    m_musicArrayController->setSelectionIndexes({});
    if (kept.contains(m_hoverMusicContent))
        m_musicArrayController->setSelectedObjects(kept);
    else if (position >= 0)
        m_musicArrayController->setSelectionIndexes({position});
    m_hoverMusicContent.reset();
}

void PCPlaylistDetailViewController::updateWholeMapStatus()
{
    const int scrolled = m_playlistTableView ? m_playlistTableView->verticalScrollBar()->value() : 0;
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    refreshMapStatus();
    if (m_keyString && !m_keyString->isEmpty())
        applySearch(*m_keyString);
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
    if (m_playlistTableView)
        m_playlistTableView->verticalScrollBar()->setValue(scrolled);
}

PCMusicContentList PCPlaylistDetailViewController::getUpdateArray(qint64 status) const
{
    PCMusicContentList songs;
    for (const PCMusicContentPtr& song : m_playlistMusicContents) {
        if (song->musicMapStatus() == status)
            songs.append(song);
    }
    return songs;
}

void PCPlaylistDetailViewController::tableViewSelectionDidChange()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    PCMusicContentList selected;
    for (const int row : rows)
        selected.append(m_musicArrayController->arrangedObjects().at(row));
    markSelection(rows, selected);
}

void PCPlaylistDetailViewController::markSelection(const QList<int>& rows, const PCMusicContentList& selected)
{
    if (m_playlistTableView && rows.contains(m_playlistTableView->hoverRowIndex()))
        m_playlistTableView->setHoverRowIndex(-1);
    if (selected == m_oldSelected)
        return;
    // The songs carry the codes, so a row that now shows another song (a
    // reorder, a search) never keeps a stale code.
    PCMusicSongActions::markSelectedCodes(m_oldSelected, selected);
    m_oldSelected = selected;
    redraw();
}

void PCPlaylistDetailViewController::tableViewMouseMove(QAbstractItemView*, int row, const QEvent* event)
{
    if (event && isViewLoaded() && event->isPointerEvent()) {
        const QPointF global = static_cast<const QSinglePointEvent*>(event)->globalPosition();
        if (!view()->rect().contains(view()->mapFromGlobal(global.toPoint())))
            return;
    }
    if (!PCMusicSongActions::moveHoverCode(*m_musicArrayController, m_oldHoverRow, row))
        return;
    m_oldHoverRow = row;
    redraw();
}

void PCPlaylistDetailViewController::tableViewMouseExit(QAbstractItemView*, int row, const QEvent*)
{
    if (const PCMusicContentPtr song = songAt(row))
        PCMusicSongActions::setHoverCode(*song, false);
    m_oldHoverRow = -1;
    redraw();
}

void PCPlaylistDetailViewController::tableViewMouseDown(QAbstractItemView*, int row, int)
{
    m_mouseDownIndex = row;
    const PCMusicContentPtr song = songAt(row);
    if (!song)
        return;
    if (const std::optional<bool> sends = PCMusicSongActions::indicatorPressSends(song->musicMapStatus()))
        *sends ? addToDevice(song) : removeFromDevice(song);
}

QString PCPlaylistDetailViewController::indicatorToolTip(int code)
{
    return PCMusicSongActions::indicatorToolTip(code);
}

// --- Phone transfers ------------------------------------------------------------------------------

void PCPlaylistDetailViewController::transferSongs(bool send, const PCMusicContentPtr& song)
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        body->loadMessageBox(1, localized(send ? "Unable_send_to_phone" : "Unable_remove_from_phone"),
                             body->loadingMessageBodyFromTask(), 0);
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"),
                               localized(send ? "RightMenu_SendToDevice" : "Tips_For_Removefromphone"));
    OBLUserDefaults::synchronize();
    m_hoverMusicContent = song;
    if (!song || !m_groupContent)
        return;
    const auto takes = [send](const PCMusicContent& candidate) {
        return send ? candidate.musicMapStatus() < 1 : candidate.musicMapStatus() > 0;
    };
    const PCMusicContentList songs =
        PCMusicSongActions::indicatorSongs(song, m_musicArrayController->selectedObjects(), takes);
    QStringList ids;
    PCMediaOperation::UserData userData;
    for (const PCMusicContentPtr& taken : songs) {
        if (!taken->musicUUID().isEmpty())
            ids.append(taken->musicUUID());
        userData.append(taken);
    }
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariant data = QVariant::fromValue(userData);
    if (send)
        operation->sendMusicToDevicePlaylist(ids, m_groupContent->groupName(), QString(), data);
    else
        operation->removeMusicFromDevicePlaylist(ids, m_groupContent->groupName(), QString(), data);
}

void PCPlaylistDetailViewController::addToDevice(const PCMusicContentPtr& song)
{
    transferSongs(true, song);
}

void PCPlaylistDetailViewController::removeFromDevice(const PCMusicContentPtr& song)
{
    transferSongs(false, song);
}

void PCPlaylistDetailViewController::indicatorAction()
{
    if (!m_groupContent)
        return;
    const qint64 status = m_groupContent->groupMapStatus();
    if (status != 0 && status != 1)
        return;
    const bool send = status == 0;
    if (!PCMusicListViewItem::mayStartPhoneTransfer(send))
        return;
    PCMediaOperation::UserData userData;
    for (const PCMusicContentPtr& song : getUpdateArray(send ? 0 : 1))
        userData.append(song);
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const PCMediaOperation::OlderGroups groups{m_groupContent};
    if (send)
        operation->sendMediaGroupToDevice(groups, QString(), userData);
    else
        operation->removeMediaGroupFromDevice(groups, QString(), userData);
}

std::optional<QVariantList> PCPlaylistDetailViewController::selectMedia() const
{
    return PCMusicSongActions::selectMedia();
}

bool PCPlaylistDetailViewController::graySendToPhone() const
{
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    return std::any_of(selected.cbegin(), selected.cend(), [](const PCMusicContentPtr& song) {
        return song->musicMapStatus() == CodeNotOnPhoneSelected;
    });
}

void PCPlaylistDetailViewController::sendToActiveDevice()
{
    PCMusicSongActions::sendToActiveDevice(false, [this](const QString& deviceUUID) {
        const std::optional<QVariantList> songs = selectMedia();
        if (!songs || !m_groupContent)
            return;
        QStringList ids;
        for (const QVariant& song : *songs)
            ids.append(song.toMap().value(QStringLiteral("PC_Media_ID")).toString());
        PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevicePlaylist(ids, m_groupContent->groupName(),
                                                                             deviceUUID, QVariant());
    });
}

std::unique_ptr<QMenu> PCPlaylistDetailViewController::phoneMenu()
{
    return PCMusicSongActions::phoneMenu(this, graySendToPhone(), [this](const QAction* item) { moveToPhone(item); });
}

void PCPlaylistDetailViewController::moveToPhone(const QAction* item)
{
    PCMusicSongActions::moveToPhone(PCMusicSongActions::menuObjectOf(item).toString(), false,
                                    [this](const QString& deviceUUID) {
                                        if (const std::optional<QVariantList> songs = selectMedia())
                                            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs,
                                                                                                         deviceUUID);
                                    });
}

// --- Reordering -------------------------------------------------------------------------------------

bool PCPlaylistDetailViewController::tableViewWriteRowsWithIndexes(QAbstractItemView*, const QList<int>& rows,
                                                                   QMimeData& data)
{
    QStringList ids;
    for (const int row : rows) {
        if (const PCMusicContentPtr song = songAt(row))
            ids.append(song->musicUUID());
    }
    data.setData(PCPlaylistTableView::movedRowsType, encodeIDs(ids));
    return true;
}

Qt::DropAction PCPlaylistDetailViewController::tableViewValidateDrop(QAbstractItemView* table, const QDropEvent* drop,
                                                                     int)
{
    if (!drop || !table || drop->source() != table || table != m_playlistTableView)
        return Qt::IgnoreAction;
    return Qt::MoveAction;
}

bool PCPlaylistDetailViewController::tableViewAcceptDrop(QAbstractItemView* table, const QDropEvent* drop, int row)
{
    if (tableViewValidateDrop(table, drop, row) == Qt::IgnoreAction || !drop->mimeData())
        return false;
    return moveSongs(decodeIDs(drop->mimeData()->data(PCPlaylistTableView::movedRowsType)), row);
}

namespace {

// Whether the members are the songs' IDs, in order. A member equal to its
// song's ID takes the song's own text: the next reorder's look at it is a
// comparison of one address, not of the characters.
bool sameMembers(QStringList& members, const PCMusicContentList& songs)
{
    if (members.size() != songs.size())
        return false;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QString& uuid = songs.at(i)->musicUUID();
        const QString& member = std::as_const(members).at(i);
        if (member.constData() == uuid.constData() && member.size() == uuid.size())
            continue;
        if (member != uuid)
            return false;
        members[i] = uuid;
    }
    return true;
}

} // namespace

bool PCPlaylistDetailViewController::moveSongs(const QStringList& uuids, int row)
{
    if (!m_groupContent || uuids.isEmpty())
        return false;
    const PCMusicContentList& arranged = m_musicArrayController->arrangedObjects();
    const PCMusicContentList& songs = m_musicArrayController->content();
    const qsizetype count = songs.size();
    const int shownTarget = std::clamp(row, 0, int(arranged.size()));
    // The shown rows are the content filtered, in content order: the move
    // runs on the whole content, so a search in force stays in force and
    // hidden songs keep their places. A target under a search lands after
    // the shown song above it, or at the very top.
    const bool filtered = m_musicArrayController->hasFilterPredicate();
    qsizetype target = shownTarget;
    if (filtered)
        target = shownTarget >= 1 ? songs.indexOf(arranged.at(shownTarget - 1)) + 1 : 0;
    // The dragged songs by ID, as they stand now: a song that left the
    // list since the drag began is no longer moved. They land as one block,
    // in their former order, before the song that stood at the target: the
    // others keep their order around them (one pass, not a take and insert
    // per row).
    // The songs are found among the shown rows first (they were dragged
    // from there), among the hidden ones only when some are not shown.
    const QSet<QString> draggedIDs(uuids.cbegin(), uuids.cend());
    QList<bool> marked(count, false);
    QSet<QString> found;
    qsizetype shownRow = 0;
    for (qsizetype i = 0; i < count && shownRow < arranged.size(); ++i) {
        if (songs.at(i).get() != arranged.at(shownRow).get())
            continue;
        const QString& uuid = arranged.at(shownRow++)->musicUUID();
        if (draggedIDs.contains(uuid)) {
            marked[i] = true;
            found.insert(uuid);
        }
    }
    // Rows that are not the content in order are matched by song.
    if (shownRow < arranged.size()) {
        QSet<const PCMusicContent*> dragged;
        found.clear();
        for (const PCMusicContentPtr& song : arranged) {
            if (draggedIDs.contains(song->musicUUID())) {
                dragged.insert(song.get());
                found.insert(song->musicUUID());
            }
        }
        for (qsizetype i = 0; i < count; ++i)
            marked[i] = dragged.contains(songs.at(i).get());
    }
    // Dragged songs not shown: every song of the content is looked at.
    if (found.size() < draggedIDs.size()) {
        for (qsizetype i = 0; i < count; ++i)
            marked[i] = marked.at(i) || draggedIDs.contains(songs.at(i)->musicUUID());
    }
    if (!marked.contains(true))
        return false;
    // The new order goes into the whole member list: members the library
    // does not know keep their places. When the members are the songs, in
    // order, they move as the songs do, where they stand in the collection.
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    const QString playlistID = m_groupContent->groupUUID();
    bool saved = false;
    collection->editMusicArrayInPlaylistCollection(playlistID, [&](QStringList& members) {
        if (sameMembers(members, songs)) {
            PCMusicSongsArrayController::moveMarkedItems(members, marked, target);
            saved = true;
            return true;
        }
        QStringList before;
        before.reserve(count);
        for (const PCMusicContentPtr& song : songs)
            before.append(song->musicUUID());
        QStringList after = before;
        PCMusicSongsArrayController::moveMarkedItems(after, marked, target);
        std::optional<QStringList> merged = QVMusicListTVUILogic::reorderedMembers(members, before, after);
        if (!merged)
            return false;
        members = std::move(*merged);
        saved = true;
        return true;
    });
    // The steps between are not published: the selection centre and the
    // codes hear the end state.
    {
        const QScopedValueRollback<bool> quiet(m_quietSelection, true);
        m_musicArrayController->moveObjects(marked, target);
    }
    selectionChanged();
    if (!saved)
        PCLogControl::outputLog("playlist %s changed while reordering, order not saved", qPrintable(playlistID));
    return true;
}

QImage PCPlaylistDetailViewController::playlistDragImageForRowsWithIndexes(const QList<int>& rows,
                                                                          const QList<int>&, const QEvent*, QPoint&)
{
    const PCMusicContentList& arranged = m_musicArrayController->arrangedObjects();
    if (arranged.isEmpty())
        return {};
    const QImage thumbnail = scaledImageToFitSize(arranged.first()->musicThumbnail(), QSizeF(40, 40), true);
    return drawImageWithBadgeNumber(thumbnail, long(rows.size()));
}

// --- Menus --------------------------------------------------------------------------------------------

QMenu* PCPlaylistDetailViewController::contextMenu(QAbstractItemView*, int row)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !rowExists(row))
        return nullptr;
    if (!m_musicArrayController->selectionIndexes().contains(row))
        m_musicArrayController->setSelectionIndexes({row});
    checkAACMusic(m_musicArrayController->selectedObjects());
    return PCMusicSongActions::keepAsShownMenu(m_shownMenu, contextMenu());
}

std::unique_ptr<QMenu> PCPlaylistDetailViewController::contextMenu()
{
    return PCMusicSongActions::songContextMenuOf(this, !isAllAACMusicFile(), m_musicArrayController->selectionIndexes().size() == 1, &PCPlaylistDetailViewController::removeFromPlaylist);
}

std::unique_ptr<QMenu> PCPlaylistDetailViewController::playlistMenu()
{
    auto menu = std::make_unique<QMenu>();
    QMenu* into = menu.get();
    const QPointer<PCPlaylistDetailViewController> page(this);
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = into->addAction(title);
        item->setData(menuItemData(tag, object));
        connect(item, &QAction::triggered, into, [page, item] {
            if (page)
                page->addToPlaylist(item);
        });
    };
    add(localized("RightMenu_AddPlayList"), PCMusicSongActions::newItemTag, {});
    const QString shown = m_groupContent ? m_groupContent->groupUUID() : QString();
    int tag = PCMusicSongActions::newItemTag;
    for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists()) {
        if (playlist.playlistID() == shown)
            continue;
        if (tag == PCMusicSongActions::newItemTag)
            into->addSeparator();
        add(playlist.playlistName(), ++tag, playlist.playlistID());
    }
    return menu;
}

void PCPlaylistDetailViewController::addToPlaylist(const QAction* item)
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (!PCMusicSongActions::addToPlaylist(item))
        return;
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
}

void PCPlaylistDetailViewController::getInfo()
{
    PCLogControl::outputLog("start:songInformation enter:PCMusicPlayListDetailViewController");
    const QVariantList songs = selectedSongs();
    if (songs.isEmpty()) {
        PCLogControl::outputLog("no select media:%i", int(songs.size()));
        return;
    }
    QList<PCMediaOperation::SongInfoItem> records;
    for (const QVariant& song : songs)
        records.append(song.toMap());
    PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(records);
}

void PCPlaylistDetailViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(selectedSongs());
}

void PCPlaylistDetailViewController::removeFromPlaylist()
{
    if (!m_groupContent)
        return;
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    if (PCMediaOperation::sharedPCMediaOperation()->removeMusicFromPlaylist(selectedSongs(), m_groupContent->groupUUID()))
        removeShownSongs(selected);
}

void PCPlaylistDetailViewController::removeFromDisk()
{
    PCMediaOperation::sharedPCMediaOperation()->removeMusic(selectedSongs());
}

// --- Rename ---------------------------------------------------------------------------------------------

bool PCPlaylistDetailViewController::editDidCommit(PCEditViewController*, const QString& commitedValue)
{
    if (!m_groupContent)
        return false;
    if (commitedValue == m_groupContent->groupName())
        return true;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    // Another playlist's name in any letter case is taken.
    if (database->isPlaylistNameExisted(commitedValue))
        return false;
    if (!database->updatePlaylistNameWithPlaylistID(commitedValue, m_groupContent->groupUUID()))
        return false;
    m_groupContent->setGroupName(commitedValue);
    database->updatePlaylistModifyDate(m_groupContent->groupUUID(), true);
    m_groupContent->refreshGroup();
    refreshGroup();
    return true;
}
