#include "PCMusicSyncSettingViewController.h"
#include "PCSettingsFields.h"

#include "HubrixConstants.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "PCCollectionView.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCListViewController.h"
#include "PCMediaDatabase.h"
#include "PCMusicPlaylist.h"
#include "PCPhotoAlbum.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

using PCSettingsFields::blackField;

namespace {

using LibraryKind = PCLibrarySyncSettingViewController::Kind;

struct PageTexts
{
    const char* title;
    const char* import;
    const char* sync;
    const char* all;
    const char* selected;
    int storageType;
};

const PageTexts& textsOf(LibraryKind kind)
{
    static const PageTexts music{"DEVICE_MUSIC_SETTINGS", "DEVICE_IMPORT_MUSIC", "DEVICE_SYNC_MUSIC",
                                 "DEVICE_ALL_MUSIC", "DEVICE_SELECTED_PLAYLISTS", 1};
    static const PageTexts gallery{"DEVICE_GALLERY_SETTINGS", "DEVICE_COPY_CAMERA", "DEVICE_SYNC_ALBUMS",
                                   "DEVICE_ALL_ALBUMS", "DEVICE_SELECTED_ALBUMS", 2};
    return kind == LibraryKind::Music ? music : gallery;
}

QString pageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCCheckBox* radioButton(const QString& title, QWidget* parent, const char* name)
{
    auto* radio = new PCCheckBox(parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setCheckedImage(imageNamed_2(QStringLiteral("icon_radio_checked")));
    radio->setCheckedHoverImage(imageNamed_2(QStringLiteral("icon_radio_checkedhover")));
    radio->setUncheckedImage(imageNamed_2(QStringLiteral("icon_radio_unchecked")));
    radio->setUncheckedHoverImage(imageNamed_2(QStringLiteral("icon_radio_uncheckedhover")));
    radio->setUncheckedDisableImage(imageNamed_2(QStringLiteral("icon_radio_uncheckeddisable")));
    radio->setCheckedDisableImage(imageNamed_2(QStringLiteral("icon_radio_checkeddisable")));
    radio->setTitle(title, QApplication::font());
    return radio;
}

} // namespace

PCLibrarySyncSettingViewController::PCLibrarySyncSettingViewController(LibraryKind kind) : m_kind(kind) {}

PCLibrarySyncSettingViewController::~PCLibrarySyncSettingViewController()
{
    if (m_listViewController)
        m_listViewController->releaseViewFromParent();
}

std::unique_ptr<QWidget> PCLibrarySyncSettingViewController::loadView()
{
    const PageTexts& texts = textsOf(m_kind);
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(m_kind == LibraryKind::Music ? PCMusicSyncSettingViewController::nibName
                                                                   : "PCGallerySyncSettingViewController"));
    auto* layout = new QGridLayout(view.get());
    m_titleField = blackField(pageText(texts.title), view.get(), "titleField");
    m_importChck = new PCStdCheckBox(view.get());
    m_importChck->setObjectName(QStringLiteral("importChck"));
    m_importChck->setTitle(pageText(texts.import), QApplication::font());
    m_syncChck = new PCStdCheckBox(view.get());
    m_syncChck->setObjectName(QStringLiteral("syncChck"));
    m_syncChck->setTitle(pageText(texts.sync), QApplication::font());
    m_allButton = radioButton(pageText(texts.all), view.get(), "allButton");
    m_selectedButton = radioButton(pageText(texts.selected), view.get(), "selectedButton");
    if (m_kind == LibraryKind::Gallery) {
        m_allButton->setEnabled(false);
        m_selectedButton->setEnabled(false);
    }
    m_listView = new QWidget(view.get());
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setMinimumHeight(120);
    auto* listPlace = new QVBoxLayout(m_listView);
    listPlace->setContentsMargins(0, 0, 0, 0);
    m_okButn = new PCStdButton(view.get());
    m_okButn->setObjectName(QStringLiteral("okButn"));
    m_okButn->setTitle(pageText("Done"));
    m_okButn->setMinimumSize(100, 28);

