#pragma once
// Foxlet's plug-in: the bookmarks of Firefox's folder "Zelto Bookmarks"
// against the phone's, by the bookmark pass.
#include "QXPlugin.h"

class PCIO_Sub_FF;

class Plugin_Sub_FF : public QXPlugin
{
public:
    explicit Plugin_Sub_FF(const QString& settingsFolder = {});
    ~Plugin_Sub_FF() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("PlugFF5"); }
    bool f_IsID() override { return false; }
    bool IsOK() override;

    std::any f_LoadBK(const QString& path) override;
    void f_saveBK(const QString& path) override;
    qint64 f_PHSTATE(const std::any& saved, const std::any& node) override;
    qint64 f_PCSTATE(const std::any& saved, const std::any& node) override;

private:
    // The PC IO of the current run, owned by the engine (m_ioPC).
    PCIO_Sub_FF* mPCIO = nullptr;
};
