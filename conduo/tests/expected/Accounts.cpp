// The accounts family.
#include "ExpectedTables.h"

#include "WSArrayOfString.h"
#include "WSArrayOfint.h"
#include "WSBundle.h"
#include "WSCollectionOfPSAccountInformation.h"
#include "WSCollectionOfPSSyncAdapterTypeInfo.h"
#include "WSCollectionOfString.h"
#include "WSPSAccountInformation.h"
#include "WSPSSyncAdapterTypeInfo.h"
#include "WSParcelable_Creator.h"

using namespace expected;

namespace {

const Registration accounts{{"Accounts",
    {
        {EXPECTED_CLASS(WSPSAccountInformation), "PSAccountInformation", WSShape::Record,
         {text("accountname"), text("accounttype")}},
        {EXPECTED_CLASS(WSCollectionOfPSAccountInformation), "CollectionOfPSAccountInformation", WSShape::ListWrapper,
         {objects("accountInformations", "accountInformation", "PSAccountInformation")}},
        {EXPECTED_CLASS(WSPSSyncAdapterTypeInfo), "PSSyncAdapterTypeInfo", WSShape::Record,
         {text("accounttype"), text("authority"), flag("isUserVisible"), flag("supportsUploading")}},
        {EXPECTED_CLASS(WSCollectionOfPSSyncAdapterTypeInfo), "CollectionOfPSSyncAdapterTypeInfo", WSShape::ListWrapper,
         {objects("syncAdapterTypeInfos", "syncAdapterTypeInfo", "PSSyncAdapterTypeInfo")}},
        {EXPECTED_CLASS(WSCollectionOfString), "CollectionOfString", WSShape::ListWrapper,
         {texts("parts", "part")}},
        {EXPECTED_CLASS(WSArrayOfString), "ArrayOfString", WSShape::ListWrapper,
         {texts("Strings", "String")}},
        {EXPECTED_CLASS(WSArrayOfint), "ArrayOfint", WSShape::ListWrapper,
         {int32s("ints", "int")}},
        {EXPECTED_CLASS(WSParcelable_Creator), "Parcelable.Creator", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSBundle), "Bundle", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"), object("EMPTY", "Bundle"),
          int32("PARCELABLE_WRITE_RETURN_VALUE")}},
    },
    {
        {"WSArrayOfString", "Strings", 1, 0x1},
        {"WSCollectionOfString", "parts", 1, 0x1},
    }}};

} // namespace
