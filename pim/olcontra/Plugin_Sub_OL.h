#pragma once
// Olcontra's plug-in: Outlook's contacts against the phone's, a fresh
// store of each side for every run.
#include "QXPlugin.h"

class Plugin_Sub_OL : public QXPlugin
{
public:
    explicit Plugin_Sub_OL(const QString& settingsFolder = {});
    ~Plugin_Sub_OL() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("QXPlugOL"); }
    bool IsOK() override;
    bool f_IsContact() override { return true; }
};
