// The songs lists' name order and the songs loader that reads and sorts
// every library song: the order is exactly Qt's case-insensitive compare
// with the exact text breaking ties, and a load of several pages read side
// by side hands over what one stable sort of the songs in key order gives.
#include "../classic_music_album/MusicAlbumTestSupport.h"

#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicSongsLoader.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace {

// The order as Qt gives it, character by character through its tables.
bool referenceLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(std::data(list)), qsizetype(list.size()));
}

TEST(classicSongOrder, namesCompareAsQtFoldsThem)
{
    // Accents, case, Latin-1's odd ones (micro sign, sharp s, y with
    // diaeresis, multiplication sign), letters folding into ASCII (Kelvin,
    // long s), surrogate pairs that fold (Deseret) and lone halves.
    const QList<QString> names{
        QString(),          QStringLiteral(""),      QStringLiteral("a"),      QStringLiteral("A"),
        QStringLiteral("ab"), QStringLiteral("Ab"),  QStringLiteral("aB"),     QStringLiteral("abc"),
        QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ÉTÉ"),   QStringLiteral("ete"),
        QStringLiteral("Ávila"), QStringLiteral("ardeur"), QStringLiteral("Aube"), QStringLiteral("Øre"),
        QStringLiteral("øre"), QStringLiteral("µs"),   QStringLiteral("μs"),     QStringLiteral("Μs"),
        QStringLiteral("ß"),   QStringLiteral("ẞ"),    QStringLiteral("ss"),     QStringLiteral("ÿ"),
        QStringLiteral("Ÿ"),   QStringLiteral("×"),    QStringLiteral("÷"),      QStringLiteral("\u212Aelvin"),
        QStringLiteral("kelvin"), QStringLiteral("\u017Fun"), QStringLiteral("sun"), QStringLiteral("[x]"),
        QStringLiteral("_x"),  QStringLiteral("x 2"),  QStringLiteral("x 10"),   units({0xD801, 0xDC00}),
        units({0xD801, 0xDC28}), units({u'a', 0xD801, 0xDC00}), units({u'a', 0xD801, 0xDC28}), units({0xD801}),
        units({0xDC00}),       units({u'a', 0xDC28}),  QStringLiteral("Ωmega"),  QStringLiteral("ωmega"),
        units({0xD801, 0xDC00, u'b'}), units({0xD801, 0xDC28, u'a'})};
    for (const QString& a : names) {
        for (const QString& b : names)
            EXPECT_EQ(QVMusicUniversalDataSource::caseInsensitiveLess(a, b), referenceLess(a, b))
                << qPrintable(a) << " vs " << qPrintable(b);
    }
}

TEST(classicSongOrder, randomNamesCompareAsQtFoldsThem)
{
    // Short names from a small alphabet, so that many pairs share long
    // prefixes and differ only by case or by a surrogate's half.
    static const char16_t alphabet[] = {u'a', u'A', u'z', u'Z', u' ', u'é', u'É', 0xB5, 0x3BC, 0x39C, 0xDF,
                                        0x1E9E, 0xFF, 0x178, 0x212A, u'k', 0x17F, u's', 0xD801, 0xDC00, 0xDC28};
    QRandomGenerator random(81);
    const auto name = [&random] {
        QString text;
        const int length = int(random.bounded(5));
        for (int i = 0; i < length; ++i)
            text.append(QChar(alphabet[random.bounded(int(std::size(alphabet)))]));
        return text;
    };
    int mismatches = 0;
    for (int i = 0; i < 50'000; ++i) {
        const QString a = name();
        const QString b = name();
        if (QVMusicUniversalDataSource::caseInsensitiveLess(a, b) != referenceLess(a, b) && ++mismatches <= 5)
            ADD_FAILURE() << "order differs for " << qPrintable(a.toUtf8().toHex()) << " and "
                          << qPrintable(b.toUtf8().toHex());
    }
    EXPECT_EQ(mismatches, 0);
}

