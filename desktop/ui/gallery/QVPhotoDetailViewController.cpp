// The detail page's list and display: building the paging list from the
// data source, paging, the keys, the picture, the selection, the on-phone
// state, the context menu, and leaving through the view path.
#include "QVPhotoDetailViewController.h"


#include "QVPhotoDetailSupport.h"

#include "DCImageEditViewController.h"
#include "DCSplitViewController.h"
#include "NSImage_Utility.h"
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"
#include "OBLPresenter.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCGalleryContent.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCPopupMenu.h"
#include "PCQUOVAExtractor.h"
#include "PCSettings.h"
#include "PCSyncDevice.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVBurstPreviewViewController.h"
#include "QVDetailStepButtons.h"
#include "QVDeviceIndicatorHelper.h"
#include "QVGalleryInfoViewController.h"
#include "QVImageView.h"
#include "QVKeyboardTrackingView.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMouseTrackingView.h"
#include "QVMoviePlayerPort.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVQUOVAQTMovieView.h"
#include "QVQueryStatusOp.h"
#include "QVThumbnailCache.h"
#include "QVTimelineIconsCVDataSource.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

const QStringList detailItemKeys{QStringLiteral("512"), QStringLiteral("2048"), QStringLiteral("4096")};

// Tells the page of the image view's new sizes: the picture is loaded at
// the view's size.
class DetailResizeWatch : public QObject
{
public:
    DetailResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_resized)
            m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};


std::shared_ptr<QVPVMediaContent> detailEntryOf(const QVariant& item)
{
    return item.value<std::shared_ptr<QVPVMediaContent>>();
}

} // namespace

QVPhotoDetailViewController::QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                                         std::shared_ptr<QVPVMediaContent> mediaContent)
    : m_dataSource(std::move(dataSource)), m_mediaContent(std::move(mediaContent))
{
    if (m_dataSource)
        m_dataSource->setObserver(this);
    reloadMediaContents();
}

QVPhotoDetailViewController::~QVPhotoDetailViewController()
{
    // The data source's thread reads the token as it reports: clearing the
    // observer first waits for a report under way. Work queued for the page
    // stops here, even if the save below waits in a dialog.
    if (m_dataSource)
        m_dataSource->setObserver(nullptr);
    m_alive.reset();
    saveEditingImageWithDialogBox(true, false);
    if (m_movie)
        m_movie->disconnect(this);
    if (m_quovaMovie)
        m_quovaMovie->setMovie(nullptr);
}

std::shared_ptr<QVCollectionViewDataSource> QVPhotoDetailViewController::dataSource() const
{
    const std::scoped_lock lock(m_lock);
    return m_dataSource;
}

std::shared_ptr<QVPVMediaContent> QVPhotoDetailViewController::mediaContent() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaContent;
}

QList<std::shared_ptr<QVPVMediaContent>> QVPhotoDetailViewController::mediaContentAry() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaContentAry;
}

quint64 QVPhotoDetailViewController::index() const
{
    const std::scoped_lock lock(m_lock);
    return m_index;
}

QString QVPhotoDetailViewController::burstMediaFileUUID() const
{
    const std::scoped_lock lock(m_lock);
    return m_burstMediaFileUUID;
}

void QVPhotoDetailViewController::setEnableImageCrop(bool enable)
{
    if (m_enableImageCrop == enable)
        return;
    m_enableImageCrop = enable;
    emit isEnableImageCropChanged(enable);
}

void QVPhotoDetailViewController::setQUOVASaveFrameEnable(bool enable)
{
    if (m_quovaSaveFrameEnable == enable)
        return;
    m_quovaSaveFrameEnable = enable;
    emit isQUOVASaveFrameEnableChanged(enable);
}

void QVPhotoDetailViewController::setQUOVADeleteEnable(bool enable)
{
    if (m_quovaDeleteEnable == enable)
        return;
    m_quovaDeleteEnable = enable;
    emit isQUOVADeleteEnableChanged(enable);
}

