// The gallery page's life, navigation and pop-up buttons, how it follows
// its grid's queries and the library's notifications, and the removal and
// renaming of albums and events.
#include "QVGalleryViewController.h"

#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "DCSplitViewController.h"
#include "HubrixWindowRegistry.h"
#include "HubrixConstants.h"
#include "NSTextField_ToolTip.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCPhotoAlbum.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "QVAlbumsCVUIConfigure.h"
#include "QVAlbumsCVUILogic.h"
#include "QVCollectionViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMessageViewController.h"
#include "QVMusicTexts.h"
#include "QVNewNameViewController.h"
#include "QVPageShell.h"
#include "QVPopupToolTipViewController.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVUIConfigure.h"
#include "QVTimelineCVUILogic.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString categoryKey = QStringLiteral("64");
const QString groupByKey = QStringLiteral("256");
const QString albumsValue = QStringLiteral("Category_GalleryAlbum");
const QString timelineValue = QStringLiteral("Category_GalleryTimeline");
constexpr int categoryFontSize = 21;
constexpr int groupByFontSize = 16;
constexpr int actionBarHeight = 60;
constexpr int gridEdge = 12;
// Answers of the event removal question: delete, keep files.
constexpr int answerOK = 1;
constexpr int answerKeep = 16;

struct Grouping
{
    int type;
    const char* value;
    const char* menuKey;
};

constexpr Grouping groupings[] = {
    {0, "GroupBy_Event", "Gallery_event"},
    {1, "GroupBy_Day", "Group_by_Day"},
    {2, "GroupBy_Month", "Group_by_Month"},
    {3, "GroupBy_Year", "Group_by_Year"},
};

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

QFont systemFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

int groupByTypeOf(const QString& value)
{
    for (const Grouping& grouping : groupings) {
        if (value == QLatin1String(grouping.value))
            return grouping.type;
    }
    return 0;
}

QString categoryName(int category)
{
    return text(category == QVGalleryViewController::CategoryAlbums ? "Gallery_Albums" : "Timeline");
}

// The notification's object as the data sources take it.
QVariant objectOf(const OBLNotification& notification)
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
    return {};
}

} // namespace

QVGalleryViewController::QVGalleryViewController() = default;

QVGalleryViewController::~QVGalleryViewController()
{
    cleanCV();
    if (m_noGalleryVC && m_noGalleryVC->isViewLoaded())
        m_noGalleryVC->releaseViewFromParent();
    m_noGalleryVC.reset();
    PCPopupMenu::closePopupMenu();
}

std::shared_ptr<QVGalleryViewController> QVGalleryViewController::centreGalleryPage()
{
    return std::dynamic_pointer_cast<QVGalleryViewController>(
        QVPageShell::shared()->mediaSplitViewController()->centerVC());
}

QVDropCollectionController* QVGalleryViewController::collectionVC()
{
    return m_collectionVC.get();
}

QWidget* QVGalleryViewController::actionBarView() const
{
    return m_actionBarView;
}

QWidget* QVGalleryViewController::mediaContentView() const
{
    return m_mediaContentView;
}

PCPopupMenuButton* QVGalleryViewController::categoryBtn() const
{
    return m_categoryBtn;
}

PCPopupMenuButton* QVGalleryViewController::groupByBtn() const
{
    return m_groupByBtn;
}

QLabel* QVGalleryViewController::noItemLabel() const
{
    return m_noItemLabel;
}

QMenu* QVGalleryViewController::categoryMenu() const
{
    return m_categoryMenu;
}

QMenu* QVGalleryViewController::groupByMenu() const
{
    return m_groupByMenu;
}

// --- The view and its buttons ---------------------------------------------------

