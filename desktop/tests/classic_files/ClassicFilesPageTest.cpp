// The older window's Files page and browser on the in-memory MTP phone:
// navigation and its button states, keys, new folder, paste in place,
// rename refusals, delete questions, drops, the clipboard of other programs,
// storage switches and observers that follow activation.
#include "ClassicFilesTestSupport.h"

#include "files_page/FilesNameEditing.h"

#include "DCStubServer.h"
#include "FileProcessInfo.h"
#include "FilesPasteboard.h"
#include "FilesTreeItem.h"
#include "FolderVolumeService.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCFilesSyncSettingViewController.h"
#include "PCHoverButton.h"
#include "PCTitleButton.h"
#include "UMSDevice.h"

#include <QDropEvent>
#include <QFile>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace classicfiles;

namespace {

bool clipboardHoldsOurItems()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QStringLiteral("myNodesPBoardType"));
}

class ClassicFilesPage : public ClassicFilesTest
{
protected:
    void SetUp() override
    {
        ClassicFilesTest::SetUp();
        folderA = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("A"));
        session->addFolder(internal, folderA, QStringLiteral("B"));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.txt"), "aaa");
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("c.txt"), "c");
        addFile(external, InMemoryMtpSession::root, QStringLiteral("card.txt"), "card");
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        browser()->keyDown(outline(), &event);
    }

    quint32 folderA = 0;
};

} // namespace

TEST_F(ClassicFilesPage, aFolderThePhoneIsSlowToListLeavesTheWindowServingEvents)
{
    showFiles();
    ASSERT_EQ(names(), (QStringList{"A", "a.txt", "c.txt"}));
    const auto held = session->holdListingsOf(folderA);
    browser()->openAction(itemNamed("A"));

    // While the phone has not answered, the main thread serves what is
    // queued, and the list still shows the folder the user opened it from.
    bool served = false;
    int answeredWhenServed = -1;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            served = true;
            answeredWhenServed = session->listingsAnswered();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(pumpUntil([&] { return served; }));
    EXPECT_EQ(answeredWhenServed, 0);
    EXPECT_TRUE(browser()->isListing());
    EXPECT_EQ(outline()->viewport()->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(names(), (QStringList{"A", "a.txt", "c.txt"}));

    session->releaseListings();
    waitForListing();
    EXPECT_EQ(session->listingsAnswered(), 1);
    EXPECT_EQ(browser()->rootPath(), QStringLiteral("/A"));
    EXPECT_EQ(names(), QStringList{"B"});
    EXPECT_FALSE(browser()->isCovered());
    EXPECT_NE(outline()->viewport()->cursor().shape(), Qt::BusyCursor);
}

TEST_F(ClassicFilesPage, openingBackAndForwardPostTheButtonStatesAndDriveTheBackButton)
{
    ButtonStates states;
    showFiles();
    EXPECT_EQ(names(), (QStringList{"A", "a.txt", "c.txt"}));
    EXPECT_EQ(states.take(), (QList<int>{1, 3}));
    EXPECT_FALSE(page->backButton()->isEnabled());

    browser()->openAction(itemNamed("A"));
    waitForListing();
    EXPECT_EQ(states.take(), (QList<int>{0, 3}));
    EXPECT_EQ(names(), QStringList{"B"});
    EXPECT_TRUE(page->backButton()->isEnabled());
    browser()->openAction(itemNamed("B"));
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{3});
    EXPECT_TRUE(names().isEmpty());

    page->onBackAction();
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{2});
    EXPECT_EQ(browser()->rootPath(), "/A");
    page->onBackAction();
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{1});
    EXPECT_EQ(browser()->rootPath(), "/");
    EXPECT_FALSE(page->backButton()->isEnabled());
    browser()->forward();
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{0});
    EXPECT_EQ(browser()->rootPath(), "/A");
    browser()->forward();
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{3});
    EXPECT_EQ(browser()->rootPath(), "/A/B");

    // A file does not open; opening after Back clears the forward history.
    page->onBackAction();
    waitForListing();
    states.take();
    browser()->openAction(itemNamed("B"));
    waitForListing();
    EXPECT_EQ(states.take(), QList<int>{3});
    EXPECT_EQ(browser()->forwardStack().count(), 0u);
}

