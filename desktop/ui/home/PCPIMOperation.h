#pragma once
// Holds the Pimora bundle's PIM interface for the whole application. The
// bundle is not part of this build yet, so the interface is none until it
// is; tests put a scripted interface in place.
#include "IPimora.h"

#include <memory>
#include <mutex>

class PCPIMOperation
{
public:
    static std::shared_ptr<PCPIMOperation> sharedPCPIMOperation();

    // Loaded on first use; none while the bundle is missing.
    std::shared_ptr<IPimora> pimInterface();
    void setPimInterface(std::shared_ptr<IPimora> pim);

private:
    std::mutex m_lock;
    std::shared_ptr<IPimora> m_pimInterface;
};
