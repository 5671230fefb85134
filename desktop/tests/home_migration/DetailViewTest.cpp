// The detail view over backups written in-process and a folder phone: the
// rows a phone is offered, their count texts, when Start may be pressed,
// and a run driven by engine reports from a worker thread.
#include "MigrationPageTestSupport.h"

#include "MessageBody.h"
#include "OBLTaskQueue.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "PCTransferCategory.h"
#include "PCTransferDetailData.h"
#include "PCTransferDetailItem.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QList<int> typesOf(const PCTransferDetailViewController& detail)
{
    QList<int> types;
    for (const auto& row : detail.rows())
        types << row->storageType();
    return types;
}

} // namespace

class DetailView : public MigrationPageTest
{
protected:
    // The detail view over one backup, opened as the table would open it.
    std::shared_ptr<PCTransferDetailViewController> open(const MigrationBackup& backup)
    {
        EXPECT_TRUE(MigrationBackupWriter::write(backup));
        EXPECT_TRUE(iTunesDataReader::sharediTunesDataReader().setTarget(backup.folderName));
        auto detail = OBLViewController::make<PCTransferDetailViewController>();
        detail->setDetailDelegate(&reports);
        // Shown in a window, as the container shows it.
        host = std::make_unique<QWidget>();
        detail->view()->setParent(host.get());
        detail->updateTransferDetailInfo();
        return detail;
    }
    PCTransferDetailItem* item(PCTransferDetailViewController& detail, int type)
    {
        for (PCTransferDetailItem* shown : detail.items()) {
            if (shown->representedObject()->storageType() == type)
                return shown;
        }
        ADD_FAILURE() << "no row of type " << type;
        return nullptr;
    }
    QString progressOf(PCTransferDetailViewController& detail, int type)
    {
        PCTransferDetailItem* shown = item(detail, type);
        return shown ? shown->representedObject()->progress() : QStringLiteral("<none>");
    }

    DetailReports reports;
    std::unique_ptr<QWidget> host;
};

TEST_F(DetailView, countTextsNameWhatTheBackupHolds)
{
    struct Case
    {
        int type;
        int count;
        int videos;
        const char* text;
        bool selectable;
    };
    const Case cases[] = {
        {PCTransferCategory::Contacts, 1, 0, "1 contact found", true},
        {PCTransferCategory::Contacts, 0, 0, "No contact found", false},
        {PCTransferCategory::Contacts, 12, 0, "12 contacts found", true},
        {PCTransferCategory::Playlists, 2, 0, "2 playlists found", true},
        {PCTransferCategory::Playlists, 1, 0, "1 playlist found", true},
        {PCTransferCategory::CameraRoll, 1, 0, "1 photo found", true},
        {PCTransferCategory::CameraRoll, 0, 0, "No photo found", false},
        // Videos are the roll's content too: told, and moved even alone.
        {PCTransferCategory::CameraRoll, 1, 5, "1 photo found, 5 videos", true},
        {PCTransferCategory::CameraRoll, 0, 1, "No photo found, 1 video", true},
        {PCTransferCategory::Wallpaper, 1, 0, "1 wallpaper found", true},
        {PCTransferCategory::Wallpaper, 0, 0, "No wallpaper found", false},
        {PCTransferCategory::Messages, -1, 0, "No message found", false},
        {PCTransferCategory::Applications, 3, 0, "3 applications found", true},
        {PCTransferCategory::Applications, 0, 0, "No application found", false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2 found, %3 videos").arg(entry.type).arg(entry.count).arg(entry.videos).toStdString());
        auto row = std::make_shared<PCTransferDetailData>(std::make_shared<PCDeviceMediaData>(entry.type));
        row->setHasStorage(true);
        if (entry.type == PCTransferCategory::CameraRoll) {
            row->setPhotosCount(entry.count);
            row->setVideosCount(entry.videos);
        } else {
            row->setSyncTotalCount(entry.count);
        }
        PCTransferDetailItem shown;
        shown.setRepresentedObject(row);
        EXPECT_EQ(shown.totalNumberField()->text(), QString::fromUtf8(entry.text));
        // Nothing found: nothing to choose.
        EXPECT_EQ(shown.isSelectable(), entry.selectable);
    }
}

TEST_F(DetailView, rowsAndCountsFollowTheBackupAndThePhone)
{
    struct Case
    {
        const char* name;
        QString androidVersion;
        bool applications;
        QList<int> types;
    };
    const Case cases[] = {
        {"Android 5", QStringLiteral("5.1"), false, {7, 8, 9, 10, 11, 12}},
        {"Android 6 has no messages row", QStringLiteral("6.0"), false, {7, 8, 10, 11, 12}},
        {"applications offered", QStringLiteral("7.0"), true, {7, 8, 10, 11, 12, 14}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        applicationsOffered = entry.applications;
        connectPhone(entry.androidVersion);
        const auto detail = open({.contacts = 3, .photos = 2, .videos = 1, .wallpaper = true, .applications = 4});
        EXPECT_EQ(typesOf(*detail), entry.types);
        EXPECT_EQ(item(*detail, 7)->totalNumberField()->text(), QStringLiteral("3 contacts found"));
        EXPECT_EQ(item(*detail, 11)->totalNumberField()->text(), QStringLiteral("2 photos found, 1 video"));
        EXPECT_EQ(item(*detail, 12)->totalNumberField()->text(), QStringLiteral("1 wallpaper found"));
        EXPECT_EQ(item(*detail, 8)->totalNumberField()->text(), QStringLiteral("No event found"));
        EXPECT_FALSE(item(*detail, 8)->isSelectable());
        // Rows are 40 points high when the applications are offered.
        EXPECT_EQ(item(*detail, 7)->maximumHeight(), entry.applications ? 40 : 46);
        if (entry.applications) {
            EXPECT_EQ(item(*detail, 14)->totalNumberField()->text(), QStringLiteral("4 applications found"));
        }
    }
}

TEST_F(DetailView, rowsAreWhiteAndLightGreyInTurn)
{
    connectPhone();
    const auto detail = open({.contacts = 1, .photos = 1});
    detail->view()->resize(700, 600);
    host->resize(700, 600);
    QCoreApplication::processEvents();
    const QList<PCTransferDetailItem*> shown = detail->items();
    ASSERT_GE(shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage picture = shown.at(i)->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The row's margin, right of its texts.
        EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() / 2),
                  i % 2 == 0 ? QColor(Qt::white) : QColor(240, 240, 240))
            << "row " << i;
    }
}

