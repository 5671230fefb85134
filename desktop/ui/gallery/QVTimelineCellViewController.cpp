#include "QVTimelineCellViewController.h"

#include "DCCollectionView.h"
#include "OBLAutoEvent.h"
#include "OBLEvent.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCPopupMenu.h"
#include "QVCellContextMenu.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVGalleryViewController.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVThumbnailCache.h"
#include "QVTimelineCVDateFormatter.h"

#include <QGuiApplication>
#include <QLabel>

#include <typeinfo>

namespace {

const QColor selectionColour(40, 175, 225);
// Calibrated white 48/255.
const QColor countColour(48, 48, 48);
constexpr int posterThumbnailType = 2;
constexpr int posterDefaultType = 2;
// The indicator's group type of an event.
constexpr int eventIndicatorGroupType = 0;

QLabel* makeLabel(QWidget* root, const char* outlet, const QRectF& frame, const QColor& colour)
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

QString formatted(const QString& key, qint64 count)
{
    const QString format = OBLLocalization::localizedString(key);
    return format.contains(QLatin1String("%1")) ? format.arg(count) : QStringLiteral("%1 %2").arg(count).arg(format);
}

} // namespace

QVTimelineCellViewController::QVTimelineCellViewController() = default;

QVTimelineCellViewController::~QVTimelineCellViewController()
{
    if (m_rootView)
        m_rootView->setDelegate(nullptr);
}

QVMouseTrackingView* QVTimelineCellViewController::rootView() const
{
    return m_rootView;
}

QVImageView* QVTimelineCellViewController::posterView() const
{
    return m_posterView;
}

QWidget* QVTimelineCellViewController::selectionView() const
{
    return m_selectionView;
}

QLabel* QVTimelineCellViewController::nameLabel() const
{
    return m_nameLabel;
}

QLabel* QVTimelineCellViewController::countLabel() const
{
    return m_countLabel;
}

QVDeviceIndicatorImageView* QVTimelineCellViewController::indicatorImageView() const
{
    return m_indicatorImageView;
}

QWidget* QVTimelineCellViewController::darkView() const
{
    return m_darkView;
}

QWidget* QVTimelineCellViewController::backgroundView() const
{
    return m_backgroundView;
}

std::unique_ptr<QWidget> QVTimelineCellViewController::loadView()
{
    auto root = std::make_unique<QVMouseTrackingView>();
    root->resize(tileWidth, tileHeight);
    m_rootView = root.get();

    auto* background = new QWidget(root.get());
    background->setObjectName(QStringLiteral("backgroundView"));
    background->setGeometry(0, 0, tileWidth, tileHeight);
    m_backgroundView = background;

    // Frames are y-up within the tile.
    const QRect posterArea((tileWidth - posterSide) / 2, tileHeight - 10 - posterSide, posterSide, posterSide);
    auto* selection = new QWidget(root.get());
    selection->setObjectName(QStringLiteral("selectionView"));
    OBLViewFrame::setFrame(selection, QRectF(posterArea).adjusted(-4, -4, 4, 4));
    selection->setAutoFillBackground(true);
    // The grid's own style sheet paints every plain widget below it white,
    // palette or not; a sheet of the mark's own outranks it.
    selection->setStyleSheet(QStringLiteral("background: rgb(40, 175, 225);"));
    m_selectionView = selection;

    auto* poster = new QVImageView(root.get());
    poster->setObjectName(QStringLiteral("posterView"));
    OBLViewFrame::setFrame(poster, posterArea);
    poster->setScaledContents(true);
    m_posterView = poster;

    auto* shade = new QWidget(root.get());
    shade->setObjectName(QStringLiteral("darkView"));
    OBLViewFrame::setFrame(shade, posterArea);
    shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    m_darkView = shade;

    m_nameLabel = makeLabel(root.get(), "nameLabel", QRectF(posterArea.x(), 26, posterSide - 24, 20), Qt::black);
    m_countLabel = makeLabel(root.get(), "countLabel", QRectF(posterArea.x(), 6, posterSide - 24, 18), countColour);
    auto* indicator = new QVDeviceIndicatorImageView(root.get());
    indicator->setObjectName(QStringLiteral("indicatorImageView"));
    OBLViewFrame::setFrame(indicator, QRectF(posterArea.right() + 1 - 20, 16, 20, 20));
    m_indicatorImageView = indicator;

    selection->hide();
    shade->hide();
    return root;
}

QString QVTimelineCellViewController::textForEvent(const OBLEvent& event, const QVTimelineCVDateFormatter* day,
                                                   const QVTimelineCVDateFormatter* month,
                                                   const QVTimelineCVDateFormatter* year)
{
    // The exact class decides: an automatic event is not a day.
    const std::type_info& kind = typeid(event);
    const QVTimelineCVDateFormatter* formatter = nullptr;
    if (kind == typeid(OBLDayEvent))
        formatter = day;
    else if (kind == typeid(OBLMonthEvent))
        formatter = month;
    else if (kind == typeid(OBLYearEvent))
        formatter = year;
    return formatter ? formatter->stringFromDate(event.eventDate()) : event.displayName();
}

QString QVTimelineCellViewController::countText(qint64 itemCount)
{
    if (itemCount == 1)
        return formatted(QStringLiteral("ITEM_NUMBER"), itemCount);
    if (itemCount >= 2)
        return formatted(QStringLiteral("ITEMS_NUMBER"), itemCount);
    return {};
}