// --- The view -------------------------------------------------------------------------

std::unique_ptr<QWidget> QVPhotoDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    if (!m_dataSource)
        return view;

    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_nameLabel = new QLabel(view.get());
    m_nameLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_nameLabel);
    // The keyboard area holds the picture, the movie, the editor and the
    // overlays on top of them.
    m_mediaView = new QVKeyboardTrackingView(view.get());
    m_mediaView->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_mediaView, 1);
    auto* stack = new QGridLayout(m_mediaView);
    stack->setContentsMargins(0, 0, 0, 0);
    m_imgView = new QVImageView(m_mediaView);
    m_imgView->setAlignment(Qt::AlignCenter);
    // The picture follows the view's size, never the other way round.
    m_imgView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_imgView->setMinimumSize(1, 1);
    m_quovaMovie = new QVQUOVAQTMovieView(m_mediaView);
    m_imageEditorView = new QWidget(m_mediaView);
    m_mouseTrackingView = new QVMouseTrackingView(m_mediaView);
    m_mouseTrackingView->setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget* layer : {static_cast<QWidget*>(m_imgView), static_cast<QWidget*>(m_quovaMovie), m_imageEditorView,
                           static_cast<QWidget*>(m_mouseTrackingView)})
        stack->addWidget(layer, 0, 0, 3, 3);
    const auto stepButtons = QVDetailStepButtons::addTo(stack, m_mediaView);
    m_prevBtn = stepButtons.prev;
    m_nextBtn = stepButtons.next;
    QObject::connect(m_prevBtn, &QAbstractButton::clicked, this, [this] { tapPrev(); });
    QObject::connect(m_nextBtn, &QAbstractButton::clicked, this, [this] { tapNext(); });
    m_imgView->installEventFilter(new DetailResizeWatch(m_imgView, [this] {
        if (m_observingResize)
            detailViewDidResize();
    }));
    m_imgView->hide();
    m_imageEditorView->hide();
    m_quovaMovie->hide();
    m_quovaMovie->setEditable(false);
    m_quovaMovie->setFillColor(Qt::white);
    m_quovaMovie->setControllerVisible(false);
    m_quovaMovie->setPreservesAspectRatio(PCSettings::videoPlaybackRatio() == 0);
    m_isSeek = false;
    return view;
}

void QVPhotoDetailViewController::viewDidLoad()
{
    if (!m_dataSource)
        return;
    m_mouseTrackingView->setDelegate(this);
    m_mediaView->setDelegate(this);
    m_mediaView->setFocus();
    if (m_dataSource->status() == 0)
        m_dataSource->query();
    updatePrevNextButtons();
    loadContentsViews();
}

// --- The paging list ------------------------------------------------------------------

bool QVPhotoDetailViewController::reloadMediaContents()
{
    // A list rebuilt anywhere else would read the data source and write the
    // selection and the views from the query thread.
    Q_ASSERT(OBLMainThread::isMainThread());
    return reloadMediaContentsLocked();
}

