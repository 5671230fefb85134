#include "Plugin_Sub_OL.h"

#include "PCIO_Sub_OL.h"
#include "PHIO_Sub_OL.h"
#include "QXUtility.h"

Plugin_Sub_OL::Plugin_Sub_OL(const QString& settingsFolder)
    : QXPlugin(settingsFolder)
{
}

Plugin_Sub_OL::~Plugin_Sub_OL()
{
    // The worker calls this class's hooks: it ends before they go.
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_OL::f_CreatePCIO()
{
    return std::make_unique<PCIO_Sub_OL>();
}

std::unique_ptr<IQXIO> Plugin_Sub_OL::f_CreatePHIO()
{
    return std::make_unique<PHIO_Sub_OL>(m_DCManager);
}

bool Plugin_Sub_OL::IsOK()
{
    return findOutlook(QStringLiteral("com.microsoft.Outlook"));
}