TEST_F(ClassicFilesPage, arrowsWrapAroundOneSelectedRowOnly)
{
    showFiles();
    const int last = int(names().size()) - 1;
    struct Case
    {
        QList<int> selected;
        int key;
        QList<int> expected;
    };
    const QList<Case> cases{
        {{last}, Qt::Key_Down, {0}},
        {{0}, Qt::Key_Up, {last}},
        {{1}, Qt::Key_Down, {2}},
        {{0, 1}, Qt::Key_Down, {0, 1}},
    };
    for (const Case& c : cases) {
        outline()->selectRowIndexes(c.selected, false);
        press(c.key);
        EXPECT_EQ(outline()->selectedRowIndexes(), c.expected) << c.key << " from " << c.selected.first();
    }
    outline()->selectRowIndexes({0}, false);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(outline()->selectedRowIndexes(), QList<int>{0});
}

TEST_F(ClassicFilesPage, aNewFolderTakesTheFirstFreeNumberAndOpensForEditing)
{
    const QString name = tr("Files_Menu_NewFolderName");
    session->addFolder(internal, InMemoryMtpSession::root, name);
    session->addFolder(internal, InMemoryMtpSession::root, name + " 1");
    showFiles();
    page->onAddFolderAction();
    waitForListing();
    // The name's search and the folder's making asked the phone off the main thread.
    EXPECT_EQ(session->foldersMade.load(), 1);
    EXPECT_EQ(session->foldersMadeOnMainThread.load(), 0);
    EXPECT_TRUE(exists(internal, name + " 2"));
    ASSERT_EQ(outline()->allSelectedItems().size(), 1);
    EXPECT_EQ(outline()->allSelectedItems().first()->name(), name + " 2");
    EXPECT_TRUE(outline()->isEditing());
    outline()->endEditing();
}

TEST_F(ClassicFilesPage, copyAndPasteInPlaceNumbersEachPaste)
{
    filesengine::ViewUpdates updates;
    showFiles();
    select({"a.txt"});
    browser()->copyAction();
    EXPECT_FALSE(browser()->isCutAction());
    browser()->pasteAction();
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 0));
    EXPECT_EQ(bytesAt(internal, "a 1.txt"), QByteArray("aaa"));
    // The refreshed list selects what the operation wrote.
    ASSERT_EQ(outline()->allSelectedItems().size(), 1);
    EXPECT_EQ(outline()->allSelectedItems().first()->name(), "a 1.txt");

    browser()->pasteAction();
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 1));
    EXPECT_TRUE(exists(internal, "a 2.txt"));
    EXPECT_EQ(OBLUserDefaults::objectForKey(QString::fromLatin1(kConflictMessageBody)).toString(), tr("Files"));
}

TEST_F(ClassicFilesPage, cutThenPasteMovesOnceAndEmptiesOurClipboard)
{
    filesengine::ViewUpdates updates;
    showFiles();
    select({"c.txt"});
    browser()->cutAction();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    browser()->pasteAction();
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 0));
    EXPECT_TRUE(exists(internal, "A/c.txt"));
    EXPECT_FALSE(exists(internal, "c.txt"));
    EXPECT_FALSE(browser()->isCutAction());
    EXPECT_FALSE(clipboardHoldsOurItems());
}

TEST_F(ClassicFilesPage, aCutMovesOnlyWhatItPutOnTheClipboardAndAnythingElsePastesAsACopy)
{
    const quint32 music = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Music"));
    // What other programs put on the clipboard between the cut and the
    // paste: a song of the phone in the browser's own format, or the very
    // bytes of our cut again, from another owner.
    enum class Other { song, ourCutAgain };
    const struct
    {
        const char* name;
        QList<Other> between;
        bool moves;
    } cases[] = {
        {"our cut, untouched", {}, true},
        {"another program's song", {Other::song}, false},
        {"our cut's bytes back after another program's song", {Other::song, Other::ourCutAgain}, false},
    };
    for (int n = 0; n < int(std::size(cases)); ++n) {
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("cut%1.txt").arg(n), "cut");
        addFile(internal, music, QStringLiteral("0%1 Copper Lane.mp3").arg(n + 1), "song");
    }
    filesengine::ViewUpdates updates;
    showFiles();
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.name);
        const QString cut = QStringLiteral("cut%1.txt").arg(n);
        const QString song = QStringLiteral("0%1 Copper Lane.mp3").arg(n + 1);
        ASSERT_EQ(browser()->rootPath(), QStringLiteral("/"));
        select({cut});
        browser()->cutAction();
        ASSERT_TRUE(browser()->isCutAction());
        const QMimeData* ours = QGuiApplication::clipboard()->mimeData();
        const QByteArray ourNodes = ours->data(FilesPasteboard::nodesType);
        const QByteArray ourSource = ours->data(FilesPasteboard::srcType);
        for (const Other other : c.between) {
            auto* data = new QMimeData;
            if (other == Other::song) {
                auto item = std::make_shared<FilesTreeItem>();
                item->setName(song);
                item->setNodePath(QStringLiteral("/Music/") + song);
                data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive({item}));
                data->setData(FilesPasteboard::srcType, "1");
            } else {
                data->setData(FilesPasteboard::nodesType, ourNodes);
                data->setData(FilesPasteboard::srcType, ourSource);
            }
            QGuiApplication::clipboard()->setMimeData(data);
        }

        browser()->openAction(itemNamed("A"));
        waitForListing();
        browser()->pasteAction();
        ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, n));
        EXPECT_EQ(engine->fileOp(), c.moves ? 2 : 3);
        EXPECT_FALSE(browser()->isCutAction());
        // The cut item moves only on its own cut; the song never leaves Music.
        EXPECT_EQ(exists(internal, cut), !c.moves);
        EXPECT_TRUE(exists(internal, QStringLiteral("Music/") + song));
        const bool songPasted = !c.between.isEmpty() && c.between.last() == Other::song;
        EXPECT_EQ(bytesAt(internal, QStringLiteral("A/") + song), songPasted ? QByteArray("song") : QByteArray());
        EXPECT_EQ(bytesAt(internal, QStringLiteral("A/") + cut), songPasted ? QByteArray() : QByteArray("cut"));
        browser()->back();
        waitForListing();
    }
}

