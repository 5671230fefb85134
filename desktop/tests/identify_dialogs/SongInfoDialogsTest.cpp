// Both song-information windows, offscreen, with the scripted recogniser
// and presenter and the reachability decided by the test: the progress of a
// run, the rows a run leaves, the lists Save hands back, ".aac" songs, the
// modal-window count and the no-network box.
#include "LibraryTagsTestSupport.h"

#include "OBLLocalization.h"
#include "OBLSpinUntil.h"
#include "PCMusicInfo.h"
#include "PCSettings.h"
#include "PCSongInfoTable.h"
#include "PCSongInfoWindowController.h"
#include "QVBaseWindowController.h"
#include "QVSongInfoDataSource.h"
#include "QVSongInfoViewController.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace librarytags;
using obltest::spinUntil;

namespace {

constexpr int kWaitCap = 120000; // a bound for a hung run, never a timing assumption

QString text(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key), {}, QLatin1String(""));
}

std::shared_ptr<PCMusicInfo> song(int index, const char* extension = "mp3")
{
    auto row = std::make_shared<PCMusicInfo>();
    row->musicUUID = QStringLiteral("s%1").arg(index);
    row->musicPath = QStringLiteral("/music/%1.%2").arg(index).arg(QLatin1String(extension));
    row->musicName = row->musicOriginalName = QStringLiteral("Song %1").arg(index);
    row->musicAlbum = row->musicOriginalAlbum = QStringLiteral("Album");
    row->musicArtist = row->musicOriginalArtist = QStringLiteral("Artist");
    row->musicGenre = row->musicOriginalGenre = QStringLiteral("Genre");
    row->musicTrackNumber = row->musicOriginalTrackNumber = QString::number(index + 1);
    return row;
}

GracenoteItem found(int index)
{
    GracenoteItem item;
    item.musicIdentify = QStringLiteral("s%1").arg(index);
    item.trackTitle = QStringLiteral("Found %1").arg(index);
    item.trackNumber = QStringLiteral("9");
    item.trackGenre = QStringLiteral("Pop");
    item.albumTitle = QStringLiteral("Best Of");
    item.trackArtist = QStringLiteral("Band");
    item.albumThumbnail = QByteArray("cover");
    return item;
}

QStringList ids(const QList<std::shared_ptr<PCMusicInfo>>& rows)
{
    QStringList out;
    for (const auto& row : rows)
        out.append(row->musicUUID);
    return out;
}

class songInfoDialogs : public LibraryTagsTest
{
protected:
    void SetUp() override
    {
        LibraryTagsTest::SetUp();
        m_previousFactory = PCGracnoteTaskMgr::setFactory([this] {
            managers.push_back(std::make_shared<ScriptedGracenoteTaskMgr>());
            return managers.back();
        });
        QVSongInfoViewController::setReachability([this] { return reachable.load(); });
    }
    void TearDown() override
    {
        QVSongInfoViewController::setReachability({});
        PCGracnoteTaskMgr::setFactory(std::move(m_previousFactory));
        LibraryTagsTest::TearDown();
    }

    bool noInternetBoxShown() const
    {
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox &&
                request.title == text("NO_INTERNET_TITLE"))
                return true;
        }
        return false;
    }

    std::atomic<bool> reachable{true};
    std::vector<std::shared_ptr<ScriptedGracenoteTaskMgr>> managers;

private:
    PCGracnoteTaskMgr::Factory m_previousFactory;
};

