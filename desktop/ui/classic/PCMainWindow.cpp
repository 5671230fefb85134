#include "PCMainWindow.h"

#include "Basilo.h"
#include "FOTAClient.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLEventNotifications.h"
#include "OBLLocalization.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCAPPUpdateManager.h"
#include "PCCDRipViewController.h"
#include "PCControlName.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceViewController.h"
#include "PCFilesViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMainTitleButton.h"
#include "PCMediaDatabase.h"
#include "PCMoreViewController.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicViewController.h"
#include "PCNavigationCenter.h"
#include "PCStdTitleButton.h"
#include "PCSyncDevice.h"
#include "PCToolbarView.h"
#include "PCWizardWindowController.h"
#include "QVMainViewController.h"

#include <QToolButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace {

QPointer<PCMainWindow> mainWindowRef;

// Names of the window notifications the progress bar follows; the window
// posts them from its own move and resize handling.
constexpr char NSWindowDidMoveNotification[] = "NSWindowDidMoveNotification";
constexpr char NSWindowWillMoveNotification[] = "NSWindowWillMoveNotification";
constexpr char NSWindowDidResizeNotification[] = "NSWindowDidResizeNotification";

constexpr int titlebarHeight = 64;
constexpr int toolbarHeight = 48;
// Where the interface file puts the first separator and the Home tab; the
// distance between them is the tabs' padding outside the wider languages.
constexpr int firstSeperatorX = 56;
constexpr int homeButnX = 76;
constexpr int tabY = 14;
constexpr int tabHeight = 36;

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QImage seperatorImage()
{
    QImage image(2, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 1, 30, QColor(30, 30, 30));
    painter.fillRect(1, 0, 1, 30, QColor(80, 84, 90));
    return image;
}

void setHoverImages(PCHoverButton* button, const char* normal, const char* hover)
{
    const QImage normalImage = imageNamed_2(QString::fromLatin1(normal));
    button->setNormalImage(normalImage);
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setImage(normalImage);
}

// The tabs of this window are exactly as wide as their titles (the tab
// layout's rule): the title is drawn over the whole button, not inside the
// live tab bar's margins.
class ClassicTabButton : public PCMainTitleButton
{
public:
    using PCMainTitleButton::PCMainTitleButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF strip(0, height() - 4, width(), 4);
        drawThreePartImage(painter, strip, cell().leftImage(), cell().middleImage(), cell().rightImage());
        drawButtonImage(painter, strip, cell().image());
        drawAttributedTitle(painter, QRectF(rect()), cell().attributedTitle(), font());
    }
};

} // namespace

PCMainWindow::PCMainWindow(QWidget* parent) : QMainWindow(parent)
{
    m_isAppTerminated = false;
    m_isTurnToTransferView = false;
    m_isShowWQW = false;
    mainWindowRef = this;
    buildInterface();
}

PCMainWindow::~PCMainWindow()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const auto id : m_observers)
        center->removeObserver(id);
    m_observers.clear();
    if (m_deviceMonitorThread.joinable())
        m_deviceMonitorThread.join();
    if (m_clearCacheThread.joinable())
        m_clearCacheThread.join();
    if (m_isAwake) {
        // Nobody may call a window that has gone.
        const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
        if (devices->filesDelegate() == this)
            devices->setFilesDelegate(nullptr);
        if (devices->mediaDelegate() == this)
            devices->setMediaDelegate(nullptr);
        if (m_toolbarViewController && devices->deviceDelegate() == m_toolbarViewController.get())
            devices->setDeviceDelegate(nullptr);
        if (m_fotaDeviceMgr)
            m_fotaDeviceMgr->setFotaDeviceMgrDelegate(nullptr);
        FOTAManager::sharedFOTAManager()->setDelegate(nullptr);
        if (m_appUpdateMgr)
            m_appUpdateMgr->setDelegate(nullptr);
    }
    if (getActiveController())
        setActiveController(nullptr);
    // The pages' views are children of mediaView: they go with the window,
    // before their controllers.
    for (PCMediaViewController* page :
         std::initializer_list<PCMediaViewController*>{m_homeViewController.get(), m_musicViewController.get(),
                                                       m_galleryViewController.get(), m_filesViewController.get(),
                                                       m_moreViewController.get(), m_settingViewController.get(),
                                                       m_deviceViewController.get(), m_cdripViewController.get()})
        if (page && page->isViewLoaded())
            page->releaseViewFromParent();
    if (m_toolbarViewController && m_toolbarViewController->isViewLoaded())
        m_toolbarViewController->releaseViewFromParent();
}

