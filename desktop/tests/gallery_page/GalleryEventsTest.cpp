// Deleting and renaming timeline events from the gallery page, over a real
// media store, media database and event store holding library photos whose
// files exist: the question's keys, Keep, the refusal while the event maker
// works, and the rename's confirmation for events linked to a phone.
#include "GalleryPageFixture.h"

#include "QVTimelineCVDataSource.h"

#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "QVMessageViewController.h"
#include "QVTimelineCVDataSource.h"
#include "EventStoreRefusal.h"
#include "TemporaryEventStore.h"
#include "TickingPresenter.h"
#include "VLPredicate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace gallerypagetest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

} // namespace

class galleryEvents : public galleryPage
{
protected:
    void SetUp() override
    {
        galleryPage::SetUp();
        events.emplace();
        picturesFolder = homePath() + QStringLiteral("/Pictures");
        QDir().mkpath(picturesFolder);
        for (const char* name : {"P1", "P2", "P3"}) {
            const QString id = QString::fromLatin1(name);
            const QString path = picturesFolder + u'/' + id + QStringLiteral(".jpg");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(64, 'x'));
            file.close();
            routingtest::addRecords({routingtest::photo(id, path)});
        }
        ASSERT_TRUE(events->addEvent(QStringLiteral("E1"), {record("P1")}, QStringLiteral("Beach")));
        ASSERT_TRUE(events->addEvent(QStringLiteral("E2"), {record("P2")}, QStringLiteral("Hills")));
        ASSERT_TRUE(events->addEvent(QStringLiteral("E3"), {record("P3")}, QStringLiteral("Lake")));
        show(QStringLiteral("64,Category_GalleryTimeline"));
        // The grid's first query selects its first event; the cases choose
        // their own selection after it.
        ASSERT_TRUE(waitUntil([this] {
            drain();
            return page->timelineCVDataSource() && page->timelineCVDataSource()->queryItems().size() == 3
                   && !page->isFirstLanch();
        }));
    }

    void TearDown() override
    {
        galleryPage::TearDown();
        OBLUserDefaults::removeObject(QStringLiteral("Event_SaveMessage"));
        events.reset();
    }

    static PCMediaFilePtr record(const char* id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), QString::fromLatin1(id)));
        return found.isEmpty() ? nullptr : found.first();
    }

    QString file(const char* id) const { return picturesFolder + u'/' + QString::fromLatin1(id) + QStringLiteral(".jpg"); }

    static bool eventExists(const char* id)
    {
        return OBLEventManager::sharedOBLEventManager()->queryEventByUUID(QString::fromLatin1(id)) != nullptr;
    }

    std::optional<TemporaryEventStore> events;
    QString picturesFolder;
};

TEST_F(galleryEvents, deletingAsksWithTheKeysOfItsCountAndKeepKeepsTheFiles)
{
    struct Case
    {
        QStringList selected;
        int answer;
        const char* title;
        const char* message;
        bool removed;
        bool filesStay;
    };
    const Case cases[] = {
        {{QStringLiteral("E1")}, 0, "Delete_Event_Title", "Delete_Event_Body", false, true},
        {{QStringLiteral("E1")}, 1, "Delete_Event_Title", "Delete_Event_Body", true, false},
        {{QStringLiteral("E2"), QStringLiteral("E3")}, 16, "Delete_Events_Title", "Delete_Events_Body", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.join(u',').toStdString() + " answer " + std::to_string(c.answer));
        QList<std::pair<QString, QVariantMap>> groups;
        for (const QString& id : c.selected)
            groups.append(eventGroup(id));
        selectGroups(groups);
        presenter = OBLScriptedPresenter::install();
        presenter->answer(text(c.message), c.answer);
        page->doAction(0);
        drain();
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().title, text(c.title));
        for (const QString& id : c.selected) {
            EXPECT_EQ(eventExists(qPrintable(id)), !c.removed);
            const QString photo = QStringLiteral("P") + id.mid(1);
            EXPECT_EQ(QFileInfo::exists(file(qPrintable(photo))), c.filesStay);
        }
        EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected(), !c.removed);
    }
}

TEST_F(galleryEvents, deletingIsRefusedWhileTheEventMakerWorks)
{
    selectGroups({eventGroup(QStringLiteral("E2"))});
    presenter->answer(text("Delete_Event_Body"), 1);
    presenter->answer(text("Wait_general"), 1);
    auto& gate = OBLEventEditGate::sharedGate();
    gate.lock();
    const bool removed = page->removeEventGroup(page->selectedEventGroupArray());
    gate.unlock();
    EXPECT_FALSE(removed);
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().key, text("Wait_general"));
    // Nothing removed: the event, its files and its records stay.
    EXPECT_TRUE(eventExists("E2"));
    EXPECT_TRUE(QFileInfo::exists(file("P2")));
    EXPECT_TRUE(record("P2"));
}

