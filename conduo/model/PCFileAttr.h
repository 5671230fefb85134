#pragma once
// One entry of a device folder listing.
#include "PCRecord.h"

class PCFileAttr : public PCRecord
{
    PC_FIELD(QString, fullPath, setFullPath)
    PC_FIELD(QString, name, setName)
    PC_FIELD(quint64, fileSize, setFileSize)
    PC_FIELD(QDateTime, lastModifiedDate, setLastModifiedDate)
    PC_FIELD(bool, isFolder, setIsFolder)
};

using PCFileAttrPtr = std::shared_ptr<PCFileAttr>;
