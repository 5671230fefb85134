// The busy state: questions over the application task queue, please-wait
// texts by task type and by stored operation name, pausing imports, and
// message boxes from any thread.
#include "MessageBody.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace queuetest;

namespace {

const QString importing = QStringLiteral("Please wait for Orbilo to finish importing and then try again.");
const QString sending = QStringLiteral("Please wait for Orbilo to finish sending to the phone and then try again.");
const QString syncing = QStringLiteral("Please wait for the phone to finish syncing and then try again.");
const QString general = QStringLiteral("Please wait for the current operation to finish and then try again.");

// Fills the queue: the first task runs and holds, the rest wait behind it.
class QueueContents
{
public:
    explicit QueueContents(const std::vector<qint32>& types)
    {
        for (std::size_t i = 0; i < types.size(); ++i) {
            tasks.push_back(std::make_shared<GatedTask>(types[i], i == 0 ? m_gate : nullptr));
            OBLTaskQueue::sharedOBLTaskQueue()->addOperation(tasks.back());
            if (i == 0)
                m_gate->waitEntered();
        }
    }
    ~QueueContents()
    {
        m_gate->open();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    }
    std::vector<std::shared_ptr<GatedTask>> tasks;

private:
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace

TEST(desktopMessageBody, waitTextsByTaskType)
{
    struct Case
    {
        qint32 type;
        QString text;
    };
    const Case cases[] = {
        {1, general},
        {106, general},
        {3, importing},
        {6, importing},
        {4, QStringLiteral("Please wait for Orbilo to finish removing library and then try again.")},
        {5, QStringLiteral("Please wait for Orbilo to finish updating song information and then try again.")},
        {9, QStringLiteral("Please wait for Orbilo to finish current operation and then try again.")},
        {100, sending},
        {102, QStringLiteral("Please wait for Orbilo to finish the backup and then try again.")},
        {200, syncing},
        {0, QString()},
        {2, QString()},
        {7, QString()},
        {107, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBody::messageBodyForTaskType(c.type), c.text) << c.type;
}

TEST(desktopMessageBody, questionsOverTheQueue)
{
    struct Case
    {
        const char* name;
        std::vector<qint32> types;
        bool isTaskRun;
        bool exceptImport;
        bool vaultra;
        QString fromTask;
        QString fromTaskExceptImport;
        bool allowMult;
    };
    const Case cases[] = {
        {"empty", {}, false, false, false, QString(), QString(), false},
        // The send cancels the import, which still runs until it notices.
        {"import, send", {3, 100}, true, true, false, importing, sending, false},
        {"send, remove, sync", {100, 101, 200}, true, true, false, sending, syncing, true},
        {"update download", {2}, true, true, false, QString(), QString(), false},
        {"backup", {102}, true, true, true,
         QStringLiteral("Please wait for Orbilo to finish the backup and then try again."),
         QStringLiteral("Please wait for Orbilo to finish the backup and then try again."), false},
        {"refresh only", {6}, true, false, false, importing, QString(), false},
    };
    RecordingMediaOperation::install();
    const auto busy = MessageBody::sharedMessageBody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueueContents contents(c.types);
        EXPECT_EQ(busy->isTaskRun(), c.isTaskRun);
        EXPECT_EQ(busy->isTaskRunExceptImport(), c.exceptImport);
        EXPECT_EQ(busy->isTaskVaultraRun(), c.vaultra);
        EXPECT_EQ(busy->loadingMessageBodyFromTask(), c.fromTask);
        EXPECT_EQ(busy->loadingMessageBodyFromTaskExceptImport(), c.fromTaskExceptImport);
        EXPECT_EQ(MessageBody::allowMultTaskRunPool(), c.allowMult);
    }
}

// A backup that has reported its end only returns: the pages that heard the
// end and ask again must find nothing running but what waits behind it.
TEST(desktopMessageBody, aTaskWhoseWorkEndedNoLongerCounts)
{
    RecordingMediaOperation::install();
    const auto busy = MessageBody::sharedMessageBody();
    QueueContents contents({102, 3});
    EXPECT_TRUE(busy->isTaskVaultraRun());
    contents.tasks.front()->setWorkEnded();
    EXPECT_TRUE(contents.tasks.front()->isExecuting());
    EXPECT_FALSE(busy->isTaskVaultraRun());
    EXPECT_TRUE(busy->isTaskRun());
    EXPECT_EQ(busy->loadingMessageBodyFromTask(), importing);
}

TEST(desktopMessageBody, pausingImportsQueuesNoRescanUntilAsked)
{
    auto library = RecordingMediaOperation::install();
    const auto busy = MessageBody::sharedMessageBody();
    EXPECT_FALSE(busy->addImportOp()); // empty queue: a rescan starts
    EXPECT_EQ(library->rescans.load(), 1);
    {
        QueueContents contents({6});
        EXPECT_TRUE(busy->pauseImportOp());
        EXPECT_TRUE(contents.tasks.front()->isCancelled());
        EXPECT_FALSE(busy->addImportOp()); // the refresh is still there
        EXPECT_EQ(library->rescans.load(), 1);
    }
    EXPECT_FALSE(busy->pauseImportOp());
    EXPECT_FALSE(busy->addImportOp());
    EXPECT_EQ(library->rescans.load(), 2);
}

class desktopMessageBodyHome : public OBLHomeTest
{
};

TEST_F(desktopMessageBodyHome, waitTextsByStoredOperationName)
{
    struct Case
    {
        QString stored;
        QString text;
    };
    const Case cases[] = {
        {QString(), general},
        {QStringLiteral("Importing your media"), importing}, // "SETTING_IMPORT"
        {QStringLiteral("Refreshing the library"), importing},
        {QStringLiteral("Back Up"), QStringLiteral("Please wait for Orbilo to finish the backup and then try again.")},
        {QStringLiteral("Restore"),
         QStringLiteral("Please wait for Orbilo to finish restoring the phone and then try again.")},
        {QStringLiteral("Remove Backup"),
         QStringLiteral("Please wait for Orbilo to finish removing library and then try again.")},
        {QStringLiteral("Sync"), syncing},
        {QStringLiteral("Something else"), general},
    };
    for (const Case& c : cases) {
        if (c.stored.isNull())
            OBLUserDefaults::removeObject(QString::fromLatin1(kConflictMessageBody));
        else
            OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), c.stored);
        EXPECT_EQ(MessageBody::loadingMessageBody(), c.text) << qPrintable(c.stored);
    }
}

TEST(desktopMessageBody, boxesAppearOnTheMainThreadFromAnyThread)
{
    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    presenter->answer(QStringLiteral("From a task"), 1);
    presenter->answer(QStringLiteral("From the main thread"), 1);
    const auto busy = MessageBody::sharedMessageBody();

    std::thread([&] { busy->loadMessageBox(1, QStringLiteral("Busy"), QStringLiteral("From a task"), 3); }).join();
    EXPECT_TRUE(presenter->requests().empty()); // not shown yet: the caller did not wait
    ASSERT_TRUE(spinUntil([&] { return presenter->requests().size() == 1; }));
    EXPECT_EQ(presenter->requests().front().key, QStringLiteral("From a task"));
    EXPECT_EQ(presenter->requests().front().title, QStringLiteral("Busy"));

    busy->loadMessageBox(1, QStringLiteral("Busy"), QStringLiteral("From the main thread"), 0);
    EXPECT_EQ(presenter->requests().size(), 2u); // at once

    busy->loadMessageBox(1, QString(), QStringLiteral("No title"), 0);
    settle();
    EXPECT_EQ(presenter->requests().size(), 2u);
}
