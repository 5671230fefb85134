#include "PCLibrarySettingsViewController.h"

#include "MessageBody.h"
#include "OBLCloudStoreManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCMediaCategory.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMediaTaskQueue.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "QVLibraryRemovalQuestion.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QStringListModel>

#include <algorithm>

namespace {

const QString kCloudSources[] = {QStringLiteral("MEDIA_CATEGORY_DROPBOX"), QStringLiteral("MEDIA_CATEGORY_GOOGLEDRIVE")};

QString settingText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

void place(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void moveToY(QWidget* view, qreal y)
{
    QRectF frame = OBLViewFrame::frame(view);
    frame.moveTop(y);
    OBLViewFrame::setFrame(view, frame);
}

qreal bottomOf(const QWidget* view)
{
    return OBLViewFrame::frame(view).y();
}

qreal heightOf(const QWidget* view)
{
    return OBLViewFrame::frame(view).height();
}

bool shown(const QWidget* view)
{
    return view && !view->isHidden();
}

QString expandTilde(const QString& path)
{
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

void storeOperationName(const char* key)
{
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), settingText(key));
    OBLUserDefaults::synchronize();
}

void showBusyBox(const char* titleKey)
{
    ShowMessageBox(settingText(titleKey), QVMessageBox::StyleOK, MessageBody::sharedMessageBody()->loadingMessageBodyFromTask());
}

void blackText(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: black;"));
}

} // namespace

PCLibrarySettingsViewController::PCLibrarySettingsViewController(const PCLibrarySettingTraits& traits)
    : m_traits(traits)
{
    observe("PC_NOTIFICATION_GREY_SYNC_SETTINGS", &PCLibrarySettingsViewController::greySyncButton);
    observe("PC_NOTIFICATION_START_SYNC_SETTINGS", &PCLibrarySettingsViewController::updateSyncButn);
    observe("PC_NOTIFICATION_SHOW_SYNC_SETTINGS", &PCLibrarySettingsViewController::showSyncView);
    m_observers.append(OBLNotificationCenter::defaultCenter()->addObserver(
        QLatin1String(traits.importedNotification), [this](const OBLNotification& note) { imported(note); },
        OBLNotificationCenter::Delivery::MainThread));
}

PCLibrarySettingsViewController::~PCLibrarySettingsViewController()
{
    for (const auto id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
}

void PCLibrarySettingsViewController::observe(const char* name, void (PCLibrarySettingsViewController::*handler)())
{
    // Phones come and go on other threads; the page answers on the main one.
    m_observers.append(OBLNotificationCenter::defaultCenter()->addObserver(
        QLatin1String(name), [this, handler](const OBLNotification&) { (this->*handler)(); },
        OBLNotificationCenter::Delivery::MainThread));
}

std::shared_ptr<OBLOperationQueue> PCLibrarySettingsViewController::removalQueue()
{
    // Lives until exit, so a removal outlives the page that started it.
    static const auto queue = [] {
        auto made = std::make_shared<OBLOperationQueue>(QStringLiteral("library settings removal"));
        made->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return queue;
}

QString PCLibrarySettingsViewController::panelKey() const
{
    return QLatin1String(metaObject()->className()) + QStringLiteral(".addFolder");
}

void PCLibrarySettingsViewController::loadSharedList(QWidget* content)
{
    const qreal top = content->height();
    m_titleField = new QLabel(settingText(m_traits.titleKey), content);
    m_titleField->setObjectName(QLatin1String(m_traits.titleFieldName));
    blackText(m_titleField);
    QFont titleFont = QApplication::font();
    titleFont.setPointSize(20);
    m_titleField->setFont(titleFont);
    place(m_titleField, 20, top - 56, 600, 36);
    m_descriptionField = new QLabel(settingText(m_traits.descriptionKey), content);
    m_descriptionField->setObjectName(QLatin1String(m_traits.descriptionFieldName));
    blackText(m_descriptionField);
    place(m_descriptionField, 20, top - 86, 600, 24);

    m_folderArrayController = new QStringListModel(this);
    m_folderArrayController->setObjectName(QLatin1String(m_traits.folderModelName));
    m_watchedCollectionView = new QListView(content);
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    m_watchedCollectionView->setModel(m_folderArrayController);
    m_watchedCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_watchedCollectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_watchedCollectionView->setUniformItemSizes(true);
    m_watchedCollectionView->setAlternatingRowColors(true);
    // One 30-point row per folder, white and light grey (240/255) in turn.
    m_watchedCollectionView->setStyleSheet(
        QStringLiteral("QListView { background: white; alternate-background-color: rgb(240, 240, 240); }"
                       " QListView::item { height: 30px; }"));
    place(m_watchedCollectionView, 20, top - 246, 600, 150);
    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });

    m_addButn = new PCStdButton(content);
    m_addButn->setObjectName(QStringLiteral("addButn"));
    m_addButn->setTitle(settingText("SETTING_LIBRARY_ADD"));
    place(m_addButn, 20, top - 282, 120, 28);
    m_removeButn = new PCStdButton(content);
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(settingText("SETTING_LIBRARY_REMOVE"));
    place(m_removeButn, 150, top - 282, 200, 28);
    connect(m_addButn.data(), &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn.data(), &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });
}

