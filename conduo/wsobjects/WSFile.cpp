#include "WSFile.h"

#include "WSCollectionOfFile.h"
#include "WSFileAttributes.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSFile)

const WSClassInfo& WSFile::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSFILE_FIELDS);
        fields[kname].place = WSPlace::Attribute;
        return WSClassInfo(QStringLiteral("File"), WSShape::Record, std::move(fields), &wsCreate<WSFile>);
    }();
    return info;
}