    connect(m_importChck, &QAbstractButton::clicked, this, [this] { import(); });
    connect(m_syncChck, &QAbstractButton::clicked, this, [this] { sync(); });
    connect(m_allButton, &QAbstractButton::clicked, this, [this] { all(); });
    connect(m_selectedButton, &QAbstractButton::clicked, this, [this] { selected(); });
    connect(m_okButn, &QAbstractButton::clicked, this, [this] { ok(); });

    int line = 0;
    layout->addWidget(m_titleField, line++, 0, 1, 2);
    layout->addWidget(m_importChck, line++, 0, 1, 2);
    layout->addWidget(m_syncChck, line++, 0, 1, 2);
    layout->addWidget(m_allButton, line++, 0, 1, 2);
    layout->addWidget(m_selectedButton, line++, 0, 1, 2);
    layout->addWidget(m_listView, line++, 0, 1, 2);
    if (m_kind == LibraryKind::Music) {
        m_syncOptionField = blackField(pageText("DEVICE_WHEN_PLAYLIST"), view.get(), "syncOptionField");
        const QFont font = QApplication::font();
        m_syncOptionField->setFixedWidth(int(HubrixConstants::widthOfString(m_syncOptionField->text(), &font)) + 10);
        m_syncOptionCombo = new PCComboButton(view.get());
        m_syncOptionCombo->setObjectName(QStringLiteral("syncOptionCombo"));
        m_syncOptionCombo->addItemWithObjectValue(pageText("DEVICE_PC_PLAYLISTS"));
        m_syncOptionCombo->addItemWithObjectValue(pageText("DEVICE_MOBILE_PLAYLISTS"));
        m_syncOptionCombo->fitToContent();
        auto* conflictRow = new QHBoxLayout;
        conflictRow->setSpacing(0);
        conflictRow->addWidget(m_syncOptionField);
        conflictRow->addWidget(m_syncOptionCombo);
        conflictRow->addStretch(1);
        layout->addLayout(conflictRow, line++, 0, 1, 2);
    }
    layout->addWidget(m_okButn, line++, 1, Qt::AlignRight);
    layout->setRowStretch(5, 1);

    m_groupModel = new QStandardItemModel(this);
    m_arrayController = new QSortFilterProxyModel(this);
    m_arrayController->setSourceModel(m_groupModel);
    m_listViewController = OBLViewController::make<PCListViewController>();
    if (m_listViewController) {
        QWidget* list = m_listViewController->view();
        listPlace->addWidget(list);
        m_listViewController->setArrayController(m_arrayController);
        if (m_kind == LibraryKind::Music)
            m_listViewController->setAllowsMultipleSelection(false);
        PCCollectionView* rows = m_listViewController->collectionView();
        rows->setAlternatingRowColors(true);
        QPalette colours = rows->palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.94117647, 0.94117647, 0.94117647, 1));
        rows->setPalette(colours);
    }
    return view;
}

PCSyncDevicePtr PCLibrarySyncSettingViewController::currentPhone() const
{
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    return m_kind == LibraryKind::Music ? devices->currentConnectedDevice() : devices->queryPhoneDevice(devices->deviceUUID());
}

PCDeviceMediaDataPtr PCLibrarySyncSettingViewController::pageRow(const PCSyncDevice& phone) const
{
    const int type = textsOf(m_kind).storageType;
    for (const PCDeviceMediaDataPtr& row : phone.deviceMediaDataArray()) {
        if (row && row->storageType() == type)
            return row;
    }
    return nullptr;
}

PCSyncGroupItem* PCLibrarySyncSettingViewController::itemOf(qsizetype index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).data() : nullptr;
}

