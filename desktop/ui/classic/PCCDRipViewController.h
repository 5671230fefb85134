#pragma once
// The older window's CD page: a header with the album's cover, title,
// artist and release date over a table of the disc's tracks. The first time
// it is shown for a disc it lists copies of the disc's tracks and has the
// disc looked up by its table of contents; on "PC_NOTIFICATIONIMPORTCD" it
// imports the selected tracks, in their shown order, through the CD rip
// manager, whose delegate it is, and the rows show each track's status
// picture as the import goes.
//
// The lookup runs on a thread of the page: it waits (for a bounded time)
// until the recognition context is ready and asks the recognition library;
// each result reaches the page on the main thread, and only while the disc
// it was asked for is still the page's.
#include "GracenoteItem.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCCDImportTask.h"
#include "PCMediaViewController.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class PCBackgroundView;
class PCCDDevice;
class PCCDTrack;
class PCMediaToolbarViewController;
class PCSheetTableView;
class PCTitleButton;
class QLabel;

// The host's side; the page calls nothing on it.
class PCCDRipViewControllerDelegate
{
public:
    virtual ~PCCDRipViewControllerDelegate() = default;
};

// The page's tracks as table rows: column 0 the status picture, then
// number, title, album, genre, artist and length. Sorting by a column keeps
// the rows that were selected selected.
class PCCDRipTrackModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { StatusColumn, TrackColumn, TitleColumn, AlbumColumn, GenreColumn, ArtistColumn, TimeColumn };
    static constexpr int columnCount_ = 7;
    // The name of the status picture a row shows.
    static constexpr int imageNameRole = Qt::UserRole + 0x4301;

    using QAbstractTableModel::QAbstractTableModel;

    const QList<std::shared_ptr<PCCDTrack>>& tracks() const { return m_tracks; }
    void setTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks);
    std::shared_ptr<PCCDTrack> trackAt(int row) const;
    int rowOf(const PCCDTrack* track) const;
    // Every row's values again (results and status pictures changed).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QList<std::shared_ptr<PCCDTrack>> m_tracks;
};

class PCCDRipViewController : public PCMediaViewController, public PCCDImportTaskDelegate
{
    Q_OBJECT
public:
    // How long a lookup waits for the recognition context to come up.
    static constexpr std::chrono::seconds contextWaitLimit{30};

    PCCDRipViewController();
    ~PCCDRipViewController() override;

    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    // The header from the first shown track with cover art, else the first.
    void updateCDDesc();
    // Forgets the disc and empties the table; the next disc is listed anew.
    void clearCD();
    QString deviceUUID() const;

    // A lookup result, on the main thread: the first track of its number
    // takes its artist, title, genre, album, date and cover.
    void gracenoteReceived(bool cd, const GracenoteItem& track);
    void gracenoteFailed(const QString& error);

    // "PC_NOTIFICATIONIMPORTCD": the selected tracks, in their shown order,
    // are imported; nothing happens without a selection.
    void importTrack();
    // The title button stays selected.
    void title();

    // Whether a column may move to a place: never from or to the first.
    static bool shouldReorderColumn(int column, int toColumn);
    // The table of contents of a disc's tracks as the lookup reads it: the
    // first sectors plus 150, then the last track's last sector.
    static QString tocText(const QList<std::shared_ptr<PCCDTrack>>& tracks);

    const std::shared_ptr<PCCDDevice>& audioDiscDevice() const { return m_audioDiscDevice; }
    void setAudioDiscDevice(const std::shared_ptr<PCCDDevice>& disc) { m_audioDiscDevice = disc; }
    PCCDRipViewControllerDelegate* ripperDelegate() const { return m_ripperDelegate; }
    void setRipperDelegate(PCCDRipViewControllerDelegate* delegate) { m_ripperDelegate = delegate; }
    void setToolbarViewController(const std::shared_ptr<PCMediaToolbarViewController>& toolbar)
    {
        m_toolbarViewController = toolbar;
    }

    // The interface's parts.
    PCBackgroundView* titleView() const { return m_titleView; }
    PCTitleButton* titleButn() const { return m_titleButn; }
    QLabel* albumView() const { return m_albumView; }
    QLabel* titleField() const { return m_titleField; }
    QLabel* artistField() const { return m_artistField; }
    QLabel* yearField() const { return m_yearField; }
    PCSheetTableView* sheetTableView() const { return m_sheetTableView; }
    PCCDRipTrackModel* trackArrayController() const { return m_trackArrayController; }
    // The tracks selected, in their shown order.
    QList<std::shared_ptr<PCCDTrack>> selectedTracks() const;
    // The cover the header shows (the music placeholder without one).
    QImage headerCover() const { return m_headerCover; }
    // True from the start of a lookup until its results have been applied.
    bool isLookingUp() const { return m_lookingUp; }

    // PCCDImportTaskDelegate: the rip manager's reports, on the main thread.
    void taskStarted(PCCDImportTask& task) override;
    void taskFinished(PCCDImportTask& task) override;
    void taskImpotring(PCCDImportTask& task, int index, int total, double importPrecent) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void listTracks();
    void startLookup(const QString& toc);
    void lookup(const QString& toc, quint64 generation);
    void lookupEnded(quint64 generation);
    void stopLookup();
    void enableToolbar();
    void startStatusRefresh();
    void stopStatusRefresh();

    std::shared_ptr<PCCDDevice> m_audioDiscDevice;
    PCCDRipViewControllerDelegate* m_ripperDelegate = nullptr;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
    OBLNotificationCenter::ObserverId m_importObserver = 0;

    PCBackgroundView* m_titleView = nullptr;
    PCTitleButton* m_titleButn = nullptr;
    QLabel* m_albumView = nullptr;
    QLabel* m_titleField = nullptr;
    QLabel* m_artistField = nullptr;
    QLabel* m_yearField = nullptr;
    PCSheetTableView* m_sheetTableView = nullptr;
    PCCDRipTrackModel* m_trackArrayController = nullptr;
    QImage m_headerCover;

    // The lookup thread and what it waits on; results carry the generation
    // they were asked under, and one of an earlier disc is dropped.
    std::thread m_lookupThread;
    std::mutex m_lookupLock;
    std::condition_variable m_lookupWake;
    std::atomic<bool> m_lookupStop{false};
    quint64 m_lookupGeneration = 0;
    bool m_lookingUp = false;

    // Repaints the status pictures while an import runs (they step on the
    // rip tasks' own timer).
    OBLClock::TimerId m_statusTimer = 0;
    std::shared_ptr<OBLClock> m_statusClock;

    // Last: the lookup's hops are dropped once the page has gone.
    OBLMainThreadHops m_hops;
};