bool QVPhotoDetailViewController::reloadMediaContentsLocked()
{
    const std::shared_ptr<QVPVMediaContent> remembered = mediaContent();
    const QString rememberedID = photodetail::portraitID(remembered);
    const int rememberedCount = remembered ? int(remembered->contentUUIDsAry().size()) : 0;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();

    std::unique_lock lock(m_lock);
    m_mediaContentAry.clear();
    m_listBuilt = true;
    if (!m_dataSource) {
        lock.unlock();
        viewPathErrorHandle();
        return false;
    }
    for (const QVariant& item : m_dataSource->queryItems()) {
        const std::shared_ptr<QVPVMediaContent> entry = detailEntryOf(item);
        if (!entry || entry->type() == QVPVMediaContent::Video)
            continue;
        m_mediaContentAry.append(entry);
        if (!rememberedID.isEmpty() && photodetail::portraitID(entry) == rememberedID)
            m_index = quint64(m_mediaContentAry.size() - 1);
    }
    if (m_mediaContentAry.isEmpty() && m_dataSource->status() != 0) {
        const bool event = isEventDataSource();
        lock.unlock();
        if (!event)
            viewPathErrorHandle();
        else if (!QVViewPathMgr::sharedQVViewPathMgr()->inUndoRedo())
            rebaseOnAutoEvent(remembered);
        return false;
    }
    if (!m_burstMediaFileUUID.isEmpty()) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
            store->getManagedObjectContextForCurrentThread(),
            VLPredicate::equal(QStringLiteral("mediaID"), m_burstMediaFileUUID));
        if (found.isEmpty()) {
            lock.unlock();
            viewPathErrorHandle();
            return false;
        }
    }
    std::shared_ptr<QVPVMediaContent> current;
    if (!m_mediaContentAry.isEmpty()) {
        if (m_index >= quint64(m_mediaContentAry.size()))
            m_index = quint64(m_mediaContentAry.size() - 1);
        m_mediaContent = m_mediaContentAry.at(qsizetype(m_index));
        current = m_mediaContent;
    }
    lock.unlock();
    if (current) {
        addMediaSelectionCenter(current);
        postUpdateGalleryDetail(photodetail::portraitID(current));
        checkDeviceIndicatir();
    }
    updatePrevNextButtons();
    if (current)
        updateTitle();

    if (!current)
        return false;
    if (photodetail::portraitID(current) != rememberedID)
        return true;
    const int type = current->type();
    if (type == QVPVMediaContent::HighlightVideoGroup || type == QVPVMediaContent::BurstGroup)
        return int(current->contentUUIDsAry().size()) != rememberedCount;
    if (!m_imgView || m_imgView->isHidden())
        return false;
    return m_imgView->pixmap().isNull();
}

void QVPhotoDetailViewController::rebaseOnAutoEvent(const std::shared_ptr<QVPVMediaContent>& lost)
{
    const QString mediaID = photodetail::portraitID(lost);
    QString autoEventID;
    if (!mediaID.isEmpty()) {
        OBLEventDBManager::sharedOBLEventDBManager()->enumerateEventUUIDsForMediaUUID(
            mediaID, [&autoEventID](const QString& eventID, int, bool& stop) {
                const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventID);
                if (std::dynamic_pointer_cast<OBLAutoEvent>(event)) {
                    autoEventID = eventID;
                    stop = true;
                }
            });
    }
    if (autoEventID.isEmpty()) {
        viewPathErrorHandle();
        return;
    }
    static const QHash<QString, int> filters{
        {QStringLiteral("Filter_All"), 5},   {QStringLiteral("Filter_Photo"), 0},
        {QStringLiteral("Filter_QUOVA"), 1}, {QStringLiteral("Filter_Burst"), 2},
        {QStringLiteral("Filter_Video"), 3},
    };
    const int filter = filters.value(QVViewPathMgr::sharedQVViewPathMgr()->filterForGalleryIcons(), 5);
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive), autoEventID, filter] {
        if (alive.expired())
            return;
        auto rebased = std::make_shared<QVTimelineIconsCVDataSource>();
        rebased->setEventUUID(autoEventID);
        rebased->setFilterType(filter);
        {
            const std::scoped_lock lock(m_lock);
            if (m_dataSource)
                m_dataSource->setObserver(nullptr);
            m_dataSource = rebased;
            m_needReloadBurst = true;
        }
        rebased->setObserver(this);
        rebased->query();
    });
}

// The data source's reports come from its query thread: the page takes them
// to the main thread and reads the data source there.
void QVPhotoDetailViewController::queryEnded(QVCollectionViewDataSource*)
{
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            afterQueryResult(false);
    });
}

void QVPhotoDetailViewController::queryCanceled(QVCollectionViewDataSource*)
{
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            afterQueryResult(true);
    });
}