std::unique_ptr<QWidget> QVGalleryViewController::loadView()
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
    actionBar->setFixedHeight(actionBarHeight);
    auto* barLayout = new QHBoxLayout(actionBar);
    barLayout->setContentsMargins(gridEdge, 0, gridEdge, 0);
    auto* category = new PCPopupMenuButton(actionBar);
    category->setObjectName(QStringLiteral("categoryBtn"));
    auto* groupBy = new PCPopupMenuButton(actionBar);
    groupBy->setObjectName(QStringLiteral("groupByBtn"));
    barLayout->addWidget(category);
    barLayout->addStretch();
    barLayout->addWidget(groupBy);
    m_actionBarView = actionBar;
    m_categoryBtn = category;
    m_groupByBtn = groupBy;
    layout->addWidget(actionBar);

    auto* content = new QWidget(page.get());
    content->setObjectName(QStringLiteral("mediaContentView"));
    content->installEventFilter(this);
    m_mediaContentView = content;
    layout->addWidget(content, 1);

    auto* noItems = new QLabel(content);
    noItems->setObjectName(QStringLiteral("noItemLabel"));
    noItems->setAlignment(Qt::AlignCenter);
    const QString warning = text("SEARCH_CONTENT_WARN");
    noItems->setText(warning);
    NSTextField_ToolTip::setToolTipString(noItems, warning);
    noItems->hide();
    m_noItemLabel = noItems;

    initCategoryButton();
    initGroupByButton();
    return page;
}

bool QVGalleryViewController::eventFilter(QObject* watched, QEvent* event)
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

void QVGalleryViewController::fitToContent(QWidget* child) const
{
    if (child && m_mediaContentView)
        child->setGeometry(m_mediaContentView->rect());
}

void QVGalleryViewController::initCategoryButton()
{
    const QStringList titles{text("Timeline"), text("Gallery_Albums")};
    const QString widthSample = HubrixConstants::longString(titles);
    auto* menu = new PCPopupMenu;
    const QPointer<QVGalleryViewController> page(this);
    for (const int tag : {int(CategoryTimeline), int(CategoryAlbums)}) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, categoryName(tag), systemFont(categoryFontSize),
                                                                 QString(), false, widthSample);
        item->setData(tag);
        if (tag == CategoryTimeline)
            item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, this, [page, tag] {
            if (page)
                page->switchCategory(tag);
        });
    }
    m_categoryMenu = menu;
    m_categoryBtn->setPopupMenu(menu);
}

void QVGalleryViewController::initGroupByButton()
{
    QStringList titles;
    for (const Grouping& grouping : groupings)
        titles.append(text(grouping.menuKey));
    const QString widthSample = HubrixConstants::longString(titles);
    auto* menu = new PCPopupMenu;
    const QPointer<QVGalleryViewController> page(this);
    for (const Grouping& grouping : groupings) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, text(grouping.menuKey),
                                                                 systemFont(groupByFontSize), QString(), false,
                                                                 widthSample);
        const int tag = grouping.type;
        item->setData(tag);
        if (tag == 0)
            item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, this, [page, tag] {
            if (page)
                page->switchGroupBy(tag);
        });
    }
    m_groupByMenu = menu;
    m_groupByBtn->setPopupMenu(menu);
}

namespace {

void highlight(QMenu* menu, int tag)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (PCPopupMenuView* view = CustomMenu::menuItemView(item))
            view->setSelected(item->data().toInt() == tag);
    }
}

} // namespace

void QVGalleryViewController::updateCategoryHighlight()
{
    highlight(m_categoryBtn ? m_categoryBtn->popupMenu() : nullptr, category());
}

void QVGalleryViewController::updateGroupByHighlight()
{
    highlight(m_groupByBtn ? m_groupByBtn->popupMenu() : nullptr, groupByType());
}

// --- Navigation -------------------------------------------------------------------

bool QVGalleryViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    view();
    const QStringList keys = paths->level2Keys();
    const QStringList values = paths->level2Values();
    QString categoryValue;
    QString groupByValue;
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys.at(i) == categoryKey)
            categoryValue = values.at(i);
        else if (keys.at(i) == groupByKey)
            groupByValue = values.at(i);
    }
    if (!categoryValue.isNull())
        paths->setCategoryForGallery(categoryValue);
    if (!groupByValue.isNull())
        paths->setGroupByForGallery(groupByValue);
    if (categoryValue == albumsValue) {
        showCategoryAlbum();
    } else if (categoryValue.isNull() || categoryValue == timelineValue) {
        showCategoryTimeline(groupByValue);
    } else {
        return true;
    }
    m_categoryBtn->setButtonTitle(categoryName(category()), 0, systemFont(categoryFontSize));
    return true;
}

