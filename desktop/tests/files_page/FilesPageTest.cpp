// The Files page end to end on the in-memory MTP phone: the folder shown,
// sorting, new folders, rename, copy and paste across storages, delete's
// question, folders refused inside themselves, and names from another
// program's clipboard that would leave the folder refused.
#include "FilesPageTestSupport.h"

#include "FileProcessInfo.h"
#include "FilesPasteboard.h"
#include "FilesTreeItem.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace filespage;

namespace {

class FilesPage : public FilesPageTest
{
protected:
    void SetUp() override
    {
        FilesPageTest::SetUp();
        dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
        addFile(internal, dcim, QStringLiteral("IMG_1.jpg"), QByteArray(3000, 'i'));
        music = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("music"));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.jpg"), QByteArray(2048, 'a'));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("Big.txt"), QByteArray(5000, 'b'));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("c.txt"), QByteArray(10, 'c'));
    }
    quint32 dcim = 0;
    quint32 music = 0;
};

} // namespace

TEST_F(FilesPage, aFolderThePhoneIsSlowToListLeavesTheWindowServingEvents)
{
    const auto held = session->holdListingsOf(dcim);
    ASSERT_TRUE(show(1));
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(
        QStringLiteral("QVVP_L0,8,nil,QVVP_L1,8192,nil,QVVP_L2,512,") +
        QVViewPathMgr::sharedQVViewPathMgr()->convertToViewPathValue(QStringLiteral("/DCIM")));
    ASSERT_TRUE(page->setViewPath());

    // While the phone has not answered, the main thread serves what is queued.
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
    EXPECT_TRUE(page->isListing());
    EXPECT_EQ(outline()->viewport()->cursor().shape(), Qt::BusyCursor);

    session->releaseListings();
    waitForListing();
    EXPECT_EQ(session->listingsAnswered(), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("IMG_1.jpg")});
    EXPECT_EQ(page->rootItem()->nodePath(), QStringLiteral("/DCIM"));
    EXPECT_NE(outline()->viewport()->cursor().shape(), Qt::BusyCursor);
}

