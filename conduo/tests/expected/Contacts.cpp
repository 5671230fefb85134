// The contacts family: raw contacts with their data rows, groups, ids, accounts,
// blocked numbers, contact folders and the contacts service's one-value answers.
#include "ExpectedTables.h"

#include "WSAddContentResult.h"
#include "WSCollectionOfGroupInfo.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSBlockedNumber.h"
#include "WSCollectionOfPSContact.h"
#include "WSCollectionOfPSContactFolderInfo.h"
#include "WSCollectionOfPSContactsAccountInfo.h"
#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfPSRelation.h"
#include "WSCollectionOfPSSipAddress.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSCollectionOfSyncControlItem.h"
#include "WSGroupInfo.h"
#include "WSMyIDLong.h"
#include "WSNewMappingId.h"
#include "WSPSBlockedNumber.h"
#include "WSPSContact.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSContactGroup.h"
#include "WSPSContactsAccountInfo.h"
#include "WSPSCurrentTime.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSNickname.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSRelation.h"
#include "WSPSSipAddress.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"
#include "WSRemoveContentResult.h"
#include "WSRemoveMappingResult.h"
#include "WSSyncControlItem.h"
#include "WScountOfDeletedRawContacts.h"
#include "WSlastVersionOfContact.h"
#include "WSlastVersionOfContactGroup.h"
#include "WSpreparationResult.h"
#include "WSremoveRawContactRetval.h"
#include "WSsyncAccountType.h"

using namespace expected;