void QVGalleryViewController::installGrid(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                          std::shared_ptr<QVCollectionViewControllerUIConfigure> configure,
                                          std::shared_ptr<QVCollectionViewControllerUILogic> logic)
{
    auto grid = OBLViewController::make<QVCollectionViewController>();
    grid->setEdgeLeft(gridEdge);
    grid->setEdgeRight(gridEdge);
    grid->setDataSource(dataSource);
    grid->setUiConfigure(std::move(configure));
    grid->setUiLogic(std::move(logic));
    grid->setQueryObserver(this);
    dataSource->setObserver(grid.get());
    m_collectionVC = grid;
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    // Loading the grid's view starts its query.
    QWidget* gridView = grid->view();
    gridView->setParent(m_mediaContentView);
    fitToContent(gridView);
    gridView->show();
    keepEmptyViewOnTop();
}

void QVGalleryViewController::showCategoryAlbum()
{
    PCLogControl::outputLog("view show when switch gallery");
    cleanCV();
    m_isFirstLanch = true;
    m_category = CategoryAlbums;
    m_albumsCVDataSource = std::make_shared<QVAlbumsCVDataSource>();
    m_albumsCVUIConfigure = std::make_shared<QVAlbumsCVUIConfigure>();
    m_albumsCVUILogic = std::make_shared<QVAlbumsCVUILogic>();
    installGrid(m_albumsCVDataSource, m_albumsCVUIConfigure, m_albumsCVUILogic);
    m_groupByBtn->hide();
    updateCategoryHighlight();
}

void QVGalleryViewController::showCategoryTimeline(const QString& groupBy)
{
    PCLogControl::outputLog("view show when switch gallery");
    cleanCV();
    m_isFirstLanch = true;
    m_category = CategoryTimeline;
    m_groupByType = groupByTypeOf(groupBy);
    m_timelineCVDataSource = std::make_shared<QVTimelineCVDataSource>();
    m_timelineCVUIConfigure = std::make_shared<QVTimelineCVUIConfigure>();
    m_timelineCVUILogic = std::make_shared<QVTimelineCVUILogic>();
    m_timelineCVDataSource->setEventGroupType(groupByType());
    m_timelineCVUIConfigure->setEventGroupType(groupByType());
    installGrid(m_timelineCVDataSource, m_timelineCVUIConfigure, m_timelineCVUILogic);
    m_groupByBtn->show();
    const QString title =
        QStringLiteral("%1 %2 ").arg(text("Group_by"), text(groupings[groupByType()].menuKey));
    m_groupByBtn->setButtonTitle(title, 1, systemFont(groupByFontSize));
    updateCategoryHighlight();
    updateGroupByHighlight();
}

void QVGalleryViewController::cleanCV()
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->cleanMark();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    // No report of the old grid reaches the page after this: clearing an
    // observer waits for a report under way.
    for (const std::shared_ptr<QVCollectionViewDataSource>& dataSource :
         {std::static_pointer_cast<QVCollectionViewDataSource>(m_albumsCVDataSource),
          std::static_pointer_cast<QVCollectionViewDataSource>(m_timelineCVDataSource)}) {
        if (!dataSource)
            continue;
        dataSource->cancelQuery();
        dataSource->setObserver(nullptr);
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
    m_albumsCVDataSource.reset();
    m_albumsCVUIConfigure.reset();
    m_albumsCVUILogic.reset();
    m_timelineCVDataSource.reset();
    m_timelineCVUIConfigure.reset();
    m_timelineCVUILogic.reset();
}

void QVGalleryViewController::viewCtrlWillDisappear()
{
    OBLViewController::viewCtrlWillDisappear();
    cleanCV();
}

void QVGalleryViewController::rewriteLevel2(const QString& key, const QString& value)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return;
    QStringList keys = paths->level2Keys();
    QStringList values = paths->level2Values();
    bool found = false;
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys.at(i) == key) {
            values.replace(i, value);
            found = true;
        }
    }
    if (!found) {
        keys.append(key);
        values.append(value);
    }
    paths->resetViewPathForLevel2forKeys(keys, values, nullptr);
}

