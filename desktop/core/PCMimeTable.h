#pragma once
// The 21 rows both media-type tables share; they differ only in the aac
// row's protocol information.
#include "PCMime.h"

#include <QList>

namespace PCMimeTable {

inline constexpr const char* aacProtocolInfo = "";
inline constexpr const char* aacProtocolInfoOfMIMEUtility = "http-get:*:audio/x-aac";

QList<PCMimeEntry> rows(const char* aacProtocol);

} // namespace PCMimeTable
