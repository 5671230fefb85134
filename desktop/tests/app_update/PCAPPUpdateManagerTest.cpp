// The update manager against a loopback stub of the maker's server: which
// channel offers an update, the catalogue overlay with the monitor's and the
// device monitoring's restart, the device pictures, and the setup package
// fetched through its link document.
#include "AppUpdateTestSupport.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "HostilePropertyLists.h"
#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "PCHttpHelper.h"
#include "PCDeviceXml.h"
#include "PCSettings.h"

#include <QStandardPaths>

#include <minizip/zip.h>
#include <plist/plist.h>

using namespace appupdate;

namespace {

QString infoAddress(const DCStubServer& server)
{
    return server.baseURL() + QStringLiteral("/info?OEM=Zelto&InternalName=Information");
}

QByteArray zipOf(const QList<std::pair<QByteArray, QByteArray>>& entries, const QString& path)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_TRUE(archive);
    for (const auto& [name, body] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        if (!body.isEmpty())
            zipWriteInFileInZip(archive, body.constData(), unsigned(body.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return readFile(path);
}

int requestsFor(const DCStubServer& server, const QByteArray& path)
{
    int count = 0;
    for (const DCStubRequest& request : server.requests())
        count += request.path == path;
    return count;
}

QString pictureVersionOnDisk()
{
    const QByteArray bytes = readFile(PCAPPUpdateManager::deviceSupportDir() + QStringLiteral("/info.plist"));
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    char* value = nullptr;
    if (plist_t node = plist_dict_get_item(root, "DeviceImageVersion"))
        plist_get_string_val(node, &value);
    const QString version = QString::fromUtf8(value);
    free(value);
    plist_free(root);
    return version;
}

class appUpdateManager : public AppUpdateTest
{
};

} // namespace

TEST_F(appUpdateManager, channelRowsDecideTheOfferAndTheReportedVersion)
{
    const QByteArray release = "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=2.0.1\nTestFlag=0\n"
                               "SessionUpdateVersion=Mac_Path\n[Mac_Path]\n1.0.0=Mac_v2.0.1_setup\n";
    const QByteArray test = "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=9.9\n[Zelto_Mac_Test]\nNewestVersion=2.1\n"
                            "SessionUpdateVersion=Test_Path\n[Test_Path]\n2.1=Mac_v2.1_setup\n";
    struct Row
    {
        const char* name;
        qint64 flag;
        const char* installed;
        QByteArray ini;
        QString event;
        QString lastVersion;
    };
    const QList<Row> rows = {
        {"release, installed version listed", 0, "1.0.0", release, "new 2.0.1", "2.0.1"},
        {"release, not listed", 0, "1.0.5", release, "latest 2.0.1", "1.0.5"},
        {"release, TestFlag differs", 1, "1.0.0", release, "latest 2.0.1", "1.0.0"},
        {"test channel, newer", 2, "2.0", test, "new 2.1", "2.1"},
        {"test channel, equal", 2, "2.1", test, "latest 2.1", "2.1"},
        {"no Zelto section", 0, "1.0.0", QByteArray(release).replace("[Zelto]\n", ""), "error UPDATE_DOMAIN 400",
         "1.0.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DCStubServer server;
        server.serveDocument("/info", row.ini);
        RecordingUpdateDelegate recorder;
        PCAPPUpdateManager manager;
        manager.setDelegate(&recorder);
        manager.setDownloadFlag(row.flag);
        manager.setCurrentVersion(row.installed);
        manager.startCheck(infoAddress(server));
        EXPECT_EQ(recorder.events(), QStringList{row.event});
        EXPECT_EQ(manager.lastVersion(), row.lastVersion);
        EXPECT_TRUE(manager.isCheckComplete());
        EXPECT_FALSE(manager.isChecking());
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().query, "OEM=Zelto&InternalName=Information");
        // Cached enciphered: the plain text is not in the file.
        const QByteArray cached = readFile(manager.mIniPath());
        EXPECT_EQ(cached.size() % 16, 0);
        EXPECT_FALSE(cached.contains("NewestVersion"));
    }

    // While an update is offered neither the catalogue nor the pictures are fetched.
    {
        DCStubServer server;
        server.serveDocument("/info", release + "[Mac Device Config]\nNewestVersion=9.0\nSessionUpdateVersion=P\n"
                                                "[P]\n9.0=C\n[C]\nURL=" + server.baseURL().toUtf8() + "/config-link\n"
                                                "[Mac_Device_Image]\nNewestVersion=9.0\nURL=" +
                                                    server.baseURL().toUtf8() + "/image-link\n");
        PCAPPUpdateManager manager;
        manager.setCurrentVersion("1.0.0");
        manager.startCheck(infoAddress(server));
        EXPECT_TRUE(manager.isNeedUpdate());
        EXPECT_FALSE(manager.isDownloadingDeviceImage());
        EXPECT_EQ(server.requests().size(), 1);
    }

    // No answer: the old cached file is gone and the error is reported.
    RecordingUpdateDelegate recorder;
    PCAPPUpdateManager manager;
    manager.setDelegate(&recorder);
    int closedPort = 0;
    {
        DCStubServer gone;
        closedPort = gone.port();
    }
    manager.startCheck(QStringLiteral("http://127.0.0.1:%1/info").arg(closedPort));
    EXPECT_EQ(recorder.events(), QStringList{"error UPDATE_DOMAIN 400"});
    EXPECT_FALSE(QFileInfo::exists(manager.mIniPath()));
    // Plain http elsewhere than the loopback is refused without a request.
    manager.startCheck(QStringLiteral("http://example.invalid/info"));
    EXPECT_EQ(recorder.events().size(), 2);
}

TEST_F(appUpdateManager, aNewerCatalogueReplacesTheOverlayAndRestartsTheMonitorAndTheMonitoring)
{
    DCStubServer server;
    server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\nTestFlag=0\n"
                                  "[Mac Device Config]\nNewestVersion=1.0.10\nSessionUpdateVersion=Config_Path\n"
                                  "[Config_Path]\n1.0.10=Config_1.0.10\n[Config_1.0.10]\nURL=" +
                                      server.baseURL().toUtf8() + "/config-link\n");
    server.serveDocument("/config-link", server.baseURL().toUtf8() + "/device.xml\r\n");
    server.serveDocument("/device.xml", catalogueOfVersion("1.0.10"));
    const qint64 before = OBLProcesses::launchDetached(monitor, {});
    ASSERT_GT(before, 0);
    ASSERT_TRUE(pumpUntil([&] { return PCDeviceMgr::isOBLMonitorLaunched(); }));
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    ASSERT_EQ(devices->currentVersionOfDeviceFile(), "1.0.9");

    DCLogCapture log;
    RecordingUpdateDelegate recorder;
    PCAPPUpdateManager manager;
    manager.setDelegate(&recorder);
    manager.setCurrentVersion("1.0");
    manager.startCheck(infoAddress(server));
    EXPECT_EQ(recorder.events(), QStringList{"latest 1.0"});
    EXPECT_EQ(log.count("new:1.0.10,cur:1.0.9"), 1);

    const QString overlay = PCDeviceXml::overlayCatalogPath();
    EXPECT_TRUE(overlay.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    const QByteArray stored = readFile(overlay);
    EXPECT_FALSE(PCDeviceXml::isPlain(stored)) << "stored enciphered";
    ASSERT_TRUE(PCDeviceXml::parse(stored));
    EXPECT_EQ(PCDeviceXml::parse(stored)->value("Version").toString(), "1.0.10");
    // The installed catalogue is left as it was.
    EXPECT_EQ(PCDeviceXml::parse(readFile(PCDeviceXml::catalogPath()))->value("Version").toString(), "1.0.9");

    // The monitor runs again, as a new process; monitoring was stopped and
    // started, and reads the new catalogue.
    EXPECT_TRUE(pumpUntil([&] {
        const auto running = OBLProcesses::processesNamed(monitor);
        return running.size() == 1 && running.first() != before;
    }));
    EXPECT_GE(log.count("stopDeviceMonitoring isAppClosing[0]"), 1);
    EXPECT_TRUE(pumpUntil([&] { return devices->currentVersionOfDeviceFile() == "1.0.10"; }));

    // A second update keeps the first beside it.
    server.serveDocument("/device.xml", catalogueOfVersion("1.0.11"));
    server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\nTestFlag=0\n"
                                  "[Mac Device Config]\nNewestVersion=1.0.11\nSessionUpdateVersion=Config_Path\n"
                                  "[Config_Path]\n1.0.11=Config_1.0.10\n[Config_1.0.10]\nURL=" +
                                      server.baseURL().toUtf8() + "/config-link\n");
    manager.startCheck(infoAddress(server));
    EXPECT_EQ(PCDeviceXml::parse(readFile(overlay))->value("Version").toString(), "1.0.11");
    EXPECT_EQ(PCDeviceXml::parse(readFile(overlay + ".bak"))->value("Version").toString(), "1.0.10");
}

TEST_F(appUpdateManager, anEmptyOrUnreadableCatalogueChangesNothing)
{
    for (const QByteArray& body : {QByteArray(), QByteArray("<zeltosupportdevice><version>2.0</versi")}) {
        SCOPED_TRACE(body.toStdString());
        DCStubServer server;
        server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\nTestFlag=0\n"
                                      "[Mac Device Config]\nNewestVersion=2.0\nSessionUpdateVersion=P\n"
                                      "[P]\n2.0=C\n[C]\nURL=" +
                                          server.baseURL().toUtf8() + "/config-link\n");
        server.serveDocument("/config-link", server.baseURL().toUtf8() + "/device.xml");
        server.serveDocument("/device.xml", body);
        const qint64 before = OBLProcesses::launchDetached(monitor, {});
        ASSERT_TRUE(pumpUntil([&] { return PCDeviceMgr::isOBLMonitorLaunched(); }));

        DCLogCapture log;
        PCAPPUpdateManager manager;
        manager.setCurrentVersion("1.0");
        manager.startCheck(infoAddress(server));
        EXPECT_EQ(requestsFor(server, "/device.xml"), 1);
        EXPECT_EQ(log.count("download device.xml error"), 1);
        EXPECT_FALSE(QFileInfo::exists(PCDeviceXml::overlayCatalogPath()));
        EXPECT_EQ(OBLProcesses::processesNamed(monitor), QList<qint64>{before});
        EXPECT_EQ(log.count("stopDeviceMonitoring*"), 0);
        OBLProcesses::terminateAll(monitor, std::chrono::seconds(3));
    }
}

