#include "PCMusicSettingsViewController.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCBackgroundScrollView.h"
#include "PCComboButton.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCLibrarySettingMusicSync.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "QVMusicSettingDisplayViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr qreal kSettingWidth = 640;
constexpr qreal kSyncHeight = 200;

const PCLibrarySettingTraits kMusicTraits{
    4,
    "musicArrayController",
    "titleFiled",
    "SETTING_MUSICLIBRARY",
    "descriptionField",
    "Display_from_music_library",
    "Display_audio_cloud_storage",
    30,
    "PC_NOTIFICATION_MUSICIMPORTED",
    "PC_NOTIFICATION_MUSICDIRTY",
    false,
    false,
    true,
    true,
    "Dropbox_InMusic",
    "DropboxPath_InMusic",
    "GoogleDrive_InMusic",
    "GoogleDrivePath_InMusic",
};

QString musicText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

void place(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void postSyncButtonState(int number)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE"), number));
}

QByteArray now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

} // namespace

PCMusicSettingsViewController::PCMusicSettingsViewController()
    : PCLibrarySettingsViewController(kMusicTraits)
{
}

PCMusicSettingsViewController::~PCMusicSettingsViewController() = default;

QString PCMusicSettingsViewController::getiTunesPath()
{
    // One reading of the iTunes library for both windows: the file URL
    // through PCITunesLibraryHelper::localPathOfURL, so any percent escape
    // and the "localhost" host come off, not one literal prefix.
    return QVMusicSettingDisplayViewController::getiTunesPath();
}

std::unique_ptr<QWidget> PCMusicSettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCMusicSettingsViewController"));
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_backgroundScrollView = new PCBackgroundScrollView(view.get());
    m_backgroundScrollView->awakeFromNib();
    m_backgroundScrollView->setObjectName(QStringLiteral("backgroundScrollView"));
    layout->addWidget(m_backgroundScrollView);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingView"));
    content->setStyleSheet(QStringLiteral("QWidget#settingView { background: white; }"));
    // Built at its tallest; without a phone it shrinks to the page.
    content->setFixedSize(int(kSettingWidth), settingHeightWithPhone);
    m_settingView = content;
    const qreal top = settingHeightWithPhone;
    loadSharedList(content);

    m_iTunesButn = new PCStdCheckBox(content);
    m_iTunesButn->setObjectName(QStringLiteral("iTunesButn"));
    place(m_iTunesButn, 20, top - 314, 600, 22);
    if (getiTunesPath().isEmpty()) {
        m_iTunesButn->hide();
    } else {
        m_iTunesButn->setTitle(musicText("Always_iTunes").arg(QStringLiteral("Orbilo")), QApplication::font());
        m_iTunesButn->setState(OBLUserDefaults::objectForKey(QStringLiteral("ImportiTunes")).toBool() ? 1 : 0);
    }
    connect(m_iTunesButn.data(), &QAbstractButton::clicked, this, [this] {
        m_iTunesButn->mouseDown_SetState();
        importiTunesAction();
    });

    m_syncView = new QWidget(content);
    m_syncView->setObjectName(QStringLiteral("syncView"));
    place(m_syncView, 0, top - 560, kSettingWidth, kSyncHeight);
    m_syncView->hide();
    m_syncTitleFiled = new QLabel(musicText("Sync_Settings"), m_syncView);
    m_syncTitleFiled->setObjectName(QStringLiteral("syncTitleFiled"));
    m_syncTitleFiled->setStyleSheet(QStringLiteral("color: black;"));
    place(m_syncTitleFiled, 20, 172, 600, 24);
    m_copyFromPhoneButn = new PCStdCheckBox(m_syncView);
    m_copyFromPhoneButn->setObjectName(QStringLiteral("copyFromPhoneButn"));
    m_copyFromPhoneButn->setTitle(musicText("Copy_all_music"), QApplication::font());
    m_copyFromPhoneButn->setEnabled(false);
    place(m_copyFromPhoneButn, 40, 146, 580, 22);
    connect(m_copyFromPhoneButn.data(), &QAbstractButton::clicked, this, [this] {
        m_copyFromPhoneButn->mouseDown_SetState();
        copyFromPhone();
    });
    m_selectedPlaylistButn = new PCStdCheckBox(m_syncView);
    m_selectedPlaylistButn->setObjectName(QStringLiteral("selectedPlaylistButn"));
    m_selectedPlaylistButn->setTitle(musicText("Sync_selected_playlist"), QApplication::font());
    place(m_selectedPlaylistButn, 40, 120, 580, 22);
    connect(m_selectedPlaylistButn.data(), &QAbstractButton::clicked, this, [this] {
        m_selectedPlaylistButn->mouseDown_SetState();
        selectedPlaylist();
    });

    // The playlist list: one 30-point row per library playlist, white and
    // light grey in turn.
    auto* playlistScroll = new QScrollArea(m_syncView);
    playlistScroll->setObjectName(QStringLiteral("playlistView"));
    playlistScroll->setWidgetResizable(true);
    place(playlistScroll, 60, 36, 560, 80);
    m_playlistView = new QWidget;
    m_playlistLayout = new QVBoxLayout(m_playlistView);
    m_playlistLayout->setContentsMargins(0, 0, 0, 0);
    m_playlistLayout->setSpacing(0);
    m_playlistLayout->addStretch();
    playlistScroll->setWidget(m_playlistView);

    m_syncOptionField = new QLabel(musicText("DEVICE_WHEN_PLAYLIST"), m_syncView);
    m_syncOptionField->setObjectName(QStringLiteral("syncOptionField"));
    m_syncOptionField->setStyleSheet(QStringLiteral("color: black;"));
    const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(m_syncOptionField->text());
    place(m_syncOptionField, 40, 6, textWidth + 10, 24);
    m_syncOptionCombo = new PCComboButton(m_syncView);
    m_syncOptionCombo->setObjectName(QStringLiteral("syncOptionCombo"));
    m_syncOptionCombo->addItemWithObjectValue(musicText("DEVICE_PC_PLAYLISTS"));
    m_syncOptionCombo->addItemWithObjectValue(musicText("DEVICE_MOBILE_PLAYLISTS"));
    place(m_syncOptionCombo, 40 + textWidth + 10, 6, 120, 24);
    m_syncOptionCombo->fitToContent();

    loadSharedCloud(content);
    m_backgroundScrollView->setWidget(content);
    const bool withPhone = !PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty();
    fitSettingView(withPhone);
    return view;
}

