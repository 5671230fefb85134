// The fake fastboot: the maker's fastboot build for the phones of the fake
// adb's state folder that are in fastboot or Tud mode. See FakeFastboot.md.
#include "PhoneFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fakeadb::KeyValues;

std::string g_state;

struct Phone
{
    std::string serial;
    KeyValues values;
    std::string path() const { return g_state + "/devices/" + serial; }
};

bool inBootloader(const KeyValues& values)
{
    const auto mode = values.find("mode");
    return mode != values.end() && (mode->second == "fastboot" || mode->second == "tud");
}

// The phones in fastboot or Tud mode, in serial order.
std::vector<Phone> phones()
{
    std::vector<Phone> found;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(g_state + "/devices", error)) {
        const std::string serial = file.path().filename().string();
        if (serial.empty() || serial[0] == '.' || serial.find(".tmp") != std::string::npos)
            continue;
        auto values = fakeadb::readExistingKeyValues(file.path().string());
        if (values && inBootloader(*values))
            found.push_back({serial, std::move(*values)});
    }
    std::sort(found.begin(), found.end(), [](const Phone& a, const Phone& b) { return a.serial < b.serial; });
    return found;
}

double timeScale()
{
    const char* text = std::getenv("FAKE_FASTBOOT_TIME_SCALE");
    if (!text || !*text)
        return 1.0;
    const double scale = std::atof(text);
    return scale >= 0 ? scale : 1.0;
}

void pause(long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(milliseconds * 1000 * timeScale())));
}

// Everything fastboot says goes to standard error, unbuffered.
void say(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void logCommand(const std::string& serial, const std::vector<std::string>& words)
{
    std::string line = serial + ":";
    for (const auto& word : words)
        line += " " + word;
    std::ofstream(g_state + "/fastboot.log", std::ios::app) << line << '\n';
}

// Waits, as fastboot does, until a phone (the one named) is there.
Phone waitForPhone(const std::string& serial)
{
    bool told = false;
    for (;;) {
        for (auto& phone : phones()) {
            if (serial.empty() || phone.serial == serial)
                return phone;
        }
        if (!told) {
            say(serial.empty() ? "< waiting for any device >\n" : "< waiting for " + serial + " >\n");
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void setMode(const Phone& phone, const std::string& mode)
{
    KeyValues values = phone.values;
    if (mode.empty())
        values.erase("mode");
    else
        values["mode"] = mode;
    fakeadb::writeKeyValues(phone.path(), values);
}

std::string finished()
{
    return "Finished. Total time: 0.001s\n";
}

std::optional<std::string> variable(const Phone& phone, const std::string& name)
{
    const auto own = phone.values.find("getvar." + name);
    if (own != phone.values.end())
        return own->second;
    if (name == "boot-mode")
        return phone.values.at("mode") == "tud" ? "TUD" : "FASTBOOT";
    const auto root = phone.values.find("root");
    if (root == phone.values.end() || root->second.empty())
        return name == "battery-status" ? std::optional<std::string>("good") : std::nullopt;
    const KeyValues properties = fakeadb::phoneProperties(root->second);
    const auto property = [&properties](std::initializer_list<const char*> names) -> std::optional<std::string> {
        for (const char* key : names) {
            const auto found = properties.find(key);
            if (found != properties.end() && !found->second.empty())
                return found->second;
        }
        return std::nullopt;
    };
    if (auto value = property({("fastboot." + name).c_str()}))
        return value;
    if (name == "mid")
        return property({"ro.boot.mid", "ro.mid"});
    if (name == "cid")
        return property({"ro.boot.cid", "ro.cid"});
    if (name == "version-bootloader")
        return property({"ro.bootloader"});
    // A charged phone unless its root says otherwise.
    if (name == "battery-status")
        return "good";
    return std::nullopt;
}

// Replays a transcript: "@MS TEXT" waits MS milliseconds first, "!wait MS"
// only waits, "!write TEXT" writes TEXT without a line end ("\n", "\r" and
// "\xHH" escapes), "!unplug" removes the phone's device file, "!exit N" sets the
// exit status; any other line is said as it stands.
int replay(const Phone& phone, const std::string& transcript)
{
    std::ifstream file(transcript);
    if (!file.is_open()) {
        say("fastboot: error: cannot read transcript '" + transcript + "'\n");
        return 1;
    }
    int status = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("@", 0) == 0) {
            const auto space = line.find(' ');
            pause(std::atol(line.substr(1, space).c_str()));
            say((space == std::string::npos ? std::string() : line.substr(space + 1)) + "\n");
        } else if (line.rfind("!wait ", 0) == 0) {
            pause(std::atol(line.substr(6).c_str()));
        } else if (line.rfind("!write ", 0) == 0) {
            std::string text;
            for (size_t i = 7; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'n' || line[i + 1] == 'r')) {
                    text += line[i + 1] == 'n' ? '\n' : '\r';
                    ++i;
                } else if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                    text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else {
                    text += line[i];
                }
            }
            say(text);
        } else if (line == "!unplug") {
            std::error_code ignored;
            fs::remove(phone.path(), ignored);
        } else if (line.rfind("!exit ", 0) == 0) {
            status = std::atoi(line.substr(6).c_str());
        } else {
            say(line + "\n");
        }
    }
    return status;
}