TEST_F(ClassicFilesPage, clipboardNamesThatWouldLeaveTheFolderAreRefused)
{
    showFiles();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    const struct
    {
        const char* name;
        QString itemName;
        QString itemPath;
    } cases[] = {
        {"a parent in the name", QStringLiteral("../escape.txt"), QStringLiteral("/c.txt")},
        {"a control byte", QStringLiteral("c\x1b.txt"), QStringLiteral("/c.txt")},
        {"a parent in the path", QStringLiteral("c.txt"), QStringLiteral("/A/../../c.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As another program could put them on the clipboard.
        auto item = std::make_shared<FilesTreeItem>();
        item->setName(c.itemName);
        item->setNodePath(c.itemPath);
        auto* data = new QMimeData;
        data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive({item}));
        data->setData(FilesPasteboard::srcType, "1");
        QGuiApplication::clipboard()->setMimeData(data);
        browser()->pasteAction();
        EXPECT_FALSE(engine->fileTaskOp());
    }
    EXPECT_FALSE(exists(internal, "escape.txt"));
    EXPECT_FALSE(exists(internal, "A/c.txt"));
}

TEST_F(ClassicFilesPage, renamesToForbiddenNamesAreRefusedWithABox)
{
    showFiles();
    struct Case
    {
        QString item;
        QString name;
        QString title;
        QString message;
    };
    const QString fileTitle = tr("Unable_RenameFile_Title");
    const QString folderTitle = tr("Unable_RenameFolder_Title");
    const QString taken = tr("IDS_RenameExistName").replace(QStringLiteral("%@"), QStringLiteral("a.txt"));
    const QList<Case> cases{
        {"a.txt", "x:y.txt", fileTitle, tr("Dialog_CannotContain")},
        {"A", ".", folderTitle, tr("FolderName_CannotContain_Special")},
        {"A", "..", folderTitle, tr("FolderName_CannotContain_Special")},
        {"A", "x|y", folderTitle, tr("FolderName_CannotContain_Special")},
        {"c.txt", "a.txt", fileTitle, taken},
    };
    EXPECT_EQ(fileTitle, "Unable to rename file");
    for (const Case& c : cases) {
        presenter->answer(c.message, 1);
        const size_t before = presenter->requests().size();
        browser()->setObjectValue(c.name, QStringLiteral("name"), itemNamed(c.item));
        waitForListing();
        ASSERT_EQ(presenter->requests().size(), before + 1) << c.name.toStdString();
        EXPECT_EQ(presenter->requests().back().title, c.title) << c.name.toStdString();
        EXPECT_EQ(presenter->requests().back().text, c.message) << c.name.toStdString();
        EXPECT_TRUE(itemNamed(c.item)) << c.name.toStdString();
    }
    // A hyphen and a space are fine.
    browser()->setObjectValue(QStringLiteral("my-notes 1.txt"), QStringLiteral("name"), itemNamed("c.txt"));
    waitForListing();
    EXPECT_TRUE(exists(internal, "my-notes 1.txt"));
    EXPECT_TRUE(itemNamed("my-notes 1.txt"));
}

TEST_F(ClassicFilesPage, deleteAsksByKindsAndCancelDeletesNothing)
{
    showFiles();
    struct Case
    {
        QStringList chosen;
        QString message;
    };
    EXPECT_EQ(tr("DELETE_ITEMS_FROM_PHONE"), "Do you want to delete these items from your phone?");
    const QList<Case> cases{
        {{"A", "a.txt"}, tr("DELETE_ITEMS_FROM_PHONE")},
        {{"a.txt", "c.txt"}, tr("DELETE_FILES_FROM_PHONE")},
        {{"A"}, tr("DELETE_FOLDER_FROM_PHONE")},
    };
    for (const Case& c : cases) {
        presenter->answer(c.message, 0);
        select(c.chosen);
        press(Qt::Key_Backspace);
        ASSERT_FALSE(presenter->requests().empty());
        // One item is named under the question.
        const QString shown = c.chosen.size() == 1 ? c.message + QStringLiteral("\n\n") + c.chosen.first() : c.message;
        EXPECT_EQ(presenter->requests().back().text, shown);
    }
    EXPECT_EQ(presenter->requests().front().title, tr("DIALOGTITLE_DELETEITEMS"));
    EXPECT_FALSE(engine->fileTaskOp());
    EXPECT_TRUE(exists(internal, "A"));
    EXPECT_TRUE(exists(internal, "a.txt"));

    // Forward delete, answered Yes.
    filesengine::ViewUpdates updates;
    presenter->answer(tr("DELETE_FILE_FROM_PHONE"), 1);
    select({"c.txt"});
    press(Qt::Key_Delete);
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 0));
    EXPECT_FALSE(exists(internal, "c.txt"));
    EXPECT_EQ(names(), (QStringList{"A", "a.txt"}));
}

