#include "PCPIMOperation.h"

#include "OBLBundle.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QXLoadPlugin.h"

std::shared_ptr<PCPIMOperation> PCPIMOperation::sharedPCPIMOperation()
{
    return OBLSingleton<PCPIMOperation>::instance();
}

QString PCPIMOperation::plugInsFolder()
{
    return OBLBundle::mainBundle().bundlePath() + QStringLiteral("/PlugIns");
}

std::shared_ptr<IPimora> PCPIMOperation::pimInterface()
{
    const std::scoped_lock lock(m_lock);
    if (!m_pimInterface && !m_loadTried) {
        m_loadTried = true;
        const QString folder = m_plugInsFolder.isEmpty() ? plugInsFolder() : m_plugInsFolder;
        const std::any made = QXLoadPlugin::loadModule(QStringLiteral("Pimora"), folder);
        if (auto* const* pim = std::any_cast<IPimora*>(&made); pim && *pim) {
            // The bundle's manager lives until the process ends: not owned here.
            m_pimInterface = std::shared_ptr<IPimora>(*pim, [](IPimora*) {});
            PCLogControl::outputLog("PCPIMOperation: Pimora loaded from %s", qUtf8Printable(folder));
        } else {
            PCLogControl::outputLog("PCPIMOperation: no Pimora in %s", qUtf8Printable(folder));
        }
    }
    return m_pimInterface;
}

void PCPIMOperation::setPlugInsFolder(const QString& folder)
{
    const std::scoped_lock lock(m_lock);
    m_plugInsFolder = folder;
    m_pimInterface.reset();
    m_loadTried = false;
}

void PCPIMOperation::setPimInterface(std::shared_ptr<IPimora> pim)
{
    const std::scoped_lock lock(m_lock);
    m_pimInterface = std::move(pim);
}
