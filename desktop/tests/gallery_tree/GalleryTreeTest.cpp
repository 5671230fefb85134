// The gallery tree in the left column offscreen, with the real view-path
// manager, album folders and a library in a temporary home, and a scripted
// phone listed with the device manager: rows, the view path both ways, the
// add rows following the selection, the phone rows across mount and vanish,
// refreshes while another area shows, and drops on rows through constructed
// drag events (what they queue is read off the task queue held at a gate).
#include "DCLogCapture.h"
#include "DeviceMapMedia.h"
#include "DragOp.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "MediaOp.h"
#include "OBLEvent.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLTestGate.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCSyncDevice.h"
#include "QVAlbumContent.h"
#include "QVGalleryPasteboard.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVMainViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVNaviBackViewController.h"
#include "QVNaviGalleryController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVOutlineView.h"
#include "QVPhoneViewGalleryContent.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

QT_BEGIN_NAMESPACE
// Failures name paths as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class TreeMainViewController : public QVMainViewController
{
public:
    std::shared_ptr<QVNaviBackViewController> navigation;
    bool setViewPath() override { return navigation->setViewPath(); }
};

bool spinUntil(const std::function<bool()>& condition)
{
    return obltest::spinUntil(condition, 120000);
}

// Runs what was queued on the main thread before this call, and what that
// queued in turn.
void drainMainThread()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        OBLMainThread::async([&reached] { reached = true; });
        EXPECT_TRUE(spinUntil([&reached] { return reached; }));
    }
}

QString tr(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The name dialog, answered by typing a name and pressing OK.
OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result();
    };
}

const QString kPhoneUUID = QStringLiteral("TREE-PHONE");
const QString kMount = QStringLiteral("/storage/emulated/0");
const QString kLibraryCamera = QStringLiteral("NAVI_NODEID_CAMERASHOTS") + kPhoneUUID;
const QString kPhoneCamera = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString kParty = kMount + QStringLiteral("/Pictures/Party");
// A value as the view path writes it.
QString inPath(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

const QString galleryMac = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil");
const QString musicMac = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil");

} // namespace

class GalleryTreeTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        makeLibrary();
        mainView = OBLViewController::make<TreeMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        navigation = OBLViewController::make<QVNaviBackViewController>();
        mainView->navigation = navigation;
        // Loading the column builds the album data.
        navigation->view()->resize(274, 700);
        navigation->view()->show();
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        navigation->view()->hide();
        QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->waitForLoads();
        OBLHomeTest::TearDown();
    }

    // The phone's copied camera folder (as a library album), and two other
    // library albums.
    void makeLibrary()
    {
        PCSyncDevice record;
        record.setDeviceUUID(kPhoneUUID);
        record.setDeviceFirstName(QStringLiteral("Tree phone"));
        record.setDevicePhone_MP(kMount);
        ASSERT_TRUE(PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(kPhoneUUID)->insertDeviceSyncTable(record));
        cameraFolder = QVNaviGalleryDataManager::deviceFolder(kPhoneUUID) + QStringLiteral("/GALLERY") + kMount
                       + QStringLiteral("/DCIM");
        albumWithPicture(QStringLiteral("ALB-CAMERA"), QStringLiteral("Camera"), cameraFolder + QStringLiteral("/Camera"));
        albumWithPicture(QStringLiteral("ALB-TRIPS"), QStringLiteral("Trips"), homePath() + QStringLiteral("/Albums/Trips"));
        albumWithPicture(QStringLiteral("ALB-ZOO"), QStringLiteral("zoo"), homePath() + QStringLiteral("/Albums/Zoo"));
    }
    static void albumWithPicture(const QString& id, const QString& name, const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(path));
        QFile picture(path + QStringLiteral("/p.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, id, 0, path));
    }

    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }
    bool go(const QString& path)
    {
        paths()->initCurrentViewPath(path);
        return navigation->setViewPath();
    }
    QVNaviGalleryController* tree() const { return navigation->galleryController().get(); }

    // A phone with a camera item and a party album, listed and available.
    void connectPhone(bool available = true)
    {
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(kPhoneUUID, QStringLiteral("T1"), QStringLiteral("Tree phone"));
        const auto storage = std::make_shared<PCDeviceStorageInfo>(kMount, internalStorageKey);
        device->setStorages(storage, nullptr, storage, {storage});
        device->setDeviceAvailable(available);
        auto collection = std::make_shared<PCDeviceMediaCollection>();
        for (const QString& path : {kMount + QStringLiteral("/DCIM/Camera/IMG_1.jpg"), kParty + QStringLiteral("/a.jpg"),
                                    kParty + QStringLiteral("/b.jpg")}) {
            auto media = DeviceMapMedia::initWithInfo(path, 10, QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));
            (*collection)[QFileInfo(path).fileName()][path] = media;
        }
        device->will(QStringLiteral("getMediaFileCollection"), QVariant::fromValue(PCMediaCollectionPtr(collection)));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Tree phone"));
        phone->setDeviceFirstName(QStringLiteral("Tree phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void mount()
    {
        navigation->notifyDeviceMounted(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED)));
    }
    void vanish()
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        navigation->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    }
    // Mounted, and listed once the phone gallery has loaded.
    void mountAndLoad()
    {
        mount();
        ASSERT_TRUE(spinUntil([this] { return nodeWithId(kParty) != nullptr; }));
    }

    // The shown rows' titles, every row expanded.
    QStringList titles()
    {
        expandAll(tree()->rootNode());
        QStringList shown;
        for (int row = 0; tree()->itemAtRow(row); ++row)
            shown.append(tree()->itemAtRow(row)->nodeTitle());
        return shown;
    }
    void expandAll(const QVOutlineBaseNodePtr& node)
    {
        for (const QVOutlineBaseNodePtr& child : node->children()) {
            if (child->children().isEmpty())
                continue;
            if (!tree()->isItemExpanded(child.get()))
                tree()->outlineView()->expand(tree()->outlineView()->indexOfRow(tree()->rowForItem(child.get())));
            expandAll(child);
        }
    }
    QVOutlineBaseNodePtr nodeWithId(const QString& id) const
    {
        const QVOutlineBaseNodeList found = tree()->rootNode()->nodesWithKey(QStringLiteral("nodeId"), id);
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint centreOf(const QString& id)
    {
        titles();
        const QVOutlineBaseNodePtr node = nodeWithId(id);
        EXPECT_TRUE(node) << id.toStdString();
        QVOutlineView* outline = tree()->outlineView();
        return node ? outline->visualRect(outline->indexOfRow(tree()->rowForItem(node.get()))).center() : QPoint();
    }
    // On the row's start: right of its title is its disclosure triangle.
    void click(const QString& id)
    {
        titles();
        const QVOutlineBaseNodePtr node = nodeWithId(id);
        ASSERT_TRUE(node) << id.toStdString();
        QVOutlineView* outline = tree()->outlineView();
        const QRect row = outline->visualRect(outline->indexOfRow(tree()->rowForItem(node.get())));
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 4, row.center().y()));
    }
    QString selectedId()
    {
        const QVOutlineBaseNodePtr node = tree()->itemAtRow(tree()->selectedRow());
        return node ? node->nodeId() : QString();
    }
    static void select(const QVariantList& items, bool isGroup, qint64 type)
    {
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
            center.setSelectionAry(items);
            center.setIsGroup(isGroup);
            center.setSelectedMediaType(type);
            center.setIsMediaSelected(!items.isEmpty());
        });
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<TreeMainViewController> mainView;
    std::shared_ptr<QVNaviBackViewController> navigation;
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
    QString cameraFolder;
};

