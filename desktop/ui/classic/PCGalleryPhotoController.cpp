#include "PCGalleryPhotoController.h"

#include "DCImageUtility.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLEventMapPool.h"
#include "OBLError.h"
#include "OBLImageFile.h"
#include "OBLLocalization.h"
#include "OBLPhotoMetadata.h"
#include "PCComboButton.h"
#include "PCContentsArrayController.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCGallerySlideshow.h"
#include "MessageBody.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCContentsViewController.h"
#include "PCDeviceMgr.h"
#include "PCGroupTileViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCPopupMenu.h"
#include "PCQUOVAExtractor.h"
#include "PCQuovaToolbarViewController.h"
#include "PCQuovaVideoController.h"
#include "PCSyncDevice.h"
#include "PCMapPool.h"
#include "PCContentsArray.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaResult.h"
#include "PCMediaSelectionCenter.h"
#include "PCStdButton.h"
#include "PCTextColours.h"
#include "PCUpdateMedia.h"
#include "PPCropTool.h"
#include "PPImage.h"
#include "PPImageIOImage.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QAction>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QOpenGLContext>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int photoStripItemSide = 80;
constexpr qint64 photoGalleryType = 1;
constexpr qint64 photoChangeKind = 3;
constexpr int photoStripThumbnail = 1;
constexpr qint64 photoVideoType = 2;
constexpr int photoQuovaButtonSide = 29;
constexpr std::chrono::milliseconds photoStepDelay(10);
constexpr std::chrono::milliseconds photoQuovaStartDelay(200);

bool photoHasBurst(const PCGalleryContent& item)
{
    return item.burstFiles().has_value() && !item.burstFiles()->isEmpty();
}

bool photoHasQuova(const PCGalleryContent& item)
{
    return item.quovaFiles().has_value() && !item.quovaFiles()->isEmpty();
}

// The first highlight file that is a video with a path; null when none is.
PCGalleryContentPtr photoQuovaVideoOf(const PCGalleryContent& item)
{
    if (!item.quovaFiles())
        return nullptr;
    for (const PCGalleryContentPtr& file : *item.quovaFiles())
        if (file && file->galleryType() == photoVideoType && !file->galleryPath().isEmpty())
            return file;
    return nullptr;
}

QVariantMap photoShotEntry(const PCGalleryContent& shot)
{
    return {{QStringLiteral("PC_Media_ID"), shot.gallaryID()}, {QStringLiteral("PC_Media_Path"), shot.galleryPath()}};
}

// The number a notification carries: the player posts plain ints, the
// pages numbers in variants.
std::optional<int> photoNumberOf(const std::any& object)
{
    if (const auto* value = std::any_cast<int>(&object))
        return *value;
    if (const auto* value = std::any_cast<QVariant>(&object)) {
        bool ok = false;
        const int number = value->toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

int photoMessageBox(const char* title, int style, const char* body)
{
    return QVMessageBox::sharedQVMessageBox()->messageBox(
        OBLLocalization::localizedString(QString::fromLatin1(title)), style,
        OBLLocalization::localizedString(QString::fromLatin1(body)), QString::fromLatin1(body));
}

QString photoText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

const QColor photoDetailGrey = PCTextColours::grey();

QLabel* photoDetailLine(QWidget* parent, QVBoxLayout* layout, const QColor& colour)
{
    auto* line = new QLabel(parent);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    layout->addWidget(line);
    return line;
}

PCHoverButton* photoArrowButton(QWidget* parent, const QString& side)
{
    auto* button = new PCHoverButton(parent);
    button->setHoverImage(imageNamed_2(QStringLiteral("icon_%1_hover").arg(side)));
    button->setNormalImage(imageNamed_2(QStringLiteral("icon_%1_normal").arg(side)));
    button->setDownImage(imageNamed_2(QStringLiteral("icon_%1_push").arg(side)));
    button->setDisableImage(imageNamed_2(QStringLiteral("icon_%1_disable").arg(side)));
    button->setImage(button->normalImage());
    button->setFixedSize(40, 40);
    return button;
}

// The writer's name for a photo's own format: what its bytes are, else what
// its name says. Empty for a format no writer here can produce.
QByteArray photoOwnFormatOf(const QString& path)
{
    QByteArray format = OBLImageFile::formatOf(path);
    if (format.isEmpty())
        format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    return QImageWriter::supportedImageFormats().contains(format) ? format : QByteArray();
}

// The gallery records of change records, read back from the store where
// the merge needs their fields; a record gone from the store keeps its ID.
QList<PCMediaFilePtr> photoGalleryRecordsOf(const QVariantList& changes, bool readBack)
{
    QList<PCMediaFilePtr> records;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (!change || change->mediaType() != photoChangeKind)
            continue;
        PCMediaFilePtr record;
        if (readBack) {
            const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                      VLPredicate::equal(QStringLiteral("mediaID"), change->mediaID()));
            if (!found.isEmpty())
                record = found.first();
        }
        if (!record) {
            record = std::make_shared<PCMediaFile>();
            record->setMediaID(change->mediaID());
        }
        records.append(record);
    }
    return records;
}

void photoRemoveAt(PCGalleryContentList& items, const QSet<qsizetype>& indexes)
{
    QList<qsizetype> rows(indexes.cbegin(), indexes.cend());
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const qsizetype row : rows)
        if (row >= 0 && row < items.size())
            items.removeAt(row);
}

} // namespace

namespace {

bool photoViewerCanDraw()
{
    static const bool canDraw = [] {
        QOpenGLContext context;
        return context.create();
    }();
    return canDraw;
}

} // namespace

// --- Tables -----------------------------------------------------------------------

const QStringList& PCGalleryPhotoController::photoFormatTable()
{
    static const QStringList table{QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("JPEG"),
                                   QStringLiteral("JPG"), QStringLiteral("PNG")};
    return table;
}

const QList<PCGalleryPhotoController::CropRatio>& PCGalleryPhotoController::cropRatioTable()
{
    static const QList<CropRatio> table{{0, 0}, {2, 2},  {2, 3},     {3, 5}, {4, 3},
                                        {5, 7}, {8, 10}, {210, 297}, {16, 9}};
    return table;
}

QString PCGalleryPhotoController::sizeText(qint64 bytes)
{
    if (bytes > 1'048'575)
        return QString::asprintf("%.2f MB", double(bytes) / 1'048'576.0);
    if (bytes > 1'023)
        return QString::asprintf("%.2f KB", double(bytes) / 1'024.0);
    return QString::asprintf("%lld bytes", static_cast<long long>(bytes));
}

// --- Life cycle -------------------------------------------------------------------

PCGalleryPhotoController::PCGalleryPhotoController()
    : m_imageArrayController(std::make_unique<PCContentsArrayController>())
{
    observeNotifications();
    connect(m_imageArrayController->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionIndexesChanged(); });
}

PCGalleryPhotoController::~PCGalleryPhotoController()
{
    clearObject();
    joinLoader();
}

void PCGalleryPhotoController::observeAimed(const char* name, void (PCGalleryPhotoController::*handler)())
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers.append(center->addObserver(
        QString::fromLatin1(name),
        [this, handler](const OBLNotification& notification) {
            const auto* owner = std::any_cast<QString>(&notification.object());
            if (owner && !m_superClassName.isEmpty() && *owner == m_superClassName)
                (this->*handler)();
        },
        OBLNotificationCenter::Delivery::MainThread));
}

void PCGalleryPhotoController::observeNotifications()
{
    observeAimed(PC_NOTIFICATIONROTATELEFT, &PCGalleryPhotoController::rotateLeftAction);
    observeAimed(PC_NOTIFICATIONROTATERIGHT, &PCGalleryPhotoController::rotateRightAction);
    observeAimed(PC_NOTIFICATIONDETAIL, &PCGalleryPhotoController::detailAction);
    observeAimed(PC_NOTIFICATIONCROP, &PCGalleryPhotoController::startCrop);
    observeAimed(PC_NOTIFICATIONDELETE, &PCGalleryPhotoController::fileDeleteAction);
    observeAimed(PC_NOTIFICATION_SHOWQUOVA, &PCGalleryPhotoController::quovaVideoReplay);
    observeAimed(PC_NOTIFICATION_SAVE_CURRENT_QUOVAFILE, &PCGalleryPhotoController::saveCurrentQuovaFile);
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto plain = [&](const char* name, void (PCGalleryPhotoController::*handler)()) {
        m_observers.append(center->addObserver(
            QString::fromLatin1(name), [this, handler](const OBLNotification&) { (this->*handler)(); },
            OBLNotificationCenter::Delivery::MainThread));
    };
    plain(PC_NOTIFICATION_THUMB, &PCGalleryPhotoController::bestShot);
    plain(PC_NOTIFICATION_CHANGE_COVER, &PCGalleryPhotoController::changeCover);
    plain(PC_NOTIFICATION_GALLERY_INDICATOR_ACTION, &PCGalleryPhotoController::indicatorAction);
    plain(PC_NOTIFICATION_QUOVA_BUTTON, &PCGalleryPhotoController::exitQuova);
    m_observers.append(center->addObserver(
        QStringLiteral("PC_NOTIFICATION_GALLERY_PREVIEWITEM_SELECTED"),
        [this](const OBLNotification& notification) {
            const auto* content = std::any_cast<PCGalleryContentPtr>(&notification.object());
            if (!content || !m_shownItems.contains(*content))
                return;
            m_selectedContent = *content;
            OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
                QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_STATE),
                QVariant(m_selectedContent->galleryMapStatus() == 1 ? 1 : 0)));
        },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE),
        [this](const OBLNotification& notification) {
            if (const std::optional<int> value = photoNumberOf(notification.object()))
                m_isQuovaPlaying = *value;
        },
        OBLNotificationCenter::Delivery::MainThread));
}