void QVPhotoDetailViewController::afterQueryResult(bool canceled)
{
    if (!reloadMediaContents())
        return;
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || current->type() == QVPVMediaContent::HighlightVideoGroup)
        return;
    const auto refreshStrip = [this, current] {
        if (!m_needReloadBurst || !isBurstEntry())
            return;
        showBottomPane(4);
        const QString chosen = burstMediaFileUUID();
        handBurstToPreview(
            current, chosen.isEmpty() ? -1 : std::max<int>(0, int(current->contentUUIDsAry().indexOf(chosen))));
    };
    if (!canceled)
        refreshStrip();
    loadContentsViews();
    if (canceled)
        refreshStrip();
    m_needReloadBurst = false;
}

// --- Notifications --------------------------------------------------------------------

void QVPhotoDetailViewController::notifyGalleryRefreshed(const OBLNotification&)
{
    const auto source = dataSource();
    if (!source || m_inBurstBestShot)
        return;
    m_needReloadBurst = true;
    source->query();
}

void QVPhotoDetailViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    notifyGalleryRefreshed(notification);
}

void QVPhotoDetailViewController::notifyMakeEventDone(const OBLNotification& notification)
{
    notifyGalleryRefreshed(notification);
}

void QVPhotoDetailViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    checkDeviceIndicatir();
}

void QVPhotoDetailViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    if (PCPartialMapChange::holdsItems(notification.object()))
        checkDeviceIndicatir();
}

void QVPhotoDetailViewController::notifyUpdateAllEventMapStatus(const OBLNotification&)
{
    if (isEventDataSource())
        checkDeviceIndicatir();
}

void QVPhotoDetailViewController::notifyUpdatePartialEventMapStatus(const OBLNotification& notification)
{
    if (isEventDataSource() && PCPartialMapChange::holdsItems(notification.object()))
        checkDeviceIndicatir();
}

// --- Showing the current entry --------------------------------------------------------

void QVPhotoDetailViewController::loadContentsViews()
{
    if (!m_listBuilt || !isViewLoaded() || !m_imgView)
        return;
    const std::shared_ptr<QVPVMediaContent> shown = mediaContent();
    const QString chosen = burstMediaFileUUID();
    if (m_imageEditing || !m_editingImgUUID.isEmpty() || m_imageEditorView->isVisible()) {
        const bool otherFile = !chosen.isEmpty()
            ? m_editingImgUUID != chosen
            : (shown && shown->type() == QVPVMediaContent::Photo && photodetail::portraitID(shown) != m_editingImgUUID);
        if (otherFile) {
            saveEditingImageWithDialogBox(true, false);
            if (auto* info = QVPageShell::shared()->activeGalleryInfoPane())
                info->endCrop();
        }
    }

    std::shared_ptr<QVPVMediaContent> replaced;
    qsizetype count = 0;
    {
        const std::scoped_lock lock(m_lock);
        count = m_mediaContentAry.size();
        if (count > 0 && !m_mediaContentAry.contains(m_mediaContent)) {
            m_mediaContent = m_mediaContentAry.first();
            m_index = 0;
            replaced = m_mediaContent;
        }
    }
    if (replaced) {
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        m_allowReplayQuova = true;
        addMediaSelectionCenter(replaced);
        postUpdateGalleryDetail(photodetail::portraitID(replaced));
        checkDeviceIndicatir();
    }
    if (count > 0)
        updateTitle();

    // Redraws for a new size wait until the entry is shown.
    m_observingResize = false;
    if (!m_imageEditing && !m_imageCropped) {
        const std::shared_ptr<QVPVMediaContent> current = mediaContent();
        if (!burstMediaFileUUID().isEmpty())
            reloadCustomImageForPhotoAndBurstWhenResize();
        else if (current && current->type() == QVPVMediaContent::HighlightVideoGroup) {
            stopMovie();
            playQuovaVideoCover();
        } else if (current && current->type() == QVPVMediaContent::BurstGroup)
            showBurst();
        else if (current && current->type() == QVPVMediaContent::Photo)
            reloadCustomImage();
        else if (current && current->type() == QVPVMediaContent::SlowMotionVideo)
            showPoster();
    }
    m_observingResize = true;
}