TEST_F(appUpdateManager, aPictureArchiveUnpacksUnderImageAndAnEntryOutsideIsRefused)
{
    struct Row
    {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> entries;
        bool unpacked;
    };
    const QList<Row> rows = {
        {"pictures", {{"7e01/", {}}, {"7e01/large/7e01.png", "large picture"}, {"7e01/small/7e01.png", "small"}}, true},
        {"an entry climbing out", {{"7e02/large/7e02.png", "fine"}, {"../escaped.png", "outside"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DCStubServer server;
        // TestFlag differs from the flag: no catalogue, but the pictures still come.
        server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\nTestFlag=1\n"
                                      "[Mac Device Config]\nNewestVersion=9.0\nSessionUpdateVersion=P\n[P]\n9.0=C\n"
                                      "[C]\nURL=" + server.baseURL().toUtf8() + "/config-link\n"
                                      "[Mac_Device_Image]\nNewestVersion=1.0.2\nURL= " +
                                          server.baseURL().toUtf8() + "/image-link \n");
        server.serveDocument("/image-link", server.baseURL().toUtf8() + "/images.zip\n");
        server.serveDocument("/images.zip", zipOf(row.entries, QDir(homePath()).filePath("made.zip")));

        DCLogCapture log;
        PCAPPUpdateManager manager;
        EXPECT_EQ(manager.deviceImageVersion(), "0.0.1") << "a first start";
        EXPECT_EQ(pictureVersionOnDisk(), "0.0.1");
        manager.setCurrentVersion("1.0");
        manager.startCheck(infoAddress(server));
        const QDir pictures(PCAPPUpdateManager::deviceSupportDir());
        if (row.unpacked) {
            ASSERT_TRUE(pumpUntil([&] { return manager.deviceImageVersion() == "1.0.2"; }));
            EXPECT_EQ(pictureVersionOnDisk(), "1.0.2");
            EXPECT_EQ(readFile(pictures.filePath("image/7e01/large/7e01.png")), "large picture");
            EXPECT_EQ(readFile(pictures.filePath("image/7e01/small/7e01.png")), "small");
        } else {
            const QString escaped = pictures.filePath("escaped.png");
            ASSERT_TRUE(pumpUntil([&] {
                return log.count("device image entry refused: ../escaped.png") == 1 || QFileInfo::exists(escaped);
            }));
            EXPECT_FALSE(QFileInfo::exists(escaped));
            EXPECT_FALSE(QFileInfo::exists(pictures.filePath("image/7e02/large/7e02.png")));
            EXPECT_EQ(pictureVersionOnDisk(), "0.0.1");
        }
        EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(pictures.filePath("temp.zip")); }));
        EXPECT_EQ(requestsFor(server, "/config-link"), 0);
        QDir(PCAPPUpdateManager::deviceSupportDir()).removeRecursively();
    }
}

