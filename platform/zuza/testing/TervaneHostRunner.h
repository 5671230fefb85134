#pragma once
// A served phone for tests outside the phone library: a tervane-host child
// process on a temporary phone root of its own, with a socket name of its
// own and its TCP bridge on a free loopback port. The phone root is made and
// seeded through the zuza stand-in before the host starts; stop() checks that
// the host ends in order (exit code 0).
#include "TervaneHostChild.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zuza_test {

class TervaneHostRunner : private TervaneHostChild
{
public:
    explicit TervaneHostRunner(std::vector<std::string> extraArguments = {});
    TervaneHostRunner(const TervaneHostRunner&) = delete;
    TervaneHostRunner& operator=(const TervaneHostRunner&) = delete;

    // Before start(): opens the phone root through the zuza stand-in (a new
    // root gets its default layout), runs the seeding with it open (any zuza
    // call: files through PhoneRoot::resolve, providers through the content
    // resolver), and closes it again. False, with the reason, when the root
    // cannot be opened or the seeding says so.
    bool seed(const std::function<bool()>& seeding = {}, std::string* error = nullptr);
    // Writes a file at a phone path ("/sdcard/Music/a.mp3"), folders made.
    bool writePhoneFile(const std::string& phonePath, const std::string& bytes);
    // The host path of a phone path, whether or not the host runs.
    std::string hostPath(const std::string& phonePath) const;

    // Seeds the default layout when seed() was not called, starts the host
    // and waits until it serves; false when it ended or did not come up.
    bool start();
    // The bridge's port and the service's base URL ("http://127.0.0.1:N").
    int port() const { return bridgePort; }
    std::string baseURL() const;
    using TervaneHostChild::phoneRoot;
    using TervaneHostChild::pid;
    using TervaneHostChild::socketName;

    // One command of the host's control channel and its answer line.
    using TervaneHostChild::control;
    // Asks the host to stop (SIGTERM) and waits for it; its exit code, empty
    // when it did not end in time.
    std::optional<int> stop();
    // What the host logged (its standard error) and said (standard output).
    using TervaneHostChild::log;
    using TervaneHostChild::outputLines;
    // VmHWM of the host in kilobytes.
    long peakKilobytes() const;

    // The longest wait for the host (longer under a sanitizer).
    static int patienceSeconds();

private:
    bool seeded = false;
    int bridgePort = 0;
};

} // namespace zuza_test
