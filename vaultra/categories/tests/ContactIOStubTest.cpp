// The contact IO and its phone store against a loopback stub of the phone:
// the prefetch asks 20 ids a request and stops once cancelled; a listing
// that failed is told apart from an empty one.
#include "ContactIO.h"
#include "ContactSyncPhone.h"
#include "ContactGroupSyncPhone.h"
#include "BlockedNumberSyncPhone.h"

#include "DCDevice.h"
#include "DCStubServer.h"
#include "OBLOperation.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const QByteArray noContacts =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rawContacts xmlns=\"urn:pavex:ruv:webservices\"/>";

// A phone at the stub whose presence the test sets.
class StubPhone : public DCDevice
{
public:
    using DCDevice::DCDevice;
    using DCDevice::setAvailable;
};

class vaultraContactIOStub : public testing::Test
{
protected:
    void SetUp() override
    {
        device->setInOBL();
        device->setAvailable(true);
        io = DeviceIO::initWithDevice<ContactIO>(device);
        ASSERT_TRUE(io);
    }

    DCStubServer stub;
    std::shared_ptr<StubPhone> device = std::make_shared<StubPhone>(stub.baseURL());
    std::shared_ptr<ContactIO> io;
};

TEST_F(vaultraContactIOStub, thePrefetchAsksTwentyIdsARequestAndStopsWhenCancelled)
{
    QVariantMap list;
    for (int id = 1; id <= 45; ++id)
        list.insert(QString::number(id), qint64(id) * 1000);

    std::atomic<int> requests{0};
    OBLOperation operation;
    std::atomic<bool> cancelAfterFirst{false};
    QList<int> idsPerRequest;
    std::mutex lock;
    stub.serveHandler("ContactsService/getRawContacts", [&](const DCStubRequest& request) {
        const std::scoped_lock held(lock);
        idsPerRequest.append(int(request.body.count("<longValue>")));
        if (++requests == 1 && cancelAfterFirst)
            operation.cancel();
        return DCStubReply::ok(noContacts);
    });

    ContactSyncPhone phone(io);
    phone.getBatchData(list, operation, device.get());
    EXPECT_EQ(idsPerRequest, (QList<int>{20, 20, 5}));
    EXPECT_TRUE(stub.requests().first().query.contains("bIncludingMetadata=true"));

    idsPerRequest.clear();
    requests = 0;
    cancelAfterFirst = true;
    phone.getBatchData(list, operation, device.get());
    EXPECT_EQ(idsPerRequest, (QList<int>{20}));

    // Nothing is asked of a phone that is gone.
    idsPerRequest.clear();
    OBLOperation fresh;
    device->setAvailable(false);
    phone.getBatchData(list, fresh, device.get());
    EXPECT_TRUE(idsPerRequest.isEmpty());
}

TEST_F(vaultraContactIOStub, aFailedListingIsNoListAnEmptyOneIsAnEmptyCategory)
{
    const struct
    {
        const char* what;
        DCStubReply reply;
        bool listed;
        int count;
    } cases[] = {
        {"two records", DCStubReply::ok("12,2014-05-01 10:00:00\n13, "), true, 2},
        {"an account without contacts", DCStubReply::ok(), true, 0},
        {"a refused request", DCStubReply::withStatus(500, "Internal error"), false, 0},
    };
    for (const auto& c : cases) {
        stub.serveHandler("ContactsService/getLastUpdateTimeOfRawContacts",
                          [reply = c.reply](const DCStubRequest&) { return reply; });
        ContactSyncPhone phone(io);
        const std::optional<SyncList> list = phone.getList();
        EXPECT_EQ(list.has_value(), c.listed) << c.what;
        if (list) {
            EXPECT_EQ(list->size(), c.count) << c.what;
            EXPECT_FALSE(io->lastError().has_value() && c.count > 0) << c.what;
        } else {
            EXPECT_TRUE(io->lastError().has_value()) << c.what;
        }
    }
    // The stamp of a record is its update time in milliseconds, 0 without one.
    stub.serveHandler("ContactsService/getLastUpdateTimeOfRawContacts", [](const DCStubRequest& request) {
        EXPECT_TRUE(request.query.contains("accountName=vorl&accountType=com.zelto.android.vorl"));
        return DCStubReply::ok("12,1970-01-01 00:00:01\n13, ");
    });
    ContactSyncPhone phone(io);
    const SyncList stamps = phone.getList().value_or(SyncList());
    EXPECT_EQ(stamps.value("12").toLongLong(), 1000);
    EXPECT_EQ(stamps.value("13").toLongLong(), 0);

    // The group and blocked-number listings fail the same way.
    stub.serveHandler("ContactsService/getAllContactGroupIDs",
                      [](const DCStubRequest&) { return DCStubReply::withStatus(500); });
    stub.serveHandler("ContactsService/getBlockedNumber",
                      [](const DCStubRequest&) { return DCStubReply::withStatus(500); });
    EXPECT_FALSE(ContactGroupSyncPhone(io).getList().has_value());
    EXPECT_FALSE(BlockedNumberSyncPhone(io).getList().has_value());
}

TEST_F(vaultraContactIOStub, withoutAnIOStoresAnswerNothingAndRefuseWrites)
{
    ContactSyncPhone contacts(nullptr);
    ContactGroupSyncPhone groups(nullptr);
    BlockedNumberSyncPhone numbers(nullptr);
    for (BaseSyncAction* store : std::initializer_list<BaseSyncAction*>{&contacts, &groups, &numbers}) {
        EXPECT_FALSE(store->getList().has_value()) << qPrintable(store->className());
        EXPECT_FALSE(store->get(1)) << qPrintable(store->className());
        EXPECT_EQ(store->add(nullptr, 0), -1) << qPrintable(store->className());
        EXPECT_EQ(store->del(1), -1) << qPrintable(store->className());
    }
    EXPECT_EQ(contacts.addBatch({}), -1);
    EXPECT_FALSE(contacts.addASyncBatch({}, "u", true));
    EXPECT_FALSE(DeviceIO::initWithDevice<ContactIO>(nullptr));
    EXPECT_TRUE(stub.requests().isEmpty());
}

} // namespace
