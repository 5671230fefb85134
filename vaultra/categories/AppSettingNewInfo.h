#pragma once
// One application's data in the single-archive form of the application
// category.
#include "WSObject.h"

#include <QByteArray>
#include <QString>

WS_DECLARE_CLASS(AppSettingNewInfo)

class AppSettingNewInfo : public WSObject
{
public:
    AppSettingNewInfo();
    static const WSClassInfo& staticClassInfo();

    QString packageName;
    QByteArray pmData;
    QByteArray packageData;
};
