#include "DeviceMediaImportDelegate.h"

bool DeviceMediaImportDelegate::answers(Method) const
{
    return false;
}

double DeviceMediaImportDelegate::selectLocalIPhoto(const QString&)
{
    return 0;
}

void DeviceMediaImportDelegate::insertLocalIPhotolocalFilePath(const QString&, const QDateTime&, const QString&,
                                                               const QDateTime&)
{
}
