#pragma once
// What a progress bar's Stop button asks of the task it shows.
#include <memory>

class QVBaseProcBarViewController;

class QVProcBarDelegate
{
public:
    virtual ~QVProcBarDelegate() = default;

    // On a background thread, after the button was disabled. By default the
    // bar's own task is stopped (QVProcBarViewController::stop).
    virtual void stopProgress(const std::shared_ptr<QVBaseProcBarViewController>& bar);
};
