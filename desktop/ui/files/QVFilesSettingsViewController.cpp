#include "QVFilesSettingsViewController.h"

#include "DocumentOpDelegate.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCDatabaseOperation.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDocumentTask.h"
#include "PCGenerallyButton.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCSyncDevice.h"
#include "PCVolumeInfo.h"
#include "QVDeviceProBarViewController.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVProcBarViewController.h"
#include "QVSettingsPageFrame.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

constexpr qreal kFilesSettingWidth = 640;
constexpr qreal kFilesSettingHeight = 560;
constexpr int kDocumentFolderType = 8;
constexpr int kDocumentsEntry = 4;
constexpr int kPhoneSyncTaskType = 200;
constexpr int kDocumentMonitorTask = 2;
// At least 50 MiB on the phone for its documents to be kept there.
constexpr quint64 kSmallestSyncStorage = 52428799;
const char kPhoneDocumentsFolder[] = "/My Documents/Documents/";

QString settingText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont settingFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

void place(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void showBox(const char* title, const char* message, const QString& messageText = {})
{
    QVMessageBox::sharedQVMessageBox()->messageBox(settingText(title), QVMessageBox::StyleOK,
                                                   messageText.isEmpty() ? settingText(message) : messageText,
                                                   QString::fromLatin1(message));
}

void storeOperationName(const char* key)
{
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), settingText(key));
    OBLUserDefaults::synchronize();
}

bool isDocument(const QString& path)
{
    static const QStringList extensions{QStringLiteral("txt"),  QStringLiteral("pdf"), QStringLiteral("doc"),
                                        QStringLiteral("docx"), QStringLiteral("ppt"), QStringLiteral("pptx"),
                                        QStringLiteral("xls"),  QStringLiteral("xlsx")};
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// Equal, or one below the other, by the paths' keys.
bool overlaps(const QString& a, const QString& b)
{
    const QString keyA = PCMediaFile::pathKey(a);
    const QString keyB = PCMediaFile::pathKey(b);
    const auto below = [](const QString& path, const QString& folder) {
        return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    };
    return keyA == keyB || below(keyA, keyB) || below(keyB, keyA);
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

PCDeviceMediaDataPtr documentsEntry(const PCSyncDevicePtr& phone)
{
    if (!phone || phone->deviceMediaDataArray().size() <= kDocumentsEntry)
        return nullptr;
    return phone->deviceMediaDataArray().at(kDocumentsEntry);
}

void restartDocumentMonitor()
{
    if (const auto task = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(kDocumentMonitorTask)) {
        task->restartMonitor();
        task->resumeMonitor();
    }
}

// The phone storage's mount point in use, when the phone can take documents.
QString phoneDocumentsRoot()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available() || phone->deviceStorage().isEmpty())
        return {};
    for (const PCDeviceStorageInfoPtr& storage : device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{})) {
        if (storage && storage->storageType() == phone->deviceStorage())
            return storage->mountPoint();
    }
    return {};
}

} // namespace

// The import and removal work, on the task queue's thread: the database and
// the cancel flag, and the way back to the page on the main thread.
class QVFilesSettingsViewController::Work : public DocumentOpDelegate
{
public:
    explicit Work(QVFilesSettingsViewController* page) : m_page(page) {}

    void importDocumentThread(PCDocumentTask& task, const QList<std::shared_ptr<PCLibraryFolder>>& folders) override;
    void removeDocumentThread(PCDocumentTask& task, const QStringList& folders) override;
    void stopProgress() override { m_isCancel.store(true); }

    std::shared_ptr<PCDeviceSyncDatabase> deviceDB() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceDB;
    }
    void setDeviceDB(std::shared_ptr<PCDeviceSyncDatabase> database)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceDB = std::move(database);
    }

private:
    // Runs on the main thread while the page is there.
    void toPage(std::function<void(QVFilesSettingsViewController&)> work) const
    {
        QPointer<QVFilesSettingsViewController> page = m_page;
        OBLMainThread::async([page, work = std::move(work)] {
            if (page)
                work(*page);
        });
    }
    void progressStarted(const char* title, const char* defaultText);

    QPointer<QVFilesSettingsViewController> m_page;
    std::atomic<bool> m_isCancel{false};
    mutable std::mutex m_lock;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceDB;
};

