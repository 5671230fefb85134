// The Music page's header: its set-up, the notifications it follows, and
// the header kept in step with the sub-page that reports its activation.
#include "PCMusicViewController.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCCheckBox.h"
#include "PCControlName.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCMusicLibraryDisplayViewController.h"
#include "PCMusicSettingsViewController.h"
#include "PCPageHeader.h"
// The sheet's header reads its table through a guarded pointer: the
// table's class must be complete where it is used.
#include "PCHoverTableView.h"
#include "PCMusicSheetViewController.h"
#include "PCSearchField.h"
#include "PCSyncDevice.h"
#include "PCTitleButton.h"

#include <QFont>

namespace {

constexpr int musicHeaderHeight = 50;
constexpr int musicToolSize = 28;
constexpr int musicCheckSize = 24;
constexpr int musicCheckGap = 10;

QString musicHeaderText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

std::unique_ptr<QWidget> PCMusicViewController::loadView()
{
    PCPageHeader::PageView page = PCPageHeader::makePageView(musicHeaderHeight);
    m_groupView = page.header;
    m_musicView = page.body;
    m_musicView->installEventFilter(this);

    for (auto [button, key] : {std::pair{&m_libraryButn, "Music_Library"}, std::pair{&m_playlistButn, "Music_PlayList"},
                               std::pair{&m_settingButn, "SETTINGS"}}) {
        *button = new PCTitleButton(m_groupView);
        PCPageHeader::fitTitle(*button, musicHeaderText(key));
    }
    const int x = PCPageHeader::placeInRow({m_libraryButn, m_playlistButn, m_settingButn});
    connect(m_libraryButn, &QAbstractButton::clicked, this, [this] { musicLibraryMode(); });
    connect(m_playlistButn, &QAbstractButton::clicked, this, [this] { musicPlaylistMode(); });
    connect(m_settingButn, &QAbstractButton::clicked, this, [this] { musicSettingMode(); });

    m_listChck = new PCCheckBox(m_groupView);
    m_gridChck = new PCCheckBox(m_groupView);
    PCControlName::name(m_listChck, "ControlName_View_List");
    PCControlName::name(m_gridChck, "ControlName_View_Grid");
    for (auto [box, stem] : {std::pair{m_listChck, "icon_list"}, std::pair{m_gridChck, "icon_grid"}}) {
        const QString name = QString::fromLatin1(stem);
        box->setCheckedImage(imageNamed_2(name + QStringLiteral("_checked")));
        box->setCheckedHoverImage(imageNamed_2(name + QStringLiteral("_checked_hover")));
        box->setUncheckedImage(imageNamed_2(name + QStringLiteral("_normal")));
        box->setUncheckedHoverImage(imageNamed_2(name + QStringLiteral("_normal_hover")));
        box->resize(musicCheckSize, musicCheckSize);
        box->hide();
    }
    chooseList(false);
    connect(m_listChck, &QAbstractButton::clicked, this, [this] { list(); });
    connect(m_gridChck, &QAbstractButton::clicked, this, [this] { grid(); });

    m_searchField = new PCSearchField(m_groupView);
    m_searchField->setPlaceholderText(musicHeaderText("SEARCH"));
    m_searchField->setSearchDelegate(m_searchDelegate.get());
    m_searchField->setGeometry(x + 10, 12, 200, 26);
    m_searchField->installEventFilter(this);
    // The user's edits search at once; texts the page sets do not.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& typed) { processSearch(typed); });

    observeNotifications();

    const QFont toolFont = PCPageHeader::systemFont(10);
    m_addPlaylistButn = new PCToolbarButton(m_groupView);
    m_addPlaylistButn->setTitle(musicHeaderText("Music_AddToPlayList"), toolFont);
    m_addPlaylistButn->setDragDropDelegate(this);
    m_addPlaylistButn->setAcceptDrops(true);
    setupButton(m_addPlaylistButn, "MiniTag_normal", "MiniTag_hover", "MiniTag_hover", "MiniTag_disable");
    m_addPlaylistButn->resize(musicToolSize, musicToolSize);
    m_addPlaylistButn->hide();
    connect(m_selectionCenter->notifier(), &PCMediaSelectionNotifier::selectionChanged, this,
            [this] { observeValueForKeyPath(); });
    observeValueForKeyPath();
    connect(m_addPlaylistButn, &QAbstractButton::clicked, this, [this] { addPlaylistAction(m_addPlaylistButn); });

    m_newPlaylistButn = new PCToolbarButton(m_groupView);
    m_newPlaylistButn->setTitle(musicHeaderText("Music_NewPlayList"), toolFont);
    setupButton(m_newPlaylistButn, "MiniTag_normal", "MiniTag_hover", "MiniTag_hover", "MiniTag_disable");
    m_newPlaylistButn->resize(musicToolSize, musicToolSize);
    m_newPlaylistButn->hide();
    connect(m_newPlaylistButn, &QAbstractButton::clicked, this, [this] { newPlaylist(); });

    // The boxes at the right end; Add and New left of them.
    m_groupView->resize(page.view->width(), musicHeaderHeight);
    const int right = m_groupView->width() - 20;
    const int checkY = (musicHeaderHeight - musicCheckSize) / 2;
    m_gridChck->move(right - musicCheckSize, checkY);
    m_listChck->move(m_gridChck->x() - (musicCheckSize + musicCheckGap), checkY);
    const int toolY = (musicHeaderHeight - musicToolSize) / 2;
    m_newPlaylistButn->move(m_listChck->x() - (musicToolSize + musicCheckGap), toolY);
    m_addPlaylistButn->move(m_newPlaylistButn->pos());
    return std::move(page.view);
}

void PCMusicViewController::setupButton(PCToolbarButton* button, const char* normal, const char* hover,
                                        const char* down, const char* disable)
{
    button->setNormalImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDownImage(imageNamed_2(QString::fromLatin1(down)));
    button->setDisableImage(imageNamed_2(QString::fromLatin1(disable)));
    button->setImage(button->normalImage());
}

void PCMusicViewController::observeValueForKeyPath()
{
    if (m_addPlaylistButn)
        m_addPlaylistButn->setEnabled(m_selectionCenter->isMediaSelected());
}

void PCMusicViewController::observeNotifications()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const QPointer<PCMusicViewController> self(this);
    auto observe = [&](const QString& name, void (PCMusicViewController::*handler)()) {
        m_observers.append(center->addObserver(
            name,
            [self, handler](const OBLNotification&) {
                if (self)
                    (self.data()->*handler)();
            },
            OBLNotificationCenter::Delivery::MainThread));
    };
    observe(QStringLiteral("UpdateToolBtn"), &PCMusicViewController::UpdateToolBtn);
    observe(PCDeviceSyncFinishedNotification, &PCMusicViewController::enableAssociatedWithSync);
    observe(PCDeviceSyncFailedNotification, &PCMusicViewController::enableAssociatedWithSync);
    observe(PCDeviceSyncStartNotification, &PCMusicViewController::disableAssociatedWithSync);
}

