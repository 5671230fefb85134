#pragma once
// Small helpers the detail page's source files share.
#include "OBLLocalization.h"
#include "PCMediaFile.h"
#include "QVPVMediaContent.h"

#include <QString>

#include <memory>

namespace photodetail {

inline const QString albumKey = QStringLiteral("4");
inline const QString eventKey = QStringLiteral("32768");
inline const QString photoKey = QStringLiteral("512");
inline const QString burstKey = QStringLiteral("2048");

inline QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The media ID of the entry's portrait; empty without one.
inline QString portraitID(const std::shared_ptr<QVPVMediaContent>& entry)
{
    const std::shared_ptr<PCMediaFile> portrait = entry ? entry->portrait() : nullptr;
    return portrait ? portrait->mediaID().value_or(QString()) : QString();
}

} // namespace photodetail
