#include "PCFirmwareWindowTraits.h"

namespace {

// What both of the older window's assistants do otherwise.
FOTAWindowTraits olderWindowTraits(FOTAWindowTraits traits, const QString& windowKey)
{
    // An up-to-date phone may be started: the check-in tells what it finds.
    traits.upToDateStartBox = false;
    // Only the row shows the new version; the registry's record changes when
    // the phone reports it.
    traits.completionStoresVersion = false;
    // The older window hears the phone's unplugging itself; the window only
    // clears its selection and tells the user.
    traits.flashLossTellsMainView = false;
    // The summary refreshes once the window let the flashed phone go.
    traits.flashEndPostedLater = true;
    // The step never waits for the user: its boxes only inform.
    traits.errorBoxesQueued = true;
    traits.windowKey = windowKey;
    return traits;
}

FOTAWindowTraits makeOlderRepair()
{
    FOTAWindowTraits traits = olderWindowTraits(FOTAWindowTraits::repair(), QStringLiteral("PCRepairWindowController"));
    // The repair presses its button through the upgrade's steps: the network
    // first, then the connected, picked and idle phone, whatever is offered.
    traits.repairStartChecks = false;
    // Its low-space box, too, stands for the download failure that follows.
    traits.spaceBoxSilencesFailure = true;
    traits.closeEndsMessageWindow = true;
    return traits;
}

} // namespace

namespace PCFirmwareWindowTraits {

const FOTAWindowTraits& upgrade()
{
    static const FOTAWindowTraits traits =
        olderWindowTraits(FOTAWindowTraits::upgrade(), QStringLiteral("PCUpgradeWindowController"));
    return traits;
}

const FOTAWindowTraits& repair()
{
    static const FOTAWindowTraits traits = makeOlderRepair();
    return traits;
}

} // namespace PCFirmwareWindowTraits
