#include "Plugin_Sub_Cal.h"

#include "CalendarStore.h"
#include "PCIO_Sub_Cal.h"
#include "PHIO_Sub_Cal.h"
#include "QXUtility.h"

Plugin_Sub_Cal::Plugin_Sub_Cal(const QString& settingsFolder, const QString& storeFolder)
    : QXPlugin(settingsFolder)
    , m_storeFolder(storeFolder)
{
}

Plugin_Sub_Cal::~Plugin_Sub_Cal()
{
    // The worker calls this class's hooks: it ends before they go.
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_Cal::f_CreatePCIO()
{
    return std::make_unique<PCIO_Sub_Cal>(m_storeFolder.isEmpty() ? CalendarStore::defaultFolder() : m_storeFolder);
}

std::unique_ptr<IQXIO> Plugin_Sub_Cal::f_CreatePHIO()
{
    return std::make_unique<PHIO_Sub_Cal>(m_DCManager);
}

bool Plugin_Sub_Cal::IsOK()
{
    return findOutlook(QStringLiteral("com.apple.iCal"));
}
