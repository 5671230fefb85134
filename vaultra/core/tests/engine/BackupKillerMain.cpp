// A backup that kills itself: backs the in-memory phone of the engine tests
// up into the backup root of the environment (HOME and the settings folder
// the test set), and SIGKILLs itself at the named step, so that a test can
// see what an interrupted backup leaves.
//
//     vaultra_backup_killer <step> <title prefix> <stamp base> [<phone storage folder>]
//
// Steps: "none" (the backup completes and "done" is printed), "mid-transfer"
// (the 20th progress report of a transfer), "journal-written",
// "between-swaps" (after the first swap) and "before-record". With a phone
// storage folder the phone's internal storage is that folder and the backup
// includes its files; then also "file-copying" (after the second file copied),
// "file-commit-moved" (the copies moved into place, no row written yet) and
// "file-commit-written" (the rows committed, the stale copies still there).
#include "BREFileBackup.h"
#include "BackupJournal.h"
#include "EngineFixture.h"
#include "OBLOperation.h"
#include "TestPhone.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: vaultra_backup_killer <step> <title prefix> <stamp base> [<phone storage folder>]\n");
        return 2;
    }
    const QString step = QString::fromLocal8Bit(argv[1]);
    Catalogue catalogue;
    catalogue.fill(3, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());

    auto die = [] { ::kill(::getpid(), SIGKILL); };
    int progressReports = 0;
    BARManager::setTestSeam([&](const char* seam) {
        if (step == "mid-transfer" && qstrcmp(seam, "progress") == 0 && ++progressReports == 20)
            die();
    });
    BackupJournal::setTestSeam([&](const QString& seam) {
        if ((step == "journal-written" && seam == "journal-written")
            || (step == "between-swaps" && seam.startsWith("swapped:")) || (step == "before-record" && seam == "before-record"))
            die();
    });

    int filesCopied = 0;
    BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
    BREFileBackup::setTestSeam([&](const char* seam) {
        if ((step == "file-copying" && qstrcmp(seam, "copied") == 0 && ++filesCopied == 2)
            || (step == "file-commit-moved" && qstrcmp(seam, "commit-moved") == 0)
            || (step == "file-commit-written" && qstrcmp(seam, "commit-written") == 0))
            die();
    });

    auto manager = BARManager::sharedBARManager();
    manager->setCategoryTable(catalogueTable(catalogue));
    auto phone = std::make_shared<TestPhone>("PHONE-1", "6.0");
    if (argc == 5) {
        phone->setStorages({{internalStorageKey, QStringLiteral("/storage/emulated/0"), QString::fromLocal8Bit(argv[4]),
                             quint64(1) << 34, quint64(1) << 33}});
        manager->setNeedFile(true);
    }
    manager->setDevice(phone);
    RecordingBARDelegate delegate;
    manager->setDelegate(&delegate);
    OBLOperation job;
    delegate.runJob([&] { manager->doBackupOp(job); });
    manager->setDelegate(nullptr);
    const bool done = delegate.events == QStringList{"start YES", "end"};
    std::printf("%s\n", done ? "done" : qPrintable(delegate.events.join(' ')));
    std::fflush(stdout);
    return done ? 0 : 1;
}