void PCGalleryPhotoController::clearObject()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::exchange(m_observers, {}))
        center->removeObserver(id);
    m_gallerySlideshow.reset();
    m_superClassName.clear();
    m_selectPicIndexPath.clear();
    if (isLoading())
        stopQueryThread();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
    delete m_quovaButtonWindow.data();
    hideQuovaVideoView();
    m_groupContent.reset();
    m_backArray.clear();
    m_selectedContent.reset();
    m_lastContextMenu.reset();
}

void PCGalleryPhotoController::deactivate()
{
    clearObject();
    PCMediaViewController::deactivate();
}

void PCGalleryPhotoController::updateBackState(int state)
{
    PCMediaViewController::updateBackState(state);
}

void PCGalleryPhotoController::activate()
{
    PCMediaViewController::activate();
    if (m_imageCollectionView)
        m_imageCollectionView->setFocus();
    if (m_selectedContent && photoHasQuova(*m_selectedContent)) {
        setQuovaButtonWindow();
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_ACTIVE));
    }
    if (m_contentType == 3) {
        updateWholeMapStatus();
    } else if (m_contentType == 0 || m_contentType == 1) {
        if (activateStatus() == 1) {
            qsizetype shown = index();
            if (shown < 0 || shown >= m_backArray.size())
                shown = 0;
            if (m_isBurstFiles && m_backIndex < quint64(m_backArray.size())
                && photoHasBurst(*m_backArray.at(qsizetype(m_backIndex)))) {
                loadContentsBurstFiles(*m_backArray.at(qsizetype(m_backIndex))->burstFiles(), index() < 0 ? 0 : index());
            } else if (!m_backArray.isEmpty()) {
                loadContents(m_backArray, shown);
            } else {
                m_isImageDirty = false;
                if (m_photoDelegate) {
                    m_photoDelegate->UpdateState(1);
                    undo();
                }
            }
        }
    } else {
        return;
    }
    m_contentType = 2;
}

// --- Set-up -----------------------------------------------------------------------

std::unique_ptr<QWidget> PCGalleryPhotoController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(800, 600);

    // Without OpenGL (the offscreen platform) a shown viewer would take the
    // whole window down at its first flush: the viewer then lives outside
    // the window, still holding, turning and cropping the photo.
    if (photoViewerCanDraw()) {
        m_editingImageView = new PPImageView(view.get());
    } else {
        m_detachedImageView = std::make_unique<PPImageView>();
        m_editingImageView = m_detachedImageView.get();
    }
    m_editingImageView->setBackgroundColor(Qt::white);
    m_editingImageView->setContextMenuDelegate(this);
    m_editingImageView->installEventFilter(this);

    m_perviousButn = photoArrowButton(view.get(), QStringLiteral("left"));
    m_nextButn = photoArrowButton(view.get(), QStringLiteral("right"));
    connect(m_perviousButn, &QAbstractButton::clicked, this, [this] { previous(); });
    connect(m_nextButn, &QAbstractButton::clicked, this, [this] { next(); });

    m_burstButton = new PCHoverButton(view.get());
    m_burstButton->setHoverImage(imageNamed_2(QStringLiteral("burst-ico_hover")));
    m_burstButton->setNormalImage(imageNamed_2(QStringLiteral("burst-icon")));
    m_burstButton->setImage(m_burstButton->normalImage());
    m_burstButton->setToolTip(photoText("Tips_For_Entercontinuousshot"));
    m_burstButton->setFixedSize(30, 30);
    auto* close = new PCStdButton(view.get());
    close->setText(photoText("Done"));
    m_closeButton = close;
    connect(m_burstButton, &QAbstractButton::clicked, this, [this] { onBurstAction(); });
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { onCloseAction(); });

    // The highlight button floats over the viewer's corner; placed but
    // invisible (alpha 0) until the player asks for it.
    m_quovaButtonWindow = new QWidget(view.get());
    m_quovaButtonWindow->setObjectName(QStringLiteral("quovaButtonWindow"));
    m_quovaButtonWindow->setAttribute(Qt::WA_TranslucentBackground);
    m_quovaButtonWindow->resize(photoQuovaButtonSide, photoQuovaButtonSide);
    auto* quovaButton = new PCHoverButton(m_quovaButtonWindow);
    quovaButton->setHoverImage(imageNamed_2(QStringLiteral("quova_hover")));
    quovaButton->setNormalImage(imageNamed_2(QStringLiteral("quova_normal")));
    quovaButton->setImage(quovaButton->normalImage());
    quovaButton->setGeometry(0, 0, photoQuovaButtonSide, photoQuovaButtonSide);
    connect(quovaButton, &QAbstractButton::clicked, this, [this] { quovaVideoReplay(); });
    m_quovaButtonWindow->hide();

    m_imageCollectionView = new DCCollectionView(view.get());
    QPalette palette = m_imageCollectionView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_imageCollectionView->setPalette(palette);
    m_imageCollectionView->setCollectionDelegate(this);
    m_imageCollectionView->setViewCtrl(this);
    m_imageCollectionView->setScrollView(m_imageCollectionView);
    m_imageCollectionView->setFlow(QListView::LeftToRight);
    m_imageCollectionView->setWrapping(false);
    m_imageCollectionView->setFixedHeight(photoStripItemSide + 4);

    // The detail and crop panels float over the viewer's right side.
    m_detailView = new QWidget(view.get());
    m_detailView->setAutoFillBackground(true);
    auto* details = new QVBoxLayout(m_detailView);
    auto* detailTitle = photoDetailLine(m_detailView, details, Qt::black);
    detailTitle->setText(photoText("CONCTROL_DETAILVIEW_TITLE_DETAIL"));
    m_detailDateField = photoDetailLine(m_detailView, details, photoDetailGrey);
    m_detailNameField = photoDetailLine(m_detailView, details, photoDetailGrey);
    m_detailResField = photoDetailLine(m_detailView, details, photoDetailGrey);
    m_detailSizeField = photoDetailLine(m_detailView, details, photoDetailGrey);
    m_detailFormatField = photoDetailLine(m_detailView, details, photoDetailGrey);
    auto* closeDetailButton = new PCStdButton(m_detailView);
    closeDetailButton->setText(photoText("Done"));
    connect(closeDetailButton, &QAbstractButton::clicked, this, [this] { closeDetail(); });
    details->addWidget(closeDetailButton);

    m_cropView = new QWidget(view.get());
    m_cropView->setAutoFillBackground(true);
    auto* crop = new QVBoxLayout(m_cropView);
    photoDetailLine(m_cropView, crop, Qt::black)->setText(photoText("RightMenu_Crop"));
    m_cropRatioCombo = new PCComboButton(m_cropView);
    m_cropRatioCombo->addItemWithObjectValue(photoText("IDS_EditPhoto_Custom"));
    for (const char* ratio : {"2 X 2", "2 X 3", "3 X 5", "4 X 3", "5 X 7", "8 X 10", "A4", "16 X 9"})
        m_cropRatioCombo->addItemWithObjectValue(QString::fromLatin1(ratio));
    m_cropRatioCombo->selectItemAtIndex(0);
    m_cropRatioCombo->setAction([this](PCComboButton*) { cropRatio(); }, this);
    crop->addWidget(m_cropRatioCombo);
    auto* cropButtons = new QHBoxLayout;
    m_applyCropButn = new PCStdButton(m_cropView);
    m_applyCropButn->setText(photoText("OK"));
    m_cancelCropButn = new PCStdButton(m_cropView);
    m_cancelCropButn->setText(photoText("Cancel"));
    cropButtons->addWidget(m_applyCropButn);
    cropButtons->addWidget(m_cancelCropButn);
    crop->addLayout(cropButtons);
    connect(m_applyCropButn, &QAbstractButton::clicked, this, [this] { applyCrop(); });
    connect(m_cancelCropButn, &QAbstractButton::clicked, this, [this] { cancelCrop(); });
    m_cropView->hide();
    m_detailView->hide();

    auto* row = new QHBoxLayout;
    // Aligned, so that the buttons' fixed size does not cap the row's height.
    row->addWidget(m_perviousButn, 0, Qt::AlignVCenter);
    if (m_detachedImageView)
        row->addStretch(1);
    else
        row->addWidget(m_editingImageView, 1);
    row->addWidget(m_nextButn, 0, Qt::AlignVCenter);
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_burstButton, 0, Qt::AlignVCenter);
    strip->addWidget(m_imageCollectionView, 1);
    strip->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row, 1);
    layout->addLayout(strip);
    m_detailView->setGeometry(560, 20, 220, 170);
    m_cropView->setGeometry(560, 20, 220, 110);
    m_detailView->raise();
    m_cropView->raise();

    reloadStrip();
    updateButn(index() < 0 ? 0 : index());
    return view;
}

// --- Loading and the strip --------------------------------------------------------

void PCGalleryPhotoController::loadContents(PCGalleryContentList contents, qsizetype index)
{
    PCLogControl::outputLog("PCGalleryPhotoController loadContents index:%d", int(index));
    m_isBurstFiles = false;
    if (contents != m_backArray)
        m_backArray = std::move(contents);
    if (index == -1)
        index = 0;
    loadContentsInternal(m_backArray, index);
    if (index >= 0 && index < m_backArray.size())
        updateImage(m_backArray.at(index)->galleryPath());
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERY_THUMB_STATE), QVariant(false)));
}

void PCGalleryPhotoController::updateContents(PCGalleryContentList contents)
{
    m_backArray = std::move(contents);
}

void PCGalleryPhotoController::loadContentsInternal(const PCGalleryContentList& contents, qsizetype index)
{
    PCLogControl::outputLog("PCGalleryPhotoController loadContentsInternal index:%d", int(index));
    // The strip's items change under the loader: it ends first.
    if (isLoading())
        stopQueryThread();
    joinLoader();
    m_imageArrayController->setFilterPredicate(std::nullopt);
    m_disableSelectionTrack = true;
    m_imageArrayController->setContent(contents);
    m_disableSelectionTrack = false;
    reloadStrip();
    if (selectionIndexes() != std::set<qint64>{index})
        setSelectionIndexes({index});
    scrollStripTo(index);
    updateButn(index);

    startLoader();
    m_hops.later([this, index] { selectIndex(index); });
}

