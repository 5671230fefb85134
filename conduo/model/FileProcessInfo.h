#pragma once
// One item of a file-manager operation.
#include "PCRecord.h"

class FileProcessInfo : public PCRecord
{
    PC_FIELD(QString, srcPath, setSrcPath)
    // Replaced by the copy operation with the path actually written.
    PC_FIELD(QString, dstPath, setDstPath)
    PC_FIELD(bool, isDir, setIsDir)
    // The caller's own operation code, carried and never read here.
    PC_FIELD(qint32, fileOpType, setFileOpType)

public:
    FileProcessInfo() = default;
    FileProcessInfo(const QString& srcPath, const QString& dstPath, bool isDir);

    QString description() const override;
};

using FileProcessInfoPtr = std::shared_ptr<FileProcessInfo>;
