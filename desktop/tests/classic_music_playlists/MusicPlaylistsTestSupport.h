#pragma once
// What the playlists page's tests share: the Music tab of the Music tab's
// tests on its generated library (album A of 3 songs, album B of 9,
// accented names), three playlists when a case asks for them (Jazz of one
// song, Mix of three, Zen of two), and one line that tells the inner page
// in front, which inner views show and the inner Back stack.
#include "../classic_music_tab/MusicTabTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCMediaDatabase.h"
#include "PCMediaEmptyViewController.h"
#include "PCPopupMenuButton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace playliststest {

using musictabtest::classOf;

inline const QString kCategory = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");

class PlaylistsTest : public musictabtest::MusicTabTest
{
protected:
    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    static QString makePlaylist(const QString& name, const QStringList& songs)
    {
        const QString id = media()->insertIntoPlaylist(QString(), name, kCategory, 0);
        EXPECT_FALSE(id.isEmpty());
        for (const QString& song : songs)
            media()->addMediaToPlaylist(song, id);
        return id;
    }

    void addThreePlaylists()
    {
        jazz = makePlaylist(QStringLiteral("Jazz"), {QStringLiteral("ardeur")});
        mix = makePlaylist(QStringLiteral("Mix"), {QStringLiteral("Aube"), QStringLiteral("Été"), QStringLiteral("b3")});
        zen = makePlaylist(QStringLiteral("Zen"), {QStringLiteral("b1"), QStringLiteral("b2")});
    }

    // The Music tab shown in its playlists mode, settled.
    PCMusicPlaylistsViewController* openPlaylists()
    {
        page->view()->show();
        page->activate();
        settle();
        page->musicPlaylistMode();
        settle();
        return playlists();
    }

    PCMusicPlaylistsViewController* playlists() const { return page->playlistsViewController(); }

    QStringList tileNames() const
    {
        QStringList names;
        for (const PCGroupContentPtr& group : playlists()->groupTileViewController()->tileArrayController()->arrangedObjects())
            names.append(group->groupName());
        return names;
    }

    PCGroupContentPtr tile(const QString& name) const
    {
        for (const PCGroupContentPtr& group : playlists()->groupTileViewController()->tileArrayController()->arrangedObjects())
            if (group->groupName() == name)
                return group;
        return {};
    }

    static QString text(const char* key) { return OBLLocalization::localizedString(QString::fromLatin1(key)); }
    static QString countLine(int count) { return text("UNIT_PLAYLIST").arg(count); }

    static void post(const char* name) { OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(name)); }
    template<class T>
    static void post(const char* name, T object)
    {
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), std::move(object)));
    }

    // Opens a tile as a double click does, through the tile page's delegate.
    void expand(const QString& name)
    {
        PCGroupTileViewController* tiles = playlists()->groupTileViewController();
        ASSERT_TRUE(tile(name)) << name.toStdString();
        tiles->groupTileViewDelegate()->groupTileViewExpand(tiles, tile(name));
        settle();
    }

    // Back as the window performs it on the Music tab: the inner stack
    // first, then the status and the undo.
    void windowBack()
    {
        playlists()->removeLastBackView();
        back();
    }

    // "front | tiles detail placeholder (1 shown, 0 hidden, - none) | inner
    // stack".
    QString inner() const
    {
        PCMusicPlaylistsViewController* page = playlists();
        auto flag = [](PCMediaViewController* child) {
            return child ? QString::number(shown(child) ? 1 : 0) : QStringLiteral("-");
        };
        QStringList stack;
        for (PCMediaViewController* child : page->arrInnerController())
            stack.append(child == page->groupTileViewController() ? QStringLiteral("T")
                                                                   : (child ? QStringLiteral("D") : QStringLiteral("0")));
        return QStringLiteral("%1 | %2%3%4 | %5")
            .arg(classOf(page->activeViewController()),
                 flag(page->groupTileViewController()), flag(page->playlistDetailViewController()),
                 flag(page->noPlaylistViewController()), stack.join(QString()));
    }

    // The name dialog of a new playlist answered with a name.
    void answerName(const QString& name)
    {
        presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), [name](QDialog& window) {
            auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
            auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
            if (!edit || !ok)
                return 0;
            edit->setText(name);
            ok->click();
            return window.result();
        });
    }

    QString jazz;
    QString mix;
    QString zen;
};

} // namespace playliststest