void PCGalleryPhotoController::startLoader()
{
    if (isLoading())
        stopQueryThread();
    joinLoader();
    QList<std::pair<QString, PCGalleryContentPtr>> pending;
    for (const PCGalleryContentPtr& item : arrangedObjects())
        if (item && item->galleryThumbnail().isNull())
            pending.append({item->gallaryID(), item});
    m_stopLoading.store(false);
    {
        const std::scoped_lock lock(m_conditionLock);
        m_isLoading = true;
    }
    m_loader = std::thread([this, pending = std::move(pending)] { updateThumbnail(pending); });
}

PCGalleryContentList PCGalleryPhotoController::arrangedObjects() const
{
    return m_imageArrayController->arrangedObjects();
}

std::set<qint64> PCGalleryPhotoController::selectionIndexes() const
{
    return m_imageArrayController->selectionIndexes();
}

void PCGalleryPhotoController::setSelectionIndexes(const std::set<qint64>& indexes)
{
    m_imageArrayController->setSelectionIndexes(indexes);
    // Avoids an empty selection, as the strip's controller does.
    if (m_imageArrayController->selectionIndexes().empty() && m_imageArrayController->rowCount() > 0)
        m_imageArrayController->setSelectionIndexes({0});
}

qsizetype PCGalleryPhotoController::index() const
{
    const std::set<qint64> indexes = selectionIndexes();
    return indexes.empty() ? -1 : qsizetype(*indexes.begin());
}

void PCGalleryPhotoController::reloadStrip()
{
    m_shownItems = arrangedObjects();
    if (!m_imageCollectionView)
        return;
    QVariantList items;
    for (qsizetype i = 0; i < m_shownItems.size(); ++i)
        items.append(QVariant::fromValue(i));
    m_syncingStrip = true;
    m_imageCollectionView->reloadDataWithItems(items, {}, false);
    m_syncingStrip = false;
    syncStripSelection();
}

void PCGalleryPhotoController::syncStripSelection()
{
    if (!m_imageCollectionView)
        return;
    const std::set<qint64> indexes = selectionIndexes();
    m_syncingStrip = true;
    m_imageCollectionView->selectItemsAtIndexes(QList<int>(indexes.cbegin(), indexes.cend()));
    for (int i = 0; i < m_shownItems.size(); ++i) {
        auto* item = qobject_cast<PCContentViewItem*>(m_imageCollectionView->viewControllerForItem(i));
        if (item && item->isSelected() != bool(indexes.count(i)))
            item->setSelected(indexes.count(i));
    }
    m_syncingStrip = false;
}

void PCGalleryPhotoController::scrollStripTo(qint64 index)
{
    if (m_imageCollectionView && index >= 0 && index < m_shownItems.size())
        m_imageCollectionView->scrollToPointPosition(QPointF(photoStripItemSide * index, 0));
}

std::shared_ptr<OBLViewController> PCGalleryPhotoController::collectionViewNewItemViewController(DCCollectionView*)
{
    // The shots of a burst are items of their own kind.
    std::shared_ptr<PCContentViewItemPreview> item;
    if (m_isBurstFiles)
        item = OBLViewController::make<PCContentViewItemBurstPreview>();
    else
        item = OBLViewController::make<PCContentViewItemPreview>();
    item->setContentViewPreviewItemDelegate(this);
    return item;
}

void PCGalleryPhotoController::collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index)
{
    auto* item = qobject_cast<PCContentViewItemPreview*>(controller);
    if (!item || index < 0 || index >= m_shownItems.size())
        return;
    item->setContentViewPreviewItemDelegate(this);
    item->setRepresentedObject(m_shownItems.at(index));
    item->view();
    const bool selected = m_imageArrayController->selectionModel()->isRowSelected(index);
    if (item->isSelected() != selected) {
        m_syncingStrip = true;
        item->setSelected(selected);
        m_syncingStrip = false;
    }
}

void PCGalleryPhotoController::collectionViewSelectionChanged(DCCollectionView*)
{
    if (m_syncingStrip || !m_imageCollectionView)
        return;
    std::set<qint64> indexes;
    for (const int row : m_imageCollectionView->selectionIndexes())
        indexes.insert(row);
    if (!indexes.empty())
        setSelectionIndexes(indexes);
}

bool PCGalleryPhotoController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    bool handled = false;
    for (QKeyEvent* event : events)
        if (event && collectionViewKeyDown(*event)) {
            // The strip must not move the selection a second time.
            event->setAccepted(true);
            handled = true;
        }
    return handled;
}

bool PCGalleryPhotoController::collectionViewKeyDown(const QKeyEvent& event)
{
    const std::set<qint64> indexes = selectionIndexes();
    const qint64 count = m_imageArrayController->rowCount();
    if (indexes.empty() || count == 0)
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (*indexes.begin() == 0) {
            setSelectionIndexes({count - 1});
            return true;
        }
        return false;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (*indexes.rbegin() == count - 1) {
            setSelectionIndexes({0});
            return true;
        }
        return false;
    default:
        return false;
    }
}

void PCGalleryPhotoController::selectionIndexesChanged()
{
    syncStripSelection();
    if (m_disableSelectionTrack)
        return;
    const PCGalleryContentList items = arrangedObjects();
    const std::set<qint64> indexes = selectionIndexes();
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (indexes.empty()) {
        if (isActive() && center->count() > 0 && center->firstMediaIndex() >= 0
            && center->firstMediaIndex() < items.size())
            setSelectionIndexes({center->firstMediaIndex()});
        else
            center->clearSelection();
        updateDetail();
        return;
    }
    qint64 selected = *indexes.begin();
    if (selected < 0 || selected >= items.size())
        selected = 0;
    if (items.isEmpty())
        return;
    const PCGalleryContentPtr item = items.at(selected);
    const bool burst = item->burstFiles().has_value() && !item->burstFiles()->isEmpty();
    PCLogControl::outputLog("PCGalleryPhotoController selection mediaID:%s mediaPath:%s isBurst:%s",
                            qUtf8Printable(item->gallaryID()), qUtf8Printable(item->galleryPath()),
                            burst ? "YES" : "NO");
    if (m_isQuovaPlaying == 0 && item->galleryPath() == m_selectPicIndexPath)
        return;
    if (m_selectPicIndex == selected && item->galleryPath() == m_selectPicIndexPath && burst == m_isBurstSelected) {
        PCLogControl::outputLog("PCGalleryPhotoController observe imageArrayController.selectionIndexes returned");
        return;
    }
    hideQuovaVideoView();
    if (m_editingImageView && !m_detachedImageView)
        m_editingImageView->show();
    selectIndex(selected);
    if (!m_fileNotFound && isEventGroup())
        later([this, selected] { foundMeidaInFinder(selected); });
    // Asked before the new photo replaces the edited one: the question
    // saves or drops the edit of the photo still in the viewer.
    checkDirtyImage();
    center->updateSelectedMedia(items, indexes);
    if (item->galleryType() != photoGalleryType)
        return;
    if (m_editingImageView && m_editingImageView->tool())
        cancelCrop();
    m_selectPicIndexPath = item->galleryPath();
    m_selectPicIndex = int(selected);
    m_isBurstSelected = burst;
    updateImage(item->galleryPath());
    updateButn(selected);
    updateDetail();
}

void PCGalleryPhotoController::selectIndex(qint64 index)
{
    if (m_editingImageView && !m_detachedImageView)
        m_editingImageView->show();
    const PCGalleryContentList items = arrangedObjects();
    if (items.isEmpty() || index < 0 || index >= items.size())
        return;
    if (selectionIndexes() != std::set<qint64>{index})
        setSelectionIndexes({index});
    m_selectedContent = items.at(index);
    const auto center = OBLNotificationCenter::defaultCenter();
    setQuovaButtonAlpha(0);
    const PCGalleryContentPtr item = items.at(index);
    m_selectedContent = item;
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_STATE),
                                       QVariant(item->galleryMapStatus() == 1 ? 1 : 0)));
    if (!photoHasBurst(*item)) {
        const PCGalleryContentPtr video = photoQuovaVideoOf(*item);
        const bool hasFrames = video && PCQUOVAExtractor(video->galleryPath()).frameCount() > 0;
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE),
                                           QVariant(QVariantList{photoHasQuova(*item), hasFrames})));
    }
    scrollStripTo(index);
    if (photoHasQuova(*item)) {
        setQuovaButtonWindow();
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA), m_superClassName + QStringLiteral("-1")));
        quovaVideoReplay();
        return;
    }
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA), m_superClassName + QStringLiteral("-0")));
    setQuovaButtonAlpha(0);
    hideQuovaVideoView();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE), QVariant(1)));
    center->post(QString::fromLatin1(PC_NOTIFICATION_SELECT_NONQUOVA));
}

void PCGalleryPhotoController::next()
{
    const std::set<qint64> indexes = selectionIndexes();
    PCLogControl::outputLog("PCGalleryPhotoController next index:%d", indexes.empty() ? -1 : int(*indexes.begin()));
    if (indexes.empty())
        return;
    const qint64 current = *indexes.begin();
    const qint64 count = m_imageArrayController->rowCount();
    if (current < count - 1) {
        setSelectionIndexes({current + 1});
        scrollStripTo(current + 1);
        return;
    }
    if (count == 1)
        checkDirtyImage();
    setSelectionIndexes({0});
    scrollStripTo(0);
}

void PCGalleryPhotoController::previous()
{
    const std::set<qint64> indexes = selectionIndexes();
    PCLogControl::outputLog("PCGalleryPhotoController previous index:%d",
                            indexes.empty() ? -1 : int(*indexes.begin()));
    if (indexes.empty())
        return;
    const qint64 current = *indexes.begin();
    const qint64 count = m_imageArrayController->rowCount();
    if (current == 0) {
        if (count == 1)
            checkDirtyImage();
        setSelectionIndexes({count - 1});
        scrollStripTo(count - 1);
        return;
    }
    setSelectionIndexes({current - 1});
    scrollStripTo(current - 1);
}

