#include "PCFilesSyncSettingViewController.h"

#include "DCCommonUtility.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCDatabaseOperation.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDocumentSyncSettingShared.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCNavigationCenter.h"
#include "PCProgressBarWindowController.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QItemSelectionModel>

#include <algorithm>

using namespace PCDocumentSyncSetting;

namespace {

constexpr qint64 kDocumentFolderType = 8;
constexpr char kPhoneDocumentsFolder[] = "/My Documents/Documents/";

QString filesText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromLatin1(defaultText) : QString());
}

// Posted on the main thread whichever thread asks.
void post(const char* name, const QVariantMap& object = {})
{
    QVariantMap notification{{QStringLiteral("notification"), QString::fromLatin1(name)},
                             {QStringLiteral("object"), object}};
    if (OBLMainThread::isMainThread())
        PCFilesSyncSettingViewController::postNotification(notification);
    else
        OBLMainThread::async([notification] { PCFilesSyncSettingViewController::postNotification(notification); });
}

QVariantMap progress(qsizetype index, qsizetype total, const QString& title)
{
    return {{QStringLiteral("CurrentIndex"), qlonglong(index)},
            {QStringLiteral("TotalCount"), qlonglong(total)},
            {QStringLiteral("title"), title}};
}

// The title texts name their argument as a printf placeholder: replaced,
// never used as a format.
QString titled(const char* key, const QString& argument)
{
    return filesText(key).replace(QLatin1String("%@"), argument);
}

void storeOperationName(const char* key)
{
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), filesText(key));
    OBLUserDefaults::synchronize();
}

// The phone storage's mount point in use, when the phone can take documents.
QString phoneDocumentsRoot()
{
    const PCSyncDevicePtr phone = currentPhone();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available() || phone->deviceStorage().isEmpty() || !phone->deviceOperation() ||
        !phone->deviceOperation()->deviceSyncDatabase())
        return {};
    for (const PCDeviceStorageInfoPtr& storage : device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{})) {
        if (storage && storage->storageType() == phone->deviceStorage())
            return storage->mountPoint();
    }
    return {};
}

// What the progress strip's Stop reaches, off the main thread: the flag of
// the work it was given for, never the page.
class StopDelegate : public PCProgressWindowControllerDeleagte
{
public:
    explicit StopDelegate(std::weak_ptr<std::atomic<bool>> cancel) : m_cancel(std::move(cancel)) {}
    void stopProgress(PCProgressBarWindowController*) override
    {
        if (const auto cancel = m_cancel.lock())
            cancel->store(true);
    }

private:
    std::weak_ptr<std::atomic<bool>> m_cancel;
};

QVariantMap started(const std::shared_ptr<std::atomic<bool>>& cancel, const QString& title)
{
    const std::shared_ptr<PCProgressWindowControllerDeleagte> delegate = std::make_shared<StopDelegate>(cancel);
    return {{QStringLiteral("delegate"), QVariant::fromValue(delegate)}, {QStringLiteral("title"), title}};
}

} // namespace

PCFilesSyncSettingViewController::PCFilesSyncSettingViewController()
{
    observe();
}

PCFilesSyncSettingViewController::~PCFilesSyncSettingViewController()
{
    if (m_isCancel)
        m_isCancel->store(true);
    if (m_documentSearchQuery) {
        m_documentSearchQuery->stopQuery();
        m_documentSearchQuery.reset();
    }
    if (m_removal.joinable())
        m_removal.join();
    const auto centre = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : m_observers)
        centre->removeObserver(id);
}

void PCFilesSyncSettingViewController::observe()
{
    // Kept from creation to destruction: the files page shows this page
    // again and again, and each showing must still hear the phone.
    const auto centre = OBLNotificationCenter::defaultCenter();
    const QPointer<PCFilesSyncSettingViewController> self(this);
    using Delivery = OBLNotificationCenter::Delivery;
    m_observers.append(centre->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GREY_SYNC_SETTINGS),
        [self](const OBLNotification&) {
            if (self && self->m_syncCheckButn)
                self->m_syncCheckButn->setEnabled(false);
        },
        Delivery::MainThread));
    m_observers.append(centre->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_START_SYNC_SETTINGS),
        [self](const OBLNotification& notification) {
            const auto* uuid = std::any_cast<QString>(&notification.object());
            if (!self || !self->m_syncCheckButn || !uuid)
                return;
            const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(*uuid);
            const PCDeviceMediaDataPtr row = phone ? documentRow(*phone) : nullptr;
            if (row)
                self->m_syncCheckButn->setState(row->syncOption().syncON() != 0 ? 1 : 0);
            self->m_syncCheckButn->setEnabled(true);
        },
        Delivery::MainThread));
    m_observers.append(centre->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_DOCUMENTIMPORTED),
        [self](const OBLNotification&) {
            if (self && self->isViewLoaded())
                self->loadIndexedFolders();
        },
        Delivery::MainThread));
}

