#pragma once
// One playlist's songs on the Music page's playlists mode: a header (cover,
// name, song count and minutes, dates, plays) over a table of the songs in
// playlist order, with the playing mark and the on-phone indicators,
// reordering by drag and the rename in place.
//
// The indicator codes are the song table's: a song's on-phone status is 1 /
// 0 plain, 126 / -126 under the mouse, 127 / -127 selected. While the
// playlist is not on the phone but the phone has a copy of it under its
// name, a song's status says whether that copy holds it (the music detail
// page's mapping).
//
// A reorder moves songs, not rows: the drag carries their IDs, and the new
// order of the moved songs is merged into the playlist's whole member list,
// so members hidden by a search or unknown to the library keep their
// places.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCEditViewController.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"
#include "PCMusicContent.h"
#include "PCMusicSongActions.h"
#include "PCPlaylistTableView.h"
#include "PCSheetTableViewDelegate.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

#include "PCHoverButton.h"
class PCMusicSongsArrayController;
class QAction;
class QKeyEvent;
#include <QLabel>
class QMenu;

class PCPlaylistDetailViewController : public PCMediaViewController,
                                       public PCSheetTableViewDelegate,
                                       public PCPlaylistTableViewDelegate,
                                       public PCPlaylistTableDataSource,
                                       public PCEditViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCPlaylistDetailViewController";
    static constexpr int rowHeight = 30;

    using StatusCode = PCMusicSongActions::IndicatorCode;
    using enum PCMusicSongActions::IndicatorCode;

    PCPlaylistDetailViewController();
    ~PCPlaylistDetailViewController() override;

    // --- Loading and header -------------------------------------------------------
    // The playlist shown; loadGroup reads its songs.
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    virtual void loadGroup();
    void loadGroupContents(const PCGroupContentPtr& group);
    void refreshGroup();
    // "<n songs> - <m> Minute(s)" for a member count and a length in ms.
    static QString descriptionLine(qint64 count, qint64 durationMs);

    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    // The dirty notification's number becomes the state only from state 2 on.
    void setDirty(qint64 state);
    int contentType() const { return m_contentType; }

    // --- Search and selection -----------------------------------------------------------
    // The song's name, folded as the music pages fold (case and accents).
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    const std::optional<QString>& keyString() const { return m_keyString; }
    void clearSelection();
    QVariantList selectedSongs() const;
    QStringList selectedSongsArray() const;
    void restoreSelectedSongs(const QStringList& uuids);
    // Whether songs are selected, for the Music page's Add button.
    virtual bool isSelected() const { return m_isSelected; }

    // --- Playing ------------------------------------------------------------------------
    void doubleClick(int clickedRow);
    void playMedia() override;
    void play();
    // Offers a missing song for removal from the library, then plays.
    void checkMusic(PCMusicContentList songs, int index);

    // --- Library changes -----------------------------------------------------------------
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;

    // --- On-phone status -------------------------------------------------------------------
    void refreshMapStatus();
    void refreshMapStatus(const QStringList& uuids);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    // The playlist's songs whose status is exactly that value.
    PCMusicContentList getUpdateArray(qint64 status) const;
    void tableViewSelectionDidChange();
    void tableViewMouseMove(QAbstractItemView* table, int row, const QEvent* event) override;
    void tableViewMouseExit(QAbstractItemView* table, int row, const QEvent* event) override;
    void tableViewMouseDown(QAbstractItemView* table, int row, int column) override;
    static QString indicatorToolTip(int code);

    // --- Phone transfers ---------------------------------------------------------------------
    void indicatorAction();
    void addToDevice(const PCMusicContentPtr& song);
    void removeFromDevice(const PCMusicContentPtr& song);
    void sendToActiveDevice();
    std::unique_ptr<QMenu> phoneMenu();
    void moveToPhone(const QAction* item);
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;

    // --- Reordering and drag image ---------------------------------------------------------------
    bool tableViewWriteRowsWithIndexes(QAbstractItemView* table, const QList<int>& rows, QMimeData& data) override;
    Qt::DropAction tableViewValidateDrop(QAbstractItemView* table, const QDropEvent* drop, int row) override;
    bool tableViewAcceptDrop(QAbstractItemView* table, const QDropEvent* drop, int row) override;
    // The songs of that drag, by ID, moved to land before the shown song at
    // row (after the last one at the row count); what acceptDrop does.
    bool moveSongs(const QStringList& uuids, int row);
    QImage playlistDragImageForRowsWithIndexes(const QList<int>& rows, const QList<int>& tableColumns,
                                               const QEvent* event, QPoint& offset) override;

    // --- Menus and rename ------------------------------------------------------------------------
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    bool keyDown(QAbstractItemView* table, QKeyEvent* event) override;
    std::unique_ptr<QMenu> contextMenu();
    std::unique_ptr<QMenu> playlistMenu();
    void addToPlaylist(const QAction* item);
    void getInfo();
    void showFile();
    void removeFromPlaylist();
    void removeFromDisk();
    bool answersEditDidCommit() const override { return true; }
    bool editDidCommit(PCEditViewController* editor, const QString& commitedValue) override;

    // --- What is shown ---------------------------------------------------------------------------
    PCPlaylistTableView* playlistTableView() const { return m_playlistTableView; }
    PCMusicSongsArrayController* musicArrayController() const { return m_musicArrayController.get(); }
    const PCMusicContentList& playlistMusicContents() const { return m_playlistMusicContents; }
    PCEditViewController* titleEditViewController() const { return m_titleEditViewController.get(); }
    PCEditViewController* descriptorEditViewController() const { return m_descriptorEditViewController.get(); }
    QLabel* detailField1() const { return m_detailField1; }
    QLabel* detailField2() const { return m_detailField2; }
    QLabel* playsField() const { return m_playsField; }
    PCHoverButton* phoneIndicatorButn() const { return m_phoneIndicatorButn; }
    const QString& descriptionText() const { return m_descriptionText; }
    int oldHoverRow() const { return m_oldHoverRow; }
    qint64 mouseDownIndex() const { return m_mouseDownIndex; }
    const PCMusicContentPtr& hoverMusicContent() const { return m_hoverMusicContent; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void applySearch(const QString& text);
    void selectionChanged();
    void markSelection(const QList<int>& rows, const PCMusicContentList& selected);
    void reselect();
    void redraw();
    bool rowExists(int row) const;
    PCMusicContentPtr songAt(int row) const;
    void transferSongs(bool send, const PCMusicContentPtr& song);
    void windowDidResize();
    void postPlayGroup();
    int mappedStatusOf(const PCMusicContent& song, const void* map) const;
    void removeShownSongs(const PCMusicContentList& songs);

    PCGroupContentPtr m_groupContent;
    std::unique_ptr<PCMusicSongsArrayController> m_musicArrayController;
    QPointer<PCPlaylistTableView> m_playlistTableView;
    QPointer<QLabel> m_detailImageView;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_descriptorView;
    QPointer<QLabel> m_detailField1;
    QPointer<QLabel> m_detailField2;
    QPointer<QLabel> m_playsField;
    QPointer<PCHoverButton> m_phoneIndicatorButn;
    std::unique_ptr<PCEditViewController> m_titleEditViewController;
    std::unique_ptr<PCEditViewController> m_descriptorEditViewController;
    QString m_descriptionText;
    PCMusicContentList m_playlistMusicContents;
    bool m_isSelected = false;
    PCMusicContentPtr m_hoverMusicContent;
    std::optional<QString> m_keyString;
    int m_contentType = 0;
    // The songs whose rows were selected when the codes were last written.
    PCMusicContentList m_oldSelected;
    bool m_quietSelection = false;
    int m_oldHoverRow = -1;
    qint64 m_mouseDownIndex = -1;
    QPointer<QMenu> m_shownMenu;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
