// The song-information dialog on a real X server after a run in which the
// recogniser found two of three songs: those rows offer "Music_Bestmatch"
// with the found tags, the third keeps its own. The screenshot is kept
// beside the build.
#include "OBLLocalization.h"
#include "OBLTemporaryHome.h"
#include "PCGracnoteTaskMgr.h"
#include "PCMusicInfo.h"
#include "PCSongInfoTable.h"
#include "QVSongInfoViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Answers a query at once, from a thread of its own as the real workers do:
// a result for every song but the last, then the end.
class AnsweringTaskMgr : public PCGracnoteTaskMgr
{
public:
    void setDelegate(PCGracnoteTaskMgrDelegate* delegate) override { m_delegate = delegate; }
    void setGracenoteMgrFrom(int) override {}
    void startQuery(const QList<PCMusiceNode>& items) override
    {
        PCGracnoteTaskMgrDelegate* delegate = m_delegate;
        std::thread worker([delegate, items] {
            for (qsizetype index = 0; index + 1 < items.size(); ++index) {
                GracenoteItem item;
                item.musicIdentify = items[index].musicID;
                item.trackTitle = QStringLiteral("Found %1").arg(index + 1);
                item.trackNumber = QString::number(index + 1);
                item.trackGenre = QStringLiteral("Pop");
                item.albumTitle = QStringLiteral("Best Of");
                item.trackArtist = QStringLiteral("Band");
                delegate->gracenoteTaskReceived(false, item);
            }
            delegate->gracenoteTaskFinished(items);
        });
        worker.join();
    }
    void stopQuery() override {}
    void clearCache() override {}

private:
    PCGracnoteTaskMgrDelegate* m_delegate = nullptr;
};

} // namespace

TEST_F(OBLHomeTest, songInformationShowsTheBestMatchOfEachFoundSong)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    const auto previous = PCGracnoteTaskMgr::setFactory([] { return std::make_shared<AnsweringTaskMgr>(); });
    QVSongInfoViewController::setReachability([] { return true; });
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    QList<std::shared_ptr<PCMusicInfo>> rows;
    for (int index = 0; index < 3; ++index) {
        auto row = std::make_shared<PCMusicInfo>();
        row->musicUUID = QStringLiteral("s%1").arg(index);
        row->musicPath = QStringLiteral("/music/%1.mp3").arg(index);
        row->musicName = row->musicOriginalName = QStringLiteral("Tone %1").arg(index);
        row->musicArtist = row->musicOriginalArtist = QStringLiteral("Demo");
        rows.append(row);
    }
    dialog->setSongInfoArray(rows);
    QWidget* view = dialog->view();
    view->resize(820, 320);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

    dialog->update();
    QTableWidget* table = dialog->tableView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->isEnabled(); }, 120000));
    const QString best = OBLLocalization::localizedString(QStringLiteral("Music_Bestmatch"));
    const int match = PCSongInfoTable::matchColumn();
    EXPECT_EQ(table->item(0, match)->text(), best);
    EXPECT_EQ(table->item(1, match)->text(), best);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Found 1"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Tone 2"));
    EXPECT_TRUE(dialog->saveBtn()->isEnabled());

    QCoreApplication::processEvents(); // the table paints what it took
    const QImage shot = view->grab().toImage();
    const QString kept = QStringLiteral(ORBILO_XVFB_SCREENSHOTS);
    QDir().mkpath(kept);
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/song-information.png")));

    dialog->cancel();
    QVSongInfoViewController::setReachability({});
    PCGracnoteTaskMgr::setFactory(previous);
}