PCMainWindow* PCMainWindow::mainWindowReference()
{
    return mainWindowRef;
}

void PCMainWindow::buildInterface()
{
    // What the interface file places: the title bar with its tabs, Back,
    // device and settings buttons, the toolbar host and the page host.
    resize(initialWidth, initialHeight);
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("PCMainWindowContent"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titlebarView = new PCToolbarView(root);
    m_titlebarView->setFixedHeight(titlebarHeight);
    auto* titleRow = new QHBoxLayout(m_titlebarView);
    titleRow->setContentsMargins(0, 0, 12, 0);
    titleRow->setSpacing(8);
    // The tabs are placed by layoutMoudle, by hand.
    auto* tabArea = new QWidget(m_titlebarView);
    tabArea->setObjectName(QStringLiteral("tabArea"));
    titleRow->addWidget(tabArea, 1);

    m_backButn = new PCHoverButton(tabArea);
    m_backButn->setGeometry(16, 20, 24, 24);
    m_backButn->setToolTip(QStringLiteral("Back"));
    const QImage seperator = seperatorImage();
    for (int index = 0; index < 5; ++index) {
        m_seperatorViews[index] = new QLabel(tabArea);
        m_seperatorViews[index]->setPixmap(QPixmap::fromImage(seperator));
        m_seperatorViews[index]->setGeometry(firstSeperatorX + index * 120, 17, 2, 30);
    }
    PCMainTitleButton** tabs[] = {&m_homeButn, &m_musicButn, &m_galleryButn, &m_filesButn, &m_moreButn};
    for (int index = 0; index < 5; ++index) {
        *tabs[index] = new ClassicTabButton(tabArea);
        (*tabs[index])->setGeometry(homeButnX + index * 120, tabY, 100, tabHeight);
    }
    m_homeButn->setObjectName(QStringLiteral("homeButn"));
    m_musicButn->setObjectName(QStringLiteral("musicButn"));
    m_galleryButn->setObjectName(QStringLiteral("galleryButn"));
    m_filesButn->setObjectName(QStringLiteral("filesButn"));
    m_moreButn->setObjectName(QStringLiteral("moreButn"));

    m_deviceImageButn = new PCHoverButton(m_titlebarView);
    m_deviceImageButn->setObjectName(QStringLiteral("deviceImageButn"));
    m_deviceImageButn->setFixedSize(40, 60);
    PCControlName::name(m_deviceImageButn, "ControlName_Phone");
    titleRow->addWidget(m_deviceImageButn, 0, Qt::AlignVCenter);
    m_deviceButn = new PCStdTitleButton(m_titlebarView);
    m_deviceButn->setObjectName(QStringLiteral("deviceButn"));
    // The phone's name stands on the dark title bar.
    m_deviceButn->setNormalTitleColor(PCStdTitleButton::normalColorOnDark());
    m_deviceButn->setFixedSize(96, 24);
    titleRow->addWidget(m_deviceButn, 0, Qt::AlignVCenter);
    m_deviceIconButn = new PCHoverButton(m_titlebarView);
    m_deviceIconButn->setObjectName(QStringLiteral("deviceIconButn"));
    m_deviceIconButn->setFixedSize(16, 16);
    titleRow->addWidget(m_deviceIconButn, 0, Qt::AlignVCenter);
    m_settingOptionButn = new PCHoverButton(m_titlebarView);
    m_settingOptionButn->setObjectName(QStringLiteral("settingOptionButn"));
    m_settingOptionButn->setFixedSize(24, 24);
    m_settingOptionButn->setToolTip(QStringLiteral("Settings"));
    titleRow->addWidget(m_settingOptionButn, 0, Qt::AlignVCenter);
    column->addWidget(m_titlebarView);

    m_toolbarView = new QWidget(root);
    m_toolbarView->setObjectName(QStringLiteral("toolbarView"));
    m_toolbarView->setFixedHeight(toolbarHeight);
    auto* toolbarLayout = new QVBoxLayout(m_toolbarView);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_toolbarView);

    m_mediaView = new QWidget(root);
    m_mediaView->setObjectName(QStringLiteral("mediaView"));
    // Every page lies over the whole host; only the shown one is visible.
    auto* pages = new QGridLayout(m_mediaView);
    pages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_mediaView, 1);
    setCentralWidget(root);

    connect(m_homeButn, &QAbstractButton::clicked, this, [this] { home(); });
    connect(m_musicButn, &QAbstractButton::clicked, this, [this] { music(); });
    connect(m_galleryButn, &QAbstractButton::clicked, this, [this] { gallery(); });
    connect(m_filesButn, &QAbstractButton::clicked, this, [this] { files(); });
    connect(m_moreButn, &QAbstractButton::clicked, this, [this] { more(); });
    connect(m_backButn, &QAbstractButton::clicked, this, [this] { back(); });
    connect(m_settingOptionButn, &QAbstractButton::clicked, this, [this] { settingOption(m_settingOptionButn); });
    connect(m_deviceIconButn, &QAbstractButton::clicked, this, [this] { deviceList(m_deviceIconButn); });
    connect(m_deviceButn, &QAbstractButton::clicked, this, [this] { device(m_deviceButn); });
    connect(m_deviceImageButn, &QAbstractButton::clicked, this, [this] { device(m_deviceImageButn); });
}

