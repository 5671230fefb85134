#pragma once
// Safarlet's plug-in: the bookmarks of Safari's folder "Zelto Bookmarks"
// against the phone's, by the bookmark pass.
#include "QXPlugin.h"

class PCIO_Sub_SF;

class Plugin_Sub_SF : public QXPlugin
{
public:
    explicit Plugin_Sub_SF(const QString& settingsFolder = {});
    ~Plugin_Sub_SF() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("PlugSF5"); }
    bool f_IsID() override { return false; }
    bool IsOK() override;

    std::any f_LoadBK(const QString& path) override;
    void f_saveBK(const QString& path) override;
    qint64 f_PHSTATE(const std::any& saved, const std::any& node) override;
    qint64 f_PCSTATE(const std::any& saved, const std::any& node) override;

private:
    // The PC IO of the current run, owned by the engine (m_ioPC).
    PCIO_Sub_SF* mPCIO = nullptr;
};