TEST_F(DetailView, aPhoneWithoutStorageIsOfferedNoPhotosOrWallpaper)
{
    connectPhone(QStringLiteral("5.1"), QString());
    const auto detail = open({.contacts = 1, .photos = 2, .wallpaper = true});
    EXPECT_TRUE(item(*detail, 7)->isSelectable());
    EXPECT_FALSE(item(*detail, 11)->isSelectable());
    EXPECT_FALSE(item(*detail, 12)->isSelectable());
}

TEST_F(DetailView, startIsOfferedByTheSavedChoicesOrByWhatThereIsToMove)
{
    struct Case
    {
        const char* name;
        MigrationBackup backup;
        bool applications;
        QList<std::pair<const char*, bool>> saved;
        bool start;
    };
    const Case cases[] = {
        {"first use with contacts", {.contacts = 2}, false, {}, true},
        {"first use of an empty backup", {}, false, {}, false},
        {"first use of an empty backup, applications offered", {}, true, {}, true},
        {"every category unchecked before", {.contacts = 2, .photos = 1}, false,
         {{"Transfer_Contacts", false}, {"Transfer_Camera_roll", false}}, false},
        {"photos chosen before", {.contacts = 2, .photos = 1}, false,
         {{"Transfer_Contacts", false}, {"Transfer_Camera_roll", true}}, true},
        {"a chosen category with nothing in the backup", {.contacts = 2}, false,
         {{"Transfer_Contacts", false}, {"Transfer_Camera_roll", true}}, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        MigrationBackupWriter::clear();
        for (const char* suffix : {"Transfer_Contacts", "Transfer_Camera_roll", "Transfer_Calendar"})
            OBLUserDefaults::removeObject(choiceKey(suffix));
        for (const auto& [suffix, value] : entry.saved)
            OBLUserDefaults::setObject(choiceKey(suffix), value);
        applicationsOffered = entry.applications;
        connectPhone();
        const auto detail = open(entry.backup);
        EXPECT_EQ(detail->okButton()->isEnabled(), entry.start);
    }
}

TEST_F(DetailView, startFollowsTheBoxesAndTheChoicesAreRememberedOnBack)
{
    connectPhone();
    const auto detail = open({.contacts = 2, .photos = 1});
    ASSERT_TRUE(detail->okButton()->isEnabled());
    for (const int type : {7, 11})
        item(*detail, type)->selectedTransferTypeCheckBox()->click();
    EXPECT_FALSE(detail->okButton()->isEnabled());
    // Start does nothing while it is off.
    detail->ok();
    EXPECT_TRUE(reports.events.isEmpty());
    item(*detail, 11)->selectedTransferTypeCheckBox()->click();
    EXPECT_TRUE(detail->okButton()->isEnabled());

    detail->backButton()->click();
    EXPECT_EQ(reports.events, QStringList{QStringLiteral("cancelDetail")});
    EXPECT_FALSE(OBLUserDefaults::objectForKey(choiceKey("Transfer_Contacts")).toBool());
    EXPECT_TRUE(OBLUserDefaults::objectForKey(choiceKey("Transfer_Camera_roll")).toBool());
    EXPECT_TRUE(OBLUserDefaults::contains(choiceKey("iPhoneMigrationOverwrite")));

    // The next visit shows them.
    const auto again = open({.contacts = 2, .photos = 1});
    EXPECT_FALSE(item(*again, 7)->isChecked());
    EXPECT_TRUE(item(*again, 11)->isChecked());
    EXPECT_TRUE(again->okButton()->isEnabled());
}

TEST_F(DetailView, anotherTaskOfThePhoneKeepsTheMigrationFromStarting)
{
    connectPhone();
    const auto detail = open({.contacts = 2});
    const auto backup = std::make_shared<HeldTask>(QVOBLTask::TaskTypeBackup);
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(backup);
    ASSERT_TRUE(pumpUntil([&] { return backup->started.load(); }));
    presenter->answer(QStringLiteral("Unable_iPhone_data_transfer"), 1);
    detail->okButton()->click();
    EXPECT_EQ(boxTexts(QStringLiteral("Unable_iPhone_data_transfer")),
              QStringList{MessageBody::sharedMessageBody()->loadingMessageBodyFromTaskExceptImport()});
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(reports.events.isEmpty());
    EXPECT_TRUE(detail->okButton()->isVisibleTo(host.get()));
    backup->release();
    ASSERT_TRUE(pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));
}

