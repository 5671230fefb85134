// The photo information pane: the shown file's fields from the library's
// record or the phone gallery's item, sizes in bytes, KB and MB, the phone
// layout without format and resolution rows, paths it cannot show sent back
// to this computer's gallery, and the crop controls over the pane.
#include "GalleryActionsFixture.h"

#include "DeviceMapMedia.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLViewFrame.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCMediaDatabase.h"
#include "QVDateFormateHelper.h"
#include "QVGalleryInfo.h"
#include "QVGalleryInfoViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVPhotoCropViewController.h"
#include "QVPhotoDetailViewController.h"
#include "QVVideoDetailViewController.h"

#include <QDateTime>
#include <QLabel>
#include <QTimeZone>

#include <thread>

namespace {

using queuetest::spinUntil;

const QDateTime kTaken(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc());

struct LibraryFile
{
    QString id;
    QString name;
    qint64 size;
    QString resolution;
    bool video = false;
};

void addLibraryFiles(const QList<LibraryFile>& files)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const LibraryFile& file : files) {
        PCMediaFields fields;
        fields.mediaID = file.id;
        fields.mediaName = file.name;
        fields.mediaPath = QStringLiteral("/pictures/") + file.name;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaClass =
            file.video ? QStringLiteral("object.item.videoItem") : QStringLiteral("object.item.imageItem.photo");
        fields.mediaType = file.video ? 0 : 2;
        fields.mediaSize = file.size;
        fields.mediaDate = kTaken;
        if (!file.resolution.isEmpty())
            fields.mediaRes = file.resolution;
        ASSERT_TRUE(store->insertNewObject(fields)) << file.id.toStdString();
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
}

QString dateText(const QDateTime& date)
{
    return QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(date);
}

// A photo detail page that can end a crop; it reaches back to the pane, as
// a page whose own end of the crop tidies the column would.
class CroppingDetailPage : public QVPhotoDetailViewController
{
    Q_OBJECT
public:
    CroppingDetailPage() : QVPhotoDetailViewController(nullptr, nullptr) {}
    QVGalleryInfoViewController* pane = nullptr;
    bool hasEditor = true;
    int cropEnds = 0;
    Q_INVOKABLE bool endCrop()
    {
        ++cropEnds;
        if (pane)
            pane->endCrop();
        return hasEditor;
    }
};

class galleryInfoPane : public GalleryActionsTest
{
protected:
    void SetUp() override
    {
        GalleryActionsTest::SetUp();
        ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->isStoreOpen());
        pane = OBLViewController::make<QVGalleryInfoViewController>();
        pane->view()->resize(274, 420);
    }

    void TearDown() override
    {
        pane.reset();
        OBLSingleton<QVGalleryPhoneViewDataManager>::reset();
        GalleryActionsTest::TearDown();
    }

    bool show(const QString& level1)
    {
        paths()->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,") + level1);
        return pane->setViewPath();
    }

    QStringList values() const
    {
        return {pane->nameLabel()->text(), pane->textCreate()->text(), pane->textFormat()->text(),
                pane->textResolution()->text(), pane->textSize()->text()};
    }

    QStringList toolTips() const
    {
        return {pane->nameLabel()->toolTip(), pane->textCreate()->toolTip(), pane->textFormat()->toolTip(),
                pane->textResolution()->toolTip(), pane->textSize()->toolTip()};
    }

    // A phone whose gallery holds these files, read by the phone gallery's
    // loader as on a mount.
    std::shared_ptr<ScriptedDevice> phoneWithGallery(const QList<std::pair<QString, quint64>>& files)
    {
        const auto device = connectPhone();
        const auto storage =
            std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/storage/emulated/0"), internalStorageKey);
        device->setStorages(storage, nullptr, storage, {storage});
        auto collection = std::make_shared<PCDeviceMediaCollection>();
        for (const auto& [path, size] : files) {
            auto media = DeviceMapMedia::initWithInfo(path, size,
                                                      QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));
            (*collection)[path.section(u'/', -1)][path] = media;
        }
        device->will(QStringLiteral("getMediaFileCollection"), QVariant::fromValue(PCMediaCollectionPtr(collection)));
        const auto loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        loader->reloadData();
        EXPECT_TRUE(spinUntil([&] { return loader->dataAvailable(); }));
        return device;
    }

    std::shared_ptr<QVGalleryInfoViewController> pane;
};

