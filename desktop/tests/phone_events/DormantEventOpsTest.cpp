// The event maker's phone-made events step and the folder scan into basket
// events, which the application does not start: their runs and procedures.
#include "PhoneEventsTestSupport.h"

#include "HubrixConstants.h"
#include "OBLEventNotifications.h"
#include "OBLGetZeltoMCPEventOp.h"
#include "OBLManualEventScanOp.h"
#include "OBLZeltoMCPEvent.h"

namespace phoneevents {
namespace {

class OperationRun : public OBLGetZeltoMCPEventOp
{
public:
    using OBLGetZeltoMCPEventOp::main;
};

class ScanRun : public OBLManualEventScanOp
{
public:
    using OBLManualEventScanOp::main;
};

QStringList postsOf(const QStringList& names, const std::function<void()>& work,
                    const std::function<void()>& onFirst = {})
{
    QStringList posted;
    QList<OBLNotificationCenter::ObserverId> ids;
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const QString& name : names) {
        ids.append(center->addObserver(name, [&posted, onFirst, name](const OBLNotification&) {
            posted.append(name);
            if (posted.size() == 1 && onFirst)
                onFirst();
        }));
    }
    work();
    for (const auto id : ids)
        center->removeObserver(id);
    return posted;
}

using desktopDormantEventOps = PhoneEventsTest;

// The step announces itself, and its cancellation when stopped meanwhile;
// its import procedure makes one phone-made event of the gallery's group
// event, holding the library files the phone's copies came from.
TEST_F(desktopDormantEventOps, phoneMadeEventsStepAnnouncesAndImportMerges)
{
    const QStringList names{QString::fromLatin1(OBL_NOTIFY_GETMCPEVENT_STARTED),
                            QString::fromLatin1(OBL_NOTIFY_GETMCPEVENT_CANCELED)};
    OperationRun plain;
    EXPECT_EQ(postsOf(names, [&] { plain.main(); }), QStringList{names.first()});
    OperationRun stopped;
    EXPECT_EQ(postsOf(names, [&] { stopped.main(); }, [&] { stopped.cancel(); }), names);

    FolderGallery::Collection holiday{QStringLiteral("g'1")};
    holiday.name = QStringLiteral("Holiday/..");
    holiday.collectionType = QStringLiteral("collection_event_group");
    FolderGallery::Collection smart{QStringLiteral("s-1")};
    smart.name = QStringLiteral("Smart");
    smart.collectionType = QStringLiteral("collection_event_smart");
    for (auto& row : rows)
        row.vfolder = holiday.id;
    gallery().setMediaRows(rows);
    gallery().setCollections({smart, holiday});
    OperationRun import;
    ASSERT_TRUE(import._fetchZeltoMCPEventsFromDevice());
    ASSERT_TRUE(import._fetchZeltoMCPEventsFromDB());
    ASSERT_TRUE(import._fetchZeltoMCPEventLocalRemotePairs());
    ASSERT_TRUE(import._mergeZeltoMCPEvents());
    const auto added = import.eventsAddToDB();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->name(), QStringLiteral("Holiday."));
    const auto* phoneMade = dynamic_cast<OBLZeltoMCPEvent*>(added.first().get());
    ASSERT_TRUE(phoneMade);
    QStringList ids;
    for (const auto& file : phoneMade->mediaFiles())
        ids.append(file->mediaID().value_or(QString()));
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("trip-101"), QStringLiteral("trip-102"), QStringLiteral("trip-103")}));
    ASSERT_TRUE(import._storeZeltoMCPEvents());
    EXPECT_FALSE(store()->queryLocalEventUUIDWithRemoteEventUUID(holiday.id, kPhoneUUID).isEmpty());
}

// The folder scan makes a basket event of each folder of the phone-media
// copy holding library photos, leaving camera and highlight folders out
// whatever their case, and folders of other files.
TEST_F(desktopDormantEventOps, folderScanMakesBasketEventsOutsideCameraAndHighlightFolders)
{
    const QString root = HubrixConstants::deviceGalleryPath();
    int id = 0;
    for (const QString& folder : {QStringLiteral("Beach"), QStringLiteral("DcIm"), QStringLiteral("DCIM/Inner"),
                                  QStringLiteral("VIDEO HIGHLIGHTS"), QStringLiteral("Beach/Dunes")}) {
        const QString path = writeFile(root + u'/' + folder, QStringLiteral("p%1.jpg").arg(id), 700 + id);
        addPhoto(QStringLiteral("copy-%1").arg(id++), path);
    }
    writeFile(root + QStringLiteral("/Notes"), QStringLiteral("notes.txt"), 10);
    store()->setNeedRebuildFlag(true);
    ScanRun scan;
    const QStringList posted = postsOf({QString::fromLatin1(OBL_NOTIFY_SCANMANUALEVENT_DONE)}, [&] { scan.main(); });
    EXPECT_EQ(posted.size(), 1);
    QStringList names;
    for (const auto& event : scan.events())
        names.append(event->name() + u'=' + QString::number(event->mediaFiles().size()));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Beach=1"), QStringLiteral("Dunes=1")}));
}

} // namespace
} // namespace phoneevents