void PCMusicSettingsViewController::fitSettingView(bool withPhone)
{
    // Qt keeps children at their distance from the top, so a shorter
    // content keeps the library sections where they are.
    const int pageHeight = std::max(1, m_backgroundScrollView->parentWidget()->height());
    m_settingView->setFixedHeight(withPhone ? settingHeightWithPhone : std::min(pageHeight, settingHeightWithPhone));
    m_backgroundScrollView->verticalScrollBar()->setValue(0);
}

void PCMusicSettingsViewController::activate()
{
    PCLibrarySettingsViewController::activate();
    isAdjusted = false;
    loadSyncSection();
}

void PCMusicSettingsViewController::deactivate()
{
    isAdjusted = false;
    PCLibrarySettingsViewController::deactivate();
}

void PCMusicSettingsViewController::importiTunesAction()
{
    const int state = m_iTunesButn->state();
    if (state != 1) {
        OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), false);
        OBLUserDefaults::synchronize();
        return;
    }
    if (MessageBody::sharedMessageBody()->isTaskRun()) {
        ShowMessageBox(musicText("Unable_file_operation"), QVMessageBox::StyleOK,
                       MessageBody::sharedMessageBody()->loadingMessageBodyFromTask());
        return;
    }
    if (PCMediaOperation::getiTunesMusicLibraryPath().isEmpty()) {
        ShowMessageBox(musicText("IDS_Add_Folder_Tolibrary"), QVMessageBox::StyleOK,
                       OBLLocalization::localizedString(QStringLiteral("ITUNES_NOT_FOUND_INFO"), {},
                                                        QStringLiteral("The iTunes application is not found in this mac")));
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), true);
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), musicText("SETTING_IMPORT"));
    OBLUserDefaults::synchronize();
    PCMediaOperation::sharedPCMediaOperation()->importiTunesMusicLibrary(true);
}