void QVPhotoDetailViewController::updateTitle()
{
    if (!m_nameLabel)
        return;
    QString text = OBLLocalization::localizedString(QStringLiteral("Number_of"));
    {
        const std::scoped_lock lock(m_lock);
        if (m_mediaContentAry.isEmpty())
            return;
        text.replace(
            QStringLiteral("[CURRENT_INDEX]"), QString::asprintf("%lu", static_cast<unsigned long>(m_index + 1)));
        text.replace(QStringLiteral("[TOTAL_NUMBER]"),
                     QString::asprintf("%lu", static_cast<unsigned long>(m_mediaContentAry.size())));
    }
    m_nameLabel->setText(text);
    m_nameLabel->setToolTip(text);
}

void QVPhotoDetailViewController::updatePrevNextButtons()
{
    if (!m_prevBtn)
        return;
    const bool hidden = mediaContentAry().size() <= 1 || m_imageCropping;
    m_prevBtn->setVisible(!hidden);
    m_nextBtn->setVisible(!hidden);
}

void QVPhotoDetailViewController::setCurrent(std::shared_ptr<QVPVMediaContent> entry, quint64 index)
{
    const std::scoped_lock lock(m_lock);
    m_mediaContent = std::move(entry);
    m_index = index;
}

void QVPhotoDetailViewController::page(int step)
{
    // An edit whose photo could not be written, kept open by the user, keeps
    // the page on its photo: stepping on would leave it over another one.
    if (!saveEditingImageWithDialogBox(true, false) && m_imageEditing && m_imageEditorView
        && !m_imageEditorView->isHidden())
        return;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    std::shared_ptr<QVPVMediaContent> current;
    {
        const std::scoped_lock lock(m_lock);
        const qsizetype count = m_mediaContentAry.size();
        if (count == 0)
            return;
        const qsizetype at = (qsizetype(m_index) + step + count) % count;
        m_index = quint64(at);
        m_mediaContent = m_mediaContentAry.at(at);
        current = m_mediaContent;
        m_burstMediaFileUUID.clear();
    }
    m_allowReplayQuova = true;
    addMediaSelectionCenter(current);
    checkDeviceIndicatir();
    postUpdateGalleryDetail(photodetail::portraitID(current));
    loadContentsViews();
}

void QVPhotoDetailViewController::tapPrev()
{
    page(-1);
}

void QVPhotoDetailViewController::tapNext()
{
    page(+1);
}

bool QVPhotoDetailViewController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (events.isEmpty() || !events.first())
        return false;
    switch (events.first()->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        removeFromDisk();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        tapPrev();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        tapNext();
        break;
    default:
        break;
    }
    return true;
}

// --- Pictures -------------------------------------------------------------------------

void QVPhotoDetailViewController::reloadCustomImage()
{
    stopPlayQuovaVideo();
    stopShowBurst();
    setEnableImageCrop(true);
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    QVPageShell::shared()->setActionList4Photo(
        mapStatusOfEntry(current));
    showBottomPane(5);
    if (current && current->type() == QVPVMediaContent::Photo && m_imgView)
        m_imgView->asyncLoadCustomThumbnailByMediaUUID(photodetail::portraitID(current));
}

// A slow-motion video plays on its own page; here it shows its picture.
void QVPhotoDetailViewController::showPoster()
{
    stopPlayQuovaVideo();
    stopShowBurst();
    showBottomPane(5);
    if (m_imgView)
        m_imgView->asyncLoadCustomThumbnailByMediaUUID(photodetail::portraitID(mediaContent()));
}

void QVPhotoDetailViewController::stopReloadCustomImage()
{
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    if (m_imgView)
        m_imgView->hide();
}

