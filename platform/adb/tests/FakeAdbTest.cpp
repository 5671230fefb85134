// The fake adb's own commands, driven through its client as a program, with
// emulated phones plugged through the state folder.
#include "FakeAdbHarness.h"
#include "ShellWords.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using fakeadb_test::FakeAdbHarness;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One HTTP/1.0 request over 127.0.0.1:port; the whole answer.
std::string httpGet(int port, const std::string& path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: phone\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        timeval wait{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, size_t(got));
    }
    ::close(fd);
    return answer;
}

// The same with a POST of the body.
std::string httpPost(int port, const std::string& path, const std::string& body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "POST " + path + " HTTP/1.0\r\nHost: phone\r\nContent-Length: "
                                    + std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        timeval wait{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, size_t(got));
    }
    ::close(fd);
    return answer;
}

bool processAlive(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == 0;
}

// The pid the daemon logged for a phone program ("tervane-host 1234 for SER").
pid_t loggedPid(const FakeAdbHarness& adb, const std::string& program)
{
    std::istringstream log(readFile(adb.stateFolder() + "/daemon.log"));
    std::string line;
    pid_t pid = -1;
    while (std::getline(log, line)) {
        if (line.rfind(program + " ", 0) == 0)
            pid = pid_t(std::stoi(line.substr(program.size() + 1)));
    }
    return pid;
}