void PCMainWindow::addPageView(PCMediaViewController* page)
{
    if (!page)
        return;
    // A page made while the new-device page covers the others waits hidden
    // (a layout shows what it is given unless told otherwise).
    if (isNewDeviceSetting())
        page->view()->hide();
    static_cast<QGridLayout*>(m_mediaView->layout())->addWidget(page->view(), 0, 0);
}

void PCMainWindow::observe(const char* name, void (PCMainWindow::*handler)(const OBLNotification&))
{
    m_observers.push_back(OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(name), [this, handler](const OBLNotification& notification) { (this->*handler)(notification); },
        OBLNotificationCenter::Delivery::MainThread));
}

void PCMainWindow::observe(const char* name, void (PCMainWindow::*handler)())
{
    m_observers.push_back(OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(name), [this, handler](const OBLNotification&) { (this->*handler)(); },
        OBLNotificationCenter::Delivery::MainThread));
}

void PCMainWindow::awakeFromNib()
{
    if (m_isAwake)
        return;
    m_isAwake = true;

    // 1. The logger.
    PCLogControl::initLogControl();
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    PCLogControl::outputLog("PCMainWindow awakeFromNib:(%s)++++", now.constData());
    PCLogControl::outputLog("PCMainWindow sqlite version:%s", sqlite3_libversion());

    // 2. The media stores, in this order.
    PCCoreDataMgr::sharedPCCoreDataMgr();
    PCMediaDatabase::sharedPCMediaDatabase();

    // 3. Connection logs older than a week.
    cleanAcmLogs(acmLogFolder(), QDateTime::currentDateTime());

    // 4. The USB monitor helper clears the same two flags when a phone is
    // plugged in.
    OBLUserDefaults::setObject(QStringLiteral("ReStartADBServering"), false);
    OBLUserDefaults::synchronize();
    OBLUserDefaults::setObject(QStringLiteral("AdbExecuting"), false);
    OBLUserDefaults::synchronize();

    // 5.
    m_appUpdateMgr = std::make_shared<PCAPPUpdateManager>();
    m_connectedDevices.clear();

    // 6. The window.
    QWidget* root = centralWidget();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(240, 239, 239));
    root->setPalette(palette);
    root->setAutoFillBackground(true);
    setAcceptDrops(true);

    // 7. The title bar.
    m_titlebarView->setBgImage(imageNamed_2(QStringLiteral("bg_titlebar")));
    setHoverImages(m_backButn, "icon_back_normal", "icon_back_hover");
    setHoverImages(m_settingOptionButn, "icon_setting_lists", "icon_setting_lists_hover");

    // 8. The tabs.
    QFont tabFont = QGuiApplication::font();
    tabFont.setPixelSize(24);
    const std::pair<PCMainTitleButton*, const char*> tabs[] = {
        {m_homeButn, "Home"}, {m_musicButn, "Music"}, {m_galleryButn, "Gallery"}, {m_filesButn, "Files"},
        {m_moreButn, "MORE"}};
    for (const auto& [button, key] : tabs)
        button->setTitle(localized(key), tabFont, 0);
    m_filesButn->setEnabled(false);
    m_moreButn->setEnabled(false);
    layoutMoudle();

    // 9. No phone yet.
    m_deviceButn->setTitle(localized("NO_DEVICE"));
    m_deviceButn->setEnabled(false);
    m_deviceButn->setFixedWidth(m_deviceButn->width() + 24);
    m_deviceIconButn->setEnabled(false);
    m_deviceIconButn->hide();
    m_deviceImageButn->setImage(imageNamed_2(QStringLiteral("icon_nodevice")));
    m_deviceImageButn->setEnabled(false);

    // 10. The media toolbar.
    m_toolbarViewController = OBLViewController::make<PCMediaToolbarViewController>();
    m_toolbarViewController->setMainDelegate(this);
    m_toolbarViewController->setDelegate(this);
    m_toolbarView->layout()->addWidget(m_toolbarViewController->view());
    if (QToolButton* phonePicture = m_toolbarViewController->deviceImageButn())
        connect(phonePicture, &QAbstractButton::clicked, this, [this, phonePicture] { phoneMenu(phonePicture); });
    m_toolbarViewController->setRepresentedObject(PCMusicPlayerControl::sharedPCMusicPlayerControl());

    // 11. The first page.
    if (!m_musicViewController) {
        m_musicViewController = OBLViewController::make<PCMusicViewController>();
        addPageView(m_musicViewController.get());
        m_musicViewController->setMediaViewDelegate(this);
        m_musicViewController->setToolbarViewController(m_toolbarViewController);
        m_musicViewController->setActivateStatus(0);
        setActiveController(m_musicViewController.get());
        m_musicViewController->activate();
    }

    // 12.
    PCMediaDatabase::sharedPCMediaDatabase()->checkInternalCategorys();
    setupFolderMonitor();

    // 13.
    registerFirstObservers();

    // 14. Starting the monitor restarts the debug bridge: kept off the main
    // thread. Tests that make the window in their own process switch it off.
    if (QVMainViewController::monitorsDevicesOnLoad())
        m_deviceMonitorThread = std::thread([this] { deviceMonitorThread(); });

    // 15. Delegates. In this tree the toolbar hears of phones connecting
    // and tells the window.
    m_appUpdateMgr->setDelegate(this);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    devices->setFilesDelegate(this);
    devices->setMediaDelegate(this);
    devices->setDeviceDelegate(m_toolbarViewController.get());
    // Discs are watched on this thread's event loop, those already in a
    // drive reported at once: the toolbar hears of them here.
    if (QVMainViewController::monitorsDevicesOnLoad())
        devices->startCDMonitoring();
    m_fotaDeviceMgr = FOTADeviceMgr::sharedFOTADeviceMgr();
    m_fotaDeviceMgr->setFotaDeviceMgrDelegate(this);
    FOTAManager::sharedFOTAManager()->resetTask(QString(), {}, this);

    // 16.
    registerSecondObservers();

    // 17.
    m_clearCacheThread = std::thread([this] { clearCacheFile(); });

    // 18.
    m_taskArr.clear();
    m_taskTitleArr.clear();

    // The Back button follows the stack, as the window's update would after
    // every event.
    connect(PCNavigationCenter::sharedPCNavigationCenter().get(), &PCNavigationCenter::changed, this,
            [this] { update(); });
    update();
}

