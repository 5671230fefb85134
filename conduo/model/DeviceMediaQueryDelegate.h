#pragma once
// Receives the phone's media of one kind as a query finds them; the desktop's
// sync-content computation answers it.
#include "PCDeviceMedia.h"

#include <QVariant>

class DeviceMediaQueryDelegate
{
public:
    virtual ~DeviceMediaQueryDelegate() = default;
    // A new record per file found; false stops the query.
    virtual bool gotMedia(const PCDeviceMediaPtr& media, const QVariant& userData) = 0;
};
