#include "WSHttpBasicCredential.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSHttpBasicCredential)

const WSClassInfo& WSHttpBasicCredential::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSHTTPBASICCREDENTIAL_FIELDS);
        fields[kpassword].place = WSPlace::Attribute;
        fields[kusername].place = WSPlace::Attribute;
        return WSClassInfo(QStringLiteral("HttpBasicCredential"), WSShape::Record, std::move(fields),
                           &wsCreate<WSHttpBasicCredential>);
    }();
    return info;
}
