// The detail page's list over a scanned album: plain videos left out, the
// title's position, paging that wraps by buttons and keys, and a delete
// through the presenter that removes the photo from the library and the
// disk, after which the page shows the entry that took its place.
#include "GalleryDetailFixture.h"

#include "PCHoverButton.h"
#include "PCPopupMenu.h"
#include "QVKeyboardTrackingView.h"

#include <QKeyEvent>
#include <QLabel>

#include "QVImageView.h"

using namespace detailtest;

namespace {

QString title(int at, int of)
{
    return localized("Number_of")
        .replace(QStringLiteral("[CURRENT_INDEX]"), QString::number(at))
        .replace(QStringLiteral("[TOTAL_NUMBER]"), QString::number(of));
}

bool press(QVPhotoDetailViewController& page, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return page.interpretKeyEvents({&event});
}

} // namespace

TEST_F(galleryDetail, pagesEveryEntryButThePlainVideoAndWraps)
{
    DetailPosts posts;
    open(file(QStringLiteral("a_photo_00.jpg")));
    const auto list = page->mediaContentAry();
    ASSERT_EQ(list.size(), 34);
    for (const auto& entry : list)
        EXPECT_NE(entry->type(), QVPVMediaContent::Video);
    EXPECT_EQ(page->index(), 0u);
    EXPECT_EQ(page->nameLabel()->text(), title(1, 34));
    EXPECT_EQ(page->nameLabel()->toolTip(), title(1, 34));
    EXPECT_TRUE(page->prevBtn()->isVisible());
    EXPECT_TRUE(page->nextBtn()->isVisible());

    // Buttons and keys, with the wrap at both ends.
    struct Step
    {
        std::function<void()> act;
        quint64 index;
    };
    const Step steps[] = {
        {[&] { page->tapPrev(); }, 33},
        {[&] { page->tapNext(); }, 0},
        {[&] { press(*page, Qt::Key_Right); }, 1},
        {[&] { press(*page, Qt::Key_Left); }, 0},
        {[&] { press(*page, Qt::Key_Up); }, 33},
        {[&] { press(*page, Qt::Key_Down); }, 0},
        {[&] { press(*page, Qt::Key_Down); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(page->index(), step.index);
        EXPECT_EQ(page->mediaContent(), page->mediaContentAry().at(qsizetype(step.index)));
        EXPECT_EQ(page->nameLabel()->text(), title(int(step.index) + 1, 34));
        // The information pane follows the shown entry.
        EXPECT_EQ(posts.ids().last(), page->mediaContent()->portrait()->mediaID().value_or(QString()));
        // The selection holds exactly the shown entry.
        const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        EXPECT_EQ(selection->getSelectionCount(), 1);
        EXPECT_TRUE(selection->isSelectOne());
    }
    // Keys without events, and keys the page does not use.
    EXPECT_FALSE(page->interpretKeyEvents({}));
    EXPECT_TRUE(press(*page, Qt::Key_A));
    EXPECT_EQ(page->index(), 1u);

    // The query ended on the data source's thread; the list was read on
    // the main thread.
    EXPECT_EQ(dataSource->readsOffTheMainThread.load(), 0);
}

TEST_F(galleryDetail, deleteKeyRemovesThePhotoAndShowsTheNextOne)
{
    const QString doomed = file(QStringLiteral("a_photo_03.jpg"));
    const QString doomedID = idAt(doomed);
    open(doomed);
    const qsizetype at = indexOf(doomed);
    ASSERT_GE(at, 0);
    const QString nextID = page->mediaContentAry().at(at + 1)->portrait()->mediaID().value_or(QString());
    presenter->answer(localized("DELETE_FILE_WARN"), 1);

    for (const Qt::Key key : {Qt::Key_Delete}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        page->interpretKeyEvents({&event});
    }
    // The delete runs a moment later, after the key's own event.
    ASSERT_TRUE(routingtest::spinUntil([&] { return !QFile::exists(doomed); }));
    EXPECT_FALSE(recordAt(doomed));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/a_photo_03.jpg");
    EXPECT_TRUE(QFile::exists(trash));

    // The library's refresh reaches the page as the window hands it down.
    page->notifyGalleryRefreshed(OBLNotification(QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")));
    ASSERT_TRUE(routingtest::spinUntil([&] { return page->mediaContentAry().size() == 33; }));
    routingtest::drainMainThread();
    EXPECT_EQ(page->index(), quint64(at));
    EXPECT_EQ(page->mediaContent()->portrait()->mediaID().value_or(QString()), nextID);
    EXPECT_NE(indexOf(doomed), at);
    EXPECT_EQ(page->nameLabel()->text(), title(int(at) + 1, 33));
}

TEST_F(galleryDetail, backspaceAskedAndCancelledKeepsThePhoto)
{
    const QString kept = file(QStringLiteral("a_photo_04.jpg"));
    open(kept);
    presenter->answer(localized("DELETE_FILE_WARN"), 0);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    page->interpretKeyEvents({&event});
    ASSERT_TRUE(routingtest::spinUntil([&] {
        for (const auto& request : presenter->requests()) {
            if (request.key == localized("DELETE_FILE_WARN"))
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(recordAt(kept));
}

TEST_F(galleryDetail, theOnlyPhotoDeletedLeavesToTheAlbum)
{
    const QString only = file(QStringLiteral("a_photo_07.jpg"));
    albumFiles = {only};
    open(only);
    ASSERT_EQ(page->mediaContentAry().size(), 1);
    EXPECT_FALSE(page->prevBtn()->isVisible());
    EXPECT_FALSE(page->nextBtn()->isVisible());
    // The arrows keep showing the one entry.
    press(*page, Qt::Key_Right);
    EXPECT_EQ(page->index(), 0u);

    presenter->answer(localized("DELETE_FILE_WARN"), 1);
    page->doAction(0);
    ASSERT_TRUE(routingtest::spinUntil([&] { return !QFile::exists(only); }));
    page->notifyMediaRefreshed(OBLNotification(QStringLiteral("PC_NOTIFICATION_MEDIAREFRESHED")));
    // The page names the album again (which the window's routing then
    // repairs further, this album being no album of the navigation).
    const QString albumPath = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,%1").arg(albumID);
    ASSERT_TRUE(routingtest::spinUntil([&] { return mainView->applied.contains(albumPath); }))
        << mainView->applied.join(u' ').toStdString();
    EXPECT_TRUE(paths()->undoVPAry().isEmpty());
}

TEST_F(galleryDetail, theContextMenuFollowsTheEntry)
{
    const auto titles = [&] {
        QStringList texts;
        const std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
        if (!menu)
            return texts;
        for (const QAction* action : menu->actions())
            texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return texts;
    };
    FakeMoviePlayerPorts ports;
    open(file(QStringLiteral("a_photo_01.jpg")));
    const QStringList editable{localized("RightMenu_RotateLeft"), localized("RightMenu_RotateRight"),
                               localized("RightMenu_Crop"), localized("RightMenu_Delete")};
    EXPECT_EQ(titles(), editable);
    page->setImageCropping(true);
    EXPECT_TRUE(titles().isEmpty());
    page->setImageCropping(false);

    // A highlight video: Delete is off until it has played, then Save frame
    // comes first.
    while (page->mediaContent()->type() != QVPVMediaContent::HighlightVideoGroup)
        page->tapNext();
    EXPECT_EQ(titles(), QStringList{localized("RightMenu_Delete") + QStringLiteral(" (off)")});
    ASSERT_TRUE(ports.last);
    ports.last->finishLoading(QVMoviePlayerPort::BufferedMedia, 1.0);
    ports.last->end();
    EXPECT_EQ(titles(), (QStringList{localized("Save_Frame_Success_Title"), localized("RightMenu_Delete")}));
}

TEST_F(galleryDetail, aSlowMotionVideoShowsItsPicture)
{
    // Reached by paging: opened directly, it is a video's page.
    open(file(QStringLiteral("a_photo_00.jpg")));
    for (int step = 0; step < 34 && page->mediaContent()->type() != QVPVMediaContent::SlowMotionVideo; ++step)
        page->tapPrev();
    ASSERT_EQ(page->mediaContent()->type(), QVPVMediaContent::SlowMotionVideo);
    EXPECT_FALSE(page->imgView()->isVisible());
    ASSERT_TRUE(
        routingtest::spinUntil([&] { return page->imgView()->isVisible() && !page->imgView()->pixmap().isNull(); }));
}
