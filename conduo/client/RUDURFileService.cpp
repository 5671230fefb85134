#include "RUDURFileService.h"

#include "RUDURCallDefinition.h"

#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSDirectoryList.h"
#include "WSDirectoryList_Sub.h"
#include "WSEnvironmentInfo.h"
#include "WSFSStats.h"
#include "WSFile.h"
#include "WSFileAttributes.h"
#include "WSFileNames.h"
#include "WSFilePathInfo.h"
#include "WSFileUriInfo.h"
#include "WSscanPathResult.h"
#include "WSXMLElement.h"

namespace {

// The listing whose entries say whether each is a folder: read by the listing
// subclass itself, from the "isDirectory" attribute of each "file" entry.
std::shared_ptr<WSDirectoryList_Sub> RUDURReadDirectoryList_Sub(const QByteArray& reply, const OBLError& transportError,
                                                                OBLError* error)
{
    const std::unique_ptr<WSXMLElement> root = DCElementResult(reply, transportError, error);
    return root ? WSDirectoryList_Sub::initFromXML(*root, error) : nullptr;
}

} // namespace

RUDUR_FILE_SERVICE_CALLS(RUDUR_DEFINE_CALL)
