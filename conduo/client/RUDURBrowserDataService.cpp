#include "RUDURBrowserDataService.h"

#include "RUDURCallDefinition.h"

#include "WSArrayOfBrowserSearch.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfLong.h"
#include "WSFolderSupported.h"

RUDUR_BROWSER_DATA_SERVICE_CALLS(RUDUR_DEFINE_CALL)
