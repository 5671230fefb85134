#include "MessageBody.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <algorithm>
#include <vector>

namespace {

const QString productName = QStringLiteral("Orbilo");

struct WaitText
{
    const char* key;
    const char* defaultText; // "" when the Part gives none
    bool formatted;          // with the product name as its one argument
};

const WaitText general{"Wait_general", "", false};
const WaitText importing{"Wait_Import", "Please wait for %@ to finish importing and then try again.", true};
const WaitText removingLibrary{"Wait_Remove_Library",
                               "Please wait for %@ to finish removing library and then try again.", true};
const WaitText updatingSongs{"Wait_Update_Song_Information",
                             "Please wait for %@ to finish updating song information and then try again.", true};
const WaitText pcGeneral{"Wait_PC_General", "Please wait for %@ to finish current operation and then try again.",
                         true};
const WaitText sending{"Wait_send_phone", "", true};
const WaitText removingFromPhone{"Wait_remove_from_phone", "", true};
const WaitText backingUp{"Wait_Backup", "", true};
const WaitText restoring{"Wait_Restore", "", true};
const WaitText iTunesTransfer{"Wait_iTunes_data_transfer", "", true};
const WaitText browsing{"Wait_browser_action", "", true};
const WaitText syncing{"Wait_syncing", "", false};

struct TypeRow
{
    qint32 opType;
    const WaitText* text;
};
const TypeRow textsByType[] = {
    {1, &general},   {106, &general},         {3, &importing},  {6, &importing},       {4, &removingLibrary},
    {5, &updatingSongs}, {9, &pcGeneral},     {100, &sending},  {101, &removingFromPhone}, {102, &backingUp},
    {103, &restoring}, {104, &iTunesTransfer}, {105, &browsing}, {200, &syncing},
};

// Compared in this order with the stored operation name; the first equal
// localised name decides.
struct NameRow
{
    const char* name;
    const WaitText* text;
};
const NameRow textsByOperationName[] = {
    {"Files", &browsing},
    {"Tips_For_Removefromphone", &removingFromPhone},
    {"RightMenu_SendToDevice", &sending},
    {"Transfer", &iTunesTransfer},
    {"SETTING_IMPORT", &importing},
    {"SETTING_LIBRARY_REM", &removingLibrary},
    {"UPDATESONG", &updatingSongs},
    {"DEVICE_SYNC", &syncing},
    {"Restore_BackupFile", &backingUp},
    {"Restore_Btn_text", &restoring},
    {"Backup_Remove_Backup_File_Title", &removingLibrary},
    {"Refresh_Library", &importing},
};

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QString textOf(const WaitText& wait)
{
    QString text = OBLLocalization::localizedString(QString::fromLatin1(wait.key), {},
                                                    QString::fromUtf8(wait.defaultText));
    if (wait.formatted)
        text.replace(QLatin1String("%@"), productName);
    return text;
}

// The queue's tasks now, in queue order (ended ones left out).
std::vector<std::shared_ptr<QVOBLTask>> queuedTasks()
{
    std::vector<std::shared_ptr<QVOBLTask>> tasks;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        if (operation->isFinished())
            continue;
        auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && !task->workEnded())
            tasks.push_back(std::move(task));
    }
    return tasks;
}

bool anyTask(bool (*matches)(qint32))
{
    const auto tasks = queuedTasks();
    return std::any_of(tasks.begin(), tasks.end(), [&](const auto& task) { return matches(task->opType()); });
}

} // namespace

std::shared_ptr<MessageBody> MessageBody::sharedMessageBody()
{
    return OBLSingleton<MessageBody>::instance();
}

bool MessageBody::isTaskRun() const
{
    return !queuedTasks().empty();
}

bool MessageBody::isTaskRunExceptImport() const
{
    return anyTask([](qint32 type) { return !QVOBLTask::isImportTaskType(type); });
}

bool MessageBody::isTaskVaultraRun() const
{
    return anyTask([](qint32 type) { return type == QVOBLTask::TaskTypeBackup || type == QVOBLTask::TaskTypeRestore; });
}

bool MessageBody::pauseImportOp()
{
    bool cancelled = false;
    for (const auto& task : queuedTasks()) {
        if (QVOBLTask::isImportTaskType(task->opType())) {
            task->cancel();
            cancelled = true;
        }
    }
    return cancelled;
}

bool MessageBody::addImportOp()
{
    if (!anyTask(&QVOBLTask::isImportTaskType))
        OBLTaskQueue::rescanLibrary();
    return false;
}

QString MessageBody::messageBodyForTaskType(qint32 opType)
{
    for (const TypeRow& row : textsByType) {
        if (row.opType == opType)
            return textOf(*row.text);
    }
    return {};
}

QString MessageBody::loadingMessageBodyFromTask() const
{
    const auto tasks = queuedTasks();
    return tasks.empty() ? QString() : messageBodyForTaskType(tasks.front()->opType());
}

QString MessageBody::loadingTaskDescription() const
{
    const auto tasks = queuedTasks();
    return tasks.empty() ? QString() : tasks.front()->taskDescription();
}

QString MessageBody::loadingMessageBodyFromTaskExceptImport() const
{
    const auto tasks = queuedTasks();
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
        if (!QVOBLTask::isImportTaskType((*it)->opType()))
            return messageBodyForTaskType((*it)->opType());
    }
    return {};
}

QString MessageBody::loadingMessageBody()
{
    const QString stored = OBLUserDefaults::objectForKey(QString::fromLatin1(kConflictMessageBody)).toString();
    if (!stored.isEmpty()) {
        for (const NameRow& row : textsByOperationName) {
            if (stored == localized(row.name))
                return textOf(*row.text);
        }
    }
    return textOf(general);
}

bool MessageBody::allowMultTaskRunPool()
{
    const auto tasks = queuedTasks();
    if (tasks.empty())
        return false;
    const qint32 first = tasks.front()->opType();
    return first == QVOBLTask::TaskTypeSendToPhone || first == QVOBLTask::TaskTypeRemoveFromPhone;
}

void MessageBody::loadMessageBox(int style, const QString& title, const QString& body, int mesClass)
{
    if (title.isNull() || body.isNull())
        return;
    const QVariantMap message{
        {QStringLiteral("messageTitle"), title},
        {QStringLiteral("messageBody"), body},
        {QStringLiteral("messageStyle"), style},
        {QStringLiteral("messClass"), mesClass},
    };
    if (OBLMainThread::isMainThread()) {
        showMessageBox(message);
        return;
    }
    OBLMainThread::async([self = sharedMessageBody(), message] { self->showMessageBox(message); });
}

void MessageBody::showMessageBox(const QVariantMap& message)
{
    ShowMessageBox(message.value(QStringLiteral("messageTitle")).toString(),
                   message.value(QStringLiteral("messageStyle")).toInt(),
                   message.value(QStringLiteral("messageBody")).toString());
}
