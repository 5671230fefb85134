#include "QVGalleryPhoneViewDataSource.h"

#include "NSString_Utility.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QVDateFormateHelper.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVOBLTask.h"
#include "QVTableView.h"
#include "QVTableViewSorting.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTimeZone>

#include <algorithm>
#include <functional>

namespace {

constexpr int kGalleryRowsTextRightMargin = 10;

bool galleryRowsNameLess(const QVPhoneViewGalleryContentPtr& a, const QVPhoneViewGalleryContentPtr& b)
{
    return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
}

} // namespace

QVGalleryPhoneViewDataSource::~QVGalleryPhoneViewDataSource()
{
    stopQueries();
}

std::shared_ptr<QVGalleryPhoneViewDataSource> QVGalleryPhoneViewDataSource::sharedQVGalleryPhoneViewDataSource()
{
    return OBLSingleton<QVGalleryPhoneViewDataSource>::instance();
}

QVGalleryPhoneViewDataSource::Items QVGalleryPhoneViewDataSource::gallerys() const
{
    const std::scoped_lock lock(m_lock);
    return m_gallerys;
}

void QVGalleryPhoneViewDataSource::setGallerys(Items items)
{
    const std::scoped_lock lock(m_lock);
    m_gallerys = std::move(items);
}

QVPhoneViewGalleryContentPtr QVGalleryPhoneViewDataSource::galleryAtRow(int row) const
{
    const std::scoped_lock lock(m_lock);
    return row >= 0 && row < m_gallerys.size() ? m_gallerys.at(row) : nullptr;
}

QVPhoneViewGalleryContentPtr QVGalleryPhoneViewDataSource::galleryWithUUID(const QString& uuid) const
{
    const std::scoped_lock lock(m_lock);
    for (const auto& item : m_gallerys) {
        if (item && item->uuid() == uuid)
            return item;
    }
    return nullptr;
}

QString QVGalleryPhoneViewDataSource::deviceAlbumID() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceAlbumID;
}

void QVGalleryPhoneViewDataSource::loadAllDeviceGallerys()
{
    setStatus(0);
    const std::scoped_lock lock(m_lock);
    m_deviceAlbumID.clear();
}

void QVGalleryPhoneViewDataSource::loadDeviceGallerysWithAlbumID(const QString& albumID)
{
    setStatus(0);
    const std::scoped_lock lock(m_lock);
    m_deviceAlbumID = albumID;
}

void QVGalleryPhoneViewDataSource::clear()
{
    const std::scoped_lock lock(m_lock);
    m_gallerys.clear();
    m_deviceAlbumID.clear();
    m_sortedSource.clear();
    m_sorted.clear();
    m_sortedLowerNames.clear();
}

void QVGalleryPhoneViewDataSource::query()
{
    runQuery(QString());
}

void QVGalleryPhoneViewDataSource::query(const QVariant& filter)
{
    runQuery(filter.isNull() ? QString() : filter.toString());
}

void QVGalleryPhoneViewDataSource::cancelQuery()
{
    const std::scoped_lock lock(m_lock);
    m_queryCanceled.store(true);
}

QVGalleryPhoneViewDataSource::Items QVGalleryPhoneViewDataSource::buildGallerys(const QString& filter)
{
    const auto loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
    Items source;
    if (loader->dataAvailable()) {
        source = (m_deviceAlbumID.isEmpty() ? loader->fetchAllDeviceGallerys()
                                            : loader->fetchDeviceGallerysWithAlbumID(m_deviceAlbumID))
                     .value_or(Items());
    }
    // Only when needed: removing detaches the list from the loader's, and
    // the sorted copy below is known by that list.
    if (std::any_of(source.cbegin(), source.cend(), [](const auto& item) { return !item; }))
        source.removeIf([](const QVPhoneViewGalleryContentPtr& item) { return !item; });
    if (source.isEmpty() || source.constData() != m_sortedSource.constData() || source.size() != m_sortedSource.size()) {
        m_sortedSource = source;
        m_sorted = source;
        std::stable_sort(m_sorted.begin(), m_sorted.end(), galleryRowsNameLess);
        m_sortedLowerNames.clear();
        m_sortedLowerNames.reserve(m_sorted.size());
        for (const auto& item : std::as_const(m_sorted))
            m_sortedLowerNames.append(item->name().toLower());
    }
    if (filter.isEmpty())
        return m_sorted;
    const QString lowerFilter = filter.toLower();
    QList<qsizetype> matches;
    matches.reserve(m_sorted.size());
    for (qsizetype i = 0; i < m_sortedLowerNames.size(); ++i) {
        if (m_sortedLowerNames.at(i).contains(lowerFilter))
            matches.append(i);
    }
    // A filter that keeps every row shares the sorted list.
    if (matches.size() == m_sorted.size())
        return m_sorted;
    Items kept;
    kept.reserve(matches.size());
    for (const qsizetype i : std::as_const(matches))
        kept.append(m_sorted.at(i));
    return kept;
}