TEST_F(GalleryTreeTest, rowsAndViewPathsBothWays)
{
    connectPhone();
    ASSERT_TRUE(go(galleryMac));
    ASSERT_EQ(navigation->activeController(), tree());
    mountAndLoad();
    const QString add = tr("Add_New_Gallery_Album");
    EXPECT_EQ(titles(), (QStringList{tr("This_Computer"), add, QStringLiteral("Tree phone"), tr("Camera_Shots"),
                                     QStringLiteral("Trips"), QStringLiteral("zoo"), QStringLiteral("Tree phone"), add,
                                     tr("Camera_Shots"), QStringLiteral("Party"), tr("Gallery_Settings"),
                                     tr("Settings_Display"), tr("DEVICE_SYNC")}));
    EXPECT_EQ(nodeWithId(kLibraryCamera)->nodePath(), cameraFolder);
    EXPECT_EQ(nodeWithId(kParty)->nodePath(), kParty);

    // Row -> path, clicked.
    paths()->setGroupByForGallery(QStringLiteral("GroupBy_Month"));
    const QString l1 = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,");
    const QString mac = QStringLiteral("1,NAVI_NODEID_GALLERY_MAC");
    struct RowCase
    {
        QString id;
        QString path;
    };
    const RowCase rows[] = {
        {QStringLiteral("ALB-TRIPS"), l1 + mac + QStringLiteral(",4,ALB-TRIPS")},
        {kPhoneUUID, l1 + mac + QStringLiteral(",2,") + kPhoneUUID},
        {kLibraryCamera, l1 + mac + QStringLiteral(",2,") + kPhoneUUID + QStringLiteral(",4,") + kLibraryCamera},
        {NAVI_NODEID_GALLERY_PHONE, l1 + QStringLiteral("2,NAVI_NODEID_GALLERY_PHONE")},
        {kParty, l1 + QStringLiteral("2,NAVI_NODEID_GALLERY_PHONE,4,") + inPath(kParty)},
        {NAVI_NODEID_GALLERY_DISPLAY, l1 + QStringLiteral("32,nil")},
        {NAVI_NODEID_GALLERY_SYNC, l1 + QStringLiteral("64,nil")},
        // An album chose the albums category: this computer reopens it.
        {NAVI_NODEID_GALLERY_MAC, l1 + mac + QStringLiteral(",QVVP_L2,64,Category_GalleryAlbum,256,GroupBy_Month")},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.id.toStdString());
        click(c.id);
        ASSERT_TRUE(spinUntil([&] { return paths()->currentViewPath() == c.path; }))
            << paths()->currentViewPath().toStdString();
    }
    // An add row does not navigate.
    click(NAVI_NODEID_MAC_ADD_NEW_ALBUM);
    drainMainThread();
    EXPECT_EQ(paths()->currentViewPath().toStdString(), rows[std::size(rows) - 1].path.toStdString());

    // Path -> row, falling back to this computer or failing in place.
    struct PathCase
    {
        const char* name;
        QString path;
        std::function<void()> before;
        QString selected;    // the row shown (none: not checked)
        QString after;       // the path afterwards (none: unchanged)
        const char* failure; // the logged failure, if any
    };
    const auto noop = [] {};
    const QString fallback = galleryMac + QStringLiteral(",QVVP_L2,64,Category_GalleryAlbum,256,GroupBy_Month");
    const PathCase cases[] = {
        {"a library album", l1 + QStringLiteral("1,nil,4,ALB-ZOO"), noop, QStringLiteral("ALB-ZOO"), {}, nullptr},
        {"a phone's group", l1 + QStringLiteral("1,nil,2,") + kPhoneUUID, noop, kPhoneUUID, {}, nullptr},
        {"a phone's camera shots", l1 + QStringLiteral("1,nil,2,") + kPhoneUUID + QStringLiteral(",4,") + kLibraryCamera,
         noop, kLibraryCamera, {}, nullptr},
        {"a phone album", l1 + QStringLiteral("2,nil,4,") + inPath(kParty), noop, kParty, {}, nullptr},
        {"the phone", l1 + QStringLiteral("2,nil"), noop, NAVI_NODEID_GALLERY_PHONE, {}, nullptr},
        {"the sync settings", l1 + QStringLiteral("64,nil"), noop, NAVI_NODEID_GALLERY_SYNC, {}, nullptr},
        {"a deleted library album", l1 + QStringLiteral("1,nil,4,GONE"), noop, NAVI_NODEID_GALLERY_MAC, fallback, nullptr},
        {"an unknown phone's group", l1 + QStringLiteral("1,nil,2,GONE"), noop, NAVI_NODEID_GALLERY_MAC, fallback, nullptr},
        {"an unknown phone's album", l1 + QStringLiteral("1,nil,2,") + kPhoneUUID + QStringLiteral(",4,GONE"), noop,
         NAVI_NODEID_GALLERY_MAC, fallback, nullptr},
        {"a deleted phone album", l1 + QStringLiteral("2,nil,4,") + inPath(QStringLiteral("/gone")), noop, NAVI_NODEID_GALLERY_MAC, fallback, nullptr},
        {"a code of no row", l1 + QStringLiteral("33,nil"), noop, {}, {}, "navi view: should not here"},
        {"the display row gone", l1 + QStringLiteral("32,nil"),
         [this] {
             nodeWithId(NAVI_NODEID_GALLERY_SETTINGS)->removeObject(nodeWithId(NAVI_NODEID_GALLERY_DISPLAY).get());
             tree()->reloadOutline();
         },
         {}, {}, "navi view: display node not found"},
        {"the sync row without a phone", l1 + QStringLiteral("64,nil"), [this] { vanish(); }, NAVI_NODEID_GALLERY_MAC,
         fallback, nullptr},
        {"the phone without a phone", l1 + QStringLiteral("2,nil"), noop, NAVI_NODEID_GALLERY_MAC, fallback, nullptr},
        {"this computer gone", galleryMac,
         [this] {
             tree()->rootNode()->removeObject(nodeWithId(NAVI_NODEID_GALLERY_MAC).get());
             tree()->reloadOutline();
         },
         {}, {}, "navi view: mac node not found"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        drainMainThread();
        DCLogCapture log;
        const bool found = go(c.path);
        drainMainThread();
        EXPECT_EQ(found, c.after.isNull() && !c.failure);
        EXPECT_EQ(paths()->currentViewPath().toStdString(), (c.after.isNull() ? c.path : c.after).toStdString());
        if (!c.selected.isNull()) {
            EXPECT_EQ(selectedId().toStdString(), c.selected.toStdString());
        }
        if (c.failure) {
            const QStringList lines = log.lines();
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&c](const QString& line) {
                return line.contains(QString::fromLatin1(c.failure));
            })) << lines.join(u'\n').toStdString();
        }
    }
}

