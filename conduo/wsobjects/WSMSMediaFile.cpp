#include "WSMSMediaFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSMSMediaFile)

const WSClassInfo& WSMSMediaFile::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSMSMEDIAFILE_FIELDS);
        // The first four keep the bits of their places.
        fields[kdate_added].bit = 8;
        fields[kdate_modified].bit = 9;
        fields[kmedia_type].bit = 12;
        fields[kmime_type].bit = 13;
        fields[kparent].bit = 14;
        fields[ktitle].bit = 15;
        fields[kv_folder].bit = 16;
        return WSClassInfo(QStringLiteral("MSMediaFile"), WSShape::Record, std::move(fields), &wsCreate<WSMSMediaFile>);
    }();
    return info;
}
