// The music page's life, navigation and group button: which child shows
// which grouping, and how a grouping is chosen through the view path.
#include "QVMusicViewController.h"

#include "CustomMenu.h"
#include "DCSplitViewController.h"
#include "HubrixConstants.h"
#include "NSTextField_ToolTip.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"
#include "QVArtistsCVDataSource.h"
#include "QVArtistsCVUIConfigure.h"
#include "QVArtistsCVUILogic.h"
#include "QVGenreCVDataSource.h"
#include "QVGenreCVUIConfigure.h"
#include "QVGenreCVUILogic.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicTexts.h"
#include "QVMusicUniversalDataSource.h"
#include "QVPageShell.h"
#include "QVPopupToolTipViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString groupingKey = QStringLiteral("64");
constexpr int buttonFontSize = 21;
constexpr int actionBarHeight = 60;

QFont groupButtonFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(buttonFontSize);
    return font;
}

struct Grouping
{
    int type;
    const char* menuKey;
    const char* category;
    const char* titleKey;
};

constexpr Grouping groupings[] = {
    {0, "Music_BrowerByArtists", "Category_MusicArtist", "UNIT_ARTIST"},
    {1, "Music_BrowerByAlbums", "Category_MusicAlbum", "UNIT_ALBUM"},
    {2, "Music_BrowerBySongs", "Category_MusicSong", "UNIT_SONG"},
    {3, "SETTING_LIBRARY_PLAYLIST", "Category_MusicPlaylist", "UNIT_PLAYLIST"},
    {4, "Music_BrowerByGenres", "Category_MusicGenre", "UNIT_GENRE"},
};

const Grouping* groupingOf(qint64 type)
{
    for (const Grouping& grouping : groupings) {
        if (grouping.type == type)
            return &grouping;
    }
    return nullptr;
}

} // namespace

QVMusicViewController::QVMusicViewController() = default;

QVMusicViewController::~QVMusicViewController()
{
    deallocMusicMV();
    for (const std::shared_ptr<PCMediaEmptyViewController>& empty :
         {std::static_pointer_cast<PCMediaEmptyViewController>(m_noMusicVC), m_noplaylistVC}) {
        if (empty && empty->isViewLoaded())
            empty->releaseViewFromParent();
    }
    // The shared songs page outlives this page: its view is taken back.
    if (m_songVC) {
        m_songVC->setDataSourceDelegate(nullptr);
        if (m_songVC->isViewLoaded())
            m_songVC->releaseViewFromParent();
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    PCPopupMenu::closePopupMenu();
}

std::shared_ptr<QVMusicViewController> QVMusicViewController::centreMusicPage()
{
    return std::dynamic_pointer_cast<QVMusicViewController>(
        QVPageShell::shared()->mediaSplitViewController()->centerVC());
}

QWidget* QVMusicViewController::actionBarView() const
{
    return m_actionBarView;
}

PCPopupMenuButton* QVMusicViewController::groupButn() const
{
    return m_groupButn;
}

QWidget* QVMusicViewController::mediaContentView() const
{
    return m_mediaContentView;
}

QLabel* QVMusicViewController::noItemLabel() const
{
    return m_noItemLabel;
}

PCPopupMenu* QVMusicViewController::openContextMenu() const
{
    return m_openContextMenu;
}

QVSongDropTarget* QVMusicViewController::songVC()
{
    return m_songVC.get();
}

std::unique_ptr<QWidget> QVMusicViewController::loadView()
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
    actionBar->setFixedHeight(actionBarHeight);
    auto* barLayout = new QHBoxLayout(actionBar);
    barLayout->setContentsMargins(32, 0, 32, 0);
    auto* button = new PCPopupMenuButton(actionBar);
    barLayout->addWidget(button);
    barLayout->addStretch();
    m_actionBarView = actionBar;
    m_groupButn = button;
    layout->addWidget(actionBar);

    auto* content = new QWidget(page.get());
    content->installEventFilter(this);
    m_mediaContentView = content;
    layout->addWidget(content, 1);

    auto* noItems = new QLabel(content);
    noItems->setAlignment(Qt::AlignCenter);
    const QString warning = QVMusicTexts::text("SEARCH_CONTENT_WARN");
    noItems->setText(warning);
    NSTextField_ToolTip::setToolTipString(noItems, warning);
    noItems->hide();
    m_noItemLabel = noItems;

    initPopupMenuButton();
    return page;
}

