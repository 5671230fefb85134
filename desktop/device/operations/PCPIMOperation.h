#pragma once
// Holds the Pimora bundle's PIM interface for the whole application. The
// bundle is loaded once, when the shared loader is made (the first sync
// setting page shown or the first synchronisation of a phone, whichever asks
// first), and kept for the life of the process. A missing or unloadable
// bundle leaves the interface empty for good: every PIM step then does
// nothing and the sync-setting pages offer no application. Only tests load
// again (another plug-ins folder) or put a scripted interface in place.
#include "IPimora.h"

#include <QString>

#include <memory>
#include <mutex>

class PCPIMOperation
{
public:
    // The setting naming a plug-ins folder that replaces the program's own.
    static const QString plugInsFolderKey;

    // Made, and so loaded, under the shared objects' lock: two threads asking
    // at once make one loader and load the bundle once.
    static std::shared_ptr<PCPIMOperation> sharedPCPIMOperation();

    PCPIMOperation();
    PCPIMOperation(const PCPIMOperation&) = delete;
    PCPIMOperation& operator=(const PCPIMOperation&) = delete;

    // Empty when the bundle could not be loaded.
    std::shared_ptr<IPimora> pimInterface();

    // The bookmark module a sync uses and the settings pages show: the
    // stored browser while its plug-in answers, else the first of Safari,
    // Chrome and Firefox whose plug-in does (the row starts out naming
    // Safari, which need not be there); -1 when no browser answers.
    static int bookmarkModule(IPimora* pim, int stored);

    // "<plug-ins folder>/<name>.bundle", its class of the same name, and the
    // object its create() hands out; null when any step fails. The object
    // is the bundle's own and lives until the process ends.
    static IPimora* loadModule(const QString& name);

    // The program's own plug-ins folder: "PlugIns" beside it in a build
    // folder, in the installed libraries' folder once installed.
    static QString builtInPlugInsPath();
    // The folder bundles are loaded from: the setting when it is given,
    // else the program's own.
    static QString plugInsFolder();

    // Tests: the next pimInterface() loads the bundle again, from this
    // folder (empty: the setting's or the program's).
    void setPlugInsFolder(const QString& folder);
    // Tests: a scripted interface in place of the bundle's.
    void setPimInterface(std::shared_ptr<IPimora> pim);

private:
    static IPimora* loadModule(const QString& name, const QString& folder);
    void loadLocked();

    std::mutex m_lock;
    std::shared_ptr<IPimora> m_pimInterface;
    QString m_plugInsFolder;
    bool m_loaded = false;
};
