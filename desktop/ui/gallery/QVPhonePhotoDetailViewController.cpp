#include "QVPhonePhotoDetailViewController.h"


#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCHoverButton.h"
#include "PCSyncDevice.h"
#include "PhoneVCOp.h"
#include "QVDetailStepButtons.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kDetailPhotoType = QStringLiteral("object.item.imageItem.photo");
const QString kDetailPhonePhotoKey = QStringLiteral("512");

QString phoneDetailText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

QVPhonePhotoDetailViewController::QVPhonePhotoDetailViewController(
    std::shared_ptr<QVGalleryPhoneViewDataSource> dataSource, QString contentUUID)
    : m_dataSource(std::move(dataSource)), m_contentUUID(std::move(contentUUID))
{
    if (!m_dataSource || m_contentUUID.isNull())
        return;
    m_dataSource->setObserver(this);
    // Posted on the loader's lane; the new item is taken there.
    m_thumbnailObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_THUMBNAIL_LOADED),
        [this, alive = m_alive](const OBLNotification& notification) {
            if (alive->load())
                thumbnailLoaded(notification);
        },
        OBLNotificationCenter::Delivery::PostingThread);
    reloadMediaContents();
}

QVPhonePhotoDetailViewController::~QVPhonePhotoDetailViewController()
{
    m_alive->store(false);
    stopObservingThumbnails();
    // The shared data source may serve the next page already.
    if (m_dataSource && m_dataSource->observer() == this)
        m_dataSource->setObserver(nullptr);
}

void QVPhonePhotoDetailViewController::stopObservingThumbnails()
{
    if (m_thumbnailObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(std::exchange(m_thumbnailObserver, 0));
}

QVPhoneViewGalleryContentPtr QVPhonePhotoDetailViewController::mediaContent() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaContent;
}

QList<QVPhoneViewGalleryContentPtr> QVPhonePhotoDetailViewController::mediaContentAry() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaContentAry;
}

quint64 QVPhonePhotoDetailViewController::index() const
{
    const std::scoped_lock lock(m_lock);
    return m_index;
}

std::unique_ptr<QWidget> QVPhonePhotoDetailViewController::loadView()
{
    if (!m_dataSource)
        return OBLViewController::loadView();
    auto view = std::make_unique<QWidget>();
    view->setObjectName(metaObject()->className());
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);

    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_actionBarView = new QWidget(view.get());
    m_actionBarView->setObjectName(QStringLiteral("actionBarView"));
    auto* bar = new QVBoxLayout(m_actionBarView);
    m_nameLabel = new QLabel(m_actionBarView);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_nameLabel);
    layout->addWidget(m_actionBarView);

    m_mediaView = new QWidget(view.get());
    m_mediaView->setObjectName(QStringLiteral("mediaView"));
    layout->addWidget(m_mediaView, 1);
    auto* stack = new QGridLayout(m_mediaView);
    stack->setContentsMargins(0, 0, 0, 0);
    m_imgView = new QVImageView(m_mediaView);
    m_imgView->setObjectName(QStringLiteral("imgView"));
    m_imgView->setAlignment(Qt::AlignCenter);
    m_imgView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_imgView->setMinimumSize(1, 1);
    stack->addWidget(m_imgView, 0, 0, 3, 3);
    const auto stepButtons = QVDetailStepButtons::addTo(stack, m_mediaView);
    m_prevBtn = stepButtons.prev;
    m_nextBtn = stepButtons.next;
    QObject::connect(m_prevBtn, &QAbstractButton::clicked, m_prevBtn, [this] { tapPrev(); });
    QObject::connect(m_nextBtn, &QAbstractButton::clicked, m_nextBtn, [this] { tapNext(); });
    // The fields are set by now; the contents fill them.
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            loadContentsViews();
    });
    return view;
}

bool QVPhonePhotoDetailViewController::setViewPath()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (device && device->available())
        return true;
    viewPathErrorHandle();
    return false;
}

void QVPhonePhotoDetailViewController::reloadMediaContents()
{
    bool found = false;
    {
        const std::scoped_lock lock(m_lock);
        m_mediaContentAry.clear();
        m_mediaContent.reset();
        for (const auto& item : m_dataSource->gallerys()) {
            if (!item || item->type() != kDetailPhotoType)
                continue;
            m_mediaContentAry.append(item);
            if (!found && item->uuid() == m_contentUUID) {
                m_mediaContent = item;
                m_index = quint64(m_mediaContentAry.size() - 1);
                found = true;
            }
        }
    }
    if (!found)
        viewPathErrorHandle();
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            updateButtons();
    });
}

void QVPhonePhotoDetailViewController::updateButtons()
{
    if (!m_prevBtn || !m_nextBtn)
        return;
    const std::scoped_lock lock(m_lock);
    const bool several = m_mediaContentAry.size() > 1;
    m_prevBtn->setVisible(several);
    m_nextBtn->setVisible(several);
}