TEST_F(GalleryTreeTest, withoutACategoryThisComputerHasNoSecondLevel)
{
    ASSERT_TRUE(go(galleryMac + QStringLiteral(",4,ALB-ZOO")));
    paths()->setCategoryForGallery({});
    click(NAVI_NODEID_GALLERY_MAC);
    EXPECT_TRUE(spinUntil([] { return paths()->currentViewPath() == QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NAVI_NODEID_GALLERY_MAC"); }))
        << paths()->currentViewPath().toStdString();
}

TEST_F(GalleryTreeTest, addRowsFollowTheSelectionOnlyWhileTheGalleryShows)
{
    connectPhone();
    ASSERT_TRUE(go(galleryMac));
    mountAndLoad();
    const auto addRows = [this] {
        return std::pair{nodeWithId(NAVI_NODEID_MAC_ADD_NEW_ALBUM)->isDisable(),
                         nodeWithId(NAVI_NODEID_PHONE_ADD_NEW_ALBUM)->isDisable()};
    };
    EXPECT_EQ(addRows(), std::pair(true, true));
    // Nothing selected: a click on a disabled add row asks nothing.
    click(NAVI_NODEID_MAC_ADD_NEW_ALBUM);
    drainMainThread();
    EXPECT_TRUE(presenter->requests().empty());

    // Selected on another thread: enabled once the main thread has it.
    const QVariantList photo{QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("P1")}}};
    std::thread selector([&] { select(photo, false, 1); });
    selector.join();
    drainMainThread();
    EXPECT_EQ(addRows(), std::pair(false, false));
    select({}, false, 1);
    drainMainThread();
    EXPECT_EQ(addRows(), std::pair(true, true));

    // Another area shows: the selection leaves the rows as they are.
    ASSERT_TRUE(go(musicMac));
    select(photo, false, 1);
    drainMainThread();
    EXPECT_EQ(addRows(), std::pair(true, true));
}

class GalleryTreeDropTest : public GalleryTreeTest
{
protected:
    void SetUp() override
    {
        GalleryTreeTest::SetUp();
        connectPhone();
        ASSERT_TRUE(go(galleryMac));
        mountAndLoad();
        queue = OBLTaskQueue::sharedOBLTaskQueue();
        gate = std::make_shared<OBLTestGate>();
        queue->addOperation(std::make_shared<OBLOperation>([gate = gate] { gate->pass(); }));
        gate->waitEntered();
        createdAlbums = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), [this](const OBLNotification& notification) {
                created.append(std::any_cast<QString>(notification.object()));
            });
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(createdAlbums);
        // What a case queued is only read: it never runs.
        for (const auto& queued : queue->operations())
            queued->cancel();
        gate->open();
        queue->waitUntilAllOperationsAreFinished();
        GalleryTreeTest::TearDown();
    }

    template<class T>
    QList<std::shared_ptr<T>> queued() const
    {
        QList<std::shared_ptr<T>> found;
        for (const auto& operation : queue->operations()) {
            if (auto typed = std::dynamic_pointer_cast<T>(operation); typed && !typed->isCancelled())
                found.append(typed);
        }
        return found;
    }
    // A drag over a row as the application delivers it: enter, then move;
    // the operation the row answers (IgnoreAction: refused).
    Qt::DropAction enterAndMove(const QMimeData& data, const QString& id)
    {
        QWidget* viewport = tree()->outlineView()->viewport();
        const QPoint at = centreOf(id);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction hover(const QMimeData& data, const QString& id)
    {
        const Qt::DropAction answer = enterAndMove(data, id);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(tree()->outlineView()->viewport(), &leave);
        return answer;
    }
    Qt::DropAction drop(const QMimeData& data, const QString& id)
    {
        enterAndMove(data, id);
        QDropEvent event(centreOf(id), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree()->outlineView()->viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }

    // An album entry as the albums grid drags it, from its album.
    static std::unique_ptr<QMimeData> albumEntryFrom(const QString& albumID)
    {
        QVAlbumContent entry;
        entry.setUuids({albumID});
        entry.setName(albumID);
        auto data = std::make_unique<QMimeData>();
        QVGalleryPasteboard::writeRecords(*data, QVGalleryPasteboard::galleryAlbumGroupType, {entry.encodeWithCoder()},
                                          albumID);
        return data;
    }
    static std::unique_ptr<QMimeData> phoneItems(const QStringList& phonePaths)
    {
        QList<QByteArray> entries;
        for (const QString& path : phonePaths) {
            QVPhoneViewGalleryContent item;
            item.setPath(path);
            item.setName(QFileInfo(path).fileName());
            entries.append(item.archive());
        }
        auto data = std::make_unique<QMimeData>();
        QVGalleryPasteboard::writeRecords(*data, QVGalleryPasteboard::deviceGalleryFilesType, entries);
        return data;
    }

    std::shared_ptr<OBLTaskQueue> queue;
    std::shared_ptr<OBLTestGate> gate;
    OBLNotificationCenter::ObserverId createdAlbums = 0;
    QStringList created;
};

TEST_F(GalleryTreeDropTest, rowsAnswerDragsByKindAndSource)
{
    const auto fromTrips = albumEntryFrom(QStringLiteral("ALB-TRIPS"));
    const auto partyItems = phoneItems({kParty + QStringLiteral("/a.jpg"), kParty + QStringLiteral("/b.jpg")});
    // Another program's payload: the same form and records under a mark of
    // its own.
    auto foreign = std::make_unique<QMimeData>();
    {
        QVAlbumContent entry;
        entry.setUuids({QStringLiteral("ALB-TRIPS")});
        QByteArray archive;
        QDataStream stream(&archive, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << quint8(1) << QUuid::createUuid().toRfc4122() << QList<QByteArray>{entry.encodeWithCoder()};
        foreign->setData(QVGalleryPasteboard::mimeFormat(QVGalleryPasteboard::galleryAlbumGroupType), archive);
    }
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile(homePath())});
    struct Case
    {
        const char* name;
        const QMimeData* data;
        QString row;
        Qt::DropAction answer;
    };
    const Case cases[] = {
        {"an album on its own row", fromTrips.get(), QStringLiteral("ALB-TRIPS"), Qt::IgnoreAction},
        {"an album on another", fromTrips.get(), QStringLiteral("ALB-ZOO"), Qt::MoveAction},
        {"an album on a phone's camera shots", fromTrips.get(), kLibraryCamera, Qt::MoveAction},
        {"an album on the add row", fromTrips.get(), NAVI_NODEID_MAC_ADD_NEW_ALBUM, Qt::CopyAction},
        {"an album on a phone album", fromTrips.get(), kParty, Qt::MoveAction},
        {"phone items on the album holding them all", partyItems.get(), kParty, Qt::IgnoreAction},
        {"phone items on another phone album", partyItems.get(), kPhoneCamera, Qt::CopyAction},
        {"phone items on a library album", partyItems.get(), QStringLiteral("ALB-TRIPS"), Qt::CopyAction},
        {"an album on the display row", fromTrips.get(), NAVI_NODEID_GALLERY_DISPLAY, Qt::IgnoreAction},
        {"an album on this computer", fromTrips.get(), NAVI_NODEID_GALLERY_MAC, Qt::IgnoreAction},
        {"another program's album", foreign.get(), QStringLiteral("ALB-ZOO"), Qt::IgnoreAction},
        {"file-manager files", files.get(), QStringLiteral("ALB-ZOO"), Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hover(*c.data, c.row), c.answer);
    }
    // Refused drops queue nothing.
    EXPECT_EQ(drop(*fromTrips, QStringLiteral("ALB-TRIPS")), Qt::IgnoreAction);
    EXPECT_EQ(drop(*foreign, QStringLiteral("ALB-ZOO")), Qt::IgnoreAction);
    EXPECT_EQ(drop(*partyItems, kParty), Qt::IgnoreAction);
    EXPECT_TRUE(queued<DragOp>().isEmpty());
    EXPECT_TRUE(queued<MediaOp>().isEmpty());
}