void PCLibrarySettingsViewController::loadSharedCloud(QWidget* content)
{
    const qreal top = content->height();
    m_cloudField = new QLabel(settingText(m_traits.cloudTitleKey), content);
    m_cloudField->setObjectName(QStringLiteral("cloudField"));
    blackText(m_cloudField);
    place(m_cloudField, 20, top - 350, 600, 22);
    m_dropbox = new PCStdCheckBox(content);
    m_dropbox->setObjectName(QStringLiteral("dropbox"));
    m_googleDriveBox = new PCStdCheckBox(content);
    m_googleDriveBox->setObjectName(QStringLiteral("googleDriveBox"));
    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    const struct
    {
        PCStdCheckBox* box;
        const char* title;
        const char* key;
        int storeType;
    } clouds[] = {{m_dropbox, "Dropbox", m_traits.dropboxKey, dropboxStoreType},
                  {m_googleDriveBox, "Google Drive", m_traits.googleDriveKey, googleDriveStoreType}};
    qreal y = top - 375;
    for (const auto& cloud : clouds) {
        cloud.box->setTitle(QLatin1String(cloud.title), QApplication::font());
        place(cloud.box, 40, y, 580, 22);
        y -= 22;
        cloud.box->setState(OBLUserDefaults::objectForKey(QLatin1String(cloud.key)).toBool() ? 1 : 0);
        cloud.box->setVisible(finder->queryCloudStoreValidityByType(cloud.storeType));
        PCStdCheckBox* box = cloud.box;
        const int storeType = cloud.storeType;
        connect(box, &QAbstractButton::clicked, this, [this, box, storeType] {
            box->mouseDown_SetState();
            cloudBoxClicked(box, storeType);
        });
    }
    m_cloudField->setVisible(!m_dropbox->isHidden() || !m_googleDriveBox->isHidden());
    relayout();
}

void PCLibrarySettingsViewController::relayout()
{
    QWidget* const importButton = importBox();
    QWidget* const syncSection = m_syncView;
    if (!importButton || !syncSection || !m_cloudField)
        return;
    const bool importShown = shown(importButton);
    const bool dropboxShown = shown(m_dropbox);
    const bool googleDriveShown = shown(m_googleDriveBox);
    const qreal gap = m_traits.sectionGap;
    const qreal syncHeight = heightOf(syncSection);
    if (!dropboxShown && !googleDriveShown) {
        // The phone section takes the place of the cloud section.
        moveToY(syncSection, importShown ? bottomOf(m_cloudField) + heightOf(m_cloudField) - syncHeight
                                         : bottomOf(importButton) - syncHeight);
        return;
    }
    const qreal titleY = importShown ? bottomOf(importButton) - heightOf(m_cloudField) - gap
                                     : bottomOf(importButton) - heightOf(m_cloudField);
    moveToY(m_cloudField, titleY);
    if (dropboxShown) {
        moveToY(m_dropbox, titleY - heightOf(m_dropbox) - 3);
        moveToY(m_googleDriveBox, bottomOf(m_dropbox) - heightOf(m_googleDriveBox));
    } else {
        moveToY(m_googleDriveBox, titleY - heightOf(m_googleDriveBox) - 3);
    }
    if (googleDriveShown)
        moveToY(syncSection, bottomOf(m_googleDriveBox) - gap - syncHeight);
    else
        moveToY(syncSection, bottomOf(m_dropbox) - syncHeight - heightOf(m_dropbox));
}

