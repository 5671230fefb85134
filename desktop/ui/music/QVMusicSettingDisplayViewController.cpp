#include "QVMusicSettingDisplayViewController.h"

#include "HubrixNotifications.h"
#include "OBLCloudStoreManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCITunesLibraryHelper.h"
#include "PCLogControl.h"
#include "PCMediaCategory.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCStdButton.h"
#include "QVLibraryRemovalQuestion.h"
#include "QVMessageBox.h"
#include "QVSettingsPageFrame.h"

#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>

#include <algorithm>
#include <array>

namespace {

// The page's content, in y-up points.
constexpr qreal kMusicSettingWidth = 640;
constexpr qreal kMusicSettingHeight = 560;
constexpr int kMusicSettingFolderType = 4;

QString musicSettingText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

QFont musicSettingFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

void placeMusicSetting(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void moveMusicSettingToY(QWidget* view, qreal y)
{
    QRectF frame = OBLViewFrame::frame(view);
    frame.moveTop(y);
    OBLViewFrame::setFrame(view, frame);
}

QString expandMusicSettingTilde(const QString& path)
{
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QStringList indexedMusicFolderPaths()
{
    QStringList paths;
    const auto categories =
        PCMediaDatabase::sharedPCMediaDatabase()->fetchMediaCategorys(PCMediaDatabase::defaultRootID, kMusicSettingFolderType, false);
    for (const PCMediaCategory& category : categories) {
        if (!category.categoryPath().isEmpty())
            paths.append(category.categoryPath());
    }
    return paths;
}

void storeMusicSettingOperation(const char* key)
{
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), musicSettingText(key));
    OBLUserDefaults::synchronize();
}

void postMusicSettingDirty()
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
}

} // namespace

struct QVMusicSettingDisplayViewController::CloudBox
{
    int type;
    const char* title;
    const char* choiceKey;
    const char* pathKey;
    const char* source;
    const char* logName;
};

QVMusicSettingDisplayViewController::QVMusicSettingDisplayViewController(QObject* parent)
    : OBLViewController(parent)
{
}

QVMusicSettingDisplayViewController::~QVMusicSettingDisplayViewController() = default;

