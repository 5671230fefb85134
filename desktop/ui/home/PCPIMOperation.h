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
    // Where the next first use loads the bundle from instead (tests' own
    // plug-ins folders); empty for the program's.
    void setPlugInsFolder(const QString& folder);

private:
    std::mutex m_lock;
    std::shared_ptr<IPimora> m_pimInterface;
    QString m_plugInsFolder;
    bool m_loadTried = false;
};
