#include "Plugin_Sub_OL_CAL.h"

#include "PCIO_Sub_OLCal.h"
#include "PHIO_Sub_OLCal.h"
#include "QXUtility.h"

Plugin_Sub_OL_CAL::Plugin_Sub_OL_CAL(const QString& settingsFolder)
    : QXPlugin(settingsFolder)
{
}

Plugin_Sub_OL_CAL::~Plugin_Sub_OL_CAL()
{
    // The worker calls this class's hooks: it ends before they go.
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_OL_CAL::f_CreatePCIO()
{
    return std::make_unique<PCIO_Sub_OLCal>();
}

std::unique_ptr<IQXIO> Plugin_Sub_OL_CAL::f_CreatePHIO()
{
    return std::make_unique<PHIO_Sub_OLCal>(m_DCManager);
}

bool Plugin_Sub_OL_CAL::IsOK()
{
    return findOutlook(QStringLiteral("com.microsoft.Outlook"));
}
