#pragma once
// One application's entry of the application-data category: its archive as
// the phone delivers it and, once unpacked on restore, the package manager's
// data and the application's own.
#include "WSObject.h"

#include <QByteArray>
#include <QString>

WS_DECLARE_CLASS(AppSettingInfo)

class AppSettingInfo : public WSObject
{
public:
    AppSettingInfo();
    static const WSClassInfo& staticClassInfo();

    // A zip archive, despite the name.
    QByteArray unZipedData;
    QString packageName;
    qint32 nID = 0;
    QByteArray pmData;
    QByteArray packageData;
};
