#pragma once
// What the detail page's tests share: the songs page's fixture (the state
// pool's library and folder phone, the transfer queue at a gate, the tab
// bar with the shared lists), albums and playlists added to that library,
// and the page opened on a group and shown offscreen until its visible rows
// have loaded their track tables.
#include "music_models/MusicModelsTestSupport.h"
#include "music_songs/SongsTestSupport.h"

#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "OBLScriptedPresenter.h"
#include "PCMapPool.h"
#include "PCPlaylistCollection.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicListTVDataSource.h"
#include "QVTableView.h"

#include <QItemSelectionModel>
#include <QScrollBar>

namespace detailtest {

using namespace songstest;

class MusicDetailTest : public SongsTest
{
protected:
    void SetUp() override
    {
        SongsTest::SetUp();
        // The playlist collection mirrors the members added from now on.
        PCPlaylistCollection::sharedPCPlaylistCollection();
        // These songs have no files: the player bar asks whether to drop the
        // one it starts from the library, and is told to keep it.
        if (const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared()))
            presenter->answer(QStringLiteral("IDS_Unexist_File"), 0);
    }

    void TearDown() override
    {
        if (page) {
            page->view()->hide();
            page.reset();
        }
        SongsTest::TearDown();
    }

    // An album of songs "<album>-01", ... of one artist (and genre), in
    // track (name) order.
    static QStringList addAlbum(const QString& album, int songs, const QString& artist = QStringLiteral("Artist"),
                                const QString& genre = QStringLiteral("Genre"))
    {
        QStringList ids;
        for (int i = 1; i <= songs; ++i) {
            const QString id = QStringLiteral("%1-%2").arg(album).arg(i, 2, 10, QChar(u'0'));
            MusicModelsSupport::addSong(MusicModelsSupport::Song(id).onAlbum(album).by(artist).inGenre(genre).lasting(1000));
            ids.append(id);
        }
        MusicModelsSupport::save();
        PCMapPool::clearMediaCollection(0);
        return ids;
    }

    // Opens the page on a group and waits until its visible rows show
    // their songs.
    void open(int groupType, const QString& uuid, const QString& playlistName = {})
    {
        if (!page) {
            page = OBLViewController::make<QVMusicDetailViewController>();
            page->view()->resize(900, 700);
            page->view()->show();
        }
        auto group = std::make_shared<QVMusicGroupContent>();
        group->setGroupType(groupType);
        group->setUuid(uuid);
        group->setRootUUID(uuid);
        group->setMusicPlaylist(playlistName);
        auto source = std::make_shared<QVMusicDetailCVDataSource>();
        source->setMusicContent(group);
        page->showContent(source, uuid);
        ASSERT_TRUE(settled());
    }

    // The rows' query has ended, every registered cell's table has loaded
    // at its laid-out height and the first row has selected its first song.
    bool settled()
    {
        // Twice, events handled between: a reload queued by the last report
        // re-tiles the rows and loads their tables again.
        return loaded() && (NotificationLog::settle(), loaded());
    }
    bool loaded()
    {
        return spinUntil([this] {
            const auto source = page->musicDetailCVDataSource();
            if (!source || source->status() != 2 || page->registeredCellCount() == 0 || page->isFirstShow())
                return false;
            const DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
            if (waterfall->contentArray().size() != source->albumContents().size())
                return false;
            for (int row = 0; row < page->registeredCellCount() + 8; ++row) {
                QVMusicDetailCellViewController* cell = page->cellAtRow(row);
                if (cell && (cell->isFirstShow() || !cell->mlTVDataSource() || cell->mlTVDataSource()->status() != 2 ||
                             cell->tableView()->model()->rowCount() != cell->songsArr().size()))
                    return false;
                // The rows' heights come from the layout worker after the
                // cells are shown at the item size.
                if (cell && cell->view()->height() != int(source->waterfallViewHeightOfRow(row)))
                    return false;
            }
            return true;
        });
    }

    QVMusicDetailCellViewController* cell(const QString& uuid) const { return page->cellForGroup(uuid); }

    static QList<int> selectedRows(QVMusicDetailCellViewController* cell)
    {
        QList<int> rows;
        for (const QModelIndex& index : cell->tableView()->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static QList<int> rows(int first, int last)
    {
        QList<int> out;
        for (int row = first; row <= last; ++row)
            out.append(row);
        return out;
    }

    // A click on a song row of a cell's table, as the user makes it.
    static void click(QVMusicDetailCellViewController* cell, int row,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVTableView* table = cell->tableView();
        const int column = 2; // the name
        const QRect rect = table->visualRect(table->model()->index(row, column));
        clickAt(table, rect.center(), modifiers);
    }

    // Straight to the table: a click through the window would reach
    // whatever widget lies at that point of the offscreen window.
    static void clickAt(QVTableView* table, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF global = table->viewport()->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(table->viewport(), &release);
    }

    static void key(QVMusicDetailCellViewController* cell, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(cell->tableView(), key, modifiers);
    }

    static QStringList selectedIDs()
    {
        QStringList ids = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
        ids.sort();
        return ids;
    }

    std::shared_ptr<QVMusicDetailViewController> page;
};

} // namespace detailtest