QString QVTimelineCellViewController::posterMediaUUIDForEvent(const OBLEvent& event)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    if (cache->isThumbnailVaild(event.portraitUUID()))
        return event.portraitUUID();
    QString cached;
    event.enumerateItemsWithOrder(2, [&](const std::shared_ptr<PCMediaFile>& file, bool& stop) {
        const QString id = file ? file->mediaID().value_or(QString()) : QString();
        if (!id.isEmpty() && cache->isThumbnailVaild(id)) {
            cached = id;
            stop = true;
        }
    });
    // None cached: the cache makes the portrait's.
    return cached.isEmpty() ? event.portraitUUID() : cached;
}

void QVTimelineCellViewController::loadContentViews()
{
    if (!OBLMainThread::isMainThread() || !m_event)
        return;
    view();
    const QString text = textForEvent(*m_event, m_dayFormatter.get(), m_monthFormatter.get(), m_yearFormatter.get());
    m_nameLabel->setText(text);
    m_nameLabel->setToolTip(text);
    const QString count = countText(m_event->itemCount());
    m_countLabel->setText(count);
    m_countLabel->setToolTip(count);

    const quint64 binding = ++m_binding;
    if (!m_posterQueue || QVThumbnailCache::sharedQVThumbnailCache()->isThumbnailVaild(m_event->portraitUUID())) {
        showPoster(posterMediaUUIDForEvent(*m_event));
    } else {
        // Meanwhile the default poster, never the last event's picture.
        m_posterMediaUUID.clear();
        m_posterView->setImage(QPixmap::fromImage(QVThumbnailCache::defaultThumbnail4Poster()));
        m_posterQueue->addOperation([event = m_event, binding, alive = std::weak_ptr<int>(m_alive), this] {
            const QString chosen = posterMediaUUIDForEvent(*event);
            OBLMainThread::async([event, binding, alive, chosen, this] {
                // The cell may be gone, or show another event by now.
                if (alive.expired() || binding != m_binding || m_event != event)
                    return;
                showPoster(chosen);
            });
        });
    }

    m_backgroundView->setAutoFillBackground(true);
    QPalette palette = m_backgroundView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_backgroundView->setPalette(palette);

    refreshDeviceIndicator();
    m_indicatorImageView->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    m_rootView->setDelegate(this);
}

void QVTimelineCellViewController::showPoster(const QString& mediaUUID)
{
    m_posterMediaUUID = mediaUUID;
    ++m_posterChoices;
    if (m_posterView)
        m_posterView->asyncLoadThumbnailByMediaUUID(m_posterMediaUUID, posterThumbnailType, posterDefaultType);
}

void QVTimelineCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    ++m_binding;
    m_rootView->setDelegate(nullptr);
    m_nameLabel->clear();
    m_nameLabel->setToolTip(QString());
    m_countLabel->clear();
    m_countLabel->setToolTip(QString());
    m_posterView->setImage(QPixmap());
    m_posterMediaUUID.clear();
    m_indicatorImageView->clearStatus();
    m_selectionView->hide();
}

void QVTimelineCellViewController::refreshDeviceIndicator()
{
    if (!m_event || !m_indicatorImageView)
        return;
    m_indicatorImageView->asyncQueryDeviceIndicatorStatusByGalleryGroupUUID(m_event->uuid(), {},
                                                                            eventIndicatorGroupType);
}

void QVTimelineCellViewController::showHideSelectionView(bool hide)
{
    if (!m_selectionView)
        return;
    if (!hide) {
        QPalette palette = m_selectionView->palette();
        palette.setColor(QPalette::Window, selectionColour);
        m_selectionView->setPalette(palette);
    }
    m_selectionView->setHidden(hide);
}

void QVTimelineCellViewController::showHover(bool hide)
{
    if (m_darkView)
        m_darkView->setHidden(hide);
}

void QVTimelineCellViewController::indicatorAction(QVDeviceIndicatorImageView* sender)
{
    if (sender && sender->isVisible() && sender->mapStatus() < 0) {
        PCLogControl::outputLog("map < 0,dont't continue");
        return;
    }
    const auto page = QVGalleryViewController::centreGalleryPage();
    if (!page || !m_event || !sender || sender->mapStatus() < 0)
        return;
    if (sender->mapStatus() != 0)
        page->galleryTimelineItemsRemoveFromDevice(m_event);
    else
        page->galleryTimelineItemsAddToDevice(m_event);
}

void QVTimelineCellViewController::mouseTrackingViewMouseMoved(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
    if (m_nameLabel)
        m_nameLabel->setToolTip(m_nameLabel->text());
    if (m_countLabel)
        m_countLabel->setToolTip(m_countLabel->text());
}

void QVTimelineCellViewController::mouseTrackingViewMouseEntered(QVMouseTrackingView*, const QEvent*)
{
    showHover(false);
}

void QVTimelineCellViewController::mouseTrackingViewMouseExited(QVMouseTrackingView*, const QEvent*)
{
    showHover(true);
    if (m_nameLabel)
        m_nameLabel->setToolTip(QString());
    if (m_countLabel)
        m_countLabel->setToolTip(QString());
}

void QVTimelineCellViewController::mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !m_event)
        return;
    const auto page = QVGalleryViewController::centreGalleryPage();
    QVCollectionViewController* grid = page ? page->collectionViewController() : nullptr;
    DCCollectionView* collection = grid ? grid->collectionView() : nullptr;
    if (!collection)
        return;
    QVCellContextMenu::selectClicked(collection, QVariant::fromValue(m_event));
    QVCellContextMenu::popUp(page->contextMenu(), view, event);
}