void PCGalleryPhotoController::updateButn(qint64 index)
{
    if (!m_nextButn)
        return;
    const PCGalleryContentList items = arrangedObjects();
    const bool single = items.size() == 1;
    m_nextButn->setVisible(!single);
    m_perviousButn->setVisible(!single);
    if (items.isEmpty()) {
        m_burstButton->hide();
        m_closeButton->hide();
        return;
    }
    if (m_isBurstFiles) {
        m_burstButton->hide();
        m_closeButton->show();
        return;
    }
    const PCGalleryContentPtr item = index >= 0 && index < items.size() ? items.at(index) : nullptr;
    m_burstButton->setVisible(item && item->burstFiles().has_value() && !item->burstFiles()->isEmpty());
    m_closeButton->hide();
}

void PCGalleryPhotoController::undo()
{
    if (m_photoDelegate)
        m_photoDelegate->showViewGroupController();
}

void PCGalleryPhotoController::slideshow()
{
    // Every item of the strip, from the one shown.
    if (!m_gallerySlideshow)
        m_gallerySlideshow = std::make_unique<PCGallerySlideshow>();
    const qsizetype shown = index();
    m_gallerySlideshow->startSlideshow(arrangedObjects(), shown < 0 ? 0 : shown);
}

// --- Thumbnails -------------------------------------------------------------------

bool PCGalleryPhotoController::isLoading() const
{
    const std::scoped_lock lock(m_conditionLock);
    return m_isLoading;
}

void PCGalleryPhotoController::stopQueryThread()
{
    m_stopLoading.store(true);
    std::unique_lock lock(m_conditionLock);
    m_condition.wait(lock, [this] { return !m_isLoading; });
}

void PCGalleryPhotoController::joinLoader()
{
    if (m_loader.joinable())
        m_loader.join();
}

void PCGalleryPhotoController::updateThumbnail(const QList<std::pair<QString, PCGalleryContentPtr>>& items)
{
    PCLogControl::outputLog("PCGalleryPhotoController updateTumbnail enter");
    try {
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        for (const auto& [mediaID, item] : items) {
            if (m_stopLoading.load())
                break;
            QImage picture = cache->queryThumbnailByMediaUUID(mediaID, photoStripThumbnail, 0, nullptr, {});
            if (picture.isNull())
                continue;
            // Bound to the page: a picture still queued when it goes is
            // dropped with it.
            m_hops.onMainThread([this, item, picture = std::move(picture)] {
                if (!item->galleryThumbnail().isNull())
                    return;
                item->setGalleryThumbnail(picture);
                thumbnailUpdated(item);
            });
        }
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("Update Thumbnail Exception:%s", exception.what());
    }
    {
        const std::scoped_lock lock(m_conditionLock);
        m_isLoading = false;
        m_condition.notify_all();
    }
    PCLogControl::outputLog("PCGalleryPhotoController updateTumbnail exit");
}

void PCGalleryPhotoController::thumbnailUpdated(const PCGalleryContentPtr& item)
{
    if (!m_imageCollectionView)
        return;
    const qsizetype row = m_shownItems.indexOf(item);
    if (row < 0)
        return;
    auto* shown = qobject_cast<PCContentViewItem*>(m_imageCollectionView->viewControllerForItem(int(row)));
    if (shown && shown->representedObject() == item)
        shown->setRepresentedObject(item);
}

// --- The viewer and the details ---------------------------------------------------

void PCGalleryPhotoController::setImage(std::shared_ptr<PPImage> image)
{
    if (!m_editingImageView)
        return;
    if (image)
        image->setFrame(0);
    m_editingImageView->setTool(nullptr);
    m_editingImageView->setImage(std::move(image));
    m_editingImageView->zoomToFit();
}

void PCGalleryPhotoController::updateImage(const QString& path)
{
    PCLogControl::outputLog("PCGalleryPhotoController updateImage");
    std::shared_ptr<PPImage> image = PPImageIOImage::initWithFile(path);
    // A file that gives no picture leaves the viewer empty.
    if (image && image->width() <= 0)
        image.reset();
    setImage(std::move(image));
    updateRes();
    m_isImageDirty = false;
}

void PCGalleryPhotoController::updateRes()
{
    if (!m_detailResField)
        return;
    PPImage* image = m_editingImageView ? m_editingImageView->image() : nullptr;
    if (!image) {
        m_detailResField->clear();
        return;
    }
    m_detailResField->setText(QStringLiteral("%1 %2 X %3")
                                  .arg(photoText("CONCTROL_DETAILVIEW_RESOLUTION"))
                                  .arg(image->width())
                                  .arg(image->height()));
}

void PCGalleryPhotoController::updateSize(const QString& path)
{
    const QFileInfo info(path);
    if (!m_detailSizeField || !info.exists())
        return;
    m_detailSizeField->setText(QStringLiteral("%1 %2").arg(photoText("CONCTROL_DETAILVIEW_SIZE"), sizeText(info.size())));
}

void PCGalleryPhotoController::updateDetail()
{
    if (!m_detailDateField)
        return;
    const PCGalleryContentList items = arrangedObjects();
    const qsizetype selected = index();
    if (selected < 0 || selected >= items.size()) {
        for (QLabel* line : {m_detailDateField, m_detailNameField, m_detailResField, m_detailSizeField,
                             m_detailFormatField})
            line->clear();
        return;
    }
    const PCGalleryContentPtr& item = items.at(selected);
    const QDate date = QDateTime::fromSecsSinceEpoch(qint64(item->galleryDate())).date();
    m_detailDateField->setText(QLocale().toString(date, QLocale::LongFormat));
    m_detailNameField->setText(item->galleryName());
    updateSize(item->galleryPath());
    const QString extension = QFileInfo(item->galleryPath()).suffix();
    const QStringList& formats = photoFormatTable();
    const auto match = std::find_if(formats.cbegin(), formats.cend(), [&](const QString& name) {
        return name.compare(extension, Qt::CaseInsensitive) == 0;
    });
    // A format the table does not know clears the line: the previous
    // photo's format would otherwise stand beside this photo's name.
    if (match == formats.cend())
        m_detailFormatField->clear();
    else
        m_detailFormatField->setText(QStringLiteral("%1 %2").arg(photoText("CONCTROL_DETAILVIEW_FORMAT"), *match));
}

bool PCGalleryPhotoController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        windowDidResize();
    // A new frame of the viewer fits the photo to it.
    if (watched == m_editingImageView && event->type() == QEvent::Resize && m_editingImageView->image())
        m_editingImageView->zoomToFit();
    return PCMediaViewController::eventFilter(watched, event);
}

void PCGalleryPhotoController::ShowView()
{
    if (m_userTryDirty && activateStatus() == 1 && !m_selectPicIndexPath.isEmpty())
        updateImage(m_selectPicIndexPath);
}

void PCGalleryPhotoController::ViewWillHidden()
{
    if (m_detailView && m_detailView->isVisibleTo(view()))
        closeDetail();
    disQuovaViewController();
    disQuovaTimer();
}

void PCGalleryPhotoController::detailAction()
{
    if (m_detailView)
        m_detailView->show();
}

void PCGalleryPhotoController::closeDetail()
{
    PCLogControl::outputLog("PCGalleryPhotoController closeDetail");
    if (m_detailView)
        m_detailView->hide();
}

// --- Editing ----------------------------------------------------------------------

void PCGalleryPhotoController::rotate(bool left)
{
    if (!m_editingImageView || !m_editingImageView->image())
        return;
    if (left)
        m_editingImageView->rotateLeft();
    else
        m_editingImageView->rotateRight();
    updateRes();
    m_isImageDirty = true;
}

void PCGalleryPhotoController::rotateLeftAction()
{
    rotate(true);
}

void PCGalleryPhotoController::rotateRightAction()
{
    rotate(false);
}

void PCGalleryPhotoController::startCrop()
{
    if (!m_editingImageView)
        return;
    if (m_detailView && m_detailView->isVisible())
        m_detailView->hide();
    m_nextButn->hide();
    m_perviousButn->hide();
    m_cropView->show();
    m_cropView->raise();
    auto tool = std::make_shared<PPCropTool>(m_editingImageView);
    m_editingImageView->setTool(tool);
    tool->setCrop(0, 0);
}

void PCGalleryPhotoController::cropAction()
{
    startCrop();
    // Without an object: this page's own observer leaves it to the toolbar.
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONCROP));
}

void PCGalleryPhotoController::cropRatio()
{
    PCLogControl::outputLog("PCGalleryPhotoController cropRatio");
    auto* tool = m_editingImageView ? dynamic_cast<PPCropTool*>(m_editingImageView->tool()) : nullptr;
    const qint64 item = m_cropRatioCombo->indexOfSelectedItem();
    if (!tool || item < 0 || item >= cropRatioTable().size())
        return;
    const CropRatio& ratio = cropRatioTable().at(item);
    tool->setCrop(ratio.mul, ratio.div);
}

void PCGalleryPhotoController::applyCrop()
{
    PCLogControl::outputLog("PCGalleryPhotoController applyCrop");
    auto* tool = m_editingImageView ? dynamic_cast<PPCropTool*>(m_editingImageView->tool()) : nullptr;
    if (!tool)
        return;
    PPImage* image = m_editingImageView->image();
    if (image) {
        const QRectF current = image->croppingRect();
        image->setCroppingRect(QRectF(tool->croppingRect()).translated(current.topLeft()));
        if (image->isCropped()) {
            auto cropped = std::make_shared<PPImageIOImage>(image->filename());
            cropped->loadImage(image->createCGImage());
            m_editingImageView->setImage(nullptr);
            m_editingImageView->setTool(nullptr);
            setImage(std::move(cropped));
            updateRes();
            m_isImageDirty = true;
        }
    }
    m_cropView->hide();
    m_cropRatioCombo->selectItemAtIndex(0);
    m_editingImageView->setTool(nullptr);
    updateButn(0);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONENDCROP));
}

