#pragma once
// Lets the drag operation refresh the on-phone state pool for files it
// placed on the phone. No state.
#include <QString>

#include <memory>

class QVMediaTransferMap
{
public:
    static std::shared_ptr<QVMediaTransferMap> sharedQVMediaTransferMap();

    // Recomputes one library item (and its duplicates).
    void updateMapPoolWhitHost(const QString& mediaID);
    // Recomputes every library item recorded below that phone folder.
    void updateMapPoolWithDevice(const QString& devicePathPrefix);
};
