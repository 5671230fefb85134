#include "QVMainTabBarViewController.h"

#include "Basilo.h"
#include "HubrixWindowRegistry.h"
#include "PCAPPUpdateManager.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCControlName.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceTask.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCMainTitleButton.h"
#include "PCMediaOperation.h"
#include "PCMenuItem.h"
#include "PCMesssageTransition.h"
#include "PCScreenSnapshot.h"
#include "PCSyncDevice.h"
#include "PCTextColours.h"
#include "PCUpdater.h"
#include "PCUserTrialManager.h"
#include "QVMainViewController.h"
#include "QVMessageBox.h"
#include "QVMusicUniversalDataSource.h"
#include "QVPopupToolTipViewController.h"
#include "QVTabBarBackgroundView.h"
#include "QVUpdateMessageViewController.h"
#include "QVUploadLogFolesViewController.h"
#include "QVViewPathMgr.h"
#include "UMSDevice.h"
#include "WifiDevice.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

constexpr auto kFormDelay = std::chrono::milliseconds(10);
constexpr auto kBackDelay = std::chrono::milliseconds(100);
constexpr auto kMenuCommandDelay = std::chrono::milliseconds(200);

const QString kUpdateKey = QStringLiteral("LIVEUPDATE_APPLICATION_NAME");
const QString kReportKey = QStringLiteral("reportIssue");
const QString kUploadKey = QStringLiteral("UT_Uploading_log_files");
const QString kReportTable = QStringLiteral("ReportIssue");
const QString kNil = QStringLiteral("nil");
const QString kProduct = QStringLiteral("Orbilo");

// The strip's fixed geometry (Qt's top-left coordinates inside the strip).
constexpr int kEdge = 12;
constexpr int kImageButtonSide = 30;
constexpr int kFirstTabX = 60;
constexpr int kTabHeight = 40;

// The process-wide pop-up of the Settings button.
QPointer<PCPopupWindow>& settingsPopup()
{
    static QPointer<PCPopupWindow> popup;
    return popup;
}

QString localized(const QString& key, const QString& table = {})
{
    return OBLLocalization::localizedString(key, table);
}

QString formatted(QString format, const QString& value)
{
    return format.replace(QLatin1String("%@"), value);
}

QFont tabFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(24);
    return font;
}

void logTurn(const char* edge, const char* area)
{
    PCLogControl::outputLog("%s turn view to %s:%s", edge, area,
                            qPrintable(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)));
}

// "start turn view to <area>" now, "end turn view to <area>" when it goes.
struct TurnLog
{
    const char* area;
    explicit TurnLog(const char* name) : area(name) { logTurn("start", area); }
    ~TurnLog() { logTurn("end", area); }
};

std::shared_ptr<QVViewPathMgr> pathMgr()
{
    return QVViewPathMgr::sharedQVViewPathMgr();
}

void runWindow(const std::shared_ptr<QVWindowViewController>& window, const QString& previous)
{
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->runModalWindowWithViewCtrl(window, previous, false);
}

} // namespace

QVMainTabBarViewController::QVMainTabBarViewController()
{
    auto center = OBLNotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (QVMainTabBarViewController::*handler)()) {
        m_observers.append(center->addObserver(
            QString::fromLatin1(name), [this, handler](const OBLNotification&) { (this->*handler)(); },
            OBLNotificationCenter::Delivery::MainThread));
    };
    observe(QV_NOTIFICATION_BEGINUNDO, &QVMainTabBarViewController::beginUndo);
    observe(QV_NOTIFICATION_ENDUNDO, &QVMainTabBarViewController::endUndo);
    observe(QV_NOTIFICATION_MARKUNDO, &QVMainTabBarViewController::markUndo);
    m_appUpdateMgr.setDelegate(this);
    PCUserTrialManager::sharedPCUserTrialManager().setUploadWindowDelegate(this);
}