std::unique_ptr<QWidget> PCFilesSyncSettingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QGridLayout(view.get());
    m_titleField = new QLabel(filesText("DEVICE_DOCUMENTS_SETTINGS"), view.get());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    QPalette black = m_titleField->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_titleField->setPalette(black);
    m_watchedCollectionView = new QListView(view.get());
    m_documentArrayController = new QStringListModel(this);
    setUpWatchedList(m_watchedCollectionView, m_documentArrayController);
    m_addButon = new PCGenerallyButton(view.get());
    m_addButon->setObjectName(QStringLiteral("addButon"));
    m_addButon->setTitle(filesText("SETTING_LIBRARY_ADD"));
    m_addButon->setMinimumSize(100, 28);
    m_removeButn = new PCGenerallyButton(view.get());
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(filesText("SETTING_LIBRARY_REMOVE"));
    m_removeButn->setMinimumSize(100, 28);
    m_syncCheckButn = new PCCheckBox_LineBreak(view.get());
    m_syncCheckButn->setObjectName(QStringLiteral("syncCheckButn"));
    m_syncCheckButn->setTitle(filesText("DEVICE_DOCUMENTS_FROM_PC"));
    m_syncCheckButn->setFont(QString(), 13);
    m_syncCheckButn->setState(OBLUserDefaults::objectForKey(QString::fromLatin1(importDocumentKey)).toBool() ? 1 : 0);
    m_syncCheckButn->setAction(this, [this] { syncCheckAction(); });
    connect(m_addButon, &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn, &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });
    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });
    layout->addWidget(m_titleField, 0, 0, 1, 2);
    layout->addWidget(m_syncCheckButn, 1, 0, 1, 2);
    layout->addWidget(m_watchedCollectionView, 2, 0, 1, 2);
    layout->addWidget(m_addButon, 3, 0);
    layout->addWidget(m_removeButn, 3, 1, Qt::AlignLeft);
    layout->setRowStretch(2, 1);
    return view;
}

void PCFilesSyncSettingViewController::updateRemoveButton()
{
    if (m_removeButn && m_watchedCollectionView)
        m_removeButn->setEnabled(m_watchedCollectionView->selectionModel()->hasSelection());
}

QStringList PCFilesSyncSettingViewController::storedFolders() const
{
    return m_deviceDB ? PCDocumentSyncSetting::storedFolders(*m_deviceDB) : QStringList();
}

void PCFilesSyncSettingViewController::loadIndexedFolders()
{
    view();
    m_documentArrayController->setStringList(indexedFoldersOfCurrentPhone());
}

void PCFilesSyncSettingViewController::activate()
{
    view();
    PCMediaViewController::activate();
    m_isAdjusted = false;
    const PCSyncDevicePtr phone = currentPhone();
    if (!phone)
        return;
    loadIndexedFolders();
    m_deviceDB = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
    const bool storage = !phone->deviceStorage().isEmpty();
    m_syncCheckButn->setEnabled(storage && phone->deviceState() != 4);
    m_addButon->setEnabled(storage);
    if (storage && m_documentArrayController->rowCount() > 0) {
        m_watchedCollectionView->selectionModel()->select(m_documentArrayController->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect);
        m_removeButn->setEnabled(true);
    } else {
        m_removeButn->setEnabled(false);
    }
    if (const PCDeviceMediaDataPtr row = documentRow(*phone))
        m_syncCheckButn->setState(row->syncOption().syncON() != 0 ? 1 : 0);
}

void PCFilesSyncSettingViewController::deactivate()
{
    backup();
    m_isAdjusted = false;
    PCMediaViewController::deactivate();
}

void PCFilesSyncSettingViewController::addWatchFolder()
{
    openPanelDidEnd(chooseFolder(addFolderPanelKey));
}

void PCFilesSyncSettingViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty() || !m_deviceDB)
        return;
    const QString path = chosen.last();
    if (refuseFolder(path, storedFolders()))
        return;
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun()) {
        ShowMessageBox(filesText("Unable_Import", "Unable to import"), QVMessageBox::StyleOK,
                       busy->loadingMessageBodyFromTask());
        return;
    }
    storeOperationName("SETTING_IMPORT");
    bool inserted = false;
    m_deviceDB->executeSqlIngBlock(
        [&](PCDeviceSyncDatabase& db) { inserted = insertFolder(db, DCCommonUtility::createUUID(), path); });
    if (!inserted)
        return;
    importDocumentDirectory({PCLibraryFolder::createLibraryFolder(path, kDocumentFolderType, 0)});
    adjustedSave();
}

bool PCFilesSyncSettingViewController::importDocumentDirectory(const QList<std::shared_ptr<PCLibraryFolder>>& folders)
{
    const std::shared_ptr<PCDeviceSyncDatabase> database = m_deviceDB;
    if (!database)
        return false;
    if (m_documentSearchQuery) {
        m_documentSearchQuery->stopQuery();
        m_documentSearchQuery.reset();
    }
    // Each import has a Stop of its own: an earlier one stopped stays
    // stopped, and this one starts free.
    m_isCancel = std::make_shared<std::atomic<bool>>(false);
    QStringList paths;
    for (const auto& folder : folders) {
        if (folder)
            paths.append(folder->folderPath());
    }
    const QString phoneRoot = phoneDocumentsRoot();
    m_documentSearchQuery = std::make_unique<PCMediaQuery>();
    m_documentSearchQuery->setSearchScopes(paths);
    m_documentSearchQuery->setPredicate(PCMediaQuery::createDocumentPredicate());
    const QPointer<PCFilesSyncSettingViewController> page(this);
    const std::shared_ptr<std::atomic<bool>> cancel = m_isCancel;
    m_documentSearchQuery->setGatheringFinished([page, cancel, database, paths, phoneRoot](PCMediaQuery& query) {
        query.stopQuery();
        const QList<PCMediaQuery::Result> found = query.results();
        const QStringList ids = folderIDsMadeWhenMissing(*database, paths);
        const qsizetype total = found.size();
        for (qsizetype index = 0; index < total; ++index) {
            if (cancel->load())
                break;
            const PCMediaQuery::Result& file = found.at(index);
            post(PC_NOTIFICATION_PROGRESSBAR_UPDATE,
                 progress(index, total, titled("Splash_InitContent", QFileInfo(file.path).fileName())));
            if (!isDocument(file))
                continue;
            const qsizetype place = holdingFolder(file.path, paths);
            if (place < 0 || ids.at(place).isEmpty())
                continue;
            recordDocumentFile(*database, ids.at(place), file);
            if (!phoneRoot.isEmpty()) {
                const QString relative = file.path.startsWith(QLatin1Char('/')) ? file.path.mid(1) : file.path;
                const QString phonePath = phoneRoot + QLatin1String(kPhoneDocumentsFolder) + relative;
                PCLogControl::outputLog("checkDeviceDocumentFile:%s", qUtf8Printable(phonePath));
                PCDatabaseOperation::checkDeviceDocumentFile(QVariant(), file.path, phonePath);
            }
        }
        // Only the latest work's end is the page's.
        OBLMainThread::async([page, cancel, paths] {
            if (page && page->m_isCancel == cancel)
                page->importFinished(paths);
        });
    });
    if (!m_documentSearchQuery->startQuery())
        return false;
    m_working = true;
    post(PC_NOTIFICATION_PROGRESSBAR_STARTED, started(m_isCancel, titled("Splash_InitContent", QString())));
    return true;
}

void PCFilesSyncSettingViewController::importFinished(const QStringList& folders)
{
    view();
    QStringList shown = m_documentArrayController->stringList();
    shown.append(folders);
    m_documentArrayController->setStringList(shown);
    restartDocumentMonitor();
    endWork();
    post(PC_NOTIFICATION_DOCUMENTIMPORTED);
}

void PCFilesSyncSettingViewController::endWork()
{
    m_working = false;
    post(PC_NOTIFICATION_PROGRESSBAR_FINISHED);
}

