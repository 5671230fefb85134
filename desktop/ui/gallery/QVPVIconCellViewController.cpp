#include "QVPVIconCellViewController.h"

#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"
#include "PCElidedText.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCPopupMenu.h"
#include "QVCellContextMenu.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVViewPathMgr.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Calibrated white 48/255.
const QColor iconDateColour(48, 48, 48);
constexpr int iconThumbnailType = 1;
constexpr int iconDefaultThumbnailType = 0;
constexpr int iconBadgeSide = 24;
constexpr int iconPlaySide = 40;

QLabel* makeIconLabel(QWidget* root, const char* outlet, const QRectF& frame, const QColor& colour)
{
    auto* label = new QLabel(root);
    label->setObjectName(QString::fromLatin1(outlet));
    OBLViewFrame::setFrame(label, frame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

struct IconLook
{
    const char* badge; // null: hidden
    bool play;
};

IconLook iconLookOf(int type)
{
    switch (type) {
    case QVPVMediaContent::HighlightVideoGroup:
        return {"quova-icon", false};
    case QVPVMediaContent::BurstGroup:
        return {"burst-icon", false};
    case QVPVMediaContent::Video:
        return {nullptr, true};
    case QVPVMediaContent::SlowMotionVideo:
        return {"slow_motion-icon", true};
    default:
        return {nullptr, false};
    }
}

} // namespace

QVPVIconCellViewController::QVPVIconCellViewController() = default;

QVPVIconCellViewController::~QVPVIconCellViewController()
{
    if (m_rootView)
        m_rootView->setDelegate(nullptr);
}

QVMouseTrackingView* QVPVIconCellViewController::rootView() const
{
    return m_rootView;
}

QVImageView* QVPVIconCellViewController::thumbnailView() const
{
    return m_thumbnailView;
}

QWidget* QVPVIconCellViewController::selectionView() const
{
    return m_selectionView;
}

QLabel* QVPVIconCellViewController::nameLabel() const
{
    return m_nameLabel;
}

QLabel* QVPVIconCellViewController::dateLabel() const
{
    return m_dateLabel;
}

QVDeviceIndicatorImageView* QVPVIconCellViewController::indicatorImageView() const
{
    return m_indicatorImageView;
}

QPushButton* QVPVIconCellViewController::videoPlayButn() const
{
    return m_videoPlayButn;
}

QLabel* QVPVIconCellViewController::burstOrQuovaView() const
{
    return m_burstOrQuovaView;
}

QWidget* QVPVIconCellViewController::darkView() const
{
    return m_darkView;
}

std::unique_ptr<QWidget> QVPVIconCellViewController::loadView()
{
    auto root = std::make_unique<QVMouseTrackingView>();
    root->resize(tileWidth, tileHeight);
    m_rootView = root.get();

    // Frames are y-up within the tile.
    const QRect picture((tileWidth - thumbnailSide) / 2, tileHeight - 10 - thumbnailSide, thumbnailSide,
                        thumbnailSide);
    auto* selection = new QWidget(root.get());
    selection->setObjectName(QStringLiteral("selectionView"));
    OBLViewFrame::setFrame(selection, QRectF(picture).adjusted(-4, -4, 4, 4));
    selection->setAutoFillBackground(true);
    // The grid's own style sheet paints every plain widget below it white,
    // palette or not; a sheet of the mark's own outranks it.
    selection->setStyleSheet(QStringLiteral("background: rgb(40, 175, 225);"));
    m_selectionView = selection;

    auto* thumbnail = new QVImageView(root.get());
    thumbnail->setObjectName(QStringLiteral("thumbnailView"));
    OBLViewFrame::setFrame(thumbnail, picture);
    thumbnail->setScaledContents(true);
    m_thumbnailView = thumbnail;

    auto* shade = new QWidget(root.get());
    shade->setObjectName(QStringLiteral("darkView"));
    OBLViewFrame::setFrame(shade, picture);
    shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    m_darkView = shade;

    auto* badge = new QLabel(root.get());
    badge->setObjectName(QStringLiteral("burstOrQuovaView"));
    OBLViewFrame::setFrame(badge, QRectF(picture.x() + 6, picture.y() + picture.height() - 6 - iconBadgeSide, iconBadgeSide,
                                         iconBadgeSide));
    badge->setScaledContents(true);
    m_burstOrQuovaView = badge;

    auto* play = new QPushButton(root.get());
    play->setObjectName(QStringLiteral("videoPlayButn"));
    play->setFlat(true);
    play->setIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("video_play"))));
    play->setIconSize(QSize(iconPlaySide, iconPlaySide));
    OBLViewFrame::setFrame(play, QRectF(picture.center().x() - iconPlaySide / 2, picture.center().y() - iconPlaySide / 2,
                                        iconPlaySide, iconPlaySide));
    QObject::connect(play, &QPushButton::clicked, this, [this] { playAction(); });
    m_videoPlayButn = play;

    m_nameLabel = makeIconLabel(root.get(), "nameLabel", QRectF(picture.x(), 22, thumbnailSide - 24, 18), Qt::black);
    m_dateLabel = makeIconLabel(root.get(), "dateLabel", QRectF(picture.x(), 4, thumbnailSide - 24, 16), iconDateColour);
    auto* indicator = new QVDeviceIndicatorImageView(root.get());
    indicator->setObjectName(QStringLiteral("indicatorImageView"));
    OBLViewFrame::setFrame(indicator, QRectF(picture.right() + 1 - 20, 12, 20, 20));
    m_indicatorImageView = indicator;

    selection->hide();
    shade->hide();
    badge->hide();
    play->hide();
    return root;
}