QVMainTabBarViewController::~QVMainTabBarViewController()
{
    // A check's thread calls this page: it ends before the page does.
    m_appUpdateMgr.setDelegate(nullptr);
    m_appUpdateMgr.endCheckInBackground();
    auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    if (settingsPopup() && settingsPopup()->popupWindowDelegate() == this)
        settingsPopup()->setPopupWindowDelegate(nullptr);
    auto& manager = PCUserTrialManager::sharedPCUserTrialManager();
    if (manager.uploadWindowDelegate() == this) {
        manager.setUploadWindowDelegate(nullptr);
        manager.joinReport();
    }
}

std::unique_ptr<QWidget> QVMainTabBarViewController::loadView()
{
    auto strip = std::make_unique<QVTabBarBackgroundView>();
    strip->resize(1000, 60);
    const auto imageButton = [&](const char* name, const QString& normal, const QString& hover,
                                 const QString& disabled) {
        auto* button = new PCHoverButton(strip.get());
        button->setObjectName(QString::fromLatin1(name));
        if (!normal.isEmpty()) {
            button->setNormalImage(imageNamed_2(normal));
            button->setHoverImage(imageNamed_2(hover));
        }
        if (!disabled.isEmpty())
            button->setDisableImage(imageNamed_2(disabled));
        button->setImage(button->normalImage());
        button->resize(kImageButtonSide, kImageButtonSide);
        button->installEventFilter(this);
        return button;
    };
    m_backButn = imageButton("backButn", QStringLiteral("back_normal"), QStringLiteral("back_hover"),
                             QStringLiteral("back_disable"));
    m_settingButn = imageButton("settingButn", QStringLiteral("setting_normal"), QStringLiteral("setting_hover"), {});
    m_undoBtn = imageButton("undoBtn", {}, {}, {});
    m_redoBtn = imageButton("redoBtn", {}, {}, {});
    PCControlName::name(m_backButn, "ControlName_Back");
    PCControlName::name(m_settingButn, "ControlName_Settings");
    PCControlName::name(m_undoBtn, "ControlName_Undo");
    PCControlName::name(m_redoBtn, "ControlName_Redo");
    connect(m_backButn, &QAbstractButton::clicked, this, [this] { back(); });
    connect(m_settingButn, &QAbstractButton::clicked, this, [this] { setting(); });

    const auto tab = [&](const char* name, const char* titleKey, void (QVMainTabBarViewController::*action)()) {
        auto* button = new PCMainTitleButton(strip.get());
        button->setObjectName(QString::fromLatin1(name));
        button->setTitle(localized(QString::fromLatin1(titleKey)), tabFont(), 0);
        button->resize(100, kTabHeight);
        connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    m_homeButn = tab("homeButn", "Home", &QVMainTabBarViewController::home);
    m_musicButn = tab("musicButn", "Music", &QVMainTabBarViewController::music);
    m_galleryButn = tab("galleryButn", "Gallery", &QVMainTabBarViewController::gallery);
    m_filesButn = tab("filesButn", "Files", &QVMainTabBarViewController::files);
    strip->installEventFilter(this);
    return strip;
}

void QVMainTabBarViewController::viewDidLoad()
{
    m_universalDS = std::make_shared<QVMusicUniversalDataSource>();
    m_homeButn->move(kFirstTabX, 0);
    placeButtons();
    m_backButn->setEnabled(!pathMgr()->undoVPAry().isEmpty());
    m_backButn->setImage(m_backButn->isEnabled() ? m_backButn->normalImage() : m_backButn->disableImage());
    m_filesButn->setEnabled(false);
    m_filesButn->setState(0);
    layoutMoudle();
    updateButnState(pathMgr()->level0KeyCode());
    m_undoBtn->hide();
    m_redoBtn->hide();
}

void QVMainTabBarViewController::placeButtons()
{
    if (!m_settingButn || !isViewLoaded())
        return;
    // Centred in the strip's height; Settings keeps to the right edge.
    const int height = view()->height();
    m_backButn->move(kEdge, (height - kImageButtonSide) / 2);
    for (PCMainTitleButton* button : {m_homeButn.data(), m_musicButn.data(), m_galleryButn.data(), m_filesButn.data()})
        button->move(button->x(), (height - kTabHeight) / 2);
    m_settingButn->move(view()->width() - kEdge - kImageButtonSide, (height - kImageButtonSide) / 2);
}

bool QVMainTabBarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        placeButtons();
    } else if (auto* button = qobject_cast<PCHoverButton*>(watched); button && button->isEnabled()) {
        // The Settings button keeps its hover look while its menu is up.
        const bool menuUp = button == m_settingButn && settingsPopup();
        if (event->type() == QEvent::Enter)
            button->setImage(button->hoverImage());
        else if (event->type() == QEvent::Leave && !menuUp)
            button->setImage(button->normalImage());
    }
    return OBLViewController::eventFilter(watched, event);
}

