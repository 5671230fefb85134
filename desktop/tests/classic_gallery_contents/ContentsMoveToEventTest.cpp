// The contents page of an event moves its selected items to another event
// or a new one, on a real event store and library: the next free name, the
// chooser skipped when no other event exists, the warning for events
// mirrored on a phone, items already in the target left out of the count,
// a whole event merged away (the page goes back), and a move the store
// refuses while events are being built (busy box, grid kept, nothing told).
#include "ContentsTestSupport.h"

#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLManualEvent.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCEventListWindowController.h"
#include "PCStdButton.h"
#include "PCGroupArrayController.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace contentstest;

namespace {

const QString eventListKey = QStringLiteral("PCEventListWindowController");
const QString nameWindowKey = QStringLiteral("PCNewAlbumWindowController");

QString numbered(int n)
{
    return text("New_event_index").replace(QLatin1String("%1"), QString::number(n));
}

// Types into the name window's field and confirms.
OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* field = window.findChild<QLineEdit*>();
        if (!field)
            return 0;
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
        return window.result();
    };
}

QStringList idsOf(const std::shared_ptr<OBLEvent>& event)
{
    QStringList ids;
    if (event)
        event->enumerateItemsWithOrder(2, [&](const PCMediaFilePtr& item, bool&) {
            ids.append(item->mediaID().value_or(QString()));
        });
    ids.sort();
    return ids;
}

} // namespace

