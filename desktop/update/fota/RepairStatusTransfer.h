#pragma once
// The repair window's status column: as the upgrade window's, except that a
// phone of which nothing is known reads as having no firmware and an
// up-to-date phone as one that can be repaired.
#include "UpgradeStatusTransfer.h"

class RepairStatusTransfer : public UpgradeStatusTransfer
{
public:
    using UpgradeStatusTransfer::UpgradeStatusTransfer;

    // A QString; invalid for no value or a status without a text.
    QVariant transformedValue(const QVariant& value) const override;
};
