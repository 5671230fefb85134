#include "PlaylistsSyncUtils.h"

#include "PlayList.h"
#include "PlayListAccessorM3u.h"
#include "RuvLog.h"
#include "RuvRegExp.h"
#include "TimeInfo.h"
#include "data_binding/TextConversions.h"

#include <zuza/storage/File.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace com_pavex_ruv {

const zuza::base::String PlaylistsSyncUtils::U3N_EXTENSION(".u3n");
const zuza::base::String PlaylistsSyncUtils::U3ND_EXTENSION(".u3nd");
const zuza::base::String PlaylistsSyncUtils::FILE_DATE_CHANGED("00000000_000000");
const std::string PlaylistsSyncUtils::PATTERN_FILE_NAME(
    "^\\((-?[0-9]+)\\)_([0-9]{8,8}_[0-9]{6,6})_\\[([^\\.]+)\\]\\.u3nd?");

namespace {

struct TimeField {
    size_t position;
    size_t length;
    const char* message;
};

// Position 8 is the "_" between date and time.
const TimeField kTimeFields[] = {
    {0, 4, "Invalid year in play-list file name %s"},   {4, 2, "Invalid month in play-list file name %s"},
    {6, 2, "Invalid day in play-list file name %s"},    {9, 2, "Invalid hour in play-list file name %s"},
    {11, 2, "Invalid minute in play-list file name %s"}, {13, 2, "Invalid second in play-list file name %s"},
};

// The calendar range that the date conversion accepts.
const int kFirstYear = 1400;
const int kLastYear = 9999;

} // namespace

bool PlaylistsSyncUtils::parseFilename(const std::string& name, long long& id, long long& lastModified,
                                       std::string& pcId)
{
    id = -1;
    lastModified = PlayList::LMT_UNKNOWN;
    // Compiled once per thread: every listing of a playlist folder parses
    // each of its names.
    thread_local RuvRegExp pattern(PATTERN_FILE_NAME);
    const regmatch_t* match = pattern.matchStr(name);
    if (match == nullptr)
        return false;
    pcId = RuvRegExp::extractResult(name, match[3]);
    const std::string idText = RuvRegExp::extractResult(name, match[1]);
    if (!parseLongLong(idText, id)) {
        RUV_LOG(4, "Failed to parse the device-play-list-id: %s", idText.c_str());
        return false;
    }
    const std::string timeText = RuvRegExp::extractResult(name, match[2]);
    if (zuza::base::String(timeText) == FILE_DATE_CHANGED) {
        lastModified = PlayList::LMT_CHANGED_BY_PC;
        return true;
    }
    lastModified = parseTime(timeText);
    return lastModified >= 0;
}

long long PlaylistsSyncUtils::parseTime(const std::string& text)
{
    if (text.size() != FILE_DATE_CHANGED.string().size()) {
        RUV_LOG(5, "Invalid date-format in play-list file name %s", text.c_str());
        return -1;
    }
    int values[std::size(kTimeFields)] = {};
    for (size_t i = 0; i < std::size(kTimeFields); ++i) {
        const TimeField& field = kTimeFields[i];
        if (!parseInt(text.substr(field.position, field.length), values[i])) {
            RUV_LOG(5, field.message, text.c_str());
            return -1;
        }
    }
    // A name written by hand (or damaged) may carry digits that form no
    // calendar date; such a name is rejected like any other bad field
    // rather than left to the date conversion, which throws.
    const int year = values[0];
    const int month = values[1];
    const int day = values[2];
    if (year < kFirstYear || year > kLastYear) {
        RUV_LOG(5, kTimeFields[0].message, text.c_str());
        return -1;
    }
    if (month < 1 || month > 12) {
        RUV_LOG(5, kTimeFields[1].message, text.c_str());
        return -1;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day < 0 ? 0 : day))};
    if (!date.ok()) {
        RUV_LOG(5, kTimeFields[2].message, text.c_str());
        return -1;
    }
    try {
        return TimeInfo::toTimeInMillis(year, month, day, values[3], values[4], values[5]);
    } catch (const std::out_of_range&) {
        RUV_LOG(5, "Invalid date-format in play-list file name %s", text.c_str());
        return -1;
    }
}

void PlaylistsSyncUtils::deleteAllPlaylistFiles(zuza::storage::File& folder)
{
    if (!folder.isDirectory() || !folder.exists())
        return;
    const std::unique_ptr<zuza::base::Array<std::unique_ptr<zuza::storage::File>>> entries(folder.listFilesN());
    if (!entries)
        return;
    for (size_t i = 0; i < entries->size(); ++i) {
        zuza::storage::File* entry = (*entries)[i].get();
        if (entry == nullptr || !entry->isFile() || !isPlaylistFileName(entry->getName()))
            continue;
        if (!entry->deleteFile())
            RUV_LOG(5, "Failed to remove the playlist-file: %s", entry->getAbsolutePath().string().c_str());
    }
}

} // namespace com_pavex_ruv