TEST_F(galleryInfoPane, aLibraryItemShowsItsNameDateFormatResolutionAndSize)
{
    addLibraryFiles({
        {QStringLiteral("P1023"), QStringLiteral("IMG_1.jpg"), 1023, {}},
        {QStringLiteral("P1024"), QStringLiteral("IMG_2.JPG"), 1024, QStringLiteral("640x480")},
        {QStringLiteral("P1048575"), QStringLiteral("burst.tar.png"), 1048575, QStringLiteral("4000x3000")},
        {QStringLiteral("P1048576"), QStringLiteral("noextension"), 1048576, QStringLiteral("1x1")},
        {QStringLiteral("V3G"), QStringLiteral("long.MP4"), 3000000000, QStringLiteral("1920x1080"), true},
    });
    const QString date = dateText(kTaken);
    ASSERT_FALSE(date.isEmpty());
    struct Case
    {
        const char* level1;
        QStringList shown; // name, date, format, resolution, size
    };
    const Case cases[] = {
        {"1,nil,4,A,512,P1023", {"IMG_1.jpg", date, "jpg", "", "1023 bytes"}},
        {"3,nil,512,P1024", {"IMG_2.JPG", date, "JPG", "640x480 px", "1 KB"}},
        {"1,nil,4,A,2048,P1048575", {"burst.tar.png", date, "png", "4000x3000 px", "1024 KB"}},
        {"32769,E,4096,P1048576", {"noextension", date, "", "1x1 px", "1 MB"}},
        {"1,nil,4,A,1024,V3G", {"long.MP4", date, "MP4", "1920x1080 px", "2861 MB"}},
        {"1,nil,2097152,V3G", {"long.MP4", date, "MP4", "1920x1080 px", "2861 MB"}},
        // No such record: empty fields and the size of nothing.
        {"1,nil,4,A,512,GONE", {"", "", "", "", "0 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level1);
        ASSERT_TRUE(show(QString::fromLatin1(c.level1)));
        EXPECT_FALSE(pane->isPhone());
        EXPECT_EQ(values(), c.shown);
        EXPECT_EQ(toolTips(), c.shown);
        ASSERT_TRUE(pane->galleryInfo());
        EXPECT_EQ(pane->galleryInfo()->size(), c.shown.last());
    }
    EXPECT_EQ(pane->labelSize()->text(), pane->labelSize()->toolTip());
    EXPECT_FALSE(pane->labelSize()->text().isEmpty());
}

TEST_F(galleryInfoPane, theFieldsFollowEachNewRecordAndTheDetailPagesFromAnyThread)
{
    addLibraryFiles({{QStringLiteral("A"), QStringLiteral("a.jpg"), 10, {}},
                     {QStringLiteral("B"), QStringLiteral("b.png"), 2048, {}}});
    ASSERT_TRUE(show(QStringLiteral("1,nil,4,A,512,A")));
    auto record = std::make_shared<QVGalleryInfo>();
    record->setName(QStringLiteral("set by hand"));
    pane->setGalleryInfo(record);
    EXPECT_EQ(values(), (QStringList{QStringLiteral("set by hand"), {}, {}, {}, {}}));

    std::thread page([] {
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
            QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL), QStringLiteral("B")));
    });
    page.join();
    ASSERT_TRUE(spinUntil([&] { return pane->nameLabel()->text() == QLatin1String("b.png"); }));
    EXPECT_EQ(pane->textSize()->text(), QStringLiteral("2 KB"));
    EXPECT_EQ(pane->textSize()->toolTip(), QStringLiteral("2 KB"));
}

