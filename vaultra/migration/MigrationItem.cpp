#include "MigrationItem.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(MigrationItem, "MigrationItem", WSShape::Empty, MIGRATIONITEM_FIELDS)

WSObjectPtr MigrationItem::withValue(const QVariant& value)
{
    auto item = std::make_shared<MigrationItem>();
    item->value = value;
    return wsUpcast(item);
}

std::shared_ptr<MigrationItem> MigrationItem::of(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &staticClassInfo() ? wsDowncast<MigrationItem>(item) : nullptr;
}