void PCGalleryPhotoController::cancelCrop()
{
    PCLogControl::outputLog("PCGalleryPhotoController cancelCrop");
    if (m_cropView)
        m_cropView->hide();
    if (m_editingImageView)
        m_editingImageView->setTool(nullptr);
    if (m_cropRatioCombo)
        m_cropRatioCombo->selectItemAtIndex(0);
    updateButn(0);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONENDCROP));
}

void PCGalleryPhotoController::checkDirtyImage()
{
    if (!m_isImageDirty || !m_editingImageView || !m_editingImageView->image() || m_isShowSaveChange)
        return;
    m_isShowSaveChange = true;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
        photoText("DIALOGTITLE_SAVEPHOTO"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
        photoText("PHOTO_EDITED_WARN"), QStringLiteral("PHOTO_EDITED_WARN"));
    m_isImageDirty = false;
    // A save that failed, and that the user then let go, leaves the file as
    // it was: the viewer shows the file again, as after a Cancel.
    if (answer != 1 || !saveImage(m_editingImageView->image())) {
        const PCGalleryContentList items = arrangedObjects();
        if (m_selectPicIndex >= 0 && m_selectPicIndex < items.size())
            updateImage(items.at(m_selectPicIndex)->galleryPath());
        m_userTryDirty = true;
    }
    m_isShowSaveChange = false;
    m_isImageDirty = false;
}

// --- Saving -----------------------------------------------------------------------

bool PCGalleryPhotoController::writePhoto(const QImage& picture, const QString& path)
{
    const QByteArray format = photoOwnFormatOf(path);
    if (picture.isNull() || format.isEmpty()) {
        PCLogControl::outputLog("PCGalleryPhotoController saveImage no picture or no writer for %s",
                                qUtf8Printable(path));
        return false;
    }
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (format == "jpeg")
            writer.setQuality(95);
        if (!writer.write(picture)) {
            PCLogControl::outputLog("PCGalleryPhotoController saveImage encode failed: %s",
                                    qUtf8Printable(writer.errorString()));
            return false;
        }
    }
    // The capture date, the place and the camera's notes go with the new
    // pixels; the pixels are upright, so the orientation becomes 1.
    OBLError error;
    OBLPhotoMetadata metadata;
    if (!metadata.readFromFile(path, &error) || !metadata.writeInto(encoded, picture.size(), &error)) {
        PCLogControl::outputLog("PCGalleryPhotoController saveImage metadata of %s: %s", qUtf8Printable(path),
                                qUtf8Printable(error.localizedDescription()));
        return false;
    }
    // A temporary file beside the photo, synced and renamed over it: a
    // failure on the way leaves the photo as it was.
    if (!DCImageUtility::writeContentsToFile(path, encoded, &error)) {
        PCLogControl::outputLog("PCGalleryPhotoController saveImage cannot write %s: %s", qUtf8Printable(path),
                                qUtf8Printable(error.localizedDescription()));
        return false;
    }
    return true;
}

bool PCGalleryPhotoController::saveImage(PPImage* image)
{
    PCLogControl::outputLog("PCGalleryPhotoController saveImage");
    if (!image)
        return false;
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : {1, 0})
        if (const auto held = monitor->mediaMonitorTask(task))
            held->stopMonitor();
    const QString path = image->filename();
    const auto release = qScopeGuard([&] {
        monitor->folderUpdatedByOBL(QFileInfo(path).absolutePath());
        for (const int task : {1, 0})
            if (const auto held = monitor->mediaMonitorTask(task))
                held->resumeMonitor();
    });
    std::optional<QDateTime> oldDate;
    if (m_isBurstFiles)
        oldDate = QFileInfo(path).lastModified();
    // A write that failed (a full disk, a folder that takes no file) left
    // the photo as it was. The user hears of it, and the edit stays until
    // the user chooses: try again (after making room, say) or let it go.
    const QImage picture = image->createCGImage();
    while (!writePhoto(picture, path)) {
        const int again = QVMessageBox::sharedQVMessageBox()->messageBox(
            photoText("DIALOGTITLE_SAVEPHOTO"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
            photoText("IDS_Save_Photo_Failed"), QStringLiteral("IDS_Save_Photo_Failed"));
        if (again != 1)
            return false;
    }

    auto result = std::make_shared<PCMediaResult>();
    processModifyBurst(path, result->updatedArray(), oldDate);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->getManagedObjectContextForCurrentThread();
    const PCMediaFilePtr record = store->updateMediaFile(context, path, true);
    OBLError error;
    if (!record || !store->save(context, &error)) {
        PCLogControl::outputLog("PCGalleryPhotoController saveImage CoreData save error. %s",
                                qUtf8Printable(error.localizedDescription()));
        // The photo is written; only the library did not take the change in.
        QVMessageBox::sharedQVMessageBox()->messageBox(photoText("DIALOGTITLE_SAVEPHOTO"), QVMessageBox::StyleOK,
                                                       photoText("IDS_Save_Photo_Not_Recorded"),
                                                       QStringLiteral("IDS_Save_Photo_Not_Recorded"));
        return true;
    }
    const QString mediaID = record->mediaID().value_or(QString());
    const double date = double(record->mediaDate().value_or(QDateTime()).toSecsSinceEpoch());
    for (const PCDeviceSyncDatabasePtr& database :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray())
        if (database)
            database->updateLocalDevice(date, mediaID);
    result->updatedArray().append(std::make_shared<PCUpdateMedia>(mediaID, photoChangeKind));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED), result));
    return true;
}

namespace {

bool photoSetModificationDate(const QString& path, const QDateTime& date)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.setFileTime(date, QFileDevice::FileModificationTime);
}

} // namespace

void PCGalleryPhotoController::processModifyBurst(const QString& path, QList<PCUpdateMediaPtr>& updatedArray,
                                                  const std::optional<QDateTime>& oldDate)
{
    if (!m_isBurstFiles)
        return;
    QStringList otherPaths;
    bool savedIsCover = false;
    for (const PCGalleryContentPtr& shot : arrangedObjects()) {
        if (!shot)
            continue;
        if (shot->galleryPath().compare(path, Qt::CaseInsensitive) != 0)
            otherPaths.append(shot->galleryPath());
        else
            savedIsCover = shot->isCover();
    }
    if (!savedIsCover) {
        if (oldDate && oldDate->isValid())
            photoSetModificationDate(path, *oldDate);
        return;
    }
    const QDateTime coverDate = QFileInfo(path).lastModified();
    if (!coverDate.isValid())
        return;
    for (const QString& other : std::as_const(otherPaths))
        photoSetModificationDate(other, coverDate);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->getManagedObjectContextForCurrentThread();
    const QList<PCDeviceSyncDatabasePtr> databases =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray();
    for (const QString& other : std::as_const(otherPaths)) {
        const QList<PCMediaFilePtr> found =
            store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaPath"), other));
        if (found.isEmpty())
            continue;
        const QFileInfo shotFile(other);
        if (!shotFile.exists()) {
            PCLogControl::outputLog("processModifyBurst attributesOfItemAtPath:%s error:%s", qUtf8Printable(other),
                                    "no such file");
            break;
        }
        // The shot is read again, then dated as its file now is.
        PCMediaFilePtr record = store->updateMediaFile(context, other);
        if (!record)
            record = found.first();
        const QDateTime date = shotFile.lastModified();
        record->setMediaDate(date);
        record->setMediaMonthYearDate(QLocale(QLocale::English).toString(date, QStringLiteral("MMMM, yyyy")));
        const PCMediaFilePtr updated = store->updateMediaFile(record);
        const PCMediaFilePtr written = updated ? updated : record;
        const QString mediaID = written->mediaID().value_or(QString());
        for (const PCDeviceSyncDatabasePtr& database : databases)
            if (database)
                database->updateLocalDevice(double(date.toSecsSinceEpoch()), mediaID);
        updatedArray.append(std::make_shared<PCUpdateMedia>(mediaID, photoChangeKind));
    }
    OBLError error;
    if (!store->save(context, &error))
        PCLogControl::outputLog("processModifyBurst CoreData save error. %s", qUtf8Printable(error.localizedDescription()));
}

// --- Library changes and phone states ---------------------------------------------

