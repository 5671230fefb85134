#include "WSPSRawContact.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRelation.h"
#include "WSCollectionOfPSSipAddress.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSPSNickname.h"
#include "WSPSPhoto.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSRawContact, "PSRawContact", WSShape::Record, WSPSRAWCONTACT_FIELDS)
