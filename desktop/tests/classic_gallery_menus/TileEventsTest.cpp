// The tile page's event operations on a real event store and library:
// merging into an existing or a new event through the event list window,
// the next free new-event name, renaming, refusals while events are being
// built, and deleting events and gallery albums with OK and Keep, by key
// and by menu.
#include "TileMenusTestSupport.h"

#include "EventMakingStop.h"
#include "EventStoreRefusal.h"
#include "OBLEvent.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "OBLUserDefaults.h"
#include "OBLEventDBManager.h"
#include "PCEventListWindowController.h"
#include "PCStdButton.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tilemenustest;

namespace {

constexpr const char* eventListKey = "PCEventListWindowController";
constexpr const char* nameWindowKey = "PCNewAlbumWindowController";

// Types into the name window's field (nothing for null) and confirms.
int confirmName(QDialog& window, const QString& typed)
{
    auto* field = window.findChild<QLineEdit*>();
    EXPECT_TRUE(field);
    if (!field)
        return 0;
    if (!typed.isNull())
        field->setText(typed);
    QTest::keyClick(field, Qt::Key_Return);
    return window.result();
}

QStringList idsOf(const QVariant& list)
{
    QStringList ids;
    for (const QVariant& id : list.toList())
        ids.append(id.toString());
    return ids;
}

} // namespace

class classicTileEvents : public TileMenusTest
{
protected:
    void SetUp() override
    {
        TileMenusTest::SetUp();
        const QString folder = homePath() + QStringLiteral("/Pictures");
        for (int n = 1; n <= 5; ++n)
            photos.append(addPhoto(QStringLiteral("photo-%1").arg(n), folder + QStringLiteral("/p%1.jpg").arg(n),
                                   QDateTime(QDate(2024, 5, n), QTime(12, 0), Qt::UTC)));
        // Rome {1}, Oslo {2}, Lima {3, 4}, and one named as a new event {5}.
        const auto manager = OBLEventManager::sharedOBLEventManager();
        const QList<std::pair<QString, QList<PCMediaFilePtr>>> made = {
            {QStringLiteral("Rome"), {photos[0]}},
            {QStringLiteral("Oslo"), {photos[1]}},
            {QStringLiteral("Lima"), {photos[2], photos[3]}},
            {text("New_event_index").replace(QLatin1String("%1"), QStringLiteral("1")), {photos[4]}},
        };
        PCGroupContentList groups;
        qint64 created = 1000;
        for (const auto& [name, items] : made) {
            const auto event = manager->createNewManualEventWithName(name, items);
            ASSERT_TRUE(event);
            events.append(event->uuid());
            auto group = makeGroup(PCGroupContent::TypeGalleryEvent, name, event->uuid(), items.size());
            group->setGroupCreateDate(created++);
            groups.append(group);
        }
        show(PCGroupContent::TypeGalleryEvent, groups);
    }
    void TearDown() override
    {
        TileMenusTest::TearDown();
        OBLEventManager::sharedOBLEventManager()->close();
        stopEventMaking();
    }

    static std::shared_ptr<OBLEvent> event(const QString& uuid)
    {
        return OBLEventManager::sharedOBLEventManager()->queryEventByUUID(uuid);
    }

    QList<PCMediaFilePtr> photos;
    QStringList events;
};