void PCMusicViewController::chooseList(bool list)
{
    ensureHeader();
    m_listChck->setState(list ? 1 : 0);
    m_listChck->setEnabled(!list);
    m_gridChck->setState(list ? 0 : 1);
    m_gridChck->setEnabled(list);
}

void PCMusicViewController::setChecksShown(bool shown)
{
    ensureHeader();
    m_listChck->setVisible(shown);
    m_gridChck->setVisible(shown);
}

void PCMusicViewController::setAddAndNew(bool add, bool addNew)
{
    ensureHeader();
    m_addPlaylistButn->setVisible(add);
    m_newPlaylistButn->setVisible(addNew);
}

void PCMusicViewController::buttonNormalState()
{
    ensureHeader();
    m_addPlaylistButn->setImage(m_addPlaylistButn->normalImage());
    m_newPlaylistButn->setImage(m_newPlaylistButn->normalImage());
}

void PCMusicViewController::UpdateToolBtn()
{
    ensureHeader();
    m_addPlaylistButn->setEnabled(true);
}

void PCMusicViewController::reAddPlaylistButn(bool enabled)
{
    ensureHeader();
    m_addPlaylistButn->setEnabled(enabled);
}

void PCMusicViewController::reLastSelectType(qint64 code)
{
    m_lastSelectedMusicType = code;
}

