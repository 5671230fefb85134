#include "WSCollectionOfPSContactsAccountInfo.h"

#include "WSPSContactsAccountInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_MEMBERS(WSCollectionOfPSContactsAccountInfo)

const WSClassInfo& WSCollectionOfPSContactsAccountInfo::staticClassInfo()
{
    static const WSClassInfo info = [] {
        std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSCOLLECTIONOFPSCONTACTSACCOUNTINFO_FIELDS);
        fields[kitems].moreItems = {{QStringLiteral("Item"), &WSPSContactsAccountInfo::staticClassInfo}};
        return WSClassInfo(QStringLiteral("CollectionOfPSContactsAccountInfo"), WSShape::ListWrapper, std::move(fields),
                           &wsCreate<WSCollectionOfPSContactsAccountInfo>);
    }();
    return info;
}
