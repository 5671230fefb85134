#pragma once
// The errors of reading and writing photos: the file codes of
// "NSCocoaErrorDomain", as the rest of the desktop reports file failures.
#include "OBLError.h"

#include <QString>

namespace DCImageEditError {

inline const QString domain = QStringLiteral("NSCocoaErrorDomain");
// The file, or the folder it goes in, does not exist.
inline constexpr int noSuchFile = 4;
// The file is no picture, or its metadata does not parse.
inline constexpr int readCorruptFile = 259;
inline constexpr int readNoSuchFile = 260;
inline constexpr int writeUnknown = 512;
// No writer takes the type asked for.
inline constexpr int writeUnsupportedScheme = 518;

inline OBLError make(int code, const QString& description)
{
    return OBLError(domain, code, {{OBLError::localizedDescriptionKey, description}});
}

inline void set(OBLError* error, int code, const QString& description)
{
    if (error)
        *error = make(code, description);
}

} // namespace DCImageEditError
