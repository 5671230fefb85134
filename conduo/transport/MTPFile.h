#pragma once
// One node of a storage's cached file tree. The storage owns every node;
// parent, sibling and child only point. A folder's children are the list
// that starts at child and follows sibling.
#include "MtpSession.h"

#include <QDateTime>

class MTPFile
{
public:
    // initWithLIBMTPFile: (and, for folder records, initWithLIBMTPFolder:).
    explicit MTPFile(const MtpObject& record);
    virtual ~MTPFile() = default;
    MTPFile(const MTPFile&) = delete;
    MTPFile& operator=(const MTPFile&) = delete;

    bool isFolder() const { return type == 0; }

    // The record the phone gave for this object.
    MtpObject libMTPFile;
    // 0xFFFFFFFF for a storage root.
    quint32 itemID = 0;
    int type = 0;
    QString name;
    quint64 fileSize = 0;
    QDateTime lastModifiedDate;
    MTPFile* parent = nullptr;
    MTPFile* sibling = nullptr;
    MTPFile* child = nullptr;
    // The folder's children were listed and are current.
    bool upToDate = false;
    // Where the owning storage keeps the node.
    std::size_t cacheIndex = 0;
};

// A node made from a folder record (the caching variant's scan).
class MTPFolder : public MTPFile
{
public:
    explicit MTPFolder(const MtpObject& folder);
};
