// The older window's gallery items, group rows and their container:
// bindings of badges and buttons, the phone indicator, the selection frame,
// row selection by click and the View All rule, offscreen with the scripted
// presenter and made-up gallery items.
#include "DCCollectionView.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCCheckBox.h"
#include "PCContentView.h"
#include "PCContentViewItem.h"
#include "PCContentViewItemPreview.h"
#include "PCGroupContainerView.h"
#include "PCGroupViewItem.h"
#include "PCHoverButton.h"
#include "PCMediaSelectionCenter.h"
#include "QVOBLTask.h"
#include "QVThumbnailCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace {

constexpr QRgb kPhoneBadgeColour = qRgb(0, 200, 0);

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

PCGalleryContentPtr makeContent(int index, qint64 type = PCGalleryContent::TypePhoto, int mapStatus = 0)
{
    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(QStringLiteral("ID-%1").arg(index));
    content->setGalleryName(QStringLiteral("photo%1.jpg").arg(index));
    content->setGalleryPath(QStringLiteral("/photos/photo%1.jpg").arg(index));
    content->setGalleryType(type);
    content->setGalleryMapStatus(mapStatus);
    QImage thumbnail(120, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor::fromHsv((index * 37) % 360, 160, 220));
    content->setGalleryThumbnail(thumbnail);
    return content;
}

PCGalleryContentList makeContents(int count, int mapStatus = 0)
{
    PCGalleryContentList contents;
    for (int i = 0; i < count; ++i)
        contents.append(makeContent(i, PCGalleryContent::TypePhoto, mapStatus));
    return contents;
}

void keepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 8 && std::abs(qGreen(pixel) - qGreen(expected)) < 8
           && std::abs(qBlue(pixel) - qBlue(expected)) < 8;
}

struct RecordingItemDelegate : PCContentViewItemDelegate
{
    int adds = 0;
    int removes = 0;
    int expands = 0;
    void contentViewItemAddToDevice(PCContentViewItem*) override { ++adds; }
    void contentViewItemRemoveFromDevice(PCContentViewItem*) override { ++removes; }
    void contentViewExpand(PCContentViewItem*, QMouseEvent*) override { ++expands; }
};