QString QVMainTabBarViewController::currentLanguage()
{
    const QVariant languages = OBLUserDefaults::objectForKey(QStringLiteral("AppleLanguages"));
    const QStringList list = languages.toStringList();
    return list.isEmpty() ? QString() : list.first();
}

void QVMainTabBarViewController::layoutMoudle()
{
    if (!m_homeButn)
        return;
    const QString language = currentLanguage();
    const bool wide = language.startsWith(QLatin1String("ru")) || language.startsWith(QLatin1String("pl"))
                      || language.startsWith(QLatin1String("pt"));
    const qreal maximum = wide ? 264 : 134;
    float x = float(m_homeButn->x());
    for (PCMainTitleButton* button : {m_homeButn.data(), m_musicButn.data(), m_galleryButn.data(), m_filesButn.data()}) {
        const PCAttributedTitle title = button->normalString();
        const qreal needed = OBLTextMeasure::width(title.text, title.font.value_or(tabFont())) + 34;
        // Japanese gallery titles are not cut.
        const bool uncapped = button == m_galleryButn && language == QLatin1String("ja");
        const qreal width = (uncapped ? needed : std::min(maximum, needed)) + 6;
        button->setGeometry(qRound(x), button->y(), qRound(width), button->height());
        x = float(x + width + 4);
    }
}

bool QVMainTabBarViewController::setViewPath()
{
    switch (pathMgr()->level0KeyCode()) {
    case AreaHome:
        setViewPath4Home();
        return true;
    case AreaMusic:
        setViewPath4Music();
        return true;
    case AreaGallery:
        setViewPath4Gallery();
        return true;
    case AreaFiles: {
        const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
        const auto device = phone ? phone->device() : nullptr;
        if (device && device->available()) {
            setViewPath4Files();
            return true;
        }
        errorHandle();
        return false;
    }
    default:
        return false;
    }
}

void QVMainTabBarViewController::updateButnState(qint64 area)
{
    if (!isViewLoaded() || (area != AreaHome && area != AreaMusic && area != AreaGallery && area != AreaFiles))
        return;
    m_homeButn->setState(area == AreaHome);
    m_musicButn->setState(area == AreaMusic);
    m_galleryButn->setState(area == AreaGallery);
    m_filesButn->setState(area == AreaFiles);
}

void QVMainTabBarViewController::setViewPath4MusicLibrary(bool recordUndo)
{
    const auto mgr = pathMgr();
    QStringList keys2;
    QStringList values2;
    if (const QString category = mgr->categoryForMusic(); !category.isEmpty()) {
        keys2 << QStringLiteral("64");
        values2 << category;
    }
    const QStringList keys0{QStringLiteral("2")};
    const QStringList keys1{QStringLiteral("1")};
    if (!recordUndo) {
        mgr->handleErrorViewPathForLevel0forKeys(keys0, {kNil}, keys1, {kNil}, keys2, values2, {});
        return;
    }
    QPointer<QVMainTabBarViewController> self(this);
    mgr->resetViewPathForLevel0forKeys(keys0, {kNil}, keys1, {QStringLiteral("NAVI_NODEID_MUSIC_MAC")}, keys2, values2,
                                       [self] {
                                           if (self)
                                               self->setViewPath4Music();
                                       });
}

void QVMainTabBarViewController::errorHandle()
{
    if (pathMgr()->inUndoRedo())
        return;
    setViewPath4MusicLibrary(false);
}

