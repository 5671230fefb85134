// Linked into every test program that can run a backup: each case starts with
// a terabyte free for the backup folder, so that a case never depends on how
// full the disk of the machine it runs on is (a backup keeps a gigabyte free
// beside its files and refuses to start otherwise). A case about free space
// sets its own source in its set-up, which runs after this.
#include "BREFileBackup.h"

#include <gtest/gtest.h>

namespace {

class PinnedBackupSpace : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
    }
};

const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PinnedBackupSpace); // GoogleTest owns listeners
    return true;
}();

} // namespace
