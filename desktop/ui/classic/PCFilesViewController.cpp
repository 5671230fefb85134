#include "PCFilesViewController.h"

#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCFilesBrowserViewController.h"
#include "PCFilesSyncSettingViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"
#include "PCTitleButton.h"
#include "UMSDevice.h"

#include <QFontDatabase>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

constexpr int switchRowHeight = 50;
constexpr int switchY = 10;
constexpr int switchHeight = 30;
constexpr int firstSwitchX = 20;
constexpr int switchGap = 20;
constexpr int toolButtonSize = 24;

QString pageText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont switchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

// The add-folder artwork, drawn when the named picture is not shipped: a
// folder with a plus in the colour of the state.
QImage addFolderImage(const char* name, const QColor& colour)
{
    QImage image = imageNamed_2(QString::fromLatin1(name));
    if (!image.isNull())
        return image;
    image = QImage(toolButtonSize, toolButtonSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.drawRoundedRect(QRectF(2.5, 6.5, 19, 14), 2, 2);
    painter.drawLine(QPointF(3, 6.5), QPointF(9, 6.5));
    painter.drawLine(QPointF(9, 6.5), QPointF(11, 4.5));
    painter.drawLine(QPointF(12, 10), QPointF(12, 18));
    painter.drawLine(QPointF(8, 14), QPointF(16, 14));
    return image;
}

// The artwork's shape in one colour: the Back artwork is a light grey
// chevron, which looks the same whether Back can be used or not.
QImage tinted(const QImage& image, const QColor& colour)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), colour);
    return out;
}

// Back as it can be used: dark when it can, the grey artwork when not,
// as the add-folder button beside it.
void showBackState(PCHoverButton& back, bool enabled)
{
    back.setEnabled(enabled);
    back.setImage(enabled ? back.normalImage() : back.disableImage());
}

PCFilesViewController::PageMaker& syncSettingPageMaker()
{
    static PCFilesViewController::PageMaker maker;
    return maker;
}

} // namespace

PCFilesViewController::PCFilesViewController() = default;

PCFilesViewController::~PCFilesViewController()
{
    stopObserving();
    navigation()->removeAllActionsWithTarget(this);
}

void PCFilesViewController::setSyncSettingPageMaker(PageMaker maker)
{
    syncSettingPageMaker() = std::move(maker);
}

std::shared_ptr<PCNavigationCenter> PCFilesViewController::navigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

QString PCFilesViewController::storageChoiceKey()
{
    const QString uuid = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
    return uuid.isEmpty() ? QString() : uuid + QStringLiteral("DefaultPage_InFiles");
}

int PCFilesViewController::storedStorageChoice(const QString& deviceStorage)
{
    const QString key = storageChoiceKey();
    if (!key.isEmpty() && OBLUserDefaults::contains(key))
        return OBLUserDefaults::objectForKey(key).toInt();
    return deviceStorage == internalStorageKey ? PhoneStorage : MemoryCard;
}

bool PCFilesViewController::blockingTaskTestPasses()
{
    const QString running = OBLUserDefaults::objectForKey(QString::fromLatin1(kConflictMessageBody)).toString();
    if (running.isEmpty())
        return false;
    for (const char* key : {"SETTING_IMPORT", "SETTING_LIBRARY_REM", "UPDATESONG"}) {
        if (running == pageText(key))
            return false;
    }
    return true;
}

// --- the view

