// The phone gallery page on the folder phone: four headers and rows by
// name, the search, the header sort, the busy overlay while a phone task is
// queued, a photo's double click and its detail page's walk, a confirmed
// delete that removes the file and reloads, a dropped folder walked off the
// main thread, a drag out that stages the files and a move into a new phone
// album.
#include "PhoneGalleryPageFixture.h"

#include "DragOp.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLTestGate.h"
#include "PCDeviceMedia.h"
#include "PCHoverButton.h"
#include "PCTableHeaderView.h"
#include "PhoneVCOp.h"
#include "QVGalleryPasteboard.h"
#include "QVMediaSelectionCenter.h"
#include "QVPhonePhotoDetailViewController.h"
#include "QVTableHeaderCell.h"
#include "QVTableViewController.h"

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

using namespace phonegallerytest;

const QString kClip = QStringLiteral("clip.mp4");
const QString kHoliday = QStringLiteral("Holiday.png");
const QString kImg = QStringLiteral("IMG_0001.jpg");

// A phone task that waits at its gate behind the queue's blocker.
class HeldPhoneTask : public QVOBLTask
{
public:
    HeldPhoneTask() : QVOBLTask(TaskTypeSendToPhone) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

class phoneGalleryPage : public PhoneGalleryPageTest
{
protected:
    // A file dropped from the file manager onto the table.
    bool dropOnTable(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget* viewport = page->tableView()->viewport();
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
};

TEST_F(phoneGalleryPage, listsThePhoneItemsByNameUnderFourHeadersAndSearchesTheirNames)
{
    openPage(QStringLiteral("2,nil"), 3);
    EXPECT_EQ(rowNames(), (QStringList{kClip, kHoliday, kImg}));
    auto* header = dynamic_cast<PCTableHeaderView*>(page->tableView()->horizontalHeader());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->count(), 4);
    EXPECT_EQ(header->height(), 37);
    // The first row is selected once the rows are in, and the shared
    // selection holds its phone path.
    ASSERT_TRUE(spinUntil([&] { return selectedRows() == QList<int>{0}; }));
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    EXPECT_EQ(center->selectedMediaType(), QVMediaSelectionCenter::TypePhoneMedia);
    EXPECT_EQ(center->getSelection(), (QVariantList{QVariantMap{{QStringLiteral("PC_Media_Path"), galleryPath(kClip)}}}));
    const auto model = page->tableView()->model();
    EXPECT_EQ(model->data(model->index(rowOf(kImg), 1)).toString(), kImg);
    EXPECT_FALSE(model->data(model->index(rowOf(kImg), 2)).toString().isEmpty());

    // The header sorts by its one column: size.
    header->setSortIndicator(2, Qt::AscendingOrder);
    EXPECT_EQ(rowNames(), (QStringList{kHoliday, kClip, kImg}));
    header->setSortIndicator(1, Qt::AscendingOrder);

    const struct
    {
        const char* search; // nullptr: cancelled
        QStringList shown;
    } cases[] = {{"img", {kImg}}, {"DAY", {kHoliday}}, {"zzz", {}}, {nullptr, {kClip, kHoliday, kImg}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search ? c.search : "cancelled");
        if (c.search)
            page->search(QString::fromLatin1(c.search));
        else
            page->cancelSearch();
        EXPECT_EQ(rowNames(), c.shown);
        EXPECT_EQ(rowCount(), c.shown.size());
        EXPECT_EQ(page->isEmptyViewShown(), c.shown.isEmpty());
        if (c.shown.isEmpty()) {
            EXPECT_EQ(page->emptyViewField()->text(), text("SEARCH_CONTENT_WARN"));
        }
    }
}

TEST_F(phoneGalleryPage, theBusyOverlayCoversTheTableWhileAPhoneTaskIsQueued)
{
    auto task = std::make_shared<HeldPhoneTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
    ASSERT_TRUE(QVOBLTask::hasPhoneOp());
    openPage(QStringLiteral("2,nil"), 3);
    EXPECT_TRUE(page->isLoadingViewShown());
    EXPECT_FALSE(page->isEmptyViewShown());
    EXPECT_TRUE(page->tableView()->isHidden());
    EXPECT_TRUE(selectedRows().isEmpty());
    // The empty view is wanted too: the busy one still wins.
    page->showEmptyView(true, text("NoData_Gallery_Files"));
    EXPECT_TRUE(page->isLoadingViewShown());
    EXPECT_FALSE(page->isEmptyViewShown());
    page->showEmptyView(false, QString());

    blocker->open();
    task->gate.open();
    ASSERT_TRUE(waitForQueue());
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PROGRESS_FINISHED));
    ASSERT_TRUE(spinUntil([&] { return !page->isLoadingViewShown() && selectedRows() == QList<int>{0}; }));
    EXPECT_FALSE(page->tableView()->isHidden());
}