// Waits until the daemon's log holds the line (a command it holds says so
// once it holds it); the limit only keeps a broken daemon from hanging the
// case.
bool loggedEventually(const FakeAdbHarness& adb, const std::string& line)
{
    for (int i = 0; i < 3000; ++i) {
        if (("\n" + readFile(adb.stateFolder() + "/daemon.log")).find("\n" + line + "\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Whether another program could take the port now (a plain bind, as an
// ephemeral pick does).
bool takenByAnother(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class FakeAdbTest : public testing::Test
{
protected:
    FakeAdbHarness adb;
};

} // namespace

TEST(ShellWordsTest, quotingAsShDoesWithoutRunningAnything)
{
    struct Case
    {
        std::string line;
        std::vector<std::string> words;
        std::string redirect;
    };
    const Case cases[] = {
        {"getprop sys.boot_completed", {"getprop", "sys.boot_completed"}, ""},
        {"echo -n 'a\"b$(id)'\\''c' > /data/x.dat", {"echo", "-n", "a\"b$(id)'c"}, "/data/x.dat"},
        {"echo \"x$(id)y\" `id` $HOME z", {"echo", "xy", "", "", "z"}, ""},
        {"echo \"q\\\"\\$w\" a\\ b", {"echo", "q\"$w", "a b"}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = fakeadb::parseShellLine(c.line, error);
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_EQ(parsed->words, c.words) << c.line;
        EXPECT_EQ(parsed->redirect, c.redirect) << c.line;
    }
    std::string error;
    EXPECT_FALSE(fakeadb::parseShellLine("echo 'open", error));
    EXPECT_FALSE(fakeadb::parseShellLine("echo x >", error));
}

TEST_F(FakeAdbTest, startsItsServerLikeDebianAndKillServerClosesThePort)
{
    // The port stays the harness's while no server listens on it: before
    // the first start and after kill-server.
    EXPECT_FALSE(takenByAnother(adb.port()));
    const auto first = adb.run({"-s", "SER", "get-state"});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.err, "* daemon not running; starting now at tcp:" + std::to_string(adb.port()) +
                             "\n* daemon started successfully\nerror: device 'SER' not found\n");
    EXPECT_TRUE(FakeAdbHarness::portOpen(adb.port()));
    EXPECT_EQ(adb.run({"start-server"}).err, "");

    const auto killed = adb.run({"kill-server"});
    EXPECT_EQ(killed.status, 0);
    EXPECT_FALSE(FakeAdbHarness::portOpen(adb.port()));
    const auto again = adb.run({"kill-server"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "cannot connect to daemon at tcp:" + std::to_string(adb.port()) + ": Connection refused\n");
    EXPECT_FALSE(takenByAnother(adb.port()));
    EXPECT_EQ(adb.run({"start-server"}).err, "* daemon not running; starting now at tcp:" +
                                                 std::to_string(adb.port()) + "\n* daemon started successfully\n");
}

TEST_F(FakeAdbTest, answersForAMissingOrUnusablePhoneAsDebianDoes)
{
    adb.run({"start-server"});
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    const Case missing[] = {
        {{"-s", "SER", "get-state"}, 1, "", "error: device 'SER' not found\n"},
        {{"-s", "SER", "shell", "getprop", "x"}, 1, "", "error: device 'SER' not found\n"},
        {{"-s", "SER", "forward", "tcp:12345", "tcp:7890"}, 1, "", "adb: error: device 'SER' not found\n"},
        {{"-s", "SER", "install", "-r", "/tmp/x.apk"},
         255,
         "Performing Push Install\nadb: error: failed to get feature set: device 'SER' not found\n",
         "error: device 'SER' not found\n"},
        {{"get-state"}, 1, "", "error: no devices/emulators found\n"},
        {{"-s", "SER", "install", "-r", "/etc/hostname"}, 1, "", "adb: need APK file on command line\n"},
    };
    for (const Case& c : missing) {
        const auto result = adb.run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.back();
        EXPECT_EQ(result.out, c.out) << c.arguments.back();
        EXPECT_EQ(result.err, c.err) << c.arguments.back();
    }
    const std::string root = adb.makePhoneRoot("phone");
    adb.plug("OFF", root, "fake-adb-off", "offline");
    adb.plug("UNA", root, "fake-adb-una", "unauthorized");
    EXPECT_EQ(adb.run({"-s", "OFF", "get-state"}).err, "error: device offline\n");
    const auto unauthorized = adb.run({"-s", "UNA", "shell", "getprop"});
    EXPECT_EQ(unauthorized.status, 1);
    EXPECT_EQ(unauthorized.err.rfind("error: device unauthorized.\n", 0), 0u);
    EXPECT_EQ(adb.run({"get-state"}).err, "error: more than one device/emulator\n");
}

TEST_F(FakeAdbTest, aHangingPhoneHoldsCommandsUntilItAnswers)
{
    // Each phone is changed only once the daemon says it holds the command,
    // so every answer below is the one a held command gets when let go.
    const std::string root = adb.makePhoneRoot("phone");
    adb.plug("HANG", root, "fake-adb-hang", "hang");
    auto waiting = std::async(std::launch::async, [&] { return adb.run({"-s", "HANG", "get-state"}); });
    EXPECT_TRUE(loggedEventually(adb, "holding get-state for HANG"));
    EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);
    auto waitForDevice = std::async(std::launch::async, [&] { return adb.run({"-s", "LATE", "wait-for-device"}); });
    adb.setState("HANG", "device");
    const auto answered = waiting.get();
    EXPECT_EQ(answered.status, 0);
    EXPECT_EQ(answered.out, "device\n");
    EXPECT_TRUE(loggedEventually(adb, "holding wait-for-device for LATE"));
    EXPECT_EQ(waitForDevice.wait_for(0s), std::future_status::timeout);
    adb.plug("LATE", root, "fake-adb-late");
    EXPECT_EQ(waitForDevice.get().status, 0);

    // Only the commands the device file names hang; unplugging answers them
    // as for a phone that was never there.
    adb.plug("PART", root, "fake-adb-part", "device", {{"hang.commands", "get-state forward"}});
    auto held = std::async(std::launch::async, [&] { return adb.run({"-s", "PART", "get-state"}); });
    EXPECT_TRUE(loggedEventually(adb, "holding get-state for PART"));
    EXPECT_EQ(adb.run({"-s", "PART", "get-serialno"}).out, "PART\n");
    EXPECT_EQ(held.wait_for(0s), std::future_status::timeout);
    adb.unplug("PART");
    const auto gone = held.get();
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.out, "");
    EXPECT_EQ(gone.err, "error: device 'PART' not found\n");
}

TEST_F(FakeAdbTest, shellReadsPropertiesAndFilesOfThePhoneRootOnly)
{
    const std::string root = adb.makePhoneRoot("phone", {{"ro.build.type.os", "ruv"}});
    adb.plug("SER", root, "fake-adb-shell");
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "getprop", "ro.build.type.os"}).out, "ruv\n");
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "getprop sys.boot_completed"}).out, "1\n");
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "getprop", "no.such.property"}).out, "\n");

    std::string big;
    for (int i = 0; big.size() < 100 * 1024; ++i)
        big += "line " + std::to_string(i) + "\n";
    writeFile(root + "/storage/emulated/0/big.txt", big);
    const auto cat = adb.run({"-s", "SER", "shell", "cat", "/sdcard/big.txt"});
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, big);
    writeFile(adb.folder() + "/outside.txt", "secret");
    const auto escape = adb.run({"-s", "SER", "shell", "cat", "/../outside.txt"});
    EXPECT_NE(escape.out, "secret");
    EXPECT_EQ(escape.status, 1);
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "ls"}).status, 127);

    const std::string hostName = "a\"b$(id)'c";
    const auto echo = adb.run({"-s", "SER", "shell",
                               "echo -n 'a\"b$(id)'\\''c' > /data/data/com.zelto.syncagent/app_config/config.dat"});
    EXPECT_EQ(echo.status, 0);
    EXPECT_EQ(readFile(root + "/data/data/com.zelto.syncagent/app_config/config.dat"), hostName);
}

