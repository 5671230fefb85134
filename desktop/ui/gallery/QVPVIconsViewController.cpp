// The icons page's life, navigation and filter button, how it follows its
// grid's reads, the selection kept in step with the grid, the deletes of its
// action bar, and the library's notifications.
#include "QVPVIconsViewController.h"

#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "DCSplitViewController.h"
#include "HubrixConstants.h"
#include "NSTextField_ToolTip.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVCollectionViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVNaviGalleryDataManager.h"
#include "QVPVIconsCVUIConfigure.h"
#include "QVPVIconsCVUILogic.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVPopupToolTipViewController.h"
#include "QVTimelineIconsCVDataSource.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString iconsFilterKey = QStringLiteral("1024");
const QString iconsEventKey = QStringLiteral("32768");
constexpr int iconsFilterFontSize = 16;
constexpr int iconsTitleFontSize = 21;
constexpr int iconsActionBarHeight = 60;
constexpr int iconsGridEdge = 12;

struct IconFilter
{
    int type;
    const char* value;
    const char* menuKey;
};

// Indexed by filter type.
constexpr IconFilter iconFilters[] = {
    {0, "Filter_Photo", "Transfer_Photos"},   {1, "Filter_QUOVA", "Quova_photos"},
    {2, "Filter_Burst", "Continuous_bursts"}, {3, "Filter_Video", "Videos"},
    {4, "Filter_SlomoVideo", "Slo_Mo_videos"}, {5, "Filter_All", "PIM_Calendar_Reminder_None"},
};
// The menu's order.
constexpr int iconMenuOrder[] = {5, 0, 2, 1, 3, 4};

QString iconsText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

QFont iconsFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

// The notification's object as the data sources take it. A notification
// always calls for a new read, with an object or without.
QVariant iconsObjectOf(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const auto* variant = std::any_cast<QVariant>(&object))
        return *variant;
    if (const auto* string = std::any_cast<QString>(&object))
        return *string;
    if (const auto* strings = std::any_cast<QStringList>(&object))
        return *strings;
    if (const auto* list = std::any_cast<QVariantList>(&object))
        return *list;
    if (const auto* map = std::any_cast<QVariantMap>(&object))
        return *map;
    return QVariant(true);
}

// The entries of either data source, unfiltered.
QList<std::shared_ptr<QVPVMediaContent>> iconEntriesOf(QVCollectionViewDataSource* dataSource)
{
    if (auto* album = dynamic_cast<QVAlbumIconsCVDataSource*>(dataSource))
        return album->pvMediaContents();
    if (auto* event = dynamic_cast<QVTimelineIconsCVDataSource*>(dataSource))
        return event->pvMediaContents();
    return {};
}

QString iconMediaIDOf(const std::shared_ptr<QVPVMediaContent>& entry)
{
    const std::shared_ptr<PCMediaFile> portrait = entry ? entry->portrait() : nullptr;
    return portrait ? portrait->mediaID().value_or(QString()) : QString();
}

bool iconIsMovie(const std::shared_ptr<QVPVMediaContent>& entry)
{
    return entry
        && (entry->type() == QVPVMediaContent::Video || entry->type() == QVPVMediaContent::SlowMotionVideo);
}

// The whole selection written in one block of the model; none clears it.
void writeIconSelection(QVMediaSelectionCenter& center, const QVariantList& list, const QVariantMap& dict, bool movie)
{
    if (list.isEmpty()) {
        center.clearSelection();
        return;
    }
    center.setSelectionAry(list);
    center.setSelectionDict(dict);
    center.setSelectedMediaCount(list.size());
    center.setIsSelectOne(list.size() == 1);
    center.setIsMediaSelected(true);
    center.setIsGroup(false);
    center.setSelectedMediaType(movie ? QVMediaSelectionCenter::TypeLibraryVideo
                                      : QVMediaSelectionCenter::TypeLibraryPhoto);
}

} // namespace

QVPVIconsViewController::QVPVIconsViewController() = default;

QVPVIconsViewController::~QVPVIconsViewController()
{
    cleanGrid();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    PCPopupMenu::closePopupMenu();
}

