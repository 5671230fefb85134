#include "PCPIMOperation.h"

#include <algorithm>

#include "OBLLayout.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "QXLoadPlugin.h"

const QString PCPIMOperation::plugInsFolderKey = QStringLiteral("PIMPlugInsPath");

std::shared_ptr<PCPIMOperation> PCPIMOperation::sharedPCPIMOperation()
{
    return OBLSingleton<PCPIMOperation>::instance();
}

PCPIMOperation::PCPIMOperation()
{
    const std::scoped_lock lock(m_lock);
    loadLocked();
}

QString PCPIMOperation::builtInPlugInsPath()
{
    return OBLLayout::ofRunningProgram().plugInsFolder();
}

QString PCPIMOperation::plugInsFolder()
{
    const QString chosen = OBLUserDefaults::objectForKey(plugInsFolderKey).toString();
    return chosen.isEmpty() ? builtInPlugInsPath() : chosen;
}

IPimora* PCPIMOperation::loadModule(const QString& name)
{
    return loadModule(name, plugInsFolder());
}

IPimora* PCPIMOperation::loadModule(const QString& name, const QString& folder)
{
    // The loader looks the class up by the bundle's name, and the principal
    // object's create() is the manager: the bundle keeps both.
    const std::any made = QXLoadPlugin::loadModule(name, folder);
    auto* const* pim = std::any_cast<IPimora*>(&made);
    return pim ? *pim : nullptr;
}

void PCPIMOperation::loadLocked()
{
    m_loaded = true;
    const QString folder = m_plugInsFolder.isEmpty() ? plugInsFolder() : m_plugInsFolder;
    if (IPimora* pim = loadModule(QStringLiteral("Pimora"), folder)) {
        // The bundle's manager lives until the process ends: not owned here.
        m_pimInterface = std::shared_ptr<IPimora>(pim, [](IPimora*) {});
        PCLogControl::outputLog("PCPIMOperation: Pimora loaded from %s", qUtf8Printable(folder));
    } else {
        m_pimInterface.reset();
        PCLogControl::outputLog("PCPIMOperation: no Pimora in %s", qUtf8Printable(folder));
    }
}

std::shared_ptr<IPimora> PCPIMOperation::pimInterface()
{
    const std::scoped_lock lock(m_lock);
    if (!m_loaded)
        loadLocked();
    return m_pimInterface;
}

void PCPIMOperation::setPlugInsFolder(const QString& folder)
{
    const std::scoped_lock lock(m_lock);
    m_plugInsFolder = folder;
    m_pimInterface.reset();
    m_loaded = false;
}

void PCPIMOperation::setPimInterface(std::shared_ptr<IPimora> pim)
{
    const std::scoped_lock lock(m_lock);
    m_pimInterface = std::move(pim);
    m_loaded = true;
}

int PCPIMOperation::bookmarkModule(IPimora* pim, int stored)
{
    if (!pim)
        return -1;
    const int browsers[] = {IPimora::SafariBookmarks, IPimora::ChromeBookmarks, IPimora::FirefoxBookmarks};
    if (std::find(std::begin(browsers), std::end(browsers), stored) != std::end(browsers) &&
        pim->isModuleAvaliable(stored))
        return stored;
    for (const int browser : browsers) {
        if (browser != stored && pim->isModuleAvaliable(browser))
            return browser;
    }
    return -1;
}