void PCMainWindow::registerFirstObservers()
{
    observe(PC_NOTIFICATION_DRAGOPERATION, &PCMainWindow::dragOperation);
    observe(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED, &PCMainWindow::startBgGracenote);
    observe(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED, &PCMainWindow::setOBLBusyBack);
    observe(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STOP, &PCMainWindow::setStopGN);
    observe(PC_NOTIFICATION_PROGRESSBAR_STARTED, &PCMainWindow::progressBarStarted);
    observe(PC_NOTIFICATION_PROGRESSBAR_UPDATE, &PCMainWindow::progressBarUpdate);
    observe(PC_NOTIFICATION_PROGRESSBAR_FINISHED, &PCMainWindow::progressBarFinished);
    observe(PC_NOTIFICATION_PROGRESSBAR_FINISHED_INCANCELMULTASK, &PCMainWindow::progressBarFinished_cancelMulTasks);
    observe(PC_NOTIFICATION_GALLERYREFRESHED, &PCMainWindow::galleryRefreshed);
    observe(PC_NOTIFICATION_MUSICREFRESHED, &PCMainWindow::musicRefreshed);
    observe(PC_NOTIFICATION_MEDIAREFRESHED, &PCMainWindow::mediaRefreshed);
    observe(OBL_NOTIFY_MAKEEVENT_DONE, &PCMainWindow::eventRefreshed);
    observe(OBL_NOTIFY_MAKEEVENT_TERMINATED, &PCMainWindow::eventRefreshed);
    observe(PC_NOTIFICATION_EVENT_UPDATED, &PCMainWindow::eventPartialRefreshed);
    observe(OBL_NOTIFY_AUTOEVENT_NAMEUPDATE, &PCMainWindow::eventPartialNameRefreshed);
    observe(OBL_NOTIFY_MAKEAUTOEVENT_DONE, &PCMainWindow::eventRefreshed);
    observe(OBL_NOTIFY_MAKEAUTOEVENT_CANCELED, &PCMainWindow::eventRefreshed);
    observe(OBL_NOTIFY_MAKEEVENT_DONE, &PCMainWindow::eventViewRefreshed);
    observe(PC_NOTIFICATION_REMOVE_MESSAGEBODY, &PCMainWindow::removeMessageBody);
    observe(PC_NOTIFICATIONSYNCFINISHED, &PCMainWindow::syncFinished);
    observe(PC_NOTIFICATIONPLAYMUSICS, &PCMainWindow::playMusic);
    observe(PC_NOTIFICATIONENTERMUSICSETTINGS, &PCMainWindow::enterMusicSettings);
    observe(PC_NOTIFICATIONENTERGALLERYSETTINGS, &PCMainWindow::enterGallerySettings);
    observe(PC_NOTIFICATIONPHONEEDITED, &PCMainWindow::phoneEdited);
    observe(PC_NOTIFICATION_UPDATEBACKBUTTON, &PCMainWindow::update);
    // The device button shows the bound phone's description as it is now.
    observe(PC_NOTIFICATIONPHONEEDITED, &PCMainWindow::refreshBoundDeviceTitle);
}

