// The Files navigation tree with the real view-path manager and phones of
// each storage shape listed with the device manager.
#include "DCLogCapture.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVNaviBackViewController.h"
#include "QVNaviFilesController.h"
#include "PCSearchField.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class TreeMainViewController : public QVMainViewController
{
public:
    std::shared_ptr<QVNaviBackViewController> navigation;
    bool setViewPath() override { return navigation->setViewPath(); }
};

// A phone of the storages given; a mass-storage phone asks to be unplugged.
class StoragePhone : public ScriptedDevice
{
public:
    QList<PCDeviceStorageInfoPtr> storages;
    bool massStorage = false;
    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override { return storages; }
    std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage() override { return storages; }
    bool needUnplugNotify() override { return massStorage; }
};

const QString internalPath = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,8192,nil");
const QString cardPath = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16384,nil");
const QString settingsPath = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16,nil");

bool pumpUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(
        [&] {
            OBLMainThread::runPending();
            return done();
        },
        30000);
}

} // namespace

class FilesTreeTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        mainView = OBLViewController::make<TreeMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        navigation = OBLViewController::make<QVNaviBackViewController>();
        mainView->navigation = navigation;
        navigation->view()->resize(274, 600);
        navigation->view()->show();
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        navigation->view()->hide();
        OBLHomeTest::TearDown();
    }
    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }
    QVNaviFilesController* tree() const { return navigation->filesController().get(); }
    bool go(const QString& path)
    {
        paths()->initCurrentViewPath(path);
        return navigation->setViewPath();
    }
    void connect(bool internal, bool card, bool massStorage = false)
    {
        auto device = std::make_shared<StoragePhone>();
        device->setIdentity(QStringLiteral("FILES-PHONE"), QStringLiteral("F1"), QStringLiteral("Files phone"));
        device->setDeviceAvailable(true);
        device->massStorage = massStorage;
        if (internal)
            device->storages.append(std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/mnt/sdcard"), internalStorageKey));
        if (card)
            device->storages.append(std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/mnt/sdcard2"), externalStorageKey));
        auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("FILES-PHONE"));
        phone->setDeviceFirstName(QStringLiteral("Files phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(internalStorageKey);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        navigation->notifyDeviceMounted(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED)));
    }
    void vanish()
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        navigation->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    }
    // The rows as shown: "title" with "(off)" for a disabled one.
    QStringList rows()
    {
        QStringList shown;
        for (int row = 0; tree()->itemAtRow(row); ++row) {
            const QVOutlineBaseNodePtr node = tree()->itemAtRow(row);
            shown.append(node->nodeTitle() + (node->isDisable() ? QStringLiteral(" (off)") : QString()));
        }
        return shown;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<TreeMainViewController> mainView;
    std::shared_ptr<QVNaviBackViewController> navigation;
};

// The phone row's arrow and the search field show no words: the arrow's tip
// says what a press on it does, the field's what it searches.
TEST_F(FilesTreeTest, theArrowAndTheSearchFieldHaveTips)
{
    connect(true, true);
    ASSERT_TRUE(go(internalPath));
    PCSearchField* search = tree()->searchField();
    EXPECT_FALSE(search->toolTip().isEmpty());
    EXPECT_FALSE(search->accessibleName().isEmpty());

    const QVOutlineBaseNodePtr phone = tree()->itemAtRow(0);
    ASSERT_TRUE(phone && phone->hasDisclosure());
    QWidget* rows = tree()->outlineView()->viewport();
    const QRect row = tree()->outlineView()->visualRect(tree()->outlineView()->indexAt(QPoint(5, 5)));
    ASSERT_TRUE(row.isValid());
    // The tip found across the row, from its end back to its start.
    const auto tipAlongTheRow = [&]() -> std::pair<QString, int> {
        QToolTip::hideText();
        for (int x = row.right() - 1; x > row.left(); --x) {
            const QPoint at(x, row.center().y());
            QHelpEvent help(QEvent::ToolTip, at, rows->mapToGlobal(at));
            QCoreApplication::sendEvent(rows, &help);
            if (QToolTip::isVisible() && !QToolTip::text().isEmpty())
                return {QToolTip::text(), x};
        }
        return {QString(), -1};
    };
    const auto [open, openAt] = tipAlongTheRow();
    EXPECT_EQ(open, OBLLocalization::localizedString(QStringLiteral("ControlName_Collapse")));
    // Only over the arrow: the phone's name has none.
    EXPECT_GT(openAt, row.left() + 60);
    QToolTip::hideText();
}

TEST_F(FilesTreeTest, theRowsFollowThePhonesStorages)
{
    const QString phoneStorage = OBLLocalization::localizedString(QStringLiteral("PHONE_STORAGE"));
    const QString card = OBLLocalization::localizedString(QStringLiteral("SDCARD"));
    const QString settings = OBLLocalization::localizedString(QStringLiteral("DOCUMENTS_SETTINGS"));
    go(settingsPath);
    ASSERT_EQ(navigation->activeController(), tree());
    EXPECT_EQ(rows(), QStringList{settings + QStringLiteral(" (off)")});

    struct ShapeCase
    {
        const char* name;
        bool internal;
        bool card;
        bool massStorage;
        QStringList rows;
    };
    const QString phone = QStringLiteral("Files phone (off)");
    const ShapeCase shapes[] = {
        {"both storages", true, true, false, {phone, phoneStorage, card, settings}},
        {"internal storage only", true, false, false, {phone, phoneStorage, settings}},
        {"SD card only", false, true, false, {phone, phoneStorage + QStringLiteral(" (off)"), card, settings}},
        {"a mass-storage phone", true, true, true, {settings}},
    };
    for (const ShapeCase& c : shapes) {
        SCOPED_TRACE(c.name);
        connect(c.internal, c.card, c.massStorage);
        EXPECT_EQ(rows(), c.rows);
    }
    vanish();
    EXPECT_EQ(rows(), QStringList{settings + QStringLiteral(" (off)")});
}

TEST_F(FilesTreeTest, rowsGiveTheirPathsAndAnUnplugRedirectsEachPath)
{
    go(settingsPath);
    connect(true, true);
    struct RowCase
    {
        QString id;
        QStringList keys;
    };
    const RowCase rowsAndKeys[] = {
        {NAVI_NODEID_FILES_PHONESTORAGE, {QStringLiteral("8192")}},
        {NAVI_NODEID_FILES_SDCARD, {QStringLiteral("16384")}},
        {NAVI_NODEID_FILES_SETTINGS, {QStringLiteral("16")}},
    };
    for (const RowCase& c : rowsAndKeys) {
        const auto level = tree()->naviViewPaths2QVViewPath({NAVI_NODEID_FILES_PHONE, c.id}, {});
        ASSERT_TRUE(level) << c.id.toStdString();
        EXPECT_EQ(level->keys, c.keys);
        EXPECT_EQ(level->values, QStringList{QStringLiteral("nil")});
    }
    // The phone row itself stands for no path, and is never selected.
    EXPECT_FALSE(tree()->naviViewPaths2QVViewPath({NAVI_NODEID_FILES_PHONE}, {}));
    EXPECT_TRUE(go(cardPath));
    const QVOutlineBaseNodePtr shown = tree()->getItemForViewPath();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nodeId(), NAVI_NODEID_FILES_SDCARD);
    EXPECT_EQ(tree()->itemAtRow(tree()->selectedRow()), shown);

    // Unplugged while the SD card shows: the card goes to the phone
    // storage, which goes to the settings, which (now off) stays.
    vanish();
    struct RecoveryCase
    {
        QString path;
        int code;
        QStringList keys;
    };
    const RecoveryCase recoveries[] = {
        {cardPath, 0, {QStringLiteral("8192")}},
        {internalPath, 0, {QStringLiteral("16")}},
        {QStringLiteral("QVVP_L0,8,nil,QVVP_L1,0,nil"), 0, {QStringLiteral("16")}},
        {settingsPath, 1, {}},
        {QStringLiteral("QVVP_L0,8,nil,QVVP_L1,8192,nil,16384,nil"), -1, {}},
    };
    for (const RecoveryCase& c : recoveries) {
        SCOPED_TRACE(c.path.toStdString());
        paths()->initCurrentViewPath(c.path);
        DCLogCapture log;
        const auto recovery = tree()->handleViewPathError();
        EXPECT_EQ(recovery.code, c.code);
        EXPECT_EQ(recovery.keys, c.keys);
        EXPECT_EQ(log.count(QStringLiteral("navi view: should not here")) > 0, c.code == -1);
    }
    // Through the base: the card's path lands on the phone storage's, which
    // (no phone) lands on the settings'.
    EXPECT_FALSE(go(cardPath));
    EXPECT_TRUE(pumpUntil([] { return paths()->level1Keys() == QStringList{QStringLiteral("16")}; }))
        << paths()->currentViewPath().toStdString();
}
