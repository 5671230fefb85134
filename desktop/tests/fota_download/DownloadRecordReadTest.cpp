// The record "deviceFiles.plist" as a damaged disk or another program may
// leave it: a new download manager starts with no downloads recorded.
#include "FotaDownloadTestSupport.h"

#include "HostilePropertyLists.h"

#include <QDir>
#include <QFile>

using namespace fotadownload;

namespace {

class DownloadRecordReadTest : public FotaTest
{
};

TEST_F(DownloadRecordReadTest, aHostileRecordCountsAsNoDownloads)
{
    QDir().mkpath(FOTAClient::workingFolder());
    for (const hostile::HostileList& list : hostile::hostileLists({"SN0001"})) {
        SCOPED_TRACE(list.name);
        QFile file(packagePath(QStringLiteral("deviceFiles.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        DownloadManager download;
        EXPECT_TRUE(download.downloadFiles().isEmpty());
    }
}

} // namespace