TEST_F(phoneGalleryPage, aPhotosDoubleClickOpensItsDetailPageWhichWrapsThroughThePhotos)
{
    openPage(QStringLiteral("2,nil"), 3);
    auto* table = page->tableView();
    table->setCurrentIndex(table->model()->index(rowOf(kImg), 1));
    page->tableVC()->doubleClickRow(rowOf(kImg));
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    ASSERT_TRUE(spinUntil([&] { return paths->level1Keys() == QStringList{QStringLiteral("2"), QStringLiteral("512")}; }));
    EXPECT_EQ(paths->level1Values().value(1), galleryPath(kImg));

    QStringList shownInPane;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL), [&](const OBLNotification& n) {
            if (const auto* uuid = std::any_cast<QString>(&n.object()))
                shownInPane.append(*uuid);
        });
    // The photos only, in the table's order: Holiday.png, IMG_0001.jpg.
    auto detail = OBLViewController::make<QVPhonePhotoDetailViewController>(page->phoneViewDataSource(),
                                                                           galleryPath(kImg));
    detail->view()->resize(600, 400);
    detail->view()->show();
    ASSERT_TRUE(detail->setViewPath());
    ASSERT_TRUE(spinUntil([&] { return detail->nameLabel()->text() == QStringLiteral("2/2"); }));
    EXPECT_EQ(detail->mediaContentAry().size(), 2);
    EXPECT_TRUE(detail->prevBtn()->isVisible());
    EXPECT_TRUE(detail->nextBtn()->isVisible());
    const struct
    {
        bool next;
        const char* position;
        QString shown;
    } steps[] = {{true, "1/2", kHoliday}, {true, "2/2", kImg}, {false, "1/2", kHoliday}, {false, "2/2", kImg}};
    for (const auto& step : steps) {
        step.next ? detail->tapNext() : detail->tapPrev();
        EXPECT_EQ(detail->nameLabel()->text(), QString::fromLatin1(step.position));
        EXPECT_EQ(detail->mediaContent()->name(), step.shown);
    }
    EXPECT_EQ(shownInPane, (QStringList{galleryPath(kHoliday), galleryPath(kImg), galleryPath(kHoliday), galleryPath(kImg)}));
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    // The shared selection is the shown photo.
    EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection(),
              (QVariantList{QVariantMap{{QStringLiteral("PC_Media_Path"), galleryPath(kImg)}}}));

    // One photo listed: no buttons.
    page->search(QStringLiteral("img"));
    auto single = OBLViewController::make<QVPhonePhotoDetailViewController>(page->phoneViewDataSource(),
                                                                           galleryPath(kImg));
    single->view()->show();
    ASSERT_TRUE(spinUntil([&] { return single->nameLabel()->text() == QStringLiteral("1/1"); }));
    OBLMainThread::runPending();
    EXPECT_FALSE(single->prevBtn()->isVisible());
    EXPECT_FALSE(single->nextBtn()->isVisible());
    detail->viewCtrlWillDisappear();
    single->viewCtrlWillDisappear();
}