void QVGalleryPhoneViewDataSource::runQuery(const QString& filter)
{
    const std::scoped_lock lock(m_lock);
    m_queryCanceled.store(false);
    tellObserver(&QVTableViewDataSourceObserver::queryStarted);
    QElapsedTimer spent;
    spent.start();
    m_gallerys = buildGallerys(filter);
    PCLogControl::outputLog("Load Gallery Phone View time: %f", double(spent.nsecsElapsed()) / 1e9);
    setStatus(2);
    if (!m_queryCanceled.load())
        tellObserver(&QVTableViewDataSourceObserver::queryEnded);
}

int QVGalleryPhoneViewDataSource::numberOfRowsInTableView(QVTableView*)
{
    const std::scoped_lock lock(m_lock);
    return int(m_gallerys.size());
}

QVariant QVGalleryPhoneViewDataSource::tableViewObjectValue(QVTableView*, const QString& column, int row)
{
    const std::scoped_lock lock(m_lock);
    if (row < 0 || row >= m_gallerys.size())
        return {};
    const QVPhoneViewGalleryContentPtr& item = m_gallerys.at(row);
    if (column == QLatin1String("name"))
        return item->name();
    if (column == QLatin1String("size"))
        return stringForSize(item->size());
    if (column == QLatin1String("date"))
        return QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(
            QDateTime::fromMSecsSinceEpoch(qint64(item->date() * 1000.0), QTimeZone::systemTimeZone()));
    if (column == QLatin1String("thumbnail")) {
        const QImage thumbnail = item->thumbnail();
        if (thumbnail.isNull()) {
            if (!QVOBLTask::hasPhoneOp())
                QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchGalleryThumbnail(item);
            return {};
        }
        return thumbnail;
    }
    return {};
}

void QVGalleryPhoneViewDataSource::tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem* cell,
                                                            const QString& column, int row)
{
    if (!cell)
        return;
    if (column == QLatin1String("thumbnail")) {
        const auto item = galleryAtRow(row);
        QVTableView::showImageOnly(*cell, item ? item->thumbnail() : QImage());
        return;
    }
    const QColor color = (cell->state & QStyle::State_Selected) ? QColor(Qt::white) : QColor(Qt::black);
    cell->palette.setColor(QPalette::Text, color);
    cell->palette.setColor(QPalette::HighlightedText, color);
    cell->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    cell->rect.setRight(cell->rect.right() - kGalleryRowsTextRightMargin);
}

void QVGalleryPhoneViewDataSource::sortGallerys(const QString& column, Qt::SortOrder order)
{
    using Less = std::function<bool(const QVPhoneViewGalleryContentPtr&, const QVPhoneViewGalleryContentPtr&)>;
    Less less;
    if (column == QLatin1String("name"))
        less = galleryRowsNameLess;
    else if (column == QLatin1String("size"))
        less = [](const auto& a, const auto& b) { return a->size() < b->size(); };
    else if (column == QLatin1String("date"))
        less = [](const auto& a, const auto& b) { return a->date() < b->date(); };
    if (!less)
        return;
    const std::scoped_lock lock(m_lock);
    stableSortInOrder(m_gallerys, less, order);
}

void QVGalleryPhoneViewDataSource::tableViewSortDescriptorsDidChange(QVTableView* table)
{
    const auto indicator = tableSortIndicator(table);
    if (!indicator)
        return;
    sortGallerys(indicator->first, indicator->second);
    table->viewport()->update();
}
