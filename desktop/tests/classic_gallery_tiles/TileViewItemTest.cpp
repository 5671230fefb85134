// The older window's group tile: phone view, indicator and play button by
// group, selection and hover; delegate calls; the indicator's busy rule;
// the selection frame in a screenshot. Offscreen with the scripted
// presenter and made-up groups.
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCContentView.h"
#include "PCMultiImageView.h"
#include "PCSelectedView.h"
#include "PCTileViewItem.h"
#include "QVOBLTask.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

namespace {

bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCGroupContentPtr makeGroup(qint64 type, qint64 count, qint64 mapStatus, QString description = {})
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupName(QStringLiteral("Group"));
    group->setGroupUUID(QStringLiteral("G-1"));
    group->setGroupType(type);
    group->setGroupContensCount(count);
    group->setGroupMapStatus(mapStatus);
    group->setGroupDescription(std::move(description));
    return group;
}

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 8 && std::abs(qGreen(pixel) - qGreen(expected)) < 8
           && std::abs(qBlue(pixel) - qBlue(expected)) < 8;
}

struct RecordingTileDelegate : PCTileViewItemDelegate
{
    int shiftClicks = 0, expands = 0, rightClicks = 0, plays = 0, adds = 0, removes = 0, edits = 0;
    QString committed;
    void contentViewClickWithShift(PCTileViewItem*, QMouseEvent*) override { ++shiftClicks; }
    void tileViewBeginEdit(PCTileViewItem*) override { ++edits; }
    bool answersTileViewEndEdit() const override { return true; }
    bool tileViewEndEdit(PCTileViewItem*, const QString& value) override
    {
        committed = value;
        return true;
    }
    void tileViewExpand(PCTileViewItem*, QMouseEvent*) override { ++expands; }
    void tileViewRightClicked(PCTileViewItem*, QMouseEvent*) override { ++rightClicks; }
    void tileViewPlay(PCTileViewItem*, QMouseEvent*) override { ++plays; }
    void tileViewItemAddToDevice(PCTileViewItem*) override { ++adds; }
    void tileViewItemRemoveFromDevice(PCTileViewItem*) override { ++removes; }
};

// A queued task that holds the application task queue until let go.
class HeldTask : public QVOBLTask
{
public:
    explicit HeldTask(qint32 type) : QVOBLTask(type) {}
    void main() override
    {
        started.set_value();
        release.get_future().wait();
    }
    std::promise<void> started;
    std::promise<void> release;
};

class TileViewItemTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
    }
    void TearDown() override
    {
        setImageNamedSource({});
        OBLHomeTest::TearDown();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

} // namespace

