#include "AppSettingNewInfo.h"

#include "WSRecordDefinition.h"

AppSettingNewInfo::AppSettingNewInfo() : WSObject(staticClassInfo()) {}

const WSClassInfo& AppSettingNewInfo::staticClassInfo()
{
    static const WSClassInfo info(QStringLiteral("AppSettingNewInfo"), WSShape::Empty, {},
                                  &wsCreate<AppSettingNewInfo>);
    return info;
}

AppSettingNewInfo* wsDerivedPointer(WSObject* object, AppSettingNewInfo*)
{
    return dynamic_cast<AppSettingNewInfo*>(object);
}

WSObject* wsBasePointer(AppSettingNewInfo* object)
{
    return object;
}