TEST_F(ClassicFilesPage, aDropOfTwoComputerFilesBetweenRowsCopiesThemIntoTheShownFolder)
{
    QTemporaryDir computer;
    QStringList paths;
    QList<QUrl> urls;
    for (const char* name : {"one.txt", "two.txt"}) {
        QFile file(computer.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    filesengine::ViewUpdates updates;
    showFiles();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    QMimeData data;
    data.setUrls(urls);
    // Below the only row: no row under the drop.
    const QPoint below(20, outline()->viewport()->height() - 5);
    QDropEvent drop(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(outline()->viewport(), &enter);
    QDragMoveEvent move(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(outline()->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QCoreApplication::sendEvent(outline()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 0));
    EXPECT_EQ(bytesAt(internal, "A/one.txt"), QByteArray("one.txt"));
    EXPECT_EQ(bytesAt(internal, "A/two.txt"), QByteArray("two.txt"));
    EXPECT_EQ(outline()->allSelectedItems().size(), 2);
}

TEST_F(ClassicFilesPage, aDropOntoAFileRowIsRefused)
{
    showFiles();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
    const FilesOutlineView::DropTarget target = browser()->validateDrop(&data, rowOf("a.txt"), false);
    EXPECT_EQ(target.action, Qt::IgnoreAction);
    EXPECT_FALSE(browser()->acceptDrop(&data, rowOf("a.txt"), false));
    EXPECT_EQ(browser()->validateDrop(&data, rowOf("A"), false).action, Qt::CopyAction);
}

TEST_F(ClassicFilesPage, anotherProgramsClipboardTextSurvivesTheBrowser)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    showFiles();
    select({"a.txt"});
    press(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_TRUE(clipboardHoldsOurItems());
    page->deactivate();
    // Our own items go; nothing else is touched.
    EXPECT_FALSE(clipboardHoldsOurItems());

    QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    page->activate();
    waitForListing();
    page->deactivate();
    browser()->pasteAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("from another program"));
}

TEST_F(ClassicFilesPage, aStorageSwitchStoresTheChoiceWithOneBackStep)
{
    showFiles();
    const auto back = PCNavigationCenter::sharedPCNavigationCenter();
    const QString key = phone->deviceUUID() + QStringLiteral("DefaultPage_InFiles");
    EXPECT_EQ(PCFilesViewController::storageChoiceKey(), key);
    EXPECT_TRUE(page->hasPhoneStorage());
    EXPECT_TRUE(page->hasSDStorage());
    page->phoneAction();
    back->endUndoGrouping();
    EXPECT_EQ(OBLUserDefaults::objectForKey(key).toInt(), 1);
    const int steps = back->groupCount();

    page->SDAction();
    waitForListing();
    back->endUndoGrouping();
    EXPECT_EQ(OBLUserDefaults::objectForKey(key).toInt(), 2);
    EXPECT_EQ(back->groupCount(), steps + 1);
    EXPECT_EQ(names(), QStringList{"card.txt"});
    EXPECT_EQ(page->SDButn()->attributedTitle().text, page->SDButn()->checkedString().text);
    // The same switch again records nothing.
    page->SDAction();
    waitForListing();
    back->endUndoGrouping();
    EXPECT_EQ(back->groupCount(), steps + 1);

    back->undo();
    waitForListing();
    EXPECT_EQ(OBLUserDefaults::objectForKey(key).toInt(), 1);
    EXPECT_EQ(names(), (QStringList{"A", "a.txt", "c.txt"}));
}

TEST_F(ClassicFilesPage, switchingOffBrowsingShowsTheSyncSettingsAndBackReturns)
{
    showFiles();
    page->switchGroup(PCFilesViewController::SyncSettingsGroup);
    EXPECT_EQ(page->activeViewController(), page->syncSettingViewController());
    EXPECT_FALSE(page->toolbarControlsShown());
    PCNavigationCenter::sharedPCNavigationCenter()->endUndoGrouping();
    PCNavigationCenter::sharedPCNavigationCenter()->undo();
    waitForListing();
    EXPECT_EQ(page->activeViewController(), page->browserViewController());
    EXPECT_TRUE(page->toolbarControlsShown());

    page->enableFilesBrowser(false);
    EXPECT_FALSE(page->browserViewController());
    EXPECT_EQ(page->activeViewController(), page->syncSettingViewController());
    EXPECT_FALSE(page->phoneButn()->isEnabled());
    page->enableFilesBrowser(true);
    EXPECT_TRUE(page->phoneButn()->isEnabled());
    EXPECT_EQ(page->activeViewController(), page->syncSettingViewController());
}

TEST_F(ClassicFilesPage, theSettingsSwitchShowsTheFilesSyncSettingsPageWhichHearsTheSync)
{
    showFiles();
    page->syncSettingButn()->click();
    auto* settings = dynamic_cast<PCFilesSyncSettingViewController*>(page->activeViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(page->syncSettingViewController(), settings);
    EXPECT_TRUE(settings->view()->isVisible());
    EXPECT_TRUE(settings->syncCheckButn()->isEnabled());

    // A sync greys the phone's switch and its end gives it back.
    const auto centre = OBLNotificationCenter::defaultCenter();
    centre->post(QStringLiteral("PCDeviceSyncStartNotification"));
    OBLMainThread::runPending();
    EXPECT_FALSE(settings->syncCheckButn()->isEnabled());
    centre->post(QStringLiteral("PCDeviceSyncFinishedNotification"));
    OBLMainThread::runPending();
    EXPECT_TRUE(settings->syncCheckButn()->isEnabled());

    // The switch pressed again restores the page: its own Back steps go, and
    // Back returns to the browser.
    const auto back = PCNavigationCenter::sharedPCNavigationCenter();
    back->endUndoGrouping();
    bool ownStepRan = false;
    back->registerUndo(settings, [&ownStepRan] { ownStepRan = true; });
    back->endUndoGrouping();
    page->syncSettingButn()->click();
    EXPECT_EQ(page->activeViewController(), settings);
    back->undo();
    waitForListing();
    EXPECT_FALSE(ownStepRan);
    EXPECT_EQ(page->activeViewController(), page->browserViewController());
}

TEST_F(ClassicFilesPage, progressAndSyncReachThePageWhileItIsShownOnly)
{
    showFiles();
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), tr("Files"));
    const auto centre = OBLNotificationCenter::defaultCenter();
    centre->post(QStringLiteral("PCDeviceSyncStartNotification"));
    OBLMainThread::runPending();
    EXPECT_TRUE(browser()->isCovered());
    EXPECT_FALSE(page->toolbarControlsShown());
    centre->post(QStringLiteral("PCDeviceSyncFinishedNotification"));
    OBLMainThread::runPending();
    EXPECT_FALSE(browser()->isCovered());

    page->deactivate();
    centre->post(QStringLiteral("PCDeviceSyncStartNotification"));
    OBLMainThread::runPending();
    EXPECT_FALSE(browser()->isCovered());
    // Shown again, it hears them again.
    page->activate();
    waitForListing();
    centre->post(QStringLiteral("PCDeviceSyncStartNotification"));
    OBLMainThread::runPending();
    EXPECT_TRUE(browser()->isCovered());
}

TEST_F(ClassicFilesPage, promisedFilesLandOnlyInsideTheDropFolder)
{
    showFiles();
    QTemporaryDir computer;
    auto evil = std::make_shared<FilesTreeItem>();
    evil->setName(QStringLiteral(".."));
    evil->setNodePath(QStringLiteral("/.."));
    auto slash = std::make_shared<FilesTreeItem>();
    slash->setName(QStringLiteral("x/../../y"));
    slash->setNodePath(QStringLiteral("/x"));
    const QStringList named =
        browser()->namesOfPromisedFilesDroppedAtDestination(computer.path(), {evil, slash, itemNamed("a.txt")});
    EXPECT_EQ(named, QStringList{"a.txt"});
    filesengine::ViewUpdates updates;
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, -1));
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(computer.filePath("a.txt")); }));
}

