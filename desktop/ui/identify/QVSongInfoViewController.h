#pragma once
// The song-information dialog: the selected songs' name, album, artist,
// genre and track number, editable, and a button that looks the songs up
// with the music-recognition service and offers each song its best match.
// Save hands the rows to the media operations object, which queues the
// update; Cancel drops them. Shown modally under the key
// "QVSongInfoViewController".
#include "OBLMainThread.h"
#include "PCGracnoteTaskMgr.h"
#include "QVSongInfoDataSource.h"
#include "QVSongInfoDialogs.h"
#include "QVWindowViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <mutex>

struct PCMusicInfo;

class QVSongInfoViewController : public QVWindowViewController,
                                 public PCGracnoteTaskMgrDelegate,
                                 public QVSongInfoDataSourceDelegate,
                                 public QVSongInfoDialog
{
    Q_OBJECT
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    QVSongInfoViewController();
    ~QVSongInfoViewController() override;

    QString presenterKey() const override { return QStringLiteral("QVSongInfoViewController"); }

    // The rows to show: every one but ".aac" songs, which recognition does
    // not read. All shown rows start out as rows to write.
    void setSongInfoArray(Songs rows);
    Songs songInfoArray() const;
    // The rows whose tags are to be written.
    Songs updatedMusicArray() const override;
    // The rows the user changed or took a match for.
    Songs chagedMusicArray() const override;
    bool isSaved() const override { return messageResult() == ResultOK; }

    // Runs the dialog modally (through the application delegate's window
    // registry when there is one, else straight through the presenter).
    // self: this dialog's own pointer, which the window registry keeps.
    static void runModal(const std::shared_ptr<QVSongInfoViewController>& self);

    // Whether the network is there for recognition. Replaceable, so that a
    // test decides; an empty check puts the system's own back.
    static bool checkConnectivity();
    static void setReachability(std::function<bool()> check);

    // The buttons, main thread. update looks the rows up; ok closes with
    // result 1 and has the media operations apply it; cancel closes with 0.
    void update();
    void ok();
    void cancel();

    // The table's rows and its "match" column.
    QVSongInfoDataSource* dataSource() const { return m_dataSource; }
    // The widgets, while the view is loaded.
    QTableWidget* tableView() const { return m_table; }
    QPushButton* updateBtn() const { return m_updateButton; }
    QPushButton* saveBtn() const { return m_saveButton; }
    QProgressBar* progressIndicator() const { return m_progress; }
    QLabel* percentLabel() const { return m_percentLabel; }
    // Results and failures received in the current run.
    int processedSongs() const { return m_processedSongs; }

    // Recognition, from the workers' threads: results wait in the data
    // source until the run has ended; each result and failure advances the
    // progress on the main thread.
    void gracenoteTaskReceived(bool flag, const GracenoteItem& track) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& items) override;
    // A run the recogniser ended with an error ends the dialog's run all the
    // same, so that the table comes back for editing.
    void gracenoteTaskFinishedCode(qint64 code) override;
    void gracenoteFailed(const QString& text) override;
    bool getSongInfoState() override;

    // The data source's bookkeeping of the rows to write.
    void songInfoWantUpdate(const std::shared_ptr<PCMusicInfo>& row) override;
    void songInfoWantRemoveFromUpdateArray(const std::shared_ptr<PCMusicInfo>& row) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void gracenoteQueryingFinished();
    void queryFinished();
    // Stops the recognition, clears its cache and closes with the result.
    void close(int result);

    mutable std::mutex m_rowsMutex;
    Songs m_rows;
    Songs m_updatedRows;
    Songs m_changedRows;
    int m_processedSongs = 0;
    std::shared_ptr<PCGracnoteTaskMgr> m_recognition;
    QVSongInfoDataSource* m_dataSource; // owned as a child
    QPointer<QTableWidget> m_table;
    QPointer<QPushButton> m_updateButton;
    QPointer<QPushButton> m_saveButton;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_progressLabel;
    QPointer<QLabel> m_percentLabel;
    QPointer<QLabel> m_logo;
    OBLMainThreadHops m_hops;
};
