#include "QVBurstPreviewCellViewController.h"

#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "QVImageView.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kThumbnailInset = 6;
constexpr int kCoverIconSide = 16;
constexpr int kSmallThumbnail = 0;
constexpr int kSmallDefault = 0;

} // namespace

QVBurstPreviewCellViewController::QVBurstPreviewCellViewController() = default;

QVBurstPreviewCellViewController::~QVBurstPreviewCellViewController() = default;

std::unique_ptr<QWidget> QVBurstPreviewCellViewController::loadView()
{
    auto root = std::make_unique<QWidget>();
    root->resize(cellWidth, cellHeight);

    auto* selection = new QWidget(root.get());
    selection->setObjectName(QStringLiteral("selectionView"));
    selection->setGeometry(0, 0, cellWidth, cellHeight);
    selection->setAttribute(Qt::WA_StyledBackground);
    m_selectionView = selection;

    auto* thumbnail = new QVImageView(root.get());
    thumbnail->setObjectName(QStringLiteral("thumbnailView"));
    thumbnail->setGeometry(kThumbnailInset, kThumbnailInset, cellWidth - 2 * kThumbnailInset,
                           cellHeight - 2 * kThumbnailInset);
    thumbnail->setScaledContents(true);
    m_thumbnailView = thumbnail;

    auto* cover = new QLabel(root.get());
    cover->setObjectName(QStringLiteral("coverIconView"));
    cover->setGeometry(cellWidth - kThumbnailInset - kCoverIconSide - 2, kThumbnailInset + 2, kCoverIconSide,
                       kCoverIconSide);
    cover->setScaledContents(true);
    cover->setPixmap(QPixmap::fromImage(imageNamed_2(QStringLiteral("burst-hand-selected"))));
    m_coverIconView = cover;

    selection->hide();
    cover->hide();
    return root;
}

QVImageView* QVBurstPreviewCellViewController::thumbnailView()
{
    view();
    return m_thumbnailView;
}

QWidget* QVBurstPreviewCellViewController::selectionView()
{
    view();
    return m_selectionView;
}

QLabel* QVBurstPreviewCellViewController::coverIconView()
{
    view();
    return m_coverIconView;
}

QString QVBurstPreviewCellViewController::mediaUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_mediaUUID;
}

void QVBurstPreviewCellViewController::setMediaUUID(const QString& mediaUUID)
{
    const std::scoped_lock lock(m_mutex);
    m_mediaUUID = mediaUUID;
}

void QVBurstPreviewCellViewController::loadContentViews()
{
    const QString shot = mediaUUID();
    if (shot.isEmpty() || !OBLMainThread::isMainThread())
        return;
    if (QVImageView* thumbnail = thumbnailView())
        thumbnail->asyncLoadThumbnailByMediaUUID(shot, kSmallThumbnail, kSmallDefault);
}

void QVBurstPreviewCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread())
        return;
    if (QVImageView* thumbnail = thumbnailView())
        thumbnail->setImage(QPixmap());
    if (QWidget* selection = selectionView())
        selection->hide();
}

void QVBurstPreviewCellViewController::showHideSelectionView(bool hide)
{
    QWidget* selection = selectionView();
    if (!selection)
        return;
    if (!hide) {
        QPointer<QWidget> mark(selection);
        OBLMainThread::async([mark] {
            // The grid's own style sheet paints every plain widget below it
            // white; a sheet of the mark's own outranks it.
            if (mark)
                mark->setStyleSheet(QStringLiteral("background: rgb(40, 175, 225);"));
        });
    }
    selection->setHidden(hide);
}