void PCLibrarySyncSettingViewController::setGroups(const QList<PCSyncGroupPtr>& groups)
{
    m_groups = groups;
    m_items.clear();
    m_arrayController->setFilterFixedString(QString());
    m_groupModel->clear();
    PCCollectionView* rows = m_listViewController ? m_listViewController->collectionView() : nullptr;
    for (const PCSyncGroupPtr& group : groups) {
        auto* entry = new QStandardItem(group->groupName);
        entry->setSizeHint(QSize(0, 30));
        m_groupModel->appendRow(entry);
        if (!rows)
            continue;
        auto* item = new PCSyncGroupItem(group, this);
        rows->setIndexWidget(m_arrayController->index(m_groupModel->rowCount() - 1, 0), item);
        m_items.append(item);
    }
}

void PCLibrarySyncSettingViewController::fillGroups(const QVariantList& chosen, const QString& phoneUUID)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    QList<PCSyncGroupPtr> groups;
    const auto add = [&](const QString& identifier, const QString& name) {
        auto group = std::make_shared<PCSyncGroup>();
        group->groupUUID = identifier;
        group->groupName = name;
        group->groupState = chosen.contains(QVariant(identifier));
        groups.append(group);
    };
    if (m_kind == LibraryKind::Music) {
        for (const PCMusicPlaylist& playlist : media->fetchMusicPlaylists())
            add(playlist.playlistID(), playlist.playlistName());
    } else {
        for (const PCPhotoAlbum& album : media->fetchAllPhotoAlbums()) {
            if ((!phoneUUID.isEmpty() && album.albumID() == phoneUUID) ||
                media->queryPhotoCountWithAlbumID(album.albumID()) == 0)
                continue;
            add(album.albumID(), album.albumName());
        }
    }
    setGroups(groups);
}

void PCLibrarySyncSettingViewController::setGroupsEnabled(bool enabled)
{
    for (const PCSyncGroupPtr& group : std::as_const(m_groups))
        group->groupEnabled = enabled;
    for (const QPointer<PCSyncGroupItem>& item : std::as_const(m_items)) {
        if (item)
            item->refresh();
    }
}

void PCLibrarySyncSettingViewController::setListSelectable(bool selectable)
{
    m_listSelectable = selectable;
    if (m_listViewController)
        m_listViewController->collectionView()->setSelectionMode(
            selectable ? (m_kind == LibraryKind::Music ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection)
                       : QAbstractItemView::NoSelection);
}

void PCLibrarySyncSettingViewController::activate()
{
    view();
    PCContentSyncViewController::activate();
    m_isAdjusted = false;
    const PCSyncDevicePtr phone = currentPhone();
    const PCDeviceMediaDataPtr row = phone ? pageRow(*phone) : nullptr;
    const PCDeviceMediaSyncOption option = row ? row->syncOption() : PCDeviceMediaSyncOption();
    fillGroups(option.syncArray(), phone ? phone->deviceUUID() : QString());
    const qint64 mode = option.syncMode();
    const bool syncing = mode & syncBit;
    m_allButton->setEnabled(syncing);
    m_selectedButton->setEnabled(syncing);
    setListSelectable(syncing);
    m_importChck->setState((mode & importBit) ? 1 : 0);
    m_syncChck->setState(syncing ? 1 : 0);
    if (m_syncOptionCombo) {
        m_syncOptionCombo->selectItemAtIndex(option.syncExternalOption());
        m_syncOptionCombo->setAction([this](PCComboButton*) { conflict(); }, this);
    }
    if (mode & allBit) {
        m_allButton->setState(1);
        m_selectedButton->setState(0);
        setListSelectable(false);
        setGroupsEnabled(false);
    } else {
        m_allButton->setState(0);
        m_selectedButton->setState(1);
        setListSelectable(true);
        setGroupsEnabled(true);
    }
    if (!syncing)
        setGroupsEnabled(false);
}

void PCLibrarySyncSettingViewController::deactivate()
{
    backup();
    m_isAdjusted = false;
    PCContentSyncViewController::deactivate();
}