// Deleting the last of two photos shows the other, now 1/1; deleting that
// one too goes back to the phone gallery page. Each delete queues the
// phone-page removal of the shown photo alone.
TEST_F(phoneGalleryPage, theDetailPagesDeleteStepsBackAndLeavesWithTheLastPhoto)
{
    openPage(QStringLiteral("2,nil"), 3);
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,nil,512,") + galleryPath(kImg));
    auto detail = OBLViewController::make<QVPhonePhotoDetailViewController>(page->phoneViewDataSource(),
                                                                           galleryPath(kImg));
    detail->view()->show();
    ASSERT_TRUE(spinUntil([&] { return detail->nameLabel()->text() == QStringLiteral("2/2"); }));
    presenter->answer(text("DELETE_FILE_FROM_PHONE"), 1);
    detail->doAction(0);
    EXPECT_EQ(detail->nameLabel()->text(), QStringLiteral("1/1"));
    EXPECT_EQ(detail->mediaContent()->name(), kHoliday);
    ASSERT_EQ(queued<PhoneVCOp>().size(), 1);
    EXPECT_EQ(queued<PhoneVCOp>().first()->dicParam().value(QStringLiteral("data")).toList(),
              (QVariantList{QVariantMap{{QStringLiteral("PC_Media_Path"), galleryPath(kImg)}}}));

    presenter->answer(text("DELETE_FILE_FROM_PHONE"), 1);
    detail->doAction(0);
    ASSERT_TRUE(spinUntil([&] { return paths->level1Keys() == QStringList{QStringLiteral("2")}; }));
    EXPECT_EQ(queued<PhoneVCOp>().size(), 2);
    detail->viewCtrlWillDisappear();
}

TEST_F(phoneGalleryPage, aConfirmedDeleteRemovesTheFileFromThePhoneAndTheLoaderReloads)
{
    openPage(QStringLiteral("2,nil"), 3);
    const struct
    {
        QList<int> rows;
        const char* title;
        const char* message;
    } cancelled[] = {{{0}, "DIALOGTITLE_DELETEITEM", "DELETE_FILE_FROM_PHONE"},
                     {{0, 1}, "DIALOGTITLE_DELETEITEMS", "DELETE_FILES_FROM_PHONE"}};
    for (const auto& c : cancelled) {
        SCOPED_TRACE(c.message);
        freshPresenter();
        presenter->answer(text(c.message), 0);
        selectRows(c.rows);
        page->removeInGalleryPhone();
        EXPECT_EQ(boxes(), QStringList{box(c.title, c.message)});
        EXPECT_TRUE(queued<PhoneVCOp>().isEmpty());
    }

    selectRows({rowOf(kImg)});
    presenter->answer(text("DELETE_FILE_FROM_PHONE"), 1);
    page->doAction(0);
    ASSERT_TRUE(spinUntil([&] { return queued<PhoneVCOp>().size() == 1; }));
    EXPECT_EQ(queued<PhoneVCOp>().first()->_PhoneVcOpType(), PhoneVCOp::GalleryPage);
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(galleryPath(kImg))));

    listPhoneFiles({}, galleryPath(kImg));
    blocker->open();
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(spinUntil([&] { return rowNames() == QStringList{kClip, kHoliday} && rowCount() == 2; }));
    EXPECT_FALSE(QFileInfo::exists(device->hostPathOf(galleryPath(kImg))));
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(galleryPath(kHoliday))));
}

