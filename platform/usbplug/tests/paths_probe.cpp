// Run by the test on the mocked bus: one thread opens a pipe that has no
// writer yet, and stays in that call; the main thread then asks about a file
// elsewhere and about the mocked bus, and says whether its own call came back
// while the other's still waited. The writer comes only after that (or after
// a minute, should the main thread's call never come back, so that the probe
// ends either way). The probe's own look-ups go to the kernel directly, past
// any preloaded library.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

int openDirectly(const char* path, int flags)
{
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags));
}

// The thread is inside open(2) once the kernel says so.
bool waitsInOpen(pid_t thread)
{
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    const int fd = openDirectly(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char text[32] = {};
    (void)::syscall(SYS_read, fd, text, sizeof text - 1);
    ::syscall(SYS_close, fd);
    const long number = std::strtol(text, nullptr, 10);
    return number == SYS_open || number == SYS_openat;
}

void release(const char* pipePath)
{
    const int writer = openDirectly(pipePath, O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::syscall(SYS_close, writer);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* pipePath = argv[1];
    const char* elsewhere = argv[2];
    std::atomic<pid_t> opener{0};
    std::atomic<bool> opened{false};
    std::thread reader([&] {
        opener.store(::gettid());
        const int fd = ::open(pipePath, O_RDONLY);
        opened.store(true);
        if (fd >= 0)
            ::close(fd);
    });
    while (opener.load() == 0 || !waitsInOpen(opener.load()))
        std::this_thread::yield();
    std::mutex mutex;
    std::condition_variable told;
    bool answered = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        told.wait_for(lock, std::chrono::minutes(1), [&] { return answered; });
        release(pipePath);
    });
    struct stat status = {};
    const bool found = ::stat(elsewhere, &status) == 0;
    const bool otherStillWaited = !opened.load();
    {
        const std::scoped_lock lock(mutex);
        answered = true;
    }
    told.notify_all();
    int devices = 0;
    if (DIR* bus = ::opendir("/sys/bus/usb/devices")) {
        while (const dirent* entry = ::readdir(bus))
            devices += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
        ::closedir(bus);
    }
    release(pipePath);
    guard.join();
    reader.join();
    std::printf("found %d while-waiting %d devices %d\n", found ? 1 : 0, otherStillWaited ? 1 : 0, devices);
    return 0;
}