// A picture version file left hostile: the manager starts, counts the
// pictures as the first version and writes that version over it.
TEST_F(appUpdateManager, aHostilePictureVersionCountsAsTheFirstVersion)
{
    const QString path = PCAPPUpdateManager::deviceSupportDir() + QStringLiteral("/info.plist");
    for (const hostile::HostileList& list : hostile::hostileLists({"DeviceImageVersion"})) {
        SCOPED_TRACE(list.name);
        QDir().mkpath(PCAPPUpdateManager::deviceSupportDir());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        PCAPPUpdateManager manager;
        const QString version = manager.deviceImageVersion();
        // A list that reads gives its text, U+0000 and all, which no
        // version outranks; every other is the first version again.
        if (version != QStringLiteral("A") + QChar(0) + u'B') {
            EXPECT_EQ(version, "0.0.1");
            EXPECT_EQ(pictureVersionOnDisk(), "0.0.1");
        }
    }
}

TEST_F(appUpdateManager, theSetupPackageComesThroughItsLinkWithProgressOnce)
{
    DCStubServer server;
    const QByteArray package(300 * 1024, 'p');
    server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=2.0.1\nTestFlag=0\n"
                                  "SessionUpdateVersion=Mac_Path\n[Mac_Path]\n1.0.0=Mac_v2.0.1_setup\n"
                                  "[Mac_v2.0.1_setup]\nName=setup_2.0.1_zelto.zip\nURL=" +
                                      server.baseURL().toUtf8() + "/setup-link\nByteSize=" +
                                      QByteArray::number(package.size()) + "\n");
    server.serveDocument("/setup-link", server.baseURL().toUtf8() + "/files/setup_2.0.1_zelto.zip\n");
    server.serveDocument("/files/setup_2.0.1_zelto.zip", package);

    RecordingUpdateDelegate recorder;
    PCAPPUpdateManager manager;
    manager.setDelegate(&recorder);
    manager.setCurrentVersion("1.0.0");
    manager.startCheck(infoAddress(server));
    ASSERT_EQ(recorder.events(), QStringList{"new 2.0.1"});

    manager.setUpdateStatus(PCAPPUpdateManager::StatusStart);
    ASSERT_TRUE(pumpUntil([&] { return recorder.events().contains("finish"); }));
    EXPECT_EQ(recorder.events(), QStringList({"new 2.0.1", "start", "finish"}));
    EXPECT_EQ(recorder.onMainThread(), 3) << "the check ran on the main thread here, the downloads report there";
    EXPECT_GE(recorder.progressCount(), 1);
    EXPECT_FLOAT_EQ(recorder.lastProgress(), 1.0f);
    EXPECT_FLOAT_EQ(manager.getAppDownloadProcess(), 100.0f);
    EXPECT_TRUE(manager.isDownloadComplete());
    EXPECT_EQ(manager.getUpdateStatus(), PCAPPUpdateManager::StatusIdle);
    EXPECT_EQ(manager.setupFilePath(), PCAPPUpdateManager::pathForDataFile("setup_2.0.1_zelto.zip"));
    EXPECT_EQ(readFile(manager.setupFilePath()), package);
    EXPECT_EQ(OBLUserDefaults::objectForKey("DOWNLOADED_UPDATE_VERSION").toString(), "2.0.1");

    // Downloaded already: nothing is fetched again.
    manager.startDownload();
    pumpUntil([] { return true; });
    EXPECT_EQ(requestsFor(server, "/setup-link"), 1);
    EXPECT_EQ(requestsFor(server, "/files/setup_2.0.1_zelto.zip"), 1);
    EXPECT_EQ(recorder.events().size(), 3);
}