TEST_F(FilesPage, whetherAFolderIsThereIsAskedOffTheMainThread)
{
    const quint32 albums = session->addFolder(internal, music, QStringLiteral("Albums"));
    addFile(internal, albums, QStringLiteral("a.mp3"));
    ASSERT_TRUE(show(1));
    // The phone is slow to look through the music folder, where Albums is.
    const auto held = session->holdListingsOf(music);
    const int onMainThread = session->listingsOnMainThread;
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(
        QStringLiteral("QVVP_L0,8,nil,QVVP_L1,8192,nil,QVVP_L2,512,") +
        QVViewPathMgr::sharedQVViewPathMgr()->convertToViewPathValue(QStringLiteral("/music/Albums")));
    ASSERT_TRUE(page->setViewPath());
    ASSERT_TRUE(pumpUntil([&] { return session->listingsArrived() == 1; }));
    bool served = false;
    QMetaObject::invokeMethod(qApp, [&] { served = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(pumpUntil([&] { return served; }));
    EXPECT_TRUE(page->isListing());
    EXPECT_EQ(outline()->viewport()->cursor().shape(), Qt::BusyCursor);

    session->releaseListings();
    waitForListing();
    EXPECT_EQ(session->listingsOnMainThread, onMainThread);
    EXPECT_EQ(page->rootItem()->nodePath(), QStringLiteral("/music/Albums"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(FilesPage, onlyTheFolderAskedForLastIsShownAndAGonePageHearsNothing)
{
    ASSERT_TRUE(show(1));
    {
        const auto held = session->holdListingsOf(dcim);
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(
            QStringLiteral("QVVP_L0,8,nil,QVVP_L1,8192,nil,QVVP_L2,512,") +
            QVViewPathMgr::sharedQVViewPathMgr()->convertToViewPathValue(QStringLiteral("/DCIM")));
        ASSERT_TRUE(page->setViewPath());
        // The user moves on to the top before the phone answers for DCIM
        // (the phone is not asked on the main thread meanwhile: the held
        // listing keeps the phone's connection).
        page->setDeviceRootItem(QStringLiteral("/"));
    }
    waitForListing();
    EXPECT_EQ(page->rootItem()->nodePath(), QStringLiteral("/"));
    EXPECT_EQ(names().size(), 5);

    // A page that goes while its listing is outstanding: the answer is dropped.
    auto gone = OBLViewController::make<QVFilesViewController>();
    gone->view();
    const auto held = session->holdListingsOf(music);
    auto folder = std::make_shared<FilesTreeItem>();
    folder->setNodePath(QStringLiteral("/music"));
    folder->setIsFolder(true);
    folder->setStorageType(1);
    gone->setRootItem(folder);
    ASSERT_TRUE(gone->isListing());
    ASSERT_TRUE(pumpUntil([&] { return session->listingsArrived() == 1; }));
    session->releaseListings();
    gone.reset();
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(session->listingsAnswered(), 1);
    EXPECT_EQ(names().size(), 5);
}

TEST_F(FilesPage, theTopFolderIsAllFilesAndSizeOrDateSortsListFoldersFirst)
{
    ASSERT_TRUE(show(1));
    EXPECT_EQ(page->labelRootName()->text(), tr("Files_AllFiles"));
    EXPECT_EQ(page->labelRootName()->text(), QStringLiteral("All Files"));
    EXPECT_EQ(page->rootItem()->name(), QString());
    // By name, case ignored.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("Big.txt"), QStringLiteral("c.txt"),
                                    QStringLiteral("DCIM"), QStringLiteral("music")}));
    const auto* model = outline()->filesModel();
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(outline()->header()->sectionSize(FilesOutlineModel::EmptyColumn), 0);
    const int a = rowOf(QStringLiteral("a.jpg"));
    EXPECT_EQ(model->index(a, FilesOutlineModel::SizeColumn).data().toString(), QStringLiteral("2.0 KB"));
    EXPECT_EQ(model->index(rowOf(QStringLiteral("DCIM")), FilesOutlineModel::SizeColumn).data().toString(),
              QStringLiteral("--"));

    struct SortCase
    {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    const SortCase cases[] = {
        {FilesOutlineModel::SizeColumn, Qt::AscendingOrder,
         {QStringLiteral("DCIM"), QStringLiteral("music"), QStringLiteral("c.txt"), QStringLiteral("a.jpg"),
          QStringLiteral("Big.txt")}},
        {FilesOutlineModel::SizeColumn, Qt::DescendingOrder,
         {QStringLiteral("Big.txt"), QStringLiteral("a.jpg"), QStringLiteral("c.txt"), QStringLiteral("DCIM"),
          QStringLiteral("music")}},
    };
    for (const SortCase& c : cases) {
        outline()->header()->setSortIndicator(c.column, c.order);
        EXPECT_EQ(names(), c.expected);
    }
    // Folders carry the 1970 date: first by date too.
    outline()->header()->setSortIndicator(FilesOutlineModel::DateColumn, Qt::AscendingOrder);
    EXPECT_TRUE(page->rootArray().at(0)->isFolder());
    EXPECT_TRUE(page->rootArray().at(1)->isFolder());

    // A folder's double click moves the path one level down; a file's does nothing.
    const QString before = QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath();
    page->openAction(page->rootArray().at(rowOf(QStringLiteral("c.txt"))));
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath(), before);
    page->openAction(page->rootArray().at(rowOf(QStringLiteral("DCIM"))));
    ASSERT_TRUE(pumpUntil([&] { return page->labelRootName()->text() == QStringLiteral("DCIM"); }));
    waitForListing();
    EXPECT_EQ(names(), QStringList{QStringLiteral("IMG_1.jpg")});
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->level2Keys(), QStringList{QStringLiteral("512")});

    // A folder that went away: back to the storage's top.
    // (the phone is asked on the page's worker, so the answer comes later).
    show(1, QStringLiteral("/gone"));
    EXPECT_TRUE(pumpUntil([] { return QVViewPathMgr::sharedQVViewPathMgr()->level2Keys().isEmpty(); }));
    EXPECT_TRUE(pumpUntil([&] { return page->labelRootName()->text() == tr("Files_AllFiles"); }));
}

TEST_F(FilesPage, threeNewFoldersTakeTheNameThenSuffixesAndTheLastIsEdited)
{
    ASSERT_TRUE(show(1, QStringLiteral("/DCIM")));
    const QString base = tr("Files_Menu_NewFolderName");
    for (int i = 0; i < 3; ++i)
        page->addNewFolderAction();
    waitForListing();
    // The names' search and the folders' making asked the phone off the main thread.
    EXPECT_EQ(session->foldersMade.load(), 3);
    EXPECT_EQ(session->foldersMadeOnMainThread.load(), 0);
    for (const QString& name : {base, base + QStringLiteral("_1"), base + QStringLiteral("_2")}) {
        EXPECT_TRUE(session->objectAt(internal, QStringLiteral("DCIM/") + name).has_value()) << name.toStdString();
        EXPECT_GE(rowOf(name), 0) << name.toStdString();
    }
    EXPECT_EQ(selectedNames(), QStringList{base + QStringLiteral("_2")});
    EXPECT_TRUE(outline()->isEditing());
    EXPECT_EQ(outline()->currentIndex().row(), rowOf(base + QStringLiteral("_2")));
    // The user types the name.
    auto* editor = qobject_cast<QLineEdit*>(outline()->indexWidget(outline()->currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Trips"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the typed name on its next turn.
    EXPECT_TRUE(pumpUntil([&] { return session->objectAt(internal, QStringLiteral("DCIM/Trips")).has_value(); }));
    waitForListing();
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("Trips")});
}

TEST_F(FilesPage, aRenameAsksThePhoneOffTheMainThreadAndTheListFollowsItsAnswer)
{
    ASSERT_TRUE(show(1));
    page->setObjectValue(QStringLiteral("d.txt"), QStringLiteral("name"), page->rootArray().at(rowOf(QStringLiteral("c.txt"))));
    waitForListing();
    EXPECT_EQ(session->renames.load(), 1);
    EXPECT_EQ(session->renamesOnMainThread.load(), 0);
    EXPECT_TRUE(exists(internal, QStringLiteral("d.txt")));
    EXPECT_TRUE(names().contains(QStringLiteral("d.txt")));
    EXPECT_FALSE(names().contains(QStringLiteral("c.txt")));
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("d.txt")});
}

