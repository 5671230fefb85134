#include "Plugin_Sub_GG.h"

#include "PCIO_Sub_GG.h"
#include "PHIO_Sub_GG.h"
#include "QXUtility.h"

Plugin_Sub_GG::Plugin_Sub_GG(const QString& settingsFolder) : QXPlugin(settingsFolder) {}

Plugin_Sub_GG::~Plugin_Sub_GG()
{
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_GG::f_CreatePCIO()
{
    auto io = std::make_unique<PCIO_Sub_GG>(m_DCManager);
    mPCIO = io.get();
    return io;
}

std::unique_ptr<IQXIO> Plugin_Sub_GG::f_CreatePHIO()
{
    return PHIO_Sub_GG::initWithDC(m_DCManager);
}

bool Plugin_Sub_GG::IsOK()
{
    return findOutlook(QStringLiteral("com.google.Chrome"));
}

std::any Plugin_Sub_GG::f_LoadBK(const QString& path)
{
    return mPCIO ? mPCIO->f_LoadBK(path) : std::any();
}

void Plugin_Sub_GG::f_saveBK(const QString& path)
{
    if (mPCIO)
        mPCIO->f_saveBK(path);
}

qint64 Plugin_Sub_GG::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PHSTATE(saved, node) : 0;
}

qint64 Plugin_Sub_GG::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PCSTATE(saved, node) : 0;
}