void PCFilesSyncSettingViewController::removeWatchFolder()
{
    view();
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun()) {
        ShowMessageBox(filesText("Unable_Remove_Folder", "Unable to remove library"), QVMessageBox::StyleOK,
                       busy->loadingMessageBodyFromTask());
        return;
    }
    if (m_working || !m_deviceDB)
        return;
    storeOperationName("SETTING_LIBRARY_REM");
    // The worker gets the paths chosen now: the list may change before it
    // reads them.
    QModelIndexList selected = m_watchedCollectionView->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList folders;
    const QStringList shown = m_documentArrayController->stringList();
    for (const QModelIndex& place : std::as_const(selected))
        folders.append(shown.value(place.row()));
    if (m_removal.joinable())
        m_removal.join();
    m_isCancel = std::make_shared<std::atomic<bool>>(false);
    m_working = true;
    const QPointer<PCFilesSyncSettingViewController> page(this);
    const std::shared_ptr<std::atomic<bool>> cancel = m_isCancel;
    const std::shared_ptr<PCDeviceSyncDatabase> database = m_deviceDB;
    const QString title = filesText("Removing_Content", "Removing content...");
    post(PC_NOTIFICATION_PROGRESSBAR_STARTED, started(m_isCancel, title));
    m_removal = std::thread([page, cancel, database, folders, title] {
        PCLogControl::outputLog("removeFilesDirectory start");
        qsizetype counter = 1;
        for (const QString& folder : folders) {
            if (cancel->load())
                break;
            if (removeStoredFolder(*database, folder))
                post(PC_NOTIFICATION_PROGRESSBAR_UPDATE, progress(counter++, folders.size(), title));
        }
        PCLogControl::outputLog("OBL:EndRemoveFilesDirectory:%s",
                                qUtf8Printable(QDateTime::currentDateTime().toString(Qt::ISODate)));
        restartDocumentMonitor();
        // The save reads the check box: on the main thread, with the end.
        OBLMainThread::async([page, cancel] {
            if (page && page->m_isCancel == cancel)
                page->removeFinished();
        });
    });
}

void PCFilesSyncSettingViewController::removeFinished()
{
    adjustedSave();
    endWork();
    loadIndexedFolders();
}

void PCFilesSyncSettingViewController::backup()
{
    const PCSyncDevicePtr phone = currentPhone();
    if (!phone || !m_isAdjusted)
        return;
    const PCDeviceMediaDataPtr row = documentRow(*phone);
    if (!row)
        return;
    PCDeviceMediaSyncOption option = row->syncOption();
    PCLogControl::outputLog("documentArrayController.arrangedObjects.count:%li, syncOption's status:%li",
                            long(m_documentArrayController->rowCount()), long(option.syncON()));
    option.setSyncON(m_syncCheckButn->checked() ? 1 : 0);
    row->setSyncOption(option);
    saveSyncOptions(*phone);
}

void PCFilesSyncSettingViewController::adjustedSave()
{
    m_isAdjusted = true;
    backup();
    m_isAdjusted = false;
}

void PCFilesSyncSettingViewController::syncCheckAction()
{
    const PCSyncDevicePtr phone = currentPhone();
    const int state = m_syncCheckButn->checked() ? 1 : 0;
    if (!phone || phone->deviceTotalSize() <= smallestStorage) {
        ShowMessageBox(filesText("Unabletosync"), QVMessageBox::StyleOK, filesText("STORAGE_NO_SPACE"));
        return;
    }
    adjustedSave();
    OBLUserDefaults::setObject(QString::fromLatin1(importDocumentKey), state == 1);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), state));
}

void PCFilesSyncSettingViewController::enableAssociatedWithSync()
{
    if (m_syncCheckButn)
        m_syncCheckButn->setEnabled(true);
}

void PCFilesSyncSettingViewController::disableAssociatedWithSync()
{
    if (m_syncCheckButn)
        m_syncCheckButn->setEnabled(false);
}

void PCFilesSyncSettingViewController::restore()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
}

void PCFilesSyncSettingViewController::stopProgress()
{
    if (m_isCancel)
        m_isCancel->store(true);
}

void PCFilesSyncSettingViewController::postNotification(const QVariantMap& notification)
{
    const QString name = notification.value(QStringLiteral("notification")).toString();
    const QVariant object = notification.value(QStringLiteral("object"));
    if (!object.isValid() || (object.canConvert<QVariantMap>() && object.toMap().isEmpty()))
        OBLNotificationCenter::defaultCenter()->post(name);
    else
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(name, object.toMap()));
}