TEST_F(FilesPage, renamesRefuseForbiddenCharactersAndTakenNames)
{
    ASSERT_TRUE(show(1));
    struct RenameCase
    {
        const char* name;
        QString item;
        QString typed;
        QString title;   // the box's title; none: no box
        QString message;
        QString afterName; // the item's name afterwards
    };
    const QString fileTitle = QStringLiteral("Unable to rename file");
    const QString folderTitle = QStringLiteral("Unable to rename folder");
    const RenameCase cases[] = {
        {"a colon in a file's name", QStringLiteral("c.txt"), QStringLiteral("a:b"), fileTitle, tr("Dialog_CannotContain"),
         QStringLiteral("c.txt")},
        {"a slash in a folder's name", QStringLiteral("music"), QStringLiteral("x/y"), folderTitle,
         tr("FolderName_CannotContain_Special"), QStringLiteral("music")},
        {"an existing file's name", QStringLiteral("c.txt"), QStringLiteral("a.jpg"), fileTitle,
         QStringLiteral("The name a.jpg is already taken. Please choose a different name."), QStringLiteral("c.txt")},
        {"its own name counts as taken", QStringLiteral("music"), QStringLiteral("music"), folderTitle,
         QStringLiteral("The name music is already taken. Please choose a different name."), QStringLiteral("music")},
        {"an empty name changes nothing", QStringLiteral("c.txt"), QString(), QString(), QString(),
         QStringLiteral("c.txt")},
        // A folder in the way is taken too: the phone would move the file
        // into it, or refuse without a word.
        {"a folder's name is taken for a file", QStringLiteral("c.txt"), QStringLiteral("DCIM"), fileTitle,
         QStringLiteral("The name DCIM is already taken. Please choose a different name."), QStringLiteral("c.txt")},
        {"a free name", QStringLiteral("c.txt"), QStringLiteral("d.txt"), QString(), QString(), QStringLiteral("d.txt")},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.message.isEmpty())
            presenter->answer(c.message, 1);
        const size_t asked = presenter->requests().size();
        const FilesTreeItemPtr item = page->rootArray().at(rowOf(c.item));
        page->setObjectValue(c.typed, QStringLiteral("name"), item);
        waitForListing();
        const auto requests = presenter->requests();
        if (c.title.isEmpty()) {
            EXPECT_EQ(requests.size(), asked);
        } else {
            ASSERT_EQ(requests.size(), asked + 1);
            EXPECT_EQ(requests.back().title, c.title);
            EXPECT_EQ(requests.back().text, c.message);
        }
        EXPECT_EQ(item->name(), c.afterName);
    }
    // On the phone: the one rename that went through.
    EXPECT_FALSE(session->objectAt(internal, QStringLiteral("c.txt")).has_value());
    EXPECT_TRUE(session->objectAt(internal, QStringLiteral("a.jpg")).has_value());
    EXPECT_TRUE(session->objectAt(internal, QStringLiteral("d.txt")).has_value());
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("d.txt")});
}

QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(FilesPage, copyOnTheInternalStorageAndPasteOnTheSDCardSelectsTheArrivedRow)
{
    ASSERT_TRUE(show(1));
    select({QStringLiteral("a.jpg")});
    page->copyAction();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(FilesPasteboard::hasNodes(clip));
    EXPECT_EQ(FilesPasteboard::sourceStorage(clip), 1);
    EXPECT_FALSE(page->isCutAction());
    // Other programs paste the phone file itself: a staged copy, named as
    // file managers read the clipboard.
    const QStringList staged = FilesPasteboard::fileNames(clip);
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(QFileInfo(staged.first()).fileName(), QStringLiteral("a.jpg"));
    EXPECT_EQ(bytesOfFile(staged.first()), QByteArray(2048, 'a'));
    EXPECT_TRUE(clip->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\nfile://"));

    filesengine::ViewUpdates updates;
    ASSERT_TRUE(show(2));
    EXPECT_TRUE(names().isEmpty());
    page->pasteAction();
    waitForRequest(0, updates);
    EXPECT_EQ(engine->fileOp(), 3);
    const QList<FileProcessInfoPtr> done = engine->wholeProcess();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.first()->fileOpType(), 1);
    EXPECT_EQ(done.first()->srcPath(), QStringLiteral("/mnt/sdcard/a.jpg"));
    EXPECT_EQ(bytesAt(external, QStringLiteral("a.jpg")), QByteArray(2048, 'a'));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("a.jpg")});
    // A copy stays on the clipboard.
    EXPECT_TRUE(FilesPasteboard::hasNodes(QGuiApplication::clipboard()->mimeData()));
}

TEST_F(FilesPage, pastingIntoTheSourceFolderTakesTheNextFreeNames)
{
    ASSERT_TRUE(show(1));
    select({QStringLiteral("a.jpg")});
    page->copyAction();
    filesengine::ViewUpdates updates;
    for (int paste = 0; paste < 2; ++paste) {
        page->pasteAction();
        waitForRequest(paste, updates);
    }
    EXPECT_EQ(bytesAt(internal, QStringLiteral("a_1.jpg")), QByteArray(2048, 'a'));
    EXPECT_EQ(bytesAt(internal, QStringLiteral("a_2.jpg")), QByteArray(2048, 'a'));
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("a_2.jpg")});
}

TEST_F(FilesPage, deletingAFolderAndAFileAsksForItemsAndCancelKeepsBoth)
{
    ASSERT_TRUE(show(1));
    select({QStringLiteral("music"), QStringLiteral("c.txt")});
    const QString message = QStringLiteral("Do you want to delete these items from your phone?");
    EXPECT_EQ(message, tr("DELETE_ITEMS_FROM_PHONE"));
    presenter->answer(message, 0);
    // Backspace and Delete both delete.
    QTest::keyClick(outline(), Qt::Key_Backspace);
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().back().title, tr("DIALOGTITLE_DELETEITEMS"));
    EXPECT_EQ(presenter->requests().back().text, message);
    EXPECT_EQ(presenter->requests().size(), 1u);
    EXPECT_FALSE(engine->fileTaskOp());
    EXPECT_TRUE(exists(internal, QStringLiteral("music")));
    EXPECT_TRUE(exists(internal, QStringLiteral("c.txt")));

    // OK deletes them.
    presenter->answer(message, 1);
    filesengine::ViewUpdates updates;
    QTest::keyClick(outline(), Qt::Key_Delete);
    waitForRequest(0, updates);
    EXPECT_EQ(engine->fileOp(), 1);
    EXPECT_FALSE(exists(internal, QStringLiteral("music")));
    EXPECT_FALSE(exists(internal, QStringLiteral("c.txt")));
    EXPECT_EQ(rowOf(QStringLiteral("music")), -1);
}

