#pragma once
// Holds the Pimora bundle's PIM interface for the whole application: the
// bundle is loaded from the program's plug-ins folder at the first use, and
// kept for the life of the process. None while the bundle is missing; tests
// put a scripted interface in place.
#include "IPimora.h"

#include <QString>

#include <memory>
#include <mutex>

class PCPIMOperation
{
public:
    static std::shared_ptr<PCPIMOperation> sharedPCPIMOperation();

    // Loaded on first use; none while the bundle is missing.
    std::shared_ptr<IPimora> pimInterface();
    void setPimInterface(std::shared_ptr<IPimora> pim);

    // "<program folder>/PlugIns".
    static QString plugInsFolder();

private:
    std::mutex m_lock;
    std::shared_ptr<IPimora> m_pimInterface;
    bool m_loadTried = false;
};
