// The contents page's add-to-album submenu and its action on a real
// library: the shown album is left out (its separator stays), the tags
// count from 1001, and choosing an album moves the selected photos' files
// into that album's folder and files them there.
#include "ContentsTestSupport.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLTaskQueue.h"
#include "PCMediaCollection.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>

using namespace contentstest;

class classicContentsAlbumMenu : public ContentsTest
{
protected:
    void SetUp() override
    {
        ContentsTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
    }
    void TearDown() override
    {
        EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));
        ContentsTest::TearDown();
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
        OBLSingleton<OBLClock>::reset();
    }
    static QStringList describe(const QMenu* menu)
    {
        QStringList items;
        for (const QAction* action : menu->actions())
            items.append(action->isSeparator()
                             ? QStringLiteral("-")
                             : QStringLiteral("%1 %2").arg(action->data().toMap().value(QStringLiteral("tag")).toInt())
                                   .arg(action->text()));
        return items;
    }
    static QStringList membersOf(const QString& albumID)
    {
        QStringList ids;
        for (const auto& member : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(albumID))
            ids.append(member.photoID());
        ids.sort();
        return ids;
    }
};

TEST_F(classicContentsAlbumMenu, theShownAlbumIsLeftOutAndTheOthersCountFrom1001)
{
    const QString newAlbum = text("GALLERY_NEW_ALBUM");
    const QString trip = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg")});
    open(makeGroup(PCGroupContent::TypeGalleryAlbum, trip, QStringLiteral("Trip")));
    // The only album is the shown one: the separator stays.
    EXPECT_EQ(describe(page->albumMenu(QStringLiteral("Trip")).get()),
              (QStringList{QStringLiteral("1000 ") + newAlbum, QStringLiteral("-")}));

    addAlbum(QStringLiteral("Beach"), {});
    addAlbum(QStringLiteral("Home"), {});
    const QStringList withTwo = describe(page->albumMenu(QStringLiteral("Trip")).get());
    ASSERT_EQ(withTwo.size(), 4);
    EXPECT_EQ(withTwo.mid(0, 2), (QStringList{QStringLiteral("1000 ") + newAlbum, QStringLiteral("-")}));
    QStringList albums = withTwo.mid(2);
    EXPECT_EQ(QStringList({albums.at(0).left(5), albums.at(1).left(5)}), (QStringList{"1001 ", "1002 "}));
    albums = {albums.at(0).mid(5), albums.at(1).mid(5)};
    albums.sort();
    EXPECT_EQ(albums, (QStringList{"Beach", "Home"}));

    // The context menu's submenu is the one of the shown album.
    const auto menu = page->contextMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    ASSERT_TRUE(menu->actions().first()->menu());
    EXPECT_EQ(describe(menu->actions().first()->menu()), withTwo);
}

TEST_F(classicContentsAlbumMenu, choosingAnAlbumMovesTheSelectedFilesThereAndClearsTheSelection)
{
    const QString trip = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                            QStringLiteral("c.jpg")});
    const QString home = addAlbum(QStringLiteral("Home"), {});
    open(makeGroup(PCGroupContent::TypeGalleryAlbum, trip, QStringLiteral("Trip")));
    select({0, 2});
    const auto menu = page->albumMenu(QStringLiteral("Trip"));
    QAction* target = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Home"))
            target = action;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->data().toMap().value(QStringLiteral("object")).toString(), home);

    presenter->answer(text("MOVEALBUM_RESULTS").replace(QLatin1String("[NUMBER]"), QStringLiteral("2"))
                          .replace(QLatin1String("[NAME]"), QStringLiteral("Home")),
                      1);
    target->trigger();
    EXPECT_TRUE(controller()->selectionIndexes().empty());
    ASSERT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); }));
    settle();
    EXPECT_EQ(membersOf(home), (QStringList{photoID(trip, 1), photoID(trip, 3)}));
    const QString homeFolder = albumRoot + QStringLiteral("/Home/");
    EXPECT_TRUE(QFileInfo::exists(homeFolder + QStringLiteral("a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(homeFolder + QStringLiteral("c.jpg")));
    EXPECT_FALSE(QFileInfo::exists(homeFolder + QStringLiteral("b.jpg")));
    const QString tripFolder = albumRoot + QStringLiteral("/Trip/");
    EXPECT_FALSE(QFileInfo::exists(tripFolder + QStringLiteral("a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(tripFolder + QStringLiteral("b.jpg")));
}

TEST_F(classicContentsAlbumMenu, theNewAlbumItemWithNothingSelectedOnlyMakesTheAlbum)
{
    const QString trip = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg")});
    open(makeGroup(PCGroupContent::TypeGalleryAlbum, trip, QStringLiteral("Trip")));
    PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
    Posted posted({QStringLiteral("PC_NOTIFICATION_CREATEALBUM")});
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), [](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(QStringLiteral("Fresh"));
        ok->click();
        return window.result();
    });
    const auto menu = page->albumMenu(QStringLiteral("Trip"));
    menu->actions().first()->trigger();
    ASSERT_EQ(posted.names(), QStringList{"PC_NOTIFICATION_CREATEALBUM"});
    const QString created = std::any_cast<QString>(posted.entries.first().second);
    EXPECT_FALSE(created.isEmpty());
    EXPECT_TRUE(membersOf(created).isEmpty());
}
