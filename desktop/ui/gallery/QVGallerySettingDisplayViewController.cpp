#include "QVGallerySettingDisplayViewController.h"

#include "HubrixNotifications.h"
#include "OBLCloudStoreManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCGenerallyButton.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCLogControl.h"
#include "PCMediaCategory.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMediaTaskQueue.h"
#include "QVLibraryRemovalQuestion.h"
#include "QVMessageBox.h"
#include "QVPageShell.h"
#include "QVSettingsPageFrame.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QStringListModel>

#include <algorithm>

namespace {

// The page's content, in y-up points.
constexpr qreal kGallerySettingWidth = 640;
constexpr qreal kGallerySettingHeight = 560;
constexpr int kGalleryFolderType = 2;
// The cloud label's origin; the boxes stand 35 points apart below it.
constexpr qreal kCloudLabelY = 220;
constexpr qreal kCloudBoxStep = 35;

QString gallerySettingText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont gallerySettingFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

void placeGallerySetting(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void moveGallerySettingToY(QWidget* view, qreal y)
{
    QRectF frame = OBLViewFrame::frame(view);
    frame.moveTop(y);
    OBLViewFrame::setFrame(view, frame);
}

QString expandGallerySettingTilde(const QString& path)
{
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

void storeGallerySettingOperation(const char* key)
{
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), gallerySettingText(key));
    OBLUserDefaults::synchronize();
}

void postGalleryDirty()
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
}

// The folders the gallery shows: those the user added, and the one of the
// albums made in Orbilo (the cloud folders have boxes of their own).
QList<PCMediaCategory> shownGalleryFolders()
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    return database->fetchMediaCategorys(PCMediaDatabase::defaultRootID, kGalleryFolderType, false)
           + database->fetchMediaCategorys(PCMediaDatabase::categoryOBL, kGalleryFolderType, false);
}

bool isNumberOne(const std::any& object)
{
    if (const int* number = std::any_cast<int>(&object))
        return *number == 1;
    if (const QVariant* value = std::any_cast<QVariant>(&object))
        return value->toInt() == 1;
    return false;
}

} // namespace

const QString QVGallerySettingDisplayViewController::addFolderPanelKey =
    QStringLiteral("QVGallerySettingDisplayViewController.addFolder");

struct QVGallerySettingDisplayViewController::CloudBox
{
    int type;
    const char* objectName;
    const char* title;
    const char* choiceKey;
    const char* pathKey;
    const char* source;
    const char* logText;
};

const QVGallerySettingDisplayViewController::CloudBox* QVGallerySettingDisplayViewController::cloudBoxes()
{
    static const CloudBox boxes[] = {
        {OBLCloudStoreManager::Dropbox, "ckbDropbox", "Dropbox", "Dropbox_InGallery", "DropboxPath_InGallery",
         "MEDIA_CATEGORY_DROPBOX", "QVGallerySettingDisplay:ckbDropbox_click"},
        {OBLCloudStoreManager::GoogleDrive, "ckbGoogleDriveBox", "Google Drive", "GoogleDrive_InGallery",
         "GoogleDrivePath_InGallery", "MEDIA_CATEGORY_GOOGLEDRIVE", "QVGallerySettingDisplay:ckbGoogleDriveBox_click"},
        {OBLCloudStoreManager::OneDrive, "ckbSkyDriveBox", "OneDrive", "OneDrive_InGallery", "OneDrivePath_InGallery",
         "MEDIA_CATEGORY_SKYDRIVE", "QVGallerySettingDisplay:ckbSkyDriveBox_click"},
    };
    return boxes;
}

QVGallerySettingDisplayViewController::QVGallerySettingDisplayViewController(QObject* parent)
    : OBLViewController(parent)
{
    m_importedObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GALLERYIMPORTED),
        [this](const OBLNotification& notification) { galleryImported(notification); },
        OBLNotificationCenter::Delivery::MainThread);
}

QVGallerySettingDisplayViewController::~QVGallerySettingDisplayViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_importedObserver);
}