bool QVMusicViewController::eventFilter(QObject* watched, QEvent* event)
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

void QVMusicViewController::fitToContent(QWidget* child) const
{
    if (child && m_mediaContentView)
        child->setGeometry(m_mediaContentView->rect());
}

// --- The group button -------------------------------------------------------

QString QVMusicViewController::groupDescriptor(qint64 groupType)
{
    const Grouping* grouping = groupingOf(groupType);
    return grouping ? QVMusicTexts::text(grouping->menuKey) : QString();
}

QString QVMusicViewController::categoryForGroupType(int groupType)
{
    const Grouping* grouping = groupingOf(groupType);
    return QString::fromLatin1(grouping && groupType != GroupArtists ? grouping->category : groupings[0].category);
}

int QVMusicViewController::groupTypeForCategory(const QString& category)
{
    for (const Grouping& grouping : groupings) {
        if (category == QLatin1String(grouping.category))
            return grouping.type;
    }
    return GroupArtists;
}

void QVMusicViewController::initPopupMenuButton()
{
    QStringList samples;
    for (const char* key :
         {"Music_BrowerBySongs", "Music_BrowerByAlbums", "Music_BrowerByGenres", "Music_BrowerByArtists",
          "SETTING_LIBRARY_PLAYLIST"})
        samples.append(QVMusicTexts::text(key));
    const QString widthSample = HubrixConstants::longString(samples);
    auto* menu = new PCPopupMenu;
    for (const Grouping& grouping : groupings) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, groupDescriptor(grouping.type),
                                                                 groupButtonFont(), QString(),
                                                                 grouping.type == GroupArtists, widthSample);
        item->setData(grouping.type);
        if (grouping.type == GroupArtists)
            item->setEnabled(true);
        const int tag = grouping.type;
        QObject::connect(item, &QAction::triggered, this, [this, tag] { switchGroup(tag); });
    }
    m_groupMenu = menu;
    m_groupButn->setPopupMenu(menu);
    m_groupButn->setButtonTitle(groupDescriptor(GroupArtists), 0, groupButtonFont());
}

QMenu* QVMusicViewController::groupMenu() const
{
    return m_groupMenu;
}

void QVMusicViewController::updateMenuHighlight(int groupType)
{
    if (!m_groupMenu)
        return;
    for (QAction* item : m_groupMenu->actions()) {
        if (PCPopupMenuView* itemView = CustomMenu::menuItemView(item))
            itemView->setSelected(item->data().toInt() == groupType);
    }
}

void QVMusicViewController::refreshGroupTitle()
{
    if (!m_groupButn)
        return;
    const Grouping* grouping = groupingOf(currentGroupType());
    const QString title =
        grouping ? QVMusicTexts::countText(QString::fromLatin1(grouping->titleKey), std::max<qsizetype>(childListCount(), 0))
                 : QString();
    m_groupButn->setButtonTitle(title, 0, groupButtonFont());
}

// --- Navigation -------------------------------------------------------------

void QVMusicViewController::switchGroup(int tag)
{
    PCLogControl::outputLog("start switch music group");
    if (tag == currentGroupType())
        return;
    setViewPath(tag);
    setIsFirstShow(true);
    PCLogControl::outputLog("end switch music group");
}

void QVMusicViewController::setViewPath(int groupType)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QString category = categoryForGroupType(groupType);
    const QStringList keys = paths->level2Keys();
    QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(groupingKey);
    if (at >= 0 && at < values.size())
        values.replace(at, category);
    else
        values.append(category);
    const QPointer<QVMusicViewController> page(this);
    paths->resetViewPathForLevel2forKeys({groupingKey}, values, [page, groupType] {
        if (page)
            page->setCurrentGroupType(groupType);
    });
}

bool QVMusicViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const QStringList keys = paths->level2Keys();
    const QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(groupingKey);
    QString category;
    if (at >= 0 && at < values.size()) {
        category = values.at(at);
        paths->setCategoryForMusic(category);
    }
    const int type = groupTypeForCategory(category);
    setCurrentGroupType(type);
    if (type == GroupPlaylists) {
        const auto universal = getUniversalDS();
        if (universal && universal->isDataDirtyForPlaylist()) {
            universal->clearAllContents();
            universal->setIsDataDirtyForPlaylist(false);
        }
    }
    showMac();
    return true;
}

std::shared_ptr<QVMusicUniversalDataSource> QVMusicViewController::getUniversalDS()
{
    return QVPageShell::shared()->universalDS();
}