void PCMainWindow::registerSecondObservers()
{
    observe(PC_NOTIFICATION_SHOW_UPGRADEWINDOW, &PCMainWindow::dlShowUpdateWindow);
    observe(PC_NOTIFICATION_SHOW_REPAIRWINDOW, &PCMainWindow::dlShowRepairWindow);
    observe(NSWindowDidMoveNotification, &PCMainWindow::windowDidResize);
    observe(NSWindowWillMoveNotification, &PCMainWindow::windowDidResize);
    observe(NSWindowDidResizeNotification, &PCMainWindow::windowDidResize);
    observe(PC_NOTIFICATION_ALLMAPDIRTY, &PCMainWindow::updateAllMediasMapStatus);
    observe(PC_NOTIFICATION_PARTIALMAPDIRTY, &PCMainWindow::updatePartialMapStatus);
    observe(PC_NOTIFICATION_EVENT_MAPDIRTY, &PCMainWindow::updateEventMapStatus);
    observe(PC_NOTIFICATIONADDMUSICTOPLAYLIST, &PCMainWindow::mediaAddToPlayist);
    observe(FOTA_StatusChanged_Notification, &PCMainWindow::fotaStatusChange);
    observe(PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT, &PCMainWindow::showMessageInEvevtOp);
}

void PCMainWindow::update()
{
    if (m_backButn)
        m_backButn->setEnabled(!isNewDeviceSetting() && PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
}

QString PCMainWindow::currentLanguage()
{
    const QStringList languages = OBLUserDefaults::objectForKey(QStringLiteral("AppleLanguages")).toStringList();
    if (!languages.isEmpty())
        return languages.first();
    // Without the setting, the system's own first language stands in.
    return QLocale::system().uiLanguages().value(0);
}

void PCMainWindow::layoutMoudle()
{
    layoutMoudle(currentLanguage());
}

void PCMainWindow::layoutMoudle(const QString& language)
{
    const bool wide = language == QLatin1String("ru") || language == QLatin1String("pl")
                      || language.startsWith(QLatin1String("pt"));
    const int pad = wide ? 15 : m_homeButn->x() - m_seperatorViews[0]->x();
    const int cap = wide ? 230 : 100;
    PCMainTitleButton* const tabs[] = {m_homeButn, m_musicButn, m_galleryButn, m_filesButn, m_moreButn};
    for (int index = 0; index < 5; ++index) {
        PCMainTitleButton* tab = tabs[index];
        const PCAttributedTitle title = tab->attributedTitle();
        const QFont font = title.font.value_or(tab->font());
        const int titleWidth = int(OBLTextMeasure::width(title.text, font));
        const bool fullWidth = index == 2 && language == QLatin1String("ja");
        const int width = fullWidth ? titleWidth : std::min(cap, titleWidth);
        const int seperatorX = m_seperatorViews[index]->x();
        tab->setGeometry(seperatorX + pad, tab->y(), width + 6, tab->height());
        if (index < 4) {
            QLabel* next = m_seperatorViews[index + 1];
            next->move(seperatorX + 2 * pad + width + 6, next->y());
        }
    }
}

void PCMainWindow::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(int((area.width() - width()) * 0.5 + area.x()), int((area.height() - height()) * 0.5 + area.y()));
}

