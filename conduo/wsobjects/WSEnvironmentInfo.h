#pragma once
// The phone's standard directories and its volumes ("FileService.Volume"
// items under "volumes").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFileService_Volume)
WS_DECLARE_CLASS(WSEnvironmentInfo)

#define WSENVIRONMENTINFO_FIELDS(F) \
    F(WSText,                                  dataDirectory,            setDataDirectory,            "dataDirectory")            \
    F(WSText,                                  downloadCacheDirectory,   setDownloadCacheDirectory,   "downloadCacheDirectory")   \
    F(WSText,                                  externalStorageDirectory, setExternalStorageDirectory, "externalStorageDirectory") \
    F(WSText,                                  rootDirectory,            setRootDirectory,            "rootDirectory")            \
    F(WSText,                                  storageState,             setStorageState,             "storageState")             \
    F(WSObj<WSCollectionOfFileService_Volume>, volumes,                  setVolumes,                  "volumes")

class WSEnvironmentInfo : public WSObject
{
    WS_RECORD(WSEnvironmentInfo, WSENVIRONMENTINFO_FIELDS)

public:
    WS_BITMAP(1)
};