void PCGalleryPhotoController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                           const QVariantList& updated)
{
    const QList<PCMediaFilePtr> addedRecords = photoGalleryRecordsOf(added, true);
    const QList<PCMediaFilePtr> removedRecords = photoGalleryRecordsOf(removed, false);
    const QList<PCMediaFilePtr> updatedRecords = photoGalleryRecordsOf(updated, true);
    if (addedRecords.isEmpty() && removedRecords.isEmpty() && updatedRecords.isEmpty())
        return;
    if (isLoading())
        stopQueryThread();
    joinLoader();
    m_disableSelectionTrack = true;
    const qsizetype selected = index();
    const PCGalleryContentList before = arrangedObjects();
    const QString selectedID = selected >= 0 && selected < before.size() ? before.at(selected)->gallaryID() : QString();
    const qint64 type = m_groupContent ? m_groupContent->groupType() : -1;
    const QString groupID = m_groupContent ? m_groupContent->groupUUID() : QString();

    PCGalleryContentList strip = m_imageArrayController->content();
    if (!removedRecords.isEmpty()) {
        photoRemoveAt(strip, PCContentsArray::getRemovedMedia(removedRecords, strip));
        photoRemoveAt(m_backArray, PCContentsArray::getRemovedMedia(removedRecords, m_backArray));
    }
    bool isUpdated = false;
    if (!updatedRecords.isEmpty()) {
        if (type == PCGroupContent::TypeGalleryEvent) {
            photoRemoveAt(m_backArray, PCContentsArray::updateUpdatedMediaForAlbumTime(updatedRecords, m_backArray,
                                                                                      groupID, true, &isUpdated));
            photoRemoveAt(strip, PCContentsArray::updateUpdatedMediaForAlbumTime(updatedRecords, strip, groupID,
                                                                                false, &isUpdated));
        } else {
            PCContentsArray::updateUpdatedMedia(updatedRecords, m_isBurstFiles ? m_backArray : strip, &isUpdated);
        }
    }
    // In burst mode the strip shows the kept burst's shots as the kept list
    // now has them.
    const auto burstShotsInStrip = [&] {
        if (m_backIndex < quint64(m_backArray.size()) && photoHasBurst(*m_backArray.at(qsizetype(m_backIndex))))
            strip = *m_backArray.at(qsizetype(m_backIndex))->burstFiles();
    };
    if (!addedRecords.isEmpty() && m_groupContent) {
        bool isAdded = false;
        if (type == PCGroupContent::TypeGalleryEvent) {
            if (m_isBurstFiles) {
                PCContentsArray::updateAddedMediaForAlbumTime(addedRecords, m_backArray, groupID, &isAdded, true);
                burstShotsInStrip();
            } else {
                const QString groupName = m_groupContent->groupName();
                PCContentsArray::updateAddedMediaForAlbumTime(addedRecords, m_backArray, groupName, &isAdded, true);
                PCContentsArray::updateAddedMediaForAlbumTime(addedRecords, strip, groupName, &isAdded, true);
            }
        } else if (type == PCGroupContent::TypeGalleryAlbum) {
            PCContentsArray::updateAddedMedia(addedRecords, m_backArray, groupID, &isAdded, true);
            if (m_isBurstFiles)
                burstShotsInStrip();
            else
                PCContentsArray::updateAddedMedia(addedRecords, strip, groupID, &isAdded, true);
        }
    }
    m_imageArrayController->setContent(strip);
    reloadStrip();
    m_disableSelectionTrack = false;

    const PCGalleryContentList after = arrangedObjects();
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (selectedID.isEmpty()) {
        if (!after.isEmpty())
            setSelectionIndexes({0});
    } else {
        const auto found = std::find_if(after.cbegin(), after.cend(),
                                        [&](const PCGalleryContentPtr& item) { return item->gallaryID() == selectedID; });
        const qsizetype at = found == after.cend() ? -1 : qsizetype(found - after.cbegin());
        m_disableSelectionTrack = true;
        m_imageArrayController->clearSelection();
        if (at >= 0)
            (*found)->refreshGallery(true);
        if (at == selected) {
            m_imageArrayController->setSelectionIndexes({at});
            m_disableSelectionTrack = false;
        } else {
            center->setFirstMediaIndex(-1);
            m_disableSelectionTrack = false;
            if (!after.isEmpty())
                setSelectionIndexes({at >= 0 ? at : 0});
        }
    }

    if (!after.isEmpty()) {
        startLoader();
        if (m_isBurstFiles) {
            const auto cover = std::find_if(after.cbegin(), after.cend(),
                                            [](const PCGalleryContentPtr& shot) { return shot && shot->isCover(); });
            // A burst of one shot is a burst no more; one without a cover
            // gets its first shot as cover.
            if (after.size() == 1) {
                if (cover != after.cend())
                    doBurstChangeCover(-1);
                closeBurstFiles();
            } else if (cover == after.cend() && after.first() && after.first()->gallaryID() != m_autoCoverID) {
                // Once per shot: a rename that fails reports the shot again
                // without a cover, and would ask again without end.
                m_autoCoverID = after.first()->gallaryID();
                doBurstChangeCover(0);
            }
        }
        return;
    }
    m_isImageDirty = false;
    if (isActive() && m_photoDelegate) {
        m_photoDelegate->UpdateState(1);
        undo();
    }
}

void PCGalleryPhotoController::updateMapStatus(const QVariant&)
{
    if (m_imageCollectionView)
        updateWholeMapStatus();
}

void PCGalleryPhotoController::updateWholeMapStatus()
{
    const bool inEvent = m_groupContent && m_groupContent->groupType() == PCGroupContent::TypeGalleryEvent;
    const QString eventID = m_groupContent ? m_groupContent->groupUUID() : QString();
    const auto statusOf = [&](const PCGalleryContent& one) {
        if (inEvent)
            return OBLEventMapPool::sharedOBLEventMapPool()->fetchMediaMapStatus(one.gallaryID(), eventID);
        return PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(one.gallaryID());
    };
    const qsizetype selected = index();
    const qsizetype shown = m_selectPicIndex != selected && m_isShowSaveChange ? m_selectPicIndex : selected;
    for (const PCGalleryContentPtr& item : m_backArray) {
        if (!item)
            continue;
        const std::optional<PCGalleryContentList>& members =
            item->burstFiles() && !item->burstFiles()->isEmpty() ? item->burstFiles() : item->quovaFiles();
        if (!members || members->isEmpty()) {
            item->setGalleryMapStatus(statusOf(*item));
            continue;
        }
        QList<int> statuses;
        for (const PCGalleryContentPtr& member : *members)
            if (member) {
                member->setGalleryMapStatus(statusOf(*member));
                statuses.append(member->galleryMapStatus());
            }
        item->setGalleryMapStatus(PCContentsArrayController::combinedMapStatus(statuses));
    }
    const QPointF origin = m_imageCollectionView
        ? QPointF(m_imageCollectionView->horizontalScrollBar()->value(), m_imageCollectionView->verticalScrollBar()->value())
        : QPointF();
    for (const PCGalleryContentPtr& item : m_shownItems)
        thumbnailUpdated(item);
    if (!m_isShowSaveChange && shown >= 0) {
        m_disableSelectionTrack = true;
        m_imageArrayController->clearSelection();
        m_disableSelectionTrack = false;
        selectIndex(shown);
    }
    if (m_imageCollectionView)
        m_imageCollectionView->scrollToPointPosition(origin);
}

// --- Bursts -----------------------------------------------------------------------

void PCGalleryPhotoController::later(std::function<void()> call)
{
    OBLPresenter::shared()->performAfterDelay(photoStepDelay, std::move(call), this);
}

void PCGalleryPhotoController::onBurstAction()
{
    PCLogControl::outputLog("PCGalleryPhotoController onBurstAction");
    expandBurstFiles();
    m_closeButton->show();
    m_burstButton->hide();
    m_burstButton->setImage(m_burstButton->normalImage());
}

void PCGalleryPhotoController::expandBurstFiles()
{
    const qsizetype selected = index();
    const PCGalleryContentList items = arrangedObjects();
    if (selected < 0 || selected >= items.size() || !photoHasBurst(*items.at(selected)))
        return;
    const PCGalleryContentPtr burst = items.at(selected);
    m_backIndex = quint64(selected);
    loadContentsBurstFiles(*burst->burstFiles(), burst->burstCoverIndex());
}

void PCGalleryPhotoController::loadContentsBurstFiles(PCGalleryContentList shots, qsizetype index)
{
    m_isBurstFiles = true;
    m_autoCoverID.clear();
    if (index < 0 || index >= shots.size())
        index = 0;
    // The strip's items are made anew as burst shots: the pooled plain ones go.
    m_shownItems.clear();
    if (m_imageCollectionView)
        m_imageCollectionView->reloadDataWithItems({}, {}, true);
    loadContentsInternal(shots, index);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERY_THUMB_STATE), QVariant(true)));
}

void PCGalleryPhotoController::onCloseAction()
{
    PCLogControl::outputLog("PCGalleryPhotoController onCloseAction");
    if (m_isBurstFiles)
        closeBurstFiles();
    m_burstButton->show();
    m_closeButton->hide();
    if (m_detailView && m_detailView->isVisibleTo(view()))
        closeDetail();
}

void PCGalleryPhotoController::closeBurstFiles()
{
    checkDirtyImage();
    m_shownItems.clear();
    if (m_imageCollectionView)
        m_imageCollectionView->reloadDataWithItems({}, {}, true);
    loadContents(m_backArray, qsizetype(m_backIndex));
}

void PCGalleryPhotoController::bestShot()
{
    PCLogControl::outputLog("PCGalleryPhotoController bestShot");
    if (!m_isBurstFiles) {
        PCLogControl::outputLog("PCGalleryPhotoController bestShot not burst page");
        return;
    }
    checkDirtyImage();
    const qsizetype selected = index();
    if (selected < 0 || selected >= arrangedObjects().size()) {
        PCLogControl::outputLog("PCGalleryPhotoController bestShot selection out of range");
        return;
    }
    later([this, selected] { doBurstBestShot(selected); });
}

void PCGalleryPhotoController::doBurstBestShot(qint64 index)
{
    PCLogControl::outputLog("PCGalleryPhotoController doBurstBestShot");
    if (photoMessageBox("DIALOGTITLE_REMOVEITEMS", QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                        "Selecting_Ok_burst")
        != 1)
        return;
    QVariantList shots;
    for (const PCGalleryContentPtr& shot : arrangedObjects())
        if (shot)
            shots.append(photoShotEntry(*shot));
    PCMediaOperation::sharedPCMediaOperation()->bestShot(shots, int(index));
}

void PCGalleryPhotoController::changeCover()
{
    PCLogControl::outputLog("PCGalleryPhotoController changeCover");
    if (!m_isBurstFiles) {
        PCLogControl::outputLog("PCGalleryPhotoController changeCover not burst page");
        return;
    }
    checkDirtyImage();
    const qsizetype selected = index();
    if (selected < 0) {
        PCLogControl::outputLog("PCGalleryPhotoController changeCover no selection");
        return;
    }
    doBurstChangeCover(selected);
}

void PCGalleryPhotoController::doBurstChangeCover(qint64 index)
{
    PCLogControl::outputLog("PCGalleryPhotoController doBurstChangeCover");
    const PCGalleryContentList shots = arrangedObjects();
    if (index >= shots.size()) {
        PCLogControl::outputLog("PCGalleryPhotoController selection output range");
        return;
    }
    QVariantMap request;
    if (index >= 0 && shots.at(index))
        request.insert(QStringLiteral("newCover"), photoShotEntry(*shots.at(index)));
    const auto oldCover =
        std::find_if(shots.cbegin(), shots.cend(), [](const PCGalleryContentPtr& shot) { return shot && shot->isCover(); });
    if (oldCover != shots.cend())
        request.insert(QStringLiteral("oldCover"), photoShotEntry(**oldCover));
    const auto pathOf = [&](const char* key) {
        return request.value(QString::fromLatin1(key)).toMap().value(QStringLiteral("PC_Media_Path")).toString();
    };
    PCLogControl::outputLog("PCGalleryPhotoController doBurstChangeCover oldCover:%s newCover:%s",
                            qUtf8Printable(pathOf("oldCover")), qUtf8Printable(pathOf("newCover")));
    later([this, request] { changeCoverThread(request); });
}