void PCLibrarySyncSettingViewController::backup()
{
    const PCSyncDevicePtr phone = currentPhone();
    if (!phone || !m_isAdjusted)
        return;
    const PCDeviceMediaDataPtr row = pageRow(*phone);
    if (!row)
        return;
    PCDeviceMediaSyncOption option = row->syncOption();
    qint64 mode = option.syncMode() & ~(importBit | syncBit | allBit | selectedBit);
    mode |= m_importChck->state() == 1 ? importBit : 0;
    mode |= m_syncChck->state() == 1 ? syncBit : 0;
    mode |= m_allButton->state() == 1 ? allBit : 0;
    mode |= m_selectedButton->state() == 1 ? selectedBit : 0;
    option.setSyncMode(mode);
    if (m_syncOptionCombo)
        option.setSyncExternalOption(m_syncOptionCombo->indexOfSelectedItem());
    QVariantList chosen;
    for (const PCSyncGroupPtr& group : std::as_const(m_groups)) {
        if (group->groupState)
            chosen.append(group->groupUUID);
    }
    option.setSyncArray(chosen);
    row->setSyncOption(option);
    row->autoRefreshSyncOption();
    if (const PCSyncDevicePtr still = currentPhone()) {
        if (const PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(still->deviceUUID()))
            database->backupSyncDevice(*still);
    }
}

void PCLibrarySyncSettingViewController::adjustedSave()
{
    m_isAdjusted = true;
    backup();
    m_isAdjusted = false;
}

bool PCLibrarySyncSettingViewController::refusedForSpace()
{
    const PCSyncDevicePtr phone = currentPhone();
    if (phone && phone->deviceTotalSize() > smallestStorage)
        return false;
    ShowMessageBox(pageText("Unabletosync"), QVMessageBox::StyleOK, pageText("STORAGE_NO_SPACE"));
    m_syncChck->setState(0);
    return true;
}

void PCLibrarySyncSettingViewController::import()
{
    adjustedSave();
}

void PCLibrarySyncSettingViewController::sync()
{
    view();
    // Music checks the space before it takes the box's state; the gallery
    // takes it first. Either way a refused box ends off.
    if (m_kind == LibraryKind::Music) {
        if (refusedForSpace())
            return;
        m_isAdjusted = true;
        const bool on = m_syncChck->state() == 1;
        m_allButton->setEnabled(on);
        m_selectedButton->setEnabled(on);
        setGroupsEnabled(on && m_selectedButton->state() == 1);
        m_syncOptionCombo->setEnabled(on);
        return;
    }
    const bool on = m_syncChck->state() != 0;
    if (refusedForSpace())
        return;
    m_allButton->setEnabled(on);
    m_selectedButton->setEnabled(on);
    setGroupsEnabled(on && m_selectedButton->state() == 1);
    adjustedSave();
}

void PCLibrarySyncSettingViewController::all()
{
    view();
    m_allButton->setState(1);
    m_selectedButton->setState(0);
    setListSelectable(false);
    setGroupsEnabled(false);
    if (m_kind == LibraryKind::Music)
        m_isAdjusted = true;
    else
        adjustedSave();
}

void PCLibrarySyncSettingViewController::selected()
{
    view();
    m_selectedButton->setState(1);
    m_allButton->setState(0);
    setListSelectable(true);
    setGroupsEnabled(true);
    if (m_kind == LibraryKind::Music)
        m_isAdjusted = true;
    else
        adjustedSave();
}

void PCLibrarySyncSettingViewController::conflict()
{
    adjustedSave();
}

void PCLibrarySyncSettingViewController::syncGroupItemSelected(PCSyncGroupItem&)
{
    adjustedSave();
}

void PCLibrarySyncSettingViewController::ok()
{
    backup();
    m_isAdjusted = false;
    tellSettingFinished();
}