TEST_F(GalleryTreeDropTest, dropsHandTheItemsToTheTargetAlbum)
{
    // An album onto another library album: its pictures move there.
    ASSERT_EQ(drop(*albumEntryFrom(QStringLiteral("ALB-TRIPS")), QStringLiteral("ALB-ZOO")), Qt::MoveAction);
    const QList<std::shared_ptr<MediaOp>> moves = queued<MediaOp>();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first()->_MediaOpType(), MediaOp::GalleryGroupToAlbum);
    EXPECT_EQ(moves.first()->_dicParam().value(QStringLiteral("albumID")).toString(), QStringLiteral("ALB-ZOO"));
    EXPECT_EQ(moves.first()->_dicParam().value(QStringLiteral("galleryGroupArray")).toList().size(), 1);
    moves.first()->cancel();

    // Phone items onto a library album: copied into it.
    const QString a = kParty + QStringLiteral("/a.jpg");
    ASSERT_EQ(drop(*phoneItems({a}), QStringLiteral("ALB-TRIPS")), Qt::CopyAction);
    QList<std::shared_ptr<DragOp>> drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMediaFromDeviceToLibrary);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::AlbumID).toString(), QStringLiteral("ALB-TRIPS"));
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::AlbumDir).toString(), homePath() + QStringLiteral("/Albums/Trips"));
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::DeviceMedias).toStringList(), QStringList{a});
    drags.first()->cancel();

    // Onto a phone's camera shots without a library album of their own: the
    // album of the camera folder is made and announced first, once.
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->queryAlbumIDWithPath(cameraFolder).isEmpty());
    ASSERT_EQ(drop(*phoneItems({a}), kLibraryCamera), Qt::CopyAction);
    const QString cameraAlbum = media->queryAlbumIDWithPath(cameraFolder);
    ASSERT_FALSE(cameraAlbum.isEmpty());
    EXPECT_EQ(created, QStringList{cameraAlbum});
    drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::AlbumID).toString(), cameraAlbum);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::AlbumDir).toString(), cameraFolder);
    drags.first()->cancel();
    ASSERT_EQ(drop(*phoneItems({a}), kLibraryCamera), Qt::CopyAction);
    EXPECT_EQ(created, QStringList{cameraAlbum});
    EXPECT_EQ(queued<DragOp>().first()->dicParam().value(DragOpKey::AlbumID).toString(), cameraAlbum);
    queued<DragOp>().first()->cancel();

    // Phone items onto another phone album: copied between the phone's folders.
    ASSERT_EQ(drop(*phoneItems({a}), kPhoneCamera), Qt::CopyAction);
    drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindAlbumDutToDut);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::DeviceMedias).toStringList(), QStringList{a});
    drags.first()->cancel();

    // The add row: a new album of the typed name takes the dropped album.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typing(QStringLiteral("Fresh")));
    ASSERT_EQ(drop(*albumEntryFrom(QStringLiteral("ALB-TRIPS")), NAVI_NODEID_MAC_ADD_NEW_ALBUM), Qt::CopyAction);
    const QList<std::shared_ptr<MediaOp>> adds = queued<MediaOp>();
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds.first()->_MediaOpType(), MediaOp::GalleryGroupToNewAlbum);
    EXPECT_EQ(adds.first()->_dicParam().value(QStringLiteral("albumName")).toString(), QStringLiteral("Fresh"));
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(adds.first()->_dicParam().value(QStringLiteral("albumID")).toString(), created.last());
}

