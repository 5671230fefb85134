// The contents page on a real library, shown offscreen: the grid of an
// album with its pictures (pixel probes), the header's name and count, the
// orders, search, keys, the context menu of each group type, library
// changes, and the return to the group page when a group has no items.
#include "ContentsTestSupport.h"

#include "PCMediaCollection.h"
#include "PCPopupMenuButton.h"
#include "PCUpdateMedia.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace contentstest;

namespace {

// A menu as "title" for enabled items, "(title)" for disabled ones,
// "title>" for an item with a submenu and "-" for separators.
QStringList describe(const QMenu* menu)
{
    QStringList items;
    if (!menu)
        return items;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            items.append(QStringLiteral("-"));
            continue;
        }
        QString item = action->isEnabled() ? action->text() : u'(' + action->text() + u')';
        if (action->menu())
            item += u'>';
        items.append(item);
    }
    return items;
}

} // namespace

class classicContentsPage : public ContentsTest
{
protected:
    void SetUp() override
    {
        ContentsTest::SetUp();
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
        album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("b.jpg"), QStringLiteral("a.jpg"),
                                                  QStringLiteral("c.jpg")});
    }
    void TearDown() override
    {
        ContentsTest::TearDown();
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
    }
    void openTrip()
    {
        open(makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip")));
        ASSERT_TRUE(until([&] { return !controller()->isLoading(); }));
        settle();
    }
    static QKeyEvent key(int code) { return QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier); }

    HeldThumbnails thumbnails;
    QString album;
};