TEST_F(ClassicFilesPage, computerFilesHandedToThePageTakeFreeNamesInTheShownFolder)
{
    QTemporaryDir computer;
    QFile file(computer.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    file.close();
    filesengine::ViewUpdates updates;
    showFiles();
    EXPECT_TRUE(page->acceptDrop());
    page->addDirectoryToBrowser({file.fileName(), computer.filePath(QStringLiteral("gone.txt"))});
    ASSERT_NO_FATAL_FAILURE(waitForRequest(updates, 0));
    EXPECT_EQ(bytesAt(internal, "a 1.txt"), QByteArray("new"));
    EXPECT_EQ(bytesAt(internal, "a.txt"), QByteArray("aaa"));
}

TEST_F(ClassicFilesPage, theFreeNameSearchEndsWithABoxWhenEveryNameIsTaken)
{
    addFile(internal, InMemoryMtpSession::root, QStringLiteral("x.txt"));
    for (int i = 1; i <= PCFilesBrowserViewController::maxFreeNameTries; ++i)
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("x %1.txt").arg(i));
    showFiles();
    const QString message = QStringLiteral("There is no free name left for x.txt.");
    presenter->answer(message, 1);
    EXPECT_FALSE(browser()->getNewNodePath(QStringLiteral("/"), QStringLiteral("x.txt"), false));
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().back().text, message);
    // Other names are still found.
    EXPECT_EQ(browser()->getNewNodePath(QStringLiteral("/"), QStringLiteral("y.txt"), false), "/y.txt");
}

