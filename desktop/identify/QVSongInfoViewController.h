#pragma once
// The song-information dialog: the selected songs' name, album, artist,
// genre and track number, editable, and a button that looks the songs up
// with the music-recognition service (covers found join their rows). OK
// hands the result to the media operations object, which queues the
// update; Cancel drops it. Shown modally under the key
// "QVSongInfoViewController".
#include "OBLMainThread.h"
#include "PCGracnoteTaskMgr.h"
#include "QVWindowViewController.h"

#include <QList>
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <mutex>

struct PCMusicInfo;
class QVSongInfoDataSource;

class QVSongInfoViewController : public QVWindowViewController, public PCGracnoteTaskMgrDelegate
{
    Q_OBJECT
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    QVSongInfoViewController();
    ~QVSongInfoViewController() override;

    QString presenterKey() const override { return QStringLiteral("QVSongInfoViewController"); }

    void setSongInfoArray(Songs rows);
    Songs songInfoArray() const;
    // The rows whose tags are to be written: those that differ from what
    // they were opened with, or that gained a cover.
    Songs updatedMusicArray() const;
    // The rows whose values differ from what they were opened with.
    Songs chagedMusicArray() const;

    // Runs the dialog modally (through the application delegate's window
    // registry when there is one, else straight through the presenter).
    // self: this dialog's own pointer, which the window registry keeps.
    static void runModal(const std::shared_ptr<QVSongInfoViewController>& self);

    // The buttons, main thread. update looks the rows up; ok closes with
    // result 1 and has the media operations apply it; cancel closes with 0.
    void update();
    void ok();
    void cancel();

    // The table's rows and its "match" column.
    QVSongInfoDataSource* dataSource() const { return m_dataSource; }
    // The table, while the view is loaded.
    QTableWidget* tableView() const { return m_table; }

    // The dialog's own recognition: results wait in the data source until
    // the run has ended, when the rows take them and the table is enabled
    // again.
    void gracenoteTaskReceived(bool flag, const GracenoteItem& track) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& items) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // Stops the recognition, clears its cache and closes with the result.
    void close(int result);

    mutable std::mutex m_rowsMutex; // the rows' covers arrive on worker threads
    Songs m_rows;
    std::shared_ptr<PCGracnoteTaskMgr> m_recognition;
    QVSongInfoDataSource* m_dataSource; // owned as a child
    QPointer<QTableWidget> m_table;
    OBLMainThreadHops m_hops;
};
