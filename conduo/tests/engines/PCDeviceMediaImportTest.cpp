// Importing media from the folder device: the import bits (copy, the photo
// application's folder, delete after a copy), cancels and failures, names
// from the phone that would leave the host folder, and replacement of an
// older host file only once the new copy is whole, whether the transport
// lands its fetches whole or the import stages them.
#include "CFileManager.h"
#include "FileSizeLimit.h"
#include "PCDeviceMediaFixture.h"

#include "OBLTemporaryHome.h"

#include <QSettings>

namespace {

class conduoPCDeviceMediaImport : public PCDeviceMediaFixture
{
protected:
    void SetUp() override
    {
        PCDeviceMediaFixture::SetUp();
        device->setIdentity("uuid-1", "Model", "Name");
        // The phone's media store is not asked here: attributes come from the files.
        device->script({{.operation = "getMediaFileCollection", .error = OBLError(DCDomain, 2)}});
        writePhone("DCIM/a.jpg", "aaa");
        writePhone("DCIM/b.jpg", "bbbb");
        QDir().mkpath(hostFile("in"));
    }

    bool import(int bits, MediaImportRecorder& recorder, QStringList paths = {})
    {
        if (paths.isEmpty())
            paths = {onPhone("DCIM/a.jpg"), onPhone("DCIM/b.jpg")};
        return device->importMedia(paths, 2, QVariant(), hostFile("in"), paths.size(), 1, bits, &recorder, {});
    }

    // The device again, as a transport not known to land its fetches whole
    // when staged.
    void useDevice(bool staged)
    {
        const QList<FolderBackedDevice::Storage> storages{{internalStorageKey, mediaMount, phone.path()}};
        device = staged ? std::make_shared<StagingFolderDevice>(storages) : std::make_shared<FolderDevice>(storages);
        device->setIdentity("uuid-1", "Model", "Name");
        device->script({{.operation = "getMediaFileCollection", .error = OBLError(DCDomain, 2)}});
    }

    OBLTemporaryHome home;

private:
    class StagingFolderDevice : public FolderDevice
    {
    public:
        using FolderDevice::FolderDevice;
        bool getFileLandsWhole() const override { return false; }
    };
};

} // namespace

