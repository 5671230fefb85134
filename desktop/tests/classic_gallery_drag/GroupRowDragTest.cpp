// Dragging out of a gallery row's strip: the data names the items' own
// files (a burst's shots, a highlight set's files) as URLs, only files that
// exist travel, and the strip offers the copy operation alone. The data is
// made as the strip makes it for a drag, without a drag loop; the gesture
// test relies on the offscreen platform, whose drags end at once.
#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLTemporaryHome.h"
#include "PCContentView.h"
#include "PCContentViewItem.h"
#include "PCGroupContent.h"
#include "PCGroupViewItem.h"
#include "PCMediaSelectionCenter.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

PCGalleryContentPtr makeContent(const QString& id, const QString& path)
{
    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(id);
    content->setGalleryName(QFileInfo(path).fileName());
    content->setGalleryPath(path);
    content->setGalleryType(PCGalleryContent::TypePhoto);
    QImage thumbnail(120, 90, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkCyan);
    content->setGalleryThumbnail(thumbnail);
    return content;
}

QStringList localFiles(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls())
        files.append(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString());
    return files;
}

class GroupRowDragTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        ASSERT_TRUE(files.isValid());
    }
    void TearDown() override
    {
        setImageNamedSource({});
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }

    QString file(const QString& name, bool written = true)
    {
        const QString path = QDir(files.path()).filePath(name);
        if (written) {
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("jpeg");
        }
        return path;
    }

    // The strip: a photo, a burst of two shots, a photo whose file is gone,
    // a highlight set of a still and its video, a photo.
    PCGalleryContentList stripContents()
    {
        auto burst = makeContent(QStringLiteral("burst"), file(QStringLiteral("burst_1.jpg")));
        burst->setBurstFiles(PCGalleryContentList{burst->copy(),
                                                  makeContent(QStringLiteral("b2"), file(QStringLiteral("burst_2.jpg")))});
        auto quova = makeContent(QStringLiteral("quova"), file(QStringLiteral("shot.jpg")));
        quova->setQuovaFiles(PCGalleryContentList{quova->copy(),
                                                  makeContent(QStringLiteral("q2"), file(QStringLiteral("shot.mp4")))});
        return {makeContent(QStringLiteral("p0"), file(QStringLiteral("photo0.jpg"))), burst,
                makeContent(QStringLiteral("gone"), file(QStringLiteral("gone.jpg"), false)), quova,
                makeContent(QStringLiteral("p4"), file(QStringLiteral("photo4.jpg")))};
    }

    std::shared_ptr<PCGroupViewItem> makeRow(QWidget& window)
    {
        auto row = OBLViewController::make<PCGroupViewItem>();
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupName(QStringLiteral("Trip"));
        group->setGroupType(PCGroupContent::TypeGalleryAlbum);
        group->setGroupContensCount(5);
        row->setRepresentedObject(group);
        row->view()->setParent(&window);
        row->view()->setGeometry(0, 0, window.width(), 190);
        row->setContents(stripContents());
        row->view()->show();
        window.show();
        QCoreApplication::processEvents();
        return row;
    }

    QTemporaryDir files;
};

TEST_F(GroupRowDragTest, dragDataNamesTheItemsRealFilesAndOffersOnlyCopy)
{
    struct Case
    {
        const char* name;
        std::set<qint64> selection;
        int draggedFrom;
        QStringList expected;
    };
    const Case cases[] = {
        {"the selection, in strip order, members for groups", {4, 1, 0}, 1,
         {"photo0.jpg", "burst_1.jpg", "burst_2.jpg", "photo4.jpg"}},
        {"an item outside the selection alone", {0, 1}, 3, {"shot.jpg", "shot.mp4"}},
        {"a file that is gone is left out", {0, 2}, 2, {"photo0.jpg"}},
        {"nothing left to carry", {2}, 2, {}},
    };
    QWidget window;
    window.resize(1400, 400);
    auto row = makeRow(window);
    DCCollectionView* strip = row->contentsCollectionView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->draggingSourceOperationMask(), Qt::DropActions(Qt::CopyAction));
    // The strip is no drop target of its own drags: nothing moves within it.
    EXPECT_TRUE(strip->registeredDraggedTypes().isEmpty());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row->setSelectionIndexes(c.selection);
        const QList<int> dragged = strip->draggedIndexesAt(strip->itemRect(c.draggedFrom).center());
        ASSERT_FALSE(dragged.isEmpty());
        const std::unique_ptr<QMimeData> data = strip->dragPasteboard(dragged);
        EXPECT_EQ(localFiles(*data), c.expected);
        for (const QUrl& url : data->urls())
            EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
    }
}

TEST_F(GroupRowDragTest, pressAndMoveOnAnItemStartsTheStripsCopyDragOfIt)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "a real platform's drag would wait for the pointer";
    QWidget window;
    window.resize(1400, 400);
    auto row = makeRow(window);
    DCCollectionView* strip = row->contentsCollectionView();
    PCContentViewItem* item = row->contentItemAt(4);
    ASSERT_NE(item, nullptr);

    // The drag the strip starts is its child until it is done with; it is
    // still being made when it arrives, so it is told apart afterwards.
    struct DragWatch : QObject
    {
        QList<QPointer<QObject>> children;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ChildAdded)
                children.append(static_cast<QChildEvent*>(event)->child());
            return false;
        }
        QDrag* drag() const
        {
            for (const QPointer<QObject>& child : children)
                if (auto* started = qobject_cast<QDrag*>(child.data()))
                    return started;
            return nullptr;
        }
    } watch;
    strip->installEventFilter(&watch);

    QWidget* content = item->contentView();
    const QPoint press(80, 80);
    QTest::mousePress(content, Qt::LeftButton, {}, press);
    EXPECT_EQ(row->selectionIndexes(), (std::set<qint64>{4}));
    // A move shorter than the drag distance starts nothing.
    QMouseEvent small(QEvent::MouseMove, QPointF(press + QPoint(1, 0)), content->mapToGlobal(QPointF(press)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &small);
    EXPECT_EQ(watch.drag(), nullptr);
    EXPECT_EQ(row->selectionIndexes(), (std::set<qint64>{4}));

    const QPoint far = press + QPoint(QApplication::startDragDistance() + 10, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(far), content->mapToGlobal(QPointF(far)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &move);
    QDrag* drag = watch.drag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(drag->defaultAction(), Qt::CopyAction);
    ASSERT_NE(drag->mimeData(), nullptr);
    EXPECT_EQ(localFiles(*drag->mimeData()), QStringList{QStringLiteral("photo4.jpg")});
    EXPECT_FALSE(drag->pixmap().isNull());
    strip->removeEventFilter(&watch);
    QTest::mouseRelease(content, Qt::LeftButton, {}, far);
}

} // namespace
