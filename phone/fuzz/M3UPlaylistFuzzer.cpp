// A playlist file of the phone's playlist folder as the desktop (or another
// program) may have written it: the first line of the input is the file's
// name, the rest its text. The file is read alone, and the folder is read
// whole, as a playlist sync reads it.
#include "PlayList.h"
#include "PlayListAccessorM3u.h"

#include <zuza/storage/File.h>
#include <zuza/system/PhoneRoot.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const std::string kFolder = "/sdcard/_pavex_sync/__playlists";

struct Phone
{
    std::string root;
    Phone()
    {
        std::string pattern = (fs::temp_directory_path() / "m3u-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        std::string error;
        if (!zuza::system::PhoneRoot::open(root, error))
            std::abort();
        for (const char* song : {"/sdcard/Music/a.mp3", "/sdcard/Music/b.m4a"})
            write(song, "ID3");
    }
    ~Phone()
    {
        zuza::system::PhoneRoot::close();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static std::string host(const std::string& phonePath)
    {
        std::string path;
        if (!zuza::system::PhoneRoot::resolve(phonePath, path))
            std::abort();
        return path;
    }
    static void write(const std::string& phonePath, const std::string& content)
    {
        const std::string path = host(phonePath);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Phone phone;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    std::string name = newline == std::string::npos ? input : input.substr(0, newline);
    const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    // A name is one step of the folder.
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    if (name.empty() || name == "." || name == ".." || name.size() > 200)
        name = "(1)_20240101_101010_[host].u3n";

    std::error_code ignored;
    fs::remove_all(Phone::host(kFolder), ignored);
    Phone::write(kFolder + "/" + name, text);
    com_pavex_ruv::PlayListAccessorM3u store{zuza::storage::File(kFolder)};
    com_pavex_ruv::PlayList playlist(5, "", 0, false, "7", false);
    zuza::storage::File file(kFolder + "/" + name);
    store.readFromFile(playlist, file);
    store.readPlayLists(true);
    return 0;
}