class classicSongsLoaderOrder : public musicalbumtest::MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        // More than two pages for each of the loader's readers; the names
        // repeat in several spellings, so that most songs tie with others.
        static const QStringList spellings{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ete"),
                                           QStringLiteral("Zed"), QStringLiteral("zed"), QStringLiteral("Ávila"),
                                           QStringLiteral("ardeur"), QStringLiteral("Aube"), QStringLiteral("b")};
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (int i = 0; i < kSongs; ++i) {
            PCMediaFields fields;
            fields.mediaID = QStringLiteral("song-%1").arg(i);
            fields.mediaParentID = PCMediaDatabase::defaultRootID;
            fields.mediaRootID = PCMediaDatabase::defaultRootID;
            fields.mediaClass = QVMusicUniversalDataSource::musicTrackClass;
            fields.mediaName = spellings.at((i * 7) % spellings.size());
            fields.mediaPath = QStringLiteral("/music/%1.mp3").arg(i);
            // Albums, artists and genres that many songs share, or none.
            if (i % 3 != 0)
                fields.mediaAlbum = QStringLiteral("Album %1").arg(i % 40);
            fields.mediaArtist = i % 11 == 0 ? QStringLiteral("") : QStringLiteral("Artist %1").arg(i % 7);
            if (i % 5 != 0)
                fields.mediaGenre = QStringLiteral("Rock");
            fields.mediaReleaseDate = QString::number(1960 + i % 50);
            fields.mediaDuration = 1000.0 * (i % 600);
            fields.mediaSize = qint64(i) * 1000;
            if (i % 4 == 0)
                fields.mediaPlayFrequency = i % 9;
            ASSERT_TRUE(store->insertNewObject(fields));
        }
        classicgroups::save();
    }

    // Every song's ID in key order, read in one pass.
    static QStringList idsInKeyOrder()
    {
        const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(
            VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
        qint64 lastKey = 0;
        QStringList ids;
        for (const PCMediaFilePtr& file :
             PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFilesAfterKey(songs, 0, 100'000, lastKey))
            ids.append(file->mediaID().value_or(QString()));
        return ids;
    }

    static QStringList load(PCMusicSongsLoader& loader, const PCMusicSongsLoader::Less& less)
    {
        QObject context;
        std::optional<QStringList> ids;
        loader.load(&context, {}, less, [&ids](PCMusicContentList songs) {
            QStringList loaded;
            for (const PCMusicContentPtr& song : songs)
                loaded.append(song->musicUUID());
            ids = loaded;
        });
        EXPECT_TRUE(musicalbumtest::until([&ids] { return ids.has_value(); }));
        return ids.value_or(QStringList());
    }

    static constexpr int kSongs = 4'500;
};

// Large merges run in two halves side by side: the result is the one
// sequential stable merge, also where ties run across the halves' border
// and where one run is empty or all before the other.
TEST(classicSongOrder, mergesInTwoHalvesKeepTheSequentialStableOrder)
{
    const PCMusicSongsLoader::Less byName = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        return a->musicName() < b->musicName();
    };
    const auto run = [&byName](qsizetype size, int names, int offset) {
        PCMusicContentList songs;
        for (qsizetype i = 0; i < size; ++i) {
            auto song = std::make_shared<PCMusicContent>();
            song->setMusicName(QString::number(offset + int((i * 7919) % names)).rightJustified(6, u'0'));
            songs.append(std::move(song));
        }
        std::stable_sort(songs.begin(), songs.end(), byName);
        return songs;
    };
    const qsizetype big = PCMusicSongsLoader::kMergeInTwo;
    struct Case
    {
        const char* name;
        qsizetype earlier, later;
        int names, laterOffset;
    };
    for (const Case& c : {Case{"few names, even", big / 2, big / 2, 3, 0}, Case{"one name", big, 7, 1, 0},
                          Case{"later empty", big, 0, 50, 0}, Case{"earlier empty", 0, big, 50, 0},
                          Case{"all before", big / 2, big, 100, 1000}, Case{"all after", big, big / 2, 100, -1000},
                          Case{"below the split", big / 2, big / 2 - 1, 5, 0}}) {
        SCOPED_TRACE(c.name);
        const PCMusicContentList earlier = run(c.earlier, c.names, 5000);
        const PCMusicContentList later = run(c.later, c.names, 5000 + c.laterOffset);
        PCMusicContentList expected;
        std::merge(earlier.begin(), earlier.end(), later.begin(), later.end(), std::back_inserter(expected), byName);
        EXPECT_EQ(PCMusicSongsLoader::mergeRuns(earlier, later, byName), expected);
    }
}

TEST_F(classicSongsLoaderOrder, aLoadOfManyPagesIsOneStableSortOfTheSongsInKeyOrder)
{
    const QStringList keyOrder = idsInKeyOrder();
    ASSERT_EQ(keyOrder.size(), kSongs);
    QHash<QString, QString> nameOf;
    for (int i = 0; i < kSongs; ++i)
        nameOf.insert(QStringLiteral("song-%1").arg(i),
                      QStringList{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ete"),
                                  QStringLiteral("Zed"), QStringLiteral("zed"), QStringLiteral("Ávila"),
                                  QStringLiteral("ardeur"), QStringLiteral("Aube"), QStringLiteral("b")}
                          .at((i * 7) % 9));
    QStringList expected = keyOrder;
    std::stable_sort(expected.begin(), expected.end(),
                     [&nameOf](const QString& a, const QString& b) { return referenceLess(nameOf[a], nameOf[b]); });

    PCMusicSongsLoader loader;
    const PCMusicSongsLoader::Less byName = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
    };
    EXPECT_EQ(load(loader, byName), expected);
    // Without an order the songs come in key order; a load dropped half-way
    // hands nothing over and the next one reads everything again.
    EXPECT_EQ(load(loader, {}), keyOrder);
    QObject context;
    bool droppedDone = false;
    loader.load(&context, {}, byName, [&droppedDone](PCMusicContentList) { droppedDone = true; });
    loader.cancel();
    EXPECT_EQ(load(loader, byName), expected);
    EXPECT_FALSE(droppedDone);
}