void QVPhotoDetailViewController::reloadCustomImageForPhotoAndBurstWhenResize()
{
    setEnableImageCrop(true);
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || !m_imgView)
        return;
    const QString chosen = burstMediaFileUUID();
    QString mediaID;
    if (current->type() == QVPVMediaContent::Photo)
        mediaID = photodetail::portraitID(current);
    else if (!chosen.isEmpty())
        mediaID = chosen;
    else if (current->type() == QVPVMediaContent::BurstGroup)
        mediaID = photodetail::portraitID(current);
    if (!mediaID.isEmpty())
        m_imgView->asyncLoadCustomThumbnailByMediaUUID(mediaID);
}

void QVPhotoDetailViewController::detailViewDidResize()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || m_imageEditing)
        return;
    if (current->type() == QVPVMediaContent::Photo || current->type() == QVPVMediaContent::BurstGroup)
        reloadCustomImageForPhotoAndBurstWhenResize();
}

// --- Context menu ---------------------------------------------------------------------

std::unique_ptr<PCPopupMenu> QVPhotoDetailViewController::contextMenu()
{
    if (m_imageCropping)
        return nullptr;
    auto menu = std::make_unique<PCPopupMenu>();
    const auto add = [&](const char* key, std::function<void()> action) {
        QAction* item = menu->addAction(OBLLocalization::localizedString(QString::fromLatin1(key)));
        if (action)
            QObject::connect(item, &QAction::triggered, this, std::move(action));
        else
            item->setEnabled(false);
    };
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    const int type = current ? current->type() : -1;
    if (isBurstEntry() || type == QVPVMediaContent::Photo) {
        add("RightMenu_RotateLeft", [this] { rotateLeft(); });
        add("RightMenu_RotateRight", [this] { rotateRight(); });
        add("RightMenu_Crop", [this] { beginCrop(); });
    } else if (type == QVPVMediaContent::HighlightVideoGroup && m_quovaSaveFrameEnable) {
        add("Save_Frame_Success_Title", [this] { saveQuovaFile(); });
    }
    const bool deleteAimed = type != QVPVMediaContent::HighlightVideoGroup || m_quovaDeleteEnable;
    add("RightMenu_Delete", deleteAimed ? std::function<void()>([this] { removeFromDisk(); }) : nullptr);
    return menu;
}

void QVPhotoDetailViewController::mouseTrackingViewWasRightClicked(QVMouseTrackingView*, const QEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || m_imageCropping)
        return;
    std::unique_ptr<PCPopupMenu> menu = contextMenu();
    if (!menu)
        return;
    QPoint at = view()->mapToGlobal(view()->rect().center());
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        at = mouse->globalPosition().toPoint();
    menu->exec(at);
}

// --- Selection and on-phone state -----------------------------------------------------

void QVPhotoDetailViewController::addMediaSelectionCenter(const std::shared_ptr<QVPVMediaContent>& entry)
{
    if (!entry)
        return;
    const QVariantMap info = entry->infoForGallery();
    const QVariantList items{info};
    const QVariantMap byID{{photodetail::portraitID(entry), info}};
    const bool video = entry->type() == QVPVMediaContent::Video;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& selection) {
        selection.setSelectedMediaType(video ? QVMediaSelectionCenter::TypeLibraryVideo
                                             : QVMediaSelectionCenter::TypeLibraryPhoto);
        selection.setIsMediaSelected(true);
        selection.setIsGroup(false);
        selection.setSelectionAry(items);
        selection.setSelectionDict(byID);
        selection.setSelectedMediaCount(1);
        selection.setIsSelectOne(true);
    });
}

int QVPhotoDetailViewController::mapType() const
{
    for (const QString& key : QVViewPathMgr::sharedQVViewPathMgr()->level1Keys()) {
        if (key == photodetail::albumKey)
            return 1;
        if (key == photodetail::eventKey)
            return 0;
    }
    return 0;
}

int QVPhotoDetailViewController::mapStatusOfEntry(const std::shared_ptr<QVPVMediaContent>& entry) const
{
    const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!entry || !phone || phone->deviceStorage().isEmpty())
        return -1;
    return QVQueryStatusOp::fetchGalleryMapStatusForUUID(
        photodetail::portraitID(entry), mapType(), entry->galleryContent());
}

