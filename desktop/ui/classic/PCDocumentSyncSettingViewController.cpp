#include "PCDocumentSyncSettingViewController.h"
#include "PCSettingsFields.h"

#include "PCDocumentSyncSettingShared.h"

#include "DCCommonUtility.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMessageWindowController.h"
#include "PCProgressWindowController.h"
#include "PCSyncDevice.h"
#include "QVBaseWindowController.h"
#include "QVMessageBox.h"

#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>

#include <algorithm>

using namespace PCDocumentSyncSetting;

using PCSettingsFields::blackField;

namespace {

QString documentText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCStdButton* button(const char* key, QWidget* parent, const char* name)
{
    auto* made = new PCStdButton(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setTitle(documentText(key));
    made->setMinimumSize(100, 28);
    return made;
}

} // namespace

PCDocumentSyncSettingViewController::PCDocumentSyncSettingViewController() = default;

PCDocumentSyncSettingViewController::~PCDocumentSyncSettingViewController()
{
    stopImport();
    endProgressWindow();
}

std::unique_ptr<QWidget> PCDocumentSyncSettingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QGridLayout(view.get());
    m_titleField = blackField(documentText("DEVICE_DOCUMENTS_SETTINGS"), view.get(), "titleField");
    m_descField = blackField(documentText("DEVICE_DOCUMENTS_FROM_PC"), view.get(), "descField");
    m_watchedCollectionView = new QListView(view.get());
    m_documentArrayController = new QStringListModel(this);
    setUpWatchedList(m_watchedCollectionView, m_documentArrayController);
    m_watchedCollectionView->setUniformItemSizes(true);
    m_watchedCollectionView->setAlternatingRowColors(true);
    QPalette rows = m_watchedCollectionView->palette();
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.94117647, 0.94117647, 0.94117647, 1));
    m_watchedCollectionView->setPalette(rows);
    m_addButon = button("SETTING_LIBRARY_ADD", view.get(), "addButon");
    m_removeButn = button("SETTING_LIBRARY_REMOVE", view.get(), "removeButn");
    m_okButn = button("Done", view.get(), "okButn");
    connect(m_addButon, &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn, &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });
    connect(m_okButn, &QAbstractButton::clicked, this, [this] { ok(); });
    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });
    layout->addWidget(m_titleField, 0, 0, 1, 3);
    layout->addWidget(m_descField, 1, 0, 1, 3);
    layout->addWidget(m_watchedCollectionView, 2, 0, 1, 3);
    layout->addWidget(m_addButon, 3, 0);
    layout->addWidget(m_removeButn, 3, 1, Qt::AlignLeft);
    layout->addWidget(m_okButn, 3, 2, Qt::AlignRight);
    layout->setRowStretch(2, 1);
    return view;
}

void PCDocumentSyncSettingViewController::updateRemoveButton()
{
    if (m_removeButn && m_watchedCollectionView)
        m_removeButn->setEnabled(m_watchedCollectionView->selectionModel()->hasSelection());
}

QStringList PCDocumentSyncSettingViewController::storedFolders() const
{
    return m_deviceDB ? PCDocumentSyncSetting::storedFolders(*m_deviceDB) : QStringList();
}

void PCDocumentSyncSettingViewController::loadIndexedFolders()
{
    view();
    m_documentArrayController->setStringList(indexedFoldersOfCurrentPhone());
}

void PCDocumentSyncSettingViewController::activate()
{
    view();
    PCContentSyncViewController::activate();
    m_isAdjusted = false;
    m_syncDeviceStatuschange = false;
    const PCSyncDevicePtr phone = currentPhone();
    if (!phone)
        return;
    loadIndexedFolders();
    if (m_documentArrayController->rowCount() > 0)
        m_watchedCollectionView->selectionModel()->select(m_documentArrayController->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect);
    else
        m_removeButn->setEnabled(false);
    m_deviceDB = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
}

void PCDocumentSyncSettingViewController::addWatchFolder()
{
    openPanelDidEnd(chooseFolder(addFolderPanelKey));
}

void PCDocumentSyncSettingViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = chosen.last();
    if (!m_deviceDB || refuseFolder(path, storedFolders()))
        return;
    bool inserted = false;
    m_deviceDB->executeSqlIngBlock(
        [&](PCDeviceSyncDatabase& db) { inserted = insertFolder(db, DCCommonUtility::createUUID(), path); });
    if (!inserted)
        return;
    // The save follows the import's end, as the modal window would have it.
    if (importDocumentDirectory({PCLibraryFolder::createLibraryFolder(path, documentFolderType, 0)}))
        m_saveAfterImport = true;
    else
        adjustedSave();
}

void PCDocumentSyncSettingViewController::stopImport()
{
    m_saveAfterImport = false;
    if (m_isCancel)
        m_isCancel->store(true);
    if (m_documentSearchQuery) {
        m_documentSearchQuery->stopQuery();
        // Joins the search's thread, and the import that runs on it.
        m_documentSearchQuery.reset();
    }
}

