// The Files page's commands at their edges: the SD card gone under the page,
// drags in from the computer and out to it, and the list's keys.
#include "FilesPageTestSupport.h"
#include "FilesNameEditing.h"

#include "FileProcessInfo.h"
#include "FilesPasteboard.h"
#include "QVWaitingViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace filespage;

namespace {

// Every post of a notification, by its object's text.
class Posts
{
public:
    explicit Posts(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(name), [this](const OBLNotification& notification) {
                const auto* text = std::any_cast<QString>(&notification.object());
                const std::scoped_lock lock(m_lock);
                m_objects.append(text ? *text : QString());
            });
    }
    ~Posts() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QStringList objects() const
    {
        const std::scoped_lock lock(m_lock);
        return m_objects;
    }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    mutable std::mutex m_lock;
    QStringList m_objects;
};

class FilesPageCommands : public FilesPageTest
{
protected:
    void SetUp() override
    {
        FilesPageTest::SetUp();
        cardFolder = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("Card"));
        addFile(external, InMemoryMtpSession::root, QStringLiteral("card.txt"));
        phoneFolder = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Docs"));
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.jpg"), "aaaa");
        addFile(internal, InMemoryMtpSession::root, QStringLiteral("b.txt"), "bb");
    }
    QString computerFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = computer.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static std::unique_ptr<QMimeData> filesData(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir computer;
    quint32 cardFolder = 0;
    quint32 phoneFolder = 0;
};

} // namespace

TEST_F(FilesPageCommands, aRemovedCardStopsTheCommandAndFallsBackToTheInternalStorage)
{
    ASSERT_TRUE(show(2));
    session->removeStorage(external);
    const QString message = QStringLiteral("SD card is removed. Orbilo is reloading phone content.");
    presenter->answer(message, 1);
    presenter->answer(QStringLiteral("QVWaitingViewController"), 1);
    Posts edited(PC_NOTIFICATIONPHONEEDITED);
    Posts closing("closeWaitingWindowInFile");

    page->addNewFolderAction();
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().front().title, QStringLiteral("SD card unavailable"));
    EXPECT_EQ(presenter->requests().front().text, message);
    page->waitForStorageFlow();
    OBLMainThread::runPending();
    EXPECT_EQ(phone->deviceStorage(), QStringLiteral("internalStorage"));
    EXPECT_EQ(edited.objects(), QStringList{phone->deviceUUID()});
    EXPECT_EQ(closing.objects().size(), 1);
    EXPECT_TRUE(pumpUntil([&] { return !page->waitVC(); }));
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->level0Keys(), QStringList{QStringLiteral("8")});
    // The command itself never ran.
    const QString newFolder = tr("Files_Menu_NewFolderName");
    EXPECT_FALSE(exists(internal, newFolder));

    // On the internal storage a missing card is never reported.
    const size_t asked = presenter->requests().size();
    ASSERT_TRUE(show(1));
    page->addNewFolderAction();
    EXPECT_EQ(presenter->requests().size(), asked);
    waitForListing();
    EXPECT_TRUE(exists(internal, newFolder));
}

TEST_F(FilesPageCommands, theWaitingWindowClosesEvenWhenNoPhoneIsFound)
{
    ASSERT_TRUE(show(1));
    page->setWaitVC(OBLViewController::make<QVWaitingViewController>());
    Posts edited(PC_NOTIFICATIONPHONEEDITED);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    page->updateDataBase(QStringLiteral("internalStorage"));
    EXPECT_TRUE(pumpUntil([&] { return !page->waitVC(); }));
    EXPECT_TRUE(edited.objects().isEmpty());
}

