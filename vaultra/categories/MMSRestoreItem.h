#pragma once
// What the backed-up MMS store hands the phone store to restore one message:
// the message and the content of its part files by file name, in the order
// of the message's parts.
#include "WSRecord.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

WS_DECLARE_CLASS(MMSRestoreItem)
WS_DECLARE_CLASS(WSMMSMessage)

#define MMSRESTOREITEM_FIELDS(F)

class MMSRestoreItem : public WSObject
{
    WS_RECORD(MMSRestoreItem, MMSRESTOREITEM_FIELDS)
public:
    // Null for an item of another class.
    static std::shared_ptr<MMSRestoreItem> of(const WSObjectPtr& item);

    // The content stored under a file name, or null.
    QByteArray contentOf(const QString& fileName) const;
    // Replaces the content under that name, or appends it.
    void setContent(const QString& fileName, const QByteArray& content);

    std::shared_ptr<WSMMSMessage> message;
    QList<QPair<QString, QByteArray>> contents;
};
