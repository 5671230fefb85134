#include "QVAlbumCellViewController.h"

#include "DCCollectionView.h"
#include "NSTextField_ToolTip.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "PCPopupMenu.h"
#include "QVAlbumContent.h"
#include "QVAlbumCountTextField.h"
#include "QVCellContextMenu.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVGalleryViewController.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVThumbnailCache.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

const QColor kSelectionColour(40, 175, 225);
// Calibrated white 48/255.
const QColor kCountColour(48, 48, 48);

void paintBackground(QWidget* view, const QColor& colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* root, const char* name, const QRect& frame, const QColor& colour)
{
    auto* label = new QLabel(root);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

QVAlbumCellViewController::QVAlbumCellViewController() = default;

QVAlbumCellViewController::~QVAlbumCellViewController()
{
    if (m_rootView)
        m_rootView->setDelegate(nullptr);
}

std::shared_ptr<QVAlbumContent> QVAlbumCellViewController::albumContent() const
{
    const std::scoped_lock lock(m_entryLock);
    return m_albumContent;
}

void QVAlbumCellViewController::setAlbumContent(std::shared_ptr<QVAlbumContent> entry)
{
    const std::scoped_lock lock(m_entryLock);
    m_albumContent = std::move(entry);
}

QVMouseTrackingView* QVAlbumCellViewController::rootView() const
{
    return m_rootView;
}

QVImageView* QVAlbumCellViewController::posterView() const
{
    return m_posterView;
}

QWidget* QVAlbumCellViewController::selectionView() const
{
    return m_selectionView;
}

QLabel* QVAlbumCellViewController::nameLabel() const
{
    return m_nameLabel;
}

QVAlbumCountTextField* QVAlbumCellViewController::countLabel() const
{
    return m_countLabel;
}

QVDeviceIndicatorImageView* QVAlbumCellViewController::indicatorImageView() const
{
    return m_indicatorImageView;
}

QWidget* QVAlbumCellViewController::darkView() const
{
    return m_darkView;
}

QWidget* QVAlbumCellViewController::backgroundView() const
{
    return m_backgroundView;
}

std::unique_ptr<QWidget> QVAlbumCellViewController::loadView()
{
    auto root = std::make_unique<QVMouseTrackingView>();
    root->resize(cellWidth, cellHeight);
    m_rootView = root.get();

    auto* background = new QWidget(root.get());
    background->setObjectName(QStringLiteral("backgroundView"));
    background->setGeometry(0, 0, cellWidth, cellHeight);
    m_backgroundView = background;

    const QRect posterArea((cellWidth - posterSide) / 2, 10, posterSide, posterSide);
    auto* selection = new QWidget(root.get());
    selection->setObjectName(QStringLiteral("selectionView"));
    selection->setGeometry(posterArea.adjusted(-4, -4, 4, 4));
    // The grid's own style sheet paints every plain widget below it white,
    // palette or not; a sheet of the mark's own outranks it.
    selection->setStyleSheet(QStringLiteral("background: rgb(40, 175, 225);"));
    m_selectionView = selection;

    auto* poster = new QVImageView(root.get());
    poster->setObjectName(QStringLiteral("posterView"));
    poster->setGeometry(posterArea);
    poster->setScaledContents(true);
    m_posterView = poster;

    auto* shade = new QWidget(root.get());
    shade->setObjectName(QStringLiteral("darkView"));
    shade->setGeometry(posterArea);
    shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    m_darkView = shade;

    const int textWidth = posterSide - 24;
    m_nameLabel = makeLabel(root.get(), "nameLabel", QRect(posterArea.x(), posterArea.bottom() + 6, textWidth, 20),
                            Qt::black);
    auto* count = new QVAlbumCountTextField(root.get());
    count->setObjectName(QStringLiteral("countLabel"));
    count->setGeometry(posterArea.x(), posterArea.bottom() + 26, textWidth, 18);
    QPalette countPalette = count->palette();
    countPalette.setColor(QPalette::WindowText, kCountColour);
    count->setPalette(countPalette);
    m_countLabel = count;

    auto* indicator = new QVDeviceIndicatorImageView(root.get());
    indicator->setObjectName(QStringLiteral("indicatorImageView"));
    indicator->setGeometry(posterArea.right() + 1 - 20, posterArea.bottom() + 14, 20, 20);
    m_indicatorImageView = indicator;

    selection->hide();
    shade->hide();
    return root;
}

void QVAlbumCellViewController::loadContentViews()
{
    const std::shared_ptr<QVAlbumContent> entry = albumContent();
    if (!OBLMainThread::isMainThread() || !entry)
        return;
    view();
    const QString name = entry->name();
    m_nameLabel->setText(name);
    NSTextField_ToolTip::setToolTipString(m_nameLabel, name);

    // Empty until counted: a placeholder would read as a real count.
    m_countLabel->setShownEntry(entry);
    if (const quint64 count = entry->itemCount(); count > 0) {
        const QString text = QVAlbumCountTextField::countText(count);
        m_countLabel->setText(text);
        NSTextField_ToolTip::setToolTipString(m_countLabel, text);
    } else {
        m_countLabel->clear();
        NSTextField_ToolTip::setToolTipString(m_countLabel, QString());
        m_countLabel->asyncLoadAlbumCount(entry);
    }

    paintBackground(m_backgroundView, Qt::white);

    const QString poster = entry->posterMediaFileUUID();
    if (!poster.isEmpty())
        m_posterView->asyncLoadThumbnailByMediaUUID(poster, 2, 2);
    else
        m_posterView->refreshByImage(QVThumbnailCache::defaultThumbnail4Poster());

    refreshDeviceIndicator();
    m_indicatorImageView->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    m_rootView->setDelegate(this);
}

void QVAlbumCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    m_rootView->setDelegate(nullptr);
    m_nameLabel->clear();
    m_countLabel->clear();
    m_countLabel->setShownEntry(nullptr);
    m_posterView->setImage(QPixmap());
    m_indicatorImageView->clearStatus();
    m_selectionView->hide();
}