TEST_F(FilesPageCommands, computerFilesDropOntoFoldersOrTheShownFolderWithMountPointAndKind)
{
    ASSERT_TRUE(show(1));
    const QString photo = computerFile(QStringLiteral("new.jpg"), "photo");
    const QString gone = computer.filePath(QStringLiteral("gone.jpg"));
    const auto data = filesData({photo, gone});
    // Onto a file row: the whole list, the shown folder; onto a folder: it.
    const auto onFile = page->validateDrop(data.get(), rowOf(QStringLiteral("b.txt")), false);
    EXPECT_EQ(onFile.action, Qt::CopyAction);
    EXPECT_EQ(onFile.row, -1);
    EXPECT_EQ(page->validateDrop(data.get(), rowOf(QStringLiteral("Docs")), false).row, rowOf(QStringLiteral("Docs")));

    struct DropCase
    {
        const char* name;
        std::function<void()> drop;
        QString arrivesAt;
    };
    const DropCase cases[] = {
        {"onto the list", [&] { ASSERT_TRUE(page->acceptDrop(data.get(), -1, false)); }, QStringLiteral("new.jpg")},
        {"onto a folder row", [&] { ASSERT_TRUE(page->acceptDrop(data.get(), rowOf(QStringLiteral("Docs")), false)); },
         QStringLiteral("Docs/new.jpg")},
        // Dragged in with the folder selected: a free name in it.
        {"dragged in to the selected folder",
         [&] {
             select({QStringLiteral("Docs")});
             page->addNodesDraggedFormPC({photo, gone});
         },
         QStringLiteral("Docs/new_1.jpg")},
    };
    int posts = 0;
    filesengine::ViewUpdates updates;
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.drop();
        waitForRequest(posts++, updates);
        EXPECT_EQ(engine->fileOp(), 5);
        EXPECT_EQ(bytesAt(internal, c.arrivesAt), QByteArray("photo"));
        const QList<FileProcessInfoPtr> done = engine->wholeProcess();
        ASSERT_EQ(done.size(), 1);
        EXPECT_EQ(done.first()->fileOpType(), 5);
        ASSERT_TRUE(show(1));
    }
}