TEST_F(galleryInfoPane, aPhoneItemHasNoFormatOrResolutionRowAndItsSizeSitsUnderTheDate)
{
    phoneWithGallery({{QStringLiteral("/storage/emulated/0/DCIM/Camera/IMG_9.JPG"), 1536}});
    const auto items = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchAllDeviceGallerys();
    ASSERT_TRUE(items && items->size() == 1);
    const QString uuid = items->first()->uuid();

    ASSERT_TRUE(show(QStringLiteral("2,nil,512,") + paths()->convertToViewPathValue(uuid)));
    EXPECT_TRUE(pane->isPhone());
    EXPECT_EQ(values(), (QStringList{items->first()->name(), dateText(QDateTime::fromSecsSinceEpoch(1700000000)),
                                     QStringLiteral("JPG"), {}, QStringLiteral("2 KB")}));
    for (QLabel* row : {pane->labelFormat(), pane->textFormat(), pane->labelResolution(), pane->textResolution()})
        EXPECT_TRUE(row->isHidden());
    // y-up frames: the size caption 32 below the date value, its value 22
    // below the caption.
    const QRectF date = OBLViewFrame::frame(pane->textCreate());
    EXPECT_EQ(OBLViewFrame::frame(pane->labelSize()).topLeft(), QPointF(date.x(), date.y() - 32));
    EXPECT_EQ(OBLViewFrame::frame(pane->textSize()).topLeft(), QPointF(date.x(), date.y() - 54));
    // ... which on screen is below the date, in that order.
    EXPECT_GT(pane->labelSize()->geometry().top(), pane->textCreate()->geometry().bottom());
    EXPECT_GT(pane->textSize()->geometry().top(), pane->labelSize()->geometry().bottom());

    // Unknown on the phone: nothing but the size of nothing.
    pane->updatePhoneGalleryID(QStringLiteral("/storage/emulated/0/none.jpg"));
    EXPECT_EQ(values(), (QStringList{{}, {}, {}, {}, QStringLiteral("0 bytes")}));

    // A library item brings the rows back, each caption 32 under the value
    // before it.
    pane->setIsPhone(false);
    const QLabel* rows[] = {pane->labelFormat(), pane->textFormat(), pane->labelResolution(),
                            pane->textResolution(), pane->labelSize(), pane->textSize()};
    const qreal offsets[] = {32, 54, 86, 108, 140, 162};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rows[i]->isHidden());
        EXPECT_EQ(OBLViewFrame::frame(rows[i]).topLeft(), QPointF(date.x(), date.y() - offsets[i]));
    }
}

TEST_F(galleryInfoPane, aPathThePaneCannotShowGoesBackToThisComputersGallery)
{
    struct Case
    {
        const char* level1;
        bool phone;
    };
    const Case cases[] = {
        {"1,nil,4,A", false},              // no item key at all
        {"2,nil,2048,/sdcard/b.jpg", true}, // a phone has no bursts here
        {"2,nil,512,/sdcard/a.jpg", false}, // a phone item without a phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level1);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (c.phone)
            connectPhone();
        const QString shown = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,") + QString::fromLatin1(c.level1);
        paths()->resetCurrentViewPath(shown, false);
        EXPECT_FALSE(pane->setViewPath());
        galleryactions::drainMainThread();
        EXPECT_EQ(paths()->level0Keys(), QStringList{QStringLiteral("4")});
        EXPECT_EQ(paths()->level1Keys(), QStringList{QStringLiteral("1")});
        EXPECT_EQ(paths()->level1Values(), QStringList{QStringLiteral("nil")});
        EXPECT_TRUE(paths()->undoVPAry().contains(shown)) << "recorded for undo";
    }
}