TEST_F(DetailView, aRunShowsEachRowsProgressAndEndsOnFinish)
{
    connectPhone();
    const auto detail = open({.contacts = 2, .photos = 1});
    detail->overwriteChck()->setState(1);
    detail->okButton()->click();
    ASSERT_EQ(starts, QList<bool>{true});
    EXPECT_EQ(reports.events, (QStringList{"okDetail", "start"}));
    const auto engine = iPhoneMigrationManager::sharediPhoneMigrationManager();
    EXPECT_TRUE(engine->needContact());
    EXPECT_TRUE(engine->needCameraRoll());
    EXPECT_FALSE(engine->needCalendar());
    EXPECT_FALSE(engine->needWallpaper());
    EXPECT_EQ(OBLUserDefaults::objectForKey(QString::fromLatin1(kConflictMessageBody)).toString(),
              QStringLiteral("Transfer"));
    EXPECT_FALSE(detail->okButton()->isVisibleTo(host.get()));
    EXPECT_TRUE(detail->stopButton()->isVisibleTo(host.get()));
    EXPECT_FALSE(detail->backButton()->isEnabled());
    EXPECT_FALSE(detail->overwriteChck()->isEnabled());

    report([](iPhoneMigrationManagerDelegate& engine) { engine.iPhoneMigrationStart(0); });
    ASSERT_TRUE(pumpUntil([&] { return progressOf(*detail, 7) == QLatin1String("Waiting"); }));
    EXPECT_EQ(progressOf(*detail, 11), QStringLiteral("Waiting"));
    EXPECT_TRUE(progressOf(*detail, 8).isNull());
    EXPECT_EQ(detail->transferCount(), 2);
    for (PCTransferDetailItem* shown : detail->items()) {
        EXPECT_FALSE(shown->isSelectable());
        EXPECT_TRUE(shown->progressField()->isVisibleTo(host.get()));
    }

    // The contacts' bar: groups from 0, the call log up to beyond 100.
    const struct
    {
        std::function<void(iPhoneMigrationManagerDelegate&)> reports;
        const char* shown;
    } steps[] = {
        {[](iPhoneMigrationManagerDelegate& e) { e.iPhoneMigrationStart(1); e.iPhoneMigrationProgress(1, 0); }, "1%"},
        {[](iPhoneMigrationManagerDelegate& e) {
             e.iPhoneMigrationEnd(1, false);
             e.iPhoneMigrationStart(2);
             e.iPhoneMigrationProgress(2, 50);
         },
         "50%"},
        {[](iPhoneMigrationManagerDelegate& e) { e.iPhoneMigrationProgress(2, 0); }, "1%"},
        {[](iPhoneMigrationManagerDelegate& e) {
             e.iPhoneMigrationEnd(2, false);
             e.iPhoneMigrationStart(9);
             e.iPhoneMigrationProgress(9, 250);
         },
         "100%"},
    };
    for (const auto& step : steps) {
        report(step.reports);
        ASSERT_TRUE(pumpUntil([&] { return progressOf(*detail, 7) == QLatin1String(step.shown); })) << step.shown;
        EXPECT_TRUE(detail->stopButton()->isEnabled());
    }
    // The first of the two categories ends: too late to stop.
    report([](iPhoneMigrationManagerDelegate& e) { e.iPhoneMigrationEnd(9, false); });
    ASSERT_TRUE(pumpUntil([&] { return progressOf(*detail, 7) == QLatin1String("Done"); }));
    EXPECT_FALSE(detail->stopButton()->isEnabled());
    EXPECT_EQ(detail->transferCount(), 1);

    report([](iPhoneMigrationManagerDelegate& e) {
        e.iPhoneMigrationStart(6);
        e.iPhoneMigrationEnd(6, false);
        e.iPhoneMigrationEnd(0, false);
    });
    ASSERT_TRUE(pumpUntil([&] { return detail->closeButn()->isVisibleTo(host.get()); }));
    EXPECT_EQ(progressOf(*detail, 11), QStringLiteral("Done"));
    EXPECT_FALSE(detail->okButton()->isVisibleTo(host.get()));
    EXPECT_FALSE(detail->backButton()->isVisibleTo(host.get()));
    EXPECT_FALSE(detail->stopButton()->isVisibleTo(host.get()));
    EXPECT_EQ(reports.events, (QStringList{"okDetail", "start", "gracenote", "finished"}));
    detail->closeButn()->click();
    EXPECT_EQ(reports.events.last(), QStringLiteral("closeDetail"));
}