std::shared_ptr<OBLOperationQueue> QVMusicSettingDisplayViewController::removalQueue()
{
    // Lives until exit, so a removal outlives the page that started it.
    static const auto queue = [] {
        auto made = std::make_shared<OBLOperationQueue>(QStringLiteral("rm"));
        made->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return queue;
}

std::unique_ptr<QWidget> QVMusicSettingDisplayViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVMusicSettingDisplayViewController"));
    QWidget* content =
        QVSettingsPageFrame::install(*view, QSize(int(kMusicSettingWidth), int(kMusicSettingHeight)), &m_scView);

    m_titleFiled = new QLabel(musicSettingText("SETTING_MUSICLIBRARY"), content);
    m_titleFiled->setObjectName(QStringLiteral("titleFiled"));
    m_titleFiled->setFont(musicSettingFont(24));
    placeMusicSetting(m_titleFiled, 20, 500, 600, 36);
    m_descriptionField = new QLabel(musicSettingText("Display_from_music_library"), content);
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setFont(musicSettingFont(16));
    m_descriptionField->setToolTip(m_descriptionField->text());
    placeMusicSetting(m_descriptionField, 20, 466, 600, 26);

    m_musicArrayController = new QStringListModel(this);
    m_watchedCollectionView = new QListView(content);
    m_watchedCollectionView->setObjectName(QStringLiteral("watchedCollectionView"));
    m_watchedCollectionView->setModel(m_musicArrayController);
    m_watchedCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_watchedCollectionView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_watchedCollectionView->setUniformItemSizes(true);
    m_watchedCollectionView->setStyleSheet(QStringLiteral("QListView { background: white; } QListView::item { height: 30px; }"));
    placeMusicSetting(m_watchedCollectionView, 20, 300, 600, 160);
    m_lblNone = new QLabel(musicSettingText("No_Media_folder"), content);
    m_lblNone->setObjectName(QStringLiteral("lblNone"));
    m_lblNone->setAlignment(Qt::AlignCenter);
    placeMusicSetting(m_lblNone, 20, 368, 600, 24);

    m_addButn = new PCStdButton(content);
    m_addButn->setObjectName(QStringLiteral("addButn"));
    m_addButn->setTitle(musicSettingText("SETTING_LIBRARY_ADD"));
    placeMusicSetting(m_addButn, 20, 264, 120, 28);
    m_removeButn = new PCStdButton(content);
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(musicSettingText("SETTING_LIBRARY_REMOVE"));
    placeMusicSetting(m_removeButn, 150, 264, 200, 28);
    connect(m_addButn, &QAbstractButton::clicked, this, [this] { addWatchFolder(); });
    connect(m_removeButn, &QAbstractButton::clicked, this, [this] { removeWatchFolder(); });

    m_ckbItunes = new PCCheckBox_LineBreak(content);
    m_ckbItunes->setObjectName(QStringLiteral("ckbItunes"));
    placeMusicSetting(m_ckbItunes, 20, 236, 600, 22);
    m_cloudField = new QLabel(musicSettingText("Display_audio_cloud_storage"), content);
    m_cloudField->setObjectName(QStringLiteral("cloudField"));
    m_cloudField->setFont(musicSettingFont(16));
    placeMusicSetting(m_cloudField, 20, 210, 600, 22);
    m_ckbDropbox = new PCCheckBox_LineBreak(content);
    m_ckbGoogleDriveBox = new PCCheckBox_LineBreak(content);
    m_ckbSkyDriveBox = new PCCheckBox_LineBreak(content);
    PCCheckBox_LineBreak* boxes[] = {m_ckbDropbox, m_ckbGoogleDriveBox, m_ckbSkyDriveBox};
    const qreal defaultY[] = {180, 150, 120};

    // The list's selection enables the remove button; its count shows or
    // hides the "no folders" label.
    connect(m_watchedCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRemoveButton(); });
    const auto countChanged = [this] { m_lblNone->setVisible(m_musicArrayController->rowCount() == 0); };
    connect(m_musicArrayController, &QAbstractItemModel::rowsInserted, this, countChanged);
    connect(m_musicArrayController, &QAbstractItemModel::rowsRemoved, this, countChanged);
    connect(m_musicArrayController, &QAbstractItemModel::modelReset, this, countChanged);

    if (getiTunesPath().isEmpty()) {
        m_ckbItunes->hide();
    } else {
        m_ckbItunes->setFont(QString(), 16);
        m_ckbItunes->setAction(this, [this] { ckbItunes_click(); });
        m_ckbItunes->setTitle(musicSettingText("Always_iTunes").arg(QStringLiteral("Orbilo")));
        m_ckbItunes->setState(OBLUserDefaults::objectForKey(QStringLiteral("ImportiTunes")).toBool() ? 1 : 0);
    }

    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    bool installed[3] = {};
    for (int index = 0; index < 3; ++index) {
        const CloudBox& cloud = cloudBoxes()[index];
        PCCheckBox_LineBreak* box = boxes[index];
        box->setObjectName(QLatin1String(cloud.logName));
        placeMusicSetting(box, 40, defaultY[index], 580, 22);
        box->setFont(QString(), 16);
        box->setTitle(QLatin1String(cloud.title));
        box->setAction(this, [this, index, box] { cloudClicked(cloudBoxes()[index], box); });
        box->setState(OBLUserDefaults::objectForKey(QLatin1String(cloud.choiceKey)).toBool() ? 1 : 0);
        installed[index] = finder->queryCloudStoreValidityByType(cloud.type);
        box->setVisible(installed[index]);
    }
    m_cloudField->setVisible(installed[0] || installed[1] || installed[2]);
    clalCkbPosition();
    loadIndexedFolders(QStringLiteral("import"));
    // Asked once the page is on screen, not while it is being built.
    m_hops.later([this, missing = std::array<bool, 3>{installed[0], installed[1], installed[2]}] {
        reconcileMissingClients(missing.data());
    });
    return view;
}

void QVMusicSettingDisplayViewController::reconcileMissingClients(const bool installed[3])
{
    if (m_missingClientsAsked)
        return;
    m_missingClientsAsked = true;
    // Only clients whose absence would cost something: a choice still on,
    // or folders of theirs in the library.
    QList<int> gone;
    QStringList names;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (int index = 0; index < 3; ++index) {
        const CloudBox& cloud = cloudBoxes()[index];
        if (installed[index])
            continue;
        const bool chosen = OBLUserDefaults::objectForKey(QLatin1String(cloud.choiceKey)).toBool();
        const bool hasFolders =
            !database->queryCategoryIDWithSource(QLatin1String(cloud.source), kMusicSettingFolderType).isEmpty();
        if (!chosen && !hasFolders)
            continue;
        gone.append(index);
        names.append(QLatin1String(cloud.title));
    }
    if (gone.isEmpty())
        return;
    if (!QVLibraryRemovalQuestion::confirmMissingClients(names)) {
        PCLogControl::outputLog("music settings keep the choices of %s", qPrintable(names.join(QStringLiteral(", "))));
        return;
    }
    for (int index : gone) {
        const CloudBox& cloud = cloudBoxes()[index];
        OBLUserDefaults::removeObject(QLatin1String(cloud.choiceKey));
        OBLUserDefaults::synchronize();
        const QString source = QLatin1String(cloud.source);
        removalQueue()->addOperation([source] {
            PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(source, kMusicSettingFolderType);
        });
    }
}