TEST_F(songInfoDialogs, aRunShowsItsProgressAndLeavesTypedValuesOnUnmatchedRows)
{
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    QList<std::shared_ptr<PCMusicInfo>> rows;
    for (int index = 0; index < 10; ++index)
        rows.append(song(index));
    dialog->setSongInfoArray(rows);
    dialog->view()->show();
    QTableWidget* table = dialog->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(dialog->updatedMusicArray().size(), 10);
    EXPECT_FALSE(dialog->saveBtn()->isEnabled());

    // Typed before the run: a title of an unmatched row and of a matched one;
    // a track number without digits clears it and is no change.
    table->item(0, 0)->setText(QStringLiteral("Typed 0"));
    table->item(1, 0)->setText(QStringLiteral("Typed 1"));
    table->item(2, 4)->setText(QStringLiteral("x"));
    EXPECT_EQ(rows[2]->musicTrackNumber, QString());
    EXPECT_EQ(ids(dialog->chagedMusicArray()), QStringList({"s0", "s1"}));
    EXPECT_TRUE(dialog->saveBtn()->isEnabled());

    dialog->update();
    ASSERT_EQ(managers.size(), 1u);
    const auto manager = managers.front();
    ASSERT_EQ(manager->queries().size(), 1);
    EXPECT_EQ(manager->queries().front().size(), 10);
    EXPECT_EQ(manager->from(), 1);
    EXPECT_FALSE(dialog->updateBtn()->isVisible());
    EXPECT_FALSE(dialog->saveBtn()->isEnabled());
    EXPECT_FALSE(table->isEnabled());
    EXPECT_TRUE(dialog->progressIndicator()->isVisible());

    // Three results and one failure of ten: 40 %, the rows untouched yet.
    for (int index : {1, 4, 7})
        manager->received(found(index));
    manager->received(found(99)); // a song not shown
    manager->failed(QStringLiteral("no match"));
    ASSERT_TRUE(spinUntil([&] { return dialog->processedSongs() == 4; }, kWaitCap));
    EXPECT_EQ(dialog->percentLabel()->text(), QStringLiteral("40%"));
    EXPECT_EQ(dialog->progressIndicator()->value(), 40);
    EXPECT_EQ(rows[1]->musicName, QStringLiteral("Typed 1"));

    manager->finished({});
    ASSERT_TRUE(spinUntil([&] { return table->isEnabled(); }, kWaitCap));
    EXPECT_FALSE(dialog->progressIndicator()->isVisible());
    EXPECT_FALSE(dialog->updateBtn()->isVisible());
    EXPECT_TRUE(dialog->saveBtn()->isEnabled());
    EXPECT_EQ(rows[0]->musicName, QStringLiteral("Typed 0"));
    EXPECT_FALSE(rows[0]->musicMatch);
    EXPECT_EQ(rows[1]->musicName, QStringLiteral("Found 1"));
    EXPECT_EQ(rows[1]->musicMatch, 1);
    EXPECT_EQ(rows[4]->musicAlbumThumbNail, QByteArray("cover"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Found 1"));
    EXPECT_EQ(ids(dialog->chagedMusicArray()), QStringList({"s0", "s1", "s4", "s7"}));

    // Keep current puts back the opening values and drops the row from both
    // lists; best match takes it back.
    ASSERT_TRUE(dialog->dataSource()->setMatchValue(4, QVSongInfoDataSource::MatchKeepCurrent));
    EXPECT_EQ(rows[4]->musicName, QStringLiteral("Song 4"));
    EXPECT_EQ(table->item(4, 0)->text(), QStringLiteral("Song 4"));
    EXPECT_FALSE(ids(dialog->updatedMusicArray()).contains(QStringLiteral("s4")));
    EXPECT_EQ(ids(dialog->chagedMusicArray()), QStringList({"s0", "s1", "s7"}));
    ASSERT_TRUE(dialog->dataSource()->setMatchValue(4, QVSongInfoDataSource::MatchBest));
    EXPECT_EQ(rows[4]->musicName, QStringLiteral("Found 4"));
    EXPECT_EQ(dialog->updatedMusicArray().size(), 10);

    dialog->cancel();
    EXPECT_EQ(dialog->messageResult(), QVWindowViewController::ResultCancel);
    EXPECT_GE(manager->stops(), 1);
    EXPECT_GE(manager->clears(), 1);
}

// A run the recogniser ends with an error code gives both windows back for
// editing: the rows as they were, nothing to save.
TEST_F(songInfoDialogs, aRunEndedByARecognitionErrorLeavesTheRowsEditable)
{
    constexpr qint64 kSessionError = 0x90810003;
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    const QList<std::shared_ptr<PCMusicInfo>> rows{song(0), song(1)};
    dialog->setSongInfoArray(rows);
    dialog->view()->show();
    dialog->update();
    ASSERT_EQ(managers.size(), 1u);
    ASSERT_FALSE(dialog->tableView()->isEnabled());
    managers.front()->finishedWithCode(kSessionError);
    ASSERT_TRUE(spinUntil([&] { return dialog->tableView()->isEnabled(); }, kWaitCap));
    EXPECT_FALSE(dialog->progressIndicator()->isVisible());
    EXPECT_FALSE(dialog->updateBtn()->isVisible());
    EXPECT_FALSE(dialog->saveBtn()->isEnabled());
    EXPECT_EQ(dialog->tableView()->item(0, 0)->text(), QStringLiteral("Song 0"));
    EXPECT_FALSE(rows[1]->musicMatch);
    dialog->cancel();

    PCSongInfoWindowController window;
    window.setSongsArray(rows);
    bool tableBack = false;
    bool saveOffered = true;
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), [&](QDialog& shown) {
        auto* table = shown.findChild<QTableWidget*>(QStringLiteral("songs"));
        shown.findChild<QPushButton*>(QStringLiteral("update"))->click();
        if (!table || managers.size() != 2)
            return -1;
        managers.back()->finishedWithCode(kSessionError);
        tableBack = spinUntil([&] { return table->isEnabled(); }, kWaitCap);
        saveOffered = shown.findChild<QPushButton*>(QStringLiteral("ok"))->isEnabled();
        shown.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return shown.result();
    });
    EXPECT_EQ(window.runModal(), 0);
    EXPECT_TRUE(tableBack);
    EXPECT_FALSE(saveOffered);
}