// After a flash that went through, the phone runs the firmware it was
// given: keys of its device file become properties of the phone root's
// build.prop ("flash.description" its ro.build.description, the firmware
// version the engine reads; "flash.version" its ro.product.version, the
// software number the phone's service reports).
void takeFirmware(const Phone& phone)
{
    static const std::pair<const char*, const char*> taken[] = {
        {"flash.description", "ro.build.description="},
        {"flash.version", "ro.product.version="},
    };
    const auto root = phone.values.find("root");
    if (root == phone.values.end())
        return;
    std::vector<std::string> properties;
    std::vector<std::string> replaced;
    for (const auto& [key, property] : taken) {
        if (const auto value = phone.values.find(key); value != phone.values.end()) {
            properties.push_back(property + value->second);
            replaced.push_back(property);
        }
    }
    if (properties.empty())
        return;
    const std::string path = root->second + "/system/build.prop";
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (std::none_of(replaced.begin(), replaced.end(),
                             [&](const std::string& property) { return line.rfind(property, 0) == 0; }))
                lines.push_back(line);
        }
    }
    lines.insert(lines.end(), properties.begin(), properties.end());
    const std::string written = path + ".flash";
    {
        std::ofstream out(written, std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        if (!out)
            return;
    }
    std::error_code ignored;
    fs::rename(written, path, ignored);
}

int flash(const Phone& phone, const std::string& image, bool resend)
{
    struct stat status{};
    if (::stat(image.c_str(), &status) != 0) {
        say("fastboot: error: cannot load '" + image + "': No such file or directory\n");
        return 1;
    }
    const auto chosen = phone.values.find(resend ? "flash.transcript.resend" : "flash.transcript");
    const auto common = phone.values.find("flash.transcript");
    if (chosen != phone.values.end() || common != phone.values.end()) {
        const int result = replay(phone, (chosen != phone.values.end() ? chosen : common)->second);
        if (result == 0)
            takeFirmware(phone);
        return result;
    }
    const long long kilobytes = (status.st_size + 1023) / 1024;
    say("sending 'zip' (" + std::to_string(kilobytes) + " KB)...\n");
    say("OKAY [  0.100s]\n");
    say("writing 'zip'...\n");
    say("OKAY [  0.200s]\n");
    say("zelto_fastboot finished. total time: 0.300s\n");
    takeFirmware(phone);
    return 0;
}

int usage()
{
    say("fastboot: usage: unknown command\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* state = std::getenv("FAKE_ADB_STATE");
    if (!state || !*state) {
        say("fake-fastboot: FAKE_ADB_STATE is not set\n");
        return 1;
    }
    g_state = state;
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string serial;
    bool resend = false;
    while (!words.empty() && (words[0] == "-s" || words[0] == "--force-resend")) {
        if (words[0] == "-s") {
            if (words.size() < 2)
                return usage();
            serial = words[1];
            words.erase(words.begin(), words.begin() + 2);
        } else {
            resend = true;
            words.erase(words.begin());
        }
    }
    if (words.empty())
        return usage();

    if (words[0] == "devices") {
        std::string out;
        for (const auto& phone : phones())
            out += phone.serial + "\tfastboot\n";
        // The device list is fastboot's one answer on standard output.
        std::fputs(out.c_str(), stdout);
        return 0;
    }

    const Phone phone = waitForPhone(serial);
    logCommand(phone.serial, std::vector<std::string>(argv + 1, argv + argc));
    const std::string& verb = words[0];
    if (verb == "getvar" && words.size() == 2) {
        if (const auto value = variable(phone, words[1])) {
            say(words[1] + ": " + *value + "\n" + finished());
            return 0;
        }
        // A variable the bootloader does not know: its refusal names it and
        // says "error", which is what the callers look for.
        say("getvar:" + words[1] + " FAILED (remote: 'error: variable not found')\n" + finished()
            + "fastboot: error: Command failed\n");
        return 1;
    }
    if (verb == "oem" && words.size() == 2 && (words[1] == "rebootTUD" || words[1] == "copyFotaBoot")) {
        if (words[1] == "rebootTUD")
            setMode(phone, "tud");
        say("                                                   OKAY [  0.001s]\n" + finished());
        return 0;
    }
    if (verb == "erase" && words.size() == 2) {
        say("Erasing '" + words[1] + "'                                    OKAY [  0.010s]\n" + finished());
        return 0;
    }
    if (verb == "flash" && words.size() == 3 && words[1] == "zip")
        return flash(phone, words[2], resend);
    if (verb == "reboot" && words.size() == 1) {
        setMode(phone, {});
        say("Rebooting                                          OKAY [  0.001s]\n" + finished());
        return 0;
    }
    return usage();
}
