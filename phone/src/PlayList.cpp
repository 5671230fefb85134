#include "PlayList.h"

#include "RuvLog.h"
#include "data_binding/TextConversions.h"

#include <algorithm>
#include <set>

namespace com_pavex_ruv {

bool isUnknownPcId(const std::string& pcId)
{
    if (pcId.empty())
        return true;
    int value = 0;
    return parseInt(pcId, value) && value < 0;
}

PlayList::PlayList(const long long& id, const std::string& name, const long long& lastModified, bool deep,
                   const std::string& pcId, bool deleted)
    : id(id), name(name), lastModified(lastModified), deep(deep), pcId(pcId), deleted(deleted)
{
}

std::vector<PlayListItem> PlayList::getExclusiveItems(const std::vector<PlayListItem>& others) const
{
    std::set<std::string> paths;
    for (const PlayListItem& item : others)
        paths.insert(item.getPath());
    std::vector<PlayListItem> shared;
    for (const PlayListItem& item : items) {
        if (paths.count(item.getPath()) != 0)
            shared.push_back(item);
    }
    return shared;
}

std::string PlayList::toString() const
{
    return "PlayList " + longLongToString(id) + ": '" + name + "' pcid: " + pcId + " with " +
           uintToString(static_cast<unsigned>(items.size())) + " items changed at " +
           longLongToString(lastModified) + " deleted: " + (deleted ? "yes" : "no") + " deep:" +
           (deep ? "yes" : "no");
}

bool PlayList::compareContentImpl(const PlayList& other) const
{
    if (name != other.name) {
        RUV_LOG(4, "the names are different");
        return false;
    }
    return items == other.items;
}

bool PlayList::operator==(const PlayList& other) const
{
    const bool knownId = id > 0;
    const bool otherKnownId = other.id > 0;
    if (knownId != otherKnownId || (knownId && id != other.id))
        return false;
    const bool knownPcId = !isUnknownPcId(pcId);
    const bool otherKnownPcId = !isUnknownPcId(other.pcId);
    if (knownPcId != otherKnownPcId || (knownPcId && pcId != other.pcId))
        return false;
    if (!deep || !other.deep) {
        RUV_LOG(4, "We cannot compare the non deep playlists");
        return false;
    }
    return compareContentImpl(other);
}

bool PlayList::operator<(const PlayList& other) const
{
    if (id != other.id)
        return id < other.id;
    if (!deep)
        return false;
    if (name != other.name)
        return name < other.name;
    return std::lexicographical_compare(items.begin(), items.end(), other.items.begin(), other.items.end());
}

} // namespace com_pavex_ruv
