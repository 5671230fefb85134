// The phone-side stores a migration writes through, against the emulated
// phone (tervane-host, reached through a FolderDevice): the iPhone wallpaper
// copied into a folder of the phone and set squared with black bars, the
// application list handed to the phone, and migrated contacts put into the
// phone's groups of the names they carry.
#include "AppSettingIO.h"
#include "ApplistSyncPhone.h"
#include "ContactGroupSyncApple.h"
#include "ContactGroupSyncPhone.h"
#include "ContactIO.h"
#include "ContactSyncApple.h"
#include "ContactSyncPhone.h"
#include "MigrationItem.h"
#include "WSListItems.h"
#include "WallpaperIO.h"
#include "WallpaperSyncMigrationPhone.h"
#include "iTunesDataReader.h"

#include "DCStubServer.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "RUDURDiverseService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString storesPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000a1");
const QString storesBackupUDID = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");
const QString storesInternalMount = QStringLiteral("/storage/emulated/0");

QByteArray storesJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QByteArray storesFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MigrationPhoneStoresHost : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(storesPhoneUUID, QStringLiteral("ZELTO HX-1"), QStringLiteral("Test phone"));
        internal = QString::fromStdString(host.phoneRoot()) + storesInternalMount;
        ASSERT_TRUE(QDir().mkpath(internal));

        const QString root = QDir::home().filePath(QStringLiteral("Backup"));
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(MIGRATION_FIXTURE_SCRIPT), root,
                                                 QDir::home().filePath(QStringLiteral("library.xml")),
                                                 QStringLiteral("sources")});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        reader.emplace(root);
        ASSERT_TRUE(reader->setTarget(storesBackupUDID));
    }
    void TearDown() override
    {
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    std::shared_ptr<WallpaperSyncMigrationPhone> wallpaperStore(bool overwrite)
    {
        auto store = std::make_shared<WallpaperSyncMigrationPhone>(DeviceIO::initWithDevice<WallpaperIO>(device));
        store->setiTunesDataReader(&*reader);
        store->setStorageType(QStringLiteral("internalStorage"));
        store->setOverWrite(overwrite);
        return store;
    }

    WSObjectPtr wallpaperItem(const QString& realFileName, const QByteArray& image) const
    {
        return MigrationItem::withValue(QVariantMap{
            {QStringLiteral("realFileName"), realFileName},
            {QStringLiteral("imageFilePath"), QDir::home().filePath(QStringLiteral("iphoneBackground.jpg"))},
            {QStringLiteral("wallpaper"), image},
        });
    }

    QImage phoneWallpaper()
    {
        OBLError error;
        return QImage::fromData(RUDURDiverseServiceGetWallpaper(*device, 60, &error));
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    QString internal;
    std::optional<iTunesDataReader> reader;
};

TEST_F(MigrationPhoneStoresHost, tallWallpaperIsCopiedAndSetInABlackSquare)
{
    // The emulated phone gives no screen size, so the image is not fitted.
    const QByteArray jpeg = storesJpeg([] {
        QImage image(640, 960, QImage::Format_RGB32);
        image.fill(QColor(240, 128, 16));
        return image;
    }());
    const auto store = wallpaperStore(false);
    ASSERT_EQ(store->add(wallpaperItem(QStringLiteral("Library/SpringBoard/HomeBackground.jpg"), jpeg), qint64(0)), 0);

    // Without the old folder: the device name and serial, the last name only.
    EXPECT_EQ(storesFile(internal + QStringLiteral("/Pictures/Ann phone_SERIAL9/Wallpaper/HomeBackground.jpg")), jpeg);
    const QImage set = phoneWallpaper();
    ASSERT_EQ(set.size(), QSize(960, 960));
    for (const QPoint bar : {QPoint(0, 0), QPoint(159, 959), QPoint(800, 480), QPoint(959, 0)})
        EXPECT_EQ(set.pixelColor(bar), QColor(Qt::black)) << bar.x() << ',' << bar.y();
    for (const QPoint inside : {QPoint(160, 0), QPoint(480, 480), QPoint(799, 959)}) {
        const QColor colour = set.pixelColor(inside);
        EXPECT_NEAR(colour.red(), 240, 6) << inside.x();
        EXPECT_NEAR(colour.blue(), 16, 6) << inside.x();
    }

    // Already on the phone and overwrite off: neither copied nor set again.
    OBLError error;
    QByteArray small;
    QBuffer buffer(&small);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    ASSERT_TRUE(RUDURDiverseServiceSetWallpaper(*device, small, 60, &error)) << qPrintable(error.localizedDescription());
    const QByteArray other = storesJpeg(QImage(32, 16, QImage::Format_RGB32));
    EXPECT_EQ(wallpaperStore(false)->add(wallpaperItem(QStringLiteral("HomeBackground.jpg"), other), qint64(0)), 0);
    EXPECT_EQ(phoneWallpaper().size(), QSize(8, 8));
    EXPECT_EQ(storesFile(internal + QStringLiteral("/Pictures/Ann phone_SERIAL9/Wallpaper/HomeBackground.jpg")), jpeg);
}

TEST_F(MigrationPhoneStoresHost, underTheOldFolderTheWholeRelativeNameIsKeptInsideIt)
{
    ASSERT_TRUE(QDir().mkpath(internal + QStringLiteral("/OBL/SERIAL9/iTunes/Wallpaper")));
    const QByteArray wide = storesJpeg([] {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }());
    const auto store = wallpaperStore(true);
    ASSERT_EQ(store->add(wallpaperItem(QStringLiteral("Library/SpringBoard/LockBackground.jpg"), wide), qint64(0)), 0);
    EXPECT_EQ(storesFile(internal + QStringLiteral("/OBL/SERIAL9/iTunes/Wallpaper/Library/SpringBoard/LockBackground.jpg")),
              wide);
    // A wide image: bars above and below.
    const QImage set = phoneWallpaper();
    ASSERT_EQ(set.size(), QSize(300, 300));
    EXPECT_EQ(set.pixelColor(150, 99), QColor(Qt::black));
    EXPECT_GT(set.pixelColor(150, 150).red(), 240);
    EXPECT_EQ(set.pixelColor(150, 200), QColor(Qt::black));

    // A name out of the backup never leads out of the folder.
    ASSERT_EQ(store->add(wallpaperItem(QStringLiteral("../../../../escaped.jpg"), wide), qint64(0)), 0);
    EXPECT_EQ(storesFile(internal + QStringLiteral("/OBL/SERIAL9/iTunes/Wallpaper/escaped.jpg")), wide);
    EXPECT_FALSE(QFile::exists(internal + QStringLiteral("/escaped.jpg")));
    EXPECT_FALSE(QFile::exists(internal + QStringLiteral("/OBL/escaped.jpg")));

    // No image data: nothing is set.
    const QImage before = phoneWallpaper();
    EXPECT_EQ(store->add(wallpaperItem(QStringLiteral("Empty.jpg"), {}), qint64(0)), -1);
    EXPECT_EQ(phoneWallpaper(), before);
}

TEST_F(MigrationPhoneStoresHost, applicationListGoesToThePhoneWithTheUsersChoice)
{
    ASSERT_TRUE(device->answerOnFront("AppService/addBundleIdsForIphoneTransfer", QStringLiteral("true.reply.txt")));
    ApplistSyncPhone store(DeviceIO::initWithDevice<AppSettingIO>(device));
    store.setIsNeedCheck(true);
    EXPECT_EQ(store.add(MigrationItem::withValue(QStringLiteral("com.a,com.b")), qint64(0)), 0);
    EXPECT_EQ(store.add(nullptr, qint64(0)), -1);
    EXPECT_FALSE(store.getList());
    EXPECT_FALSE(store.get(0));
    EXPECT_EQ(store.set(nullptr, qint64(0), 0), -1);
    EXPECT_EQ(store.del(0), -1);
    EXPECT_FALSE(store.supportAddBatch());

    QList<DCStubRequest> sent;
    for (const DCStubRequest& request : device->frontRequests())
        if (request.path.endsWith("AppService/addBundleIdsForIphoneTransfer"))
            sent << request;
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, "com.a,com.b");
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(sent[0].query)).queryItemValue(QStringLiteral("checked")),
              QStringLiteral("true"));
}

