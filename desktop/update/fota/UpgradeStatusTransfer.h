#pragma once
// The upgrade window's status column: a row's status number as its
// localised text. One way only. Status 0 reads by the network's
// reachability, asked at every transformation, so the text follows the
// network at the row's next redraw.
#include "PCFOTAError.h"

#include <QVariant>

class UpgradeStatusTransfer
{
public:
    // Without a reachability the one PCFOTAError holds is asked.
    explicit UpgradeStatusTransfer(PCFOTAError::Reachability reachable = {});
    virtual ~UpgradeStatusTransfer() = default;

    static bool allowsReverseTransformation() { return false; }
    // A QString; invalid for no value or a status without a text.
    virtual QVariant transformedValue(const QVariant& value) const;

    // The texts both windows share: those of the statuses 3 and up; a null
    // text for any other status.
    static QString sharedText(int status);

protected:
    bool isReachable() const;

private:
    PCFOTAError::Reachability m_reachable;
};