TEST_F(ClassicFilesPage, anOperationRefusedAsBusyByTheEngineIsShownAndOthersOnlyLogged)
{
    showFiles();
    engine->setIsRunning(true);
    const QString busy = QStringLiteral("Please wait until the current file operation ends.");
    presenter->answer(busy, 1);
    select({"a.txt"});
    browser()->copyAction();
    browser()->pasteAction();
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().back().text, busy);
    EXPECT_EQ(presenter->requests().back().title, tr("Unable_file_operation"));
    engine->setIsRunning(false);
    EXPECT_FALSE(exists(internal, "a 1.txt"));
}

// A folder that cannot be listed is not shown as an empty folder: the list
// is covered by the reason, in turn the folder gone from the phone and no
// phone at all; a listing that works again uncovers it, and the busy cover
// keeps its own text over a failure.
TEST_F(ClassicFilesPage, aFolderThatCannotBeListedSaysWhyInsteadOfShowingAnEmptyList)
{
    showFiles();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    ASSERT_EQ(names(), QStringList{"B"});
    EXPECT_FALSE(browser()->isCovered());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        const char* key; // null: listed, not covered
        QStringList listed;
    };
    const QList<Step> steps{
        {"the folder removed from the phone meanwhile",
         [&] {
             OBLError error;
             EXPECT_TRUE(device->fmRemoveItem(std::make_shared<FileProcessInfo>(QStringLiteral("/mnt/sdcard/A"), QString(), true),
                                              QStringLiteral("internalStorage"), nullptr, &error));
             browser()->updateCurrentItem();
             waitForListing();
         },
         "Files_CannotList_Gone", {}},
        {"back at the root", [&] { page->onBackAction(); waitForListing(); }, nullptr, {"a.txt", "c.txt"}},
        {"the phone gone",
         [&] {
             PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
             browser()->updateCurrentItem();
             waitForListing();
         },
         "Files_CannotList_NoPhone", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(names(), step.listed);
        EXPECT_EQ(browser()->isCovered(), step.key != nullptr);
        EXPECT_EQ(browser()->coverText(), step.key ? tr(step.key) : QString());
        if (step.key) {
            EXPECT_NE(browser()->coverText(), QLatin1String(step.key)) << "the key has a text";
        }
    }
    // The busy cover says the phone is in use; when it goes, the reason is back.
    browser()->updateNoAvailableView(true);
    EXPECT_EQ(browser()->coverText(), tr("Unable_Browser_Files_InUseDevice"));
    browser()->updateNoAvailableView(false);
    EXPECT_EQ(browser()->coverText(), tr("Files_CannotList_NoPhone"));
}