TEST_F(FakeAdbTest, packagesInstallIntoThePhoneRootWithScriptedFailures)
{
    const std::string root = adb.makePhoneRoot("phone");
    adb.plug("SER", root, "fake-adb-pm");
    adb.run({"start-server"});
    const auto missing = adb.run({"-s", "SER", "shell", "pm", "path", "RuvZeltoSync"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out + missing.err, "");

    writeFile(adb.folder() + "/debug.apk", "package=RuvZeltoSync\nversionName=2.1.0\nversionCode=2001000\ncertificate=debug\n");
    writeFile(adb.folder() + "/release.apk", "package=RuvZeltoSync\nversionName=2.1.1\ncertificate=release\n");
    const auto installed = adb.run({"-s", "SER", "install", "-r", adb.folder() + "/debug.apk"});
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.out, "Performing Streamed Install\nSuccess\n");
    const std::string packages = readFile(root + "/data/system/packages.prop");
    EXPECT_NE(packages.find("RuvZeltoSync.versionName=2.1.0\n"), std::string::npos);
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "pm path RuvZeltoSync"}).out,
              "package:/data/app/RuvZeltoSync-1/base.apk\n");

    const auto mismatch = adb.run({"-s", "SER", "install", "-r", adb.folder() + "/release.apk"});
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_NE(mismatch.err.find("Failure [INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES"), std::string::npos);

    adb.plug("SER", root, "fake-adb-pm", "device", {{"install.failure", "INSTALL_FAILED_INSUFFICIENT_STORAGE"}});
    const auto scripted = adb.run({"-s", "SER", "install", "-r", adb.folder() + "/debug.apk"});
    EXPECT_EQ(scripted.status, 1);
    EXPECT_EQ(scripted.err, "adb: failed to install " + adb.folder() +
                                "/debug.apk: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n");
}

TEST_F(FakeAdbTest, startserviceRunsTheHostAndForwardsReachItUntilUnplugged)
{
    const std::string root = adb.makePhoneRoot("phone");
    const std::string socket = "fake-adb-host-" + std::to_string(::getpid());
    adb.plug("SER", root, socket);
    const std::string start = "am startservice -a com.pavex.ruv.pavexconnect.START_SERVER";
    EXPECT_EQ(adb.run({"-s", "SER", "shell", start}).out,
              "Starting service: Intent { act=com.pavex.ruv.pavexconnect.START_SERVER }\n"
              "Error: Not found; no service started.\n");
    writeFile(root + "/data/system/packages.prop", "RuvZeltoSync.versionName=2.1.0\n");
    EXPECT_EQ(adb.run({"-s", "SER", "shell", start}).out,
              "Starting service: Intent { act=com.pavex.ruv.pavexconnect.START_SERVER }\n");
    const pid_t host = loggedPid(adb, "tervane-host");
    ASSERT_TRUE(processAlive(host));

    const int local = FakeAdbHarness::freePort();
    const auto forward =
        adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(local), "localabstract:pavex_sync_ruv_server"});
    EXPECT_EQ(forward.status, 0) << forward.err;
    EXPECT_NE(httpGet(local, "/PlatformService/getApkVersion").find("2.1.0"), std::string::npos);
    EXPECT_EQ(adb.run({"forward", "--list"}).out,
              "SER tcp:" + std::to_string(local) + " localabstract:pavex_sync_ruv_server\n");

    // A port some other program holds.
    const int busy = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(busy, 1);
    socklen_t length = sizeof address;
    ::getsockname(busy, reinterpret_cast<sockaddr*>(&address), &length);
    const auto taken = adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(ntohs(address.sin_port)), "tcp:7890"});
    ::close(busy);
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.err, "adb: error: cannot bind listener: Address already in use\n");

    const auto automount = adb.run({"-s", "SER", "shell", "am broadcast -a com.zelto.action.usb.automount --ei Enable 1"});
    EXPECT_EQ(automount.out, "Broadcasting: Intent { act=com.zelto.action.usb.automount flg=0x400000 (has extras) }\n"
                             "Broadcast completed: result=0\n");

    adb.unplug("SER");
    for (int i = 0; i < 500 && (processAlive(host) || FakeAdbHarness::portOpen(local)); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(processAlive(host));
    EXPECT_FALSE(FakeAdbHarness::portOpen(local));
}