TEST_F(appUpdateManager, theDownloadsOwnBoxesKeepTheVersionOnRemindLaterAndStaySilentInTheBackground)
{
    auto presenter = OBLScriptedPresenter::install();
    const QString finished = OBLLocalization::localizedString("LiveUpdate_downloaded_info").replace("%@", "Orbilo");
    ASSERT_TRUE(finished.contains("Orbilo"));
    PCAPPUpdateManager manager;
    manager.setCurrentVersion("1.0.0");
    PCSettings::setLastDownloadVersion("earlier");
    presenter->answer(finished, 1);
    manager.appFinishDownload();
    EXPECT_EQ(PCSettings::lastDownloadVersion(), "earlier");
    presenter->answer(finished, 0);
    manager.appFinishDownload();
    EXPECT_EQ(PCSettings::lastDownloadVersion(), "1.0.0");

    const OBLError failure(PCAPPUpdateManager::errorDomain, PCAPPUpdateManager::errorCode,
                           {{OBLError::localizedDescriptionKey, QStringLiteral("The download failed.")}});
    presenter->answer("The download failed.", 1);
    int boxes = 0;
    for (const bool background : {true, false}) {
        manager.setIsBackground(background);
        manager.appUpdateError(failure);
    }
    for (const auto& request : presenter->requests())
        boxes += request.key == "The download failed.";
    EXPECT_EQ(boxes, 1);
}

