#pragma once
// What the Music tab's tests share: the page with its real library mode on
// the small generated library (album A of 3 songs, album B of 9, accented
// names) in a temporary home, with the scripted presenter and a manual
// clock, and one line that tells the page's state: mode, page in front,
// header, histories and Back stack.
#include "../classic_music_album/MusicAlbumTestSupport.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "PCCheckBox.h"
#include "PCGroupTileViewController.h"
#include "PCMediaSelectionCenter.h"
#include "PCMediaToolbarViewController.h"
#include "PCMusicLibraryDisplayViewController.h"
#include "PCMusicLibraryViewController.h"
#include "PCMusicPlaylistsViewController.h"
#include "PCMusicSettingsViewController.h"
// The sheet's header reads its table through a guarded pointer: the
// table's class must be complete where it is used.
#include "PCHoverTableView.h"
#include "PCMusicSheetViewController.h"
#include "PCMusicSongsVisualViewController.h"
#include "PCMusicViewController.h"
#include "PCNavigationCenter.h"
#include "PCSearchField.h"
#include "PCTitleButton.h"
#include "PCToolbarButton.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace musictabtest {

using musicalbumtest::kAlbumA;
using musicalbumtest::kAlbumB;

inline QString joined(const QList<qint64>& numbers)
{
    QStringList parts;
    for (const qint64 number : numbers)
        parts.append(QString::number(number));
    return parts.join(u',');
}

inline QString classOf(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-");
}

class MusicTabTest : public musicalbumtest::MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        musicalbumtest::addAlbum(QStringLiteral("A"), kAlbumA);
        musicalbumtest::addAlbum(QStringLiteral("B"), kAlbumB, QStringLiteral("Bea"));
        classicgroups::save();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        navigation()->removeAllActions();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        page = OBLViewController::make<PCMusicViewController>();
        page->setToolbarViewController(toolbar);
        page->view()->resize(1000, 640);
    }
    void TearDown() override
    {
        page.reset();
        settle();
        navigation()->removeAllActions();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        MusicAlbumTest::TearDown();
    }

    // The event loop and the manual clock, a few passes: Back groups close
    // on the loop, delayed halves run as the clock passes them; then the
    // songs view's album page, which loads on its own threads, to the end
    // of its load (its end resets the selection).
    void settle(std::chrono::milliseconds step = std::chrono::milliseconds(11))
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(step);
        }
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        EXPECT_TRUE(musicalbumtest::until([this] {
            PCMusicAlbumViewController* albums = songsAlbumPage();
            return !albums || !albums->isLoading();
        }));
    }

    PCMusicAlbumViewController* songsAlbumPage() const
    {
        PCMusicLibraryViewController* library = page ? browse() : nullptr;
        PCMusicSongsVisualViewController* songs = library ? library->songsVisualViewController() : nullptr;
        return songs ? songs->songAlbumViewController() : nullptr;
    }

    // Back, as the window performs it: the page takes status 1 first.
    void back()
    {
        page->clearSearch();
        page->updateBackState(1);
        ASSERT_TRUE(navigation()->canUndo());
        navigation()->undo();
        settle();
    }

    PCMusicLibraryViewController* browse() const
    {
        return page->libraryViewController() ? page->libraryViewController()->songsLibraryViewController() : nullptr;
    }

    // The innermost page in front: through the library mode and its
    // browse page.
    QString front() const
    {
        PCMediaViewController* mode = page->activeViewController();
        if (auto* display = qobject_cast<PCMusicLibraryDisplayViewController*>(mode)) {
            PCMediaViewController* inDisplay = display->activeViewController();
            if (auto* library = qobject_cast<PCMusicLibraryViewController*>(inDisplay))
                return classOf(library->activeViewController());
            return classOf(inDisplay);
        }
        return classOf(mode);
    }

    static bool shown(const QWidget* widget) { return widget && !widget->isHidden(); }
    static bool shown(PCMediaViewController* child)
    {
        return child && child->isViewLoaded() && !child->view()->isHidden();
    }

    // "mode front | titles checks add new | music history | browse type
    // and history | Back groups"; checks "-" when hidden, else list and
    // grid states.
    QString state() const
    {
        const QString titles = QStringLiteral("%1%2%3")
                                   .arg(page->libraryButn()->controlState())
                                   .arg(page->playlistButn()->controlState())
                                   .arg(page->settingButn()->controlState());
        const QString checks = shown(page->listChck()) ? QStringLiteral("%1%2")
                                                             .arg(page->listChck()->state())
                                                             .arg(page->gridChck()->state())
                                                       : QStringLiteral("-");
        const QString library = browse() ? QStringLiteral("%1[%2]")
                                               .arg(browse()->groupType())
                                               .arg(joined(browse()->lastSelectGroupArray()))
                                         : QStringLiteral("-");
        return QStringLiteral("%1 %2 | %3 %4 add%5 new%6 | [%7] | %8 | back%9")
            .arg(page->lastSelectedMusicType())
            .arg(front(), titles, checks)
            .arg(shown(page->addPlaylistButn()) ? 1 : 0)
            .arg(shown(page->newPlaylistButn()) ? 1 : 0)
            .arg(joined(page->lastSelectGroupArray()), library)
            .arg(navigation()->groupCount());
    }

    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<PCMediaToolbarViewController> toolbar = OBLViewController::make<PCMediaToolbarViewController>();
    std::shared_ptr<PCMusicViewController> page;
};

} // namespace musictabtest