void QVGalleryViewController::switchCategory(int tag)
{
    if (tag == category())
        return;
    PCLogControl::outputLog("start switch gallery category");
    if (tag != CategoryAlbums && tag != CategoryTimeline)
        return;
    rewriteLevel2(categoryKey, tag == CategoryAlbums ? albumsValue : timelineValue);
    PCLogControl::outputLog("end switch gallery category");
}

void QVGalleryViewController::switchGroupBy(int tag)
{
    PCLogControl::outputLog("start switch gallery group");
    if (tag == groupByType() || tag < 0 || tag > 3)
        return;
    rewriteLevel2(groupByKey, QString::fromLatin1(groupings[tag].value));
    PCLogControl::outputLog("end switch gallery group");
}

void QVGalleryViewController::importSetting()
{
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys(
        {QStringLiteral("4")}, {QStringLiteral("nil")}, {QStringLiteral("32")}, {QStringLiteral("nil")}, {}, {},
        nullptr);
}

// --- Query reports -------------------------------------------------------------------

qsizetype QVGalleryViewController::currentItemCount()
{
    switch (category()) {
    case CategoryAlbums:
        return m_albumsCVDataSource ? m_albumsCVDataSource->queryItems().size() : 0;
    case CategoryTimeline:
        return m_timelineCVDataSource ? m_timelineCVDataSource->queryItems().size() : 0;
    default:
        return 0;
    }
}

QString QVGalleryViewController::getCategoryTitle()
{
    const char* key = nullptr;
    switch (category()) {
    case CategoryAlbums:
        key = "GALLERY_ALBUM_TITLE";
        break;
    case CategoryTimeline:
        key = "Timeline_number";
        break;
    default:
        return {};
    }
    return QVMusicTexts::countText(QString::fromLatin1(key), currentItemCount());
}

void QVGalleryViewController::updateCategoryTitle(const QString& title)
{
    if (!title.isNull() && m_categoryBtn)
        m_categoryBtn->setButtonTitle(title, 0, systemFont(categoryFontSize));
}

void QVGalleryViewController::refreshDS(QVCollectionViewDataSource*)
{
    // The reporting data source is the category's own: cleaning the grid
    // stops every report of an earlier one before it goes.
    const QString title = getCategoryTitle();
    if (title.isNull())
        return;
    if (OBLMainThread::isMainThread()) {
        updateCategoryTitle(title);
        return;
    }
    m_hops.later([this, title] {
        if (isViewLoaded() && view()->parentWidget())
            updateCategoryTitle(title);
    });
}

void QVGalleryViewController::showGrid()
{
    QWidget* grid = m_collectionVC && m_collectionVC->isViewLoaded() ? m_collectionVC->view() : nullptr;
    if (!grid || grid->parentWidget() == m_mediaContentView)
        return;
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    grid->setParent(m_mediaContentView);
    fitToContent(grid);
    grid->show();
    keepEmptyViewOnTop();
}

void QVGalleryViewController::keepEmptyViewOnTop()
{
    // A grid put in place goes on top: the empty library's view, while the
    // library counts as empty, stays over it and readable.
    if (m_noGalleryVC && m_noGalleryVC->isViewLoaded() && m_noGalleryVC->view()->parentWidget() == m_mediaContentView)
        m_noGalleryVC->view()->raise();
}

void QVGalleryViewController::queryResultUpdated(QVCollectionViewDataSource* dataSource)
{
    if (!dataSource)
        return;
    refreshDS(dataSource);
    updateGallerySelectCenter();
    refreshSelectUI();
    const qsizetype count = currentItemCount();
    m_hops.later([this, count] {
        if (count > 0)
            showGrid();
    });
}