TEST_F(galleryInfoPane, aVanishedPhoneSendsOnlyAPhoneItemBack)
{
    phoneWithGallery({{QStringLiteral("/storage/emulated/0/DCIM/a.jpg"), 1}});
    const QString phoneItem = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,nil,512,/storage/emulated/0/DCIM/a.jpg");
    paths()->resetCurrentViewPath(phoneItem, false);
    ASSERT_TRUE(pane->setViewPath());
    pane->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    galleryactions::drainMainThread();
    EXPECT_EQ(paths()->level1Keys(), QStringList{QStringLiteral("1")});

    addLibraryFiles({{QStringLiteral("L"), QStringLiteral("l.jpg"), 1, {}}});
    const QString libraryItem = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,4,A,512,L");
    paths()->resetCurrentViewPath(libraryItem, false);
    ASSERT_TRUE(pane->setViewPath());
    pane->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    galleryactions::drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), libraryItem);
}

TEST_F(galleryInfoPane, theCropControlsCoverThePaneUntilTheCropEnds)
{
    QWidget* controls = pane->cropVC()->view();
    const auto covering = [&] {
        const QPoint middle = pane->view()->rect().center();
        QWidget* top = pane->view()->childAt(middle);
        return controls->parentWidget() == pane->view() && controls->geometry() == pane->view()->rect()
               && controls->isVisibleTo(pane->view()) && top && (top == controls || controls->isAncestorOf(top));
    };
    const auto page = OBLViewController::make<CroppingDetailPage>();
    page->pane = pane.get();
    media->setCenterVC(page);

    ASSERT_TRUE(pane->beginCrop());
    EXPECT_TRUE(covering());
    EXPECT_TRUE(pane->endCrop()) << "the page restored its controls";
    EXPECT_FALSE(controls->parentWidget());
    EXPECT_EQ(page->cropEnds, 1) << "told once, though it asked the pane again";

    // A page without an image editor: the controls go, the answer is NO.
    page->hasEditor = false;
    ASSERT_TRUE(pane->beginCrop());
    EXPECT_FALSE(pane->endCrop());
    EXPECT_FALSE(controls->parentWidget());

    // Another page in the centre hears nothing.
    media->setCenterVC(OBLViewController::make<QVVideoDetailViewController>());
    ASSERT_TRUE(pane->beginCrop());
    EXPECT_FALSE(pane->endCrop());
    EXPECT_FALSE(controls->parentWidget());

    // Leaving the detail page while cropping.
    media->setCenterVC(page);
    page->hasEditor = true;
    page->cropEnds = 0;
    ASSERT_TRUE(pane->beginCrop());
    pane->deactivate();
    EXPECT_FALSE(controls->parentWidget());
    EXPECT_EQ(page->cropEnds, 1);
}

TEST_F(galleryInfoPane, theNameIsDrawnInBlackAndTheValuesInGrey)
{
    addLibraryFiles({{QStringLiteral("W"), QStringLiteral("WMWMWM.jpg"), 1048576 * 88, QStringLiteral("4000x3000")}});
    ASSERT_TRUE(show(QStringLiteral("1,nil,4,A,512,W")));
    const QImage shot = pane->view()->grab().toImage();
    // The darkest pixel of a field is its text colour where a stroke covers
    // the pixel whole.
    const auto darkest = [&](const QLabel* field) {
        const QRect area = field->geometry().translated(field->parentWidget()->mapTo(pane->view(), QPoint()));
        int least = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                least = std::min(least, qGray(shot.pixel(x, y)));
        return least;
    };
    EXPECT_LT(darkest(pane->nameLabel()), 40);
    for (const QLabel* value : {pane->textCreate(), pane->textFormat(), pane->textResolution(), pane->textSize()}) {
        SCOPED_TRACE(value->text().toStdString());
        EXPECT_NEAR(darkest(value), 168, 12);
    }
    EXPECT_LT(darkest(pane->labelSize()), 40) << "captions are drawn as the name";
}

} // namespace

#include "GalleryInfoPaneTest.moc"
