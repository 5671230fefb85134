#pragma once
// A second media-type table, looked up case-sensitively through an index
// built on first use; its aac row names the protocol "audio/x-aac".
#include "PCMime.h"

class QVMIMEUtility
{
public:
    QVMIMEUtility() = delete;

    // Null when no row's extension equals the argument exactly.
    static const PCMimeEntry* getMimeType(const QString& extension);
    // Drops the index; the next lookup builds it again.
    static void close();
};