// Pictures three levels deep, a link back to the dropped folder and a text
// file: the walk runs while the main loop keeps turning, then exactly the
// pictures go to the phone.
TEST_F(phoneGalleryPage, aDroppedFolderSendsOnlyItsMediaWhileTheMainLoopTurns)
{
    openPage(QStringLiteral("2,nil"), 3);
    const QString drop = homePath() + QStringLiteral("/drop");
    const QString deep = drop + QStringLiteral("/one/two/three");
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& file : {deep + QStringLiteral("/deep.jpg"), drop + QStringLiteral("/top.png"),
                                drop + QStringLiteral("/notes.txt")})
        writeFile(QFileInfo(file).path(), QFileInfo(file).fileName(), 10);
    ASSERT_TRUE(QFile::link(drop, drop + QStringLiteral("/one/loop")));

    const auto walker = QVFolderWalker::sharedQVFolderWalker();
    const auto hold = std::make_shared<OBLTestGate>();
    walker->walkInBackground({drop + QStringLiteral("/top.png")}, [hold](const QFileInfo&) {
        hold->pass();
        return false;
    }, {});
    hold->waitEntered();
    ASSERT_TRUE(dropOnTable({drop}));
    bool turned = false;
    OBLMainThread::async([&turned] { turned = true; });
    ASSERT_TRUE(spinUntil([&] { return turned; }));
    EXPECT_TRUE(queued<DragOp>().isEmpty());

    hold->open();
    walker->waitForWalks();
    ASSERT_TRUE(spinUntil([&] { return !queued<DragOp>().isEmpty(); }, 5000));
    const auto drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    QStringList sent;
    for (const PCDeviceMediaPtr& media :
         drags.first()->dicParam().value(DragOpKey::HostMedias).value<QList<PCDeviceMediaPtr>>())
        sent.append(media->hostMediaPath());
    EXPECT_EQ(sent, (QStringList{deep + QStringLiteral("/deep.jpg"), drop + QStringLiteral("/top.png")}));
    drags.first()->cancel();
}

// A drag of two rows stages their files under their phone names, beside
// the phone items' own payload.
TEST_F(phoneGalleryPage, aDragOutStagesThePhoneFiles)
{
    blocker->open();
    ASSERT_TRUE(waitForQueue());
    openPage(QStringLiteral("2,nil"), 3);
    const auto boxesBefore = presenter->requests().size();
    auto data = page->tableVC()->dragDataOfRows({0, 1});
    ASSERT_TRUE(data);
    EXPECT_EQ(presenter->requests().size(), boxesBefore) << "a drag's staging copy reports nothing";
    EXPECT_EQ(QVGalleryPasteboard::recordsOnPasteboard(*data, QVGalleryPasteboard::deviceGalleryFilesType).size(), 2);
    QStringList names;
    QList<qint64> sizes;
    for (const QUrl& url : data->urls()) {
        const QFileInfo staged(url.toLocalFile());
        names.append(staged.fileName());
        sizes.append(staged.size());
    }
    EXPECT_EQ(names, (QStringList{kClip, kHoliday}));
    EXPECT_EQ(sizes, (QList<qint64>{200, 100}));
}

// "Move to album", "New album", a typed name: the file moves on the phone.
TEST_F(phoneGalleryPage, movingToANewPhoneAlbumMovesTheFilesOnThePhone)
{
    openPage(QStringLiteral("2,nil"), 3);
    selectRows({rowOf(kImg)});
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), [](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(QStringLiteral("Trip"));
        ok->click();
        return window.result();
    });
    QString moved = text("MOVEALBUM_RESULT");
    presenter->answer(moved.replace(QStringLiteral("[NUMBER]"), QStringLiteral("1")).replace(QStringLiteral("[NAME]"), QStringLiteral("Trip")), 1);
    std::unique_ptr<QMenu> menu(page->phoneViewUILogic()->albumMenu(nullptr));
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* create = menu->actions().first();
    EXPECT_EQ(create->property("tag").toInt(), 1000);
    create->trigger();
    ASSERT_EQ(queued<DragOp>().size(), 1);
    EXPECT_EQ(queued<DragOp>().first()->dragType(), DragOp::KindNewAlbumDutToDut);

    blocker->open();
    ASSERT_TRUE(waitForQueue());
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/Pictures/Trip/") + kImg));
    EXPECT_FALSE(QFileInfo::exists(device->hostPathOf(galleryPath(kImg))));
}

} // namespace