std::shared_ptr<OBLOperationQueue> QVGallerySettingDisplayViewController::removalQueue()
{
    static const auto queue = [] {
        auto made = std::make_shared<OBLOperationQueue>(QStringLiteral("rm"));
        made->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return queue;
}

PCCheckBox_LineBreak* QVGallerySettingDisplayViewController::boxOf(int index) const
{
    PCCheckBox_LineBreak* const boxes[] = {m_ckbDropbox, m_ckbGoogleDriveBox, m_ckbSkyDriveBox};
    return boxes[index];
}

std::unique_ptr<QWidget> QVGallerySettingDisplayViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVGallerySettingDisplayViewController"));
    QWidget* content =
        QVSettingsPageFrame::install(*view, QSize(int(kGallerySettingWidth), int(kGallerySettingHeight)), &m_scView);

    m_lblTitle = new QLabel(gallerySettingText("DEVICE_GALLERY_SETTINGS"), content);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFont(gallerySettingFont(24));
    placeGallerySetting(m_lblTitle, 20, 500, 600, 36);
    m_lblDes = new QLabel(gallerySettingText("Display_from_photo_gallery"), content);
    m_lblDes->setObjectName(QStringLiteral("lblDes"));
    m_lblDes->setFont(gallerySettingFont(16));
    placeGallerySetting(m_lblDes, 20, 466, 600, 26);

    // One folder per row, 30 points high, as wide as the list.
    m_galleryArrayController = new QStringListModel(this);
    m_watchedCollectionView = new QListView(content);
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    m_watchedCollectionView->setModel(m_galleryArrayController);
    m_watchedCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_watchedCollectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_watchedCollectionView->setUniformItemSizes(true);
    m_watchedCollectionView->setStyleSheet(
        QStringLiteral("QListView { background: white; } QListView::item { height: 30px; }"));
    placeGallerySetting(m_watchedCollectionView, 20, 300, 600, 160);
    m_lblNone = new QLabel(gallerySettingText("No_Media_folder"), content);
    m_lblNone->setObjectName(QStringLiteral("lblNone"));
    m_lblNone->setAlignment(Qt::AlignCenter);
    placeGallerySetting(m_lblNone, 20, 368, 600, 24);

    m_addButn = new PCGenerallyButton(content);
    m_addButn->setObjectName(QStringLiteral("addButn"));
    m_addButn->setTitle(gallerySettingText("SETTING_LIBRARY_ADD"));
    placeGallerySetting(m_addButn, 20, 264, 120, 28);
    m_removeButn = new PCGenerallyButton(content);
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(gallerySettingText("SETTING_LIBRARY_REMOVE"));
    placeGallerySetting(m_removeButn, 150, 264, 200, 28);
    connect(m_addButn, &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn, &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });

    // The selection enables the remove button; the count shows or hides the
    // "no folders" label.
    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });
    connect(m_galleryArrayController, &QAbstractItemModel::rowsInserted, this, [this] { updateNoneLabel(); });
    connect(m_galleryArrayController, &QAbstractItemModel::rowsRemoved, this, [this] { updateNoneLabel(); });
    connect(m_galleryArrayController, &QAbstractItemModel::modelReset, this, [this] { updateNoneLabel(); });

    m_lblCloud = new QLabel(gallerySettingText("Display_media_cloud_storage"), content);
    m_lblCloud->setObjectName(QStringLiteral("lblCloud"));
    m_lblCloud->setFont(gallerySettingFont(16));
    placeGallerySetting(m_lblCloud, 20, kCloudLabelY, 600, 22);
    m_ckbDropbox = new PCCheckBox_LineBreak(content);
    m_ckbGoogleDriveBox = new PCCheckBox_LineBreak(content);
    m_ckbSkyDriveBox = new PCCheckBox_LineBreak(content);
    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    for (int index = 0; index < 3; ++index) {
        const CloudBox& cloud = cloudBoxes()[index];
        PCCheckBox_LineBreak* box = boxOf(index);
        box->setObjectName(QLatin1String(cloud.objectName));
        placeGallerySetting(box, 40, kCloudLabelY - kCloudBoxStep * (index + 1), 580, 22);
        box->setFont(QString(), 16);
        box->setTitle(QLatin1String(cloud.title));
        box->setAction(this, [this, index] { cloudClicked(index); });
        box->setState(OBLUserDefaults::objectForKey(QLatin1String(cloud.choiceKey)).toBool() ? 1 : 0);
        m_installed[size_t(index)] = finder->queryCloudStoreValidityByType(cloud.type);
        box->setVisible(m_installed[size_t(index)]);
    }
    m_lblCloud->setVisible(std::any_of(m_installed.begin(), m_installed.end(), [](bool shown) { return shown; }));

    loadIndexedFolders(QStringLiteral("import"));
    selectFirstFolder();
    view->installEventFilter(this);
    // Placed, asked and the search turned off once the page is on screen,
    // not while it is being built.
    m_hops.later([this] {
        clalCkbPosition();
        QVPageShell::shared()->disableActiveSearch();
        reconcileMissingClients(m_installed);
    });
    return view;
}

bool QVGallerySettingDisplayViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The window's resize reaches the page as its view's.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        clalCkbPosition();
    return OBLViewController::eventFilter(watched, event);
}

void QVGallerySettingDisplayViewController::reconcileMissingClients(const std::array<bool, 3>& installed)
{
    if (m_missingClientsAsked)
        return;
    m_missingClientsAsked = true;
    // Only the clients whose absence would cost something: a choice still
    // on, or folders of theirs in the gallery.
    QList<int> gone;
    QStringList names;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (int index = 0; index < 3; ++index) {
        if (installed[size_t(index)])
            continue;
        const CloudBox& cloud = cloudBoxes()[index];
        const bool chosen = OBLUserDefaults::objectForKey(QLatin1String(cloud.choiceKey)).toBool();
        const bool hasFolders =
            !database->queryCategoryIDWithSource(QLatin1String(cloud.source), kGalleryFolderType).isEmpty();
        if (!chosen && !hasFolders)
            continue;
        gone.append(index);
        names.append(QLatin1String(cloud.title));
    }
    if (gone.isEmpty())
        return;
    if (!QVLibraryRemovalQuestion::confirmMissingClients(names)) {
        PCLogControl::outputLog("gallery settings keep the choices of %s", qPrintable(names.join(QStringLiteral(", "))));
        return;
    }
    for (int index : std::as_const(gone)) {
        const CloudBox& cloud = cloudBoxes()[index];
        OBLUserDefaults::removeObject(QLatin1String(cloud.choiceKey));
        OBLUserDefaults::synchronize();
        boxOf(index)->setState(0);
        const QString source = QLatin1String(cloud.source);
        removalQueue()->addOperation([source] {
            PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(source, kGalleryFolderType);
        });
    }
}

void QVGallerySettingDisplayViewController::clalCkbPosition()
{
    if (!isViewLoaded())
        return;
    qreal y = OBLViewFrame::frame(m_lblCloud).y();
    for (int index = 0; index < 3; ++index) {
        PCCheckBox_LineBreak* box = boxOf(index);
        if (!box->isVisibleTo(box->parentWidget()))
            continue;
        y -= kCloudBoxStep;
        moveGallerySettingToY(box, y);
    }
}

QStringList QVGallerySettingDisplayViewController::folders() const
{
    return m_galleryArrayController ? m_galleryArrayController->stringList() : QStringList();
}

QStringList QVGallerySettingDisplayViewController::selectedFolders() const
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

void QVGallerySettingDisplayViewController::updateRemoveButton()
{
    m_removeButn->setEnabled(!removableFolders(selectedFolders()).isEmpty());
}

QStringList QVGallerySettingDisplayViewController::removableFolders(QStringList folders) const
{
    folders.removeIf([this](const QString& path) { return m_albumFolders.contains(path, Qt::CaseInsensitive); });
    return folders;
}

void QVGallerySettingDisplayViewController::updateNoneLabel()
{
    m_lblNone->setVisible(m_galleryArrayController->rowCount() == 0);
}

QStringList QVGallerySettingDisplayViewController::indexedFolderPaths()
{
    QStringList paths;
    // The library's own tasks wait while the folder rows are read.
    const auto tasks = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    tasks->interruptAllTasks(true);
    const auto categories = shownGalleryFolders();
    tasks->interruptAllTasks(false);
    for (const PCMediaCategory& category : categories) {
        PCLogControl::outputLog("categoryPath:%s", qPrintable(category.categoryPath()));
        paths.append(category.categoryPath());
    }
    return paths;
}

void QVGallerySettingDisplayViewController::loadIndexedFolders(const QString& reason)
{
    if (!m_galleryArrayController)
        return;
    m_albumFolders.clear();
    for (const PCMediaCategory& album :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMediaCategorys(PCMediaDatabase::categoryOBL, kGalleryFolderType, false))
        m_albumFolders.append(album.categoryPath());
    m_galleryArrayController->setStringList(indexedFolderPaths());
    if (reason == QLatin1String("remove"))
        selectFirstFolder();
    updateNoneLabel();
    updateRemoveButton();
}

void QVGallerySettingDisplayViewController::selectFirstFolder()
{
    if (m_galleryArrayController->rowCount() > 0)
        m_watchedCollectionView->selectionModel()->setCurrentIndex(m_galleryArrayController->index(0),
                                                                   QItemSelectionModel::ClearAndSelect);
}

void QVGallerySettingDisplayViewController::galleryImported(const OBLNotification& notification)
{
    if (isNumberOne(notification.object()))
        return;
    loadIndexedFolders(QStringLiteral("import"));
}