TEST_F(MigrationPhoneStoresHost, migratedContactsJoinThePhoneGroupsOfTheirNames)
{
    const auto io = DeviceIO::initWithDevice<ContactIO>(device);
    // A group the phone already had, listed before the migrated ones.
    WSPSContactGroup existing;
    existing.setSTitle(QStringLiteral("Neighbours"));
    ContactGroupSyncPhone groupsPhone(io);
    const auto neighbours = groupsPhone.newWSPSContactGroup(existing, -1);
    ASSERT_TRUE(neighbours && io->addGroup(*neighbours));

    auto groupsApple = std::make_shared<ContactGroupSyncApple>(io);
    groupsApple->setiTunesDataReader(&*reader);
    groupsApple->resetDevice();
    for (const QString& id : groupsApple->getList()->keys())
        ASSERT_EQ(groupsPhone.add(groupsApple->get(id.toLongLong()), qint64(0)), 0);

    ContactSyncApple contactsApple(io);
    contactsApple.setiTunesDataReader(&*reader);
    ContactSyncPhone contactsPhone(io);
    contactsPhone.setContactGroupSyncMac(groupsApple);
    ASSERT_TRUE(contactsPhone.getList());
    WSObjectList contacts;
    for (const QString& id : contactsApple.getList()->keys())
        contacts << contactsApple.get(id.toLongLong());
    ASSERT_EQ(contactsPhone.addBatch(contacts), 0);

    const auto groups = io->getGroupList();
    ASSERT_TRUE(groups);
    QHash<qint64, QString> titles;
    for (const auto& group : *groups)
        titles.insert(group->lID(), group->sTitle());
    const auto listed = io->getMetaDataList();
    ASSERT_TRUE(listed);
    QMap<QString, QStringList> groupsOf;
    for (const auto& metadata : *listed) {
        const auto contact = io->getRawContact(metadata->lID());
        ASSERT_TRUE(contact && contact->structuredName());
        QStringList names;
        if (contact->groupMemberships())
            for (const auto& membership : wsListItems(contact->groupMemberships()->PSGroupMemberships()))
                names << titles.value(membership->lGroupRowID());
        names.sort();
        groupsOf.insert(contact->structuredName()->sGivenName(), names);
    }
    EXPECT_EQ(groupsOf, (QMap<QString, QStringList>{{"Ann", {"Family", "Work"}}, {"Bo", {"Work"}}}));
}

} // namespace
