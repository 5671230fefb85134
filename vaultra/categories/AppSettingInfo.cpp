#include "AppSettingInfo.h"

#include "WSRecordDefinition.h"

AppSettingInfo::AppSettingInfo() : WSObject(staticClassInfo()) {}

const WSClassInfo& AppSettingInfo::staticClassInfo()
{
    static const WSClassInfo info(QStringLiteral("AppSettingInfo"), WSShape::Empty, {}, &wsCreate<AppSettingInfo>);
    return info;
}

AppSettingInfo* wsDerivedPointer(WSObject* object, AppSettingInfo*)
{
    return dynamic_cast<AppSettingInfo*>(object);
}

WSObject* wsBasePointer(AppSettingInfo* object)
{
    return object;
}