class classicContentsMoveToEvent : public ContentsTest
{
protected:
    void SetUp() override
    {
        ContentsTest::SetUp();
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
        // Photos "album-Pics-p1" … "-p6", one event of the first four.
        pics = addAlbum(QStringLiteral("Pics"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                 QStringLiteral("c.jpg"), QStringLiteral("d.jpg"),
                                                 QStringLiteral("e.jpg"), QStringLiteral("f.jpg")});
        // Events date their items by the time taken.
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (int n = 1; n <= 6; ++n)
            store->updateMediaFileWithMediaID(
                photoID(pics, n),
                {{QStringLiteral("mediaOriginalDate"), QDateTime::fromSecsSinceEpoch(1'600'000'000 + n, Qt::UTC)}});
        save();
        rome = makeEvent(QStringLiteral("Rome"), {1, 2, 3, 4});
        OBLUserDefaults::removeObject(QStringLiteral("Event_SaveMessage"));
    }
    void TearDown() override
    {
        OBLUserDefaults::removeObject(QStringLiteral("Event_SaveMessage"));
        ContentsTest::TearDown();
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
    }

    QString makeEvent(const QString& name, const QList<int>& photos)
    {
        QList<PCMediaFilePtr> records;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (const int n : photos)
            records.append(store
                               ->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                 VLPredicate::equal(QStringLiteral("mediaID"), photoID(pics, n)))
                               .value(0));
        const auto event = OBLEventManager::sharedOBLEventManager()->createNewManualEventWithName(name, records);
        EXPECT_TRUE(event);
        return event ? event->uuid() : QString();
    }
    static std::shared_ptr<OBLEvent> event(const QString& uuid)
    {
        return OBLEventManager::sharedOBLEventManager()->queryEventByUUID(uuid);
    }
    void openRome()
    {
        open(makeGroup(PCGroupContent::TypeGalleryEvent, rome, QStringLiteral("Rome")));
        ASSERT_EQ(page->contentsArray().size(), 4);
    }
    // The chooser answered by picking the event of that name.
    void choose(const QString& name)
    {
        presenter->answerWindow(eventListKey, [this, name](QDialog& window) {
            PCEventListWindowController* list = page->eventListWindowController();
            if (!list)
                return 0;
            for (const auto& group : list->arrayController()->arrangedObjects())
                if (group->groupName() == name)
                    list->arrayController()->setSelectedObjects({group});
            list->ok();
            return window.result();
        });
    }
    QList<QVariantMap> notices(const Posted& posted) const
    {
        QList<QVariantMap> found;
        for (const auto& [name, object] : posted.entries)
            if (name == QLatin1String("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"))
                found.append(std::any_cast<QVariantMap>(object));
        return found;
    }

    QString pics;
    QString rome;
};

TEST(classicContentsEventNames, theFirstFreeNumberIsProposed)
{
    const struct
    {
        QStringList names;
        QString proposed;
    } cases[] = {
        {{}, numbered(1)},
        {{numbered(1), numbered(2)}, numbered(3)},
        {{numbered(2), QStringLiteral("Rome")}, numbered(1)},
        {{numbered(1), numbered(3)}, numbered(2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCContentsViewController::uniqueEventName(c.names), c.proposed) << c.names.join(u',').toStdString();
}

TEST_F(classicContentsMoveToEvent, withoutAnotherEventTheNameWindowMakesANewEventOfTheSelection)
{
    openRome();
    select({0, 1});
    Posted posted({QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"),
                   QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")});
    presenter->answerWindow(nameWindowKey, typing(QStringLiteral("Naples")));
    page->openEventlist();
    EXPECT_EQ(page->newEventName(), numbered(1));
    EXPECT_EQ(shownKeys(), QStringList{nameWindowKey});
    EXPECT_EQ(namesOf(page->contentsArray()), (QStringList{"c.jpg", "d.jpg"}));
    EXPECT_EQ(page->mediaCountLabel()->text(), QStringLiteral("(2)"));
    EXPECT_EQ(idsOf(event(rome)), (QStringList{photoID(pics, 3), photoID(pics, 4)}));
    ASSERT_TRUE(until([&] { return !notices(posted).isEmpty(); }));
    const QVariantMap notice = notices(posted).first();
    EXPECT_EQ(notice.value(QStringLiteral("EventOpType")).toInt(), 1);
    EXPECT_EQ(notice.value(QStringLiteral("EventName")).toString(), QStringLiteral("Naples"));
    EXPECT_EQ(notice.value(QStringLiteral("filesCount")).toLongLong(), 2);
    EXPECT_EQ(posted.names().first(), QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"));
    EXPECT_TRUE(controller()->selectionIndexes().empty());
}

TEST_F(classicContentsMoveToEvent, aLinkedEventAsksFirstUnlessTheWarningIsSwitchedOff)
{
    const QString oslo = makeEvent(QStringLiteral("Oslo"), {5});
    ASSERT_TRUE(OBLEventDBManager::sharedOBLEventDBManager()->addLocalEvent(rome, QStringLiteral("snapshot"),
                                                                           QStringLiteral("PHONE-1"),
                                                                           QStringLiteral("REMOTE-1")));
    openRome();
    const QString warning = text("Apply_change_event");
    select({0});
    presenter->answer(warning, 0);
    choose(QStringLiteral("Oslo"));
    page->openEventlist();
    EXPECT_EQ(shownKeys().size(), 2);
    EXPECT_TRUE(shownKeys().contains(eventListKey));
    EXPECT_TRUE(shownKeys().contains(warning));
    EXPECT_EQ(page->contentsArray().size(), 4);
    EXPECT_EQ(idsOf(event(oslo)), QStringList{photoID(pics, 5)});

    presenter->answer(warning, 1);
    page->splitToEvent(oslo, false);
    EXPECT_EQ(page->contentsArray().size(), 3);
    EXPECT_EQ(idsOf(event(oslo)), (QStringList{photoID(pics, 1), photoID(pics, 5)}));

    // Switched off: no warning, even for the linked event.
    OBLUserDefaults::setObject(QStringLiteral("Event_SaveMessage"), 1);
    const size_t asked = presenter->requests().size();
    select({0});
    page->splitToEvent(oslo, false);
    EXPECT_EQ(presenter->requests().size(), asked);
    EXPECT_EQ(page->contentsArray().size(), 2);
}

TEST_F(classicContentsMoveToEvent, itemsAlreadyInTheTargetAreLeftOutAndNotCounted)
{
    // Oslo holds c.jpg already; a, b and c are moved there.
    const QString oslo = makeEvent(QStringLiteral("Oslo"), {3, 6});
    ASSERT_EQ(idsOf(event(oslo)), (QStringList{photoID(pics, 3), photoID(pics, 6)}));
    openRome();
    Posted posted({QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT")});
    presenter->answer(text("Item_in_event"), 1);
    select({0, 1, 2});
    page->splitToEvent(oslo, false);
    EXPECT_EQ(shownKeys(), QStringList{text("Item_in_event")});
    EXPECT_EQ(idsOf(event(oslo)), (QStringList{photoID(pics, 1), photoID(pics, 2), photoID(pics, 3), photoID(pics, 6)}));
    ASSERT_TRUE(until([&] { return !notices(posted).isEmpty(); }));
    EXPECT_EQ(notices(posted).first().value(QStringLiteral("filesCount")).toLongLong(), 2);
    EXPECT_EQ(notices(posted).first().value(QStringLiteral("EventName")).toString(), QStringLiteral("Oslo"));
    // c.jpg stayed in Rome, and in its grid.
    EXPECT_EQ(idsOf(event(rome)), (QStringList{photoID(pics, 3), photoID(pics, 4)}));
    EXPECT_EQ(namesOf(page->contentsArray()), (QStringList{"c.jpg", "d.jpg"}));

    // Only duplicates: nothing moves, nothing is told.
    posted.entries.clear();
    presenter->answer(text("Item_in_event"), 1);
    page->searchMedia(QStringLiteral("c.jpg"));
    ASSERT_EQ(page->contentsArray().size(), 1);
    select({0});
    page->splitToEvent(oslo, false);
    settle();
    EXPECT_TRUE(notices(posted).isEmpty());
    EXPECT_EQ(page->contentsArray().size(), 1);
}

TEST_F(classicContentsMoveToEvent, movingAWholeEventMergesItAndThePageGoesBack)
{
    const QString oslo = makeEvent(QStringLiteral("Oslo"), {5});
    openRome();
    Posted posted({QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"),
                   QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")});
    select({0, 1, 2, 3});
    page->splitToEvent(oslo, false);
    EXPECT_FALSE(event(rome));
    EXPECT_EQ(idsOf(event(oslo)).size(), 5);
    EXPECT_TRUE(page->contentsArray().isEmpty());
    EXPECT_TRUE(page->groupContent()->groupUUID().isEmpty());
    EXPECT_EQ(owner.states, QList<int>{1});
    ASSERT_TRUE(until([&] { return !notices(posted).isEmpty(); }));
    EXPECT_EQ(notices(posted).first().value(QStringLiteral("filesCount")).toLongLong(), 4);
    EXPECT_TRUE(posted.names().contains(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")));
}

TEST_F(classicContentsMoveToEvent, aRefusedMoveKeepsTheGridShowsTheBusyBoxAndTellsNoOne)
{
    const QString oslo = makeEvent(QStringLiteral("Oslo"), {5});
    openRome();
    Posted posted({QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"),
                   QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")});
    presenter->answer(text("Wait_general"), 1);
    presenter->answerWindow(nameWindowKey, typing(QStringLiteral("Naples")));
    OBLEventEditGate::sharedGate().lock();
    select({0, 1});
    page->splitToEvent(oslo, false);
    page->splitToEvent({}, true);
    OBLEventEditGate::sharedGate().unlock();
    settle();
    EXPECT_EQ(shownKeys().count(text("Wait_general")), 2);
    EXPECT_EQ(page->contentsArray().size(), 4);
    EXPECT_EQ(controller()->selectionIndexes(), (std::set<qint64>{0, 1}));
    EXPECT_TRUE(posted.entries.isEmpty());
    EXPECT_EQ(idsOf(event(rome)).size(), 4);
    EXPECT_EQ(idsOf(event(oslo)).size(), 1);
}