TEST_F(GalleryTreeDropTest, addRowsMakeAnAlbumOfTheSelection)
{
    // Library photos selected in the library's gallery.
    const QVariantList photo{QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("P1")},
                                         {QStringLiteral("PC_Media_Path"), homePath() + QStringLiteral("/p1.jpg")}}};
    select(photo, false, 1);
    drainMainThread();
    // A cancelled dialog makes nothing.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), [](QDialog&) { return 0; });
    click(NAVI_NODEID_MAC_ADD_NEW_ALBUM);
    drainMainThread();
    EXPECT_TRUE(queued<MediaOp>().isEmpty());
    EXPECT_TRUE(created.isEmpty());

    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typing(QStringLiteral("Picked")));
    click(NAVI_NODEID_MAC_ADD_NEW_ALBUM);
    ASSERT_TRUE(spinUntil([this] { return !created.isEmpty(); }));
    const QList<std::shared_ptr<MediaOp>> adds = queued<MediaOp>();
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds.first()->_MediaOpType(), MediaOp::GalleryToNewAlbum);
    EXPECT_EQ(adds.first()->_dicParam().value(QStringLiteral("albumID")).toString(), created.first());
    EXPECT_EQ(adds.first()->_dicParam().value(QStringLiteral("galleryArray")).toList(), photo);

    // Phone items selected on the phone's page: a new phone album of them.
    ASSERT_TRUE(go(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,NAVI_NODEID_GALLERY_PHONE")));
    const QString a = kParty + QStringLiteral("/a.jpg");
    select({QVariantMap{{QStringLiteral("PC_Media_ID"), a}, {QStringLiteral("PC_Media_Path"), a}}}, false,
           QVMediaSelectionCenter::TypePhoneMedia);
    drainMainThread();
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), typing(QStringLiteral("Picks")));
    click(NAVI_NODEID_PHONE_ADD_NEW_ALBUM);
    ASSERT_TRUE(spinUntil([this] { return !queued<DragOp>().isEmpty(); }));
    const auto drag = queued<DragOp>().first();
    EXPECT_EQ(drag->dragType(), DragOp::KindNewAlbumDutToDut);
    EXPECT_EQ(drag->dicParam().value(DragOpKey::AlbumDir).toString(), kMount + QStringLiteral("/Pictures/Picks"));
    EXPECT_EQ(drag->dicParam().value(DragOpKey::AlbumName).toString(), QStringLiteral("Picks"));
    EXPECT_EQ(drag->dicParam().value(DragOpKey::DeviceMedias).toStringList(), QStringList{a});
}