void PCGalleryPhotoController::changeCoverThread(const QVariantMap& request)
{
    PCMediaOperation::sharedPCMediaOperation()->changeCover(request.value(QStringLiteral("oldCover")).toMap(),
                                                            request.value(QStringLiteral("newCover")).toMap());
}

// --- Highlight (Quova) videos -----------------------------------------------------

void PCGalleryPhotoController::setQuovaButtonAlpha(double alpha)
{
    m_quovaButtonAlpha = alpha;
    if (!m_quovaButtonWindow)
        return;
    m_quovaButtonWindow->setVisible(alpha == 1);
    if (alpha == 1)
        m_quovaButtonWindow->raise();
}

QRectF PCGalleryPhotoController::quovaButtonFrame()
{
    QWidget* host = m_quovaButtonWindow ? m_quovaButtonWindow->parentWidget() : nullptr;
    if (!host || !m_editingImageView)
        return {};
    // Within its host the window's own origin is 0; the viewer's superview
    // is the page's view, wherever the host holds it.
    QRectF superviewFrame;
    QRectF viewerFrame = OBLViewFrame::frame(m_editingImageView);
    if (QWidget* superview = m_editingImageView->parentWidget(); superview && superview != host) {
        superviewFrame = OBLViewFrame::fromQt(QRect(superview->mapTo(host, QPoint(0, 0)), superview->size()),
                                              host->height());
    } else if (!m_editingImageView->parentWidget() && view()) {
        // A viewer that cannot draw lives outside the window: its place is
        // the page's view.
        viewerFrame = QRectF();
        superviewFrame = OBLViewFrame::fromQt(QRect(view()->mapTo(host, QPoint(0, 0)), view()->size()), host->height());
    }
    return QRectF(viewerFrame.x() + superviewFrame.x(), viewerFrame.y() + superviewFrame.y() + 70,
                  photoQuovaButtonSide, photoQuovaButtonSide);
}

void PCGalleryPhotoController::setQuovaButtonWindow()
{
    if (!m_quovaButtonWindow || !isViewLoaded())
        return;
    QWidget* host = view()->window();
    if (m_quovaButtonWindow->parentWidget() != host) {
        m_quovaButtonWindow->setParent(host);
        m_quovaButtonWindow->resize(photoQuovaButtonSide, photoQuovaButtonSide);
    }
    if (m_watchedWindow != host) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        host->installEventFilter(this);
    }
    OBLViewFrame::setFrame(m_quovaButtonWindow, quovaButtonFrame());
    setQuovaButtonAlpha(0);
}

void PCGalleryPhotoController::showQuovaButton()
{
    if (!m_quovaButtonWindow)
        return;
    if (isViewLoaded() && m_quovaButtonWindow->parentWidget() != view()->window())
        setQuovaButtonWindow();
    setQuovaButtonAlpha(1);
}

void PCGalleryPhotoController::windowDidResize()
{
    if (!m_selectedContent || !photoHasQuova(*m_selectedContent) || !m_quovaButtonWindow || m_quovaButtonAlpha != 1)
        return;
    OBLViewFrame::setFrame(m_quovaButtonWindow, quovaButtonFrame());
    m_quovaButtonWindow->raise();
}

void PCGalleryPhotoController::quovaVideoReplay()
{
    hideEditView();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_SELECT_QUOVA));
    if (m_quovaVideoController && m_quovaVideoController->movie())
        m_quovaVideoController->clearMovie();
    disQuovaTimer();
    m_quovaTimerClock = OBLClock::current();
    m_quovaTimer = m_quovaTimerClock->startTimer(photoQuovaStartDelay, OBLClock::TimerThread::Main,
                                                 [self = QPointer<PCGalleryPhotoController>(this)] {
                                                     if (!self)
                                                         return;
                                                     // One shot: forgotten before it plays.
                                                     self->m_quovaTimer = 0;
                                                     self->m_quovaTimerClock.reset();
                                                     self->quovaVideoPlay();
                                                 });
}

void PCGalleryPhotoController::quovaVideoPlay()
{
    if (!m_selectedContent)
        return;
    if (const PCGalleryContentPtr video = photoQuovaVideoOf(*m_selectedContent))
        enterQuovaModel(video);
}

void PCGalleryPhotoController::enterQuovaModel(const PCGalleryContentPtr& video)
{
    if (!video || !isViewLoaded())
        return;
    const QString path = video->galleryPath();
    m_quovaExtractor = std::make_shared<PCQUOVAExtractor>(path);
    const QRect viewerFrame = m_editingImageView && m_editingImageView->parentWidget() == view()
        ? m_editingImageView->geometry()
        : QRect(QPoint(0, 0), view()->size());
    if (!m_quovaVideoController) {
        m_quovaVideoController = OBLViewController::make<PCQuovaVideoController>();
        m_quovaVideoController->view()->setGeometry(viewerFrame);
    }
    m_quovaVideoController->setQuovaExtractor(m_quovaExtractor);
    QWidget* player = m_quovaVideoController->view();
    if (player->parentWidget() != view()) {
        player->setParent(view());
        player->setGeometry(viewerFrame);
    }
    player->show();
    player->raise();
    m_quovaVideoController->activate();
    m_quovaVideoController->loadContents(m_quovaExtractor, 0);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE), m_quovaVideoController));
    if (m_quovaVideoController->openMovie(path)) {
        hideEditView();
        return;
    }
    if (m_editingImageView && !m_detachedImageView)
        m_editingImageView->show();
    disQuovaTimer();
    photoMessageBox("Video_Resolution_Not_Support_Title", QVMessageBox::StyleOK, "Video_Resolution_Not_Support");
}

void PCGalleryPhotoController::exitQuova()
{
    setQuovaButtonAlpha(0);
    if (m_quovaVideoController)
        m_quovaVideoController->clearMovie();
    disQuovaTimer();
    cancelCrop();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_EXIT_QUOVAMODE));
}

void PCGalleryPhotoController::disQuovaViewController()
{
    if (!m_quovaVideoController)
        return;
    m_quovaVideoController->clearMovie();
    if (m_quovaVideoController->isViewLoaded()) {
        m_quovaVideoController->view()->hide();
        m_quovaVideoController->view()->setParent(nullptr);
    }
    m_quovaVideoController.reset();
}

void PCGalleryPhotoController::disQuovaTimer()
{
    if (m_quovaTimerClock && m_quovaTimer)
        m_quovaTimerClock->stopTimer(m_quovaTimer);
    m_quovaTimer = 0;
    m_quovaTimerClock.reset();
}

void PCGalleryPhotoController::hideQuovaVideoView()
{
    disQuovaViewController();
    disQuovaTimer();
}

void PCGalleryPhotoController::hideEditView()
{
    if (m_editingImageView && !m_detachedImageView)
        m_editingImageView->hide();
}

void PCGalleryPhotoController::saveCurrentQuovaFile()
{
    later([this] { quovaSaveFile(); });
}

void PCGalleryPhotoController::quovaSaveFile()
{
    if (!m_quovaVideoController || !m_quovaExtractor)
        return;
    PCQuovaToolbarViewController* bar = m_quovaVideoController->toolbarViewController();
    const qint64 frame = bar->currentIndex(bar->progress());
    PCLogControl::outputLog("save current quovaFile,index:(%i)", int(frame));
    if (m_quovaExtractor->saveToFile(long(frame)))
        photoMessageBox("Save_Frame_Success_Title", QVMessageBox::StyleOK, "Save_Frame_Success_Body");
    else
        photoMessageBox("Save_Frame_Failed_Title", QVMessageBox::StyleOK, "Save_Frame_Failed_Body");
}

void PCGalleryPhotoController::quovaVideoViewRightClick(PCQuovaMovieView*, QMouseEvent* event)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        popUpContextMenu(event);
}

// --- Deleting ---------------------------------------------------------------------

bool PCGalleryPhotoController::isEventGroup() const
{
    return m_groupContent && m_groupContent->groupType() == PCGroupContent::TypeGalleryEvent;
}

void PCGalleryPhotoController::fileDeleteAction()
{
    later([this] { doFileDelete(); });
}

QVariantMap PCGalleryPhotoController::selectedEventContentsArray() const
{
    QStringList mediaIDs;
    const PCGalleryContentList items = arrangedObjects();
    for (const qint64 row : selectionIndexes()) {
        if (row < 0 || row >= items.size() || !items.at(row))
            continue;
        const PCGalleryContent& item = *items.at(row);
        const std::optional<PCGalleryContentList>& members = photoHasQuova(item) ? item.quovaFiles() : item.burstFiles();
        if (members && !members->isEmpty()) {
            for (const PCGalleryContentPtr& member : *members)
                if (member)
                    mediaIDs.append(member->gallaryID());
        } else {
            mediaIDs.append(item.gallaryID());
        }
    }
    return {{QStringLiteral("mediaUUIDSArray"), mediaIDs}};
}

void PCGalleryPhotoController::doFileDelete()
{
    const bool wasDirty = std::exchange(m_isImageDirty, false);
    const qint64 selected = index();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList media = PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia();
    bool removed = false;
    if (isEventGroup()) {
        removed = operation->removeEvent(
            media, selectedEventContentsArray().value(QStringLiteral("mediaUUIDSArray")).toStringList(),
            m_groupContent->groupUUID());
    } else {
        QStringList ids;
        for (const QVariant& entry : media)
            ids.append(entry.toMap().value(QStringLiteral("PC_Media_ID")).toString());
        PCLogControl::outputLog("PCGalleryPhotoController removeGallery:%s", qUtf8Printable(ids.join(u',')));
        removed = operation->removeGallery(media);
    }
    if (!removed) {
        m_isImageDirty = wasDirty;
        return;
    }
    refreshUI_doneDelect(selected);
}