TEST_F(conduoPCDeviceMediaImport, theBitsDecideWhatIsCopiedAndWhatLeavesThePhone)
{
    const OBLError lost(CFileManager::errorDomain, 260);
    const struct
    {
        const char* what;
        int bits;
        bool failSecondCopy;
        QList<bool> replies;
        bool result;
        QStringList hostFolder;
        QStringList phoneFolder;
        QString lastEvents;
    } cases[] = {
        {"copy", 1, false, {}, true, {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, "imported 2 b.jpg -|finished -"},
        {"copy and delete", 1 | 4, false, {}, true, {"a.jpg", "b.jpg"}, {}, "imported 2 b.jpg -|finished -"},
        {"delete alone copies nothing and deletes nothing", 4, false, {}, true, {}, {"a.jpg", "b.jpg"},
         "imported 2 b.jpg -|finished -"},
        {"copy and delete failing at item 2", 1 | 4, true, {}, false, {"a.jpg"}, {"b.jpg"},
         "imported 2 b.jpg NSCocoaErrorDomain 260|finished NSCocoaErrorDomain 260"},
        {"cancel at item 2", 1 | 4, false, {true, false}, false, {"a.jpg"}, {"b.jpg"},
         "importing 2/2 b.jpg|finished DCDomain 1"},
        {"photo application not set up", 2 | 4, false, {}, true, {}, {"a.jpg", "b.jpg"},
         "imported 2 b.jpg -|finished -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writePhone("DCIM/a.jpg", "aaa");
        writePhone("DCIM/b.jpg", "bbbb");
        QDir(hostFile("in")).removeRecursively();
        QDir().mkpath(hostFile("in"));
        device->script().clearRows("getFile");
        if (c.failSecondCopy)
            device->script({{.operation = "getFile", .arguments = {"*", onPhone("DCIM/b.jpg")}, .error = lost}});
        device->clearCalls();
        MediaImportRecorder recorder;
        recorder.replies = c.replies;
        EXPECT_EQ(import(c.bits, recorder), c.result);
        EXPECT_EQ(hostEntries("in"), c.hostFolder);
        EXPECT_EQ(phoneEntries("DCIM"), c.phoneFolder);
        EXPECT_EQ(recorder.events.first(), "start");
        EXPECT_EQ(recorder.events.mid(recorder.events.size() - 2).join(u'|'), c.lastEvents);
        if (c.hostFolder.contains("a.jpg")) {
            EXPECT_EQ(readHost("in/a.jpg"), "aaa");
        }
    }
}

TEST_F(conduoPCDeviceMediaImport, aNameFromThePhoneNeverLeavesTheHostFolder)
{
    MediaImportRecorder recorder;
    EXPECT_FALSE(import(1 | 4, recorder, {onPhone("DCIM/..")}));
    EXPECT_EQ(recorder.events, (QStringList{"start", "importing 1/1 ..", "imported 1 .. NSCocoaErrorDomain 514",
                                            "finished NSCocoaErrorDomain 514"}));
    EXPECT_TRUE(hostEntries("in").isEmpty());
    EXPECT_TRUE(hostEntries("").contains("in"));
    EXPECT_EQ(hostEntries("").size(), 1);
    EXPECT_EQ(phoneEntries("DCIM"), (QStringList{"a.jpg", "b.jpg"}));
}

TEST_F(conduoPCDeviceMediaImport, anOlderHostFileIsReplacedOnlyByAWholeCopy)
{
    writeHost("keep/a.jpg", "old");
    MediaImportRecorder recorder;
    recorder.hostPath = hostFile("keep/a.jpg");
    device->script({{.operation = "getFile", .once = true, .error = OBLError(CFileManager::errorDomain, 260)}});
    EXPECT_FALSE(import(1, recorder, {onPhone("DCIM/a.jpg")}));
    EXPECT_EQ(hostEntries("keep"), QStringList{"a.jpg"});
    EXPECT_EQ(readHost("keep/a.jpg"), "old");

    MediaImportRecorder again;
    again.hostPath = hostFile("keep/a.jpg");
    EXPECT_TRUE(import(1, again, {onPhone("DCIM/a.jpg")}));
    EXPECT_EQ(hostEntries("keep"), QStringList{"a.jpg"});
    EXPECT_EQ(readHost("keep/a.jpg"), "aaa");

    // Files already in the library are passed over.
    MediaImportRecorder known;
    known.inDB = true;
    EXPECT_TRUE(import(1 | 4, known));
    EXPECT_EQ(phoneEntries("DCIM"), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(hostEntries("in").isEmpty());
}

TEST_F(conduoPCDeviceMediaImport, aFetchGoesStraightToItsTargetOnlyWhenItLandsWholeAndNothingIsThere)
{
    writeHost("keep/a.jpg", "old");
    const struct
    {
        const char* what;
        bool staged;
        const char* target; // below the host folder; null: a free name in "in"
        const char* fetchedAs;
    } cases[] = {
        {"lands whole, free target", false, nullptr, "in/a.jpg"},
        {"lands whole, a file there", false, "keep/a.jpg", "keep/.a.jpg.part"},
        {"staged, free target", true, nullptr, "in/.a.jpg.part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useDevice(c.staged);
        MediaImportRecorder recorder;
        if (c.target)
            recorder.hostPath = hostFile(c.target);
        EXPECT_TRUE(import(1, recorder, {onPhone("DCIM/a.jpg")}));
        EXPECT_EQ(device->callsOf("getFile"),
                  QStringList{"getFile(" + hostFile(c.fetchedAs) + ", " + onPhone("DCIM/a.jpg") + ")"});
        const QString target = c.target ? QString::fromUtf8(c.target) : QStringLiteral("in/a.jpg");
        EXPECT_EQ(readHost(target), "aaa");
        EXPECT_EQ(hostEntries(QFileInfo(target).path()), QStringList{"a.jpg"});
        QDir(hostFile("in")).removeRecursively();
        QDir().mkpath(hostFile("in"));
    }
}

TEST_F(conduoPCDeviceMediaImport, aFetchCutShortLeavesNothingAtItsTarget)
{
    writePhone("DCIM/big.jpg", QByteArray(256 * 1024, 'x'));
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "lands whole");
        useDevice(staged);
        MediaImportRecorder recorder;
        {
            // The disk fills a quarter into the copy.
            const FileSizeLimit full(64 * 1024);
            ASSERT_TRUE(full.isSet());
            EXPECT_FALSE(import(1, recorder, {onPhone("DCIM/big.jpg")}));
        }
        EXPECT_NE(recorder.events.last(), "finished -");
        EXPECT_EQ(hostEntries("in"), QStringList());
    }
}

TEST_F(conduoPCDeviceMediaImport, thePhotoApplicationFolderTakesCopiesUnderFreeNames)
{
    const QString root = hostFile("photos");
    writeHost("prefs.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>Other</key><string>x</string><key>RootDirectory</key><string>" +
                                 root.toUtf8() + "</string></dict></plist>\n");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orbilo", "Orbilo")
        .setValue("PhotoApplicationPreferenceFile", hostFile("prefs.plist"));
    const QString autoImport = root + "/Auto Import/uuid-1";
    writeFile(autoImport + "/a.jpg", "older");

    MediaImportRecorder recorder;
    recorder.knownPhotoTime = 1.0;
    EXPECT_TRUE(import(2 | 4, recorder));
    EXPECT_EQ(QDir(autoImport).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "a_1.jpg", "b.jpg"}));
    EXPECT_EQ(readFile(autoImport + "/a_1.jpg"), "aaa");
    EXPECT_EQ(recorder.photoQueries, QStringList{autoImport + "/a.jpg"});
    EXPECT_EQ(recorder.photoInserts, (QStringList{autoImport + "/a_1.jpg <- " + onPhone("DCIM/a.jpg"),
                                                  autoImport + "/b.jpg <- " + onPhone("DCIM/b.jpg")}));
    EXPECT_TRUE(phoneEntries("DCIM").isEmpty());
    EXPECT_TRUE(hostEntries("in").isEmpty());

    // Known to the library as current: not copied again, so the phone keeps it.
    writePhone("DCIM/a.jpg", "aaa");
    MediaImportRecorder current;
    current.knownPhotoTime = double(QDateTime::currentSecsSinceEpoch() + 3600);
    EXPECT_TRUE(import(2 | 4, current, {onPhone("DCIM/a.jpg")}));
    EXPECT_EQ(phoneEntries("DCIM"), QStringList{"a.jpg"});
    EXPECT_EQ(QDir(autoImport).entryList(QDir::Files).size(), 3);
}

TEST_F(conduoPCDeviceMediaImport, theWholeTypeImportRunsPerStorageOverTheDocumentsItFinds)
{
    writePhone("Download/report.pdf", "pdf");
    writePhone("Downloads/.hidden/x.pdf", "x");
    writePhone("Downloads/sheet.xlsx", "xlsx");
    writePhone("Downloads/photo.jpg", "jpg");
    MediaImportRecorder recorder;
    EXPECT_TRUE(device->importMedia(5, hostFile("docs"), 1, QVariant(), &recorder, {}));
    EXPECT_EQ(QDir(hostFile("docs")).entryList(QDir::Files, QDir::Name), (QStringList{"report.pdf", "sheet.xlsx"}));
    EXPECT_EQ(recorder.events.first(), "start");
    EXPECT_EQ(recorder.events.last(), "finished -");
    writeHost("file", "x");
    EXPECT_FALSE(device->importMedia(5, hostFile("file"), 1, QVariant(), &recorder, {}));
}