void QVMainTabBarViewController::back()
{
    if (pathMgr()->level0KeyCode() != AreaMusic)
        clearAllContents();
    pathMgr()->undo();
}

void QVMainTabBarViewController::home()
{
    const TurnLog log("home");
    const auto mgr = pathMgr();
    const qint64 level1 = mgr->level1KeyCode();
    if (mgr->level0KeyCode() == AreaHome && (level1 == 0 || level1 == 128)) {
        setViewPath4Home();
        return;
    }
    QPointer<QVMainTabBarViewController> self(this);
    mgr->resetViewPathForLevel0forKeys({QStringLiteral("1")}, {kNil}, [self] {
        if (self)
            self->setViewPath4Home();
    });
    clearAllContents();
}

void QVMainTabBarViewController::music()
{
    const TurnLog log("music");
    const auto mgr = pathMgr();
    if (mgr->level0KeyCode() == AreaMusic && mgr->level1KeyCode() == 1) {
        setViewPath4Music();
        return;
    }
    // The music data source keeps its cache: the music pages read it.
    setViewPath4MusicLibrary(true);
}

void QVMainTabBarViewController::gallery()
{
    const TurnLog log("gallery");
    const auto mgr = pathMgr();
    if (mgr->level0KeyCode() == AreaGallery && mgr->level1KeyCode() == 1) {
        setViewPath4Gallery();
        return;
    }
    QStringList keys2;
    QStringList values2;
    if (const QString category = mgr->categoryForGallery(); !category.isEmpty()) {
        keys2 << QStringLiteral("64");
        values2 << category;
    }
    if (const QString grouping = mgr->groupByForGallery(); !grouping.isEmpty()) {
        keys2 << QStringLiteral("256");
        values2 << grouping;
    }
    QPointer<QVMainTabBarViewController> self(this);
    mgr->resetViewPathForLevel0forKeys({QStringLiteral("4")}, {kNil}, {QStringLiteral("1")},
                                       {QStringLiteral("NAVI_NODEID_GALLERY_MAC")}, keys2, values2, [self] {
                                           if (self)
                                               self->setViewPath4Gallery();
                                       });
    clearAllContents();
}

void QVMainTabBarViewController::files()
{
    const TurnLog log("files");
    const auto mgr = pathMgr();
    if (mgr->level0KeyCode() == AreaFiles && mgr->level1KeyCode() != 16 && mgr->level2Values().isEmpty()) {
        setViewPath4Files();
        return;
    }
    QPointer<QVMainTabBarViewController> self(this);
    mgr->resetViewPathForLevel0forKeys({QStringLiteral("8")}, {kNil}, [self] {
        if (self)
            self->setViewPath4Files();
    });
    clearAllContents();
}

void QVMainTabBarViewController::setting()
{
    createMenu();
    m_menuViewController->setMenuHeight(24);
    m_menuViewController->setMenuItems(menuItemsForState());
    popupMenu(m_settingButn, m_menuViewController->view());
}

void QVMainTabBarViewController::markUndo()
{
    delayUndo();
}

void QVMainTabBarViewController::delayUndo()
{
    if (!m_backButn)
        return;
    m_backButn->setEnabled(!pathMgr()->undoVPAry().isEmpty());
    m_backButn->setImage(m_backButn->isEnabled() ? m_backButn->normalImage() : m_backButn->disableImage());
}

void QVMainTabBarViewController::beginUndo()
{
    if (!m_backButn)
        return;
    m_backButn->setEnabled(false);
    m_backButn->setImage(m_backButn->disableImage());
}

void QVMainTabBarViewController::endUndo()
{
    OBLPresenter::shared()->performAfterDelay(kBackDelay, [this] { delayUndo(); }, this);
}

void QVMainTabBarViewController::notifyDeviceMounted(const OBLNotification&)
{
    if (!m_filesButn)
        return;
    m_filesButn->setEnabled(true);
    m_filesButn->setState(m_filesButn->controlState());
}