struct RecordingRowDelegate : PCGroupViewItemDelegate
{
    int expands = 0;
    PCGalleryContentPtr opened;
    void groupViewExpand(PCGroupViewItem*) override { ++expands; }
    void openGroupItem(PCGroupViewItem*, const PCGalleryContentPtr& content) override { opened = content; }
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

class GalleryItemsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        // Every image its own colour, the on-phone badge a known one.
        setImageNamedSource([](const QString& name) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(name == QLatin1String("icon_onphone") ? QColor(kPhoneBadgeColour) : QColor(Qt::gray));
            return image;
        });
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
    }
    void TearDown() override
    {
        setImageNamedSource({});
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }

    // A row of a gallery album in a window of the width, shown offscreen.
    std::shared_ptr<PCGroupViewItem> makeRow(const QString& name, PCGalleryContentList contents, QWidget& window,
                                             int y = 0)
    {
        auto row = OBLViewController::make<PCGroupViewItem>();
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupName(name);
        group->setGroupType(PCGroupContent::TypeGalleryAlbum);
        group->setGroupContensCount(contents.size());
        row->setRepresentedObject(group);
        row->view()->setParent(&window);
        row->view()->setGeometry(0, y, window.width(), 190);
        row->setContents(std::move(contents));
        row->view()->show();
        window.show();
        QCoreApplication::processEvents();
        return row;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(GalleryItemsTest, badgesIndicatorAndPlayButtonFollowTypeStatusSelectionAndHover)
{
    struct Case
    {
        const char* name;
        qint64 type;
        int status;
        bool selected;
        bool hover;
        bool play;
        bool badge;
        bool indicator;
    };
    const Case cases[] = {
        {"photo on phone", PCGalleryContent::TypePhoto, 1, false, false, false, true, false},
        {"video on phone", PCGalleryContent::TypeVideo, 1, false, false, true, true, false},
        {"selected on phone", PCGalleryContent::TypePhoto, 1, true, false, false, false, true},
        {"selected not on phone", PCGalleryContent::TypePhoto, 0, true, false, false, false, true},
        {"not on phone", PCGalleryContent::TypePhoto, 0, false, false, false, false, false},
        {"no phone", PCGalleryContent::TypePhoto, -1, false, false, false, false, false},
        {"no phone, selected", PCGalleryContent::TypeVideo, -1, true, false, true, false, false},
        {"hovered on phone", PCGalleryContent::TypePhoto, 1, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = OBLViewController::make<PCContentViewItem>();
        item->setRepresentedObject(makeContent(1, c.type, c.status));
        item->view()->show();
        item->setSelected(c.selected);
        if (c.hover)
            item->contentViewMouseMoved(item->contentView(), nullptr);
        EXPECT_EQ(!item->playButn()->isHidden(), c.play);
        EXPECT_EQ(!item->phoneView()->isHidden(), c.badge);
        EXPECT_EQ(!item->indicatorButton()->isHidden(), c.indicator);
        EXPECT_EQ(!item->phoneIndicatorButn()->isHidden(), c.hover && c.status >= 0);
        EXPECT_EQ(item->contentNameField()->text(), QStringLiteral("photo1.jpg"));
        EXPECT_EQ(item->contentNameField()->toolTip(), QStringLiteral("photo1.jpg"));
        EXPECT_TRUE(item->contentSelectionButn()->isHidden());
    }
}

TEST_F(GalleryItemsTest, deselectingAndStatusChangesApplyTheBadgeRuleButNotWhileHovered)
{
    auto item = OBLViewController::make<PCContentViewItem>();
    item->setRepresentedObject(makeContent(1, PCGalleryContent::TypePhoto, 1));
    item->view()->show();
    item->setSelected(true);
    item->setSelected(false);
    EXPECT_FALSE(item->phoneView()->isHidden());
    EXPECT_TRUE(item->indicatorButton()->isHidden());

    item->setGalleryMapStatus(-1);
    EXPECT_TRUE(item->phoneView()->isHidden());
    EXPECT_TRUE(item->bNeedHideIndicatorView());

    item->contentViewMouseMoved(item->contentView(), nullptr);
    item->setGalleryMapStatus(1);
    EXPECT_TRUE(item->bNeedHidePhoneView());
    EXPECT_TRUE(item->bNeedHideIndicatorView());
    item->contentViewMouseExited(item->contentView(), nullptr);
    EXPECT_FALSE(item->isHover());
    EXPECT_FALSE(item->phoneView()->isHidden());

    auto copy = item->copy();
    EXPECT_EQ(copy->bNeedHidePhoneView(), item->bNeedHidePhoneView());
    EXPECT_EQ(copy->bNeedHideIndicatorView(), item->bNeedHideIndicatorView());
}

TEST_F(GalleryItemsTest, indicatorSendsOrRemovesUnlessAnUnrelatedTaskHoldsTheQueue)
{
    struct Case
    {
        const char* name;
        int status;
        std::optional<qint32> runningTask;
        int adds;
        int removes;
        const char* box; // the refusal shown, if any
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
            // Boxes are keyed by their message: what the running task says.
            presenter->answer(MessageBody::sharedMessageBody()->loadingMessageBodyFromTask(), 1);
        }
        RecordingItemDelegate delegate;
        auto item = OBLViewController::make<PCContentViewItem>();
        item->setContentViewItemDelegate(&delegate);
        item->setRepresentedObject(makeContent(1, PCGalleryContent::TypePhoto, c.status));
        item->view();
        item->indicatorAction();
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

TEST_F(GalleryItemsTest, darkOverlayHandsRightClicksToTheContentViewWithinTenLevels)
{
    struct Recorder : PCContentViewDeleagte
    {
        int rightClicks = 0;
        void contentViewWasRightClicked(PCContentView*, QMouseEvent*) override { ++rightClicks; }
    };
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);

    Recorder recorder;
    PCContentView content;
    content.setContentDelegate(&recorder);
    QWidget middle(&content);
    QWidget inner(&middle);
    PCContentsDarkView dark(&inner);
    EXPECT_EQ(dark.rightMouseDown(&press), &content);
    EXPECT_EQ(recorder.rightClicks, 1);

    // Eleven plain levels between the overlay and the content view.
    PCContentView far;
    far.setContentDelegate(&recorder);
    QWidget* parent = &far;
    for (int i = 0; i < 11; ++i)
        parent = new QWidget(parent); // owned by far
    auto* lost = new PCContentsDarkView(parent);
    EXPECT_EQ(lost->rightMouseDown(&press), nullptr);
    EXPECT_EQ(recorder.rightClicks, 1);
}

TEST_F(GalleryItemsTest, selectedItemShowsTheBlueFrameAndAnOnPhoneItemItsBadge)
{
    auto item = OBLViewController::make<PCContentViewItem>();
    item->setRepresentedObject(makeContent(3, PCGalleryContent::TypePhoto, 1));
    item->view()->show();
    QImage plain = item->view()->grab().toImage();
    keepScreenshot(plain, QStringLiteral("classic_content_item_on_phone"));
    const QRect badge = item->phoneView()->geometry();
    EXPECT_TRUE(near(plain.pixel(badge.center()), kPhoneBadgeColour));
    EXPECT_FALSE(near(plain.pixel(1, 80), qRgb(40, 175, 225)));

    item->setSelected(true);
    QImage selected = item->view()->grab().toImage();
    keepScreenshot(selected, QStringLiteral("classic_content_item_selected"));
    EXPECT_TRUE(near(selected.pixel(1, 80), qRgb(40, 175, 225)));
    EXPECT_TRUE(near(selected.pixel(80, 1), qRgb(40, 175, 225)));
    EXPECT_FALSE(near(selected.pixel(badge.center()), kPhoneBadgeColour));
}

TEST_F(GalleryItemsTest, shiftClickRangesRunFromTheAnchor)
{
    struct Case
    {
        const char* name;
        std::set<qint64> selection;
        qint64 anchor;
        qint64 clicked;
        std::set<qint64> expected;
    };
    const Case cases[] = {
        {"one selected", {2}, 2, 4, {2, 3, 4}},
        {"two selected", {2, 3}, 2, 6, {2, 3, 4, 5, 6}},
        {"backwards", {5}, 5, 1, {1, 2, 3, 4, 5}},
        {"first of one", {0}, 0, 3, {0, 1, 2, 3}},
    };
    QWidget window;
    window.resize(1400, 400);
    auto row = makeRow(QStringLiteral("Trip"), makeContents(8), window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->setSelectionIndexes(c.selection);
        row->setItemBeforeShiftIndex(c.anchor);
        auto* item = row->contentItemAt(int(c.clicked));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item->contentView(), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(row->selectionIndexes(), c.expected);
        EXPECT_EQ(row->itemBeforeShiftIndex(), c.anchor);
    }
}

TEST_F(GalleryItemsTest, plainClickLeavesOneItemSelectedAcrossRowsAndControlClickAdds)
{
    QWidget window;
    window.resize(1400, 400);
    auto first = makeRow(QStringLiteral("Trip"), makeContents(5), window, 0);
    auto second = makeRow(QStringLiteral("Home"), makeContents(5), window, 190);
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();

    QTest::mouseClick(first->contentItemAt(1)->contentView(), Qt::LeftButton);
    QTest::mouseClick(first->contentItemAt(3)->contentView(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(first->selectionIndexes(), (std::set<qint64>{1, 3}));
    EXPECT_TRUE(first->contentItemAt(3)->isSelected());
    EXPECT_EQ(center->count(), 2);

    QTest::mouseClick(second->contentItemAt(2)->contentView(), Qt::LeftButton);
    EXPECT_TRUE(until([&] { return first->selectionIndexes().empty(); }));
    EXPECT_FALSE(first->contentItemAt(1)->isSelected());
    EXPECT_EQ(second->selectionIndexes(), (std::set<qint64>{2}));
    EXPECT_EQ(center->count(), 1);
    EXPECT_EQ(second->itemBeforeShiftIndex(), 2);
    QImage shot = window.grab().toImage();
    keepScreenshot(shot, QStringLiteral("classic_group_rows_selection"));
    const QPoint frameLeft = second->contentItemAt(2)->view()->mapTo(&window, QPoint(1, 80));
    EXPECT_TRUE(near(shot.pixel(frameLeft), qRgb(40, 175, 225)));

    QTest::mouseClick(second->contentItemAt(2)->contentView(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(second->selectionIndexes().empty());
    EXPECT_EQ(center->count(), 0);
}

TEST_F(GalleryItemsTest, viewAllShowsBeyondTwelveOrWhenTheWindowIsTooNarrow)
{
    struct Case
    {
        const char* name;
        int count;
        int width;
        bool shown;
    };
    const Case cases[] = {
        {"13 in a wide window", 13, 2400, true},
        {"5 in a narrow window", 5, 600, false},
        {"8 at 1000", 8, 1000, true},
        {"8 at 1400", 8, 1400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(c.width, 200);
        auto row = makeRow(QStringLiteral("Trip"), makeContents(std::min(c.count, 12)), window);
        row->representedObject()->setGroupContensCount(c.count);
        // The group holds no library items here: its count alone decides.
        row->refreshGroup(row->representedObject());
        EXPECT_EQ(!row->viewAllButn()->isHidden(), c.shown);
        EXPECT_EQ(row->countLabel()->text(), QStringLiteral("(%1)").arg(c.count));
    }
}

TEST_F(GalleryItemsTest, longGroupNamesAreCutWithTheNameAndCountAsToolTip)
{
    QWidget window;
    window.resize(1400, 200);
    auto row = makeRow(QStringLiteral("Short"), {}, window);
    EXPECT_TRUE(row->titleLabel()->toolTip().isEmpty());
    const QString longName = QString(120, QLatin1Char('W'));
    row->representedObject()->setGroupName(longName);
    row->representedObject()->setGroupContensCount(4);
    row->refreshGroup(row->representedObject());
    EXPECT_EQ(row->titleLabel()->width(), PCGroupViewItem::TitleLimit);
    EXPECT_EQ(row->titleLabel()->toolTip(), longName + QStringLiteral(" (4)"));
    EXPECT_EQ(row->countLabel()->x(), row->titleLabel()->x() + PCGroupViewItem::TitleLimit);
}

TEST_F(GalleryItemsTest, viewAllAndDoubleClickReachTheListPage)
{
    QWidget window;
    window.resize(1000, 200);
    auto row = makeRow(QStringLiteral("Trip"), makeContents(3), window);
    RecordingRowDelegate delegate;
    row->setGroupViewItemDelegate(&delegate);
    row->viewAllButn()->click();
    EXPECT_EQ(delegate.expands, 1);
    QTest::mouseDClick(row->contentItemAt(1)->contentView(), Qt::LeftButton);
    ASSERT_TRUE(delegate.opened);
    EXPECT_EQ(delegate.opened->gallaryID(), QStringLiteral("ID-1"));
}

TEST_F(GalleryItemsTest, rightClickSelectsTheClickedItemUnlessTheSelectionHoldsIt)
{
    QWidget window;
    window.resize(1400, 200);
    auto row = makeRow(QStringLiteral("Trip"), makeContents(6), window);
    window.activateWindow();
    if (QApplication::applicationState() != Qt::ApplicationActive)
        GTEST_SKIP() << "the offscreen platform did not activate the application";
    struct Case
    {
        const char* name;
        std::set<qint64> selection;
        int clicked;
        std::set<qint64> expected;
    };
    const Case cases[] = {
        {"outside", {1, 2}, 4, {4}},
        {"inside", {1, 2}, 2, {1, 2}},
        {"none", {}, 3, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->setSelectionIndexes(c.selection);
        row->contentViewWasRightClicked(row->contentItemAt(c.clicked), nullptr);
        EXPECT_EQ(row->selectionIndexes(), c.expected);
    }
}

TEST_F(GalleryItemsTest, selectMediaLeavesOutWhatThePhoneHolds)
{
    QWidget window;
    window.resize(1400, 200);
    auto row = makeRow(QStringLiteral("Trip"), {}, window);
    EXPECT_FALSE(row->selectMedia());
    PCGalleryContentList contents{makeContent(0, PCGalleryContent::TypePhoto, 1),
                                  makeContent(1, PCGalleryContent::TypePhoto, 1),
                                  makeContent(2, PCGalleryContent::TypePhoto, 0)};
    row->setContents(contents);
    row->setSelectionIndexes({0, 1, 2});
    const auto media = row->selectMedia();
    ASSERT_TRUE(media);
    ASSERT_EQ(media->size(), 1);
    EXPECT_EQ(media->front().toMap().value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("ID-2"));
    EXPECT_TRUE(row->graySendToPhone());
    EXPECT_EQ(row->selectedEventContentsArray().value(QStringLiteral("mediaUUIDSArray")).toStringList(),
              (QStringList{QStringLiteral("ID-0"), QStringLiteral("ID-1"), QStringLiteral("ID-2")}));
}

TEST_F(GalleryItemsTest, containerItemsSpanTheVisibleWidthLessTheScroller)
{
    struct Events : PCEventDelegate
    {
        int shows = 0;
        int hides = 0;
        void showView() override { ++shows; }
        void viewWillHidden() override { ++hides; }
    };
    PCGroupContainerView container;
    container.resize(900, 400);
    DCCollectionView grid(&container);
    grid.setGeometry(container.rect());
    container.setCollectionView(&grid);
    container.setCollectionViewItemHeight(190);
    Events events;
    container.setEventDelegate(&events);
    container.show();

    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    container.layoutCollectionView();
    EXPECT_EQ(container.itemSize(), QSize(900, 190));
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QCoreApplication::processEvents();
    container.layoutCollectionView();
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(container.itemSize(), QSize(900 - grid.verticalScrollBar()->width(), 190));

    container.setHidden(true);
    container.setHidden(false);
    EXPECT_EQ(events.hides, 1);
    EXPECT_EQ(events.shows, 2);
}

} // namespace

namespace {

TEST_F(GalleryItemsTest, selectingAPreviewTellsThePhotoPageAndABurstAlsoItsEditState)
{
    struct Case
    {
        const char* name;
        bool burst;
        bool selected;
        int previewPosts;
        int burstPosts;
    };
    const Case cases[] = {
        {"plain photo", false, true, 1, 0},
        {"burst", true, true, 1, 1},
        {"deselected burst", true, false, 0, 0},
    };
    auto center = OBLNotificationCenter::defaultCenter();
    int previewPosts = 0;
    int burstPosts = 0;
    const auto previewObserver = center->addObserver(QStringLiteral("PC_NOTIFICATION_GALLERY_PREVIEWITEM_SELECTED"),
                                                     [&](const OBLNotification&) { ++previewPosts; });
    const auto burstObserver = center->addObserver(QStringLiteral("PC_NOTIFICATION_BURST_EDIT_STATE"),
                                                   [&](const OBLNotification& n) {
                                                       if (std::any_cast<QVariant>(n.object()).toBool())
                                                           ++burstPosts;
                                                   });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        previewPosts = burstPosts = 0;
        auto content = makeContent(1, PCGalleryContent::TypePhoto, 1);
        if (c.burst)
            content->setBurstFiles(makeContents(3));
        auto preview = OBLViewController::make<PCContentViewItemBurstPreview>();
        preview->setRepresentedObject(content);
        preview->view()->show();
        preview->setSelected(c.selected);
        EXPECT_EQ(previewPosts, c.previewPosts);
        EXPECT_EQ(burstPosts, c.burstPosts);
        EXPECT_EQ(preview->view()->size(), QSize(80, 80));
        EXPECT_TRUE(preview->playButn()->isHidden());
        EXPECT_EQ(!preview->indicatorButton()->isHidden(), c.selected);
        EXPECT_EQ(!preview->burstView()->isHidden(), c.burst);
        auto copy = preview->copyPreview();
        EXPECT_NE(dynamic_cast<PCContentViewItemBurstPreview*>(copy.get()), nullptr);
    }
    center->removeObserver(previewObserver);
    center->removeObserver(burstObserver);
}

TEST_F(GalleryItemsTest, theNameAndDateUnderEachFrameTakeLinesOfTheirOwnAtEverySize)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<PCContentViewItem>()> make;
    };
    const Case cases[] = {
        {"gallery item", [] { return OBLViewController::make<PCContentViewItem>(); }},
        {"photo page strip", [] { return OBLViewController::make<PCContentViewItemPreview>(); }},
        {"burst strip", [] { return OBLViewController::make<PCContentViewItemBurstPreview>(); }},
    };
    // The three side by side, as one picture of the mended texts.
    QImage shot(160 + 80 + 80, 160, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = c.make();
        auto content = makeContent(7);
        content->setGalleryName(QStringLiteral("IMG_20251012_093000.jpg"));
        content->setGalleryDate(QDateTime(QDate(2026, 12, 31), QTime(9, 30)).toSecsSinceEpoch());
        item->setRepresentedObject(content);
        QWidget* view = item->view();
        const auto frameOf = [view](const QWidget* widget) {
            return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size());
        };
        const QRect picture = frameOf(item->thumbnailView());
        const QRect name = frameOf(item->contentNameField());
        const QRect date = frameOf(item->contentDateField());
        for (const QLabel* label : {item->contentNameField(), item->contentDateField()}) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(label->height(), label->fontMetrics().height());
            EXPECT_TRUE(view->rect().contains(frameOf(label)));
        }
        EXPECT_FALSE(name.intersects(date));
        EXPECT_FALSE(picture.intersects(name));
        EXPECT_FALSE(picture.intersects(date));
        EXPECT_LE(name.bottom(), date.top());
        EXPECT_GT(picture.height(), view->height() / 2);
        view->show();
        const QImage grabbed = view->grab().toImage();
        ASSERT_FALSE(grabbed.isNull());
        painter.drawImage(x, 0, grabbed);
        x += view->width();
    }
    painter.end();
    keepScreenshot(shot, QStringLiteral("classic_content_item_texts"));
}

TEST_F(GalleryItemsTest, sendingWithoutAReadyPhoneRefusesAndAnEmptyLibraryOffersOnlyANewAlbum)
{
    QWidget window;
    window.resize(1000, 200);
    auto row = makeRow(QStringLiteral("Trip"), makeContents(3), window);
    row->setSelectionIndexes({0});

    EXPECT_EQ(row->phoneMenu(), nullptr);
    const auto before = presenter->requests().size();
    row->sendToActiveDevice(); // no phone: nothing
    EXPECT_EQ(presenter->requests().size(), before);
    presenter->answer(text("DEVICE_CONNECTING_WARN"), 1);
    row->moveToPhone(QStringLiteral("UUID-GONE")); // an unknown phone counts as removed
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().title, text("DeviceRemoved"));

    const auto menu = row->albumMenu(QStringLiteral("Trip"));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->data().toInt(), 1000);
    EXPECT_EQ(menu->actions().front()->text(), text("GALLERY_NEW_ALBUM"));
}

} // namespace