void QVMusicSettingDisplayViewController::clalCkbPosition()
{
    const bool dropbox = m_ckbDropbox->isVisibleTo(m_ckbDropbox->parentWidget());
    const bool googleDrive = m_ckbGoogleDriveBox->isVisibleTo(m_ckbGoogleDriveBox->parentWidget());
    const bool oneDrive = m_ckbSkyDriveBox->isVisibleTo(m_ckbSkyDriveBox->parentWidget());
    if (!dropbox && !googleDrive && !oneDrive)
        return;
    moveMusicSettingToY(m_cloudField, 210);
    if (dropbox)
        moveMusicSettingToY(m_ckbDropbox, 180);
    if (googleDrive)
        moveMusicSettingToY(m_ckbGoogleDriveBox, dropbox ? 150 : 180);
    if (oneDrive)
        moveMusicSettingToY(m_ckbSkyDriveBox, (dropbox ? 120 : 150) + (googleDrive ? 0 : 30));
}

QStringList QVMusicSettingDisplayViewController::folders() const
{
    return m_musicArrayController ? m_musicArrayController->stringList() : QStringList();
}

QStringList QVMusicSettingDisplayViewController::selectedFolders() const
{
    QStringList out;
    if (!m_watchedCollectionView)
        return out;
    QModelIndexList rows = m_watchedCollectionView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& row : rows)
        out.append(row.data().toString());
    return out;
}

void QVMusicSettingDisplayViewController::updateRemoveButton()
{
    m_removeButn->setEnabled(m_watchedCollectionView->selectionModel()->hasSelection());
}

void QVMusicSettingDisplayViewController::loadIndexedFolders(const QString& mode)
{
    if (!m_musicArrayController)
        return;
    m_musicArrayController->setStringList(indexedMusicFolderPaths());
    const bool hasEntries = m_musicArrayController->rowCount() > 0;
    if (hasEntries)
        m_watchedCollectionView->setCurrentIndex(m_musicArrayController->index(0));
    if (mode == QLatin1String("remove") && hasEntries)
        m_watchedCollectionView->selectionModel()->select(m_musicArrayController->index(0),
                                                          QItemSelectionModel::ClearAndSelect);
    m_lblNone->setVisible(!hasEntries);
    m_removeButn->setEnabled(hasEntries);
}

void QVMusicSettingDisplayViewController::notifyWatchedFolderUpdated(const OBLNotification&)
{
    if (!m_musicArrayController)
        return;
    const QStringList current = indexedMusicFolderPaths();
    const QStringList shown = folders();
    bool differs = current.size() != shown.size();
    for (const QString& path : current) {
        if (differs)
            break;
        differs = !shown.contains(path, Qt::CaseInsensitive);
    }
    if (differs)
        m_hops.later([this] { loadIndexedFolders(QStringLiteral("import")); });
}

void QVMusicSettingDisplayViewController::addWatchFolder()
{
    OBLPresenter::Panel panel;
    panel.key = QStringLiteral("QVMusicSettingDisplayViewController.addFolder");
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.title = musicSettingText("SETTING_LIBRARY_ADD");
    openPanelDidEnd(OBLPresenter::shared()->runPanel(panel));
}

void QVMusicSettingDisplayViewController::openPanelDidEnd(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    if (PCMediaDatabase::sharedPCMediaDatabase()->isSubpathDirectory(path, kMusicSettingFolderType)) {
        QVMessageBox::sharedQVMessageBox()->messageBox(musicSettingText("ADD_SAME_FOLDERS_TITLE"), QVMessageBox::StyleOK,
                                                       musicSettingText("ADDSAMEFOLDER_INFO"),
                                                       QStringLiteral("ADD_SAME_FOLDERS_TITLE"));
        return;
    }
    storeMusicSettingOperation("SETTING_IMPORT");
    PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory({path});
    postMusicSettingDirty();
}

