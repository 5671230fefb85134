#include "BARDataItem.h"

#include "WSRecordDefinition.h"

BARDataItem::BARDataItem() : WSObject(staticClassInfo()) {}

BARDataItem::BARDataItem(QByteArray data) : WSObject(staticClassInfo()), m_data(std::move(data)) {}

const WSClassInfo& BARDataItem::staticClassInfo()
{
    static const WSClassInfo info(QStringLiteral("BARDataItem"), WSShape::Empty, {}, &wsCreate<BARDataItem>);
    return info;
}

BARDataItem* wsDerivedPointer(WSObject* object, BARDataItem*)
{
    return dynamic_cast<BARDataItem*>(object);
}

WSObject* wsBasePointer(BARDataItem* object)
{
    return object;
}
