#pragma once
// A playlist as both playlist stores (the playlist files and the media
// store) and the synchronisation between them see it.
#include "PlayListItem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace com_pavex_ruv {

// True for an empty PC id and for one that starts with a negative number:
// the file store writes such temporary ids for playlists the desktop does
// not know yet.
bool isUnknownPcId(const std::string& pcId);

class PlayList {
public:
    // lastModified markers; every other value is milliseconds since 1970.
    static constexpr int32_t LMT_UNKNOWN = 0;
    static constexpr int32_t LMT_CHANGED_BY_PC = -1;

    PlayList(const long long& id, const std::string& name, const long long& lastModified, bool deep,
             const std::string& pcId, bool deleted);
    PlayList(const PlayList& other) = default;
    PlayList(PlayList&& other) noexcept = default;
    PlayList& operator=(const PlayList& other) = default;
    PlayList& operator=(PlayList&& other) noexcept = default;
    virtual ~PlayList() = default;

    long long& getId() { return id; }
    const long long& getId() const { return id; }
    void setId(const long long& value) { id = value; }
    std::string& getName() { return name; }
    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    long long& getLastModified() { return lastModified; }
    const long long& getLastModified() const { return lastModified; }
    void setLastModified(const long long& value) { lastModified = value; }
    std::string& getPCId() { return pcId; }
    const std::string& getPCId() const { return pcId; }
    void setPCId(const std::string& value) { pcId = value; }

    bool isDeep() const { return deep; }
    void markDeep() { deep = true; }
    bool isDeleted() const { return deleted; }
    void markDeleted(bool value) { deleted = value; }
    // Set by a store that wrote the playlist without some of its items for a
    // reason that may pass (the media scanner did not answer in time): the
    // synchronisation then leaves the source's change mark in place, so the
    // next pass tries again. Takes no part in equality or order.
    bool isWriteIncomplete() const { return writeIncomplete; }
    void markWriteIncomplete(bool value) { writeIncomplete = value; }

    void addItem(const long long& itemId, const std::string& path) { items.emplace_back(itemId, path); }
    void addItem(long long itemId, std::string&& path) { items.emplace_back(itemId, std::move(path)); }
    std::vector<PlayListItem>& getItems() { return items; }
    const std::vector<PlayListItem>& getItems() const { return items; }

    // The own items (in own order, repetitions kept) whose paths the given
    // list also holds.
    std::vector<PlayListItem> getExclusiveItems(const std::vector<PlayListItem>& others) const;

    std::string toString() const;

    // Names and item paths in order; both playlists must be deep.
    bool compareContentImpl(const PlayList& other) const;
    bool operator==(const PlayList& other) const;
    bool operator!=(const PlayList& other) const { return !(*this == other); }
    bool operator<(const PlayList& other) const;

private:
    long long id;
    std::string name;
    long long lastModified;
    bool deep;
    std::string pcId;
    bool deleted;
    std::vector<PlayListItem> items;
    bool writeIncomplete = false;
};

} // namespace com_pavex_ruv