void QVMainTabBarViewController::notifyDeviceVanished(const OBLNotification&)
{
    if (m_filesButn) {
        m_filesButn->setEnabled(false);
        m_filesButn->setState(m_filesButn->controlState());
    }
    if (pathMgr()->level0KeyCode() == AreaFiles)
        errorHandle();
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->closeToolTipVC2();
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (!registry)
        return;
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    for (const char* key : {"NEW_DEVICE_PLAYLIST", "NEW_DEVICE_ALBUM", "NEW_MEDIA_PLAYLIST_INPHONEVIEW",
                            "NEW_MEDIA_ALBUM_INPHONEVIEW", "DialogBody_CancelAllTasks", "NEW_MEDIA_PLAYLIST",
                            "NEW_MEDIA_ALBUM"}) {
        if (const QString uuid = boxes->getObjectFromMessageUUID(QString::fromLatin1(key)); !uuid.isEmpty())
            registry->closeExitWC(uuid);
    }
    registry->closeExitWCWhenDeviceVanished();
}

#define OBL_CLEARING_HANDDOWN(name)                                                   \
    void QVMainTabBarViewController::name(const OBLNotification& notification)        \
    {                                                                                 \
        if (notification.object().has_value())                                        \
            clearAllContents();                                                       \
    }
OBL_CLEARING_HANDDOWN(notifyMusicRefreshed)
OBL_CLEARING_HANDDOWN(notifyMediaRefreshed)
OBL_CLEARING_HANDDOWN(notifySyncFinished)
OBL_CLEARING_HANDDOWN(notifyMediaRemovedFromPlayist)
OBL_CLEARING_HANDDOWN(notifyMediaAddToPlayist)
OBL_CLEARING_HANDDOWN(notifyCreatedPlaylist)
OBL_CLEARING_HANDDOWN(notifyImportPlaylistFinished)
OBL_CLEARING_HANDDOWN(notifyRemovedPlaylist)
#undef OBL_CLEARING_HANDDOWN

void QVMainTabBarViewController::clearAllContents()
{
    const auto mgr = pathMgr();
    const qint64 level1 = mgr->level1KeyCode();
    if (mgr->level0KeyCode() == AreaMusic && (level1 == 0 || level1 % 2 != 0))
        return;
    clearUniversalContents();
}

void QVMainTabBarViewController::clearUniversalContents()
{
    if (m_universalDS)
        m_universalDS->clearAllContents();
}

void QVMainTabBarViewController::createMenu()
{
    if (m_menuViewController)
        return;
    m_menuViewController = std::make_unique<PCMenuViewController>();
    m_menuViewController->setMenuMinWidth(120);
    m_menuViewController->setMenuDelegate(this);
    m_menuViewController->setBackgroundColors({QColor::fromRgbF(242 / 255.0, 242 / 255.0, 242 / 255.0, 1)});
}

bool QVMainTabBarViewController::isLogEnable() const
{
    return PCLogControl::isLogEnable();
}

bool QVMainTabBarViewController::hasConnectivity() const
{
    return Basilo::checkConnectiavity();
}

int QVMainTabBarViewController::deviceTypeOf(const PCDevice& device) const
{
    if (dynamic_cast<const UMSDevice*>(&device))
        return 1;
    if (dynamic_cast<const WifiDevice*>(&device))
        return 2;
    return 0;
}

QList<std::shared_ptr<PCMenuItem>> QVMainTabBarViewController::menuItemsForState() const
{
    QList<std::shared_ptr<PCMenuItem>> items;
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const auto add = [&](int tag, const QString& title) {
        auto item = std::make_shared<PCMenuItem>();
        item->setTag(tag);
        item->setMenuTitle(title, QColor(48, 48, 48), PCTextColours::blue(),
                           Qt::AlignLeft, font);
        item->setMenuColor(Qt::white, Qt::white);
        items.append(item);
    };
    // The command's own title: "Refresh_Library" is the busy text of the refresh it starts.
    add(refreshLibraryCommand, localized(QStringLiteral("Refresh_Library_Command")));
    add(checkUpdateCommand, localized(QStringLiteral("CheckUpdate")));
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const auto device = phone ? phone->device() : nullptr;
    if (device && phone->deviceState() != 1 && deviceTypeOf(*device) == 1)
        add(disconnectCommand, formatted(localized(QStringLiteral("Disconnect_Device")), phone->deviceName()));
    if (isLogEnable())
        add(reportIssueCommand, localized(QStringLiteral("UT_Report_issue/feedback"), kReportTable));
    return items;
}

