// A group row over a real library: QImage-made photos in the test home's
// library, filed in albums of the media database.
#include "classic_groups/ClassicGroupsTestSupport.h"

#include "OBLScriptedPresenter.h"
#include "PCGroupArrayController.h"
#include "PCGroupViewItem.h"
#include "PCMediaCollection.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace classicgroups;

class GalleryRowLibraryTest : public GroupsHomeTest
{
protected:
    void addAlbum(const QString& name, const QString& albumID, int photos)
    {
        const QString folder = homePath() + u'/' + name;
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, albumID, 0, folder));
        for (int i = 1; i <= photos; ++i)
            addAlbumPhoto(albumID, folder, QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')), i, 29);
    }
};

TEST_F(GalleryRowLibraryTest, aRowShowsTwelveOfItsAlbumAndOffersTheOtherAlbums)
{
    auto presenter = OBLScriptedPresenter::install();
    addAlbum(QStringLiteral("Trip"), QStringLiteral("album-trip"), 14);
    addAlbum(QStringLiteral("Home"), QStringLiteral("album-home"), 1);
    addAlbum(QStringLiteral("Zoo"), QStringLiteral("album-zoo"), 1);
    save();
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);

    PCGroupArrayController controller;
    controller.reloadGroup(PCGroupContent::TypeGalleryAlbum);
    PCGroupContentPtr trip;
    for (const auto& group : controller.content())
        if (group->groupName() == QLatin1String("Trip"))
            trip = group;
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->groupContensCount(), 14);

    QWidget window;
    window.resize(2400, 200);
    auto row = OBLViewController::make<PCGroupViewItem>();
    row->setRepresentedObject(trip);
    row->view()->setParent(&window);
    row->view()->setGeometry(0, 0, window.width(), 190);
    window.show();
    EXPECT_EQ(row->arrangedObjects().size(), PCGroupViewItem::StripLimit);
    EXPECT_FALSE(row->viewAllButn()->isHidden());
    EXPECT_EQ(row->countLabel()->text(), QStringLiteral("(14)"));

    const auto menu = row->albumMenu(QStringLiteral("Trip"));
    QStringList titles;
    QList<int> tags;
    for (QAction* action : menu->actions()) {
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        tags.append(action->data().toInt());
    }
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("-"), QStringLiteral("Home"), QStringLiteral("Zoo")}));
    EXPECT_EQ(tags.front(), 1000);
    EXPECT_EQ(tags.mid(2), (QList<int>{1001, 1002}));
}

} // namespace