std::unique_ptr<QWidget> PCFilesViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("PCFilesViewController"));
    page->resize(1000, 640);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QWidget(page.get());
    row->setObjectName(QStringLiteral("filesSwitchRow"));
    row->setFixedHeight(switchRowHeight);
    m_contentView = new QWidget(page.get());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    layout->addWidget(row);
    layout->addWidget(m_contentView, 1);

    m_phoneButn = new PCTitleButton(row);
    m_SDButn = new PCTitleButton(row);
    m_syncSettingButn = new PCTitleButton(row);
    const QFont font = switchFont();
    const QList<std::pair<PCTitleButton*, const char*>> switches{
        {m_phoneButn, "PHONE_STORAGE"}, {m_SDButn, "SDCARD"}, {m_syncSettingButn, "SETTINGS"}};
    for (const auto& [button, key] : switches) {
        button->setGeometry(firstSwitchX, switchY, 100, switchHeight);
        button->setTitle(pageText(key), font, 0);
    }
    connect(m_phoneButn, &QAbstractButton::clicked, this, [this] { phoneAction(); });
    connect(m_SDButn, &QAbstractButton::clicked, this, [this] { SDAction(); });
    connect(m_syncSettingButn, &QAbstractButton::clicked, this, [this] { onSyncSettingAction(); });
    m_SDButn->hide();

    m_addFolderButton = new PCHoverButton(row);
    m_addFolderButton->setObjectName(QStringLiteral("addFolderButton"));
    m_addFolderButton->setHoverImage(addFolderImage("AddFolder_hover", QColor(40, 175, 225)));
    m_addFolderButton->setNormalImage(addFolderImage("AddFolder_normal", QColor(48, 48, 48)));
    m_addFolderButton->setDisableImage(addFolderImage("AddFolder_disable", QColor(180, 180, 180)));
    m_addFolderButton->setImage(m_addFolderButton->normalImage());
    m_addFolderButton->setToolTip(pageText("Tips_For_Addnewfolder"));
    m_backButton = new PCHoverButton(row);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    const QImage backArtwork = imageNamed_2(QStringLiteral("icon_back_normal"));
    m_backButton->setNormalImage(tinted(backArtwork, QColor(48, 48, 48)));
    m_backButton->setHoverImage(tinted(backArtwork, QColor(40, 175, 225)));
    m_backButton->setDisableImage(backArtwork);
    m_backButton->setToolTip(pageText("Tips_For_Previouspage"));
    showBackState(*m_backButton, false);
    connect(m_addFolderButton, &QAbstractButton::clicked, this, [this] { onAddFolderAction(); });
    connect(m_backButton, &QAbstractButton::clicked, this, [this] { onBackAction(); });
    for (PCHoverButton* button : {m_backButton.data(), m_addFolderButton.data()})
        button->resize(toolButtonSize, toolButtonSize);
    adjustFrameOnToolbarView();

    m_progressViewIsLoading = MessageBody::sharedMessageBody()->isTaskRun();
    return page;
}

PCTitleButton* PCFilesViewController::phoneButn()
{
    view();
    return m_phoneButn;
}

PCTitleButton* PCFilesViewController::SDButn()
{
    view();
    return m_SDButn;
}

PCTitleButton* PCFilesViewController::syncSettingButn()
{
    view();
    return m_syncSettingButn;
}

PCHoverButton* PCFilesViewController::addFolderButton()
{
    view();
    return m_addFolderButton;
}

PCHoverButton* PCFilesViewController::backButton()
{
    view();
    return m_backButton;
}

QWidget* PCFilesViewController::contentView()
{
    view();
    return m_contentView;
}

// --- observers

void PCFilesViewController::observe()
{
    if (!m_observers.isEmpty())
        return;
    const auto centre = OBLNotificationCenter::defaultCenter();
    const auto add = [this, &centre](const QString& name, std::function<void(const OBLNotification&)> handler) {
        m_observers.append(centre->addObserver(name, std::move(handler), OBLNotificationCenter::Delivery::MainThread));
    };
    add(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED), [this](const OBLNotification&) { progressBarStarted(); });
    for (const char* name : {PC_NOTIFICATION_PROGRESSBAR_FINISHED, PC_NOTIFICATION_BACKUP_FINISHED, PC_NOTIFICATION_BACKUP_FAILED})
        add(QString::fromLatin1(name), [this](const OBLNotification&) { progressBarFinished(); });
    for (const QString& name : {PCDeviceSyncFinishedNotification, PCDeviceSyncFailedNotification})
        add(name, [this](const OBLNotification&) { enableAssociatedWithSync(); });
    add(PCDeviceSyncStartNotification, [this](const OBLNotification&) { disableAssociatedWithSync(); });
    add(QString::fromLatin1(PC_NOTIFICATION_FILES_BUTTON_STATE),
        [this](const OBLNotification& notification) { updateForwardBackState(notification); });
}

void PCFilesViewController::stopObserving()
{
    const auto centre = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        centre->removeObserver(id);
    m_observers.clear();
}

// --- activation