void QVGalleryViewController::queryFinished(QVCollectionViewDataSource* dataSource)
{
    if (!dataSource)
        return;
    refreshDS(dataSource);
    if (checkEmpty())
        return;
    updateGallerySelectCenter();
    refreshSelectUI();
    bool noItems = currentItemCount() == 0;
    if (category() == CategoryAlbums)
        noItems = noItems && m_albumsCVDataSource && m_albumsCVDataSource->dataAvailable();
    m_hops.later([this, noItems] {
        if (noItems) {
            NSTextField_ToolTip::setLableHidden(m_noItemLabel, false);
            if (m_collectionVC && m_collectionVC->isViewLoaded()
                && m_collectionVC->view()->parentWidget() == m_mediaContentView)
                m_collectionVC->releaseViewFromParent();
        } else {
            showGrid();
            if (m_isFirstLanch && m_collectionVC) {
                DCCollectionView* grid = m_collectionVC->collectionView();
                if (!grid->contentArray().isEmpty())
                    grid->selectItemsAtIndexes({0});
                grid->setFocus();
            }
        }
        const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
        if (isViewLoaded())
            tips->view()->setGeometry(view()->geometry());
        tips->showToolTip();
        m_isFirstLanch = false;
    });
}

void QVGalleryViewController::queryEnded(QVCollectionViewDataSource* dataSource)
{
    queryFinished(dataSource);
}

void QVGalleryViewController::queryCanceled(QVCollectionViewDataSource* dataSource)
{
    queryFinished(dataSource);
}

bool QVGalleryViewController::checkEmpty()
{
    bool empty = true;
    if (category() != CategoryAlbums) {
        empty = OBLEventManager::sharedOBLEventManager()->eventCount() == 0;
    } else {
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (const PCPhotoAlbum& album : media->fetchAllPhotoAlbums()) {
            if (media->queryPhotoCountWithAlbumID(album.albumID()) != 0) {
                empty = false;
                break;
            }
        }
    }
    if (empty)
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    m_hops.later([this, empty] { updateEmptyView(empty); });
    return empty;
}

void QVGalleryViewController::updateEmptyView(bool empty)
{
    if (!m_mediaContentView)
        return;
    if (!empty) {
        if (m_noGalleryVC && m_noGalleryVC->isViewLoaded()
            && m_noGalleryVC->view()->parentWidget() == m_mediaContentView)
            m_noGalleryVC->releaseViewFromParent();
        return;
    }
    if (!m_noGalleryVC) {
        m_noGalleryVC = OBLViewController::make<PCMediaEmptyLibraryViewController>();
        m_noGalleryVC->setShowEmptyWizard(true);
        m_noGalleryVC->setEmptyDescriptor(text("NoData_GelleryLibrary"));
        m_noGalleryVC->setEmptyTotor(text("IMPORTSETTING_GALLERY"));
        m_noGalleryVC->setEmptyWizard(text("ADDPHOTOBTNTEXT"));
        m_noGalleryVC->setImportDelegate(this);
    }
    QWidget* emptyView = m_noGalleryVC->view();
    emptyView->setParent(m_mediaContentView);
    fitToContent(emptyView);
    emptyView->show();
    emptyView->raise();
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->closeToolTipVC2();
}

bool QVGalleryViewController::search(const QString& searchText)
{
    if (searchText.isNull())
        return false;
    switch (category()) {
    case CategoryAlbums:
        return m_albumsCVDataSource ? m_albumsCVDataSource->search(searchText) : false;
    case CategoryTimeline:
        return m_timelineCVDataSource ? m_timelineCVDataSource->search(searchText) : false;
    default:
        return true;
    }
}

bool QVGalleryViewController::cancelSearch()
{
    switch (category()) {
    case CategoryAlbums:
        return m_albumsCVDataSource ? m_albumsCVDataSource->cancelSearch() : false;
    case CategoryTimeline:
        return m_timelineCVDataSource ? m_timelineCVDataSource->cancelSearch() : false;
    default:
        return true;
    }
}

// --- Deleting and renaming ----------------------------------------------------------------

void QVGalleryViewController::doAction(quint64 actionCode)
{
    // After the button's own event has finished.
    const QPointer<QVGalleryViewController> page(this);
    const int shown = category();
    if (shown != CategoryAlbums && shown != CategoryTimeline)
        return;
    if (actionCode == 0) {
        OBLMainThread::async([page, shown] {
            if (!page)
                return;
            if (shown == CategoryTimeline)
                page->removeInGalleryTimeline();
            else
                page->removeInGalleryAlbum();
        });
    } else if (actionCode == 1) {
        OBLMainThread::async([page, shown] {
            if (!page)
                return;
            if (shown == CategoryTimeline)
                page->renameInGalleryTimeline();
            else
                page->renameInGalleryAlbum();
        });
    }
}

