// Which on-phone changes refresh the indicators of the gallery page's
// visible cells: a whole change every visible cell, a partial change only
// when it names something, an event change only in the timeline; a refresh
// asked from another thread reaches the cells on the main thread.
#include "GalleryPageFixture.h"

#include "PCMapPool.h"
#include "PCMediaFile.h"

#include <QThread>

#include <thread>

using namespace gallerypagetest;

namespace {

// A cell that counts its indicator refreshes, as the album and timeline
// cells answer them.
class CountingCell : public OBLViewController
{
    Q_OBJECT
public:
    Q_INVOKABLE void refreshDeviceIndicator()
    {
        ++refreshes;
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    }
    int refreshes = 0;
    bool onMainThread = true;
};

class CountingCells : public QVCollectionViewControllerUIConfigure
{
public:
    QSize cellSizeForCollectionView(DCCollectionView*) override { return {100, 100}; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override
    {
        auto cell = OBLViewController::make<CountingCell>();
        made.append(cell);
        return cell;
    }
    QList<std::shared_ptr<CountingCell>> made;
};

} // namespace

class galleryIndicators : public galleryPage
{
protected:
    // The category's grid with three visible counting cells.
    void showCells(const char* level2)
    {
        show(QString::fromLatin1(level2));
        cells = std::make_shared<CountingCells>();
        page->collectionViewController()->setUiConfigure(cells);
        // The grid places cells only where they can be seen: the page sits
        // in the media column.
        split()->view()->resize(900, 700);
        split()->view()->show();
        if (page->category() == 0) {
            fillGrid(*page, QList{albumEntry({QStringLiteral("A")}, 1), albumEntry({QStringLiteral("B")}, 1),
                                  albumEntry({QStringLiteral("C")}, 1)});
        } else {
            QList<std::shared_ptr<OBLEvent>> events;
            for (const char* id : {"E1", "E2", "E3"}) {
                events.append(OBLEvent::initWithDict({{QStringLiteral("PC_Group_ID"), QString::fromLatin1(id)},
                                                      {QStringLiteral("PC_Group_Type"), 1},
                                                      {QStringLiteral("PC_Group_Name"), QString::fromLatin1(id)}}));
            }
            fillGrid(*page, events);
        }
        ASSERT_TRUE(waitUntil([this] {
            return page->collectionViewController()->collectionView()->visibleViewControllerArray().size() == 3;
        }));
    }

    // The refreshes of the visible cells since the last call; -1 when they
    // differ from cell to cell.
    int takeRefreshes()
    {
        drain();
        int count = -2;
        for (OBLViewController* shown : page->collectionViewController()->collectionView()->visibleViewControllerArray()) {
            auto* cell = qobject_cast<CountingCell*>(shown);
            EXPECT_TRUE(cell && cell->onMainThread);
            const int refreshes = cell ? std::exchange(cell->refreshes, 0) : -1;
            count = count == -2 || count == refreshes ? refreshes : -1;
        }
        return count;
    }

    static OBLNotification partial(std::any object)
    {
        return OBLNotification::make(QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY"), std::move(object));
    }

    std::shared_ptr<CountingCells> cells;
};

TEST_F(galleryIndicators, eachChangeRefreshesTheVisibleCellsItConcerns)
{
    const PCPartialMapChange named{{PCMapItem(std::make_shared<PCMediaFile>())}, {}};
    const OBLNotification whole(QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY"));
    const OBLNotification events(QStringLiteral("PC_NOTIFICATION_EVENT_MAPDIRTY"));
    for (const char* level2 : {"64,Category_GalleryAlbum", "64,Category_GalleryTimeline"}) {
        SCOPED_TRACE(level2);
        showCells(level2);
        const bool timeline = page->category() == 1;
        EXPECT_EQ(takeRefreshes(), 0);
        page->notifyUpdatePartialMapStatus(partial(PCPartialMapChange{}));
        page->notifyUpdatePartialMapStatus(partial(QVariantMap{}));
        page->notifyUpdatePartialMapStatus(OBLNotification(QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY")));
        EXPECT_EQ(takeRefreshes(), 0);
        page->notifyUpdatePartialMapStatus(partial(named));
        EXPECT_EQ(takeRefreshes(), 1);
        page->notifyUpdateAllMediasMapStatus(whole);
        EXPECT_EQ(takeRefreshes(), 1);
        page->notifyUpdateAllEventMapStatus(events);
        EXPECT_EQ(takeRefreshes(), timeline ? 1 : 0);
        // From the pool's own thread.
        std::thread([&] { page->notifyUpdateAllMediasMapStatus(whole); }).join();
        EXPECT_EQ(takeRefreshes(), 1);
    }
}

#include "GalleryIndicatorTest.moc"
