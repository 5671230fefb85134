// The album cells: their count texts (bursts counted once, empty until
// counted, a count kept off a reused cell), the grid showing one cell per
// album with the shared selection and its marks, and the view path an album
// opens.
#include "AlbumsTestSupport.h"

#include "DCCollectionView.h"
#include "EventLibraryGenerator.h"
#include "QVAlbumCellViewController.h"
#include "QVAlbumCountTextField.h"
#include "QVAlbumsCVUIConfigure.h"
#include "QVAlbumsCVUILogic.h"
#include "QVCollectionViewController.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"

#include <QKeyEvent>
#include <QLabel>

using namespace albumstest;

namespace {

std::shared_ptr<QVAlbumContent> entry(const QString& node, const QStringList& uuids, int type = 0,
                                      const QString& phone = {})
{
    auto made = std::make_shared<QVAlbumContent>();
    made->setNaviTreeUUID(node);
    made->setUuids(uuids);
    made->setName(node + QStringLiteral(" name"));
    made->setType(type);
    made->setPhoneSN(phone);
    return made;
}

// A window that takes every path as it is.
class AcceptingMainViewController : public QVMainViewController
{
public:
    bool setViewPath() override { return true; }
};

} // namespace

class galleryAlbumCells : public AlbumsTest
{
protected:
    void TearDown() override
    {
        QVAlbumCountTextField::waitForCounts();
        routingtest::drainMainThread();
        AlbumsTest::TearDown();
    }

    // Records in the media store with their album rows.
    static void addShots(const QString& albumID, const QList<EventLibraryGenerator::Shot>& shots)
    {
        ASSERT_TRUE(EventLibraryGenerator::add(shots));
        for (const auto& shot : shots)
            ASSERT_TRUE(media()->insertPhotoAlbumIDs(shot.id, QFileInfo(shot.path).fileName(), albumID));
    }
};

