#include "Plugin_Sub_CT.h"

#include "ABAddressBook.h"
#include "PCIO_Sub_CT.h"
#include "PHIO_Sub_CT.h"
#include "QXUtility.h"

Plugin_Sub_CT::Plugin_Sub_CT(const QString& settingsFolder)
    : QXPlugin(settingsFolder)
{
    // The address book counts as installed while its folder exists.
    ABAddressBook::registerApplication();
}

Plugin_Sub_CT::~Plugin_Sub_CT()
{
    // The worker calls this object's hooks: it ends before they go.
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_CT::f_CreatePCIO()
{
    return std::make_unique<PCIO_Sub_CT>();
}

std::unique_ptr<IQXIO> Plugin_Sub_CT::f_CreatePHIO()
{
    return PHIO_Sub_CT::initWithDC(m_DCManager);
}

bool Plugin_Sub_CT::IsOK()
{
    return findOutlook(QLatin1String(addressBookIdentifier));
}
