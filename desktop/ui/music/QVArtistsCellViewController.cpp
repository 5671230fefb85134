#include "QVArtistsCellViewController.h"

#include "NSImage_Utility.h"
#include "NSTextField_ToolTip.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"
#include "PCElidedText.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVMusicTexts.h"
#include "QVMusicViewController.h"
#include "QVThumbnailCache.h"

#include <QLabel>
#include <QPainter>

namespace {

const QColor highlightColour(40, 175, 225);

QLabel* makeLabel(QWidget* root, const QRectF& frame, const QColor& colour)
{
    auto* label = new QLabel(root);
    OBLViewFrame::setFrame(label, frame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

QVArtistsCellViewController::QVArtistsCellViewController() = default;

QVArtistsCellViewController::~QVArtistsCellViewController()
{
    if (m_rootView)
        m_rootView->setDelegate(nullptr);
}

QVMouseTrackingView* QVArtistsCellViewController::rootView() const
{
    return m_rootView;
}

QVImageView* QVArtistsCellViewController::posterView() const
{
    return m_posterView;
}

QWidget* QVArtistsCellViewController::selectionView() const
{
    return m_selectionView;
}

QLabel* QVArtistsCellViewController::nameLabel() const
{
    return m_nameLabel;
}

QLabel* QVArtistsCellViewController::discripLabel() const
{
    return m_discripLabel;
}

QVDeviceIndicatorImageView* QVArtistsCellViewController::indicatorImageView() const
{
    return m_indicatorImageView;
}

QWidget* QVArtistsCellViewController::darkView() const
{
    return m_darkView;
}

PCHoverButton* QVArtistsCellViewController::playButn() const
{
    return m_playButn;
}

std::unique_ptr<QWidget> QVArtistsCellViewController::loadView()
{
    auto root = std::make_unique<QVMouseTrackingView>();
    root->resize(tileWidth, tileHeight);
    m_rootView = root.get();
    // Frames are y-up within the tile.
    const QRect posterArea((tileWidth - posterSide) / 2, tileHeight - 10 - posterSide, posterSide, posterSide);
    auto* selection = new QWidget(root.get());
    OBLViewFrame::setFrame(selection, QRectF(posterArea).adjusted(-4, -4, 4, 4));
    selection->setAutoFillBackground(true);
    m_selectionView = selection;
    addPosterViews(root.get(), posterArea);

    auto* shade = new QWidget(root.get());
    OBLViewFrame::setFrame(shade, posterArea);
    shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    m_darkView = shade;
    auto* play = new PCHoverButton(shade);
    play->setNormalImage(imageNamed_2(QStringLiteral("music_play_normal")));
    play->setHoverImage(imageNamed_2(QStringLiteral("music_play_hover")));
    play->setImage(play->normalImage());
    play->setGeometry((posterSide - 40) / 2, (posterSide - 40) / 2, 40, 40);
    QObject::connect(play, &QAbstractButton::clicked, this, [this] { playAction(); });
    m_playButn = play;

    m_nameLabel = makeLabel(root.get(), QRectF(posterArea.x(), 26, posterSide - 24, 20), Qt::black);
    m_discripLabel =
        makeLabel(root.get(), QRectF(posterArea.x(), 6, posterSide - 24, 18), QColor::fromRgbF(0.188, 0.188, 0.188));
    auto* indicator = new QVDeviceIndicatorImageView(root.get());
    OBLViewFrame::setFrame(indicator, QRectF(posterArea.right() + 1 - 20, 16, 20, 20));
    m_indicatorImageView = indicator;

    selection->hide();
    shade->hide();
    return root;
}

void QVArtistsCellViewController::addPosterViews(QWidget* root, const QRect& area)
{
    auto* poster = new QVImageView(root);
    OBLViewFrame::setFrame(poster, area);
    poster->setScaledContents(true);
    m_posterView = poster;
}

QPixmap QVArtistsCellViewController::defaultPoster(int side)
{
    const QImage image = imageNamed_2(QStringLiteral("music_default_cover"));
    if (image.isNull()) {
        QPixmap blank(side, side);
        blank.fill(QColor(240, 240, 240));
        return blank;
    }
    return QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap QVArtistsCellViewController::posterForMediaUUID(const QString& mediaUUID, int type, int side)
{
    const QImage image = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(mediaUUID, type);
    return image.isNull() ? defaultPoster(side) : QPixmap::fromImage(image);
}

QStringList QVArtistsCellViewController::posterIDs() const
{
    if (!m_musicContent || !m_musicContent->posterMediaFileUUIDS())
        return {};
    return *m_musicContent->posterMediaFileUUIDS();
}

QString QVArtistsCellViewController::countsDescription(qint64 albumCount, qint64 songCount)
{
    return QVMusicTexts::countText(albumCount < 2 ? QStringLiteral("Album") : QStringLiteral("Albums"), albumCount) +
           QStringLiteral(", ") +
           QVMusicTexts::countText(songCount < 2 ? QStringLiteral("Song") : QStringLiteral("Songs"), songCount);
}

void QVArtistsCellViewController::loadContentViews()
{
    if (!OBLMainThread::isMainThread() || !m_musicContent || !m_musicContent->posterMediaFileUUIDS())
        return;
    view();
    QString name;
    QString description;
    switch (m_musicContent->groupType()) {
    case 0:
        name = m_musicContent->musicArtist();
        description = countsDescription(m_musicContent->musicAlbumCount(), m_musicContent->musicSongCount());
        break;
    case 1:
        name = m_musicContent->musicAlbum();
        description = m_musicContent->musicArtist();
        break;
    default:
        break;
    }
    PCElidedText::setText(m_nameLabel, name);
    NSTextField_ToolTip::setToolTipString(m_nameLabel, name);
    PCElidedText::setText(m_discripLabel, description);
    NSTextField_ToolTip::setToolTipString(m_discripLabel, description);
    const QStringList posters = posterIDs();
    m_posterView->setImage(posters.isEmpty() ? defaultPoster(posterSide) : posterForMediaUUID(posters.first(), 1, posterSide));
    refreshDeviceIndicator();
    m_indicatorImageView->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    m_rootView->setDelegate(this);
}

void QVArtistsCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    m_rootView->setDelegate(nullptr);
    m_nameLabel->clear();
    m_discripLabel->clear();
    if (m_posterView)
        m_posterView->setImage(QPixmap());
    m_indicatorImageView->clearStatus();
}

void QVArtistsCellViewController::refreshDeviceIndicator()
{
    if (!m_musicContent || !m_indicatorImageView)
        return;
    m_indicatorImageView->asyncQueryDeviceIndicatorStatusByMusicGroupUUID(m_musicContent->uuid(), QString(),
                                                                          m_musicContent->groupType() == 1 ? 3 : 2);
}

void QVArtistsCellViewController::showHideSelectionView(bool hide)
{
    if (!m_selectionView)
        return;
    if (!hide) {
        QPalette palette = m_selectionView->palette();
        palette.setColor(QPalette::Window, highlightColour);
        m_selectionView->setPalette(palette);
    }
    m_selectionView->setHidden(hide);
}

void QVArtistsCellViewController::showHover(bool hide)
{
    if (!m_darkView)
        return;
    if (!hide && m_playButn)
        m_playButn->setHidden(!m_musicContent || m_musicContent->musicSongCount() <= 0);
    m_darkView->setHidden(hide);
}

QVariantMap QVArtistsCellViewController::playDictionary() const
{
    QVariantMap group;
    group.insert(QStringLiteral("PC_Group_Name"), m_musicContent ? m_musicContent->uuid() : QString());
    group.insert(QStringLiteral("PC_Group_Type"), m_musicContent ? m_musicContent->groupType() : 0);
    return group;
}

void QVArtistsCellViewController::playAction()
{
    PCMediaOperation::sharedPCMediaOperation()->playMusicGroup({playDictionary()}, true);
}

void QVArtistsCellViewController::indicatorAction(QVDeviceIndicatorImageView* sender)
{
    if (sender && sender->isVisible() && sender->mapStatus() < 0) {
        PCLogControl::outputLog("map < 0,dont't continue");
        return;
    }
    const auto page = QVMusicViewController::centreMusicPage();
    if (!page || !m_musicContent || !sender)
        return;
    if (sender->mapStatus() != 0)
        page->musicItemsRemoveFromDevice(m_musicContent);
    else
        page->musicItemsAddToDevice(m_musicContent);
}

void QVArtistsCellViewController::mouseTrackingViewMouseMoved(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVArtistsCellViewController::mouseTrackingViewMouseEntered(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVArtistsCellViewController::mouseTrackingViewMouseExited(QVMouseTrackingView*, const QEvent*)
{
    showHover(true);
}

void QVArtistsCellViewController::mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event)
{
    const auto page = QVMusicViewController::centreMusicPage();
    if (!page || !m_musicContent)
        return;
    page->showContextMenuForGroup(m_musicContent, view, event);
}