TEST_F(classicContentsPage, anAlbumShowsItsPicturesByNameUnderItsNameAndCount)
{
    openTrip();
    EXPECT_EQ(namesOf(page->contentsArray()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(page->mediaGroupLabel()->text(), QStringLiteral("Trip"));
    EXPECT_EQ(page->mediaCountLabel()->text(), QStringLiteral("(3)"));
    EXPECT_EQ(page->mediaCountLabel()->x(), page->mediaGroupLabel()->x() + page->mediaGroupLabel()->width());
    EXPECT_TRUE(page->mediaGroupLabel()->toolTip().isEmpty());
    EXPECT_EQ(page->mediaOrderPopup()->text(), text("SortBy") + u' ' + text("SortBy_PhotoName"));
    EXPECT_EQ(owner.groupPageShown, 0);

    // Each item shows its own picture, as the loader handed it over.
    const QImage shot = page->view()->grab().toImage();
    for (int i = 0; i < 3; ++i) {
        PCContentViewItem* item = page->itemAt(i);
        ASSERT_TRUE(item) << i;
        const QPoint centre =
            item->thumbnailView()->mapTo(page->view(), item->thumbnailView()->rect().center());
        EXPECT_EQ(QColor(shot.pixel(centre)).rgb(),
                  HeldThumbnails::colourOf(page->contentsArray().at(i)->gallaryID()).rgb())
            << i;
    }
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_contents_page.png"));
}

TEST_F(classicContentsPage, aNameWiderThanTheHeaderIsCutAndTellsItselfInItsToolTip)
{
    const QString wide = QString(60, u'W');
    open(makeGroup(PCGroupContent::TypeGalleryAlbum, album, wide));
    EXPECT_EQ(page->mediaGroupLabel()->width(), PCContentsViewController::groupNameLimit);
    EXPECT_EQ(page->mediaGroupLabel()->toolTip(), wide + QStringLiteral(" (3)"));
    EXPECT_EQ(page->mediaCountLabel()->x(), page->mediaGroupLabel()->x() + PCContentsViewController::groupNameLimit);
}

TEST_F(classicContentsPage, anEmptyGroupReturnsToTheGroupPageAMomentAfterItsActivation)
{
    const struct
    {
        qint64 type;
        QString uuid;
    } cases[] = {
        {PCGroupContent::TypeGalleryAlbum, addAlbum(QStringLiteral("Empty"), {})},
        {PCGroupContent::TypeGalleryEvent, QStringLiteral("no-such-event")},
        {PCGroupContent::TypeMusicAlbum, album},
    };
    for (const auto& c : cases) {
        owner.groupPageShown = 0;
        open(makeGroup(c.type, c.uuid, QStringLiteral("Nothing")));
        EXPECT_TRUE(page->contentsArray().isEmpty()) << c.type;
        EXPECT_EQ(owner.groupPageShown, 0) << c.type;
        EXPECT_TRUE(until([&] { return owner.groupPageShown == 1; })) << c.type;
    }
}

TEST_F(classicContentsPage, theOtherOrderSortsAndRetitlesTheChosenOneDoesNothing)
{
    openTrip();
    QMenu* menu = page->orderMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* byName = menu->actions().at(0);
    QAction* byDate = menu->actions().at(1);
    EXPECT_EQ(byName->text(), text("SortBy_PhotoName"));
    EXPECT_EQ(byDate->text(), text("SortBy_LastUpdate"));
    EXPECT_TRUE(byName->isChecked());

    // Move the order away behind the page's back: the chosen item changes
    // nothing, so the controller stays as it was.
    controller()->reorderContents(3);
    byName->trigger();
    EXPECT_EQ(page->orderType(), 3);
    EXPECT_TRUE(byName->isChecked());

    byDate->trigger();
    EXPECT_EQ(page->orderType(), PCContentsArrayController::OrderByDate);
    EXPECT_EQ(page->contentOrderType(), PCContentsArrayController::OrderByDate);
    EXPECT_EQ(namesOf(page->contentsArray()), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(page->mediaOrderPopup()->text(), text("SortBy") + u' ' + text("SortBy_LastUpdate"));
    EXPECT_TRUE(byDate->isChecked());
    EXPECT_FALSE(byName->isChecked());
}

TEST_F(classicContentsPage, searchFiltersByNameAndActivationCancelsIt)
{
    openTrip();
    page->searchMedia(QStringLiteral("B.J"));
    EXPECT_EQ(namesOf(page->contentsArray()), QStringList{"b.jpg"});
    EXPECT_EQ(page->mediaCountLabel()->text(), QStringLiteral("(1)"));
    page->deactivate();
    page->activate();
    EXPECT_TRUE(page->keyString().isEmpty());
    EXPECT_EQ(page->contentsArray().size(), 3);
}

TEST_F(classicContentsPage, returnOpensTheFirstSelectedDeleteAsksAndOtherKeysPassOn)
{
    openTrip();
    QKeyEvent enter = key(Qt::Key_Return);
    EXPECT_TRUE(page->collectionViewKeyDown(&enter)); // nothing selected: handled, nothing opened
    EXPECT_TRUE(owner.opened.isEmpty());
    select({1, 2});
    EXPECT_TRUE(page->collectionViewKeyDown(&enter));
    EXPECT_EQ(owner.opened, QStringList{"b.jpg"});

    // Delete asks first; cancelled, nothing goes.
    presenter->answer(text("DELETE_FILES_WARN"), 0);
    Posted posted({QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")});
    QKeyEvent remove = key(Qt::Key_Backspace);
    EXPECT_TRUE(page->collectionViewKeyDown(&remove));
    EXPECT_EQ(shownKeys(), QStringList{text("DELETE_FILES_WARN")});
    EXPECT_TRUE(posted.entries.isEmpty());
    EXPECT_EQ(page->contentsArray().size(), 3);

    QKeyEvent other = key(Qt::Key_A);
    EXPECT_FALSE(page->collectionViewKeyDown(&other));

    // The item view's own expand opens its item.
    PCContentViewItem* item = page->itemAt(2);
    ASSERT_TRUE(item);
    page->contentViewExpand(item, nullptr);
    EXPECT_EQ(owner.opened, (QStringList{"b.jpg", "c.jpg"}));
}

TEST_F(classicContentsPage, theContextMenuFollowsTheGroupTypeAndRevealsOnlyOneItem)
{
    const QString separate = text("Seperate_to"), move = text("RightMenu_MoveToAlbum"),
                  reveal = text("Mac_Menu_ShowFile"), remove = text("RightMenu_Delete");
    const struct
    {
        qint64 type;
        std::set<qint64> selected;
        QStringList menu;
    } cases[] = {
        {PCGroupContent::TypeGalleryAlbum, {0}, {move + u'>', reveal, remove}},
        {PCGroupContent::TypeGalleryAlbum, {0, 1}, {move + u'>', u'(' + reveal + u')', remove}},
        {PCGroupContent::TypeGalleryEvent, {0}, {separate, reveal, remove}},
        {PCGroupContent::TypeGalleryEvent, {}, {separate, u'(' + reveal + u')', remove}},
        {PCGroupContent::TypeMusicAlbum, {0}, {}},
    };
    openTrip();
    for (const auto& c : cases) {
        page->setGroupContent(makeGroup(c.type, album, QStringLiteral("Trip")));
        select(c.selected);
        EXPECT_EQ(describe(page->contextMenu().get()), c.menu) << c.type << " " << c.selected.size();
    }
}

TEST_F(classicContentsPage, aLibraryChangeAddingAShownItemDoesNotDuplicateIt)
{
    openTrip();
    const auto change = [](const QString& id) {
        return QVariantList{QVariant::fromValue(std::make_shared<PCUpdateMedia>(id, 3))};
    };
    page->updateMedia(change(photoID(album, 2)), {}, {});
    EXPECT_EQ(namesOf(page->contentsArray()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    // Every item removed while the page is active: back to the group page.
    QVariantList all;
    for (int n = 1; n <= 3; ++n)
        all.append(change(photoID(album, n)));
    page->updateMedia({}, all, {});
    EXPECT_TRUE(page->contentsArray().isEmpty());
    EXPECT_EQ(page->mediaCountLabel()->text(), QStringLiteral("(0)"));
    EXPECT_EQ(owner.states, QList<int>{1});
    EXPECT_EQ(owner.groupPageShown, 1);
}

TEST_F(classicContentsPage, clicksSelectShiftClicksExtendAndADoubleClickOpens)
{
    openTrip();
    const auto click = [&](int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        PCContentViewItem* item = page->itemAt(index);
        ASSERT_TRUE(item && item->contentView());
        QTest::mouseClick(item->contentView(), Qt::LeftButton, modifiers, QPoint(20, 20));
    };
    click(0);
    EXPECT_EQ(controller()->selectionIndexes(), (std::set<qint64>{0}));
    EXPECT_TRUE(page->itemAt(0)->isSelected());
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(controller()->selectionIndexes(), (std::set<qint64>{0, 1, 2}));
    EXPECT_TRUE(page->itemAt(1)->isSelected());
    EXPECT_EQ(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia().size(), 3);
    click(1);
    EXPECT_EQ(controller()->selectionIndexes(), (std::set<qint64>{1}));
    EXPECT_FALSE(page->itemAt(0)->isSelected());

    PCContentViewItem* item = page->itemAt(2);
    QTest::mouseDClick(item->contentView(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(owner.opened, QStringList{"c.jpg"});
}
