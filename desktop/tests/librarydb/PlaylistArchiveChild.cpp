// The child of the killed-archive test: loads the collection of the data
// folder it shares with the test, reorders playlist P, archives and then
// either changes the collection again (after-archive) or stops between the
// temporary file and its rename (before-rename). It says where it is on
// standard output and waits to be killed.
#include "PCMediaDatabase.h"
#include "PCPlaylistCollection.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

[[noreturn]] void announceAndWait(const char* marker)
{
    std::printf("%s\n", marker);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    // The test program's name: its data folder is the one shared.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    const QByteArray mode = argv[2];

    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    collection->unArchivePlaylistCollection();
    collection->updateMusicArrayWithPlaylistCollection(QStringLiteral("P"), {QStringLiteral("B"), QStringLiteral("A")});
    if (mode == "before-rename") {
        PCPlaylistCollection::setArchiveWillRenameHook([] { announceAndWait("renaming"); });
        collection->archivePlaylistCollection();
        return 1;
    }
    if (!collection->archivePlaylistCollection())
        return 1;
    database->addMediaToPlaylist(QStringLiteral("C"), QStringLiteral("P"));
    announceAndWait("changed");
}