void PCMusicViewController::rePotisionBtn(qint64 kind)
{
    ensureHeader();
    const int offset = kind == 1 ? 331 : kind == 2 ? 250 : 0;
    m_addPlaylistButn->move(view()->width() - offset, m_addPlaylistButn->y());
}

void PCMusicViewController::placeAddByChecks()
{
    m_addPlaylistButn->setGeometry(m_listChck->x() - (m_addPlaylistButn->width() + 10), m_listChck->y() + 1,
                                   m_listChck->width(), m_listChck->height());
}

void PCMusicViewController::showPlaylistButton(const QVariant&, qint64 subViewMode)
{
    ensureHeader();
    buttonNormalState();
    if (subViewMode == 1) {
        m_addPlaylistButn->hide();
        m_newPlaylistButn->show();
        return;
    }
    m_newPlaylistButn->hide();
    if (m_playlistButn->controlState() == 1) {
        if (m_listChck->isHidden() && m_gridChck->isHidden())
            m_addPlaylistButn->setGeometry(m_newPlaylistButn->geometry());
        else
            placeAddByChecks();
        m_addPlaylistButn->show();
    } else if (m_libraryButn->controlState() == 1) {
        placeAddByChecks();
        m_addPlaylistButn->setEnabled(false);
    }
}

namespace {

QString musicClassName(const QObject* page)
{
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
}

} // namespace

void PCMusicViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    ensureHeader();
    const QString name = musicClassName(page);
    auto tools = [this](int subViewMode) {
        if (m_toolbarViewController)
            m_toolbarViewController->showToolsView(1, subViewMode);
    };
    if (name == QLatin1String("PCMusicPlaylistsViewController")
        || name == QLatin1String("PCMusicPlaylistTileViewController")) {
        buttonNormalState();
        setChecksShown(false);
        setAddAndNew(false, true);
        m_searchField->show();
        tools(1);
    } else if (name == QLatin1String("PCMusicSheetViewController")) {
        buttonNormalState();
        setChecksShown(true);
        chooseList(true);
        setAddAndNew(true, false);
        m_searchField->show();
        if (auto* sheet = qobject_cast<PCMusicSheetViewController*>(page)) {
            sheet->setScrollToTopAtNextRefresh(true);
            sheet->updateWholeMapStatus();
        }
    } else if (name == QLatin1String("PCMusicRecentViewController")) {
        setChecksShown(false);
        setAddAndNew(false, false);
        m_searchField->show();
        tools(-1);
    } else if (name == QLatin1String("PCMediaEmptyViewController")
               || name == QLatin1String("PCMediaEmptyLibraryViewController")) {
        clearSearch();
        m_searchField->show();
    } else if (name == QLatin1String("PCMusicLibraryDisplayViewController")) {
        buttonNormalState();
        setChecksShown(true);
        chooseList(m_listChckState == 1);
        setAddAndNew(true, false);
        m_searchField->show();
        tools(-1);
    } else if (name == QLatin1String("PCMusicSettingsViewController")) {
        buttonNormalState();
        setChecksShown(false);
        setAddAndNew(false, false);
        m_searchField->hide();
        tools(-1);
    } else {
        tools(-1);
        showPlaylistButton({}, -1);
    }
    clearSearch();
}

void PCMusicViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    ensureHeader();
    const QString name = musicClassName(page);
    if (name == QLatin1String("PCMusicSheetViewController")) {
        buttonNormalState();
        setChecksShown(true);
        chooseList(false);
        setAddAndNew(true, false);
    } else if (name == QLatin1String("PCMediaEmptyViewController")) {
        clearSearch();
    }
}