TEST_F(FilesPage, aFolderIsRefusedInsideItselfWhetherPastedOrDropped)
{
    session->addFolder(internal, dcim, QStringLiteral("Inner"));
    ASSERT_TRUE(show(1));
    select({QStringLiteral("DCIM")});
    page->copyAction();
    ASSERT_TRUE(show(1, QStringLiteral("/DCIM/Inner")));
    page->pasteAction();
    EXPECT_FALSE(engine->fileTaskOp());
    EXPECT_EQ(session->objectAt(internal, QStringLiteral("DCIM/Inner/DCIM")), std::nullopt);

    // Dragged onto its own row: refused; onto another folder: a move there.
    ASSERT_TRUE(show(1));
    std::unique_ptr<QMimeData> drag(page->writeItems({page->rootArray().at(rowOf(QStringLiteral("DCIM")))}));
    EXPECT_EQ(page->validateDrop(drag.get(), rowOf(QStringLiteral("DCIM")), true).action, Qt::IgnoreAction);
    EXPECT_EQ(page->validateDrop(drag.get(), rowOf(QStringLiteral("c.txt")), true).action, Qt::IgnoreAction);
    EXPECT_EQ(page->validateDrop(drag.get(), -1, true).action, Qt::IgnoreAction);
    const auto onMusic = page->validateDrop(drag.get(), rowOf(QStringLiteral("music")), true);
    EXPECT_EQ(onMusic.action, Qt::CopyAction);
    EXPECT_EQ(onMusic.row, rowOf(QStringLiteral("music")));
    EXPECT_FALSE(page->acceptDrop(drag.get(), rowOf(QStringLiteral("DCIM")), true));

    filesengine::ViewUpdates updates;
    ASSERT_TRUE(page->acceptDrop(drag.get(), rowOf(QStringLiteral("music")), true));
    waitForRequest(0, updates);
    EXPECT_EQ(engine->fileOp(), 2);
    // A move inside the internal storage, not a send from the computer.
    ASSERT_EQ(engine->wholeProcess().size(), 1);
    EXPECT_EQ(engine->wholeProcess().first()->fileOpType(), 3);
    EXPECT_TRUE(exists(internal, QStringLiteral("music/DCIM/IMG_1.jpg")));
    EXPECT_FALSE(exists(internal, QStringLiteral("DCIM")));
}


TEST_F(FilesPage, aCutOnTheSDCardPastedOnTheInternalStorageMovesItOnceAndEmptiesTheClipboard)
{
    addFile(external, InMemoryMtpSession::root, QStringLiteral("card.txt"), "card");
    ASSERT_TRUE(show(2));
    select({QStringLiteral("card.txt")});
    page->cutAction();
    EXPECT_TRUE(page->isCutAction());
    EXPECT_EQ(FilesPasteboard::sourceStorage(QGuiApplication::clipboard()->mimeData()), 2);

    filesengine::ViewUpdates updates;
    ASSERT_TRUE(show(1));
    page->pasteAction();
    waitForRequest(0, updates);
    EXPECT_EQ(engine->fileOp(), 2);
    ASSERT_EQ(engine->wholeProcess().size(), 1);
    EXPECT_EQ(engine->wholeProcess().first()->fileOpType(), 2);
    EXPECT_EQ(bytesAt(internal, QStringLiteral("card.txt")), QByteArray("card"));
    EXPECT_FALSE(exists(external, QStringLiteral("card.txt")));
    EXPECT_FALSE(page->isCutAction());
    EXPECT_FALSE(FilesPasteboard::hasNodes(QGuiApplication::clipboard()->mimeData()));
    // A second paste has nothing to paste.
    const auto task = engine->fileTaskOp();
    page->pasteAction();
    EXPECT_EQ(engine->fileTaskOp(), task);
}

