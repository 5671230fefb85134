#pragma once
// One contact folder of an e-mail account.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSContactFolderInfo)

#define WSPSCONTACTFOLDERINFO_FIELDS(F) \
    F(WSText,     accountName,       setAccountName,       "accountName")       \
    F(WSText,     accountType,       setAccountType,       "accountType")       \
    F(WSText,     data1,             setData1,             "data1")             \
    F(WSText,     data10,            setData10,            "data10")            \
    F(WSText,     data2,             setData2,             "data2")             \
    F(WSText,     data3,             setData3,             "data3")             \
    F(WSText,     data4,             setData4,             "data4")             \
    F(WSText,     data5,             setData5,             "data5")             \
    F(WSText,     data6,             setData6,             "data6")             \
    F(WSText,     data7,             setData7,             "data7")             \
    F(WSText,     data8,             setData8,             "data8")             \
    F(WSText,     data9,             setData9,             "data9")             \
    F(WSText,     defaultCollection, setDefaultCollection, "defaultCollection") \
    F(WSText,     deleted,           setDeleted,           "deleted")           \
    F(WSText,     displayName,       setDisplayName,       "displayName")       \
    F(WSText,     emailAccountId,    setEmailAccountId,    "emailAccountId")    \
    F(WSText,     emailAccountName,  setEmailAccountName,  "emailAccountName")  \
    F(WSText,     emailAccountType,  setEmailAccountType,  "emailAccountType")  \
    F(WSText,     enabled,           setEnabled,           "enabled")           \
    F(WSLongLong, folderId,          setFolderId,          "folderId")          \
    F(WSText,     folderType,        setFolderType,        "folderType")        \
    F(WSText,     lastSyncErrorCode, setLastSyncErrorCode, "lastSyncErrorCode") \
    F(WSText,     lastSyncResult,    setLastSyncResult,    "lastSyncResult")    \
    F(WSText,     lastSyncTime,      setLastSyncTime,      "lastSyncTime")      \
    F(WSText,     parentEmailId,     setParentEmailId,     "parentEmailId")     \
    F(WSText,     parentId,          setParentId,          "parentId")          \
    F(WSText,     sourceId,          setSourceId,          "sourceId")          \
    F(WSText,     syncKey,           setSyncKey,           "syncKey")

class WSPSContactFolderInfo : public WSObject
{
    WS_RECORD(WSPSContactFolderInfo, WSPSCONTACTFOLDERINFO_FIELDS)

public:
    WS_BITMAP(1)
};
