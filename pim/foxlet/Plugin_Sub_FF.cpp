#include "Plugin_Sub_FF.h"

#include "PCIO_Sub_FF.h"
#include "PHIO_Sub_FF.h"
#include "QXUtility.h"

Plugin_Sub_FF::Plugin_Sub_FF(const QString& settingsFolder) : QXPlugin(settingsFolder) {}

Plugin_Sub_FF::~Plugin_Sub_FF()
{
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_FF::f_CreatePCIO()
{
    auto io = std::make_unique<PCIO_Sub_FF>(m_DCManager);
    mPCIO = io.get();
    return io;
}

std::unique_ptr<IQXIO> Plugin_Sub_FF::f_CreatePHIO()
{
    return PHIO_Sub_FF::initWithDC(m_DCManager);
}

bool Plugin_Sub_FF::IsOK()
{
    return findOutlook(QStringLiteral("org.mozilla.firefox"));
}

std::any Plugin_Sub_FF::f_LoadBK(const QString& path)
{
    return mPCIO ? mPCIO->f_LoadBK(path) : std::any();
}

void Plugin_Sub_FF::f_saveBK(const QString& path)
{
    if (mPCIO)
        mPCIO->f_saveBK(path);
}

qint64 Plugin_Sub_FF::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PHSTATE(saved, node) : 0;
}

qint64 Plugin_Sub_FF::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PCSTATE(saved, node) : 0;
}
