// Sending the shown entry to the phone and removing it: refused with the
// running task's waiting text while a task runs that takes no send or
// removal behind it.
#include "GalleryDetailFixture.h"

#include "MessageBody.h"
#include "OBLTaskQueue.h"
#include "QueueTestSupport.h"

using namespace detailtest;

TEST_F(galleryDetail, aRunningBackupRefusesSendAndRemove)
{
    open(file(QStringLiteral("a_photo_02.jpg")));
    auto gate = std::make_shared<queuetest::Gate>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(std::make_shared<queuetest::GatedTask>(102, gate));
    gate->waitEntered();
    const QString waiting = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    presenter->answer(waiting, 1);
    struct Case
    {
        quint64 tag;
        const char* title;
    };
    for (const Case& c : {Case{2, "Unabletosendtophone"}, Case{3, "Unable_remove_from_phone"}}) {
        const size_t before = presenter->requests().size();
        page->doAction(c.tag);
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), before + 1) << c.tag;
        EXPECT_EQ(requests.back().title, localized(c.title));
        EXPECT_EQ(requests.back().text, waiting);
    }
    gate->open();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
}
