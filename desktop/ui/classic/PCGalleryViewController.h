#pragma once
// The older window tree's Gallery page: album, event and settings modes,
// each a mode page of its own laid into galleryView, under a header of mode
// buttons, a search field, the list and grid check boxes, the New album
// button with its drop menu and the photo tool buttons.
//
// Mode switches go in two halves: the old page is hidden at once, the new
// one shown 0.01 s later (the presenter's delayed call), and every switch
// made by the user's own navigation leaves one Back step.
// Main thread only.
#include "PCBackgroundView.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCMediaViewController.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCSearchFieldDelegate.h"
#include "PCToolbarButton.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <any>
#include <memory>

class PCCheckBox;
class PCGallerySettingsViewController;
class PCMediaSelectionCenter;
class PCMediaToolbarViewController;
class PCMenuItem;
class PCSearchField;
class PCTitleButton;
class QTimer;

class PCGalleryViewController : public PCMediaViewController,
                                public PCMediaViewControllerDelegate,
                                public PCToolbarDragDropDelegate,
                                public PCMenuViewControllerDeleagte,
                                public PCPopupWindowDelegate,
                                public PCGalleryAlbumViewControllerDelegate,
                                public PCGalleryTimeViewControllerDelegate
{
    Q_OBJECT
public:
    // Gallery types of the modes.
    enum : qint64 { albumsType = 5, eventsType = 6, settingsType = 7 };
    // Entry tags of the New album menu.
    enum : qint64 { newAlbumTag = 3000, lastAlbumTag = 3999 };

    PCGalleryViewController();
    ~PCGalleryViewController() override;

    // Mode pages; a page set here is laid into the page as one made on
    // first use would be.
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCGalleryTimeViewController* timeViewController() const { return m_timeViewController.get(); }
    void setTimeViewController(std::shared_ptr<PCGalleryTimeViewController> page);
    PCGalleryAlbumViewController* albumViewController() const { return m_albumViewController.get(); }
    void setAlbumViewController(std::shared_ptr<PCGalleryAlbumViewController> page);
    PCGallerySettingsViewController* settingViewController() const { return m_settingViewController.get(); }
    void setSettingViewController(std::shared_ptr<PCGallerySettingsViewController> page);
    void setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> toolbar);
    const std::shared_ptr<PCMediaToolbarViewController>& toolbarViewController() const
    {
        return m_toolbarViewController;
    }
    qint64 lastSelectedGalleryType() const { return m_lastSelectedGalleryType; }
    void setLastSelectedGalleryType(qint64 type) { m_lastSelectedGalleryType = type; }
    QVariantList quovaArr() const { return m_quovaArr; }
    void setQuovaArr(const QVariantList& flags) { m_quovaArr = flags; }
    int isAlbumQuova() const { return m_isAlbumQuova; }
    int isTimeQuova() const { return m_isTimeQuova; }
    qint64 menuPopupState() const { return m_menuPopupState; }

    // Lifecycle, from the window's navigation.
    void activate() override;
    void restoreView() override;
    void updateBackState(int status) override;

    // Mode actions of the header (the sender is not read).
    virtual void galleryAlbumMode(const QVariant& sender = {});
    virtual void galleryEventMode(const QVariant& sender = {});
    virtual void gallerySettingMode(const QVariant& sender = {});
    void list(const QVariant& sender = {});
    void grid(const QVariant& sender = {});
    void slideshow(const QVariant& sender = {});
    // 2 list chosen, 1 grid chosen; other values change nothing.
    void grid_list(qint64 choice) override;

    // Inner navigation.
    void switchGroup(qint64 type);
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(const QList<QPointer<PCMediaViewController>>& pages);
    void activateLastSelectedViewController() override;
    void updateToolbar();
    void customSetHidden() override;
    void shouldResetMonitor();
    void undoDelay();
    void toolBarBackUndo(qint64 type);

    // Search.
    // The magnifier: searches 0.1 s later; the answer is not read.
    bool search(const QString& text) override;
    void processSearch(const QString& text);
    // The search field's command (Cocoa selector names: "cancelOperation:"
    // for Escape, "insertNewline:" for Return); true when handled.
    bool control(const QString& command);
    void reloadSearchFiledValue(const QVariant& object);

    // Forwarding to the mode page shown.
    bool acceptDrop() override;
    void stopPlayMedia() override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateEventMedia(const QVariantList& added, const QVariantList& removed,
                          const QVariantList& updated) override;
    void updateMapStatus(const QVariant& status) override;
    void updateWholeMapStatus() override;
    void galleryImported(const QVariant&) {}

    // The album the album mode shows or has selected; null otherwise.
    QString selectAlbumId() const;

    // Header.
    void buttonLocation(const QVariant& sender, int subViewMode);
    void buttonNormalState();
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    // The selection centre's isMediaSelected: Edit and the bound buttons
    // follow it.
    void observeValueForKeyPath();
    // Tool actions.
    void edit(const QVariant& sender = {});
    void deleteAction(const QVariant& sender = {});
    void detail(const QVariant& sender = {});
    void crop(const QVariant& sender = {});
    void rotateLeft(const QVariant& sender = {});
    void rotateRight(const QVariant& sender = {});
    void quovaAction(const QVariant& sender = {});
    void onThumbAction(const QVariant& sender = {});
    void changeCover(const QVariant& sender = {});
    void onIndicatorAction(const QVariant& sender = {});
    // State handlers of the photo page's notifications (their objects).
    void editPhoto();
    void beginCrop();
    void endCrop();
    void UpdateThumbState(const std::any& object);
    void UpdateIndicatorState(const std::any& object);
    void UpdateBurstEditButtonState();
    void UpdateQuovaEditButtonState(const std::any& object);
    void enableQuovaButn(const std::any& object);
    void updateQuovaDeleteButton(const std::any& object);
    void setQuovaInt(const std::any& object);
    void updateAssociatedWithSync();

    // The New album menu.
    void createMenu();
    void newAlbum(QWidget* anchor);
    void popupMenu(QWidget* anchor, QWidget* content);
    void menuCommand(PCMenuItem& item);
    void closeMenu();
    PCMenuViewController* menuViewController() const { return m_menuViewController.get(); }
    PCPopupWindow* popupWindow() const { return m_popupWindow; }
    void menuItemDidSelected(PCMenuItem& item) override;
    bool menuItemDidDroped(PCMenuItem& item) override;
    void popWindowDismissed(PCPopupWindow* window) override;
    bool answers(PCToolbarDragDropDelegate::Method method) const override;
    Qt::DropAction draggingEntered(PCToolbarButton* button, const QMimeData* sender) override;
    void draggingEnded(PCToolbarButton* button, const QMimeData* sender) override;
    void draggingExited(PCToolbarButton* button, const QMimeData* sender) override;

    // The header's controls.
    QWidget* galleryView() const { return m_galleryView; }
    PCBackgroundView* groupView() const { return m_groupView; }
    PCTitleButton* albumButn() const { return m_albumButn; }
    PCTitleButton* eventButn() const { return m_eventButn; }
    PCTitleButton* settingButn() const { return m_settingButn; }
    PCCheckBox* listChck() const { return m_listChck; }
    PCCheckBox* gridChck() const { return m_gridChck; }
    QWidget* slideshowSegCtrl() const { return m_slideshowSegCtrl; }
    PCSearchField* searchField() const { return m_searchField; }
    PCToolbarButton* newAlbumButn() const { return m_newAlbumButn; }
    PCToolbarButton* editButn() const { return m_editButn; }
    PCToolbarButton* detailButn() const { return m_detailButn; }
    PCToolbarButton* cropButn() const { return m_cropButn; }
    PCToolbarButton* rotateLeftButn() const { return m_rotateLeftButn; }
    PCToolbarButton* rotateRightButn() const { return m_rotateRightButn; }
    PCToolbarButton* thumbButn() const { return m_thumbButn; }
    PCToolbarButton* coverButn() const { return m_coverButn; }
    PCToolbarButton* indicatorButn() const { return m_indicatorButn; }
    PCToolbarButton* deleteButton() const { return m_deleteButton; }
    PCToolbarButton* quovaButton() const { return m_quovaButton; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutHeader();
    // The view, and with it the header, made when missing.
    void ensureHeader()
    {
        if (!m_groupView)
            view();
    }
    template<class Page>
    void adoptModePage(Page& page);
    PCMediaViewController* ensureModePage(qint64 type, bool startHidden);
    PCMediaViewController* modePageOfType(qint64 type) const;
    void showSearchField(bool shown);
    void setChecksAndNewAlbum(bool checks, bool newAlbum);
    void hidePhotoTools();
    void postWithActiveClass(const char* name);
    void bindButton(PCToolbarButton* button);
    static void setupButton(PCToolbarButton* button, const char* normal, const char* hover, const char* down,
                            const char* disable);
    void registerShowBackStep(PCMediaViewController* shown, PCMediaViewController* hidden);
    void observeNotifications();

    QPointer<PCMediaViewController> m_activeViewController;
    std::shared_ptr<PCGalleryAlbumViewController> m_albumViewController;
    std::shared_ptr<PCGalleryTimeViewController> m_timeViewController;
    std::shared_ptr<PCGallerySettingsViewController> m_settingViewController;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;

    QWidget* m_galleryView = nullptr;
    PCBackgroundView* m_groupView = nullptr;
    PCTitleButton* m_albumButn = nullptr;
    PCTitleButton* m_eventButn = nullptr;
    PCTitleButton* m_settingButn = nullptr;
    PCCheckBox* m_listChck = nullptr;
    PCCheckBox* m_gridChck = nullptr;
    QWidget* m_slideshowSegCtrl = nullptr;
    PCSearchField* m_searchField = nullptr;
    PCToolbarButton* m_newAlbumButn = nullptr;
    PCToolbarButton* m_editButn = nullptr;
    PCToolbarButton* m_detailButn = nullptr;
    PCToolbarButton* m_cropButn = nullptr;
    PCToolbarButton* m_rotateLeftButn = nullptr;
    PCToolbarButton* m_rotateRightButn = nullptr;
    PCToolbarButton* m_thumbButn = nullptr;
    PCToolbarButton* m_coverButn = nullptr;
    PCToolbarButton* m_indicatorButn = nullptr;
    PCToolbarButton* m_deleteButton = nullptr;
    PCToolbarButton* m_quovaButton = nullptr;
    QList<PCToolbarButton*> m_boundButtons;

    std::shared_ptr<PCMediaSelectionCenter> m_selectionCenter;
    std::unique_ptr<PCMenuViewController> m_menuViewController;
    QPointer<PCPopupWindow> m_popupWindow;
    qint64 m_menuPopupState = 0;
    int m_isAlbumQuova = 0;
    int m_isTimeQuova = 0;
    qint64 m_lastSelectedGalleryType = 0;
    QVariantList m_quovaArr;
    QList<quint64> m_observers;
    bool m_wasActivated = false;
    std::unique_ptr<PCSearchFieldDelegate> m_searchDelegate;
    std::shared_ptr<PCBackgroundViewDelegate> m_backgroundDelegate;
};