void QVFilesSettingsViewController::Work::progressStarted(const char* title, const char* defaultText)
{
    m_isCancel.store(false);
    QVariantMap object;
    object.insert(QStringLiteral("title"), settingText(title, defaultText).replace(QStringLiteral("%@"), QString()));
    OBLNotificationCenter::defaultCenter()->postOnMainThread(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED), object), false);
}

void QVFilesSettingsViewController::Work::importDocumentThread(PCDocumentTask& task,
                                                               const QList<std::shared_ptr<PCLibraryFolder>>& folders)
{
    const auto database = deviceDB();
    if (!database)
        return;
    progressStarted("Splash_InitContent", nullptr);
    // Every document below the folders; links are not followed.
    QStringList found;
    QStringList folderPaths;
    for (const auto& folder : folders) {
        if (!folder)
            continue;
        folderPaths.append(folder->folderPath());
        QDirIterator walk(folder->folderPath(), QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            if (!walk.fileInfo().isSymLink() && isDocument(path))
                found.append(path);
        }
    }
    QStringList ids;
    for (const QString& folder : std::as_const(folderPaths)) {
        QString id = database->documentFolderID(folder);
        if (id.isEmpty())
            id = database->insertDocumentFolder(folder);
        ids.append(id);
    }
    const QString phoneRoot = phoneDocumentsRoot();
    const auto phoneDatabase = [&]() -> std::shared_ptr<PCDeviceSyncDatabase> {
        const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
        return phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
    };
    for (int index = 0; index < found.size() && !m_isCancel.load(); ++index) {
        const QString& path = found.at(index);
        const QFileInfo file(path);
        QVariantMap progress;
        progress.insert(QStringLiteral("CurrentIndex"), index);
        progress.insert(QStringLiteral("TotalCount"), int(found.size()));
        progress.insert(QStringLiteral("title"),
                        settingText("Splash_InitContent").replace(QStringLiteral("%@"), file.fileName()));
        task.setProcess(progress);
        int folderIndex = -1;
        for (int candidate = 0; candidate < folderPaths.size(); ++candidate) {
            if (path.contains(folderPaths.at(candidate), Qt::CaseInsensitive)) {
                folderIndex = candidate;
                break;
            }
        }
        if (folderIndex < 0 || ids.at(folderIndex).isEmpty())
            continue;
        // The path as on disk: the sync reads the file by it.
        const QString& localPath = path;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            db.executeUpdate(QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,"
                                            "localModificationDate,deviceFilePath,deviceModificationDate,"
                                            "localFileState) VALUES(?,?,?,?,?,?,?)"),
                             {newUUID(), ids.at(folderIndex), localPath,
                              double(file.lastModified().toSecsSinceEpoch()), QString(), 0.0, 1});
        });
        if (!phoneRoot.isEmpty() && phoneDatabase()) {
            const QString phonePath =
                phoneRoot + QLatin1String(kPhoneDocumentsFolder) + (localPath.startsWith(u'/') ? localPath.mid(1) : localPath);
            PCLogControl::outputLog("checkDeviceDocumentFile:%s", qUtf8Printable(phonePath));
            PCDatabaseOperation::checkDeviceDocumentFile(QVariant(), localPath, phonePath);
        }
    }
    toPage([folderPaths](QVFilesSettingsViewController& page) { page.importFinished(folderPaths); });
}

void QVFilesSettingsViewController::Work::removeDocumentThread(PCDocumentTask& task, const QStringList& folders)
{
    PCLogControl::outputLog("removeFilesDirectory start");
    progressStarted("Removing_Content", "Removing content...");
    const auto database = deviceDB();
    int done = 0;
    for (const QString& folder : folders) {
        if (m_isCancel.load() || !database)
            break;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            const QString id = db.documentFolderID(folder);
            if (id.isEmpty())
                return;
            if (db.executeUpdate(QStringLiteral("DELETE FROM deviceDocument WHERE id = ?"), {id}))
                db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localFileState = ? WHERE parentID = ?"),
                                 {0, id});
        });
        QVariantMap progress;
        progress.insert(QStringLiteral("CurrentIndex"), done++);
        progress.insert(QStringLiteral("TotalCount"), int(folders.size()));
        progress.insert(QStringLiteral("title"), settingText("Removing_Content", "Removing content..."));
        task.setProcess(progress);
    }
    PCLogControl::outputLog("OBL:EndRemoveFilesDirectory:%s",
                            qUtf8Printable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    toPage([](QVFilesSettingsViewController& page) { page.backup(); });
    restartDocumentMonitor();
    toPage([](QVFilesSettingsViewController& page) {
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED));
        page.loadIndexedFolders();
    });
}