namespace {

const Registration contacts{{"Contacts",
    {
        {EXPECTED_CLASS(WSPSRawContact), "PSRawContact", WSShape::Record,
         {object("emails", "CollectionOfPSEmail"), object("events", "CollectionOfPSEvent"),
          object("groupMemberships", "CollectionOfPSGroupMembership"), object("ims", "CollectionOfPSIm"),
          object("metadata", "PSRawContactMetaData"), object("nickname", "PSNickname"), object("notes",
          "CollectionOfPSNote"), object("organizations", "CollectionOfPSOrganization"), object("phones",
          "CollectionOfPSPhone"), object("photo", "PSPhoto"), object("relations", "CollectionOfPSRelation"),
          object("sipAddresses", "CollectionOfPSSipAddress"), object("structuredName", "PSStructuredName"),
          object("structuredPostals", "CollectionOfPSStructuredPostal"), object("websites",
          "CollectionOfPSWebsite")}},
        {EXPECTED_CLASS(WSCollectionOfPSRawContact), "CollectionOfPSRawContact", WSShape::ListWrapper,
         {objects("PSRawContacts", "PSRawContact", "PSRawContact")}},
        {EXPECTED_CLASS(WSPSRawContactMetaData), "PSRawContactMetaData", WSShape::Record,
         {int32("iDeleted"), int32("iDirty"), int32("iSendToVoiceMail"), int32("iStarred"),
          int32("iTimesContacted"), int32("iVersion"), int64("lContactID"), int64("lID"),
          int64("lLastTimeContacted"), text("sAccountName"), text("sAccountType"), text("sAggregationMode"),
          text("sAlternativeSortKey"), text("sCustomRingtone"), text("sExchangeID"), text("sPrimarySortKey"),
          text("sSourceID"), text("sSync1"), text("sSync2"), text("sSync3"), text("sSync4")}},
        {EXPECTED_CLASS(WSCollectionOfPSRawContactMetaData), "CollectionOfPSRawContactMetaData", WSShape::ListWrapper,
         {objects("contactsMetaDatas", "contactsMetaData", "PSRawContactMetaData")}},
        {EXPECTED_CLASS(WSPSEmail), "PSEmail", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iEmailType"), int32("iIsPrimary"), int32("iIsSuperPrimary"),
          int64("lRawContactId"), text("sEmailAddr"), text("sLabel")}},
        {EXPECTED_CLASS(WSCollectionOfPSEmail), "CollectionOfPSEmail", WSShape::ListWrapper,
         {objects("PSEmails", "PSEmail", "PSEmail")}},
        {EXPECTED_CLASS(WSPSEvent), "PSEvent", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sLabel"), text("sStartDate")}},
        {EXPECTED_CLASS(WSCollectionOfPSEvent), "CollectionOfPSEvent", WSShape::ListWrapper,
         {objects("PSEvents", "PSEvent", "PSEvent")}},
        {EXPECTED_CLASS(WSPSGroupMembership), "PSGroupMembership", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"),
          int64("lGroupRowID"), int64("lRawContactId"), text("sGroupSourceID")}},
        {EXPECTED_CLASS(WSCollectionOfPSGroupMembership), "CollectionOfPSGroupMembership", WSShape::ListWrapper,
         {objects("PSGroupMemberships", "PSGroupMembership", "PSGroupMembership")}},
        {EXPECTED_CLASS(WSPSIm), "PSIm", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iProtocol"),
          int32("iType"), int64("lRawContactId"), text("sCustomProtocol"), text("sData"), text("sLabel")}},
        {EXPECTED_CLASS(WSCollectionOfPSIm), "CollectionOfPSIm", WSShape::ListWrapper,
         {objects("PSIms", "PSIm", "PSIm")}},
        {EXPECTED_CLASS(WSPSNickname), "PSNickname", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sLabel"), text("sName")}},
        {EXPECTED_CLASS(WSPSNote), "PSNote", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"),
          int64("lRawContactId"), text("sNote")}},
        {EXPECTED_CLASS(WSCollectionOfPSNote), "CollectionOfPSNote", WSShape::ListWrapper,
         {objects("PSNotes", "PSNote", "PSNote")}},
        {EXPECTED_CLASS(WSPSOrganization), "PSOrganization", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sCompany"), text("sDepartment"), text("sJobDescription"), text("sLabel"),
          text("sOfficeLocation"), text("sPhoneticName"), text("sSymbol"), text("sTitle")}},
        {EXPECTED_CLASS(WSCollectionOfPSOrganization), "CollectionOfPSOrganization", WSShape::ListWrapper,
         {objects("PSOrganizations", "PSOrganization", "PSOrganization")}},
        {EXPECTED_CLASS(WSPSPhone), "PSPhone", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sLabel"), text("sNumber")}},
        {EXPECTED_CLASS(WSCollectionOfPSPhone), "CollectionOfPSPhone", WSShape::ListWrapper,
         {objects("PSPhones", "PSPhone", "PSPhone")}},
        {EXPECTED_CLASS(WSPSPhoto), "PSPhoto", WSShape::Record,
         {int64("_ID"), text("bytePhoto"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"),
          int64("lRawContactId")}},
        {EXPECTED_CLASS(WSPSRelation), "PSRelation", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sLabel"), text("sName")}},
        {EXPECTED_CLASS(WSCollectionOfPSRelation), "CollectionOfPSRelation", WSShape::ListWrapper,
         {objects("PSRelations", "PSRelation", "PSRelation")}},
        {EXPECTED_CLASS(WSPSSipAddress), "PSSipAddress", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sIpAddress"), text("sLabel")}},
        {EXPECTED_CLASS(WSCollectionOfPSSipAddress), "CollectionOfPSSipAddress", WSShape::ListWrapper,
         {objects("PSSipAddresss", "PSSipAddress", "PSSipAddress")}},
        {EXPECTED_CLASS(WSPSStructuredName), "PSStructuredName", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"),
          int64("lRawContactId"), text("sDisplayName"), text("sFamilyName"), text("sGivenName"),
          text("sMiddleName"), text("sPhoneticFamilyName"), text("sPhoneticGivenName"),
          text("sPhoneticMiddleName"), text("sPrefix"), text("sSuffix")}},
        {EXPECTED_CLASS(WSPSStructuredPostal), "PSStructuredPostal", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sCity"), text("sCountry"), text("sFormattedAddress"), text("sLabel"),
          text("sNeighborhood"), text("sPoBox"), text("sPostCode"), text("sRegion"), text("sStreet")}},
        {EXPECTED_CLASS(WSCollectionOfPSStructuredPostal), "CollectionOfPSStructuredPostal", WSShape::ListWrapper,
         {objects("PSStructuredPostals", "PSStructuredPostal", "PSStructuredPostal")}},
        {EXPECTED_CLASS(WSPSWebsite), "PSWebsite", WSShape::Record,
         {int64("_ID"), int32("iDataVersion"), int32("iIsPrimary"), int32("iIsSuperPrimary"), int32("iType"),
          int64("lRawContactId"), text("sLabel"), text("sUrl")}},
        {EXPECTED_CLASS(WSCollectionOfPSWebsite), "CollectionOfPSWebsite", WSShape::ListWrapper,
         {objects("PSWebsites", "PSWebsite", "PSWebsite")}},
        {EXPECTED_CLASS(WSPSContactGroup), "PSContactGroup", WSShape::Record,
         {int32("iDeleted"), int32("iGroupVisible"), int32("iShouldSync"), int64("lID"), text("CGAccountName"),
          text("CGAccountType"), text("sNotes"), text("sSync1"), text("sSync2"), text("sSync3"), text("sSync4"),
          text("sSystemID"), text("sTitle"), text("sVersion")}},
        {EXPECTED_CLASS(WSMyIDLong), "MyIDLong", WSShape::Record,
         {int64("longValue")}},
        {EXPECTED_CLASS(WSCollectionOfMyIDLong), "CollectionOfMyIDLong", WSShape::ListWrapper,
         {objects("MyIDLongs", "MyIDLong", "MyIDLong")}},
        {EXPECTED_CLASS(WSPSContactsAccountInfo), "PSContactsAccountInfo", WSShape::Record,
         {text("accountName"), text("accountType"), text("accountname"), text("accounttype")}},
        {EXPECTED_CLASS(WSCollectionOfPSContactsAccountInfo), "CollectionOfPSContactsAccountInfo", WSShape::ListWrapper,
         {objects("items", "item", "PSContactsAccountInfo").alsoItem("Item", "PSContactsAccountInfo")}},
        {EXPECTED_CLASS(WSPSBlockedNumber), "PSBlockedNumber", WSShape::Record,
         {text("CONTENT_URI"), text("lID"), text("sNumber")}},
        {EXPECTED_CLASS(WSCollectionOfPSBlockedNumber), "CollectionOfPSBlockedNumber", WSShape::ListWrapper,
         {objects("PSBlockedNumbers", "PSBlockedNumber", "PSBlockedNumber")}},
        {EXPECTED_CLASS(WSPSContactFolderInfo), "PSContactFolderInfo", WSShape::Record,
         {text("accountName"), text("accountType"), text("data1"), text("data10"), text("data2"), text("data3"),
          text("data4"), text("data5"), text("data6"), text("data7"), text("data8"), text("data9"),
          text("defaultCollection"), text("deleted"), text("displayName"), text("emailAccountId"),
          text("emailAccountName"), text("emailAccountType"), text("enabled"), int64("folderId"),
          text("folderType"), text("lastSyncErrorCode"), text("lastSyncResult"), text("lastSyncTime"),
          text("parentEmailId"), text("parentId"), text("sourceId"), text("syncKey")}},
        {EXPECTED_CLASS(WSCollectionOfPSContactFolderInfo), "CollectionOfPSContactFolderInfo", WSShape::ListWrapper,
         {objects("PSContactFolderInfos", "PSContactFolderInfo", "PSContactFolderInfo")}},
        {EXPECTED_CLASS(WSPSContact), "PSContact", WSShape::Empty,
         {}},
        {EXPECTED_CLASS(WSCollectionOfPSContact), "CollectionOfPSContact", WSShape::ListWrapper,
         {objects("PSContacts", "PSContact", "PSContact")}},
        {EXPECTED_CLASS(WSGroupInfo), "GroupInfo", WSShape::Empty,
         {}},
        {EXPECTED_CLASS(WSCollectionOfGroupInfo), "CollectionOfGroupInfo", WSShape::ListWrapper,
         {objects("GroupInfos", "GroupInfo", "GroupInfo")}},
        {EXPECTED_CLASS(WSSyncControlItem), "SyncControlItem", WSShape::Empty,
         {}},
        {EXPECTED_CLASS(WSCollectionOfSyncControlItem), "CollectionOfSyncControlItem", WSShape::ListWrapper,
         {objects("syncControlItems", "syncControlItem", "SyncControlItem")}},
        {EXPECTED_CLASS(WSAddContentResult), "AddContentResult", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WScountOfDeletedRawContacts), "countOfDeletedRawContacts", WSShape::TextType,
         {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSlastVersionOfContact), "lastVersionOfContact", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSlastVersionOfContactGroup), "lastVersionOfContactGroup", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSNewMappingId), "NewMappingId", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSpreparationResult), "preparationResult", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSRemoveContentResult), "RemoveContentResult", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSRemoveMappingResult), "RemoveMappingResult", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSremoveRawContactRetval), "removeRawContactRetval", WSShape::TextType,
         {content(WSKind::Bool)}},
        {EXPECTED_CLASS(WSsyncAccountType), "syncAccountType", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSPSCurrentTime), "PSCurrentTime", WSShape::TextType,
         {content(WSKind::Text)}},
    },
    {
        {"WSPSRawContactMetaData", "iDeleted", 1, 0x1},
        {"WSPSRawContactMetaData", "iStarred", 1, 0x8},
        {"WSPSRawContactMetaData", "iVersion", 1, 0x20},
        {"WSPSRawContactMetaData", "lID", 1, 0x80},
        {"WSPSRawContactMetaData", "sAccountName", 1, 0x200},
        {"WSPSRawContactMetaData", "sAccountType", 1, 0x400},
        {"WSPSContactGroup", "iDeleted", 1, 0x1},
        {"WSPSContactGroup", "lID", 1, 0x8},
        {"WSPSContactGroup", "CGAccountName", 1, 0x10},
        {"WSPSContactGroup", "CGAccountType", 1, 0x20},
        {"WSPSContactGroup", "sTitle", 1, 0x1000},
        {"WSPSEmail", "iEmailType", 1, 0x4},
        {"WSPSEmail", "iIsPrimary", 1, 0x8},
        {"WSPSEmail", "iIsSuperPrimary", 1, 0x10},
        {"WSPSEmail", "sEmailAddr", 1, 0x40},
        {"WSCollectionOfPSEmail", "PSEmails", 1, 0x1},
        {"WSPSEvent", "iType", 1, 0x10},
        {"WSPSEvent", "sStartDate", 1, 0x80},
        {"WSCollectionOfPSEvent", "PSEvents", 1, 0x1},
        {"WSPSGroupMembership", "lGroupRowID", 1, 0x10},
        {"WSPSGroupMembership", "sGroupSourceID", 1, 0x40},
        {"WSCollectionOfPSGroupMembership", "PSGroupMemberships", 1, 0x1},
        {"WSPSIm", "iProtocol", 1, 0x10},
        {"WSPSIm", "sCustomProtocol", 1, 0x80},
        {"WSPSIm", "sData", 1, 0x100},
        {"WSCollectionOfPSIm", "PSIms", 1, 0x1},
        {"WSPSNote", "sNote", 1, 0x20},
        {"WSCollectionOfPSNote", "PSNotes", 1, 0x1},
        {"WSPSOrganization", "sCompany", 1, 0x40},
        {"WSPSOrganization", "sDepartment", 1, 0x80},
        {"WSPSOrganization", "sTitle", 1, 0x2000},
        {"WSCollectionOfPSOrganization", "PSOrganizations", 1, 0x1},
        {"WSPSContactFolderInfo", "displayName", 1, 0x4000},
        {"WSPSContactFolderInfo", "folderId", 1, 0x80000},
        {"WSCollectionOfPSContactFolderInfo", "PSContactFolderInfos", 1, 0x1},
        {"WSPSRawContact", "emails", 1, 0x1},
        {"WSPSRawContact", "events", 1, 0x2},
        {"WSPSRawContact", "groupMemberships", 1, 0x4},
        {"WSPSRawContact", "ims", 1, 0x8},
        {"WSPSRawContact", "metadata", 1, 0x10},
        {"WSPSRawContact", "notes", 1, 0x40},
        {"WSPSRawContact", "organizations", 1, 0x80},
        {"WSPSRawContact", "phones", 1, 0x100},
        {"WSPSRawContact", "photo", 1, 0x200},
        {"WSPSRawContact", "structuredName", 1, 0x1000},
        {"WSPSRawContact", "structuredPostals", 1, 0x2000},
        {"WSPSRawContact", "websites", 1, 0x4000},
        {"WSCollectionOfPSRawContact", "PSRawContacts", 1, 0x1},
        {"WSCollectionOfPSRawContactMetaData", "contactsMetaDatas", 1, 0x1},
        {"WSPSStructuredName", "sFamilyName", 1, 0x40},
        {"WSPSStructuredName", "sGivenName", 1, 0x80},
        {"WSPSStructuredName", "sMiddleName", 1, 0x100},
        {"WSPSStructuredName", "sSuffix", 1, 0x2000},
        {"WSPSStructuredPostal", "iType", 1, 0x10},
        {"WSPSStructuredPostal", "sCity", 1, 0x40},
        {"WSPSStructuredPostal", "sCountry", 1, 0x80},
        {"WSPSStructuredPostal", "sPostCode", 1, 0x1000},
        {"WSPSStructuredPostal", "sRegion", 1, 0x2000},
        {"WSPSStructuredPostal", "sStreet", 1, 0x4000},
        {"WSCollectionOfPSStructuredPostal", "PSStructuredPostals", 1, 0x1},
        {"WSPSWebsite", "iType", 1, 0x10},
        {"WSPSWebsite", "sUrl", 1, 0x80},
        {"WSCollectionOfPSWebsite", "PSWebsites", 1, 0x1},
        {"WSPSPhone", "iIsPrimary", 1, 0x4},
        {"WSPSPhone", "iIsSuperPrimary", 1, 0x8},
        {"WSPSPhone", "iType", 1, 0x10},
        {"WSPSPhone", "sNumber", 1, 0x80},
        {"WSCollectionOfPSPhone", "PSPhones", 1, 0x1},
        {"WSPSPhoto", "bytePhoto", 1, 0x2},
        {"WSPSPhoto", "lRawContactId", 1, 0x20},
        {"WSMyIDLong", "longValue", 1, 0x1},
        {"WSCollectionOfMyIDLong", "MyIDLongs", 1, 0x1},
    }}};

} // namespace
