#pragma once
// What the album page tests share: a temporary home whose store holds the
// small library (album A of 3 songs, album B of 9, accented names), a page
// with its view loaded at a given size, and waiting for events.
#include "../classic_groups/ClassicGroupsTestSupport.h"

#include "PCMusicAlbumViewController.h"
#include "PCUpdateMedia.h"

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <functional>

namespace musicalbumtest {

using classicgroups::Song;

// Song IDs are their names too (addSong names a song after its ID).
inline const QStringList kAlbumA{QStringLiteral("Aube"), QStringLiteral("ardeur"), QStringLiteral("Ávila")};
inline const QStringList kAlbumB{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"),
                                 QStringLiteral("b4"), QStringLiteral("b5"), QStringLiteral("b6"),
                                 QStringLiteral("b7"), QStringLiteral("b8"), QStringLiteral("Été")};

inline void addAlbum(const QString& album, const QStringList& names, const QString& artist = QStringLiteral("Ann"))
{
    int track = 1;
    for (const QString& name : names) {
        Song song;
        song.id = name;
        song.album = album;
        song.artist = artist;
        song.track = track++;
        song.imported = track;
        classicgroups::addSong(song);
    }
}

inline bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Activates the page and waits for its load's end: the songs are read on
// the page's worker and the runs built over turns of the event loop.
inline void activateAndLoad(PCMusicAlbumViewController& page)
{
    bool finished = false;
    const QMetaObject::Connection seen =
        QObject::connect(&page, &PCMusicAlbumViewController::loadFinished, [&finished] { finished = true; });
    page.activate();
    EXPECT_TRUE(until([&] { return finished || !page.isLoading(); }));
    QObject::disconnect(seen);
}

inline QVariantList changes(const QStringList& ids)
{
    QVariantList list;
    for (const QString& id : ids)
        list.append(QVariant::fromValue(std::make_shared<PCUpdateMedia>(id, 0)));
    return list;
}

// The names of the rows, placeholders as "-".
inline QStringList rowNames(const PCMusicContentList& rows)
{
    QStringList names;
    for (const PCMusicContentPtr& row : rows)
        names.append(row->isEmpty() ? QStringLiteral("-") : row->musicName());
    return names;
}

class MusicAlbumTest : public classicgroups::GroupsHomeTest
{
protected:
    template<class Page>
    std::shared_ptr<Page> makePage(QSize size)
    {
        auto page = OBLViewController::make<Page>();
        page->view()->resize(size);
        page->view()->show();
        return page;
    }
};

} // namespace musicalbumtest
