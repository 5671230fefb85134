#include "WSBrowserBookmark.h"

#include "NSString_EscapeXML.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSBrowserBookmark)

const WSClassInfo& WSBrowserBookmark::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSBROWSERBOOKMARK_FIELDS);
        fields[kfavicon].writeEscape = &stringByEscapingForXMLEntities;
        return WSClassInfo(QStringLiteral("BrowserBookmark"), WSShape::Record, std::move(fields), &wsCreate<WSBrowserBookmark>);
    }();
    return info;
}