TEST_F(classicTileEvents, mergingTwoEventsIntoAThirdTellsWhatItGained)
{
    select({0, 1});
    Posted posted({QStringLiteral("PC_NOTIFICATION_MERGE_EVENT"), QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT")});
    QStringList offered;
    presenter->answerWindow(QLatin1String(eventListKey), [&](QDialog& window) {
        PCEventListWindowController* list = page->eventListWindowController();
        EXPECT_TRUE(list);
        if (!list)
            return 0;
        for (const auto& group : list->arrayController()->arrangedObjects()) {
            offered.append(group->groupName());
            EXPECT_EQ(group->groupMapStatus(), PCGroupContent::MapNoPhone);
        }
        list->arrayController()->setSelectedObjects({list->arrayController()->arrangedObjects().last()});
        list->ok();
        return window.result();
    });
    page->openEventlist();
    // Newest first, without the selected events.
    EXPECT_EQ(offered, (QStringList{text("New_event_index").replace(QLatin1String("%1"), QStringLiteral("1")),
                                    QStringLiteral("Lima")}));
    EXPECT_EQ(page->eventListWindowController(), nullptr);

    ASSERT_EQ(posted.names(), (QStringList{"PC_NOTIFICATION_MERGE_EVENT", "PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"}));
    const QVariantList merge = std::any_cast<QVariantList>(posted.entries[0].second);
    ASSERT_EQ(merge.size(), 2);
    const auto result = event(merge[0].toString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->itemCount(), 4);
    EXPECT_EQ(idsOf(merge[1]), (QStringList{events[0], events[1], events[2]}));
    const QVariantMap message = std::any_cast<QVariantMap>(posted.entries[1].second);
    EXPECT_EQ(message.value(QStringLiteral("EventOpType")).toInt(), 0);
    EXPECT_EQ(message.value(QStringLiteral("EventName")).toString(), result->displayName());
    EXPECT_EQ(message.value(QStringLiteral("filesCount")).toLongLong(), 2);
}

TEST_F(classicTileEvents, aNewEventTakesTheNextFreeNameAndClosesTheList)
{
    const QString pattern = text("New_event_index");
    auto numbered = [&](int n) { return QString(pattern).replace(QLatin1String("%1"), QString::number(n)); };
    EXPECT_EQ(PCGroupTileViewController::uniqueEventName({}), numbered(1));
    EXPECT_EQ(PCGroupTileViewController::uniqueEventName({numbered(1), numbered(2)}), numbered(3));
    EXPECT_EQ(PCGroupTileViewController::uniqueEventName({numbered(2), QStringLiteral("Rome")}), numbered(1));

    select({0});
    Posted posted({QStringLiteral("PC_NOTIFICATION_MERGE_EVENT"), QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT")});
    QString proposed;
    presenter->answerWindow(QLatin1String(nameWindowKey), [&](QDialog& window) {
        proposed = window.findChild<QLineEdit*>()->text();
        return confirmName(window, {});
    });
    presenter->answerWindow(QLatin1String(eventListKey), [&](QDialog& window) {
        page->eventListWindowController()->newEvent();
        return window.result();
    });
    page->openEventlist();
    EXPECT_EQ(page->newEventName(), numbered(2));
    EXPECT_EQ(proposed, numbered(2));
    ASSERT_EQ(posted.entries.size(), 2);
    const QVariantList merge = std::any_cast<QVariantList>(posted.entries[0].second);
    EXPECT_EQ(idsOf(merge.value(1)), QStringList{events[0]});
    const auto result = event(merge.value(0).toString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name(), numbered(2));
    const QVariantMap message = std::any_cast<QVariantMap>(posted.entries[1].second);
    EXPECT_EQ(message.value(QStringLiteral("filesCount")).toLongLong(), 1);
}

TEST_F(classicTileEvents, renamingPostsOnlyARealChange)
{
    select({1});
    Posted posted({QStringLiteral("PC_NOTIFICATION_RENAME_EVENT")});
    presenter->answerWindow(QLatin1String(nameWindowKey), [&](QDialog& window) { return confirmName(window, {}); });
    page->eventRename();
    EXPECT_TRUE(posted.entries.isEmpty());

    presenter->answerWindow(QLatin1String(nameWindowKey),
                            [&](QDialog& window) { return confirmName(window, QStringLiteral("Bergen")); });
    page->eventRename();
    ASSERT_EQ(posted.entries.size(), 1);
    const QVariantList renamed = std::any_cast<QVariantList>(posted.entries[0].second);
    ASSERT_EQ(renamed.size(), 2);
    EXPECT_EQ(idsOf(renamed[1]), QStringList{events[1]});
    const auto result = event(renamed[0].toString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name(), QStringLiteral("Bergen"));
}

TEST_F(classicTileEvents, whileEventsAreBeingBuiltChangesShowTheBusyBoxAndPostNothing)
{
    Posted posted({QStringLiteral("PC_NOTIFICATION_RENAME_EVENT"), QStringLiteral("PC_NOTIFICATION_MERGE_EVENT"),
                   QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT")});
    presenter->answer(text("Wait_general"), 1);
    presenter->answerWindow(QLatin1String(nameWindowKey),
                            [&](QDialog& window) { return confirmName(window, QStringLiteral("Bergen")); });
    OBLEventEditGate::sharedGate().lock();
    select({1});
    page->eventRename();
    page->mergeMediaToEvent(events[2], false);
    page->mergeMediaToEvent({}, true);
    OBLEventEditGate::sharedGate().unlock();
    EXPECT_TRUE(posted.entries.isEmpty());
    EXPECT_EQ(shownKeys().count(text("Wait_general")), 3);
    EXPECT_EQ(event(events[1])->name(), QStringLiteral("Oslo"));
    EXPECT_EQ(event(events[2])->itemCount(), 2);
}

TEST_F(classicTileEvents, deletingEventsByKeyOrMenuRemovesTheEventsWithTheirFilesOrKeepsTheFiles)
{
    const QString path1 = photos[0]->mediaPath().value(), path2 = photos[1]->mediaPath().value();
    presenter->answer(text("Delete_Event_Body"), 1);
    select({0});
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(page->collectionViewKeyDown(&backspace));
    EXPECT_FALSE(event(events[0]));
    EXPECT_FALSE(QFile::exists(path1));
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ(page->groupCount(), 3);

    presenter->answer(text("Delete_Event_Body"), 16);
    select({0});
    auto menu = page->contextMenu();
    item(menu.get(), text("RightMenu_Delete"))->trigger();
    EXPECT_FALSE(event(events[1]));
    EXPECT_TRUE(QFile::exists(path2));
    EXPECT_EQ(shownNames().size(), 2);
    EXPECT_EQ(page->groupCount(), 2);

    // Cancel changes nothing; two events take the plural texts.
    presenter->answer(text("Delete_Events_Body"), 0);
    select({0, 1});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    page->collectionViewKeyDown(&del);
    EXPECT_TRUE(event(events[2]));
    EXPECT_EQ(page->groupCount(), 2);
}

TEST_F(classicTileEvents, aDeleteWhoseEventsStayAnswersNoAndTheGridKeepsThem)
{
    const EventStoreRefusal refusal(OBLEventDBManager::sharedOBLEventDBManager()->databasePath());
    ASSERT_TRUE(refusal.held());
    presenter->answer(text("Delete_Event_Body"), 16);
    select({0});
    EXPECT_FALSE(page->removeEventGroup(page->selectedEventGroupArray()));
    EXPECT_TRUE(event(events[0]));
    // By key: the grid keeps what the store kept.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    page->collectionViewKeyDown(&backspace);
    EXPECT_TRUE(event(events[0]));
    EXPECT_EQ(shownNames().size(), 4);
    EXPECT_EQ(page->groupCount(), 4);
}

TEST_F(classicTileEvents, deletingGalleryAlbumsRemovesTheirPhotosWithOrWithoutTheFiles)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const char* albums[][2] = {{"A-1", "Lakes"}, {"A-2", "Peaks"}};
    PCGroupContentList groups;
    for (const auto& [id, name] : albums) {
        ASSERT_TRUE(media->createPhotoAlbum(QString::fromLatin1(name), QString::fromLatin1(id), 0,
                                            homePath() + QStringLiteral("/Pictures")));
        groups.append(makeGroup(PCGroupContent::TypeGalleryAlbum, QString::fromLatin1(name), QString::fromLatin1(id), 1));
    }
    media->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("p1"), QStringLiteral("A-1"));
    media->insertPhotoAlbumIDs(QStringLiteral("photo-2"), QStringLiteral("p2"), QStringLiteral("A-2"));
    show(PCGroupContent::TypeGalleryAlbum, groups);
    const QString path1 = photos[0]->mediaPath().value(), path2 = photos[1]->mediaPath().value();

    presenter->answer(text("DELETE_FILE_WARN"), 1);
    select({0});
    // The key as the grid hands it on.
    QTest::keyClick(page->tileCollectionView(), Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(path1));
    EXPECT_EQ(shownNames(), QStringList{"Peaks"});
    EXPECT_EQ(page->groupCount(), 1);

    presenter->answer(text("DELETE_FILE_WARN"), 16);
    select({0});
    auto menu = page->contextMenu();
    item(menu.get(), text("RightMenu_Delete"))->trigger();
    EXPECT_TRUE(QFile::exists(path2));
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(page->groupCount(), 0);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                       VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("photo-2")))
                    .isEmpty());
}

TEST_F(classicTileEvents, anEventMirroredOnAPhoneChangesOnlyAfterTheWarningUnlessItIsSwitchedOff)
{
    ASSERT_TRUE(OBLEventDBManager::sharedOBLEventDBManager()->addLocalEvent(events[2], QStringLiteral("snapshot"), QStringLiteral("PHONE-1"),
                                                                           QStringLiteral("REMOTE-1")));
    const QString warning = text("Apply_change_event");
    Posted posted({QStringLiteral("PC_NOTIFICATION_MERGE_EVENT"), QStringLiteral("PC_NOTIFICATION_RENAME_EVENT")});
    select({0});
    presenter->answer(warning, 0);
    page->mergeMediaToEvent(events[2], false);
    EXPECT_TRUE(posted.entries.isEmpty());
    EXPECT_EQ(shownKeys(), QStringList{warning});
    select({2});
    page->eventRename(); // cancelled before the name window
    EXPECT_EQ(shownKeys(), (QStringList{warning, warning}));

    select({0});
    presenter->answer(warning, 1);
    page->mergeMediaToEvent(events[2], false);
    EXPECT_EQ(posted.names(), QStringList{"PC_NOTIFICATION_MERGE_EVENT"});

    // Ticked once, even on Cancel, the warning is switched off.
    presenter->tickKeys = {warning};
    presenter->answer(warning, 0);
    select({1});
    page->mergeMediaToEvent(events[2], false);
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("Event_SaveMessage")).toInt(), 1);
    EXPECT_EQ(posted.names().size(), 1);
    presenter->tickKeys.clear();
    select({1});
    page->mergeMediaToEvent(events[2], false);
    EXPECT_EQ(shownKeys().size(), 4);
    EXPECT_EQ(posted.names().size(), 2);
    EXPECT_EQ(event(events[2])->itemCount(), 4);
    OBLUserDefaults::removeObject(QStringLiteral("Event_SaveMessage"));
}