TEST_F(songInfoDialogs, aacSongsAreNotShownAndNoNetworkLeavesTheDialogAsItWas)
{
    const auto dialog = OBLViewController::make<QVSongInfoViewController>();
    dialog->setSongInfoArray({song(0), song(1, "AAC"), song(2)});
    dialog->view()->show();
    EXPECT_EQ(ids(dialog->songInfoArray()), QStringList({"s0", "s2"}));
    EXPECT_EQ(dialog->tableView()->rowCount(), 2);

    NotificationLog log({QStringLiteral("PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED")});
    reachable = false;
    presenter->answer(QStringLiteral("NO_INTERNET_TITLE"), 1);
    dialog->update();
    EXPECT_TRUE(noInternetBoxShown());
    EXPECT_TRUE(managers.empty());
    EXPECT_TRUE(log.seen().empty());
    EXPECT_TRUE(dialog->updateBtn()->isVisible());
    EXPECT_TRUE(dialog->tableView()->isEnabled());

    // Online: the hidden song is not asked about, and its result counts for nothing.
    reachable = true;
    dialog->update();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(log.seen().size(), 1u);
    EXPECT_EQ(managers.front()->queries().front().size(), 2);
    managers.front()->received(found(1));
    managers.front()->received(found(2));
    ASSERT_TRUE(spinUntil([&] { return dialog->processedSongs() == 1; }, kWaitCap));
    EXPECT_EQ(dialog->percentLabel()->text(), QStringLiteral("50%"));
    dialog->cancel();
}

TEST_F(songInfoDialogs, olderWindowIdentifiesHiddenSongsAndCountsItselfWhileItRuns)
{
    PCSongInfoWindowController window;
    const QList<std::shared_ptr<PCMusicInfo>> rows{song(0), song(1, "aac"), song(2)};
    window.setSongsArray(rows);
    const int countBefore = QVBaseWindowController::openModalWindowCount();
    int countWhileOpen = -1;
    QStringList percents;
    QString keptName;
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), [&](QDialog& shown) {
        countWhileOpen = QVBaseWindowController::openModalWindowCount();
        auto* table = shown.findChild<QTableWidget*>(QStringLiteral("songs"));
        auto* save = shown.findChild<QPushButton*>(QStringLiteral("ok"));
        auto* percent = shown.findChild<QLabel*>(QStringLiteral("percent"));
        if (!table || !save || !percent || table->rowCount() != 2 || save->isEnabled())
            return -1;
        shown.findChild<QPushButton*>(QStringLiteral("update"))->click();
        if (managers.size() != 1 || managers.front()->queries().front().size() != 3)
            return -2;
        const auto manager = managers.front();
        manager->received(found(0));
        spinUntil([&] { return percent->text() != QStringLiteral("0%"); }, kWaitCap);
        percents.append(percent->text());
        manager->received(found(1)); // hidden: identified, not applied
        manager->received(found(2));
        manager->finished({});
        spinUntil([&] { return table->isEnabled(); }, kWaitCap);
        percents.append(percent->text());
        if (!save->isEnabled() || table->item(0, 0)->text() != QStringLiteral("Found 0"))
            return -3;
        // Keep current puts back the given values; best match takes it again.
        window.dataSource()->setMatchValue(0, QVSongInfoDataSource::MatchKeepCurrent);
        keptName = table->item(0, 0)->text();
        window.dataSource()->setMatchValue(0, QVSongInfoDataSource::MatchBest);
        shown.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        return shown.result();
    });
    EXPECT_EQ(window.runModal(), 1);
    EXPECT_EQ(countWhileOpen, countBefore + 1);
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), countBefore);
    EXPECT_EQ(percents, QStringList({"33%", "66%"}));
    EXPECT_EQ(keptName, QStringLiteral("Song 0"));
    // Save hands back every shown row; the given rows are left as they were.
    EXPECT_EQ(ids(window.updatedMusicArray()), QStringList({"s0", "s2"}));
    EXPECT_EQ(window.updatedMusicArray().front()->musicName, QStringLiteral("Found 0"));
    EXPECT_EQ(rows.front()->musicName, QStringLiteral("Song 0"));
}

TEST_F(songInfoDialogs, olderWindowOffersEditingOnlyWithOnlineIdentificationOff)
{
    PCSettings::setUseGracenoteDatabase(false);
    PCSongInfoWindowController window;
    window.setSongsArray({song(0)});
    bool updateShown = true;
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), [&](QDialog& shown) {
        shown.show();
        updateShown = shown.findChild<QPushButton*>(QStringLiteral("update"))->isVisible();
        return 0;
    });
    EXPECT_EQ(window.runModal(), 0);
    EXPECT_FALSE(updateShown);
    PCSettings::setUseGracenoteDatabase(true);
}

} // namespace
