// A backup that kills itself: backs the in-memory phone of the engine tests
// up into the backup root of the environment (HOME and the settings folder
// the test set), and SIGKILLs itself at the named step, so that a test can
// see what an interrupted backup leaves.
//
//     vaultra_backup_killer <step> <title prefix> <stamp base>
//
// Steps: "none" (the backup completes and "done" is printed), "mid-transfer"
// (the 20th progress report of a transfer), "journal-written",
// "between-swaps" (after the first swap) and "before-record".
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: vaultra_backup_killer <step> <title prefix> <stamp base>\n");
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

    auto manager = BARManager::sharedBARManager();
    manager->setCategoryTable(catalogueTable(catalogue));
    manager->setDevice(std::make_shared<TestPhone>("PHONE-1", "6.0"));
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