const QString QVFilesSettingsViewController::addFolderPanelKey =
    QStringLiteral("QVFilesSettingsViewController.addFolder");

QVFilesSettingsViewController::QVFilesSettingsViewController(QObject* parent)
    : OBLViewController(parent), m_work(std::make_shared<Work>(this))
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (QVFilesSettingsViewController::*handler)(const OBLNotification&)) {
        m_observers.append(center->addObserver(
            QString::fromLatin1(name), [this, handler](const OBLNotification& notification) { (this->*handler)(notification); },
            OBLNotificationCenter::Delivery::MainThread));
    };
    observe(PC_NOTIFICATION_GREY_SYNC_SETTINGS, &QVFilesSettingsViewController::greySyncButton);
    observe(PC_NOTIFICATION_START_SYNC_SETTINGS, &QVFilesSettingsViewController::updateSyncButn);
    observe(PC_NOTIFICATION_DOCUMENTIMPORTED, &QVFilesSettingsViewController::documentImported);
}

QVFilesSettingsViewController::~QVFilesSettingsViewController()
{
    for (const auto id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
}

std::unique_ptr<QWidget> QVFilesSettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVFilesSettingsViewController"));
    QWidget* content = QVSettingsPageFrame::install(*view, QSize(int(kFilesSettingWidth), int(kFilesSettingHeight)), nullptr);

    m_titleField = new QLabel(settingText("DEVICE_DOCUMENTS_SETTINGS"), content);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setFont(settingFont(24));
    m_titleField->setStyleSheet(QStringLiteral("color: black;"));
    place(m_titleField, 20, 500, 600, 36);

    m_syncCheckButn = new PCCheckBox_LineBreak(content);
    m_syncCheckButn->setObjectName(QStringLiteral("syncCheckButn"));
    m_syncCheckButn->setFont(QString(), 16);
    m_syncCheckButn->setTitle(settingText("DEVICE_DOCUMENTS_FROM_PC"));
    m_syncCheckButn->setAction(this, [this] { syncCheckAction(); });
    m_syncCheckButn->setState(OBLUserDefaults::objectForKey(QStringLiteral("kImoprtDocument")).toBool() ? 1 : 0);
    place(m_syncCheckButn, 20, 466, 600, 24);

    m_syncPathField = new QLabel(settingText("Document_Sync_Path").replace(QStringLiteral("%@"),
                                                                          QLatin1String(kPhoneDocumentsFolder)),
                                 content);
    m_syncPathField->setObjectName(QStringLiteral("syncPathField"));
    place(m_syncPathField, 40, 440, 580, 22);

    // One folder per row, 30 points high, as wide as the list.
    m_documentArrayController = new QStringListModel(this);
    m_watchedCollectionView = new QListView(content);
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    m_watchedCollectionView->setModel(m_documentArrayController);
    m_watchedCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_watchedCollectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_watchedCollectionView->setUniformItemSizes(true);
    m_watchedCollectionView->setStyleSheet(
        QStringLiteral("QListView { background: white; } QListView::item { height: 30px; }"));
    place(m_watchedCollectionView, 20, 260, 600, 170);
    m_noDocumentField = new QLabel(settingText("No_Document_folder", "No document folder"), content);
    m_noDocumentField->setObjectName(QStringLiteral("noDocumentField"));
    m_noDocumentField->setAlignment(Qt::AlignCenter);
    place(m_noDocumentField, 20, 333, 600, 24);

    m_addButon = new PCGenerallyButton(content);
    m_addButon->setObjectName(QStringLiteral("addButon"));
    m_addButon->setTitle(settingText("SETTING_LIBRARY_ADD"));
    place(m_addButon, 20, 224, 120, 28);
    m_removeButn = new PCGenerallyButton(content);
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(settingText("SETTING_LIBRARY_REMOVE"));
    place(m_removeButn, 150, 224, 200, 28);
    connect(m_addButon, &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn, &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });

    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });
    connect(m_documentArrayController, &QAbstractItemModel::rowsInserted, this, [this] { updateNoDocumentField(); });
    connect(m_documentArrayController, &QAbstractItemModel::rowsRemoved, this, [this] { updateNoDocumentField(); });
    connect(m_documentArrayController, &QAbstractItemModel::modelReset, this, [this] { updateNoDocumentField(); });

    updateNoDocumentField();
    // The page's own view must be in place before the state is read.
    m_hops.later([this] {
        showMac();
        setViewShow();
    });
    return view;
}

