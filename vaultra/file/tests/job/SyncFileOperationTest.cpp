// The file operation: the options it takes from the manager's list, the
// per-kind counts it keeps from the worker's reports, and its answers.
#include "FileJobFixture.h"

#include "BackupDefaults.h"
#include "OBLError.h"
#include "OBLTemporaryHome.h"
#include "SyncFileOperation.h"
#include "TestPhone.h"

#include <gtest/gtest.h>

using namespace filejob;

namespace {

class SyncFileOperationTest : public testing::Test
{
protected:
    void SetUp() override { BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups"); }

    // A phone whose internal storage is a folder holding a photo, a song
    // and a file of no kind.
    std::shared_ptr<TestPhone> phoneWithFiles(const QString& uuid)
    {
        const QString folder = home.path() + "/" + uuid;
        writeFile(folder + "/DCIM/Camera/PIC.JPG", contentOf(3000, 1));
        writeFile(folder + "/Music/song.mp3", contentOf(5000, 2));
        writeFile(folder + "/Download/x.tar", contentOf(100, 3));
        auto phone = std::make_shared<TestPhone>(uuid, "5.0");
        phone->setStorages({{internalStorageKey, "/storage/emulated/0", folder, 1ULL << 34, 1ULL << 33}});
        return phone;
    }

    OBLTemporaryHome home;
};

} // namespace

TEST_F(SyncFileOperationTest, ParameterListsOfThreeToSixEntries)
{
    const QString root = home.path() + "/backups";
    struct Case
    {
        const char* uuid;
        QVariantList params;
        const char* jobDesc;
        int storedCopies;
    };
    const Case cases[] = {
        {"THREE", {0, root, false}, "nil", 2},
        {"FOUR-ENCRYPTED", {0, root, false, true}, "qzv", 2},
        {"FOUR-PLAIN", {0, root, false, false}, "nil", 2},
        {"WORK-TYPE-2", {2, root, false, false}, "nil", 0},
        {"FIVE", {0, root, false, true, 1U}, "qzv", 2},
        {"SIX", {0, root, false, false, 5U, true}, "nil", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uuid);
        SyncFileOperation operation(c.uuid, phoneWithFiles(c.uuid), true, c.params);
        RecordingFileDelegate delegate;
        operation.setDelegate(&delegate);
        const _BREFileReport* report = operation.mainFunction(operation);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(jobDescOf(c.uuid), QString::fromLatin1(c.jobDesc));
        QStringList copies = filesBelow(fileAreaOf(c.uuid) + "/files");
        // A disk without room for the copies is asked about (error 4) and
        // the job copies nothing: said here, not only as a count.
        QStringList asked;
        for (const RecordingFileDelegate::Question& question : delegate.questions)
            asked.append(QString::number(question.error) + ": " + question.discription);
        EXPECT_EQ(copies.size(), c.storedCopies) << qPrintable(copies.join(' ')) << "; asked "
                                                 << qPrintable(asked.join(" | "));
        EXPECT_EQ(delegate.ends, QList<bool>{false});
        EXPECT_EQ(report->allPhotoNum, 1U);
        EXPECT_EQ(report->allMusicNum, 1U);
        EXPECT_EQ(report->copyPhotoNum, quint64(c.storedCopies / 2));
    }
}

TEST_F(SyncFileOperationTest, CountsByKind)
{
    SyncFileOperation operation("PHONE-1", nullptr, true, {0, QString(), false});
    const OBLError failed("DCDomain", 7);
    const auto file = std::make_shared<WSItemFile>();
    auto report = [&](QVariantMap discription, bool isAll, const OBLError* error = nullptr) {
        operation.reportProgress("PHONE-1", file, discription, error, isAll);
    };
    // A photo counted, then copied; a second one counted, its copy failed.
    report({{"source", "/s/DCIM/PIC.JPG"}, {"dest", "/w/1+PIC.JPG"}}, true);
    report({{"source", "/s/DCIM/PIC.JPG"}, {"dest", "/w/1+PIC.JPG"}}, false);
    report({{"source", "/s/DCIM/b.png"}, {"dest", "/w/b.png"}}, true);
    report({{"source", "/s/DCIM/b.png"}, {"dest", "/w/b.png"}}, false, &failed);
    // A video and a song named by "name".
    report({{"source", "/s/x"}, {"dest", "/w/x"}, {"name", "clip.3gp"}}, true);
    report({{"source", "/s/x"}, {"dest", "/w/x"}, {"name", "song.WAVE"}}, true);
    report({{"source", "/s/x"}, {"dest", "/w/x"}, {"name", "song.WAVE"}}, false);
    // A stored copy's name (a UUID) tells no kind: the phone path does,
    // the source in a backup, the destination in a restore.
    report({{"source", "/s/Documents/a.pdf"}, {"dest", "/w/a"}, {"name", "5F0C7A1E-0000-4000-8000-000000000001"}},
           false);
    report({{"source", "/Mac/files/5F0C7A1E"}, {"dest", "/s/Music/b.m4a"}, {"name", "5F0C7A1E"}}, false);
    // No kind at all.
    report({{"source", "/s/Download/x.tar"}, {"dest", "/w/x.tar"}}, true);
    report({{"source", "/s/Download/x.tar"}, {"dest", "/w/x.tar"}}, false);

    const _BREFileReport& counts = operation.fileReport();
    EXPECT_EQ(counts.allPhotoNum, 2U);
    EXPECT_EQ(counts.copyPhotoNum, 1U);
    EXPECT_EQ(counts.allVideoNum, 1U);
    EXPECT_EQ(counts.copyVideoNum, 0U);
    EXPECT_EQ(counts.allMusicNum, 1U);
    EXPECT_EQ(counts.copyMusicNum, 2U);
    EXPECT_EQ(counts.allDocNum, 0U);
    EXPECT_EQ(counts.copyDocNum, 1U);
}

TEST_F(SyncFileOperationTest, Answers)
{
    struct Case
    {
        bool isOverwrite;
        qint64 changeType;
        bool expected;
    };
    const Case cases[] = {{false, 1, false}, {true, 1, true}, {false, 2, true}, {false, 0, true}};
    for (const Case& c : cases) {
        SyncFileOperation operation("PHONE-1", nullptr, false, {0, QString(), c.isOverwrite});
        EXPECT_EQ(operation.itemChanged("PHONE-1", c.changeType, {{"path", "/s/a.jpg"}}), c.expected)
            << c.isOverwrite << " " << c.changeType;
    }

    SyncFileOperation alone("PHONE-1", nullptr, false, {0, QString(), false});
    EXPECT_TRUE(alone.isContinuedWithError("PHONE-1", 4, {}));
    EXPECT_FALSE(alone.isCancel());

    SyncFileOperation asked("PHONE-1", nullptr, false, {0, QString(), false});
    RecordingFileDelegate delegate;
    delegate.answer = false;
    asked.setDelegate(&delegate);
    EXPECT_FALSE(asked.isContinuedWithError("PHONE-1", 4, {{"needFreeSize", 30}}));
    EXPECT_TRUE(asked.isCancel());
    ASSERT_EQ(delegate.questions.size(), 1);
    EXPECT_EQ(delegate.questions.at(0).error, 4);
    EXPECT_EQ(delegate.questions.at(0).discription, "needFreeSize=30");
}

TEST_F(SyncFileOperationTest, CancelBeforeTheWorkerEndsTheJobCancelled)
{
    const auto phone = phoneWithFiles("EARLY-CANCEL");
    SyncFileOperation operation("EARLY-CANCEL", phone, true, {0, home.path() + "/backups", false});
    RecordingFileDelegate delegate;
    operation.setDelegate(&delegate);
    operation.cancel();
    operation.mainFunction(operation);
    EXPECT_EQ(delegate.ends, QList<bool>{true});
    EXPECT_TRUE(filesBelow(fileAreaOf("EARLY-CANCEL") + "/files").isEmpty());
}
