#pragma once
// What the manager offers the plug-ins: the state-file locator, the
// mass-deletion question, the asynchronous-transfer flag and the phone's
// reset flag and instance ID. Called on a plug-in's worker thread.
#include <QString>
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
};