QStringList QVFilesSettingsViewController::folders() const
{
    return m_documentArrayController ? m_documentArrayController->stringList() : QStringList();
}

void QVFilesSettingsViewController::updateRemoveButton()
{
    if (m_removeButn && m_watchedCollectionView)
        m_removeButn->setEnabled(m_watchedCollectionView->selectionModel()->hasSelection());
}

void QVFilesSettingsViewController::updateNoDocumentField()
{
    if (m_noDocumentField && m_documentArrayController)
        m_noDocumentField->setVisible(m_documentArrayController->rowCount() == 0);
}

void QVFilesSettingsViewController::showMac()
{
    m_isAdjusted = false;
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
    if (!phone || !isViewLoaded())
        return;
    loadIndexedFolders();
    m_work->setDeviceDB(PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()));
    const bool hasStorage = !phone->deviceStorage().isEmpty();
    m_syncCheckButn->setEnabled(hasStorage);
    m_addButon->setEnabled(hasStorage);
    const bool listed = m_documentArrayController->rowCount() > 0;
    m_removeButn->setEnabled(hasStorage && listed);
    if (hasStorage && listed)
        m_watchedCollectionView->selectionModel()->setCurrentIndex(m_documentArrayController->index(0),
                                                                   QItemSelectionModel::ClearAndSelect);
    if (phone->deviceState() == 4)
        m_syncCheckButn->setEnabled(false);
    if (const auto entry = documentsEntry(phone))
        m_syncCheckButn->setState(entry->syncOption().syncON() ? 1 : 0);
}

void QVFilesSettingsViewController::setViewShow()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == kPhoneSyncTaskType) {
            setViewShow(false);
            return;
        }
    }
    showMac();
}

void QVFilesSettingsViewController::setViewShow(bool show)
{
    if (!isViewLoaded())
        return;
    m_syncCheckButn->setEnabled(show);
    m_addButon->setEnabled(show);
    m_removeButn->setEnabled(show);
}

void QVFilesSettingsViewController::loadIndexedFolders()
{
    if (!m_documentArrayController)
        return;
    m_documentArrayController->setStringList({});
    const auto database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
    if (!database)
        return;
    QStringList paths;
    for (const PCDeviceSyncDatabase::DocumentFolder& folder : database->documentFolders())
        paths.append(folder.path);
    m_documentArrayController->setStringList(paths);
    updateRemoveButton();
}

void QVFilesSettingsViewController::enableAssociatedWithSync()
{
    if (m_syncCheckButn)
        m_syncCheckButn->setEnabled(true);
}

void QVFilesSettingsViewController::disableAssociatedWithSync()
{
    if (m_syncCheckButn)
        m_syncCheckButn->setEnabled(false);
}

void QVFilesSettingsViewController::greySyncButton(const OBLNotification&)
{
    disableAssociatedWithSync();
}

void QVFilesSettingsViewController::updateSyncButn(const OBLNotification& notification)
{
    if (!m_syncCheckButn)
        return;
    const auto* named = std::any_cast<PCSyncDevicePtr>(&notification.object());
    const PCSyncDevicePtr phone =
        PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(named && *named ? (*named)->deviceUUID() : QString());
    if (const auto entry = documentsEntry(phone))
        m_syncCheckButn->setState(entry->syncOption().syncON() ? 1 : 0);
    enableAssociatedWithSync();
}

void QVFilesSettingsViewController::documentImported(const OBLNotification&)
{
    loadIndexedFolders();
}

void QVFilesSettingsViewController::notifySyncStarted(const OBLNotification&)
{
    m_hops.later([this] { setViewShow(); });
}

void QVFilesSettingsViewController::notifySyncFinished(const OBLNotification&)
{
    m_hops.onMainThread([this] { showMac(); });
}

void QVFilesSettingsViewController::stopProgress()
{
    m_work->stopProgress();
}

void QVFilesSettingsViewController::postNotification(const QVariantMap& notification)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        notification.value(QStringLiteral("notification")).toString(), notification.value(QStringLiteral("object"))));
}

