#pragma once
// The older window tree's Music page: library, playlists and settings
// modes, each a sub-page of its own laid into musicView, under a header of
// mode buttons, the list and grid boxes, a search field and the Add to
// playlist and New playlist buttons. A sub-page that keeps inner Back
// entries offers removeLastBackView as an invokable method.
//
// The page keeps a history of modes for the window's Back: pushed when the
// user's navigation shows, leaves or switches the page, popped when a Back
// step does. Mode switches go in two halves, the new page shown 0.01 s
// after the old one was hidden; every switch the user makes leaves Back
// steps, Back steps replayed by the window (status 1) leave none.
//
// Main thread only.
#include "PCBackgroundView.h"
#include "PCMediaViewController.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCSearchFieldDelegate.h"
#include "PCToolbarButton.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <memory>

class PCCheckBox;
class PCMediaSelectionCenter;
class PCMediaToolbarViewController;
class PCMenuItem;
class PCMusicLibraryDisplayViewController;
class PCMusicPlaylistsViewController;
class PCMusicSettingsViewController;
class PCSearchField;
class PCTitleButton;

class PCMusicViewController : public PCMediaViewController,
                              public PCMediaViewControllerDelegate,
                              public PCToolbarDragDropDelegate,
                              public PCMenuViewControllerDeleagte,
                              public PCPopupWindowDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicViewController";

    // Mode codes.
    enum : qint64 { playlistsMode = 14, libraryMode = 15, settingsMode = 22 };
    // Entry tags of the Add to playlist list: a new playlist, then one per
    // playlist up to the last tag a command takes.
    enum : qint64 { newPlaylistTag = 2000, lastPlaylistTag = 2999 };
    // menuPopupState while the list is shown.
    enum : qint64 { menuShown = 3 };

    PCMusicViewController();
    ~PCMusicViewController() override;

    // The sub-page shown now.
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCMusicLibraryDisplayViewController* libraryViewController() const { return m_libraryViewController.get(); }
    PCMusicPlaylistsViewController* playlistsViewController() const { return m_playlistsViewController.get(); }
    PCMusicSettingsViewController* settingViewController() const { return m_settingViewController.get(); }
    void setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> toolbar)
    {
        m_toolbarViewController = std::move(toolbar);
    }
    const std::shared_ptr<PCMediaToolbarViewController>& toolbarViewController() const
    {
        return m_toolbarViewController;
    }
    // The mode history, oldest first.
    const QList<qint64>& lastSelectGroupArray() const { return m_lastSelectGroupArray; }
    void setLastSelectGroupArray(QList<qint64> history)
    {
        m_lastSelectGroupArray = std::move(history);
        m_hasHistory = true;
    }
    qint64 listChckState() const { return m_listChckState; }
    void setListChckState(qint64 state) { m_listChckState = state; }
    qint64 lastSelectedMusicType() const { return m_lastSelectedMusicType; }
    bool isBackView() const { return m_isBackView; }
    qint64 menuPopupState() const { return m_menuPopupState; }

    // Lifecycle, from the window's navigation.
    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int status) override;

    // Mode actions of the header (the sender is not read).
    virtual void musicLibraryMode(const QVariant& sender = {});
    virtual void musicPlaylistMode(const QVariant& sender = {});
    virtual void musicSettingMode(const QVariant& sender = {});
    void list(const QVariant& sender = {});
    void grid(const QVariant& sender = {});
    void gridAndListUndo(qint64 value);

    // Inner navigation.
    void switchGroup(qint64 code);
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(const QList<QPointer<PCMediaViewController>>& pages);
    void activateLastSelectedViewController() override;
    void showTile();

    // Search.
    // The magnifier: searches 0.1 s later; the answer is not read.
    bool search(const QString& text) override;
    // The field's text as the user edits it.
    void processSearch(const QString& text);
    // The search field's command (Cocoa selector names: "cancelOperation:"
    // for Escape, "insertNewline:" for Return); true when handled.
    bool control(const QString& command);
    virtual void clearSearch();
    void reloadSearchFiledValue(const QVariant& object);

    // Forwarding.
    void playMedia() override;
    bool acceptDrop() override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& status) override;
    void updateWholeMapStatus() override;
    void addMediaToPlaylist(const QString& playlistID);
    void enableAssociatedWithSync();
    void disableAssociatedWithSync();

    // Children's reports, passed up by the library mode from its own.
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;

    // Header state.
    void updateToolbar();
    void showPlaylistButton(const QVariant& sender, qint64 subViewMode);
    void rePotisionBtn(qint64 kind);
    void buttonNormalState();
    void UpdateToolBtn();
    void reAddPlaylistButn(bool enabled);
    void reLastSelectType(qint64 code);

    // --- Add to playlist and New playlist (PCMusicViewControllerPlaylist.cpp)
    void createMenu();
    void addPlaylistAction(QWidget* anchor);
    void addPlaylist(QWidget* anchor);
    void popupMenu(QWidget* anchor, QWidget* content);
    void menuCommand(PCMenuItem& item);
    void closeMenu();
    void newPlaylist(const QVariant& sender = {});
    void newPlaylistAction();
    PCMenuViewController* menuViewController() const { return m_menuViewController.get(); }
    PCPopupWindow* popupWindow() const { return m_popupWindow; }
    void menuItemDidSelected(PCMenuItem& item) override;
    bool menuItemDidDroped(PCMenuItem& item) override;
    void popWindowDismissed(PCPopupWindow* window) override;
    bool answers(PCToolbarDragDropDelegate::Method method) const override;
    Qt::DropAction draggingEntered(PCToolbarButton* button, const QMimeData* sender) override;
    void draggingEnded(PCToolbarButton* button, const QMimeData* sender) override;
    void draggingExited(PCToolbarButton* button, const QMimeData* sender) override;
    // Add follows whether media are selected.
    void observeValueForKeyPath();

    // The header's controls.
    QWidget* musicView() const { return m_musicView; }
    PCBackgroundView* groupView() const { return m_groupView; }
    PCTitleButton* libraryButn() const { return m_libraryButn; }
    PCTitleButton* playlistButn() const { return m_playlistButn; }
    PCTitleButton* settingButn() const { return m_settingButn; }
    PCCheckBox* listChck() const { return m_listChck; }
    PCCheckBox* gridChck() const { return m_gridChck; }
    PCSearchField* searchField() const { return m_searchField; }
    PCToolbarButton* addPlaylistButn() const { return m_addPlaylistButn; }
    PCToolbarButton* newPlaylistButn() const { return m_newPlaylistButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureHeader()
    {
        if (!m_groupView)
            view();
    }
    PCMediaViewController* ensureModePage(qint64 code);
    void adopt(PCMediaViewController& page);
    // List or grid chosen (states and images).
    void chooseList(bool list);
    void setChecksShown(bool shown);
    void setAddAndNew(bool add, bool addNew);
    void placeAddByChecks();
    void registerShowBackStep(PCMediaViewController* shown, PCMediaViewController* hidden);
    void observeNotifications();
    // Whether the library mode shows its browse page, and that page's
    // songs view or group list by its last browse type.
    bool libraryShowsBrowsePage() const;
    PCMediaViewController* libraryBrowseView() const;
    void deactivateBrowsePageIfShown();
    void setupButton(PCToolbarButton* button, const char* normal, const char* hover, const char* down,
                     const char* disable);

    std::shared_ptr<PCMusicPlaylistsViewController> m_playlistsViewController;
    std::shared_ptr<PCMusicLibraryDisplayViewController> m_libraryViewController;
    std::shared_ptr<PCMusicSettingsViewController> m_settingViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    QWidget* m_musicView = nullptr;
    PCBackgroundView* m_groupView = nullptr;
    PCTitleButton* m_libraryButn = nullptr;
    PCTitleButton* m_playlistButn = nullptr;
    PCTitleButton* m_settingButn = nullptr;
    PCCheckBox* m_listChck = nullptr;
    PCCheckBox* m_gridChck = nullptr;
    PCSearchField* m_searchField = nullptr;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
    qint64 m_listChckState = 0;
    PCToolbarButton* m_addPlaylistButn = nullptr;
    PCToolbarButton* m_newPlaylistButn = nullptr;
    std::shared_ptr<PCMediaSelectionCenter> m_selectionCenter;
    std::unique_ptr<PCMenuViewController> m_menuViewController;
    QPointer<PCPopupWindow> m_popupWindow;
    qint64 m_menuPopupState = 0;
    qint64 m_lastSelectedMusicType = libraryMode;
    QList<qint64> m_lastSelectGroupArray;
    bool m_hasHistory = false;
    bool m_isBackView = false;
    QList<quint64> m_observers;
    std::unique_ptr<PCSearchFieldDelegate> m_searchDelegate;
};