void PCFilesViewController::placeChild(PCMediaViewController* page)
{
    page->view()->setParent(m_contentView);
    page->view()->setGeometry(m_contentView->rect());
    page->setMediaViewDelegate(this);
    auto* layout = qobject_cast<QVBoxLayout*>(m_contentView->layout());
    if (!layout) {
        layout = new QVBoxLayout(m_contentView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(page->view());
}

void PCFilesViewController::activate()
{
    view();
    PCMediaViewController::activate();
    // Observed only while shown: every activation renews what the last
    // deactivation removed.
    observe();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && !phone->deviceStorage().isEmpty())
        initStorageState();
    if (m_activeViewController) {
        m_activeViewController->view()->show();
        m_activeViewController->activate();
    } else {
        if (!m_browserViewController) {
            m_browserViewController = OBLViewController::make<PCFilesBrowserViewController>();
            placeChild(m_browserViewController.get());
        }
        m_browserViewController->view()->show();
        m_activeViewController = m_browserViewController.get();
        PCFilesBrowserViewController::clearOwnClipboard();
        m_browserViewController->activate();
    }
    updateToolbar();
}

void PCFilesViewController::deactivate()
{
    stopObserving();
    for (PCMediaViewController* child :
         {static_cast<PCMediaViewController*>(m_browserViewController.get()), m_syncSettingViewController.get()}) {
        if (!child)
            continue;
        child->deactivate();
        child->view()->hide();
    }
    PCMediaViewController::deactivate();
}

void PCFilesViewController::restoreView()
{
    if (m_browserViewController)
        m_browserViewController->releaseViewFromParent();
    if (m_syncSettingViewController)
        m_syncSettingViewController->releaseViewFromParent();
    m_browserViewController.reset();
    m_syncSettingViewController.reset();
    m_activeViewController = nullptr;
    navigation()->removeAllActionsWithTarget(this);
}

void PCFilesViewController::updateBackState(int state)
{
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
}

bool PCFilesViewController::acceptDrop()
{
    // The browser refuses the window's library drops, but computer files
    // dropped on the window go to it (addDirectoryToBrowser).
    if (m_browserViewController && m_activeViewController == m_browserViewController.get())
        return true;
    return m_activeViewController && m_activeViewController->acceptDrop();
}

// --- browsing on and off

void PCFilesViewController::enableFilesBrowser(bool enable)
{
    view();
    m_phoneButn->setEnabled(enable);
    m_SDButn->setEnabled(enable);
    if (enable && m_syncSettingViewController && m_activeViewController == m_syncSettingViewController.get())
        m_syncSettingViewController->activate();
    if (!enable && m_browserViewController && m_activeViewController == m_browserViewController.get()) {
        m_browserViewController->releaseViewFromParent();
        m_browserViewController.reset();
        m_activeViewController = nullptr;
        switchGroup(SyncSettingsGroup);
    }
    m_hasPhoneStorage = false;
    m_hasSDStorage = false;
    // The phone's files just became ready: its storages are known now.
    if (enable)
        initStorageState();
}

bool PCFilesViewController::areBrowserButtonsEnabled() const
{
    return m_phoneButn && m_phoneButn->isEnabled() && m_SDButn && m_SDButn->isEnabled();
}

void PCFilesViewController::addDirectoryToBrowser(const QStringList& paths)
{
    if (m_browserViewController && m_activeViewController == m_browserViewController.get())
        m_browserViewController->addNodesDraggedFormPC(paths);
}

// --- groups

void PCFilesViewController::switchGroup(int group)
{
    view();
    PCMediaViewController* page = nullptr;
    if (group == SyncSettingsGroup) {
        if (!m_syncSettingViewController) {
            const PageMaker& maker = syncSettingPageMaker();
            m_syncSettingViewController = maker ? maker() : OBLViewController::make<PCFilesSyncSettingViewController>();
            placeChild(m_syncSettingViewController.get());
        }
        page = m_syncSettingViewController.get();
    } else if (group == BrowserGroup) {
        if (!m_browserViewController) {
            m_browserViewController = OBLViewController::make<PCFilesBrowserViewController>();
            placeChild(m_browserViewController.get());
        }
        page = m_browserViewController.get();
    } else {
        return;
    }
    showViewController(page, m_activeViewController);
}

void PCFilesViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    const auto back = navigation();
    if (activateStatus() == 1 && PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty() && back->canUndo()) {
        // Back passes over pages that need a phone while none is there.
        OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(0), [] { navigation()->undo(); }, this);
        return;
    }
    if (hidden) {
        hidden->view()->hide();
        hidden->deactivate();
    }
    if (shown) {
        shown->view()->show();
        shown->activate();
    }
    m_activeViewController = shown;
    updateToolbar();
    const QPointer<PCMediaViewController> wasShown(shown);
    const QPointer<PCMediaViewController> wasHidden(hidden);
    back->registerUndo(this, [this, wasShown, wasHidden] { showViewController(wasHidden.data(), wasShown.data()); });
}

void PCFilesViewController::showViewController(PCMediaViewController* page)
{
    if (!page)
        return;
    page->activate();
    page->view()->show();
}

void PCFilesViewController::onFilesAction()
{
    if (!m_browserViewController || m_activeViewController != m_browserViewController.get()) {
        switchGroup(BrowserGroup);
        return;
    }
    m_browserViewController->activate();
    updateToolbar();
}