TEST_F(GalleryTreeDropTest, libraryPhotosGoToANewPhoneAlbum)
{
    PCMediaFields fields;
    fields.mediaID = QStringLiteral("P1");
    fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
    const QString path = homePath() + QStringLiteral("/Albums/Trips/p.jpg");
    fields.mediaPath = path;
    fields.mediaName = QStringLiteral("p.jpg");
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    ASSERT_TRUE(store->insertNewObject(fields));
    ASSERT_TRUE(store->save(nullptr, nullptr));
    select({QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("P1")},
                        {QStringLiteral("PC_Media_Path"), path}},
            QVariantMap{{QStringLiteral("PC_Media_ID"), QVariant(QString())}}},
           false, 1);
    drainMainThread();
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), typing(QStringLiteral("From Mac")));
    click(NAVI_NODEID_PHONE_ADD_NEW_ALBUM);
    ASSERT_TRUE(spinUntil([this] { return !queued<DragOp>().isEmpty(); }));
    const auto drag = queued<DragOp>().first();
    EXPECT_EQ(drag->dragType(), DragOp::KindMediaToDeviceAlbum);
    EXPECT_EQ(drag->dicParam().value(DragOpKey::AlbumPath).toString(), kMount + QStringLiteral("/Pictures/From Mac"));
    EXPECT_EQ(drag->dicParam().value(DragOpKey::HostMedias).value<QList<PCDeviceMediaPtr>>().size(), 1);
}

