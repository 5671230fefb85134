// A group's on-phone status with a usable phone (a scripted phone with its
// real sync database, before the state pool's first pass): the walk over
// the members ends at the first one that is not on the phone, and a set's
// files combine into the set's status.
#include "ClassicGroupsTestSupport.h"

#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

using namespace classicgroups;

namespace {

PCGalleryContentPtr galleryItem(const char* id, std::optional<QList<const char*>> burst = std::nullopt)
{
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(QString::fromLatin1(id));
    item->setGalleryType(PCGalleryContent::TypePhoto);
    if (burst) {
        PCGalleryContentList files;
        for (const char* file : *burst) {
            auto made = std::make_shared<PCGalleryContent>();
            made->setGallaryID(QString::fromLatin1(file));
            files.append(made);
        }
        item->setBurstFiles(files);
    }
    return item;
}

} // namespace

class classicGroupMapStatus : public GroupsHomeTest
{
protected:
    void SetUp() override
    {
        GroupsHomeTest::SetUp();
        m_db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-G"));
        ASSERT_TRUE(m_db);
        m_device = std::make_shared<ScriptedDevice>();
        m_device->setIdentity(QStringLiteral("PHONE-G"), QStringLiteral("Z1"), QStringLiteral("Phone G"));
        m_device->setDeviceAvailable(true);
        m_phone = std::make_shared<PCSyncDevice>(m_device);
        m_phone->setDeviceState(3);
        m_phone->setDeviceStorage(QStringLiteral("internalStorage"));
        m_phone->deviceOperation()->setDeviceSyncDatabase(m_db);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({m_phone});
        ASSERT_TRUE(PCGroupContent::isPhoneUsable());
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        GroupsHomeTest::TearDown();
    }

    PCDeviceSyncDatabasePtr m_db;
    std::shared_ptr<ScriptedDevice> m_device;
    PCSyncDevicePtr m_phone;
};

TEST_F(classicGroupMapStatus, theWalkStopsAtTheFirstMemberNotOnThePhone)
{
    struct Case
    {
        const char* name;
        PCGalleryContentList members;
        qint64 status;
    };
    const Case cases[] = {
        {"the first member not on the phone ends the walk", {galleryItem("known"), galleryItem("other")},
         PCGroupContent::MapNotOnPhone},
        // A set starts at 1: a file without status makes it -2, the next
        // file's 0 multiplies that to 0.
        {"placeholders are skipped, a set's files combine",
         {std::make_shared<PCGalleryContent>(), galleryItem("cover", QList<const char*>{"", "shot"})},
         PCGroupContent::MapNotOnPhone},
        {"a set ending on a file without status ends the walk",
         {galleryItem("cover", QList<const char*>{"shot", ""}), galleryItem("known")}, PCGroupContent::MapNoStatus},
        {"only placeholders", {std::make_shared<PCGalleryContent>()}, PCGroupContent::MapNotOnPhone},
    };
    for (const Case& c : cases) {
        PCGroupContent group;
        group.setGroupType(PCGroupContent::TypeGalleryAlbum);
        group.setGroupMapStatus(7);
        group.refreshGroupMapStatus(c.members);
        EXPECT_EQ(group.groupMapStatus(), c.status) << c.name;
    }
    const PCGalleryContentPtr burst = galleryItem("cover", QList<const char*>{"", "shot"});
    PCGroupContent group;
    group.setGroupType(PCGroupContent::TypeGalleryAlbum);
    group.refreshGroupMapStatus(PCGalleryContentList{burst});
    EXPECT_EQ(burst->burstFiles()->at(0)->galleryMapStatus(), -2);
    EXPECT_EQ(burst->burstFiles()->at(1)->galleryMapStatus(), 0);
    EXPECT_EQ(burst->galleryMapStatus(), 0);
}

TEST_F(classicGroupMapStatus, anAlbumOfKnownSongsIsNotOnThePhoneBeforeThePoolsPass)
{
    addSong({QStringLiteral("s1"), QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("Pop")});
    save();
    PCGroupContent album;
    album.setGroupType(PCGroupContent::TypeMusicAlbum);
    album.setGroupName(QStringLiteral("Abba"));
    album.setGroupMapStatus(7);
    album.refreshGroupMapStatus();
    EXPECT_EQ(album.groupMapStatus(), PCGroupContent::MapNotOnPhone);

    // An album without songs keeps what it had.
    PCGroupContent emptied;
    emptied.setGroupType(PCGroupContent::TypeMusicAlbum);
    emptied.setGroupName(QStringLiteral("Gone"));
    emptied.setGroupMapStatus(7);
    emptied.refreshGroupMapStatus();
    EXPECT_EQ(emptied.groupMapStatus(), 7);
}