void QVGalleryViewController::removeInGalleryAlbum()
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (PCMediaOperation::sharedPCMediaOperation()->removeGalleryGroup(center->getSelection()))
        center->clearSelection();
}

void QVGalleryViewController::removeInGalleryTimeline()
{
    if (removeEventGroup(selectedEventGroupArray()))
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

QVariantMap QVGalleryViewController::selectedEventGroupArray() const
{
    QVariantMap selection;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&selection](QVMediaSelectionCenter& center) {
        selection.insert(QStringLiteral("eventUUIDSArray"), center.getSelectionDictAllKeys());
        selection.insert(QStringLiteral("galleryGroupArray"), center.getSelectionDictAllValues());
    });
    return selection;
}

bool QVGalleryViewController::removeEventGroup(const QVariantMap& selection)
{
    const QStringList eventIDs = selection.value(QStringLiteral("eventUUIDSArray")).toStringList();
    const QVariantList groups = selection.value(QStringLiteral("galleryGroupArray")).toList();
    const bool one = groups.size() < 2;
    const QString title = text(one ? "Delete_Event_Title" : "Delete_Events_Title");
    const QString message = text(one ? "Delete_Event_Body" : "Delete_Events_Body");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
        title, QVMessageBox::StyleOK | QVMessageBox::StyleCancel | QVMessageBox::StyleKeep, message, message);
    if (answer != answerOK && answer != answerKeep)
        return false;
    // The event store refuses changes while the maker works: then nothing is
    // removed, not even the files, so that events and library stay whole.
    // Holding the pass keeps the maker from starting until both are done.
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass) {
        const QString busy = text("Wait_general");
        QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, busy, busy);
        return false;
    }
    PCMediaOperation::sharedPCMediaOperation()->removingGalleryGroup(groups, answer == answerKeep);
    // Events that stay are no deletion: the selection keeps them.
    if (!OBLEventManager::sharedOBLEventManager()->removeEvents(eventIDs)) {
        PCLogControl::outputLog("events not removed:%s", qPrintable(eventIDs.join(u',')));
        return false;
    }
    return true;
}

bool QVGalleryViewController::isEventLink(const QStringList& eventIDs) const
{
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    for (const QString& eventID : eventIDs) {
        if (store->isLocalEventOnAnyDevice(eventID)) {
            PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCGroupTileViewController",
                                    qPrintable(eventIDs.join(u',')), "TRUE");
            return true;
        }
    }
    PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCGroupTileViewController", qPrintable(eventIDs.join(u',')),
                            "FALSE");
    return false;
}

namespace {

// The linked-event confirmation; its answer, and whether its check box was
// ticked when it closed.
int askLinkedRename(bool& ticked)
{
    const QString message = text("Apply_change_event");
    const QString title = text("Save_to_event");
    const int style = QVMessageBox::StyleOK | QVMessageBox::StyleCancel;
    const QString checkTitle = text("Donot_show_message");
    const auto messages = QVMessageBox::sharedQVMessageBox();
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (!registry) {
        // No window registry (a tool): the plain box, which keeps no state.
        ticked = false;
        return messages->messageBoxShowCheckBox(title, style, message, true, checkTitle, message);
    }
    // Run here rather than through the shared box so that the check box's
    // state can be read once it has closed.
    const auto box = QVMessageViewController::initWithTitleShowCheckBox(title, style, message, true, checkTitle);
    box->setWindowIdKey(message);
    const QString oldUUID = messages->getObjectFromMessageUUID(message);
    messages->addObjectIntoMessageUUID(message, box->uuid());
    registry->runModalWindowWithViewCtrl(box, oldUUID, false);
    if (messages->getObjectFromMessageUUID(message) == box->uuid())
        messages->removeObjectFromMessageUUID(message);
    ticked = box->isYesToAll();
    return box->messageResult();
}

} // namespace

