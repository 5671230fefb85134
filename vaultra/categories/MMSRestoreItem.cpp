#include "MMSRestoreItem.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(MMSRestoreItem, "MMSRestoreItem", WSShape::Empty, MMSRESTOREITEM_FIELDS)

std::shared_ptr<MMSRestoreItem> MMSRestoreItem::of(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &staticClassInfo() ? wsDowncast<MMSRestoreItem>(item) : nullptr;
}

QByteArray MMSRestoreItem::contentOf(const QString& fileName) const
{
    for (const auto& [name, content] : contents) {
        if (name == fileName)
            return content;
    }
    return {};
}

void MMSRestoreItem::setContent(const QString& fileName, const QByteArray& content)
{
    for (auto& entry : contents) {
        if (entry.first == fileName) {
            entry.second = content;
            return;
        }
    }
    contents.append({fileName, content});
}
