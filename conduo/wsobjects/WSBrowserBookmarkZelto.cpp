#include "WSBrowserBookmarkZelto.h"

#include "NSString_EscapeXML.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSBrowserBookmarkZelto)

const WSClassInfo& WSBrowserBookmarkZelto::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSBROWSERBOOKMARKZELTO_FIELDS);
        fields[kfavicon].writeEscape = &stringByEscapingForXMLEntities;
        return WSClassInfo(QStringLiteral("BrowserBookmarkZelto"), WSShape::Record, std::move(fields), &wsCreate<WSBrowserBookmarkZelto>);
    }();
    return info;
}