void QVGalleryViewController::renameInGalleryTimeline()
{
    const QStringList eventIDs = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    if (eventIDs.isEmpty())
        return;
    const QString saveMessageKey = QStringLiteral("Event_SaveMessage");
    const QVariant skipConfirmation = OBLUserDefaults::objectForKey(saveMessageKey);
    const bool linked = isEventLink(eventIDs);
    if ((!skipConfirmation.isValid() || skipConfirmation.toInt() == 0) && linked) {
        bool ticked = false;
        const int answer = askLinkedRename(ticked);
        if (ticked) {
            OBLUserDefaults::setObject(saveMessageKey, 1);
            OBLUserDefaults::synchronize();
        }
        if (answer != answerOK)
            return;
    }
    const std::shared_ptr<OBLEvent> event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventIDs.first());
    if (!event)
        return;
    const QString newName = createNewAlbumOrEvent(event->name(), QVNewNameViewController::TypeRenameEvent);
    if (newName.isEmpty() || newName == event->name())
        return;
    const QString oldUUID = event->uuid();
    const std::shared_ptr<OBLEvent> renamed = event->rename(newName);
    // A refused rename changed nothing: nothing to tell.
    if (!renamed) {
        PCLogControl::outputLog("event rename refused:%s", qPrintable(oldUUID));
        return;
    }
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        QStringLiteral("PC_NOTIFICATION_RENAME_EVENT"), QVariantList{renamed->uuid(), QVariantList{oldUUID}}));
}

QString QVGalleryViewController::createNewAlbumOrEvent(const QString& name, int type)
{
    QString oldWindow;
    if (type == QVNewNameViewController::TypeRenameAlbum)
        oldWindow = QStringLiteral("RENAME_ALBUM");
    else if (type == QVNewNameViewController::TypeRenameEvent)
        oldWindow = QStringLiteral("RENAME_EVENT");
    const auto dialog =
        OBLViewController::make<QVNewNameViewController>(type, name, oldWindow.isNull() ? QStringLiteral("NEW_NAME") : oldWindow);
    if (dialog->runModal(dialog, oldWindow) != QVNewNameViewController::ResultOK || dialog->hasError())
        return {};
    return dialog->inputName();
}

// --- Notifications ----------------------------------------------------------------------------

void QVGalleryViewController::notifyMakeAutoEventDone(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->eventUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyAutoEventNameUpdated(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->eventUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyMakeAutoEventCanceld(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->eventUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyAutoEventStored(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->eventUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyMakeEventDone(const OBLNotification& notification)
{
    if (!m_timelineCVDataSource)
        return;
    m_isFirstLanch = true;
    m_timelineCVDataSource->eventUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyRenameEvent(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->notifyRenameEvent(objectOf(notification));
}

void QVGalleryViewController::notifyGalleryRefreshed(const OBLNotification& notification)
{
    if (category() == CategoryTimeline) {
        if (m_timelineCVDataSource)
            m_timelineCVDataSource->notifyGalleryRefreshed(objectOf(notification));
    } else if (m_albumsCVDataSource) {
        m_albumsCVDataSource->importGalleryUpdated(objectOf(notification));
    }
}

void QVGalleryViewController::notifyGalleryAlbumCreated(const OBLNotification& notification)
{
    notifyGalleryRefreshed(notification);
}

void QVGalleryViewController::notifyGalleryAlbumRemoved(const OBLNotification& notification)
{
    notifyGalleryRefreshed(notification);
}

void QVGalleryViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    if (m_timelineCVDataSource)
        m_timelineCVDataSource->importMediaFileUpdated(objectOf(notification));
    if (m_albumsCVDataSource)
        m_albumsCVDataSource->importMediaFileUpdated(objectOf(notification));
}

void QVGalleryViewController::notifyNaviMediaRefreshed(const OBLNotification& notification)
{
    if (m_albumsCVDataSource)
        m_albumsCVDataSource->importMediaFileUpdated(objectOf(notification));
}

void QVGalleryViewController::notifySyncFinished(const OBLNotification& notification)
{
    notifyNaviMediaRefreshed(notification);
}