TEST_F(FilesPageCommands, itemsDraggedOutLandAsPlainNamesInsideTheDropFolder)
{
    ASSERT_TRUE(show(1));
    const FilesTreeItemPtr photo = page->rootArray().at(rowOf(QStringLiteral("a.jpg")));
    // A phone name that would leave the folder, and a repeat of a name.
    auto escaping = std::make_shared<FilesTreeItem>();
    escaping->setName(QStringLiteral("../escape.txt"));
    escaping->setNodePath(QStringLiteral("/b.txt"));
    auto again = std::make_shared<FilesTreeItem>();
    again->setName(QStringLiteral("a.jpg"));
    again->setNodePath(QStringLiteral("/b.txt"));
    QTemporaryDir drop;
    const QStringList names = page->namesOfPromisedFilesDroppedAtDestination(drop.path(), {photo, escaping, again});
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("a_1.jpg")}));
    // A send to the computer changes nothing the list shows: no update.
    ASSERT_TRUE(pumpUntil([&] {
        const auto task = engine->fileTaskOp();
        return task && task->isFinished() && !engine->isRunning();
    }));
    EXPECT_EQ(engine->fileOp(), 4);
    QFile first(drop.filePath(QStringLiteral("a.jpg")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("aaaa"));
    QFile second(drop.filePath(QStringLiteral("a_1.jpg")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("bb"));
    EXPECT_FALSE(QFile::exists(QDir(drop.path()).filePath(QStringLiteral("../escape.txt"))));
}

TEST_F(FilesPageCommands, arrowsWrapOneSelectedRowAndShortcutsTestTheirCommands)
{
    ASSERT_TRUE(show(1));
    const int last = int(page->rootArray().size()) - 1;
    select({page->rootArray().at(last)->name()});
    QTest::keyClick(outline(), Qt::Key_Down);
    EXPECT_EQ(outline()->selectedRowIndexes(), QList<int>{0});
    QTest::keyClick(outline(), Qt::Key_Up);
    EXPECT_EQ(outline()->selectedRowIndexes(), QList<int>{last});
    // Shift-arrows, and arrows over two rows, do nothing.
    QTest::keyClick(outline(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(outline()->selectedRowIndexes(), QList<int>{last});
    outline()->selectRowIndexes({0, 1}, false);
    QTest::keyClick(outline(), Qt::Key_Down);
    EXPECT_EQ(outline()->selectedRowIndexes(), (QList<int>{0, 1}));
    // Return and letters do nothing.
    QTest::keyClick(outline(), Qt::Key_Return);
    QTest::keyClick(outline(), Qt::Key_Q);
    EXPECT_EQ(outline()->selectedRowIndexes(), (QList<int>{0, 1}));
    EXPECT_TRUE(presenter->requests().empty());

    // Ctrl stands for Command: Ctrl-C copies the selection.
    select({QStringLiteral("b.txt")});
    QTest::keyClick(outline(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(FilesPasteboard::hasNodes(QGuiApplication::clipboard()->mimeData()));
    // With nothing selected, Ctrl-O does nothing and Ctrl-V still pastes.
    outline()->clearSelection();
    const QString before = QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath();
    QTest::keyClick(outline(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath(), before);
    filesengine::ViewUpdates updates;
    QTest::keyClick(outline(), Qt::Key_V, Qt::ControlModifier);
    waitForRequest(0, updates);
    EXPECT_EQ(bytesAt(internal, QStringLiteral("b_1.txt")), QByteArray("bb"));
}

TEST_F(FilesPageCommands, aDragOutCarriesStagedCopiesOfTheDraggedFiles)
{
    ASSERT_TRUE(show(1));
    const FilesTreeItemList dragged{page->rootArray().at(rowOf(QStringLiteral("a.jpg"))),
                                    page->rootArray().at(rowOf(QStringLiteral("Docs")))};
    std::unique_ptr<QMimeData> data(page->writeItems(dragged));
    const auto boxesBefore = presenter->requests().size();
    const QString folder = page->stageDragOut(dragged, data.get());
    EXPECT_EQ(presenter->requests().size(), boxesBefore) << "a drag's staging copy reports nothing";
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(FilesPasteboard::hasNodes(data.get()));
    const QStringList files = FilesPasteboard::fileNames(data.get());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(files.first()).fileName(), QStringLiteral("a.jpg"));
    QFile staged(files.first());
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(staged.readAll(), QByteArray("aaaa"));
    staged.close();
    // The receiver reads the files after the drop: they stay once the drag
    // has ended, until the next drag.
    QVFilesViewController::stagingEnded(folder);
    EXPECT_TRUE(QFileInfo(files.first()).isFile());
    std::unique_ptr<QMimeData> next(page->writeItems(dragged));
    const QString nextFolder = page->stageDragOut(dragged, next.get());
    EXPECT_FALSE(QFileInfo::exists(folder));
    QVFilesViewController::stagingEnded(nextFolder);
}

// Each way into a rename opens the one selected name for typing; what is
// typed renames the item on the phone, and its row shows it selected.
TEST_F(FilesPageCommands, theMenuF2ReturnAndASecondClickRenameOnThePhone)
{
    ASSERT_TRUE(show(1));
    struct Case
    {
        const char* way;
        std::function<void()> open;
    };
    const QList<Case> ways{
        {"the Rename item", [&] { page->renameItem()->trigger(); }},
        {"F2", [&] { QTest::keyClick(outline(), Qt::Key_F2); }},
        {"Return", [&] { QTest::keyClick(outline(), Qt::Key_Return); }},
        {"a second click on the name",
         [&] {
             const QList<int> rows = outline()->selectedRowIndexes();
             ASSERT_EQ(rows.size(), 1);
             QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, filesnames::nameCellCentre(outline(), rows.first()));
             EXPECT_TRUE(pumpUntil([&] { return outline()->isEditing(); }));
         }},
    };
    QString file = QStringLiteral("b.txt");
    QString folder = QStringLiteral("Docs");
    int k = 0;
    for (const Case& way : ways) {
        SCOPED_TRACE(way.way);
        for (QString* item : {&file, &folder}) {
            const QString renamed = QStringLiteral("%1 %2%3").arg(item == &file ? "note" : "Folder").arg(++k).arg(item == &file ? ".txt" : "");
            select({*item});
            EXPECT_TRUE(page->renameItem()->isEnabled());
            way.open();
            ASSERT_TRUE(outline()->isEditing());
            ASSERT_NO_FATAL_FAILURE(filesnames::typeName(outline(), renamed));
            waitForListing();
            EXPECT_TRUE(exists(internal, renamed));
            EXPECT_FALSE(exists(internal, *item));
            EXPECT_TRUE(names().contains(renamed));
            EXPECT_FALSE(names().contains(*item));
            EXPECT_EQ(selectedNames(), QStringList{renamed});
            *item = renamed;
        }
    }
    EXPECT_EQ(bytesAt(internal, file), QByteArray("bb"));
    EXPECT_TRUE(presenter->requests().empty());

    // Two rows: no Rename, and F2 opens nothing.
    select({file, folder});
    EXPECT_FALSE(page->renameItem()->isEnabled());
    QTest::keyClick(outline(), Qt::Key_F2);
    EXPECT_FALSE(outline()->isEditing());
    // A double-click on the selected file is no second click on its name.
    select({file});
    QTest::mouseDClick(outline()->viewport(), Qt::LeftButton, {}, filesnames::nameCellCentre(outline(), rowOf(file)));
    EXPECT_FALSE(outline()->isNameEditPending());
    EXPECT_FALSE(outline()->isEditing());
}

// A name that cannot be given says why in a box and changes nothing, on the
// phone or in the list; an empty name keeps the old one without a word.
TEST_F(FilesPageCommands, aRenameThatCannotBeDoneSaysWhyAndChangesNothing)
{
    ASSERT_TRUE(show(1));
    struct Case
    {
        const char* item;
        const char* name;
        const char* title;
        QString message;
    };
    const QString fileTitle = tr("Unable_RenameFile_Title");
    const QString folderTitle = tr("Unable_RenameFolder_Title");
    const auto taken = [](const char* name) { return tr("IDS_RenameExistName").replace(QStringLiteral("%@"), QString::fromLatin1(name)); };
    const QList<Case> cases{
        {"b.txt", "x/y.txt", "Unable to rename file", tr("Dialog_CannotContain")},
        {"Docs", "a/b", "Unable to rename folder", tr("FolderName_CannotContain_Special")},
        {"Docs", "..", "Unable to rename folder", tr("FolderName_CannotContain_Special")},
        {"b.txt", "a.jpg", "Unable to rename file", taken("a.jpg")},
        // Another kind in the way: the phone would move the file into it.
        {"b.txt", "Docs", "Unable to rename file", taken("Docs")},
        {"Docs", "a.jpg", "Unable to rename folder", taken("a.jpg")},
        {"b.txt", "", nullptr, {}},
    };
    EXPECT_EQ(fileTitle, QStringLiteral("Unable to rename file"));
    EXPECT_EQ(folderTitle, QStringLiteral("Unable to rename folder"));
    EXPECT_TRUE(tr("FolderName_CannotContain_Special").contains(u'/'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.title)
            presenter->answer(c.message, 1);
        const size_t asked = presenter->requests().size();
        select({QString::fromLatin1(c.item)});
        QTest::keyClick(outline(), Qt::Key_F2);
        QLineEdit* editor = filesnames::nameEditor(outline());
        ASSERT_TRUE(editor);
        editor->selectAll();
        editor->del();
        ASSERT_NO_FATAL_FAILURE(filesnames::typeName(outline(), QString::fromLatin1(c.name)));
        waitForListing();
        ASSERT_EQ(presenter->requests().size(), asked + (c.title ? 1 : 0));
        if (c.title) {
            EXPECT_EQ(presenter->requests().back().title, QString::fromLatin1(c.title));
            EXPECT_EQ(presenter->requests().back().text, c.message);
        }
        EXPECT_EQ(names(), (QStringList{"a.jpg", "b.txt", "Docs"}));
        EXPECT_TRUE(exists(internal, QStringLiteral("b.txt")));
        EXPECT_TRUE(exists(internal, QStringLiteral("Docs")));
        EXPECT_EQ(bytesAt(internal, QStringLiteral("a.jpg")), QByteArray("aaaa"));
    }
}