TEST_F(galleryEvents, aDeleteWhoseEventsStayAnswersNoAndKeepsTheSelection)
{
    const EventStoreRefusal refusal(events->path());
    ASSERT_TRUE(refusal.held());
    selectGroups({eventGroup(QStringLiteral("E2"))});
    presenter->answer(text("Delete_Event_Body"), 16);
    EXPECT_FALSE(page->removeEventGroup(page->selectedEventGroupArray()));
    EXPECT_TRUE(eventExists("E2"));
    page->removeInGalleryTimeline();
    EXPECT_TRUE(eventExists("E2"));
    EXPECT_TRUE(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected());
}

TEST_F(galleryEvents, aLinkedEventAsksBeforeRenamingUnlessTheUserSaidNot)
{
    struct Case
    {
        bool linked;
        std::optional<int> saveMessage; // the stored default, if any
        bool tick;
        int answer;
        bool asks;
        bool renamed;
        std::optional<int> storedAfter;
    };
    const Case cases[] = {
        {false, std::nullopt, false, 1, false, true, std::nullopt},
        {true, std::nullopt, false, 0, true, false, std::nullopt},
        {true, std::nullopt, true, 1, true, true, 1},
        {true, 1, false, 1, false, true, 1},
        {true, 0, false, 1, true, true, 0},
    };
    const QString message = text("Apply_change_event");
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        const QString eventID = QStringLiteral("R%1").arg(round);
        const QString name = QStringLiteral("Old %1").arg(round++);
        ASSERT_TRUE(events->addEvent(eventID, {record("P1")}, name));
        if (c.linked) {
            ASSERT_TRUE(events->store()->addLocalEvent(eventID, QStringLiteral("snap"), QStringLiteral("PHONE-1"),
                                                       QStringLiteral("remote-") + eventID));
        }
        if (c.saveMessage)
            OBLUserDefaults::setObject(QStringLiteral("Event_SaveMessage"), *c.saveMessage);
        else
            OBLUserDefaults::removeObject(QStringLiteral("Event_SaveMessage"));
        auto ticking = std::make_shared<TickingPresenter>();
        OBLSingleton<OBLPresenter>::replace(ticking);
        if (c.tick)
            ticking->tickKeys = {message};
        ticking->answer(message, c.answer);
        ticking->answerWindow(QStringLiteral("RENAME_EVENT"), typing(QStringLiteral("New name")));
        PostRecorder posts("PC_NOTIFICATION_RENAME_EVENT");
        selectGroups({eventGroup(eventID, name)});
        page->doAction(1);
        drain();

        bool asked = false;
        for (const auto& request : ticking->requests())
            asked = asked || request.key == message;
        EXPECT_EQ(asked, c.asks);
        const QVariant stored = OBLUserDefaults::objectForKey(QStringLiteral("Event_SaveMessage"));
        EXPECT_EQ(stored.isValid() ? std::optional<int>(stored.toInt()) : std::nullopt, c.storedAfter);
        const QList<std::any> objects = posts.objects();
        ASSERT_EQ(objects.size(), c.renamed ? 1 : 0);
        if (c.renamed) {
            const QVariantList renamed = std::any_cast<QVariantList>(objects.first());
            ASSERT_EQ(renamed.size(), 2);
            EXPECT_EQ(renamed.at(1).toList(), QVariantList{eventID});
            const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(renamed.at(0).toString());
            ASSERT_TRUE(event);
            EXPECT_EQ(event->name(), QStringLiteral("New name"));
        }
    }
}

// With several events selected only the first is renamed; a rename the
// event store refuses (the maker at work) tells nothing.
TEST_F(galleryEvents, onlyTheFirstEventIsRenamedAndARefusedRenamePostsNothing)
{
    presenter->answerWindow(QStringLiteral("RENAME_EVENT"), typing(QStringLiteral("Renamed")));
    PostRecorder posts("PC_NOTIFICATION_RENAME_EVENT");
    selectGroups({eventGroup(QStringLiteral("E2")), eventGroup(QStringLiteral("E1"))});
    page->renameInGalleryTimeline();
    ASSERT_EQ(posts.objects().size(), 1);
    EXPECT_EQ(OBLEventManager::sharedOBLEventManager()->queryEventByUUID(QStringLiteral("E1"))->name(),
              QStringLiteral("Renamed"));
    EXPECT_EQ(OBLEventManager::sharedOBLEventManager()->queryEventByUUID(QStringLiteral("E2"))->name(),
              QStringLiteral("Hills"));

    auto& gate = OBLEventEditGate::sharedGate();
    gate.lock();
    selectGroups({eventGroup(QStringLiteral("E2"))});
    page->renameInGalleryTimeline();
    gate.unlock();
    EXPECT_EQ(posts.objects().size(), 1);
    EXPECT_EQ(OBLEventManager::sharedOBLEventManager()->queryEventByUUID(QStringLiteral("E2"))->name(),
              QStringLiteral("Hills"));
}