TEST_F(appUpdateManager, theBackgroundCheckLeavesTheCallerAndASecondCheckMeanwhileIsIgnored)
{
    DCStubServer server;
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool open = false;
    server.serveHandler("/info", [&](const DCStubRequest&) {
        std::unique_lock lock(gateLock);
        gateOpened.wait(lock, [&] { return open; });
        return DCStubReply::ok("[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\n");
    });
    RecordingUpdateDelegate recorder;
    PCAPPUpdateManager manager;
    manager.setDelegate(&recorder);
    manager.setCurrentVersion("1.0");
    // Returns while the server holds the answer.
    manager.startCheckInBackground(infoAddress(server));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(manager.isChecking());
    manager.startCheck(infoAddress(server));
    manager.startCheckInBackground(infoAddress(server));
    {
        const std::scoped_lock lock(gateLock);
        open = true;
    }
    gateOpened.notify_all();
    ASSERT_TRUE(pumpUntil([&] { return manager.isCheckComplete() && !manager.isChecking(); }));
    EXPECT_EQ(recorder.events(), QStringList{"latest 1.0"});
    EXPECT_EQ(recorder.onMainThread(), 0);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(appUpdateManager, theSynchronousFetchSendsItsHeadersAndTheBodysUtf8Length)
{
    DCStubServer server;
    server.serveDocument("/form", "answer");
    OBLError error;
    const auto body = PCHttpHelper::getHtml(server.baseURL() + "/form", QStringLiteral("name=caf\u00e9"),
                                            QStringLiteral("post"), true, QStringLiteral("https://ref.example/"),
                                            QStringLiteral("a=1"), &error);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, "answer");
    ASSERT_EQ(server.requests().size(), 1);
    const DCStubRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Length"), "10");
    EXPECT_EQ(request.body, QByteArray("name=caf\xc3\xa9"));
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0 (Macintosh;"));
    EXPECT_EQ(request.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(request.header("refer"), "https://ref.example/");
    EXPECT_EQ(request.header("cookie"), "a=1");
    // Refused before anything is sent: plain http to another host.
    EXPECT_FALSE(PCHttpHelper::getHtml("http://example.invalid/form", {}, "get", false, {}, {}, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

// The delegate's own check (the menu's and the launch's) keeps its manager:
// the picture download the check starts goes on after the check returns.
TEST_F(appUpdateManager, theDelegatesCheckLetsItsPictureDownloadFinish)
{
    DCStubServer server;
    server.serveDocument("/info", "[Zelto]\n[Zelto_New_Mac]\nNewestVersion=1.0\nTestFlag=1\n"
                                  "[Mac_Device_Image]\nNewestVersion=1.0.2\nURL=" +
                                      server.baseURL().toUtf8() + "/image-link\n");
    server.serveDocument("/image-link", server.baseURL().toUtf8() + "/images.zip\n");
    server.serveDocument("/images.zip",
                         zipOf({{"7e01/large/7e01.png", "large picture"}}, QDir(homePath()).filePath("made.zip")));
    OBLUserDefaults::setObject(QStringLiteral("OBLUpdateAddress"), server.baseURL() + QStringLiteral("/info"));
    {
        HubrixAppDelegate delegate;
        delegate.checkUpdate(true);
        ASSERT_TRUE(pumpUntil([] { return pictureVersionOnDisk() == QLatin1String("1.0.2"); }));
        EXPECT_EQ(readFile(PCAPPUpdateManager::deviceSupportDir() + "/image/7e01/large/7e01.png"), "large picture");
    }
    QDir(PCAPPUpdateManager::deviceSupportDir()).removeRecursively();
}
