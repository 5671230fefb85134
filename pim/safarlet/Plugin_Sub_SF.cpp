#include "Plugin_Sub_SF.h"

#include "PCIO_Sub_SF.h"
#include "PHIO_Sub_SF.h"
#include "QXUtility.h"

#include <QFileInfo>

Plugin_Sub_SF::Plugin_Sub_SF(const QString& settingsFolder) : QXPlugin(settingsFolder) {}

Plugin_Sub_SF::~Plugin_Sub_SF()
{
    exit();
}

std::unique_ptr<IQXIO> Plugin_Sub_SF::f_CreatePCIO()
{
    auto io = std::make_unique<PCIO_Sub_SF>(m_DCManager);
    mPCIO = io.get();
    return io;
}

std::unique_ptr<IQXIO> Plugin_Sub_SF::f_CreatePHIO()
{
    return PHIO_Sub_SF::initWithDC(m_DCManager);
}

bool Plugin_Sub_SF::IsOK()
{
    // Safari counts as installed where its bookmark file's folder exists.
    return QFileInfo(QFileInfo(PCIO_Sub_SF::bookmarkFilePath()).absolutePath()).isDir();
}

std::any Plugin_Sub_SF::f_LoadBK(const QString& path)
{
    return mPCIO ? mPCIO->f_LoadBK(path) : std::any();
}

void Plugin_Sub_SF::f_saveBK(const QString& path)
{
    if (mPCIO)
        mPCIO->f_saveBK(path);
}

qint64 Plugin_Sub_SF::f_PHSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PHSTATE(saved, node) : 0;
}

qint64 Plugin_Sub_SF::f_PCSTATE(const std::any& saved, const std::any& node)
{
    return mPCIO ? mPCIO->f_PCSTATE(saved, node) : 0;
}