namespace {

// The phone service's volume list of a two-storage phone.
QByteArray twoVolumes()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VolumeInfoExs xmlns=\"urn:pavex:ruv:webservices\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    for (const char* mount : {"/mnt/sdcard", "/mnt/sdcard/ext_sd"})
        xml += QByteArray("<item xsi:type=\"FileService.VolumeEx\"><mountPoint>") + mount
               + "</mountPoint><size>1048576</size><nVolumeID>" + QByteArray(mount).toHex()
               + "</nVolumeID><mounted>true</mounted></item>";
    return xml + "</VolumeInfoExs>";
}

} // namespace

// A mass-storage phone's storages count on the Files page where they can
// be browsed: one that keeps its volumes (its files go through the phone
// service) has both, lit for the storage in use; one whose volumes are not
// on this computer yet has none.
TEST_F(ClassicFilesPage, aMassStoragePhoneThatKeepsItsVolumesHasItsStoragesOnThePage)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    struct Case
    {
        const char* phone;
        const char* answer; // to the mass storage switch
        bool keeps;
    };
    for (const Case& c : {Case{"keeps its volumes", "false", true}, Case{"hands them over, not mounted yet", "true", false}}) {
        SCOPED_TRACE(c.phone);
        DCStubServer front;
        front.serveHandler("FileService/getVolumeInfos", [](const DCStubRequest&) { return DCStubReply::ok(twoVolumes()); });
        // A phone with a memory card slot ("ro.sdcard2").
        front.serveHandler("PlatformService/getSystemProperty", [](const DCStubRequest& request) {
            const bool set = request.query.contains("ro.sdcard2");
            return DCStubReply::ok(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSSystemProperty "
                                              "xmlns=\"urn:pavex:ruv:webservices\">")
                                   + (set ? "1" : "0") + "</PSSystemProperty>");
        });
        front.serveHandler("DiverseService/setUsbMassStorageEnabled",
                           [&](const DCStubRequest&) { return DCStubReply::ok(c.answer); });
        const auto ums = std::make_shared<UMSDevice>(QStringLiteral("SER1"), 0x02140000, 1.0,
                                                     std::make_shared<FolderVolumeService>());
        ums->setDeviceAddress(front.port());
        ums->setInOBL();
        ums->enableDevice(2.0);
        ASSERT_TRUE(ums->getDeviceStorageInfos());
        OBLError error;
        ums->_mount(&error);
        ASSERT_EQ(ums->keepsVolumes(), c.keeps);
        const auto umsPhone = std::make_shared<PCSyncDevice>(ums);
        umsPhone->setDeviceStorage(QStringLiteral("internalStorage"));
        umsPhone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({umsPhone});

        page->enableFilesBrowser(true);
        EXPECT_EQ(page->hasPhoneStorage(), c.keeps);
        EXPECT_EQ(page->hasSDStorage(), c.keeps);
        EXPECT_EQ(page->SDButn()->isVisibleTo(page->view()), c.keeps);
        // The storage in use is marked: its switch shows the lit title.
        EXPECT_EQ(page->phoneButn()->attributedTitle().colour == page->phoneButn()->checkedString().colour, c.keeps);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    }
}