void QVFilesSettingsViewController::addWatchFolder()
{
    OBLPresenter::Panel panel;
    panel.key = addFolderPanelKey;
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.title = settingText("SETTING_LIBRARY_ADD");
    openPanelDidEnd(OBLPresenter::shared()->runPanel(panel));
}

void QVFilesSettingsViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = chosen.last();
    const auto database = m_work->deviceDB();
    if (!database)
        return;
    QStringList listed;
    for (const PCDeviceSyncDatabase::DocumentFolder& folder : database->documentFolders())
        listed.append(folder.path);
    // A folder already listed, one below a listed folder, or one holding a
    // listed folder would have its documents twice.
    if (std::any_of(listed.cbegin(), listed.cend(), [&](const QString& existing) { return overlaps(path, existing); })) {
        showBox("ADD_SAME_FOLDERS_TITLE", "ADDSAMEFOLDER_INFO");
        return;
    }
    const PCVolumeInfo::Facts volume = PCVolumeInfo::factsForPath(path);
    if (volume.removable || volume.unmountable) {
        showBox("IDS_Add_Folder_Tolibrary", "Mac_MessageBox_Removable");
        return;
    }
    if (volume.ntfs) {
        showBox("IDS_Add_Folder_Tolibrary", "MessageBox_NTFS");
        return;
    }
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(settingText("Unable_Import", "Unable to import"),
                                                       QVMessageBox::StyleOK, busy->loadingMessageBodyFromTask(),
                                                       QStringLiteral("Unable_Import"));
        return;
    }
    storeOperationName("SETTING_IMPORT");
    if (database->insertDocumentFolder(path).isEmpty())
        return;
    const auto folder = PCLibraryFolder::createLibraryFolder(path, kDocumentFolderType, 0);
    m_documentTask = std::make_shared<PCDocumentTask>(m_work, PCDocumentTask::ImportFolders,
                                                      QList<std::shared_ptr<PCLibraryFolder>>{folder}, QStringList{});
    m_documentTask->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(m_documentTask));
}

void QVFilesSettingsViewController::removeWatchFolder()
{
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(settingText("Unable_Remove_Folder", "Unable to remove library"),
                                                       QVMessageBox::StyleOK, busy->loadingMessageBodyFromTask(),
                                                       QStringLiteral("Unable_Remove_Folder"));
        return;
    }
    storeOperationName("SETTING_LIBRARY_REM");
    QModelIndexList rows = m_watchedCollectionView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    QStringList selected;
    for (const QModelIndex& row : std::as_const(rows))
        selected.append(row.data().toString());
    m_documentTask = std::make_shared<PCDocumentTask>(m_work, PCDocumentTask::RemoveFolders,
                                                      QList<std::shared_ptr<PCLibraryFolder>>{}, selected);
    m_documentTask->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(m_documentTask));
}

void QVFilesSettingsViewController::importFinished(const QStringList& folders)
{
    if (m_documentArrayController) {
        QStringList shown = m_documentArrayController->stringList();
        shown.append(folders);
        m_documentArrayController->setStringList(shown);
    }
    restartDocumentMonitor();
    backup();
}

void QVFilesSettingsViewController::syncCheckAction()
{
    const bool checked = m_syncCheckButn->checked();
    if (checked) {
        if (const auto bars = QVProcBarViewController::sharedQVProcBarViewController()) {
            if (const auto deviceBar = bars->devicePBVC())
                deviceBar->showSyncButnToolTip();
        }
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && phone->deviceTotalSize() > kSmallestSyncStorage) {
        backup();
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), checked ? 1 : 0));
        return;
    }
    showBox("Unabletosync", "STORAGE_NO_SPACE");
}

void QVFilesSettingsViewController::backup()
{
    m_isAdjusted = true;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const auto entry = documentsEntry(phone);
    if (entry && m_syncCheckButn) {
        PCLogControl::outputLog("documentArrayController.arrangedObjects.count:%li, syncOption's status:%li",
                                long(m_documentArrayController->rowCount()), long(entry->syncOption().syncON()));
        auto option = entry->syncOption();
        option.setSyncON(m_syncCheckButn->checked() ? 1 : 0);
        entry->setSyncOption(option);
        if (const auto database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()))
            database->backupSyncDevice(*phone);
    }
    m_isAdjusted = false;
}
