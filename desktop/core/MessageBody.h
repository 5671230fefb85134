#pragma once
// The busy state: whether a long operation runs on the application task
// queue, the please-wait text that names it (by the running task's type, or
// by the operation name a page stored under kConflictMessageBody), pausing
// and resuming library imports around other work, and message boxes shown
// on the main thread from any thread.
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class PCDevice;

class MessageBody
{
public:
    static std::shared_ptr<MessageBody> sharedMessageBody();

    // Any task queued or running.
    bool isTaskRun() const;
    // A task that is not an import (3) or a refresh (6).
    bool isTaskRunExceptImport() const;
    // A backup (102) or restore (103).
    bool isTaskVaultraRun() const;
    // Cancels every import and refresh; YES when one was cancelled. Nothing
    // is queued again.
    bool pauseImportOp();
    // With no import or refresh queued, has the library rescanned. NO.
    bool addImportOp();

    // The text for the first task's type; null for an empty queue or a type
    // without text.
    QString loadingMessageBodyFromTask() const;
    // What the first task is doing, in its own words (what a send sends);
    // empty when it does not say or the queue is empty.
    QString loadingTaskDescription() const;
    // The text for the last task that is not an import or a refresh.
    QString loadingMessageBodyFromTaskExceptImport() const;
    // The text for the operation name stored under kConflictMessageBody.
    static QString loadingMessageBody();
    // The first task is a send to (100) or a removal from (101) the phone,
    // so another such task may be queued behind it.
    static bool allowMultTaskRunPool();

    // The text for a task type (null when the type has none).
    static QString messageBodyForTaskType(qint32 opType);

    // Title, message and style must be given. On the main thread the box is
    // shown at once; from another thread it is shown there later.
    void loadMessageBox(int style, const QString& title, const QString& body, int mesClass);
    // The hand-over: "messageTitle", "messageBody", "messageStyle",
    // "messClass" (carried, not used). The message is the box's window key.
    void showMessageBox(const QVariantMap& message);

    // A phone is mounted, its phone-UI version reads above 5.0 and it is not
    // a RUV phone.
    static bool isDeviceVeldraVersionGreaterthan5();
    // Which phone that is: the device framework gives it when its manager is
    // made. Without one, no phone is mounted.
    static void setConnectedDevice(std::function<std::shared_ptr<PCDevice>()> connectedDevice);
};