PCPopupWindow* QVMainTabBarViewController::popupMenu(QWidget* settingButton, QWidget* menuView)
{
    QWidget* window = settingButton ? settingButton->window() : nullptr;
    if (!window || !menuView)
        return nullptr;
    // The pop-up hangs from 30 points below the button's top, under its middle.
    const QPoint point = settingButton->mapTo(window, QPoint(settingButton->width() / 2, 30));
    auto* popup = new PCPopupWindow(menuView, point, window, OBLAttachedWindow::SideBottom, 6);
    // A view taken back from an earlier pop-up was hidden then.
    menuView->show();
    popup->setMenuLook();
    popup->setPopupWindowDelegate(this);
    settingsPopup() = popup;
    popup->runModal(window);
    return popup;
}

PCPopupWindow* QVMainTabBarViewController::currentPopupWindow()
{
    return settingsPopup();
}

void QVMainTabBarViewController::popWindowDismissed(PCPopupWindow* window)
{
    if (settingsPopup() == window)
        settingsPopup() = nullptr;
    if (m_menuViewController) {
        // The menu's view goes back to its controller before the pop-up is deleted.
        m_menuViewController->releaseViewFromParent();
        m_menuViewController->setMenuItems({});
    }
    if (m_settingButn)
        m_settingButn->setImage(m_settingButn->normalImage());
}

void QVMainTabBarViewController::menuItemDidSelected(PCMenuItem& item)
{
    const int tag = int(item.tag());
    // Closed once the menu's press has returned: closing empties the menu,
    // whose entry is still handling it.
    OBLMainThread::async([popup = QPointer<PCPopupWindow>(settingsPopup())] {
        if (popup)
            popup->stopModal();
    });
    OBLPresenter::shared()->performAfterDelay(kMenuCommandDelay, [this, tag] { menuCommand(tag); }, this);
}

void QVMainTabBarViewController::menuCommand(int tag)
{
    switch (tag) {
    case checkUpdateCommand:
        checkUpdate(false);
        break;
    case refreshLibraryCommand:
        refreshLibrary();
        break;
    case disconnectCommand:
        disconnectPhone();
        break;
    case reportIssueCommand:
        PCUserTrialManager::createUserTrialDir();
        PCScreenSnapshot().createSnapShot();
        OBLPresenter::shared()->performAfterDelay(kFormDelay, [this] { enterReportIssue(); }, this);
        break;
    default:
        break;
    }
}

void QVMainTabBarViewController::refreshLibrary()
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun()) {
        ShowMessageBox(localized(QStringLiteral("Unable_file_operation")), 1, body->loadingMessageBodyFromTask());
        return;
    }
    PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
}

void QVMainTabBarViewController::disconnectPhone()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(uuid);
    manager->clearInScreenLock();
    const auto root = QVMainViewController::sharedQVMainViewController();
    root->deviceVanished_userUnplug(phone);
    root->deviceUnPlugged();
    const auto device = phone ? phone->device() : nullptr;
    const bool syncing = device && device->available() && (phone->deviceState() == 4 || phone->deviceState() == 5);
    const auto deviceTask = PCDeviceTask::sharedPCDeviceTask();
    const auto files = PCMTPFileManager::sharedPCMTPFileManager();
    if (deviceTask->isTaskRunning() || files->isRunning() || syncing) {
        deviceTask->stopTask();
        if (syncing)
            phone->stopSync();
        files->fileOpCancel();
    }
    // The manager disconnects its current phone, which the list no longer
    // holds: the phone taken above is disconnected itself.
    if (!manager->disconnectPhoneDevice(uuid) && device) {
        OBLError error;
        device->disconnect(&error);
        if (error.code() != 0)
            PCLogControl::outputLog("disconnectPhoneDevice error[%s]", qPrintable(error.localizedDescription()));
    }
}