bool PCDocumentSyncSettingViewController::importDocumentDirectory(const QList<std::shared_ptr<PCLibraryFolder>>& folders)
{
    const std::shared_ptr<PCDeviceSyncDatabase> database = m_deviceDB;
    if (!database)
        return false;
    stopImport();
    m_isCancel = std::make_shared<std::atomic<bool>>(false);
    QStringList paths;
    for (const auto& folder : folders) {
        if (folder)
            paths.append(folder->folderPath());
    }
    m_documentSearchQuery = std::make_unique<PCMediaQuery>();
    m_documentSearchQuery->setSearchScopes(paths);
    m_documentSearchQuery->setPredicate(PCMediaQuery::createDocumentPredicate());
    const QPointer<PCDocumentSyncSettingViewController> page(this);
    const std::shared_ptr<std::atomic<bool>> cancel = m_isCancel;
    // On the search's thread once the walk has ended: what it found is
    // recorded there, and the page hears of each step and of the end on the
    // main thread.
    m_documentSearchQuery->setGatheringFinished([page, cancel, database, paths](PCMediaQuery& query) {
        query.stopQuery();
        const QList<PCMediaQuery::Result> found = query.results();
        const QStringList ids = folderIDsMadeWhenMissing(*database, paths);
        const qsizetype total = found.size();
        for (qsizetype index = 0; index < total && !cancel->load(); ++index) {
            const PCMediaQuery::Result& file = found.at(index);
            OBLMainThread::async([page, cancel, index, total, path = file.path] {
                if (page && !cancel->load())
                    page->importProgress(index, total, path);
            });
            if (!isDocument(file))
                continue;
            const qsizetype place = holdingFolder(file.path, paths);
            if (place >= 0 && !ids.at(place).isEmpty())
                recordDocumentFile(*database, ids.at(place), file);
        }
        // A stopped import's end is not this page's any more: the page has
        // closed its window, and a later import may be running.
        OBLMainThread::async([page, cancel, paths] {
            if (page && !cancel->load())
                page->importFinished(paths);
        });
    });
    if (!m_documentSearchQuery->startQuery())
        return false;
    importStarted();
    return true;
}

void PCDocumentSyncSettingViewController::importStarted()
{
    m_importing = true;
    if (!m_progressWindowController) {
        m_progressWindowController = OBLViewController::make<PCProgressWindowController>();
        m_progressWindowController->setIsCanCancel(false);
        m_progressWindowController->setTitle(documentText("Splash_InitContent"));
    }
    QVBaseWindowController::countModalWindow(true);
    // Shown without a nested loop: the import's end closes it.
    const std::weak_ptr<PCProgressWindowController> weak = m_progressWindowController;
    m_progressDialog = OBLPresenter::shared()->beginModalWindow(
        QStringLiteral("PCProgressWindowController"),
        [weak] {
            auto dialog = std::make_unique<QDialog>();
            if (const auto controller = weak.lock()) {
                controller->view()->setParent(dialog.get());
                dialog->resize(controller->view()->size());
            }
            return dialog;
        },
        0, [](int) {});
}

void PCDocumentSyncSettingViewController::importProgress(qsizetype index, qsizetype total, const QString& path)
{
    if (!m_progressWindowController || total <= 0)
        return;
    m_progressWindowController->setProgree(double(index) / double(total));
    m_progressWindowController->setProgreeInfo(path);
}

void PCDocumentSyncSettingViewController::endProgressWindow()
{
    if (!m_importing)
        return;
    m_importing = false;
    QVBaseWindowController::countModalWindow(false);
    if (m_progressDialog)
        OBLPresenter::shared()->closeDialog(m_progressDialog, 0);
    m_progressDialog = 0;
    if (m_progressWindowController)
        m_progressWindowController->releaseViewFromParent();
    m_progressWindowController.reset();
}

void PCDocumentSyncSettingViewController::importFinished(const QStringList& folders)
{
    view();
    QStringList shown = m_documentArrayController->stringList();
    shown.append(folders);
    m_documentArrayController->setStringList(shown);
    restartDocumentMonitor();
    endProgressWindow();
    if (m_saveAfterImport) {
        m_saveAfterImport = false;
        adjustedSave();
    }
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_DOCUMENTIMPORTED));
}

void PCDocumentSyncSettingViewController::removeWatchFolder()
{
    view();
    QModelIndexList selected = m_watchedCollectionView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList shown = m_documentArrayController->stringList();
    if (m_deviceDB) {
        for (const QModelIndex& place : std::as_const(selected))
            removeStoredFolder(*m_deviceDB, shown.value(place.row()));
    }
    for (auto place = selected.crbegin(); place != selected.crend(); ++place)
        shown.removeAt(place->row());
    m_documentArrayController->setStringList(shown);
    updateRemoveButton();
    adjustedSave();
    restartDocumentMonitor();
}

void PCDocumentSyncSettingViewController::backup()
{
    const PCSyncDevicePtr phone = currentPhone();
    if (!phone || !m_isAdjusted)
        return;
    const PCDeviceMediaDataPtr row = documentRow(*phone);
    if (!row)
        return;
    PCDeviceMediaSyncOption option = row->syncOption();
    const long listed = long(m_documentArrayController->rowCount());
    PCLogControl::outputLog("documentArrayController.arrangedObjects.count:%li\nsyncOption's status:%li", listed,
                            long(option.syncON()));
    if (option.syncON() != 0) {
        if (listed == 0) {
            option.setSyncON(0);
            m_syncDeviceStatuschange = true;
        }
    } else if (m_syncDeviceStatuschange || listed > 0) {
        option.setSyncON(1);
        m_syncDeviceStatuschange = false;
    }
    row->setSyncOption(option);
    saveSyncOptions(*phone);
}

void PCDocumentSyncSettingViewController::adjustedSave()
{
    m_isAdjusted = true;
    backup();
    m_isAdjusted = false;
}

void PCDocumentSyncSettingViewController::sync()
{
    adjustedSave();
}

void PCDocumentSyncSettingViewController::ok()
{
    backup();
    tellSettingFinished();
}

void PCDocumentSyncSettingViewController::deactivate()
{
    backup();
    stopImport();
    endProgressWindow();
    if (QVBaseWindowController::openModalWindowCount() == 1)
        PCMessageWindowController::closeMessage();
    PCContentSyncViewController::deactivate();
    m_isAdjusted = false;
}
