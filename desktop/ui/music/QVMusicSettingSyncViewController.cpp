#include "QVMusicSettingSyncViewController.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLTaskQueue.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMusicPlaylist.h"
#include "PCSyncDevice.h"
#include "QVDeviceProBarViewController.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVProcBarViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qint64 kModeCopyAll = 0x02;
constexpr qint64 kModeSelectedPlaylists = 0x10;
// Below 50 MiB a phone cannot take selected playlists.
constexpr quint64 kSmallestPlaylistStorage = 52428800;
constexpr int kSyncTaskType = 200;

QString musicSyncSettingText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

PCSyncDevicePtr settingsPhone()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    return manager->queryPhoneDevice(manager->deviceUUID());
}

PCDeviceMediaDataPtr musicItemOf(const PCSyncDevicePtr& phone)
{
    if (!phone || phone->deviceMediaDataArray().isEmpty())
        return nullptr;
    return phone->deviceMediaDataArray().first();
}

QFont sizedFont(int size)
{
    QFont font;
    font.setPointSize(size);
    return font;
}

} // namespace

QVMusicSettingSyncViewController::QVMusicSettingSyncViewController()
{
    m_createPlaylistObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"), [this](const OBLNotification&) { loadSyncSection(); });
}

QVMusicSettingSyncViewController::~QVMusicSettingSyncViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_createPlaylistObserver);
}

std::unique_ptr<QWidget> QVMusicSettingSyncViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* outer = new QVBoxLayout(view.get());
    auto* scView = new QScrollArea;
    scView->setWidgetResizable(true);
    scView->setStyleSheet(QStringLiteral("background: white;"));
    outer->addWidget(scView);
    auto* content = new QWidget;
    scView->setWidget(content);
    auto* layout = new QVBoxLayout(content);

    m_titleFiled = new QLabel(musicSyncSettingText("Sync_Settings"));
    m_titleFiled->setFont(sizedFont(24));
    layout->addWidget(m_titleFiled);
    m_ckbSyncBtn = new QCheckBox;
    m_ckbSyncBtn->setChecked(true);
    m_ckbSyncBtn->hide();
    layout->addWidget(m_ckbSyncBtn);
    m_ckbImportMusic = new QCheckBox(musicSyncSettingText("Copy_all_music"));
    m_ckbImportMusic->setObjectName(QStringLiteral("ckbImportMusic"));
    m_ckbImportMusic->setFont(sizedFont(16));
    connect(m_ckbImportMusic, &QCheckBox::clicked, this, &QVMusicSettingSyncViewController::ckbImportMusic_Click);
    layout->addWidget(m_ckbImportMusic);
    m_ckbSyncPlaylist = new QCheckBox(musicSyncSettingText("Sync_selected_playlist"));
    m_ckbSyncPlaylist->setObjectName(QStringLiteral("ckbSyncPlaylist"));
    m_ckbSyncPlaylist->setFont(sizedFont(16));
    connect(m_ckbSyncPlaylist, &QCheckBox::clicked, this, &QVMusicSettingSyncViewController::ckbSyncPlaylist_Click);
    layout->addWidget(m_ckbSyncPlaylist);

    m_playlistView = new QWidget;
    m_playlistView->setStyleSheet(QStringLiteral("background: white;"));
    m_playlistLayout = new QVBoxLayout(m_playlistView);
    m_playlistLayout->setSpacing(0);
    m_lblNone = new QLabel(musicSyncSettingText("No_Playlist"));
    m_lblNone->setObjectName(QStringLiteral("lblNone"));
    m_playlistLayout->addWidget(m_lblNone);
    layout->addWidget(m_playlistView);

    auto* optionRow = new QHBoxLayout;
    m_syncOptionField = new QLabel(musicSyncSettingText("DEVICE_WHEN_PLAYLIST"));
    m_syncOptionField->setFont(sizedFont(16));
    m_syncOptionField->setStyleSheet(QStringLiteral("color: black;"));
    optionRow->addWidget(m_syncOptionField);
    m_syncOptionCombo = new QComboBox;
    m_syncOptionCombo->setObjectName(QStringLiteral("syncOptionCombo"));
    m_syncOptionCombo->addItems({musicSyncSettingText("DEVICE_PC_PLAYLISTS"), musicSyncSettingText("DEVICE_MOBILE_PLAYLISTS")});
    m_syncOptionCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_syncOptionCombo, &QComboBox::activated, this, [this](int) { backup(); });
    optionRow->addWidget(m_syncOptionCombo);
    optionRow->addStretch();
    layout->addLayout(optionRow);
    layout->addStretch();
    return view;
}