void PCLibrarySettingsViewController::activate()
{
    view();
    PCMediaViewController::activate();
    loadIndexedFolders(QStringLiteral("import"));
    if (m_folderArrayController->rowCount() > 0)
        m_watchedCollectionView->selectionModel()->select(m_folderArrayController->index(0),
                                                          QItemSelectionModel::ClearAndSelect);
    updateRemoveButton();
    refreshPhoneSection();
}

void PCLibrarySettingsViewController::loadIndexedFolders(const QString& reason)
{
    if (!m_folderArrayController)
        return;
    m_folderArrayController->setStringList({});
    const auto tasks = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    if (m_traits.pausesMediaTasks)
        tasks->interruptAllTasks(true);
    QStringList paths;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    auto categories = database->fetchMediaCategorys(PCMediaDatabase::defaultRootID, m_traits.categoryType, false);
    // The gallery shows the albums made in Orbilo too: so does its list.
    const auto albums = database->fetchMediaCategorys(PCMediaDatabase::categoryOBL, m_traits.categoryType, false);
    categories += albums;
    m_albumFolders.clear();
    for (const PCMediaCategory& album : albums)
        m_albumFolders.append(album.categoryPath());
    for (const PCMediaCategory& category : categories) {
        const QString path = category.categoryPath();
        if (m_traits.listsEmptyPaths)
            PCLogControl::outputLog("categoryPath:%s", qPrintable(path));
        else if (path.isEmpty())
            continue;
        paths.append(path);
    }
    if (m_traits.pausesMediaTasks)
        tasks->interruptAllTasks(false);
    m_folderArrayController->setStringList(paths);
    if (reason == QLatin1String("remove") && !paths.isEmpty())
        m_watchedCollectionView->selectionModel()->select(m_folderArrayController->index(0),
                                                          QItemSelectionModel::ClearAndSelect);
    updateRemoveButton();
}

QStringList PCLibrarySettingsViewController::removableFolders() const
{
    QStringList folders = selectedFolders();
    folders.removeIf([this](const QString& path) { return m_albumFolders.contains(path, Qt::CaseInsensitive); });
    return folders;
}

void PCLibrarySettingsViewController::updateRemoveButton()
{
    m_removeButn->setEnabled(!removableFolders().isEmpty());
}

QStringList PCLibrarySettingsViewController::folders() const
{
    return m_folderArrayController ? m_folderArrayController->stringList() : QStringList();
}

QStringList PCLibrarySettingsViewController::selectedFolders() const
{
    QStringList out;
    if (!m_watchedCollectionView)
        return out;
    QModelIndexList rows = m_watchedCollectionView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& row : std::as_const(rows))
        out.append(row.data().toString());
    return out;
}

void PCLibrarySettingsViewController::addWatchFolder()
{
    OBLPresenter::Panel panel;
    panel.key = panelKey();
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.title = settingText("SETTING_LIBRARY_ADD");
    openPanelDidEnd(OBLPresenter::shared()->runPanel(panel));
}

void PCLibrarySettingsViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = chosen.last();
    if (PCMediaDatabase::sharedPCMediaDatabase()->isSubpathDirectory(path, m_traits.categoryType)) {
        QVMessageBox::sharedQVMessageBox()->messageBox(settingText("ADD_SAME_FOLDERS_TITLE"), QVMessageBox::StyleOK,
                                                       settingText("ADDSAMEFOLDER_INFO"),
                                                       QStringLiteral("ADD_SAME_FOLDERS_TITLE"));
        return;
    }
    if (MessageBody::sharedMessageBody()->isTaskRun()) {
        showBusyBox("Unable_Import");
        if (m_traits.dirtyWhenAddRefused)
            postDirty();
        return;
    }
    storeOperationName("SETTING_IMPORT");
    importLibraryFolders({path}, PCMediaOperation::defaultCategoryID);
    postDirty();
}