void QVMusicSettingDisplayViewController::removeWatchFolder()
{
    const QStringList chosen = selectedFolders();
    if (chosen.isEmpty() || !QVLibraryRemovalQuestion::confirmFolderRemoval(chosen))
        return;
    storeMusicSettingOperation("SETTING_LIBRARY_REM");
    removalQueue()->addOperation([chosen, page = QPointer<QVMusicSettingDisplayViewController>(this)] {
        removeMusicFolders(chosen);
        // Checked on the main thread, where the page would have gone.
        OBLMainThread::async([page] {
            if (page)
                page->loadIndexedFolders(QStringLiteral("remove"));
        });
    });
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_CLEARPLAYLIST));
}

void QVMusicSettingDisplayViewController::removeMusicFolders(const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    PCMediaOperation::sharedPCMediaOperation()->removeMusicDirectory(folders);
    postMusicSettingDirty();
}

void QVMusicSettingDisplayViewController::ckbItunes_click()
{
    PCLogControl::outputLog("ckbItunes_click");
    if (!m_ckbItunes->checked()) {
        OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), false);
        OBLUserDefaults::synchronize();
        return;
    }
    if (PCMediaOperation::getiTunesMusicLibraryPath().isEmpty()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(
            musicSettingText("IDS_Add_Folder_Tolibrary"), QVMessageBox::StyleOK,
            OBLLocalization::localizedString(QStringLiteral("ITUNES_NOT_FOUND_INFO"), {},
                                             QStringLiteral("The iTunes application is not found in this mac")),
            QStringLiteral("IDS_Add_Folder_Tolibrary"));
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), true);
    storeMusicSettingOperation("SETTING_IMPORT");
    PCMediaOperation::sharedPCMediaOperation()->importiTunesMusicLibrary(true);
}

void QVMusicSettingDisplayViewController::ckbDropbox_click()
{
    cloudClicked(cloudBoxes()[0], m_ckbDropbox);
}

void QVMusicSettingDisplayViewController::ckbGoogleDriveBox_click()
{
    cloudClicked(cloudBoxes()[1], m_ckbGoogleDriveBox);
}

void QVMusicSettingDisplayViewController::ckbSkyDriveBox_click()
{
    cloudClicked(cloudBoxes()[2], m_ckbSkyDriveBox);
}

void QVMusicSettingDisplayViewController::cloudClicked(const CloudBox& cloud, PCCheckBox_LineBreak* box)
{
    PCLogControl::outputLog("%s", cloud.logName);
    const bool ticked = box->checked();
    OBLUserDefaults::setObject(QLatin1String(cloud.choiceKey), ticked);
    const QString source = QLatin1String(cloud.source);
    if (ticked) {
        const QString path = expandMusicSettingTilde(OBLCloudStoreManager::sharedOBLCloudStoreManager()->queryCloudStoreFolder(cloud.type));
        OBLUserDefaults::setObject(QLatin1String(cloud.pathKey), path);
        PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory({path}, source);
    } else {
        OBLUserDefaults::removeObject(QLatin1String(cloud.pathKey));
        removalQueue()->addOperation([source] {
            PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(source, kMusicSettingFolderType);
        });
    }
    OBLUserDefaults::synchronize();
}

QString QVMusicSettingDisplayViewController::getiTunesPath()
{
    const std::optional<QVariantMap> library = PCITunesLibraryHelper::openiTuneLibrary();
    if (!library)
        return QLatin1String("");
    const QString folderURL = library->value(QStringLiteral("Music Folder")).toString();
    QString path;
    if (const auto folder = PCITunesLibraryHelper::localPathOfURL(folderURL)) {
        path = QDir(*folder).filePath(QStringLiteral("Music"));
        if (!QFileInfo::exists(path)) {
            path = *folder;
            while (path.size() > 1 && path.endsWith(u'/'))
                path.chop(1);
        }
    }
    PCLogControl::outputLog("itunes path:%s", qPrintable(path));
    return path;
}

const QVMusicSettingDisplayViewController::CloudBox* QVMusicSettingDisplayViewController::cloudBoxes()
{
    static const CloudBox boxes[] = {
        {OBLCloudStoreManager::Dropbox, "Dropbox", "Dropbox_InMusic", "DropboxPath_InMusic", "MEDIA_CATEGORY_DROPBOX",
         "ckbDropbox_click"},
        {OBLCloudStoreManager::GoogleDrive, "Google Drive", "GoogleDrive_InMusic", "GoogleDrivePath_InMusic",
         "MEDIA_CATEGORY_GOOGLEDRIVE", "ckbGoogleDriveBox_click"},
        {OBLCloudStoreManager::OneDrive, "OneDrive", "OneDrive_InMusic", "OneDrivePath_InMusic",
         "MEDIA_CATEGORY_SKYDRIVE", "ckbSkyDriveBox_click"},
    };
    return boxes;
}