TEST_F(GalleryTreeTest, phoneRowsFollowMountAndVanish)
{
    ASSERT_TRUE(go(galleryMac));
    const auto has = [this](const QString& id) { return nodeWithId(id) != nullptr; };
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_SYNC));

    // Mounted: the phone stands before the settings, its albums once loaded.
    connectPhone();
    mountAndLoad();
    EXPECT_TRUE(has(NAVI_NODEID_GALLERY_SYNC));
    const QVOutlineBaseNodeList top = tree()->rootNode()->children();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(1)->nodeId(), NAVI_NODEID_GALLERY_PHONE);

    // Gone while its album is shown: both rows leave, and the page falls
    // back to this computer.
    click(kParty);
    ASSERT_TRUE(spinUntil([] { return paths()->level1KeyCode() == 6; }));
    vanish();
    drainMainThread();
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_SYNC));
    EXPECT_EQ(paths()->level1Keys(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(selectedId(), NAVI_NODEID_GALLERY_MAC);

    // A phone whose device object is not available has no rows.
    connectPhone(false);
    mount();
    drainMainThread();
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_GALLERY_SYNC));
}

TEST_F(GalleryTreeTest, aRefreshWhileAnotherAreaShowsIsAppliedOnceAtActivation)
{
    ASSERT_TRUE(go(galleryMac + QStringLiteral(",4,ALB-ZOO")));
    ASSERT_TRUE(go(musicMac));
    albumWithPicture(QStringLiteral("ALB-NEW"), QStringLiteral("New"), homePath() + QStringLiteral("/Albums/New"));
    const auto data = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    DCLogCapture log;
    for (int i = 0; i < 3; ++i) {
        int heard = 0;
        const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(QV_NOTIFICATION_NAVI_MEDIAREFRESHED), [&heard](const OBLNotification&) { ++heard; });
        data->notifyGalleryAlbumCreated(std::any(QStringLiteral("ALB-NEW")));
        ASSERT_TRUE(spinUntil([&heard] { return heard > 0; }));
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    }
    EXPECT_FALSE(nodeWithId(QStringLiteral("ALB-NEW")));
    EXPECT_EQ(log.count(QStringLiteral("NaviGallery addThisComputer enter")), 0);

    ASSERT_TRUE(go(galleryMac + QStringLiteral(",4,ALB-ZOO")));
    EXPECT_TRUE(nodeWithId(QStringLiteral("ALB-NEW")));
    EXPECT_EQ(log.count(QStringLiteral("NaviGallery addThisComputer enter")), 1);
    EXPECT_EQ(selectedId(), QStringLiteral("ALB-ZOO"));

    // Shown: a refresh lists it anew at once, the selected row kept.
    const QString zoo = homePath() + QStringLiteral("/Albums/Zoo");
    ASSERT_TRUE(QFile::remove(zoo + QStringLiteral("/p.jpg")));
    int heard = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_NAVI_MEDIAREFRESHED), [&heard](const OBLNotification&) { ++heard; });
    albumWithPicture(QStringLiteral("ALB-MORE"), QStringLiteral("More"), homePath() + QStringLiteral("/Albums/More"));
    data->notifyMediaRefreshed({});
    ASSERT_TRUE(spinUntil([&heard] { return heard > 0; }));
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    drainMainThread();
    EXPECT_TRUE(nodeWithId(QStringLiteral("ALB-MORE")));
    // The shown album lost its last picture: the page falls back.
    EXPECT_FALSE(nodeWithId(QStringLiteral("ALB-ZOO")));
    EXPECT_EQ(paths()->level1Keys(), QStringList{QStringLiteral("1")});
}