void PCMusicSettingsViewController::rebuildRows(const QList<PCSyncGroupPtr>& groups)
{
    for (const QPointer<PCSyncGroupItem>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    m_groups = groups;
    for (qsizetype row = 0; row < m_groups.size(); ++row) {
        auto* item = new PCSyncGroupItem(m_groups[row], this, m_playlistView);
        item->setAutoFillBackground(true);
        QPalette palette = item->palette();
        palette.setColor(QPalette::Window, row % 2 ? QColor(240, 240, 240) : QColor(Qt::white));
        item->setPalette(palette);
        m_playlistLayout->insertWidget(int(row), item);
        m_items.append(item);
    }
}

void PCMusicSettingsViewController::setRowsEnabled(bool enabled)
{
    for (const PCSyncGroupPtr& group : std::as_const(m_groups))
        group->groupEnabled = enabled;
    for (const QPointer<PCSyncGroupItem>& item : std::as_const(m_items)) {
        if (item)
            item->refresh();
    }
}

void PCMusicSettingsViewController::loadSyncSection()
{
    view();
    PCLogControl::outputLog("********************loadSyncSection[%s]", now().constData());
    const auto phone = PCLibrarySettingMusicSync::phone();
    if (const auto music = PCLibrarySettingMusicSync::musicItem(phone)) {
        m_syncView->show();
        const PCDeviceMediaSyncOption option = music->syncOption();
        rebuildRows(PCLibrarySettingMusicSync::playlistGroups(option));
        const bool hasStorage = !phone->deviceStorage().isEmpty();
        m_copyFromPhoneButn->setEnabled(hasStorage);
        m_selectedPlaylistButn->setEnabled(hasStorage);
        const auto choices = PCLibrarySettingMusicSync::choicesOf(option);
        m_copyFromPhoneButn->setState(choices.copyAll ? 1 : 0);
        m_listSelectable = choices.selectedPlaylists;
        m_selectedPlaylistButn->setState(choices.selectedPlaylists ? 1 : 0);
        m_syncOptionCombo->selectItemAtIndex(choices.conflict);
        m_syncOptionCombo->setAction([this](PCComboButton*) { conflict(); }, this);
        const bool editable = m_selectedPlaylistButn->state() == 1 && m_selectedPlaylistButn->isEnabled();
        m_syncOptionCombo->setEnabled(editable);
        m_listSelectable = editable;
        setRowsEnabled(editable);
        if (phone->deviceState() == 4) {
            m_copyFromPhoneButn->setEnabled(false);
            m_selectedPlaylistButn->setEnabled(false);
            m_syncOptionCombo->setEnabled(false);
            m_listSelectable = false;
            setRowsEnabled(false);
        }
        if (!choices.selectedPlaylists)
            setRowsEnabled(false);
    }
    PCLogControl::outputLog("********************loadSyncSection finished[%s]", now().constData());
    if (!PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty())
        fitSettingView(true);
}

void PCMusicSettingsViewController::backup()
{
    if (!isAdjusted || !PCLibrarySettingMusicSync::phone())
        return;
    PCLibrarySettingMusicSync::Choices choices;
    choices.copyAll = m_copyFromPhoneButn->state() == 1;
    choices.selectedPlaylists = m_selectedPlaylistButn->state() == 1;
    choices.conflict = int(m_syncOptionCombo->indexOfSelectedItem());
    if (!PCLibrarySettingMusicSync::save(choices, m_groups))
        PCLogControl::outputLog("PCMusicSettingsViewController could not save the phone's music choices");
}

void PCMusicSettingsViewController::adjusted()
{
    isAdjusted = true;
    backup();
    isAdjusted = false;
}

void PCMusicSettingsViewController::copyFromPhone()
{
    adjusted();
    postSyncButtonState(m_copyFromPhoneButn->state());
}

void PCMusicSettingsViewController::selectedPlaylist()
{
    const int state = m_selectedPlaylistButn->state();
    if (state == 1 && !PCLibrarySettingMusicSync::canSyncPlaylists(PCLibrarySettingMusicSync::phone())) {
        ShowMessageBox(musicText("Unabletosync"), QVMessageBox::StyleOK, musicText("STORAGE_NO_SPACE"));
        m_selectedPlaylistButn->setState(0);
        return;
    }
    if (state == 1) {
        m_selectedPlaylistButn->setEnabled(true);
        m_listSelectable = true;
        setRowsEnabled(true);
    } else {
        setRowsEnabled(false);
    }
    m_syncOptionCombo->setEnabled(state == 1);
    adjusted();
    postSyncButtonState(state);
}

void PCMusicSettingsViewController::conflict()
{
    adjusted();
}

void PCMusicSettingsViewController::syncGroupItemSelected(PCSyncGroupItem& item)
{
    adjusted();
    if (item.representedObject() && item.representedObject()->groupState)
        postSyncButtonState(3);
}

void PCMusicSettingsViewController::disableAssociatedWithSync()
{
    view();
    if (PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty()) {
        m_syncView->hide();
        fitSettingView(false);
    }
    m_copyFromPhoneButn->setEnabled(false);
    m_selectedPlaylistButn->setEnabled(false);
    m_syncOptionCombo->setEnabled(false);
    m_listSelectable = false;
    setRowsEnabled(false);
}