std::shared_ptr<QVPVIconsViewController> QVPVIconsViewController::centreIconsPage()
{
    return std::dynamic_pointer_cast<QVPVIconsViewController>(
        QVPageShell::shared()->mediaSplitViewController()->centerVC());
}

QString QVPVIconsViewController::filterValue(int filterType)
{
    return filterType >= 0 && filterType <= filterAll ? QString::fromLatin1(iconFilters[filterType].value) : QString();
}

int QVPVIconsViewController::filterTypeOfValue(const QString& value)
{
    for (const IconFilter& filter : iconFilters) {
        if (value == QLatin1String(filter.value))
            return filter.type;
    }
    return -1;
}

QString QVPVIconsViewController::filterDescriptor(int filterType)
{
    return filterType >= 0 && filterType <= filterAll ? iconsText(iconFilters[filterType].menuKey) : QString();
}

bool QVPVIconsViewController::isAlbumPage() const
{
    return dynamic_cast<QVAlbumIconsCVDataSource*>(m_dataSource.get()) != nullptr;
}

bool QVPVIconsViewController::isEventPage() const
{
    return dynamic_cast<QVTimelineIconsCVDataSource*>(m_dataSource.get()) != nullptr;
}

QWidget* QVPVIconsViewController::actionBarView() const
{
    return m_actionBarView;
}

QWidget* QVPVIconsViewController::mediaContentView() const
{
    return m_mediaContentView;
}

QLabel* QVPVIconsViewController::nameLabel() const
{
    return m_nameLabel;
}

PCPopupMenuButton* QVPVIconsViewController::filterBtn() const
{
    return m_filterBtn;
}

QLabel* QVPVIconsViewController::noItemLabel() const
{
    return m_noItemLabel;
}

QMenu* QVPVIconsViewController::filterMenu() const
{
    return m_filterMenu;
}

// --- The view and its filter button ---------------------------------------------------

std::unique_ptr<QWidget> QVPVIconsViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* actionBar = new QWidget(page.get());
    actionBar->setObjectName(QStringLiteral("actionBarView"));
    actionBar->setFixedHeight(iconsActionBarHeight);
    auto* barLayout = new QHBoxLayout(actionBar);
    barLayout->setContentsMargins(iconsGridEdge, 0, iconsGridEdge, 0);
    auto* title = new QLabel(actionBar);
    title->setObjectName(QStringLiteral("nameLabel"));
    title->setFont(iconsFont(iconsTitleFontSize));
    auto* filter = new PCPopupMenuButton(actionBar);
    filter->setObjectName(QStringLiteral("filterBtn"));
    barLayout->addWidget(title, 1);
    barLayout->addWidget(filter);
    m_actionBarView = actionBar;
    m_nameLabel = title;
    m_filterBtn = filter;
    layout->addWidget(actionBar);

    auto* content = new QWidget(page.get());
    content->setObjectName(QStringLiteral("mediaContentView"));
    content->installEventFilter(this);
    m_mediaContentView = content;
    layout->addWidget(content, 1);

    auto* noItems = new QLabel(content);
    noItems->setObjectName(QStringLiteral("noItemLabel"));
    noItems->setAlignment(Qt::AlignCenter);
    const QString warning = iconsText("SEARCH_CONTENT_WARN");
    noItems->setText(warning);
    NSTextField_ToolTip::setToolTipString(noItems, warning);
    noItems->hide();
    m_noItemLabel = noItems;

    initFilterButton();
    if (!m_name.isNull()) {
        title->setText(m_name);
        title->setToolTip(m_name);
    }
    return page;
}

bool QVPVIconsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The content area's children always fill it.
    if (watched == m_mediaContentView && event->type() == QEvent::Resize) {
        for (QObject* child : m_mediaContentView->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(m_mediaContentView->rect());
        }
    }
    return OBLViewController::eventFilter(watched, event);
}

void QVPVIconsViewController::fitToContent(QWidget* child) const
{
    if (child && m_mediaContentView)
        child->setGeometry(m_mediaContentView->rect());
}