// The loader makes each song as one of its record is made on its own:
// every field, and its on-phone status.
TEST_F(classicSongsLoaderOrder, aLoadedSongIsTheSongItsRecordMakes)
{
    const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(
        VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
    qint64 lastKey = 0;
    const QList<PCMediaFilePtr> records =
        PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFilesAfterKey(songs, 0, 100'000, lastKey);
    ASSERT_EQ(records.size(), kSongs);

    PCMusicSongsLoader loader;
    QObject context;
    std::optional<PCMusicContentList> loaded;
    loader.load(&context, {}, {}, [&loaded](PCMusicContentList list) { loaded = std::move(list); });
    ASSERT_TRUE(musicalbumtest::until([&loaded] { return loaded.has_value(); }));
    ASSERT_EQ(loaded->size(), records.size());
    int differing = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PCMusicContentPtr expected = PCMusicContent::initWithMediaFields(records.at(i)->fields());
        const PCMusicContent& song = *loaded->at(i);
        const bool same = song.archiveMap() == expected->archiveMap()
                          && song.musicAlbum().isNull() == expected->musicAlbum().isNull()
                          && song.musicArtist().isNull() == expected->musicArtist().isNull()
                          && song.musicGenre().isNull() == expected->musicGenre().isNull();
        if (!same && ++differing <= 3)
            ADD_FAILURE() << "song " << i << " differs from its record's: "
                          << qPrintable(song.musicUUID()) << " " << qPrintable(song.musicAlbum()) << " / "
                          << qPrintable(expected->musicAlbum());
    }
    EXPECT_EQ(differing, 0);
    // An empty stored text stays an empty text, an absent one absent.
    struct Presence
    {
        qsizetype song;
        bool albumNull, artistEmpty;
    };
    for (const Presence& c : {Presence{0, true, true}, Presence{1, false, false}, Presence{11, false, true},
                              Presence{12, true, false}}) {
        SCOPED_TRACE(c.song);
        const PCMusicContent& song = *loaded->at(c.song);
        ASSERT_EQ(song.musicUUID(), QStringLiteral("song-%1").arg(c.song));
        EXPECT_EQ(song.musicAlbum().isNull(), c.albumNull);
        EXPECT_FALSE(song.musicArtist().isNull());
        EXPECT_EQ(song.musicArtist().isEmpty(), c.artistEmpty);
    }
}

} // namespace