TEST_F(FakeAdbTest, phoneTcpPortsAreAbstractSocketsAndTheSyncToolComesAndGoesWithThePhone)
{
    const std::string root = adb.makePhoneRoot("phone");
    const std::string socket = "fake-adb-sync-" + std::to_string(::getpid());
    // A sync tool that echoes on its 7890 socket and notes its arguments.
    const std::string tool = adb.folder() + "/sync-tool";
    writeFile(tool, "#!/usr/bin/env python3\n"
                    "import socket, sys\n"
                    "open(sys.argv[0] + '.args', 'w').write(' '.join(sys.argv[1:]))\n"
                    "s = socket.socket(socket.AF_UNIX); s.bind('\\0' + sys.argv[4] + '.tcp7890'); s.listen(4)\n"
                    "while True:\n"
                    "    c, _ = s.accept(); c.sendall(c.recv(100)); c.close()\n");
    fs::permissions(tool, fs::perms::owner_all);
    ::setenv("FAKE_ADB_SYNCTOOL", tool.c_str(), 1);
    adb.plug("SER", root, socket);
    const auto broadcast =
        adb.run({"-s", "SER", "shell", "am", "broadcast", "-a", "com.zelto.intent.action.START_PAVEXSYNCTOOL"});
    ::unsetenv("FAKE_ADB_SYNCTOOL");
    EXPECT_EQ(broadcast.out, "Broadcasting: Intent { act=com.zelto.intent.action.START_PAVEXSYNCTOOL flg=0x400000 }\n"
                             "Broadcast completed: result=0\n");
    EXPECT_EQ(readFile(tool + ".args"), "--phone-root " + root + " --socket " + socket);
    const pid_t syncTool = loggedPid(adb, "fake-synctool");
    ASSERT_TRUE(processAlive(syncTool));

    const int local = FakeAdbHarness::freePort();
    ASSERT_EQ(adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(local), "tcp:7890"}).status, 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(local));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::send(fd, "AT+CGSN", 7, MSG_NOSIGNAL);
    char echo[16] = {};
    EXPECT_EQ(::recv(fd, echo, sizeof echo, MSG_WAITALL), 7);
    EXPECT_EQ(std::string(echo), "AT+CGSN");
    ::close(fd);

    EXPECT_EQ(adb.run({"-s", "SER", "forward", "--remove", "tcp:" + std::to_string(local)}).status, 0);
    EXPECT_FALSE(FakeAdbHarness::portOpen(local));
    EXPECT_EQ(adb.run({"-s", "SER", "forward", "--remove", "tcp:" + std::to_string(local)}).err,
              "adb: error: listener 'tcp:" + std::to_string(local) + "' not found\n");

    adb.unplug("SER");
    for (int i = 0; i < 500 && processAlive(syncTool); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(processAlive(syncTool));
}

