#include "QVGenreCellViewController.h"

#include "NSTextField_ToolTip.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"

#include <QLabel>

QVGenreCellViewController::QVGenreCellViewController() = default;

QVGenreCellViewController::~QVGenreCellViewController() = default;

QVImageView* QVGenreCellViewController::posterView1() const
{
    return m_posterViews[0];
}

QVImageView* QVGenreCellViewController::posterView2() const
{
    return m_posterViews[1];
}

QVImageView* QVGenreCellViewController::posterView3() const
{
    return m_posterViews[2];
}

QVImageView* QVGenreCellViewController::posterView4() const
{
    return m_posterViews[3];
}

void QVGenreCellViewController::addPosterViews(QWidget* root, const QRect& area)
{
    // Two by two, the first cover at the top left.
    const int side = area.width() / 2;
    for (int i = 0; i < 4; ++i) {
        auto* poster = new QVImageView(root);
        const int column = i % 2;
        const int row = i / 2;
        OBLViewFrame::setFrame(poster, QRectF(area.x() + column * side, area.y() + (1 - row) * side, side, side));
        poster->setScaledContents(true);
        m_posterViews[size_t(i)] = poster;
    }
}

void QVGenreCellViewController::loadContentViews()
{
    const QVMusicGroupContentPtr& group = musicContent();
    if (!OBLMainThread::isMainThread() || !group || !group->posterMediaFileUUIDS())
        return;
    view();
    const QString description = countsDescription(group->musicAlbumCount(), group->musicSongCount());
    QString name;
    if (group->groupType() == 3)
        name = group->musicPlaylist();
    else if (group->groupType() == 4)
        name = group->musicGenre();
    nameLabel()->setText(name);
    NSTextField_ToolTip::setToolTipString(nameLabel(), name);
    discripLabel()->setText(description);
    NSTextField_ToolTip::setToolTipString(discripLabel(), description);
    const int side = posterSide / 2;
    for (const auto& poster : m_posterViews)
        poster->setImage(defaultPoster(side));
    const QStringList posters = posterIDs();
    for (qsizetype i = 0; i < posters.size() && i < 4; ++i)
        m_posterViews[size_t(i)]->setImage(posterForMediaUUID(posters.at(i), 0, side));
    refreshDeviceIndicator();
    indicatorImageView()->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    rootView()->setDelegate(this);
}

void QVGenreCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    QVArtistsCellViewController::clearContentViews();
    for (const auto& poster : m_posterViews)
        poster->setImage(QPixmap());
}

void QVGenreCellViewController::refreshDeviceIndicator()
{
    const QVMusicGroupContentPtr& group = musicContent();
    if (!group || !indicatorImageView())
        return;
    if (group->groupType() == 3)
        indicatorImageView()->asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(group->uuid());
    else
        indicatorImageView()->asyncQueryDeviceIndicatorStatusByMusicGroupUUID(group->uuid(), QString(), 4);
}

QVariantMap QVGenreCellViewController::playDictionary() const
{
    QVariantMap group = QVArtistsCellViewController::playDictionary();
    // A playlist is played by its ID.
    group.insert(QStringLiteral("PC_Group_ID"), group.value(QStringLiteral("PC_Group_Name")));
    return group;
}
