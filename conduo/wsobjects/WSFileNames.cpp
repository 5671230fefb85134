#include "WSFileNames.h"

#include "WSCollectionOfString.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSFileNames)

const WSClassInfo& WSFileNames::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSFILENAMES_FIELDS);
        fields[kfiles].itemName = QStringLiteral("file");
        return WSClassInfo(QStringLiteral("FileNames"), WSShape::Record, std::move(fields), &wsCreate<WSFileNames>);
    }();
    return info;
}