void PCFilesViewController::onSyncSettingAction()
{
    if (!m_syncSettingViewController || m_activeViewController != m_syncSettingViewController.get()) {
        switchGroup(SyncSettingsGroup);
        return;
    }
    QMetaObject::invokeMethod(m_syncSettingViewController.get(), "restore");
    updateToolbar();
}

// --- storages

void PCFilesViewController::phoneAction()
{
    const int noted = m_storageType;
    showStorageView(PhoneStorage);
    if (noted != PhoneStorage)
        navigation()->registerUndo(this, [this, noted] { showStorageView(noted); });
}

void PCFilesViewController::SDAction()
{
    const int noted = m_storageType;
    showStorageView(MemoryCard);
    if (noted != MemoryCard)
        navigation()->registerUndo(this, [this, noted] { showStorageView(noted); });
}

void PCFilesViewController::storeChoice(int storage)
{
    const QString key = storageChoiceKey();
    if (key.isEmpty())
        return;
    OBLUserDefaults::setObject(key, storage);
    OBLUserDefaults::synchronize();
}

void PCFilesViewController::showStorageView(int storage)
{
    m_storageType = storage;
    updateStorageButn(storage);
    storeChoice(storage);
    onFilesAction();
}

void PCFilesViewController::updateStorageButn(int storage)
{
    view();
    if (storage == PhoneStorage) {
        if (m_hasPhoneStorage)
            m_phoneButn->setState(1);
        if (m_hasSDStorage)
            m_SDButn->setState(0);
    } else if (storage == MemoryCard) {
        if (m_hasPhoneStorage)
            m_phoneButn->setState(0);
        if (m_hasSDStorage)
            m_SDButn->setState(1);
    } else {
        m_phoneButn->setState(0);
        m_SDButn->setState(0);
    }
}

void PCFilesViewController::initStorageState()
{
    view();
    const QString key = storageChoiceKey();
    int choice = !key.isEmpty() && OBLUserDefaults::contains(key) ? OBLUserDefaults::objectForKey(key).toInt() : 0;
    m_hasPhoneStorage = false;
    m_hasSDStorage = false;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (phone && !phone->deviceStorage().isEmpty() && device) {
        const auto* massStorage = dynamic_cast<const UMSDevice*>(device.get());
        for (const PCDeviceStorageInfoPtr& info :
             device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>())) {
            if (!info)
                continue;
            const bool internal = info->storageType() == internalStorageKey;
            // A phone that keeps its volumes has no path on this computer for
            // them: its storages are there all the same, through its service.
            if (massStorage && !massStorage->keepsVolumes() && massStorage->getStoragePath(internal ? 1 : 2).isNull())
                continue;
            if (choice == NoStorage && info->storageType() == phone->deviceStorage())
                choice = internal ? PhoneStorage : (info->storageType() == externalStorageKey ? MemoryCard : NoStorage);
            if (internal)
                m_hasPhoneStorage = true;
            else if (info->storageType() == externalStorageKey)
                m_hasSDStorage = true;
        }
        if (choice == PhoneStorage && !m_hasPhoneStorage) {
            choice = m_hasSDStorage ? MemoryCard : NoStorage;
            storeChoice(choice);
        }
        if (choice == MemoryCard && !m_hasSDStorage) {
            choice = m_hasPhoneStorage ? PhoneStorage : NoStorage;
            storeChoice(choice);
        }
    }
    // A storage the phone lacks has no switch.
    m_phoneButn->setVisible(m_hasPhoneStorage || !m_hasSDStorage);
    m_SDButn->setVisible(m_hasSDStorage);
    adjustFrameOnToolbarView();
    updateStorageButn(choice);
}

void PCFilesViewController::adjustFrameOnToolbarView()
{
    // Also called while the view loads.
    if (!m_phoneButn)
        return;
    const QFont font = switchFont();
    const auto widthOf = [&font](PCTitleButton* button) {
        return int(std::max<qreal>(100, HubrixConstants::widthOfString(button->normalString().text, &font) + 20));
    };
    const bool phoneShown = !m_phoneButn->isHidden();
    if (phoneShown)
        m_phoneButn->resize(widthOf(m_phoneButn), m_phoneButn->height());
    const int next = phoneShown ? m_phoneButn->geometry().right() + 1 + switchGap : m_phoneButn->x();
    PCTitleButton* afterPhone = m_SDButn->isHidden() ? m_syncSettingButn.data() : m_SDButn.data();
    afterPhone->setGeometry(next, afterPhone->y(), widthOf(afterPhone), afterPhone->height());
    if (!m_SDButn->isHidden())
        m_syncSettingButn->setGeometry(m_SDButn->geometry().right() + 1 + switchGap, m_syncSettingButn->y(),
                                       widthOf(m_syncSettingButn), m_syncSettingButn->height());
    // The browser's controls follow the switches.
    const int toolY = (switchRowHeight - toolButtonSize) / 2;
    m_backButton->move(m_syncSettingButn->geometry().right() + 1 + 2 * switchGap, toolY);
    m_addFolderButton->move(m_backButton->geometry().right() + 1 + switchGap, toolY);
}