TEST_F(galleryAlbumCells, countsAreEmptyUntilCountedAndABurstCountsOnce)
{
    const EventLibraryGenerator library(QStringLiteral("/pictures"));
    const QDateTime taken = EventLibraryGenerator::utc(2026, 5, 1, 10, 0);
    addShots(QStringLiteral("one"), {library.shot(QStringLiteral("one-1"), taken)});
    auto burstAlbum = library.burst(QStringLiteral("b"), 7, taken);
    burstAlbum.append(library.shot(QStringLiteral("burst-single"), taken.addSecs(60)));
    addShots(QStringLiteral("burst"), burstAlbum);

    struct Case
    {
        const char* name;
        QStringList uuids;
        QString text;
        quint64 count;
    };
    const Case cases[] = {
        {"one photo", {QStringLiteral("one")}, QStringLiteral("1 item"), 1},
        {"a burst and a photo", {QStringLiteral("burst")}, QStringLiteral("2 items"), 2},
        {"nothing", {QStringLiteral("empty")}, QStringLiteral("0 items"), 0},
        {"a group of two albums", {QStringLiteral("one"), QStringLiteral("burst")}, QStringLiteral("3 items"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = OBLViewController::make<QVAlbumCellViewController>();
        const auto shown = entry(QStringLiteral("node"), c.uuids);
        cell->setAlbumContent(shown);
        cell->loadContentViews();
        auto* count = cell->view()->findChild<QVAlbumCountTextField*>(QStringLiteral("countLabel"));
        ASSERT_TRUE(count);
        EXPECT_TRUE(count->text().isEmpty()) << "no placeholder before the count";
        EXPECT_TRUE(count->isLoading());
        EXPECT_FALSE(count->asyncLoadAlbumCount(shown)) << "one count of an entry at a time";
        QVAlbumCountTextField::waitForCounts();
        ASSERT_TRUE(spinFor([&] { return !count->isLoading(); }));
        EXPECT_EQ(count->text(), c.text);
        EXPECT_EQ(shown->itemCount(), c.count);
        EXPECT_EQ(cell->view()->findChild<QLabel*>(QStringLiteral("nameLabel"))->text(), QStringLiteral("node name"));
    }
}

TEST_F(galleryAlbumCells, aCountFinishingAfterTheCellMovedOnStaysInItsEntry)
{
    const EventLibraryGenerator library(QStringLiteral("/pictures"));
    addShots(QStringLiteral("first"), {library.shot(QStringLiteral("f-1"), EventLibraryGenerator::utc(2026, 1, 1, 0, 0))});
    auto cell = OBLViewController::make<QVAlbumCellViewController>();
    const auto first = entry(QStringLiteral("first"), {QStringLiteral("first")});
    cell->setAlbumContent(first);
    cell->loadContentViews();
    // Scrolled away and reused for an album counted before.
    cell->clearContentViews();
    const auto second = entry(QStringLiteral("second"), {QStringLiteral("second")});
    second->setItemCount(7);
    cell->setAlbumContent(second);
    cell->loadContentViews();
    QVAlbumCountTextField::waitForCounts();
    routingtest::drainMainThread();
    EXPECT_EQ(cell->countLabel()->text(), QStringLiteral("7 items"));
    EXPECT_EQ(first->itemCount(), 1u) << "the count is kept for when the album shows again";
    EXPECT_FALSE(cell->countLabel()->isLoading());
}

TEST_F(galleryAlbumCells, theGridShowsACellPerAlbumAndTheSelectionFollowsIt)
{
    navigation->setAlbums(QVNaviGalleryDataManager::PCPhotoAlbumList{
        libraryAlbum(QStringLiteral("a"), QStringLiteral("Alps")),
        libraryAlbum(QStringLiteral("b"), QStringLiteral("Beach")),
        libraryAlbum(QStringLiteral("c"), QStringLiteral("City")),
    });
    auto source = std::make_shared<QVAlbumsCVDataSource>();
    auto grid = OBLViewController::make<QVCollectionViewController>();
    grid->setDataSource(source);
    grid->setUiConfigure(std::make_shared<QVAlbumsCVUIConfigure>());
    grid->setUiLogic(std::make_shared<QVAlbumsCVUILogic>());
    grid->view()->resize(800, 600);
    grid->view()->show();
    DCCollectionView* view = grid->collectionView();
    ASSERT_TRUE(spinFor([&] { return view->contentArray().size() == 3 && view->viewControllerForItem(2); }));
    for (int n = 0; n < 3; ++n) {
        auto* cell = qobject_cast<QVAlbumCellViewController*>(view->viewControllerForItem(n));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLabel()->text(), (QStringList{QStringLiteral("Alps"), QStringLiteral("Beach"), QStringLiteral("City")}[n]));
        EXPECT_TRUE(cell->selectionView()->isHidden());
    }

    view->selectItemsAtIndexes({2, 1});
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    EXPECT_EQ(selection->selectedMediaType(), 1);
    EXPECT_TRUE(selection->isGroup());
    EXPECT_FALSE(selection->isSelectOne());
    EXPECT_EQ(selection->selectedMediaCount(), 2);
    EXPECT_EQ(selection->getSelectionDictAllKeys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(selection->getSelectionAtIndex(0).toMap().value(QStringLiteral("PC_Group_Name")), QStringLiteral("Beach"));
    EXPECT_TRUE(qobject_cast<QVAlbumCellViewController*>(view->viewControllerForItem(0))->selectionView()->isHidden());
    EXPECT_FALSE(qobject_cast<QVAlbumCellViewController*>(view->viewControllerForItem(1))->selectionView()->isHidden());

    // A reload shows the selected albums marked again.
    grid->reloadDataWithEmptyCaches(true);
    ASSERT_TRUE(spinFor([&] { return view->viewControllerForItem(2) != nullptr; }));
    EXPECT_FALSE(qobject_cast<QVAlbumCellViewController*>(view->viewControllerForItem(2))->selectionView()->isHidden());
    grid->view()->hide();
    source->queue()->waitUntilAllOperationsAreFinished();
}

TEST_F(galleryAlbumCells, anAlbumOpensItsIconsByItsKind)
{
    OBLSingleton<QVMainViewController>::replace(OBLViewController::make<AcceptingMainViewController>());
    // The gallery tab's albums.
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil"), false);
    DCCollectionView view;
    QVAlbumsCVUILogic logic;
    struct Case
    {
        const char* name;
        std::shared_ptr<QVAlbumContent> album;
        QString filter;
        QStringList keys;
        QStringList values;
        QStringList level2;
    };
    const Case cases[] = {
        {"library album", entry(QStringLiteral("lib"), {QStringLiteral("lib")}), {},
         {QStringLiteral("1"), QStringLiteral("4")}, {QStringLiteral("nil"), QStringLiteral("lib")}, {}},
        {"phone folder album", entry(QStringLiteral("trip"), {QStringLiteral("trip")}, 2, QStringLiteral("SN")), {},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")},
         {QStringLiteral("nil"), QStringLiteral("SN"), QStringLiteral("trip")}, {}},
        {"with the icons filter", entry(QStringLiteral("lib2"), {QStringLiteral("lib2")}), QStringLiteral("2"),
         {QStringLiteral("1"), QStringLiteral("4")}, {QStringLiteral("nil"), QStringLiteral("lib2")},
         {QStringLiteral("1024")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paths()->setFilterForGalleryIcons(c.filter);
        view.reloadDataWithItems({QVariant::fromValue(c.album)}, {}, true);
        logic.collectionViewDidDoubleClickViewControllerAtIndex(&view, 0);
        routingtest::drainMainThread();
        EXPECT_EQ(paths()->level1Keys(), c.keys);
        EXPECT_EQ(paths()->level1Values(), c.values);
        EXPECT_EQ(paths()->level2Keys(), c.level2);
    }
    paths()->setFilterForGalleryIcons({});

    // Return opens the first selected album as a library album: the
    // selection's description carries no kind.
    split()->setCenterVC(OBLViewController::make<QVGalleryViewController>());
    const auto phoneAlbum = entry(QStringLiteral("trip"), {QStringLiteral("trip")}, 2, QStringLiteral("SN"));
    QVAlbumsCVUILogic::updateMediaSelectionCenter({0}, {QVariant::fromValue(phoneAlbum)});
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    logic.interpretKeyEvents({&returnKey});
    routingtest::drainMainThread();
    EXPECT_EQ(paths()->level1Keys(), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(paths()->level1Values(), (QStringList{QStringLiteral("nil"), QStringLiteral("trip")}));
    split()->setCenterVC(OBLViewController::make<OBLViewController>());
}
