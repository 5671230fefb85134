#pragma once
// The music library's song table: sortable text columns, the playing mark
// and a one-click phone indicator per song.
//
// The table writes the hover and selection state of each shown song's
// indicator into the song's own on-phone status, so that a positive value
// always means on the phone: 1 / 0 plain, 126 / -126 under the mouse,
// 127 / -127 selected (StatusTransformer's pictures). Other values (-1, -2)
// are never touched.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"
#include "PCMusicContent.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsLoader.h"
#include "PCSheetTableViewDelegate.h"

#include <QPointer>

#include <memory>
#include <optional>

class PCHoverTableView;
class PCMusicSongsArrayController;
class QAction;
class QKeyEvent;
class QMenu;

class PCMusicSheetViewController : public PCMediaViewController, public PCSheetTableViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSheetViewController";
    static constexpr int rowHeight = 30;
    static constexpr int headerHeight = 37;

    // The indicator's display codes.
    using StatusCode = PCMusicSongActions::IndicatorCode;
    using enum PCMusicSongActions::IndicatorCode;

    PCMusicSheetViewController();
    ~PCMusicSheetViewController() override;

    void updateBackState(int state) override { setActivateStatus(state); }
    // The next refresh scrolls the table back to its first row.
    void setScrollToTopAtNextRefresh(bool value) { m_scrollToTop = value; }
    bool scrollsToTopAtNextRefresh() const { return m_scrollToTop; }
    void setUpdateScroller(bool value) { setScrollToTopAtNextRefresh(value); }
    // The dirty notification's number becomes the state only from state 2 on.
    void setDirty(qint64 state);

    // --- Page life ---------------------------------------------------------------
    void activate() override;
    void deactivate() override;
    void loadSongs();
    // On the songs loader's thread; the table shows the songs once they
    // are read (isLoadingSongs).
    void loadSongsData();
    bool isLoadingSongs() const { return m_loader.isLoading(); }
    void reloadSongsWithoutSearch();
    // Always the name, album and artist, folded as the music pages fold
    // names (case and diacritics).
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    const std::optional<QString>& keyString() const { return m_keyString; }

    // --- Library, player and phone -----------------------------------------------------
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void refreshMapStatus();
    void refreshMapStatus(const QStringList& uuids);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void updatePlayingSong();

    // --- Codes -------------------------------------------------------------------------
    void tableViewSelectionDidChange();
    void tableViewMouseMove(QAbstractItemView* table, int row, const QEvent* event) override;
    void tableViewMouseExit(QAbstractItemView* table, int row, const QEvent* event) override;
    void tableViewMouseDown(QAbstractItemView* table, int row, int column) override;
    static QString indicatorToolTip(int code);
    // Column moves: never the first column, never onto the first place.
    static bool shouldReorderColumn(int column, int toColumn) { return column != 0 && toColumn != 0; }
    void sortDescriptorsDidChange(int column, Qt::SortOrder order);

    // --- Actions ------------------------------------------------------------------------
    void addToDevice(const PCMusicContentPtr& song);
    void removeFromDevice(const PCMusicContentPtr& song);
    void doubleClick(int clickedRow);
    void playMedia() override;
    void play();
    // Offers a missing first song for removal from the library, then plays.
    void checkMusic(PCMusicContentList songs, int index);
    void addToPlaylist(const QAction* item);
    void sendToActiveDevice();
    void moveToPhone(const QAction* item);
    QStringList selectedSongsArray() const;
    void restoreSelectedSongs(const QStringList& uuids);
    void getInfo();
    void showFile();
    void removeFromLibrary() {}
    void removeFromDisk();
    std::unique_ptr<QMenu> playlistMenu();
    std::unique_ptr<QMenu> phoneMenu();
    std::unique_ptr<QMenu> contextMenu();
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;

    // PCSheetTableViewDelegate
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    bool keyDown(QAbstractItemView* table, QKeyEvent* event) override;

    // --- What is shown --------------------------------------------------------------------
    PCHoverTableView* sheetTableView() const { return m_sheetTableView; }
    PCMusicSongsArrayController* songsArrayController() const { return m_songsArrayController.get(); }
    const PCMusicContentList& songContents() const { return m_songContents; }
    int contentType() const { return m_contentType; }
    int oldHoverRow() const { return m_oldHoverRow; }
    qint64 mouseDownIndex() const { return m_mouseDownIndex; }
    const PCMusicContentPtr& hoverMusicContent() const { return m_hoverMusicContent; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void applySearch(const QString& text);
    void selectionChanged();
    void reselect();
    void redraw();
    bool rowExists(int row) const;
    PCMusicContentPtr songAt(int row) const;
    void transfer(bool send, const PCMusicContentPtr& song);

    bool m_scrollToTop = false;
    std::unique_ptr<PCMusicSongsArrayController> m_songsArrayController;
    QPointer<PCHoverTableView> m_sheetTableView;
    // The songs whose rows were selected when the codes were last written.
    PCMusicContentList m_oldSelected;
    int m_oldHoverRow = -1;
    qint64 m_mouseDownIndex = -1;
    PCMusicContentPtr m_hoverMusicContent;
    std::optional<QString> m_keyString;
    PCMusicContentList m_songContents;
    int m_contentType = 0;
    QPointer<QMenu> m_shownMenu;
    PCMusicSongsLoader m_loader;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