// --- toolbar

void PCFilesViewController::showToolbarControls()
{
    view();
    m_addFolderButton->show();
    m_backButton->show();
}

void PCFilesViewController::hideToolbarControls()
{
    view();
    m_addFolderButton->hide();
    m_backButton->hide();
}

bool PCFilesViewController::toolbarControlsShown() const
{
    return m_addFolderButton && !m_addFolderButton->isHidden() && m_backButton && !m_backButton->isHidden();
}

void PCFilesViewController::updateToolbar()
{
    view();
    if (!m_activeViewController)
        return;
    if (m_browserViewController && m_activeViewController == m_browserViewController.get()) {
        m_syncSettingButn->setState(0);
        m_progressViewIsLoading = MessageBody::sharedMessageBody()->isTaskRun();
        if (m_progressViewIsLoading && blockingTaskTestPasses())
            hideToolbarControls();
        else
            showToolbarControls();
        return;
    }
    m_syncSettingButn->setState(1);
    for (PCTitleButton* button : {m_phoneButn.data(), m_SDButn.data()}) {
        if (!button->isHidden())
            button->setState(0);
    }
    hideToolbarControls();
}

void PCFilesViewController::onAddFolderAction()
{
    if (m_browserViewController)
        m_browserViewController->addNewFolderAction();
}

void PCFilesViewController::onBackAction()
{
    if (m_browserViewController)
        m_browserViewController->back();
}

void PCFilesViewController::updateForwardBackState(const OBLNotification& notification)
{
    view();
    const auto* state = std::any_cast<int>(&notification.object());
    if (!state)
        return;
    if (*state == PCFilesBrowserViewController::BackPossible)
        showBackState(*m_backButton, true);
    else if (*state == PCFilesBrowserViewController::BackNotPossible)
        showBackState(*m_backButton, false);
}

// --- progress and full synchronisation

void PCFilesViewController::progressBarStarted()
{
    m_progressViewIsLoading = true;
    if (m_browserViewController && m_activeViewController == m_browserViewController.get()
        && blockingTaskTestPasses()) {
        m_browserViewController->progressBarStart();
        hideToolbarControls();
    }
}

void PCFilesViewController::progressBarFinished()
{
    m_progressViewIsLoading = false;
    if (!m_browserViewController || m_activeViewController != m_browserViewController.get()
        || !blockingTaskTestPasses())
        return;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !phone->device() || !phone->device()->available() || phone->deviceStorage().isEmpty())
        return;
    m_browserViewController->progressBarFinished();
    showToolbarControls();
}

void PCFilesViewController::disableAssociatedWithSync()
{
    if (m_syncSettingViewController && m_activeViewController == m_syncSettingViewController.get()) {
        QMetaObject::invokeMethod(m_syncSettingViewController.get(), "disableAssociatedWithSync");
    } else if (m_browserViewController && m_activeViewController == m_browserViewController.get()) {
        m_browserViewController->updateNoAvailableView(true);
        hideToolbarControls();
    }
}

void PCFilesViewController::enableAssociatedWithSync()
{
    if (m_syncSettingViewController && m_activeViewController == m_syncSettingViewController.get()) {
        QMetaObject::invokeMethod(m_syncSettingViewController.get(), "enableAssociatedWithSync");
    } else if (m_browserViewController && m_activeViewController == m_browserViewController.get()) {
        m_browserViewController->updateCurrentItem();
        m_browserViewController->updateNoAvailableView(false);
        showToolbarControls();
    }
}

// --- children reporting

void PCFilesViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    view();
    if (page && page == m_browserViewController.get()) {
        const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
        if (phone && !phone->deviceStorage().isEmpty())
            updateStorageButn(storedStorageChoice(phone->deviceStorage()));
        m_syncSettingButn->setState(0);
        showToolbarControls();
    } else if (page && page == m_syncSettingViewController.get()) {
        m_syncSettingButn->setState(1);
        for (PCTitleButton* button : {m_phoneButn.data(), m_SDButn.data()}) {
            if (!button->isHidden())
                button->setState(0);
        }
        hideToolbarControls();
    }
}

void PCFilesViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}
