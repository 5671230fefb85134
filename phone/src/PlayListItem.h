#pragma once
// One entry of a playlist: the audio file's media-store id and its path.
// Entries are the same entry when their paths are; the id is only carried.
#include <string>
#include <utility>

namespace com_pavex_ruv {

class PlayListItem {
public:
    PlayListItem(const long long& id, const std::string& path) : id(id), path(path) {}
    PlayListItem(long long id, std::string&& path) : id(id), path(std::move(path)) {}
    PlayListItem(const PlayListItem& other) = default;
    PlayListItem(PlayListItem&& other) noexcept = default;
    PlayListItem& operator=(const PlayListItem& other) = default;
    PlayListItem& operator=(PlayListItem&& other) noexcept = default;
    virtual ~PlayListItem() = default;

    long long& getId() { return id; }
    const long long& getId() const { return id; }
    void setId(const long long& value) { id = value; }
    std::string& getPath() { return path; }
    const std::string& getPath() const { return path; }

    bool operator<(const PlayListItem& other) const { return path < other.path; }
    bool operator==(const PlayListItem& other) const { return path == other.path; }

private:
    long long id;
    std::string path;
};

} // namespace com_pavex_ruv