void PCLibrarySettingsViewController::importLibraryFolders(const QStringList& paths, const QString& categorySource) const
{
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    if (m_traits.categoryType == 4)
        operations->importMusicDirectory(paths, categorySource);
    else
        operations->importGalleryDirectory(paths, categorySource);
}

void PCLibrarySettingsViewController::removeWatchFolder()
{
    const auto clearPlayList = [this] {
        if (m_traits.clearsPlayList)
            OBLNotificationCenter::defaultCenter()->post(QStringLiteral("PC_NOTIFICATION_CLEARPLAYLIST"));
    };
    if (MessageBody::sharedMessageBody()->isTaskRun()) {
        showBusyBox("Unable_Remove_Folder");
        clearPlayList();
        return;
    }
    const QStringList chosen = removableFolders();
    // Their songs or pictures and playlist entries go with them: never
    // without the user's word.
    if (chosen.isEmpty() || !QVLibraryRemovalQuestion::confirmFolderRemoval(chosen))
        return;
    storeOperationName("SETTING_LIBRARY_REM");
    const QStringList going = foldersAllowedToGo(chosen);
    if (!going.isEmpty()) {
        const int type = m_traits.categoryType;
        const QString dirty = QLatin1String(m_traits.dirtyNotification);
        removalQueue()->addOperation([going, type, dirty, page = QPointer<PCLibrarySettingsViewController>(this)] {
            const auto operations = PCMediaOperation::sharedPCMediaOperation();
            if (type == 4)
                operations->removeMusicDirectory(going);
            else
                operations->removeGalleryDirectory(going);
            postOnMain(dirty, 1);
            OBLMainThread::async([page] {
                if (page)
                    page->loadIndexedFolders(QStringLiteral("remove"));
            });
        });
    }
    clearPlayList();
}

void PCLibrarySettingsViewController::postOnMain(const QString& name, int object)
{
    OBLNotificationCenter::defaultCenter()->postOnMainThread(OBLNotification::make(name, object), false);
}

void PCLibrarySettingsViewController::postDirty() const
{
    postOnMain(QLatin1String(m_traits.dirtyNotification), 1);
}

void PCLibrarySettingsViewController::imported(const OBLNotification& notification)
{
    // 1: only cloud folders were imported, and those are not listed.
    const int* number = std::any_cast<int>(&notification.object());
    if (!number || *number != 1)
        loadIndexedFolders(QStringLiteral("import"));
}

void PCLibrarySettingsViewController::dropAction()
{
    cloudBoxClicked(m_dropbox, dropboxStoreType);
}

void PCLibrarySettingsViewController::googleDriveAvtion()
{
    cloudBoxClicked(m_googleDriveBox, googleDriveStoreType);
}

void PCLibrarySettingsViewController::cloudBoxClicked(PCStdCheckBox* box, int storeType)
{
    const bool dropbox = storeType == dropboxStoreType;
    const QString choiceKey = QLatin1String(dropbox ? m_traits.dropboxKey : m_traits.googleDriveKey);
    const QString pathKey = QLatin1String(dropbox ? m_traits.dropboxPathKey : m_traits.googleDrivePathKey);
    const QString source = kCloudSources[dropbox ? 0 : 1];
    if (box->state() == 1) {
        OBLUserDefaults::setObject(choiceKey, true);
        const QString path =
            expandTilde(OBLCloudStoreManager::sharedOBLCloudStoreManager()->queryCloudStoreFolder(storeType));
        OBLUserDefaults::setObject(pathKey, path);
        OBLUserDefaults::synchronize();
        importLibraryFolders({path}, source);
        return;
    }
    // The main thread never waits for the removal: the box stays on, and
    // untouchable, until the removal reports back.
    box->setState(1);
    box->setEnabled(false);
    OBLUserDefaults::removeObject(pathKey);
    OBLUserDefaults::synchronize();
    const int type = m_traits.categoryType;
    QPointer<PCStdCheckBox> guarded(box);
    removalQueue()->addOperation([source, type, choiceKey, guarded] {
        PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(source, type);
        OBLMainThread::async([choiceKey, guarded] {
            OBLUserDefaults::setObject(choiceKey, false);
            OBLUserDefaults::synchronize();
            if (guarded) {
                guarded->setState(0);
                guarded->setEnabled(true);
            }
        });
    });
}
