#pragma once
// The older song-information window of the classic pages: the songs'
// values, editable, a button that identifies them and offers each its best
// match, Save and Cancel; run application-modal under the key
// "PCSongInfoWindowController". ".aac" songs are identified but not shown.
#include "OBLMainThread.h"
#include "PCGracnoteTaskMgr.h"
#include "QVSongInfoDataSource.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

struct PCMusicInfo;
class QDialog;

class PCSongInfoWindowController : public PCGracnoteTaskMgrDelegate, public QVSongInfoDataSourceDelegate
{
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    PCSongInfoWindowController();
    ~PCSongInfoWindowController() override;

    // The rows given; those shown are copies of all but ".aac" songs.
    void setSongsArray(Songs rows);
    const Songs& songsArray() const { return m_rows; }
    // Centred and modal, counted among the open modal windows while it runs;
    // 1 for Save, 0 otherwise.
    int runModal();
    // Every shown row, changed or not.
    Songs updatedMusicArray() const { return m_displayed; }
    // The shown rows and their "match" column.
    QVSongInfoDataSource* dataSource() const { return m_dataSource.get(); }

    // The buttons, main thread.
    void queryMusic();
    void ok();
    void cancel();

    // Recognition, from the workers' threads.
    void gracenoteTaskReceived(bool flag, const GracenoteItem& track) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& items) override;
    // Ends the run as above: an error leaves the window editable.
    void gracenoteTaskFinishedCode(qint64 code) override;
    void gracenoteFailed(const QString& text) override;
    bool getSongInfoState() override;

    void songInfoWantUpdate(const std::shared_ptr<PCMusicInfo>& row) override;
    void songInfoWantRemoveFromUpdateArray(const std::shared_ptr<PCMusicInfo>&) override {}

private:
    std::unique_ptr<QDialog> makeWindow();
    void gracenoteQueryingFinished();
    void queryFinished();
    void leaveModalCount();
    void close(int result);

    Songs m_rows;
    Songs m_displayed;
    int m_processedSongs = 0;
    bool m_counted = false;
    std::unique_ptr<QVSongInfoDataSource> m_dataSource;
    std::shared_ptr<PCGracnoteTaskMgr> m_recognition;
    QPointer<QDialog> m_window;
    QPointer<QTableWidget> m_table;
    QPointer<QPushButton> m_queryButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QLabel> m_logo;
    QPointer<QLabel> m_connectingField;
    QPointer<QLabel> m_progressField;
    QPointer<QProgressBar> m_connectingIndicator;
    OBLMainThreadHops m_hops;
};