void QVPVIconsViewController::initFilterButton()
{
    QStringList titles;
    for (const IconFilter& filter : iconFilters)
        titles.append(iconsText(filter.menuKey));
    const QString widthSample = HubrixConstants::longString(titles);
    auto* menu = new PCPopupMenu;
    const QPointer<QVPVIconsViewController> page(this);
    for (const int tag : iconMenuOrder) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, filterDescriptor(tag),
                                                                 iconsFont(iconsFilterFontSize), QString(), false,
                                                                 widthSample);
        item->setData(tag);
        item->setObjectName(QString::fromLatin1(iconFilters[tag].value));
        if (tag == filterAll) {
            item->setEnabled(true);
            if (PCPopupMenuView* view = CustomMenu::menuItemView(item))
                view->setSelected(true);
        }
        QObject::connect(item, &QAction::triggered, this, [page, tag] {
            if (page)
                page->switchFilter(tag);
        });
    }
    m_filterMenu = menu;
    m_filterBtn->setPopupMenu(menu);
}

void QVPVIconsViewController::updateFilterHighlight()
{
    QMenu* menu = m_filterBtn ? m_filterBtn->popupMenu() : nullptr;
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (PCPopupMenuView* view = CustomMenu::menuItemView(item))
            view->setSelected(item->data().toInt() == filterType());
    }
}

// --- Navigation -------------------------------------------------------------------------

void QVPVIconsViewController::cleanGrid()
{
    // No report of the old grid reaches the page after this: clearing an
    // observer waits for a report under way.
    if (m_dataSource) {
        m_dataSource->cancelQuery();
        m_dataSource->setObserver(nullptr);
    }
    if (m_collectionVC) {
        m_collectionVC->setQueryObserver(nullptr);
        if (m_collectionVC->isViewLoaded())
            m_collectionVC->releaseViewFromParent();
        m_collectionVC->setDataSource(nullptr);
        m_collectionVC->setUiConfigure(nullptr);
        m_collectionVC->setUiLogic(nullptr);
    }
    m_collectionVC.reset();
    m_logic.reset();
    m_configure.reset();
    m_dataSource.reset();
}

void QVPVIconsViewController::showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                          const QString& name)
{
    if (!dataSource || name.isNull())
        return;
    m_isFirstLanch = true;
    if (m_collectionVC) {
        QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->cleanMark();
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }
    // The old reads are stopped before the name changes: their reports read it.
    cleanGrid();
    m_name = name;
    if (m_nameLabel) {
        m_nameLabel->setText(m_name);
        m_nameLabel->setToolTip(m_name);
    }
    m_dataSource = std::move(dataSource);
    m_mediaRefreshPosted = false;
    m_configure = std::make_shared<QVPVIconsCVUIConfigure>();
    m_logic = std::make_shared<QVPVIconsCVUILogic>();
    m_collectionVC = OBLViewController::make<QVCollectionViewController>();
    m_collectionVC->setEdgeLeft(iconsGridEdge);
    m_collectionVC->setEdgeRight(iconsGridEdge);
    m_collectionVC->setDataSource(m_dataSource);
    m_collectionVC->setUiConfigure(m_configure);
    m_collectionVC->setUiLogic(m_logic);
    m_collectionVC->setQueryObserver(this);
    m_dataSource->setObserver(m_collectionVC.get());
}

bool QVPVIconsViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (!m_collectionVC || paths->currentViewPath().isNull())
        return false;
    view();
    const QStringList keys = paths->level2Keys();
    const QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(iconsFilterKey);
    if (at < 0) {
        m_filterType = filterAll;
    } else {
        const int found = filterTypeOfValue(values.value(at));
        // A value that is none of the six keeps the filter in force.
        if (found >= 0)
            m_filterType = found;
    }
    if (auto* album = dynamic_cast<QVAlbumIconsCVDataSource*>(m_dataSource.get()))
        album->setFilterType(filterType());
    else if (auto* event = dynamic_cast<QVTimelineIconsCVDataSource*>(m_dataSource.get()))
        event->setFilterType(filterType());

    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    // Loading the grid's view starts its read.
    QWidget* grid = m_collectionVC->view();
    if (grid->parentWidget() != m_mediaContentView) {
        grid->setParent(m_mediaContentView);
        fitToContent(grid);
        grid->show();
    }
    m_filterBtn->setButtonTitle(QStringLiteral("%1 %2").arg(iconsText("FilterBy"), filterDescriptor(filterType())), 1,
                                iconsFont(iconsFilterFontSize));
    updateFilterHighlight();
    return true;
}