TEST_F(DetailView, tooLittleRoomOnThePhoneIsToldAndTheViewGoesBackToSetUp)
{
    connectPhone();
    const auto detail = open({.photos = 3});
    detail->okButton()->click();
    ASSERT_EQ(starts.size(), 1);
    presenter->answer(QStringLiteral("Unable_iPhone_data_transfer"), 1);
    report([](iPhoneMigrationManagerDelegate& e) { e.iPhoneMigrationError(); });
    ASSERT_TRUE(pumpUntil([&] { return detail->okButton()->isVisibleTo(host.get()); }));
    EXPECT_EQ(boxTexts(QStringLiteral("Unable_iPhone_data_transfer")),
              QStringList{QStringLiteral("There is not enough free space on the phone.")});
    EXPECT_TRUE(detail->backButton()->isEnabled());
    EXPECT_FALSE(detail->stopButton()->isVisibleTo(host.get()));
    EXPECT_TRUE(detail->overwriteChck()->isEnabled());
    EXPECT_TRUE(item(*detail, 11)->isSelectable());
    EXPECT_TRUE(item(*detail, 11)->progressField()->isHidden());
    // What paused for the run comes back.
    EXPECT_TRUE(reports.events.contains(QStringLiteral("finished")));
}

TEST_F(DetailView, aCancelledRunGoesBackToSetUp)
{
    connectPhone();
    const auto detail = open({.contacts = 2, .photos = 1});
    detail->okButton()->click();
    presenter->answer(QStringLiteral("Cancel_iTunes_migration"), 1);
    report([](iPhoneMigrationManagerDelegate& e) {
        e.iPhoneMigrationStart(0);
        e.iPhoneMigrationStart(1);
    });
    ASSERT_TRUE(pumpUntil([&] { return progressOf(*detail, 7) == QLatin1String("1%"); }));
    detail->stopButton()->click();
    EXPECT_FALSE(detail->stopButton()->isEnabled());
    EXPECT_EQ(boxTexts(QStringLiteral("Cancel_iTunes_migration")).size(), 1);
    report([](iPhoneMigrationManagerDelegate& e) {
        e.iPhoneMigrationEnd(1, true);
        e.iPhoneMigrationEnd(2, true);
        e.iPhoneMigrationEnd(9, true);
        e.iPhoneMigrationEnd(0, true);
    });
    ASSERT_TRUE(pumpUntil([&] { return detail->okButton()->isVisibleTo(host.get()); }));
    EXPECT_TRUE(detail->stopButton()->isEnabled());
    EXPECT_TRUE(detail->backButton()->isEnabled());
    EXPECT_TRUE(progressOf(*detail, 7).isNull());
    EXPECT_TRUE(item(*detail, 7)->isSelectable());
}

