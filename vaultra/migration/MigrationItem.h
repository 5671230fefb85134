#pragma once
// An item of the migration sources that is not a web-service record: the
// application list (text) and the iPhone wallpaper (a dictionary), carried
// from their source to the phone-side store made for them.
#include "WSRecord.h"

#include <QVariant>

WS_DECLARE_CLASS(MigrationItem)

#define MIGRATIONITEM_FIELDS(F)

class MigrationItem : public WSObject
{
    WS_RECORD(MigrationItem, MIGRATIONITEM_FIELDS)
public:
    static WSObjectPtr withValue(const QVariant& value);
    // Null for an item of another class.
    static std::shared_ptr<MigrationItem> of(const WSObjectPtr& item);

    QVariant value;
};
