#pragma once
// What the file service knows of a path: existence, kind, access, size in bytes
// and time of last change in milliseconds since 1970.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFileAttributes)

#define WSFILEATTRIBUTES_FIELDS(F) \
    F(WSBool,     canRead,      setCanRead,      "canRead")      \
    F(WSBool,     canWrite,     setCanWrite,     "canWrite")     \
    F(WSBool,     isDirectory,  setIsDirectory,  "isDirectory")  \
    F(WSBool,     isExists,     setIsExists,     "isExists")     \
    F(WSBool,     isFile,       setIsFile,       "isFile")       \
    F(WSBool,     isHidden,     setIsHidden,     "isHidden")     \
    F(WSLongLong, lastModified, setLastModified, "lastModified") \
    F(WSLongLong, length,       setLength,       "length")

class WSFileAttributes : public WSObject
{
    WS_RECORD(WSFileAttributes, WSFILEATTRIBUTES_FIELDS)

public:
    WS_BITMAP(1)
};