void QVMusicSettingSyncViewController::loadSyncSection()
{
    if (OBLMainThread::isMainThread()) {
        loadSyncSectionThread();
        return;
    }
    QPointer<QVMusicSettingSyncViewController> self(this);
    OBLMainThread::async([self] {
        if (self)
            self->loadSyncSectionThread();
    });
}

void QVMusicSettingSyncViewController::clearRows()
{
    for (const QPointer<PCSyncGroupItem>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    m_groups.clear();
}

void QVMusicSettingSyncViewController::addRow(const PCSyncGroupPtr& group)
{
    m_groups.append(group);
    auto* item = new PCSyncGroupItem(group, this, m_playlistView);
    m_playlistLayout->addWidget(item);
    m_items.append(item);
}

void QVMusicSettingSyncViewController::setRowsEnabled(bool enabled)
{
    for (const PCSyncGroupPtr& group : std::as_const(m_groups))
        group->groupEnabled = enabled;
    for (const QPointer<PCSyncGroupItem>& item : std::as_const(m_items)) {
        if (item)
            item->refresh();
    }
}

void QVMusicSettingSyncViewController::setListSelectable(bool selectable)
{
    m_listSelectable = selectable;
}

void QVMusicSettingSyncViewController::loadSyncSectionThread()
{
    view();
    const QByteArray started = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    PCLogControl::outputLog("********************loadSyncSection[%s]", started.constData());
    if (const PCSyncDevicePtr phone = settingsPhone(); const PCDeviceMediaDataPtr music = musicItemOf(phone)) {
        const PCDeviceMediaSyncOption option = music->syncOption();
        clearRows();
        QList<PCMusicPlaylist> playlists = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists();
        std::stable_sort(playlists.begin(), playlists.end(), [](const PCMusicPlaylist& a, const PCMusicPlaylist& b) {
            return a.playlistName().compare(b.playlistName(), Qt::CaseInsensitive) < 0;
        });
        for (const PCMusicPlaylist& playlist : std::as_const(playlists)) {
            auto group = std::make_shared<PCSyncGroup>();
            group->groupName = playlist.playlistName();
            group->groupUUID = playlist.playlistID();
            group->groupState = option.syncArray().contains(QVariant(playlist.playlistID()));
            addRow(group);
        }
        const bool hasStorage = !phone->deviceStorage().isEmpty();
        m_ckbImportMusic->setEnabled(hasStorage);
        m_ckbSyncPlaylist->setEnabled(hasStorage);
        m_syncOptionCombo->setEnabled(hasStorage);
        const bool selected = option.syncMode() & kModeSelectedPlaylists;
        m_ckbImportMusic->setChecked(option.syncMode() & kModeCopyAll);
        setListSelectable(selected);
        m_ckbSyncPlaylist->setChecked(selected);
        m_syncOptionCombo->setCurrentIndex(int(option.syncExternalOption()));
        if (m_ckbSyncPlaylist->isChecked() && m_ckbSyncPlaylist->isEnabled()) {
            m_syncOptionCombo->setEnabled(selected);
            setListSelectable(true);
            setRowsEnabled(true);
        } else {
            m_syncOptionCombo->setEnabled(false);
            setListSelectable(false);
            setRowsEnabled(false);
        }
        if (phone->deviceState() == 4) {
            m_ckbImportMusic->setEnabled(false);
            m_ckbSyncPlaylist->setEnabled(false);
            m_syncOptionCombo->setEnabled(false);
            setListSelectable(false);
            setRowsEnabled(false);
        }
        if (!selected)
            setRowsEnabled(false);
    }
    m_lblNone->setVisible(m_items.isEmpty());
    updateBtn();
    const QByteArray finished = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    PCLogControl::outputLog("********************loadSyncSection finished[%s]", finished.constData());
}

void QVMusicSettingSyncViewController::setViewShow()
{
    bool syncQueued = false;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == kSyncTaskType)
            syncQueued = true;
    }
    setViewShow(!syncQueued);
}

