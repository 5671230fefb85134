#pragma once
// What the manager offers the plug-ins: the state-file locator, the
// mass-deletion question, the asynchronous-transfer flag, the phone's
// reset flag and instance ID, and the word on items a run could not read.
// Called on a plug-in's worker thread.
#include <QString>
#include <QStringList>
#include <QVariant>

class QXFileDB;

class IQXPub
{
public:
    virtual ~IQXPub() = default;

    // The manager's QXFileDB for "QXFileDB", null for any other name.
    virtual QXFileDB* queryInterface(const QString& name) = 0;
    // Whether deleting this share (percent) of a side may go ahead; the
    // worker waits for the answer.
    virtual bool needDelMore(const QVariant& percentage) = 0;
    virtual void isDoingASync(bool contacts) = 0;
    virtual bool isFactoryReset() = 0;
    virtual QString instanceID() = 0;
    // The items of the computer's store a run left as they are because they
    // could not be read (their file names), for the user.
    virtual void itemsNotRead(const QStringList& names) { (void)names; }
};