void QVMainTabBarViewController::checkUpdate(bool silent)
{
    const QString address = PCAPPUpdateManager::updateCheckAddress();
    // Without an address there is nowhere to ask: the user is told that, not
    // that the network failed.
    if (!silent && address.isEmpty()) {
        ShowMessageBox(localized(kUpdateKey), 1,
                       OBLLocalization::localizedString(
                           QStringLiteral("LiveUpdate_no_service"), {},
                           QStringLiteral("No update service is set for this copy of Orbilo: there is nothing to "
                                          "check.")));
        return;
    }
    if (!silent && !hasConnectivity()) {
        ShowMessageBox(localized(kUpdateKey), 1, localized(QStringLiteral("LiveUpdate_latest_link_error_info")));
        return;
    }
    if (address.isEmpty())
        return;
    m_silentCheck = silent;
    m_appUpdateMgr.setIsBackground(silent);
    // Up to three fetches of a minute or more: never on the main thread.
    m_appUpdateMgr.startCheckInBackground(address);
}

void QVMainTabBarViewController::newVersionAvaliable(PCAPPUpdateManager*, const QString& version)
{
    QPointer<QVMainTabBarViewController> self(this);
    const auto show = [self, version] {
        if (!self)
            return;
        if (PCPopupWindow* popup = settingsPopup())
            popup->stopModal();
        const QString message = PCMesssageTransition::messageTransition(
            localized(QStringLiteral("LiveUpdate_update_info")),
            {{QStringLiteral("[PRODUCT_NAME]"), kProduct}, {QStringLiteral("[VERSION_NAME]"), version}});
        auto notice = std::make_shared<QVUpdateMessageViewController>(localized(kUpdateKey), 3, message);
        const QString previous = self->m_messageUUIDS.value(kUpdateKey);
        self->m_messageUUIDS.insert(kUpdateKey, notice->uuid());
        runWindow(notice, previous);
        if (notice->messageResult() != QVWindowViewController::ResultOK)
            return;
        PCDeviceMgr::terminateOBLMonitor();
        PCUpdater::launchUpdater();
    };
    if (OBLMainThread::isMainThread())
        show();
    else
        OBLMainThread::async(show);
}

void QVMainTabBarViewController::appIsLatestVersion(PCAPPUpdateManager* manager, const QString&)
{
    if (manager ? manager->isBackground() : m_silentCheck)
        return;
    OBLMainThread::async([] {
        ShowMessageBox(localized(kUpdateKey), 1, formatted(localized(QStringLiteral("LiveUpdate_latest_version_info")), kProduct));
    });
}

void QVMainTabBarViewController::appUpdateError(PCAPPUpdateManager* manager, const OBLError& error)
{
    if (manager ? manager->isBackground() : m_silentCheck)
        return;
    const QString text = error.localizedDescription();
    OBLMainThread::async([text] { ShowMessageBox(localized(kUpdateKey), 1, text); });
}

void QVMainTabBarViewController::enterReportIssue()
{
    cleanReportIssueVC();
    m_reportIssueWindow = std::make_shared<QVReportIssueViewController>();
    m_reportIssueWindow->setRepotrIssueDelegate(this);
    const QString previous = m_messageUUIDS.value(kReportKey);
    m_messageUUIDS.insert(kReportKey, m_reportIssueWindow->uuid());
    runWindow(m_reportIssueWindow, previous);
}

void QVMainTabBarViewController::cleanReportIssueVC()
{
    if (!m_reportIssueWindow)
        return;
    m_reportIssueWindow->setRepotrIssueDelegate(nullptr);
    m_reportIssueWindow->releaseViewFromParent();
    m_reportIssueWindow.reset();
}