TEST_F(TileViewItemTest, phoneViewIndicatorAndPlayButtonFollowGroupSelectionAndHover)
{
    struct Case
    {
        const char* name;
        qint64 type;
        qint64 count;
        qint64 status;
        bool selected;
        bool hover;
        bool phoneShown;
        bool indicatorShown;
        bool playShown;
        qint64 drawMode;
    };
    const Case cases[] = {
        {"album on phone, unselected", PCGroupContent::TypeMusicAlbum, 3, 1, false, false, true, false, true, 0},
        {"album on phone, selected", PCGroupContent::TypeMusicAlbum, 3, 1, true, false, false, true, true, 0},
        {"empty album", PCGroupContent::TypeMusicAlbum, 0, 0, true, false, false, true, false, 0},
        {"playlist, no phone, selected", PCGroupContent::TypePlaylist, 2, -1, true, false, false, false, true, 0},
        {"event, no phone", PCGroupContent::TypeGalleryEvent, 4, -1, false, false, false, false, false, 2},
        {"photo album, hovered", PCGroupContent::TypeGalleryAlbum, 4, 1, true, true, false, false, false, 2},
        {"artist, hovered unselected", PCGroupContent::TypeArtist, 5, 1, false, true, false, false, true, 2},
        {"genre without items", PCGroupContent::TypeGenre, 0, 0, false, false, false, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = OBLViewController::make<PCTileViewItem>();
        tile->setRepresentedObject(makeGroup(c.type, c.count, c.status));
        tile->view();
        tile->setSelected(c.selected);
        if (c.hover)
            tile->contentViewMouseMoved(tile->contentView(), nullptr);
        EXPECT_EQ(tile->phoneView()->isVisibleTo(tile->view()), c.phoneShown);
        EXPECT_EQ(tile->indicatorImageView()->isVisibleTo(tile->view()), c.indicatorShown);
        EXPECT_EQ(tile->playButn()->isVisibleTo(tile->view()), c.playShown);
        EXPECT_EQ(tile->thumbnailView()->drawMode(), c.drawMode);
        if (c.hover) {
            // Leaving restores the marks by selection.
            tile->contentViewMouseExited(tile->contentView(), nullptr);
            EXPECT_FALSE(tile->isHover());
            EXPECT_EQ(tile->phoneView()->isVisibleTo(tile->view()), c.status == 1 && !c.selected);
            EXPECT_EQ(tile->indicatorImageView()->isVisibleTo(tile->view()), c.status >= 0 && c.selected);
        }
    }
}

TEST_F(TileViewItemTest, aStackedTileHasItsMarksInTheFramesTopRightCorner)
{
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setRepresentedObject(makeGroup(PCGroupContent::TypeGalleryAlbum, 2, 1));
    tile->view();
    const QRect frame = tile->selectionView()->geometry();
    EXPECT_EQ(frame, QRect(15, 34, 130, 120));
    for (QWidget* mark : {static_cast<QWidget*>(tile->phoneView()), static_cast<QWidget*>(tile->indicatorImageView())})
        EXPECT_EQ(mark->pos(), QPoint(frame.x() + frame.width() - mark->width() - 4, frame.y() + 4));
    EXPECT_EQ(tile->playView()->geometry(), QRect(29, 47, 102, 109));
}

TEST_F(TileViewItemTest, mapStatusAndThumbnailChangesReachTheTile)
{
    auto group = makeGroup(PCGroupContent::TypeMusicAlbum, 3, 0);
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setRepresentedObject(group);
    tile->view();
    EXPECT_FALSE(tile->phoneView()->isVisibleTo(tile->view()));
    group->setGroupMapStatus(PCGroupContent::MapOnPhone);
    EXPECT_TRUE(until([&] { return tile->phoneView()->isVisibleTo(tile->view()); }));
    group->setGroupMapStatus(PCGroupContent::MapNoPhone);
    EXPECT_TRUE(until([&] { return !tile->phoneView()->isVisibleTo(tile->view()); }));
}

TEST_F(TileViewItemTest, clicksButtonsAndEditsReachTheDelegate)
{
    RecordingTileDelegate delegate;
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setTileViewItemDelegate(&delegate);
    tile->setRepresentedObject(makeGroup(PCGroupContent::TypeMusicAlbum, 3, 0));
    tile->view();
    tile->contentViewClickWithShift(tile->contentView(), nullptr);
    tile->contentViewWasDoubleClicked(tile->contentView(), nullptr);
    tile->contentViewWasRightClicked(tile->contentView(), nullptr);
    tile->playButn()->click();
    tile->editBegin(tile->editViewController());
    EXPECT_TRUE(tile->editDidCommit(tile->editViewController(), QStringLiteral("New name")));
    EXPECT_EQ(delegate.shiftClicks, 1);
    EXPECT_EQ(delegate.expands, 1);
    EXPECT_EQ(delegate.rightClicks, 1);
    EXPECT_EQ(delegate.plays, 1);
    EXPECT_EQ(delegate.edits, 1);
    EXPECT_EQ(delegate.committed, QStringLiteral("New name"));

    // A copy keeps the delegate and flags; a tile without delegate refuses a name.
    auto copy = tile->copy();
    EXPECT_EQ(copy->tileViewItemDelegate(), &delegate);
    PCTileViewItem lonely;
    EXPECT_FALSE(lonely.editDidCommit(nullptr, QStringLiteral("x")));
}

TEST_F(TileViewItemTest, toolTipOnlyForDescriptionsThatDoNotFit)
{
    const QString longText = QStringLiteral("A very long description of this group that never fits in one tile");
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setRepresentedObject(makeGroup(PCGroupContent::TypeMusicAlbum, 3, 0, longText));
    tile->view();
    EXPECT_EQ(tile->descField()->toolTip(), longText);
    EXPECT_FALSE(tile->showToolTip(QStringLiteral("   ")));
    EXPECT_FALSE(tile->showToolTip(QStringLiteral("3 Songs")));
}

TEST_F(TileViewItemTest, indicatorSendsRemovesOrShowsTheBusyBox)
{
    struct Case
    {
        const char* name;
        int status;
        std::optional<qint32> runningTask;
        int adds;
        int removes;
        const char* box;
        const char* conflictBody;
    };
    const Case cases[] = {
        {"on phone, idle", 1, std::nullopt, 0, 1, nullptr, "Tips_For_Removefromphone"},
        {"on phone, a send queued", 1, QVOBLTask::TaskTypeSendToPhone, 0, 1, nullptr, "Tips_For_Removefromphone"},
        {"on phone, a backup running", 1, QVOBLTask::TaskTypeBackup, 0, 0, "Unable_remove_from_phone", nullptr},
        {"not on phone, idle", 0, std::nullopt, 1, 0, nullptr, "RightMenu_SendToDevice"},
        {"not on phone, a backup running", 0, QVOBLTask::TaskTypeBackup, 0, 0, "Unable_send_to_phone", nullptr},
        {"no phone", -1, std::nullopt, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        const auto boxesBefore = presenter->requests().size();
        std::shared_ptr<HeldTask> task;
        if (c.runningTask) {
            task = std::make_shared<HeldTask>(*c.runningTask);
            auto started = task->started.get_future();
            OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
            started.wait();
            presenter->answer(MessageBody::sharedMessageBody()->loadingMessageBodyFromTask(), 1);
        }
        RecordingTileDelegate delegate;
        auto tile = OBLViewController::make<PCTileViewItem>();
        tile->setTileViewItemDelegate(&delegate);
        tile->setRepresentedObject(makeGroup(PCGroupContent::TypeMusicAlbum, 3, c.status));
        tile->view();
        tile->indicatorAction();
        EXPECT_EQ(delegate.adds, c.adds);
        EXPECT_EQ(delegate.removes, c.removes);
        const auto requests = presenter->requests();
        if (c.box) {
            ASSERT_EQ(requests.size(), boxesBefore + 1);
            EXPECT_EQ(requests.back().title, text(c.box));
        } else {
            EXPECT_EQ(requests.size(), boxesBefore);
        }
        EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
                  c.conflictBody ? text(c.conflictBody) : QString());
        if (task) {
            task->release.set_value();
            EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
        }
    }
}

TEST_F(TileViewItemTest, selectedTileDrawsTheSelectionFrame)
{
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setRepresentedObject(makeGroup(PCGroupContent::TypeMusicAlbum, 3, 0));
    QWidget* view = tile->view();
    view->show();
    const QPoint probe = tile->selectionView()->geometry().topLeft() + QPoint(2, 2);
    const QRgb frame = qRgb(40, 175, 225);
    EXPECT_FALSE(near(view->grab().toImage().pixel(probe), frame));
    tile->setSelected(true);
    const QImage shot = view->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_tile_selected.png"));
    EXPECT_TRUE(near(shot.pixel(probe), frame));
}