void QVPVIconsViewController::viewCtrlWillDisappear()
{
    OBLViewController::viewCtrlWillDisappear();
    cleanGrid();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

void QVPVIconsViewController::switchFilter(int tag)
{
    if (tag == filterType() || tag < 0 || tag > filterAll)
        return;
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return;
    QStringList keys = paths->level2Keys();
    QStringList values = paths->level2Values();
    const QString value = filterValue(tag);
    bool found = false;
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys.at(i) == iconsFilterKey) {
            values.replace(i, value);
            found = true;
        }
    }
    if (!found) {
        keys.append(iconsFilterKey);
        values.append(value);
    }
    paths->resetViewPathForLevel2forKeys(keys, values, false, nullptr);
}

// --- Query reports ------------------------------------------------------------------------

void QVPVIconsViewController::queryResultUpdated(QVCollectionViewDataSource* dataSource)
{
    answerRead(dataSource, Report::Updated);
}

void QVPVIconsViewController::queryEnded(QVCollectionViewDataSource* dataSource)
{
    answerRead(dataSource, Report::Ended);
}

void QVPVIconsViewController::queryCanceled(QVCollectionViewDataSource* dataSource)
{
    answerRead(dataSource, Report::Canceled);
}

void QVPVIconsViewController::answerRead(QVCollectionViewDataSource* dataSource, Report report)
{
    if (!dataSource)
        return;
    const QList<std::shared_ptr<QVPVMediaContent>> entries = iconEntriesOf(dataSource);
    if (dataSource->queryStatus() == 2 && entries.isEmpty())
        shouldUnDo();
    setSelectCenter(entries);
    refreshSelectUI();
    // The name is set before the data source's first read and stays.
    const qsizetype count = dataSource->queryItems().size();
    const QString title = m_name.isNull() ? QString() : QStringLiteral("%1 (%2)").arg(m_name).arg(count);
    const bool finished = report != Report::Updated;
    if (report == Report::Ended && count == 0) {
        auto* album = dynamic_cast<QVAlbumIconsCVDataSource*>(dataSource);
        if (album && album->filterType() == filterAll && album->searchFilter().isEmpty()
            && !m_mediaRefreshPosted.exchange(true)) {
            // The album data reads its albums again, and this page's refresh
            // hook checks through it that the album still exists. Once per
            // data source: that check reads the album again.
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MEDIAREFRESHED"), std::any()));
            return;
        }
    }
    m_hops.later([this, count, title, finished] {
        QWidget* grid = m_collectionVC && m_collectionVC->isViewLoaded() ? m_collectionVC->view() : nullptr;
        if (count > 0) {
            if (grid && grid->parentWidget() != m_mediaContentView) {
                NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
                grid->setParent(m_mediaContentView);
                fitToContent(grid);
                grid->show();
            }
            if (finished && m_isFirstLanch && m_collectionVC) {
                DCCollectionView* collection = m_collectionVC->collectionView();
                if (!collection->contentArray().isEmpty())
                    collection->selectItemsAtIndexes({0});
                collection->setFocus();
            }
        } else if (finished) {
            NSTextField_ToolTip::setLableHidden(m_noItemLabel, false);
            if (grid && grid->parentWidget() == m_mediaContentView)
                m_collectionVC->releaseViewFromParent();
        }
        if (!title.isNull() && m_nameLabel) {
            m_nameLabel->setText(title);
            m_nameLabel->setToolTip(title);
        }
        if (finished) {
            if (m_isFirstLanch) {
                const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
                if (isViewLoaded())
                    tips->view()->setGeometry(view()->geometry());
                tips->showToolTip1();
            }
            m_isFirstLanch = false;
        }
    });
}