void QVMainTabBarViewController::submitRepotrIssueWindow(QVReportIssueViewController& form)
{
    const QVariantMap report = {{QStringLiteral("symptomType"), form.symptomType()},
                                {QStringLiteral("symptomDate"), form.timestamp()},
                                {QStringLiteral("symptomIssue"), form.issueDescription()}};
    // The form may be the last hold on itself: keep it alive through its closing.
    const auto keep = m_reportIssueWindow;
    form.closeWindow();
    cleanReportIssueVC();
    const QString previous = enterUploadLogFiles(localized(kUploadKey, kReportTable));
    auto& manager = PCUserTrialManager::sharedPCUserTrialManager();
    manager.setUploadWindowDelegate(this);
    // The progress window runs modally until the run closes it, so the run
    // starts first.
    manager.uploadLogFiles(report);
    if (const auto window = m_uploadLogFilesWindow) {
        m_messageUUIDS.insert(kUploadKey, window->uuid());
        runWindow(window, previous);
    }
}

QString QVMainTabBarViewController::enterUploadLogFiles(const QString& title)
{
    if (m_uploadLogFilesWindow)
        m_uploadLogFilesWindow->releaseViewFromParent();
    m_uploadLogFilesWindow = std::make_shared<QVUploadLogFolesViewController>(title);
    return m_messageUUIDS.value(kUploadKey);
}

void QVMainTabBarViewController::uploadLogFilesProgress(quint64 progress)
{
    QPointer<QVMainTabBarViewController> self(this);
    OBLMainThread::async([self, progress] {
        if (self && self->m_uploadLogFilesWindow)
            self->m_uploadLogFilesWindow->loadProgress(progress);
    });
}

void QVMainTabBarViewController::closeUploadLogFilesWindow()
{
    QPointer<QVMainTabBarViewController> self(this);
    OBLMainThread::async([self] {
        if (self && self->m_uploadLogFilesWindow)
            self->m_uploadLogFilesWindow->closeWindow();
    });
}

void QVMainTabBarViewController::loadUTUploadFailedMessageBox(int code, const QString& message)
{
    PCLogControl::outputLog("upload log files failed, error code: %d", code);
    // Looked at here, on the report's thread: the archive stays on the
    // Desktop when it could not be sent, and the user is told so.
    const QString archive = PCUserTrialManager::archivePath();
    const QVariantMap failure = {{QStringLiteral("errorCode_UTUploadFailed"), code},
                                 {QStringLiteral("errorMessage_UTUploadFailed"), message},
                                 {QStringLiteral("keptArchive_UTUploadFailed"),
                                  QFileInfo(archive).isFile() ? archive : QString()}};
    QPointer<QVMainTabBarViewController> self(this);
    const auto show = [self, failure] {
        if (self)
            self->showUTUploadFailedMessageBox(failure);
    };
    if (OBLMainThread::isMainThread())
        show();
    else
        OBLMainThread::async(show);
}

QString QVMainTabBarViewController::uploadFailedText(int code, const QString& message, const QString& keptArchive)
{
    QString text = localized(QStringLiteral("UT_Upload_files_failed_body"), kReportTable);
    const bool withCode = code >= 0;
    if (withCode)
        text += formatted(localized(QStringLiteral("UT_Upload_files_failed_errorCode"), kReportTable),
                          QString::number(code));
    if (!message.isEmpty()) {
        if (withCode)
            text += QLatin1Char(',');
        text += formatted(localized(QStringLiteral("UT_Upload_files_failed_message"), kReportTable), message);
    }
    if (!keptArchive.isEmpty())
        text += formatted(localized(QStringLiteral("UT_Upload_files_failed_kept"), kReportTable),
                          QDir::toNativeSeparators(keptArchive));
    return text;
}

void QVMainTabBarViewController::showUTUploadFailedMessageBox(const QVariantMap& failure)
{
    const QVariant code = failure.value(QStringLiteral("errorCode_UTUploadFailed"));
    const QString message = failure.value(QStringLiteral("errorMessage_UTUploadFailed")).toString();
    ShowMessageBox(localized(QStringLiteral("UT_Upload_files_failed_title"), kReportTable), 1,
                   uploadFailedText(code.isValid() ? code.toInt() : -1, message,
                                    failure.value(QStringLiteral("keptArchive_UTUploadFailed")).toString()));
}
