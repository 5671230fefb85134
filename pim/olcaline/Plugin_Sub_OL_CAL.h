#pragma once
// Olcaline's plug-in: Outlook's calendar against the phone calendar, rows
// paired by Outlook's event id, moved occurrences rows of their own.
#include "QXPlugin.h"

class Plugin_Sub_OL_CAL : public QXPlugin
{
public:
    explicit Plugin_Sub_OL_CAL(const QString& settingsFolder = {});
    ~Plugin_Sub_OL_CAL() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("QXPlugOLCal"); }
    bool IsOK() override;
    bool f_IsOccurrence() override { return true; }
    bool f_IsCanlerdar() override { return true; }
};