void QVAlbumCellViewController::refreshDeviceIndicator()
{
    const std::shared_ptr<QVAlbumContent> entry = albumContent();
    if (!entry || !m_indicatorImageView)
        return;
    const QStringList uuids = entry->uuids();
    m_indicatorImageView->asyncQueryDeviceIndicatorStatusByGalleryGroupUUID(uuids.value(0), uuids, 1);
}

void QVAlbumCellViewController::showHideSelectionView(bool hide)
{
    if (!m_selectionView)
        return;
    if (!hide)
        paintBackground(m_selectionView, kSelectionColour);
    m_selectionView->setHidden(hide);
}

void QVAlbumCellViewController::showHover(bool hide)
{
    if (m_darkView)
        m_darkView->setHidden(hide);
}

void QVAlbumCellViewController::indicatorAction(QVDeviceIndicatorImageView* sender)
{
    // An unknown status starts neither a send nor a removal.
    if (!sender || sender->mapStatus() < 0) {
        PCLogControl::outputLog("map < 0,dont't continue");
        return;
    }
    const auto page = QVGalleryViewController::centreGalleryPage();
    const std::shared_ptr<QVAlbumContent> entry = albumContent();
    if (!page || !entry)
        return;
    if (sender->mapStatus() != 0)
        page->galleryAlbumItemsRemoveFromDevice(entry);
    else
        page->galleryAlbumItemsAddToDevice(entry);
}

void QVAlbumCellViewController::mouseTrackingViewMouseEntered(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVAlbumCellViewController::mouseTrackingViewMouseMoved(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVAlbumCellViewController::mouseTrackingViewMouseExited(QVMouseTrackingView*, const QEvent*)
{
    showHover(true);
}

void QVAlbumCellViewController::mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const auto page = QVGalleryViewController::centreGalleryPage();
    const std::shared_ptr<QVAlbumContent> entry = albumContent();
    QVCollectionViewController* grid = page ? page->collectionViewController() : nullptr;
    if (!grid || !entry)
        return;
    QVCellContextMenu::selectClicked(grid->collectionView(), QVariant::fromValue(entry));
    QVCellContextMenu::popUp(page->contextMenu(), view, event);
}
