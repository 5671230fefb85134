#pragma once
// Calendra's plug-in: one calendar of the calendar store against the phone
// calendar, rows paired by the GUID of the event uid, moved occurrences
// rows of their own.
#include "QXPlugin.h"

class Plugin_Sub_Cal : public QXPlugin
{
public:
    explicit Plugin_Sub_Cal(const QString& settingsFolder = {}, const QString& storeFolder = {});
    ~Plugin_Sub_Cal() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("QXPlugCal"); }
    bool IsOK() override;
    bool f_IsUUID() override { return true; }
    bool f_IsOccurrence() override { return true; }
    bool f_IsCanlerdar() override { return true; }

private:
    QString m_storeFolder;
};