void QVGallerySettingDisplayViewController::notifyWatchedFolderUpdated(const OBLNotification&)
{
    m_hops.onMainThread([this] {
        if (!m_galleryArrayController)
            return;
        const auto categories = shownGalleryFolders();
        const QStringList shown = folders();
        bool differs = categories.size() != shown.size();
        for (const PCMediaCategory& category : categories) {
            if (differs)
                break;
            const QString path = category.categoryPath();
            differs = !path.isEmpty() && !shown.contains(path, Qt::CaseInsensitive);
        }
        if (differs)
            m_hops.later([this] { loadIndexedFolders(QStringLiteral("import")); });
    });
}

void QVGallerySettingDisplayViewController::addWatchFolder()
{
    OBLPresenter::Panel panel;
    panel.key = addFolderPanelKey;
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.title = gallerySettingText("SETTING_LIBRARY_ADD");
    openPanelDidEnd(OBLPresenter::shared()->runPanel(panel));
}

void QVGallerySettingDisplayViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = chosen.last();
    if (PCMediaDatabase::sharedPCMediaDatabase()->isSubpathDirectory(path, kGalleryFolderType)) {
        QVMessageBox::sharedQVMessageBox()->messageBox(gallerySettingText("ADD_SAME_FOLDERS_TITLE"),
                                                       QVMessageBox::StyleOK, gallerySettingText("ADDSAMEFOLDER_INFO"),
                                                       QStringLiteral("ADD_SAME_FOLDERS_TITLE"));
        return;
    }
    storeGallerySettingOperation("SETTING_IMPORT");
    PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory({path});
    postGalleryDirty();
}

void QVGallerySettingDisplayViewController::removeWatchFolder()
{
    QStringList chosen = removableFolders(selectedFolders());
    if (chosen.isEmpty())
        return;
    storeGallerySettingOperation("SETTING_LIBRARY_REM");
    const QString iPhoto = PCIPhotoLibraryHelper::getiPhotoPath2();
    if (!iPhoto.isEmpty()) {
        const auto found = std::find_if(chosen.cbegin(), chosen.cend(), [&iPhoto](const QString& path) {
            return path.compare(iPhoto, Qt::CaseInsensitive) == 0;
        });
        if (found != chosen.cend()) {
            const QString message =
                gallerySettingText("Remove_iPhoto_Library_Body",
                                   "By removing this folder, all photos imported to iPhoto wouldn't display in %@. "
                                   "Do you want to continue?")
                    .replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
            const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
                gallerySettingText("Remove_iPhoto_Library_Title", "Folder to remove"),
                QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, QStringLiteral("ADD_SAME_FOLDERS_TITLE"));
            if (answer != 1)
                chosen.removeAt(found - chosen.cbegin());
        }
    }
    if (chosen.isEmpty())
        return;
    // The list follows from the watched-folder notification the removal
    // posts.
    removalQueue()->addOperation([chosen] { removeGalleryFolders(chosen); });
}

void QVGallerySettingDisplayViewController::removeGalleryFolders(const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    PCMediaOperation::sharedPCMediaOperation()->removeGalleryDirectory(folders);
    postGalleryDirty();
}

void QVGallerySettingDisplayViewController::ckbDropbox_click()
{
    cloudClicked(0);
}

void QVGallerySettingDisplayViewController::ckbGoogleDriveBox_click()
{
    cloudClicked(1);
}

void QVGallerySettingDisplayViewController::ckbSkyDriveBox_click()
{
    cloudClicked(2);
}

void QVGallerySettingDisplayViewController::cloudClicked(int index)
{
    const CloudBox& cloud = cloudBoxes()[index];
    PCLogControl::outputLog("%s", cloud.logText);
    const bool ticked = boxOf(index)->checked();
    OBLUserDefaults::setObject(QLatin1String(cloud.choiceKey), ticked);
    const QString source = QLatin1String(cloud.source);
    if (ticked) {
        const QString path = expandGallerySettingTilde(
            OBLCloudStoreManager::sharedOBLCloudStoreManager()->queryCloudStoreFolder(cloud.type));
        OBLUserDefaults::setObject(QLatin1String(cloud.pathKey), path);
        PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory({path}, source);
    } else {
        OBLUserDefaults::removeObject(QLatin1String(cloud.pathKey));
        removalQueue()->addOperation([source] {
            PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(source, kGalleryFolderType);
        });
    }
    OBLUserDefaults::synchronize();
}
