#pragma once
// Cardora's plug-in: the address book against the phone's contacts. A new
// store and phone side for every run; the mass-deletion guard applies.
#include "QXPlugin.h"

class Plugin_Sub_CT : public QXPlugin
{
public:
    // The address book's application.
    static constexpr const char* addressBookIdentifier = "com.apple.AddressBook";

    explicit Plugin_Sub_CT(const QString& settingsFolder = {});
    ~Plugin_Sub_CT() override;

    std::unique_ptr<IQXIO> f_CreatePCIO() override;
    std::unique_ptr<IQXIO> f_CreatePHIO() override;
    QString f_GetPlugID() override { return QStringLiteral("QXPlugCT"); }
    bool f_IsUUID() override { return true; }
    bool f_IsContact() override { return true; }
    bool IsOK() override;
};