bool PCMainWindow::hasConnectivity()
{
    return Basilo::checkConnectiavity();
}

bool PCMainWindow::checkConnectiavity() const
{
    return Basilo::checkConnectiavity();
}

void PCMainWindow::bindDevice(const PCSyncDevicePtr& device)
{
    m_boundDevice = device;
    refreshBoundDeviceTitle();
}

void PCMainWindow::refreshBoundDeviceTitle()
{
    if (const auto device = m_boundDevice.lock())
        m_deviceButn->setTitle(device->deviceDesc());
}

void PCMainWindow::deviceMonitorThread()
{
    PCDeviceMgr::launchOBLMonitor(false);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    // The carrier registry's connector announces itself to the scanners that
    // exist (so after the device manager's, before the first phone): without
    // it no carrier phone is detected or checked in, and the firmware windows
    // have nothing to show.
    FOTADeviceMgr::sharedFOTADeviceMgr()->attachRegistry(FOTAClient::sharedFOTAClient());
    devices->startDeivceMonitoring();
}

void PCMainWindow::setFail()
{
    m_isOBLBusy.store(true);
}

QString PCMainWindow::acmLogFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ZELTO_ACM_LOG");
}

void PCMainWindow::cleanAcmLogs(const QString& folder, const QDateTime& now)
{
    const QDir directory(folder);
    if (folder.isEmpty() || !directory.exists())
        return;
    // Only the logs themselves: folders, links and anything else that
    // happens to carry a date in its name are never removed.
    const QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const qsizetype marker = name.indexOf(QLatin1String(".string"));
        if (marker < 0)
            continue;
        const QString text = name.left(marker);
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        const QDateTime start = date.isValid() ? date.startOfDay() : QDateTime();
        PCLogControl::outputLog("log string[%s] date[%s]", qPrintable(text),
                                qPrintable(start.isValid() ? start.toString(Qt::ISODate) : QStringLiteral("(null)")));
        if (!start.isValid())
            continue;
        if (start.secsTo(now) > 604800) {
            PCLogControl::outputLog("remove acm log[%s]", qPrintable(name));
            QFile::remove(entry.absoluteFilePath());
        }
    }
}