void PCGalleryPhotoController::doFileDelete_inFinderOperation()
{
    const bool wasDirty = std::exchange(m_isImageDirty, false);
    const qint64 selected = index();
    const bool removed = PCMediaOperation::sharedPCMediaOperation()->removeEvent_inFinderOperation(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia(),
        selectedEventContentsArray().value(QStringLiteral("mediaUUIDSArray")).toStringList(),
        m_groupContent ? m_groupContent->groupUUID() : QString());
    if (removed)
        refreshUI_doneDelect(selected);
    else
        m_isImageDirty = wasDirty;
}

void PCGalleryPhotoController::refreshUI_doneDelect(qint64 index)
{
    const QPointF origin = m_imageCollectionView ? QPointF(m_imageCollectionView->horizontalScrollBar()->value(),
                                                           m_imageCollectionView->verticalScrollBar()->value())
                                                 : QPointF();
    if (m_photoDelegate)
        m_photoDelegate->updateContentType(1);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 1));
    const qint64 count = m_imageArrayController->rowCount();
    if (count == 0) {
        m_imageArrayController->clearSelection();
    } else if (index >= 0) {
        // The item after the removed one took its place; the last one went
        // when the index is past the end.
        if (index < count - 1)
            setSelectionIndexes({index});
        else if (index == count)
            setSelectionIndexes({count - 1});
    }
    if (m_imageCollectionView)
        m_imageCollectionView->scrollToPointPosition(origin);
    if (count == 0)
        exitQuova();
}

void PCGalleryPhotoController::foundMeidaInFinder(qint64 index)
{
    if (!isEventGroup())
        return;
    const PCGalleryContentList items = arrangedObjects();
    if (index < 0 || index >= items.size() || !items.at(index))
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found =
        store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                               VLPredicate::equal(QStringLiteral("mediaID"), items.at(index)->gallaryID()));
    const QString path = found.isEmpty() ? QString() : found.first()->mediaPath().value_or(QString());
    if (!path.isEmpty() && QFileInfo::exists(path))
        return;
    later([this] { showMessageWhenFileNotFound(); });
}

void PCGalleryPhotoController::showMessageWhenFileNotFound()
{
    if (m_fileNotFound)
        return;
    m_fileNotFound = true;
    const int answer =
        photoMessageBox("INVALID_PATH_TITLE", QVMessageBox::StyleOK | QVMessageBox::StyleCancel, "IDS_Unexist_File");
    m_fileNotFound = false;
    if (answer == 1)
        doFileDelete_inFinderOperation();
}

// --- Menus ------------------------------------------------------------------------

std::unique_ptr<QMenu> PCGalleryPhotoController::contextMenu()
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<PCGalleryPhotoController> page(this);
    const PCGalleryContentPtr item = m_selectedContent;
    const bool burst = item && photoHasBurst(*item);
    const bool quova = item && photoHasQuova(*item);
    struct Entry
    {
        const char* key;
        void (PCGalleryPhotoController::*action)();
        bool enabled;
    };
    const Entry entries[] = {
        {"RightMenu_Detail", &PCGalleryPhotoController::detailAction, !burst},
        {"RightMenu_RotateLeft", &PCGalleryPhotoController::rotateLeftAction, !burst && !quova},
        {"RightMenu_RotateRight", &PCGalleryPhotoController::rotateRightAction, !burst && !quova},
        {"RightMenu_Crop", &PCGalleryPhotoController::cropAction, !burst && !quova},
        {"RightMenu_Delete", &PCGalleryPhotoController::fileDeleteAction, !(quova && m_isQuovaPlaying == 0)},
    };
    for (const Entry& entry : entries) {
        QAction* action = menu->addAction(photoText(entry.key));
        action->setObjectName(QString::fromLatin1(entry.key));
        // An item without its action shows disabled.
        action->setEnabled(entry.enabled);
        if (entry.enabled)
            connect(action, &QAction::triggered, menu.get(), [page, handler = entry.action] {
                if (page)
                    (page.data()->*handler)();
            });
    }
    return menu;
}

void PCGalleryPhotoController::popUpContextMenu(QMouseEvent* event)
{
    m_lastContextMenu = contextMenu();
    if (event)
        m_lastContextMenu->popup(event->globalPosition().toPoint());
}

void PCGalleryPhotoController::contextMenu(PPImageView*, QMouseEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    if (m_editingImageView && m_editingImageView->tool())
        return;
    popUpContextMenu(event);
}

std::unique_ptr<QMenu> PCGalleryPhotoController::phoneMenu()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<PCGalleryPhotoController> page(this);
    for (const PCSyncDevicePtr& phone : phones) {
        if (!phone)
            continue;
        QAction* item = menu->addAction(phone->deviceName());
        item->setData(phone->deviceUUID());
        connect(item, &QAction::triggered, menu.get(), [page, item] {
            if (page)
                page->moveToPhoneAction(item);
        });
    }
    return menu;
}

void PCGalleryPhotoController::moveToPhoneAction(const QAction* item)
{
    const QString deviceUUID = item ? item->data().toString() : QString();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    if (!phone || !PCContentsViewController::phoneTakesSends(*phone))
        return;
    PCMediaOperation::sharedPCMediaOperation()->sendGalleryToDevice(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia(), deviceUUID);
}

void PCGalleryPhotoController::sendToActiveDevice()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    const PCSyncDevicePtr phone = phones.last();
    if (!PCContentsViewController::phoneTakesSends(*phone))
        return;
    PCMediaOperation::sharedPCMediaOperation()->sendGalleryToDevice(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia(), phone->deviceUUID());
}

// --- The phone --------------------------------------------------------------------

void PCGalleryPhotoController::phoneListsOf(const PCGalleryContentPtr& item, QStringList& mediaIDs,
                                            QList<PCGalleryContentPtr>& items) const
{
    if (!item)
        return;
    if (const PCGalleryContentList* members = PCContentsViewController::membersOf(*item)) {
        for (const PCGalleryContentPtr& member : *members)
            if (member) {
                mediaIDs.append(member->gallaryID());
                items.append(member);
            }
        return;
    }
    mediaIDs.append(item->gallaryID());
    items.append(item);
}

void PCGalleryPhotoController::sendSelected(const QStringList& mediaIDs, const QList<PCGalleryContentPtr>& items)
{
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), photoText("RightMenu_SendToDevice"));
    OBLUserDefaults::synchronize();
    PCMediaOperation::UserData userData(items.cbegin(), items.cend());
    const QStringList eventIDs = isEventGroup() ? QStringList{m_groupContent->groupUUID()} : QStringList();
    QStringList sent = mediaIDs;
    if (isEventGroup())
        PCGroupTileViewController::wholeEventToCopy(m_groupContent->groupUUID(), sent, userData);
    PCMediaOperation::sharedPCMediaOperation()->sendMediaToDevice(sent, PCMediaOperation::MediaTypeGallery, QString(),
                                                                 userData, eventIDs);
}

void PCGalleryPhotoController::removeSelected(const QStringList& mediaIDs, const QList<PCGalleryContentPtr>& items)
{
    PCMediaOperation::UserData userData(items.cbegin(), items.cend());
    const QStringList eventIDs = isEventGroup() ? QStringList{m_groupContent->groupUUID()} : QStringList();
    PCMediaOperation::sharedPCMediaOperation()->removeMediaFromDevice(mediaIDs, QString(), userData, eventIDs);
}

void PCGalleryPhotoController::indicatorAction()
{
    if (!m_selectedContent)
        return;
    QStringList mediaIDs;
    QList<PCGalleryContentPtr> items;
    phoneListsOf(m_selectedContent, mediaIDs, items);
    const auto body = MessageBody::sharedMessageBody();
    const bool mayRun = !body->isTaskRun() || MessageBody::allowMultTaskRunPool();
    switch (m_selectedContent->galleryMapStatus()) {
    case 1:
        if (!mayRun) {
            body->loadMessageBox(1, photoText("Unable_remove_from_phone"), body->loadingMessageBodyFromTask(), 0);
            return;
        }
        OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), photoText("Tips_For_Removefromphone"));
        OBLUserDefaults::synchronize();
        removeSelected(mediaIDs, items);
        return;
    case 0:
        showEventMessage();
        if (!mayRun) {
            ShowMessageBox(photoText("Unable_send_to_phone"), 1, body->loadingMessageBodyFromTask());
            return;
        }
        sendSelected(mediaIDs, items);
        return;
    default:
        return;
    }
}

void PCGalleryPhotoController::selectStripItem(const PCGalleryContentPtr& item)
{
    const qsizetype row = arrangedObjects().indexOf(item);
    if (row >= 0)
        setSelectionIndexes({row});
}

void PCGalleryPhotoController::contentViewItemAddToDevice(PCContentViewItemPreview* preview)
{
    showEventMessage();
    const PCGalleryContentPtr item = preview ? preview->representedObject() : nullptr;
    if (!item)
        return;
    QStringList mediaIDs;
    QList<PCGalleryContentPtr> items;
    phoneListsOf(item, mediaIDs, items);
    selectStripItem(item);
    sendSelected(mediaIDs, items);
}

void PCGalleryPhotoController::contentViewItemRemoveFromDevice(PCContentViewItemPreview* preview)
{
    const PCGalleryContentPtr item = preview ? preview->representedObject() : nullptr;
    if (!item)
        return;
    QStringList mediaIDs;
    QList<PCGalleryContentPtr> items;
    phoneListsOf(item, mediaIDs, items);
    selectStripItem(item);
    removeSelected(mediaIDs, items);
}

void PCGalleryPhotoController::showEventMessage()
{
    // The notice itself (phone version, the "don't show again" setting, the
    // hop to the main thread) is the group pages' own.
    if (isEventGroup())
        PCGroupTileViewController::noticeEventCopy();
}