bool QVPVIconsViewController::shouldUnDo()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const QStringList keys = paths->level1Keys();
    const QStringList values = paths->level1Values();
    // Read once: the data source changes only on the main thread, and a
    // report that calls here holds it.
    QVCollectionViewDataSource* dataSource = m_dataSource.get();
    if (dynamic_cast<QVAlbumIconsCVDataSource*>(dataSource)) {
        const auto albums = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
        const std::optional<QStringList> found = albums->fetchPhotoAlbumsForKeys(keys, values);
        if (found && !found->isEmpty())
            return true;
        // Album data being rebuilt knows nothing yet: the album is not gone.
        if (!albums->dataAvailable())
            return false;
        handelPathError();
        return false;
    }
    if (dynamic_cast<QVTimelineIconsCVDataSource*>(dataSource)) {
        const qsizetype at = keys.indexOf(iconsEventKey);
        if (at < 0 || at >= values.size() || values.at(at).isEmpty())
            return false;
        if (OBLEventManager::sharedOBLEventManager()->queryEventByUUID(values.at(at)))
            return true;
        handelPathError();
        return false;
    }
    return true;
}

void QVPVIconsViewController::handelPathError()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return;
    const QStringList keys1{QStringLiteral("1")};
    const QStringList values1{QStringLiteral("nil")};
    const QString category = paths->categoryForGallery();
    if (category.isNull()) {
        paths->handleErrorViewPathForLevel1forKeys(keys1, values1, nullptr);
        return;
    }
    paths->handleErrorViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), keys1, values1,
                                               {QStringLiteral("64")}, {category}, nullptr);
}

bool QVPVIconsViewController::search(const QString& searchText)
{
    if (searchText.isNull() || !m_dataSource)
        return false;
    return m_dataSource->search(searchText);
}

bool QVPVIconsViewController::cancelSearch()
{
    return m_dataSource ? m_dataSource->cancelSearch() : false;
}

// --- Deleting ------------------------------------------------------------------------------

void QVPVIconsViewController::doAction(quint64 actionCode)
{
    if (actionCode == 0)
        removeFromDisk();
}

void QVPVIconsViewController::removeInGalleryAlbum()
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (PCMediaOperation::sharedPCMediaOperation()->removeGallery(center->getSelection()))
        center->clearSelection();
}

void QVPVIconsViewController::removeInGalleryTimeline()
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVariantList selection = center->getSelection();
    QStringList mediaIDs;
    for (const QVariant& item : selection) {
        if (const auto entry = QVPVMediaContent::initWithDic(item.toMap()))
            mediaIDs.append(entry->contentUUIDsAry());
    }
    const QStringList level1 = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    const QString eventID = level1.isEmpty() ? QString() : level1.last();
    if (PCMediaOperation::sharedPCMediaOperation()->removeEvent(selection, mediaIDs, eventID))
        center->clearSelection();
}

// --- Selection ------------------------------------------------------------------------------

void QVPVIconsViewController::addMediaSelectionCenter(const QList<int>& indexes, const QVariantList& entries)
{
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVariantList list;
    QVariantMap dict;
    bool movie = false;
    for (const int index : std::as_const(ordered)) {
        const auto entry = entries.value(index).value<std::shared_ptr<QVPVMediaContent>>();
        const QString key = iconMediaIDOf(entry);
        if (key.isEmpty())
            continue;
        const QVariantMap info = entry->infoForGallery();
        list.append(info);
        dict.insert(key, info);
        movie = movie || iconIsMovie(entry);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction(
        [&](QVMediaSelectionCenter& center) { writeIconSelection(center, list, dict, movie); });
}

void QVPVIconsViewController::removeMediaSelectionCenter(const QList<std::shared_ptr<QVPVMediaContent>>& entries)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        QVariantList list = center.getSelection();
        QVariantMap dict = center.getSelectionDict();
        for (const auto& entry : entries) {
            const QString key = iconMediaIDOf(entry);
            if (!dict.contains(key))
                continue;
            list.removeOne(dict.value(key));
            dict.remove(key);
        }
        if (list.isEmpty()) {
            center.clearSelection();
            return;
        }
        center.setSelectionAry(list);
        center.setSelectionDict(dict);
        center.setSelectedMediaCount(list.size());
        center.setIsSelectOne(list.size() == 1);
        center.setIsMediaSelected(true);
        center.setIsGroup(false);
    });
}