// Each way into a rename opens the one selected name for typing, and what
// is typed renames the file or folder on the phone in place.
TEST_F(ClassicFilesPage, theMenuF2ReturnAndASecondClickRenameFilesAndFoldersOnThePhone)
{
    showFiles();
    struct Case
    {
        const char* way;
        std::function<void()> open;
    };
    const QList<Case> ways{
        {"the Rename item", [&] { browser()->renameItem()->trigger(); }},
        {"F2", [&] { QTest::keyClick(outline(), Qt::Key_F2); }},
        {"Return", [&] { QTest::keyClick(outline(), Qt::Key_Return); }},
        {"a second click on the name",
         [&] {
             const QList<int> rows = outline()->selectedRowIndexes();
             ASSERT_EQ(rows.size(), 1);
             QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {},
                               filesnames::nameCellCentre(outline(), rows.first()));
             EXPECT_TRUE(pumpUntil([&] { return outline()->isEditing(); }));
         }},
    };
    QString file = QStringLiteral("a.txt");
    QString folder = QStringLiteral("A");
    int k = 0;
    for (const Case& way : ways) {
        SCOPED_TRACE(way.way);
        for (QString* item : {&file, &folder}) {
            const bool isFile = item == &file;
            const QString renamed = QStringLiteral("%1 %2%3").arg(isFile ? "note" : "Folder").arg(++k).arg(isFile ? ".txt" : "");
            select({*item});
            EXPECT_TRUE(browser()->renameItem()->isEnabled());
            way.open();
            ASSERT_TRUE(outline()->isEditing());
            ASSERT_NO_FATAL_FAILURE(filesnames::typeName(outline(), renamed));
            waitForListing();
            EXPECT_TRUE(exists(internal, renamed));
            EXPECT_FALSE(exists(internal, *item));
            EXPECT_EQ(outline()->allSelectedItems().size(), 1);
            EXPECT_TRUE(itemNamed(renamed));
            EXPECT_FALSE(itemNamed(*item));
            *item = renamed;
        }
    }
    EXPECT_EQ(bytesAt(internal, file), QByteArray("aaa"));
    // The folder kept what it held.
    EXPECT_TRUE(exists(internal, folder + QStringLiteral("/B")));
    EXPECT_TRUE(presenter->requests().empty());

    select({file, folder});
    EXPECT_FALSE(browser()->renameItem()->isEnabled());
    QTest::keyClick(outline(), Qt::Key_F2);
    EXPECT_FALSE(outline()->isEditing());
}

// A right-click below the rows is about the folder shown: the rows chosen
// before are let go, so the menu offers no Delete for them.
TEST_F(ClassicFilesPage, aRightClickBelowTheRowsLetsGoOfTheSelection)
{
    showFiles();
    select({QStringLiteral("a.txt")});
    ASSERT_TRUE(browser()->deleteItem()->isEnabled());
    const QRect last = outline()->visualRect(outline()->filesModel()->index(int(names().size()) - 1, 0));
    const QPoint below(last.center().x(), last.bottom() + 40);
    ASSERT_FALSE(outline()->indexAt(below).isValid());
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, outline()->viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(outline()->viewport(), &event);
    EXPECT_TRUE(outline()->selectedRowIndexes().isEmpty());
    EXPECT_FALSE(browser()->deleteItem()->isEnabled());
    EXPECT_FALSE(browser()->renameItem()->isEnabled());
    for (QWidget* menu : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(menu))
            menu->hide();
}

// Back looks as it can be used: drawn dark inside a folder, where it
// takes the user up, and light at the top, where it cannot.
TEST_F(ClassicFilesPage, backIsDrawnDarkOnlyWhereItCanBeUsed)
{
    // The darkest ink of the button as drawn.
    const auto darkest = [&] {
        const QImage shot = page->backButton()->grab().toImage();
        int least = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                least = std::min(least, qGray(shot.pixel(x, y)));
        return least;
    };
    showFiles();
    const int atTop = darkest();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    ASSERT_TRUE(page->backButton()->isEnabled());
    const int inside = darkest();
    EXPECT_LT(inside, 100) << "Back is not drawn dark inside a folder";
    EXPECT_GT(atTop, inside + 60) << "Back looks the same at the top, where it cannot be used";
    page->onBackAction();
    waitForListing();
    EXPECT_EQ(darkest(), atTop);
}

// The Files tab left and entered again shows the folder it showed, with
// Back lit and its history.
TEST_F(ClassicFilesPage, aTabEnteredAgainShowsTheFolderItLeftWithItsHistory)
{
    ButtonStates states;
    showFiles();
    browser()->openAction(itemNamed("A"));
    waitForListing();
    states.take();
    page->deactivate();
    page->activate();
    waitForListing();
    EXPECT_EQ(browser()->rootPath(), QStringLiteral("/A"));
    EXPECT_EQ(names(), QStringList{"B"});
    EXPECT_EQ(states.take(), (QList<int>{0, 3}));
    EXPECT_TRUE(page->backButton()->isEnabled());
    page->onBackAction();
    waitForListing();
    EXPECT_EQ(browser()->rootPath(), QStringLiteral("/"));
    EXPECT_EQ(names(), (QStringList{"A", "a.txt", "c.txt"}));


    // Entered again without being left (a click on the tab it shows): the
    // top, as before.
    browser()->openAction(itemNamed("A"));
    waitForListing();
    page->activate();
    waitForListing();
    EXPECT_EQ(browser()->rootPath(), QStringLiteral("/"));
}
