#pragma once
// What the songs view and song table tests share: the album tests' small
// library (album A of 3 songs, album B of 9, accented names) in a temporary
// home, the scripted presenter, and a recorder of the notifications a case
// waits for.
#include "../classic_music_album/MusicAlbumTestSupport.h"

#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "PCMediaSelectionCenter.h"

#include <QStringList>

#include <memory>

namespace songstest {

using namespace musicalbumtest;

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

inline QStringList names(const PCMusicContentList& songs)
{
    QStringList list;
    for (const PCMusicContentPtr& song : songs)
        list.append(song->musicName());
    return list;
}

// Counts the posts of one notification and keeps the last object.
class Posts
{
public:
    explicit Posts(const QString& name)
        : m_id(OBLNotificationCenter::defaultCenter()->addObserver(name, [this](const OBLNotification& posted) {
            ++count;
            last = posted.object();
        }))
    {
    }
    ~Posts() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    int count = 0;
    std::any last;

private:
    OBLNotificationCenter::ObserverId m_id;
};

class SongsTest : public MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        addAlbum(QStringLiteral("A"), kAlbumA);
        addAlbum(QStringLiteral("B"), kAlbumB);
        classicgroups::save();
    }
    void TearDown() override
    {
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        MusicAlbumTest::TearDown();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

} // namespace songstest