// A category's end says "Done" only when the backup's items are on the
// phone; else what was copied and why the rest was not. The contacts row
// ends with the call log and tells of both.
TEST(DetailEndTexts, doneOnlyWhenTheItemsAreOnThePhone)
{
    using Outcomes = std::map<int, iPhoneMigrationOutcome>;
    const struct
    {
        const char* name;
        int kind;
        Outcomes outcomes;
        const char* text;
    } cases[] = {
        {"not told", 3, {}, "Done"},
        {"everything copied", 3, {{3, {2, 2, 0, 0, {}, {}}}}, "Done"},
        {"nothing in the backup", 3, {{3, {0, 0, 0, 0, {}, {}}}}, "Nothing to copy"},
        {"photos without data", 6, {{6, {2, 0, 2, 0, {}, "Migration_File_Not_In_Backup"}}},
         "Not copied: the backup holds no data for them"},
        {"a video left out", 6, {{6, {2, 1, 0, 1, "Migration_MOV_Not_Copied", {}}}},
         "1 of 2 copied: .MOV videos are not copied"},
        {"a wallpaper the phone refused", 7, {{7, {1, 0, 1, 0, {}, "Migration_Phone_Refused"}}},
         "Wallpaper not set: the phone did not take it"},
        {"contacts and calls", 9, {{2, {2, 2, 0, 0, {}, {}}}, {9, {3, 1, 2, 0, {}, "Migration_Phone_Refused"}}},
         "3 of 5 copied: the phone did not take them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcomes outcomes = c.outcomes;
        const QString text = PCTransferDetailViewController::endText(c.kind, [&](int kind) {
            const auto found = outcomes.find(kind);
            return found == outcomes.end() ? std::nullopt : std::optional<iPhoneMigrationOutcome>(found->second);
        });
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

// The overwrite choice has a box a user sees and clicks, beside its title,
// named for a screen reader by that title.
TEST_F(DetailView, theOverwriteChoiceShowsABoxThatAClickTicks)
{
    connectPhone();
    const auto detail = open({.contacts = 2});
    host->resize(760, 560);
    host->show();
    detail->view()->resize(host->size());
    QCoreApplication::processEvents();
    PCCheckBox_LineBreak* control = detail->overwriteChck();
    ASSERT_TRUE(control);
    PCStdCheckBox* box = control->ckb();
    const QRect shownBox = box->geometry().intersected(control->rect());
    EXPECT_GE(shownBox.width(), 20) << "the box is cut to " << shownBox.width() << " points";
    EXPECT_GE(shownBox.height(), 20);
    EXPECT_TRUE(box->isVisibleTo(host.get()));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Overwrite the same data on the phone"));
    const bool before = control->checked();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_NE(control->checked(), before);
}

// The call log goes with the contacts: the contacts' row names the calls
// it will copy, so that no calls reach the phone unannounced.
TEST_F(DetailView, theContactsRowNamesTheCallsThatGoWithThem)
{
    connectPhone();
    struct Case
    {
        int contacts;
        int calls;
        const char* text;
    };
    for (const Case& c : {Case{2, 2, "2 contacts found, 2 calls"}, Case{1, 1, "1 contact found, 1 call"},
                          Case{3, 0, "3 contacts found"}}) {
        SCOPED_TRACE(c.text);
        const auto detail = open({.contacts = c.contacts, .calls = c.calls});
        PCTransferDetailItem* contacts = item(*detail, PCTransferCategory::Contacts);
        ASSERT_TRUE(contacts);
        EXPECT_EQ(contacts->findChild<QLabel*>(QStringLiteral("totalNumberField"))->text(), QString::fromLatin1(c.text));
    }
}