void QVPhonePhotoDetailViewController::loadContentsViews()
{
    if (!m_nameLabel || !m_imgView)
        return;
    QVPhoneViewGalleryContentPtr shown;
    {
        const std::scoped_lock lock(m_lock);
        if (m_mediaContentAry.isEmpty())
            return;
        m_nameLabel->setText(QStringLiteral("%1/%2").arg(m_index + 1).arg(m_mediaContentAry.size()));
        shown = m_mediaContent;
    }
    if (shown) {
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        const QImage thumbnail = shown->thumbnail();
        if (!thumbnail.isNull()) {
            m_imgView->setImage(QPixmap::fromImage(thumbnail));
        } else {
            m_imgView->setImage(QPixmap::fromImage(QVThumbnailCache::defaultThumbnail4PVBigSquare()));
            QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchGalleryThumbnail(shown);
        }
        addMediaSelectionCenter(shown);
    }
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            updateButtons();
    });
}

void QVPhonePhotoDetailViewController::thumbnailLoaded(const OBLNotification& notification)
{
    const auto* arrived = std::any_cast<QVPhoneViewGalleryContentPtr>(&notification.object());
    if (!arrived || !*arrived)
        return;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mediaContent || (*arrived)->uuid() != m_mediaContent->uuid())
            return;
        m_mediaContent = *arrived;
    }
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            loadContentsViews();
    });
}

void QVPhonePhotoDetailViewController::addMediaSelectionCenter(const QVPhoneViewGalleryContentPtr& item)
{
    const QVariantList list{item->selectedMediaDict()};
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&list](QVMediaSelectionCenter& selection) {
        selection.setSelectedMediaType(QVMediaSelectionCenter::TypePhoneMedia);
        selection.setIsMediaSelected(true);
        selection.setIsGroup(false);
        selection.setSelectionAry(list);
        selection.clearSelectionDict();
        selection.setSelectedMediaCount(list.size());
    });
}

void QVPhonePhotoDetailViewController::updateInfoVCWithMediaFileUUID(const QString& uuid)
{
    if (uuid.isNull())
        return;
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL), uuid));
}

void QVPhonePhotoDetailViewController::tapPrev()
{
    QString uuid;
    {
        const std::scoped_lock lock(m_lock);
        if (m_mediaContentAry.isEmpty())
            return;
        m_index = m_index == 0 ? quint64(m_mediaContentAry.size() - 1) : m_index - 1;
        m_mediaContent = m_mediaContentAry.at(qsizetype(m_index));
        uuid = m_mediaContent->uuid();
    }
    updateInfoVCWithMediaFileUUID(uuid);
    loadContentsViews();
}

void QVPhonePhotoDetailViewController::tapNext()
{
    QString uuid;
    {
        const std::scoped_lock lock(m_lock);
        if (m_mediaContentAry.isEmpty())
            return;
        m_index = m_index + 1 >= quint64(m_mediaContentAry.size()) ? 0 : m_index + 1;
        m_mediaContent = m_mediaContentAry.at(qsizetype(m_index));
        uuid = m_mediaContent->uuid();
    }
    updateInfoVCWithMediaFileUUID(uuid);
    loadContentsViews();
}

void QVPhonePhotoDetailViewController::doAction(quint64 actionCode)
{
    if (actionCode != 0)
        return;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVariantList selection = center->getSelection();
    const bool one = center->selectedMediaCount() < 2;
    const QString message = phoneDetailText(one ? "DELETE_FILE_FROM_PHONE" : "DELETE_FILES_FROM_PHONE");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        phoneDetailText(one ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message, true);
    if (answer != 1)
        return;
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->terminateLoadThumbnailOperations();
    auto task = std::make_shared<PhoneVCOp>();
    task->set_PhoneVcOpType(PhoneVCOp::GalleryPage);
    task->setDicParam({{QStringLiteral("data"), selection}});
    task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    {
        const std::scoped_lock lock(m_lock);
        if (m_mediaContent)
            m_mediaContentAry.removeOne(m_mediaContent);
    }
    reloadForDelete();
}

void QVPhonePhotoDetailViewController::reloadForDelete()
{
    QString uuid;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mediaContentAry.isEmpty()) {
            if (m_index >= quint64(m_mediaContentAry.size()))
                m_index = quint64(m_mediaContentAry.size() - 1);
            m_mediaContent = m_mediaContentAry.at(qsizetype(m_index));
            uuid = m_mediaContent->uuid();
        } else {
            m_mediaContent.reset();
        }
    }
    if (!uuid.isNull()) {
        updateInfoVCWithMediaFileUUID(uuid);
        loadContentsViews();
        return;
    }
    // None left: back to the phone gallery page the photo came from.
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    if (!keys.isEmpty())
        keys.removeLast();
    if (!values.isEmpty())
        values.removeLast();
    paths->handleErrorViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), keys, values,
                                               paths->level2Keys(), paths->level2Values(), {});
}

void QVPhonePhotoDetailViewController::viewPathErrorHandle()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->inUndoRedo())
        return;
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    const qsizetype at = keys.indexOf(kDetailPhonePhotoKey);
    if (at >= 0) {
        keys.removeAt(at);
        if (at < values.size())
            values.removeAt(at);
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, {});
}

void QVPhonePhotoDetailViewController::notifyDeviceVanished(const OBLNotification&)
{
    viewPathErrorHandle();
}

void QVPhonePhotoDetailViewController::viewCtrlWillDisappear()
{
    stopObservingThumbnails();
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->terminateLoadThumbnailOperations();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    OBLViewController::viewCtrlWillDisappear();
}