void QVMusicSettingSyncViewController::setViewShow(bool show)
{
    view();
    const PCSyncDevicePtr current = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const bool has = current && !current->deviceStorage().isEmpty();
    const bool enabled = has && show;
    m_ckbImportMusic->setEnabled(enabled);
    m_ckbSyncPlaylist->setEnabled(enabled);
    m_syncOptionCombo->setEnabled(enabled);
    m_editingEnabled = enabled;
    const bool rows = enabled && m_ckbSyncPlaylist->isChecked();
    setListSelectable(rows);
    setRowsEnabled(rows);
}

void QVMusicSettingSyncViewController::backup()
{
    const PCSyncDevicePtr phone = settingsPhone();
    const PCDeviceMediaDataPtr music = musicItemOf(phone);
    if (!music)
        return;
    PCDeviceMediaSyncOption option = music->syncOption();
    qint64 mode = option.syncMode() & ~(kModeCopyAll | kModeSelectedPlaylists);
    if (m_ckbImportMusic->isChecked())
        mode |= kModeCopyAll;
    if (m_ckbSyncPlaylist->isChecked())
        mode |= kModeSelectedPlaylists;
    option.setSyncMode(mode);
    option.setSyncExternalOption(m_syncOptionCombo->currentIndex());
    QVariantList syncArray;
    for (const PCSyncGroupPtr& group : std::as_const(m_groups)) {
        if (group->groupState)
            syncArray.append(group->groupUUID);
    }
    option.setSyncArray(syncArray);
    music->setSyncOption(option);
    music->autoRefreshSyncOption();
    if (const PCSyncDevicePtr again = settingsPhone()) {
        if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(again->deviceUUID()))
            database->backupSyncDevice(*again);
    }
}

void QVMusicSettingSyncViewController::showSyncButnToolTip()
{
    if (const auto bars = QVProcBarViewController::sharedQVProcBarViewController()) {
        if (const auto deviceBar = bars->devicePBVC())
            deviceBar->showSyncButnToolTip();
    }
}

void QVMusicSettingSyncViewController::postSyncButtonState(bool state)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE"), QVariant(state)));
}

void QVMusicSettingSyncViewController::ckbImportMusic_Click()
{
    const bool checked = m_ckbImportMusic->isChecked();
    if (checked)
        showSyncButnToolTip();
    backup();
    postSyncButtonState(checked);
    PCLogControl::outputLog("MusicSetting ckbImportMusic_Click [%s]", checked ? "YES" : "NO");
}

void QVMusicSettingSyncViewController::ckbSyncPlaylist_Click()
{
    const bool checked = m_ckbSyncPlaylist->isChecked();
    if (checked)
        showSyncButnToolTip();
    const PCSyncDevicePtr current = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (checked && (!current || current->deviceTotalSize() < kSmallestPlaylistStorage)) {
        // The box registry closes the box last shown under this key.
        const QString message = musicSyncSettingText("STORAGE_NO_SPACE");
        QVMessageBox::sharedQVMessageBox()->messageBox(musicSyncSettingText("Unabletosync"), QVMessageBox::StyleOK, message,
                                                      message);
        m_ckbSyncPlaylist->setChecked(false);
        return;
    }
    if (checked) {
        m_ckbSyncPlaylist->setEnabled(true);
        setListSelectable(true);
        setRowsEnabled(true);
    } else {
        setRowsEnabled(false);
    }
    m_syncOptionCombo->setEnabled(checked);
    backup();
    postSyncButtonState(checked);
    PCLogControl::outputLog("MusicSetting ckbSyncPlaylist_Click [%s]", checked ? "YES" : "NO");
}

void QVMusicSettingSyncViewController::syncGroupItemSelected(PCSyncGroupItem& item)
{
    backup();
    if (item.representedObject() && item.representedObject()->groupState) {
        showSyncButnToolTip();
        postSyncButtonState(true);
    }
}

void QVMusicSettingSyncViewController::notifySyncStarted(const QVariant&)
{
    QPointer<QVMusicSettingSyncViewController> self(this);
    OBLMainThread::async([self] {
        if (self)
            self->setViewShow();
    });
}

void QVMusicSettingSyncViewController::notifySyncFinished(const QVariant&)
{
    setViewShow(true);
    loadSyncSection();
}