void QVPVIconCellViewController::loadContentViews()
{
    if (!OBLMainThread::isMainThread() || !m_mediaContent)
        return;
    view();
    const IconLook look = iconLookOf(m_mediaContent->type());
    m_badgeName = look.badge ? QString::fromLatin1(look.badge) : QString();
    if (look.badge)
        m_burstOrQuovaView->setPixmap(QPixmap::fromImage(imageNamed_2(m_badgeName)));
    m_burstOrQuovaView->setVisible(look.badge != nullptr);
    m_videoPlayButn->setVisible(look.play);

    const std::shared_ptr<PCMediaFile> portrait = m_mediaContent->portrait();
    const QString name = portrait ? portrait->mediaName().value_or(QString()) : QString();
    PCElidedText::setText(m_nameLabel, name);
    m_nameLabel->setToolTip(name);
    const QString date = m_mediaContent->dateStr();
    PCElidedText::setText(m_dateLabel, date);
    m_dateLabel->setToolTip(date);

    if (portrait)
        m_thumbnailView->asyncLoadThumbnailByMediaUUID(portrait->mediaID().value_or(QString()), iconThumbnailType,
                                                       iconDefaultThumbnailType);
    refreshDeviceIndicator();
    m_indicatorImageView->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    m_rootView->setDelegate(this);
}

void QVPVIconCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    m_rootView->setDelegate(nullptr);
    m_nameLabel->clear();
    m_nameLabel->setToolTip(QString());
    m_dateLabel->clear();
    m_dateLabel->setToolTip(QString());
    m_thumbnailView->setImage(QPixmap());
    m_selectionView->hide();
    m_indicatorImageView->clearStatus();
}

void QVPVIconCellViewController::refreshDeviceIndicator()
{
    if (!m_mediaContent || !m_indicatorImageView)
        return;
    const std::shared_ptr<PCMediaFile> portrait = m_mediaContent->portrait();
    if (!portrait)
        return;
    // The indicator combines the status of every file the icon stands for.
    auto files = std::make_shared<PCGalleryContent>();
    files->setGallaryID(portrait->mediaID().value_or(QString()));
    files->setContentUUIDsAry(m_mediaContent->contentUUIDsAry());
    const int mediaType =
        QVViewPathMgr::sharedQVViewPathMgr()->categoryForGallery() == QLatin1String("Category_GalleryAlbum") ? 1 : 0;
    m_indicatorImageView->asyncQueryDeviceIndicatorStatusByGalleryUUID(files->gallaryID(), files, mediaType);
}

void QVPVIconCellViewController::showHideSelectionView(bool hide)
{
    if (m_selectionView)
        m_selectionView->setHidden(hide);
}

void QVPVIconCellViewController::showHover(bool hide)
{
    if (m_darkView)
        m_darkView->setHidden(hide);
}

void QVPVIconCellViewController::playAction()
{
    const std::shared_ptr<PCMediaFile> portrait = m_mediaContent ? m_mediaContent->portrait() : nullptr;
    if (!portrait)
        return;
    const QString mediaID = portrait->mediaID().value_or(QString());
    OBLMainThread::async([mediaID] {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        QStringList keys = paths->level1Keys();
        QStringList values = paths->level1Values();
        keys.append(QStringLiteral("1024"));
        values.append(mediaID);
        paths->resetViewPathForLevel1forKeys(keys, values, nullptr);
    });
}

void QVPVIconCellViewController::indicatorAction(QVDeviceIndicatorImageView* sender)
{
    if (sender && sender->isVisible() && sender->mapStatus() < 0) {
        PCLogControl::outputLog("map < 0,dont't continue");
        return;
    }
    const auto page = QVPVIconsViewController::centreIconsPage();
    if (!page || !m_mediaContent || !sender || sender->mapStatus() < 0)
        return;
    if (sender->mapStatus() != 0)
        page->galleryIconItemsRemoveFromDevice(m_mediaContent);
    else
        page->galleryIconItemsAddToDevice(m_mediaContent);
}

void QVPVIconCellViewController::mouseTrackingViewMouseMoved(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVPVIconCellViewController::mouseTrackingViewMouseEntered(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVPVIconCellViewController::mouseTrackingViewMouseExited(QVMouseTrackingView*, const QEvent*)
{
    showHover(true);
}

void QVPVIconCellViewController::mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !m_mediaContent)
        return;
    const auto page = QVPVIconsViewController::centreIconsPage();
    QVCollectionViewController* grid = page ? page->collectionVC() : nullptr;
    DCCollectionView* collection = grid ? grid->collectionView() : nullptr;
    if (!collection)
        return;
    QVCellContextMenu::selectClicked(collection, QVariant::fromValue(m_mediaContent));
    QVCellContextMenu::popUp(page->contextMenu(), view, event);
}