void QVPVIconsViewController::setSelectCenter(const QList<std::shared_ptr<QVPVMediaContent>>& entries)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&entries](QVMediaSelectionCenter& center) {
        const QVariantMap previous = center.getSelectionDict();
        if (previous.isEmpty())
            return;
        QVariantList kept;
        QVariantMap keptDict;
        bool movie = false;
        for (const auto& entry : entries) {
            const QString key = iconMediaIDOf(entry);
            const auto found = previous.constFind(key);
            if (key.isEmpty() || found == previous.constEnd() || keptDict.contains(key))
                continue;
            kept.append(found.value());
            keptDict.insert(key, found.value());
            movie = movie || iconIsMovie(entry);
        }
        writeIconSelection(center, kept, keptDict, movie);
    });
}

void QVPVIconsViewController::updateGalleryIconSelectCenter()
{
    setSelectCenter(iconEntriesOf(m_dataSource.get()));
}

void QVPVIconsViewController::refreshSelectUI()
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QStringList keys = center->getSelectionDictAllKeys();
    if (!center->isMediaSelected() || keys.isEmpty())
        return;
    // The grid's list is the main thread's: it is read there, as it stands
    // when the selection is applied.
    m_hops.onMainThread([this, keys] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        QList<int> indexes;
        const QVariantList shown = grid->contentArray();
        for (int i = 0; i < shown.size(); ++i) {
            if (keys.contains(iconMediaIDOf(shown.at(i).value<std::shared_ptr<QVPVMediaContent>>())))
                indexes.append(i);
        }
        if (!indexes.isEmpty() && indexes != grid->selectionIndexes())
            grid->selectItemsAtIndexes(indexes);
    });
}

// --- On-phone indicators ---------------------------------------------------------------------

void QVPVIconsViewController::updateWholeMapStatus()
{
    refreshWholeMapStatus_IconsVC();
}

void QVPVIconsViewController::refreshWholeMapStatus_IconsVC()
{
    m_hops.onMainThread([this] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        for (OBLViewController* cell : grid->visibleViewControllerArray())
            QMetaObject::invokeMethod(cell, "refreshDeviceIndicator", Qt::DirectConnection);
    });
}

// --- Notifications -----------------------------------------------------------------------------

void QVPVIconsViewController::importMediaFileUpdated(const QVariant& object)
{
    if (!object.isValid())
        return;
    if (auto* album = dynamic_cast<QVAlbumIconsCVDataSource*>(m_dataSource.get()))
        album->importMediaFileUpdated(object);
    else if (auto* event = dynamic_cast<QVTimelineIconsCVDataSource*>(m_dataSource.get()))
        event->importMediaFileUpdated(object);
}

void QVPVIconsViewController::notifyAutoEventStored(const OBLNotification& notification)
{
    if (auto* event = dynamic_cast<QVTimelineIconsCVDataSource*>(m_dataSource.get()))
        event->eventUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyMakeEventDone(const OBLNotification& notification)
{
    auto* event = dynamic_cast<QVTimelineIconsCVDataSource*>(m_dataSource.get());
    if (!event)
        return;
    m_isFirstLanch = true;
    event->eventUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyGalleryRefreshed(const OBLNotification& notification)
{
    importMediaFileUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyMusicRefreshed(const OBLNotification& notification)
{
    importMediaFileUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifySyncFinished(const OBLNotification& notification)
{
    importMediaFileUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    if (m_dataSource && shouldUnDo())
        importMediaFileUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyAddGalleryToAlbum(const OBLNotification& notification)
{
    if (isAlbumPage() && shouldUnDo())
        importMediaFileUpdated(iconsObjectOf(notification));
}

void QVPVIconsViewController::notifyNaviMediaRefreshed(const OBLNotification& notification)
{
    notifyAddGalleryToAlbum(notification);
}

void QVPVIconsViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    if (m_dataSource)
        updateWholeMapStatus();
}

void QVPVIconsViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    if (m_dataSource && PCPartialMapChange::holdsItems(notification.object()))
        updateWholeMapStatus();
}

void QVPVIconsViewController::notifyUpdateAllEventMapStatus(const OBLNotification&)
{
    if (isEventPage())
        updateWholeMapStatus();
}

void QVPVIconsViewController::notifyUpdatePartialEventMapStatus(const OBLNotification& notification)
{
    if (isEventPage() && PCPartialMapChange::holdsItems(notification.object()))
        updateWholeMapStatus();
}
