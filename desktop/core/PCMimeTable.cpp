#include "PCMimeTable.h"

namespace {

constexpr const char* video = "object.item.videoItem.movie";
constexpr const char* music = "object.item.audioItem.musicTrack";
constexpr const char* photo = "object.item.imageItem.photo";
constexpr const char* item = "object.item.";

constexpr const char* threeGpp =
    "http-get:*:video/3gpp:DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";
constexpr const char* mp4 =
    "http-get:*:video/mp4:DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";
constexpr const char* mp3 =
    "http-get:*:audio/mpeg:DLNA.ORG_PN=MP3;DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";
constexpr const char* m4a =
    "http-get:*:audio/m4a:DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";
constexpr const char* wav =
    "http-get:*:audio/wav:DLNA.ORG_PN=LPCM;DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";
constexpr const char* bmp =
    "http-get:*:image/bmp:DLNA.ORG_PN=BMP_LRG;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=00f00000000000000000000000000000";
constexpr const char* gif =
    "http-get:*:image/gif:DLNA.ORG_PN=GIF_LRG;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=00f00000000000000000000000000000";
constexpr const char* jpeg =
    "http-get:*:image/jpeg:DLNA.ORG_PN=JPEG_LRG;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=00f00000000000000000000000000000";
constexpr const char* png =
    "http-get:*:image/png:DLNA.ORG_PN=PNG_LRG;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=00f00000000000000000000000000000";
constexpr const char* txt = "http-get:*:text/plain:*";
constexpr const char* pdf = "http-get:*:application/pdf:*";
constexpr const char* doc = "http-get:*:application/vnd.msword:*";
constexpr const char* ppt = "http-get:*:application/vnd.ms-powerpoint:*";
constexpr const char* xls = "http-get:*:application/vnd.ms-excel:*";

} // namespace

QList<PCMimeEntry> PCMimeTable::rows(const char* aacProtocol)
{
    struct Row
    {
        const char* extension;
        const char* mediaClass;
        const char* protocolInfo;
    };
    const Row rows[] = {
        {"3gp", video, threeGpp}, {"3g2", video, threeGpp},   {"mp4", video, mp4},   {"mp3", music, mp3},
        {"m4a", music, m4a},      {"wav", music, wav},        {"wave", music, wav},  {"aac", music, aacProtocol},
        {"bmp", photo, bmp},      {"gif", photo, gif},        {"jpeg", photo, jpeg}, {"jpg", photo, jpeg},
        {"png", photo, png},      {"txt", item, txt},         {"pdf", item, pdf},    {"doc", item, doc},
        {"docx", item, doc},      {"ppt", item, ppt},         {"pptx", item, ppt},   {"xls", item, xls},
        {"xlsx", item, xls},
    };
    QList<PCMimeEntry> entries;
    entries.reserve(std::size(rows));
    for (const Row& row : rows)
        entries.append({QString::fromLatin1(row.extension), QString::fromLatin1(row.mediaClass),
                        QString::fromLatin1(row.protocolInfo)});
    return entries;
}