void QVPhotoDetailViewController::checkDeviceIndicatir()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current)
        return;
    const int type = mapType();
    const QString mediaID = photodetail::portraitID(current);
    // The helper keeps its target alive until it answers: the page's own
    // token would then outlive the page, so the answer is tied to the page
    // only through the weak token.
    OBLMainThread::async([alive = std::weak_ptr<int>(m_alive), current, type, mediaID] {
        if (alive.expired())
            return;
        QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchGalleryMapStatus(
            mediaID, current->galleryContent(), type, nullptr,
            [alive](const std::shared_ptr<OBLOperation>& operation) {
                const auto status = std::dynamic_pointer_cast<QVQueryStatusOp>(operation);
                if (!status)
                    return;
                const int answer = status->status;
                OBLMainThread::async([alive, answer] {
                    if (!alive.expired())
                        QVPageShell::shared()->actionForDeviceIndicator(answer);
                });
            });
    });
}

void QVPhotoDetailViewController::postUpdateGalleryDetail(const QString& mediaID) const
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL"), mediaID));
}

bool QVPhotoDetailViewController::isEventDataSource() const
{
    return std::dynamic_pointer_cast<QVTimelineIconsCVDataSource>(dataSource()) != nullptr;
}

bool QVPhotoDetailViewController::isAlbumDataSource() const
{
    return std::dynamic_pointer_cast<QVAlbumIconsCVDataSource>(dataSource()) != nullptr;
}

bool QVPhotoDetailViewController::isBurstEntry() const
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    return !burstMediaFileUUID().isEmpty() || (current && current->type() == QVPVMediaContent::BurstGroup);
}

void QVPhotoDetailViewController::afterDelay(std::function<void()> call)
{
    OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(10), std::move(call), this);
}

// --- Leaving --------------------------------------------------------------------------

void QVPhotoDetailViewController::viewPathErrorHandle()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->inUndoRedo())
        return;
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (detailItemKeys.contains(keys.at(i))) {
            keys.removeAt(i);
            if (i < values.size())
                values.removeAt(i);
            break;
        }
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, {});
}

void QVPhotoDetailViewController::viewCtrlWillDisappear()
{
    m_observingResize = false;
    if (m_mouseTrackingView)
        m_mouseTrackingView->setDelegate(nullptr);
    if (const auto source = dataSource())
        source->cancelQuery();
    saveEditingImageWithDialogBox(true, false);
    // The movie and the frame reader go with the page; the bottom pane is
    // the next page's to show or hide.
    clearMovie();
    if (m_quovaPlayVC) {
        m_quovaPlayVC->setQuovaDelegate(nullptr);
        m_quovaPlayVC->setQuovaExtractor(nullptr);
    }
    m_quovaPlayVC.clear();
    m_quovaExtractor.reset();
}

// --- The bottom pane ------------------------------------------------------------------

void QVPhotoDetailViewController::showBottomPane(int pane)
{
    const auto split = QVPageShell::shared()->mediaSplitViewController();
    if (split->isRightOrBottomHidden())
        split->showHideRightOrBottomViewController(false, false);
    QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->showRightOrBottomViewController(pane);
}

void QVPhotoDetailViewController::hideBottomPane()
{
    const auto split = QVPageShell::shared()->mediaSplitViewController();
    if (!split->isRightOrBottomHidden())
        split->showHideRightOrBottomViewController(true, false);
}

QVQuovaPlayerViewController* QVPhotoDetailViewController::bottomQuovaPlayer()
{
    return QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->quovaPlayerVC().get();
}

void QVPhotoDetailViewController::handBurstToPreview(const std::shared_ptr<QVPVMediaContent>& entry, int selectIndex)
{
    const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    if (!pane->burstPreviewVC())
        pane->initBurstPreviewVC();
    const auto preview = pane->burstPreviewVC();
    if (!preview)
        return;
    if (selectIndex < 0)
        preview->setMediaContent(entry);
    else
        preview->setMediaContent(entry, selectIndex);
}