TEST_F(FilesPage, aCutMovesOnlyWhatItPutOnTheClipboardAndAnythingElsePastesAsACopy)
{
    // What other programs put on the clipboard between the cut and the
    // paste: a song of the phone's music folder in the page's own format,
    // or the very bytes of our cut again, from another owner.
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
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.name);
        const QString cut = QStringLiteral("cut%1.txt").arg(n);
        const QString song = QStringLiteral("0%1 Copper Lane.mp3").arg(n + 1);
        ASSERT_TRUE(show(1));
        select({cut});
        page->cutAction();
        ASSERT_TRUE(page->isCutAction());
        const QMimeData* ours = QGuiApplication::clipboard()->mimeData();
        const QByteArray ourNodes = ours->data(FilesPasteboard::nodesType);
        const QByteArray ourSource = ours->data(FilesPasteboard::srcType);
        for (const Other other : c.between) {
            auto* data = new QMimeData;
            if (other == Other::song) {
                auto item = std::make_shared<FilesTreeItem>();
                item->setName(song);
                item->setNodePath(QStringLiteral("/music/") + song);
                data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive({item}));
                data->setData(FilesPasteboard::srcType, "1");
            } else {
                data->setData(FilesPasteboard::nodesType, ourNodes);
                data->setData(FilesPasteboard::srcType, ourSource);
            }
            QGuiApplication::clipboard()->setMimeData(data);
        }

        ASSERT_TRUE(show(1, QStringLiteral("/DCIM")));
        page->pasteAction();
        ASSERT_NO_FATAL_FAILURE(waitForRequest(n, updates));
        EXPECT_EQ(engine->fileOp(), c.moves ? 2 : 3);
        EXPECT_FALSE(page->isCutAction());
        // The cut item moves only on its own cut; the song never leaves music.
        EXPECT_EQ(exists(internal, cut), !c.moves);
        EXPECT_TRUE(exists(internal, QStringLiteral("music/") + song));
        const bool songPasted = !c.between.isEmpty() && c.between.last() == Other::song;
        EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/") + song), songPasted ? QByteArray("song") : QByteArray());
        EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/") + cut), songPasted ? QByteArray() : QByteArray("cut"));
    }
}

TEST_F(FilesPage, clipboardNamesThatWouldLeaveTheFolderAreRefused)
{
    ASSERT_TRUE(show(1, QStringLiteral("/DCIM")));
    // Items as another program could put them on the clipboard in the
    // page's own format.
    const auto offer = [](const QString& name, const QString& path) {
        auto item = std::make_shared<FilesTreeItem>();
        item->setName(name);
        item->setNodePath(path);
        auto* data = new QMimeData;
        data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive({item}));
        data->setData(FilesPasteboard::srcType, "1");
        QGuiApplication::clipboard()->setMimeData(data);
    };
    const struct
    {
        const char* name;
        QString itemName;
        QString itemPath;
    } cases[] = {
        {"a parent in the name", QStringLiteral("../escape.txt"), QStringLiteral("/a.jpg")},
        {"a slash in the name", QStringLiteral("music/a.jpg"), QStringLiteral("/a.jpg")},
        {"the parent itself", QStringLiteral(".."), QStringLiteral("/a.jpg")},
        {"a control byte", QStringLiteral("a\x01.jpg"), QStringLiteral("/a.jpg")},
        {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral(".jpg"), QStringLiteral("/a.jpg")},
        {"a parent in the path", QStringLiteral("a.jpg"), QStringLiteral("/DCIM/../../a.jpg")},
        {"a path that is not absolute", QStringLiteral("a.jpg"), QStringLiteral("a.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.itemName, c.itemPath);
        page->pasteAction();
        EXPECT_FALSE(engine->fileTaskOp());
    }
    // Computer files whose names are no phone names.
    QTemporaryDir computer;
    QFile odd(computer.filePath(QStringLiteral("line\nbreak.txt")));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write("odd");
    odd.close();
    for (const QString& path : {odd.fileName(), computer.path() + QStringLiteral("/..")}) {
        SCOPED_TRACE(path.toStdString());
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        QGuiApplication::clipboard()->setMimeData(data);
        page->pasteAction();
        EXPECT_FALSE(engine->fileTaskOp());
    }
    EXPECT_FALSE(exists(internal, QStringLiteral("escape.txt")));
    EXPECT_EQ(session->objectAt(internal, QStringLiteral("DCIM/a.jpg")), std::nullopt);

    // A plain name from the same place goes through.
    filesengine::ViewUpdates updates;
    offer(QStringLiteral("a.jpg"), QStringLiteral("/a.jpg"));
    page->pasteAction();
    waitForRequest(0, updates);
    EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/a.jpg")), QByteArray(2048, 'a'));
}
