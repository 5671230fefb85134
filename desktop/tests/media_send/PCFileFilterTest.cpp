// The library scan's file filters: the search flags' media classes and the
// folders kept out of a scan.
#include "PCFileFilter.h"
#include "PCMediaOperation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(desktopFileFilter, searchFlagsChooseTheMediaClasses)
{
    const QStringList files{QStringLiteral("a.mp3"), QStringLiteral("b.JPG"), QStringLiteral("c.mp4"),
                            QStringLiteral("d.pdf"), QStringLiteral("e.tiff"), QStringLiteral("noextension")};
    struct Case
    {
        int flags;
        std::optional<QStringList> accepted; // nullopt: no filter at all
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, std::nullopt},
        {2, QStringList{QStringLiteral("b.JPG"), QStringLiteral("c.mp4")}},
        {4, QStringList{QStringLiteral("a.mp3")}},
        {6, QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.JPG"), QStringLiteral("c.mp4")}},
        {8, QStringList{QStringLiteral("d.pdf")}},
        // Documents are not added to music and gallery, nor to gallery alone.
        {14, QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.JPG"), QStringLiteral("c.mp4")}},
        {10, QStringList{QStringLiteral("b.JPG"), QStringLiteral("c.mp4")}},
    };
    for (const Case& c : cases) {
        const auto filter = PCMediaOperation::getFolderSearchPredicate(c.flags);
        ASSERT_EQ(filter.has_value(), c.accepted.has_value()) << c.flags;
        if (!filter)
            continue;
        QStringList accepted;
        for (const QString& file : files) {
            if (filter->acceptsName(file))
                accepted.append(file);
        }
        EXPECT_EQ(accepted, *c.accepted) << c.flags;
        EXPECT_TRUE(filter->excludedFolders().isEmpty());
    }
}

TEST(desktopFileFilter, systemFoldersAreKeptOutByWholeComponents)
{
    const PCFileFilter filter = PCMediaOperation::sharedPCMediaOperation()->filterPredicate();
    struct Case
    {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"/Library/Caches/a.mp3", false},       {"/library/a.jpg", false},
        {"/Applications/Player/b.mp3", false},  {"/System/x/c.mp4", false},
        {"/Developer/d.pdf", false},            {"/LibraryX/a.mp3", true},
        {"/home/u/Library/a.mp3", true},        {"/Applications2/a.mp3", true},
        {"/home/u/Music/noextension", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.acceptsPath(QString::fromLatin1(c.path)), c.accepted) << c.path;
}

TEST(desktopFileFilter, aWalkAppliesTheNameFiltersIgnoringCase)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("sub"));
    for (const char* name : {"a.MP3", "sub/b.m4a", "c.jpg", "sub/d.txt"}) {
        QFile file(root.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto music = PCMediaOperation::getFolderSearchPredicate(4);
    ASSERT_TRUE(music);
    QStringList found;
    QDirIterator walk(root.path(), music->nameFilters(), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        found.append(QDir(root.path()).relativeFilePath(walk.next()));
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.MP3"), QStringLiteral("sub/b.m4a")}));
}