// A device file naming a phone root that is not there: the fake makes a
// fresh one, as tervane-host would, before the install writes into it, so
// the host takes it. The forward to the service carries the Android
// application's front: its own calls answered, the rest from the host.
TEST_F(FakeAdbTest, aMissingPhoneRootIsMadeFreshAndTheServiceForwardCarriesTheApplicationsFront)
{
    const std::string root = adb.folder() + "/new-phone";
    const std::string socket = "fake-adb-fresh-" + std::to_string(::getpid());
    adb.plug("SER", root, socket);
    writeFile(adb.folder() + "/app.apk", "package=com.pavex.android.zelto.sync\nversionName=1.9.0.0\n");
    const auto installed = adb.run({"-s", "SER", "install", "-r", adb.folder() + "/app.apk"});
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_TRUE(fs::exists(root + "/zuza-phone-root"));
    EXPECT_NE(readFile(root + "/data/system/packages.prop").find("RuvZeltoSync.versionName=1.9.0.0"), std::string::npos);
    EXPECT_NE(readFile(adb.stateFolder() + "/daemon.log").find("made a fresh phone root " + root + " for SER"),
              std::string::npos);
    EXPECT_EQ(adb.run({"-s", "SER", "shell", "am startservice -a com.pavex.android.pavexconnect.INIT_SERVICE"}).out,
              "Starting service: Intent { act=com.pavex.android.pavexconnect.INIT_SERVICE }\n");
    ASSERT_TRUE(processAlive(loggedPid(adb, "tervane-host")));

    const int local = FakeAdbHarness::freePort();
    ASSERT_EQ(adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(local), "localabstract:pavexsyncupserver"}).status,
              0);
    EXPECT_NE(httpGet(local, "/PlatformService/getApkVersion").find("1.9.0.0"), std::string::npos);
    EXPECT_NE(httpGet(local, "/DiverseService/isScreenLocked").find(">false</ScreenLockedState>"), std::string::npos);
    // No USB disk to hand over: the switch is refused, and said so.
    const std::string refused = httpGet(local, "/DiverseService/setUsbMassStorageEnabled?enabled=true");
    EXPECT_EQ(refused.substr(refused.size() - 7), "\r\nfalse") << refused;
    const std::string released = httpGet(local, "/DiverseService/setUsbMassStorageEnabled?enabled=false");
    EXPECT_EQ(released.substr(released.size() - 6), "\r\ntrue") << released;
    EXPECT_NE(readFile(adb.stateFolder() + "/daemon.log").find("refused mass storage"), std::string::npos);
    // Files of the volumes only, the aliases applied.
    writeFile(root + "/storage/emulated/0/Music/a b.mp3", "song");
    const std::string song = httpGet(local, "/FileService/getFileAttibutes?path=/sdcard/Music/a%20b.mp3");
    EXPECT_NE(song.find("<isExists>true</isExists><isFile>true</isFile>"), std::string::npos) << song;
    EXPECT_NE(song.find("<length>4</length>"), std::string::npos) << song;
    for (const char* outside : {"/data/system/packages.prop", "/storage/../data/system/packages.prop"})
        EXPECT_NE(httpGet(local, std::string("/FileService/getFileAttibutes?path=") + outside)
                      .find("<isExists>false</isExists>"),
                  std::string::npos)
            << outside;
    EXPECT_NE(httpGet(local, "/MediaService/queryMediaAudiosInPlainText").find("\tMusic\t<unknown>\ta+b\t"),
              std::string::npos);
    // A song the phone's media store holds is listed as the store has it:
    // its id, album, artist, title and duration (the store names it by the
    // phone's alias of the volume).
    writeFile(root + "/storage/emulated/0/Music/01 Tagged.mp3", "tagged song");
    {
        sqlite3* db = nullptr;
        fs::create_directories(root + "/data/databases/media");
        ASSERT_EQ(sqlite3_open((root + "/data/databases/media/external.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS files (_id INTEGER PRIMARY KEY AUTOINCREMENT, _data TEXT "
                               "UNIQUE, media_type INTEGER, title TEXT, artist TEXT, album TEXT, duration INTEGER);"
                               "CREATE VIEW IF NOT EXISTS audio AS SELECT * FROM files WHERE media_type = 2;"
                               "INSERT INTO files (_id, _data, media_type, title, artist, album, duration) VALUES "
                               "(41, '/sdcard/Music/01 Tagged.mp3', 2, 'Tagged Song', 'The Band', 'The Album', 61000);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const std::string audios = httpGet(local, "/MediaService/queryMediaAudiosInPlainText");
    EXPECT_NE(audios.find("\n41\tThe Album\tThe Band\tTagged+Song\t61000\n"), std::string::npos) << audios;
    // A song the store holds below a hidden folder (sent from a library in
    // one) is listed in both lists, by its id; a row whose file is gone is
    // not.
    writeFile(root + "/storage/emulated/0/mobile/music/home/.demo/Sent.mp3", "sent song");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((root + "/data/databases/media/external.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO files (_id, _data, media_type, title, artist, album, duration) VALUES "
                               "(42, '/storage/emulated/0/mobile/music/home/.demo/Sent.mp3', 2, 'Sent', 'A', 'B', 5000),"
                               "(43, '/storage/emulated/0/Music/Gone.mp3', 2, 'Gone', 'A', 'B', 5000);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const std::string withHidden = httpGet(local, "/MediaService/queryMediaAudiosInPlainText");
    EXPECT_NE(withHidden.find("\n42\tB\tA\tSent\t5000\n"), std::string::npos) << withHidden;
    EXPECT_EQ(withHidden.find("\n43\t"), std::string::npos) << withHidden;
    const std::string music = httpPost(local, "/MediaService/queryMediaFilesInPlainText", "media_type=2");
    EXPECT_NE(music.find("\n42\t"), std::string::npos) << music;
    EXPECT_NE(music.find("\tSent.mp3\t/storage/emulated/0/mobile/music/home/.demo/Sent.mp3\n"),
              std::string::npos)
        << music;
    EXPECT_EQ(music.find("\n43\t"), std::string::npos) << music;

    // What the device file scripts reaches the forwards made after it: a
    // locked screen, and calls the application fails.
    adb.plug("SER", root, socket, "device",
             {{"screen.locked", "yes"},
              {"service.failure", "DiverseService/getRootDeviceInfo PlatformService/getApkVersion"}});
    const int scripted = FakeAdbHarness::freePort();
    ASSERT_EQ(adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(scripted), "localabstract:pavexsyncupserver"})
                  .status,
              0);
    EXPECT_NE(httpGet(scripted, "/DiverseService/isScreenLocked").find(">true</ScreenLockedState>"), std::string::npos);
    for (const char* failing : {"/DiverseService/getRootDeviceInfo", "/PlatformService/getApkVersion"})
        EXPECT_EQ(httpGet(scripted, failing).rfind("HTTP/1.1 500 ", 0), 0u) << failing;
    EXPECT_NE(readFile(adb.stateFolder() + "/daemon.log")
                  .find("failed PlatformService/getApkVersion as its device file asks (SER)"),
              std::string::npos);
    EXPECT_NE(httpGet(local, "/DiverseService/isScreenLocked").find(">false</ScreenLockedState>"), std::string::npos);
    adb.unplug("SER");
}

// The application's own answers that the desktop's set-up asks: the
// packages installed (the browser among them, or not) and the SIM slots.
TEST_F(FakeAdbTest, theApplicationsFrontListsThePhonesPackagesAndSimSlots)
{
    const std::string root = adb.folder() + "/listed-phone";
    const std::string socket = "fake-adb-listed-" + std::to_string(::getpid());
    adb.plug("SER", root, socket);
    writeFile(adb.folder() + "/app.apk", "package=com.pavex.android.zelto.sync\nversionName=1.9.0.0\n");
    ASSERT_EQ(adb.run({"-s", "SER", "install", "-r", adb.folder() + "/app.apk"}).status, 0);
    ASSERT_EQ(adb.run({"-s", "SER", "shell", "am startservice -a com.pavex.android.pavexconnect.INIT_SERVICE"}).status, 0);
    const int local = FakeAdbHarness::freePort();
    ASSERT_EQ(adb.run({"-s", "SER", "forward", "tcp:" + std::to_string(local), "localabstract:pavexsyncupserver"}).status,
              0);

    const struct
    {
        const char* name;
        std::string packages;
        std::string telephony;
        std::vector<std::string> listed;
        bool browser;
        std::string sims;
    } cases[] = {
        {"without a browser", "", "", {"<flags>0</flags><packageName>com.pavex.android.zelto.sync</packageName>"}, false,
         ">1</NumOfSimCard>"},
        {"with the system's browser, two SIM slots",
         "com.zelto.veldra.browser.versionName=5.1\ncom.zelto.veldra.browser.system=1\n", "sim.count=2\n",
         {"<flags>1</flags><packageName>com.zelto.veldra.browser</packageName>",
          "<flags>0</flags><packageName>com.pavex.android.zelto.sync</packageName>"},
         true, ">2</NumOfSimCard>"},
    };
    const std::string installed = readFile(root + "/data/system/packages.prop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(root + "/data/system/packages.prop", installed + c.packages);
        writeFile(root + "/data/telephony/telephony.prop", c.telephony);
        const std::string apps = httpGet(local, "/AppService/getBasicAppInfos");
        EXPECT_EQ(apps.rfind("HTTP/1.1 200 ", 0), 0u) << apps;
        for (const std::string& entry : c.listed)
            EXPECT_NE(apps.find(entry), std::string::npos) << apps;
        EXPECT_EQ(apps.find("com.zelto.veldra.browser") != std::string::npos, c.browser) << apps;
        // The version entries of the phone's own programs are not packages.
        EXPECT_EQ(apps.find("RuvZeltoSync"), std::string::npos) << apps;
        EXPECT_NE(httpGet(local, "/PlatformService/getNumOfSimCard").find(c.sims), std::string::npos);
    }
    adb.unplug("SER");
}