void QVMusicViewController::showMac()
{
    PCLogControl::outputLog("view show when switch music group");
    view();
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->cleanMark();
    deallocMusicMV();
    QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    // Set before the child's query starts: a list read from the cache may
    // end it before the child is even in place.
    setIsFirstShow(true);
    showMusicViewController();
}

void QVMusicViewController::showMusicViewController()
{
    const int type = currentGroupType();
    if (type == GroupSongs) {
        loadSongVC();
    } else {
        if (m_songVC && m_songVC->isViewLoaded() && m_songVC->view()->parentWidget() == m_mediaContentView)
            m_songVC->releaseViewFromParent();
        if (type == GroupPlaylists || type == GroupGenres)
            loadGenceOrPlaylistVC();
        else if (type == GroupArtists || type == GroupAlbums)
            loadArtistOrAlbumVC();
    }
    refreshGroupTitle();
    updateMenuHighlight(type);
}

void QVMusicViewController::loadSongVC()
{
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    if (!m_songVC)
        m_songVC = QVSongViewController::sharedQVSongViewController();
    QWidget* songs = m_songVC->view();
    m_songVC->viewCtrlWillAppear();
    m_songVC->setDataSourceDelegate(this);
    songs->setParent(m_mediaContentView);
    fitToContent(songs);
    songs->show();
    m_songVC->loadContentViews();
}

namespace {

// One grid for the page's group type, with its three parts.
template<class DataSource, class Configure, class Logic>
std::shared_ptr<QVCollectionViewController> makeGrid(QVMusicViewController& page, int type,
                                                     std::shared_ptr<DataSource>& dataSource,
                                                     std::shared_ptr<Configure>& configure,
                                                     std::shared_ptr<Logic>& logic)
{
    dataSource = std::make_shared<DataSource>();
    dataSource->setGroupType(type);
    dataSource->setUniversalDS(QVMusicViewController::getUniversalDS());
    configure = std::make_shared<Configure>();
    logic = std::make_shared<Logic>();
    auto grid = OBLViewController::make<QVCollectionViewController>();
    grid->setEdgeRight(32);
    grid->setEdgeLeft(32);
    grid->setDataSource(dataSource);
    grid->setUiConfigure(configure);
    grid->setUiLogic(logic);
    grid->setQueryObserver(&page);
    dataSource->setObserver(grid.get());
    return grid;
}

} // namespace

void QVMusicViewController::loadArtistOrAlbumVC()
{
    m_collectionVC = makeGrid(*this, currentGroupType(), m_artistsCVDataSource, m_artistsCVUIConfigure,
                              m_artistsCVUILogic);
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    // Loading the grid's view starts its query.
    QWidget* grid = m_collectionVC->view();
    grid->setParent(m_mediaContentView);
    fitToContent(grid);
    grid->show();
}

void QVMusicViewController::loadGenceOrPlaylistVC()
{
    m_collectionVC =
        makeGrid(*this, currentGroupType(), m_genreCVDataSource, m_genresCVUIConfigure, m_genresCVUILogic);
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
    QWidget* grid = m_collectionVC->view();
    grid->setParent(m_mediaContentView);
    fitToContent(grid);
    grid->show();
}

void QVMusicViewController::deallocMusicMV()
{
    // No report of the old child reaches the page after this: clearing an
    // observer waits for a report under way.
    for (const std::shared_ptr<QVCollectionViewDataSource>& dataSource :
         {std::static_pointer_cast<QVCollectionViewDataSource>(m_artistsCVDataSource),
          std::static_pointer_cast<QVCollectionViewDataSource>(m_genreCVDataSource)}) {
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
    m_artistsCVDataSource.reset();
    m_artistsCVUIConfigure.reset();
    m_artistsCVUILogic.reset();
    m_genreCVDataSource.reset();
    m_genresCVUIConfigure.reset();
    m_genresCVUILogic.reset();
    if (m_songVC) {
        m_songVC->viewCtrlWillDisappear();
        m_songVC->setDataSourceDelegate(nullptr);
    }
}

void QVMusicViewController::viewCtrlWillAppear()
{
    OBLViewController::viewCtrlWillAppear();
    if (m_songVC)
        m_songVC->viewCtrlWillAppear();
}

void QVMusicViewController::viewCtrlWillDisappear()
{
    OBLViewController::viewCtrlWillDisappear();
    deallocMusicMV();
}
