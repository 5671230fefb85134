// The child of the killed-scan test: imports one gallery folder into the
// library of the data folder it shares with the test. With "group N" it
// kills itself after the N-th group's database commit, before the media
// store is saved.
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLibraryFolder.h"
#include "PCMediaDatabase.h"
#include "PCMediaTask.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 6)
        return 2;
    // The test program's names: its data folder is the one shared.
    QCoreApplication::setOrganizationName(QString::fromLocal8Bit(argv[1]));
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    const QString folder = QString::fromLocal8Bit(argv[3]);
    if (argc == 6 && QByteArray(argv[4]) == "group") {
        const int killAt = QByteArray(argv[5]).toInt();
        PCMediaTask::setAfterGroupCommitHook([killAt, commits = 0]() mutable {
            if (++commits == killAt)
                std::raise(SIGKILL);
        });
    }
    // Opened outside the shared-object slot's lock, as in the tests.
    OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
    PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
    auto task = std::make_shared<PCImportMediaTask>(
        PCLibraryFolderList{PCLibraryFolder::createLibraryFolder(folder, PCLibraryFolder::folderTypeGallery, 1)});
    std::printf("scanning\n");
    std::fflush(stdout);
    OBLOperationQueue queue(QStringLiteral("library scan child"));
    queue.addOperation(task);
    queue.waitUntilAllOperationsAreFinished();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
