// View paths: escaping, parsing into levels and key codes, malformed paths,
// the undo history and its notifications, refusal by the panes, and the
// setters that build a path now and install it on the main thread.
#include "OBLNotificationCenter.h"
#include "QVMainViewController.h"
#include "QVViewPathMgr.h"
#include "QueueTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PCLogControl.h"

#include <gtest/gtest.h>

#include <thread>

using namespace queuetest;

namespace {

const QString defaultPath = QStringLiteral("QVVP_L0,2,nil");

// The main view controller as far as view paths go: answers setViewPath from
// a rule and counts the calls.
class ScriptedMainViewController : public QVMainViewController
{
public:
    std::function<bool(const QString&)> accepts = [](const QString&) { return true; };
    QStringList applied;

    bool setViewPath() override
    {
        const QString path = QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath();
        applied.append(path);
        return accepts(path);
    }
};

std::shared_ptr<ScriptedMainViewController> installMainViewController()
{
    auto controller = OBLViewController::make<ScriptedMainViewController>();
    OBLSingleton<QVMainViewController>::replace(controller);
    return controller;
}

// Counts the undo notifications.
struct UndoNotifications
{
    std::atomic<int> mark{0};
    std::atomic<int> begin{0};
    std::atomic<int> end{0};
    UndoNotifications()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        center->addObserver(QStringLiteral("QV_NOTIFICATION_MARKUNDO"), [this](const auto&) { ++mark; });
        center->addObserver(QStringLiteral("QV_NOTIFICATION_BEGINUNDO"), [this](const auto&) { ++begin; });
        center->addObserver(QStringLiteral("QV_NOTIFICATION_ENDUNDO"), [this](const auto&) { ++end; });
    }
};

QString pathForArea(int area)
{
    return QStringLiteral("QVVP_L0,%1,nil").arg(area);
}

void enableLogging()
{
    static QTemporaryDir bundle;
    QFile info(QDir(bundle.path()).filePath(QStringLiteral("Info.json")));
    info.open(QIODevice::WriteOnly);
    info.write(R"({"LSEnableLog": true})");
    info.close();
    PCLogControl::initLogControlWithBundle(bundle.path());
}

} // namespace

TEST(desktopQVViewPathMgr, valuesAreEscapedAndReadBack)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    struct Case
    {
        QString value;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("a,b x"), QStringLiteral("a%82b%20x")},
        {QStringLiteral(";/?:@&=+$[]#!'()*\""), QStringLiteral("%3B%2F%3F%3A%40%26%3D%2B%24%5B%5D%23%21%27%28%29%2A%22")},
        {QStringLiteral("100%"), QStringLiteral("100%")},
        {QStringLiteral("Category_MusicSong"), QStringLiteral("Category_MusicSong")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mgr->convertToViewPathValue(c.value), c.written);
        EXPECT_EQ(mgr->convertFromViewPathValue(c.written), c.value);
    }
    struct Read
    {
        QString written;
        QString value;
    };
    const Read reads[] = {
        {QStringLiteral("a%2Cb"), QStringLiteral("a,b")},
        {QStringLiteral("a%82b"), QStringLiteral("a,b")},
        {QStringLiteral("a%2cb"), QStringLiteral("a%2cb")}, // lower case stays
        {QStringLiteral("x%3By"), QStringLiteral("x;y")},   // a literal escape is read as one
    };
    for (const Read& r : reads)
        EXPECT_EQ(mgr->convertFromViewPathValue(r.written), r.value);

    EXPECT_EQ(mgr->makeCSVStringForKeys({QStringLiteral("64"), QStringLiteral("256")}, {QString(), QStringLiteral("a,b")}),
              QStringLiteral("64,QVVP_EmptyString,256,a%82b"));
    ASSERT_TRUE(mgr->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,QVVP_EmptyString,4,a%82b%20x"), false));
    EXPECT_EQ(mgr->level0Values(), (QStringList{QString(), QStringLiteral("a,b x")}));

    mgr->close();
    EXPECT_TRUE(mgr->convertToViewPathValue(QStringLiteral("a")).isNull());
    EXPECT_TRUE(mgr->convertFromViewPathValue(QStringLiteral("a")).isNull());
}

TEST(desktopQVViewPathMgr, pathsParseIntoLevelsAndKeyCodes)
{
    struct Case
    {
        const char* name;
        QString path;
        QStringList keys[3];
        QStringList values[3];
        qint64 codes[3];
    };
    const Case cases[] = {
        {"default", defaultPath, {{"2"}, {}, {}}, {{"nil"}, {}, {}}, {2, 0, 0}},
        {"keys OR together", QStringLiteral("QVVP_L0,1,nil,3,x"), {{"1", "3"}, {}, {}}, {{"nil", "x"}, {}, {}}, {3, 0, 0}},
        {"a key without leading digits adds 0", QStringLiteral("QVVP_L0,a2,nil,4b,v"), {{"a2", "4b"}, {}, {}},
         {{"nil", "v"}, {}, {}}, {4, 0, 0}},
        {"an empty level 1", defaultPath + QStringLiteral(",QVVP_L1"), {{"2"}, {}, {}}, {{"nil"}, {}, {}}, {2, 0, 0}},
        {"pairs before the first marker", QStringLiteral("4,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC"), {{"4"}, {"1"}, {}},
         {{"nil"}, {"NAVI_NODEID_MUSIC_MAC"}, {}}, {4, 1, 0}},
        {"a second level-1 marker appends", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,131072,id,QVVP_L1,1,x"),
         {{"2"}, {"131072", "1"}, {}}, {{"nil"}, {"id", "x"}, {}}, {2, 131073, 0}},
        {"three levels", QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,a,QVVP_L2,64,Category_GalleryTimeline,256,GroupBy_Month"),
         {{"4"}, {"1"}, {"64", "256"}}, {{"nil"}, {"a"}, {"Category_GalleryTimeline", "GroupBy_Month"}}, {4, 1, 320}},
    };
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mgr->resetCurrentViewPath(c.path, false));
        EXPECT_EQ(mgr->currentViewPath(), c.path);
        EXPECT_EQ(mgr->level0Keys(), c.keys[0]);
        EXPECT_EQ(mgr->level1Keys(), c.keys[1]);
        EXPECT_EQ(mgr->level2Keys(), c.keys[2]);
        EXPECT_EQ(mgr->level0Values(), c.values[0]);
        EXPECT_EQ(mgr->level1Values(), c.values[1]);
        EXPECT_EQ(mgr->level2Values(), c.values[2]);
        EXPECT_EQ(mgr->level0KeyCode(), c.codes[0]);
        EXPECT_EQ(mgr->level1KeyCode(), c.codes[1]);
        EXPECT_EQ(mgr->level2KeyCode(), c.codes[2]);
    }
    EXPECT_EQ(QVViewPathMgr::keyCodeForkey(QStringLiteral("99999999999999999999999")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(QVViewPathMgr::keyCodeForkey(QString()), 0);
}

TEST(desktopQVViewPathMgr, malformedPathsAreRefusedAndChangeNothing)
{
    const QString malformed[] = {
        QStringLiteral("QVVP_L0,2"),
        QStringLiteral("QVVP_L0,2,nil,"),
        QStringLiteral("QVVP_L0,2,QVVP_L1,nil"), // a marker word in a value's place: the key "nil" has no value
        QStringLiteral(""),
        QStringLiteral(","),
        QStringLiteral("QVVP_L0,2,nil,QVVP_L1,QVVP_L1,x"),
    };
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    UndoNotifications notes;
    ASSERT_TRUE(mgr->resetCurrentViewPath(defaultPath, false));
    for (const QString& path : malformed) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_FALSE(mgr->resetCurrentViewPath(path, true));
        EXPECT_EQ(mgr->currentViewPath(), defaultPath);
        EXPECT_EQ(mgr->level0KeyCode(), 2);
        EXPECT_TRUE(mgr->undoVPAry().isEmpty());
    }
    EXPECT_EQ(notes.mark.load(), 0);

    // A malformed saved path at launch leaves the default in force.
    auto fresh = std::make_shared<QVViewPathMgr>();
    fresh->initCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,"));
    EXPECT_EQ(fresh->currentViewPath(), defaultPath);
}

TEST(desktopQVViewPathMgrDeathTest, malformedPathsAreLoggedWithTheirText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            enableLogging();
            QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2"), false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "VP error; current VP:QVVP_L0,2 cvsAry:QVVP_L0;2;");
    EXPECT_EXIT(
        {
            enableLogging();
            QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,"), false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "viewPathComponents error:nil,");
}

TEST(desktopQVViewPathMgr, componentsSplitAtEveryComma)
{
    bool ok = false;
    EXPECT_EQ(QVViewPathMgr::viewPathComponents(QStringLiteral("a,,b"), &ok), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(QVViewPathMgr::viewPathComponents(QString(), &ok), QStringList{QString()});
    EXPECT_TRUE(ok);
    QVViewPathMgr::viewPathComponents(QStringLiteral("a,"), &ok);
    EXPECT_FALSE(ok);
}

TEST(desktopQVViewPathMgr, installingTheCurrentPathChangesNothing)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    const auto main = installMainViewController();
    UndoNotifications notes;
    mgr->initCurrentViewPath(defaultPath);
    EXPECT_FALSE(mgr->resetCurrentViewPath(defaultPath, true));
    EXPECT_TRUE(mgr->undoVPAry().isEmpty());
    EXPECT_EQ(notes.mark.load(), 0);

    int completions = 0;
    const QStringList key{QStringLiteral("2")};
    const QStringList nil{QStringLiteral("nil")};
    mgr->resetViewPathForLevel0forKeys(key, nil, [&] { ++completions; }); // same path: still completes
    mgr->resetViewPathForLevel0forKeys(key, nil, {}, {}, {}, {}, [&] { completions += 10; });
    mgr->handleErrorViewPathForLevel0forKeys(key, nil, [&] { completions += 100; });
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(main->applied.isEmpty());
    EXPECT_TRUE(mgr->undoVPAry().isEmpty());
}

TEST(desktopQVViewPathMgr, undoHistoryHasNoRepeatsAndAtMostThirty)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    UndoNotifications notes;
    mgr->initCurrentViewPath(pathForArea(0));
    for (int area = 1; area <= 40; ++area)
        ASSERT_TRUE(mgr->resetCurrentViewPath(pathForArea(area), true));
    const QStringList undo = mgr->undoVPAry();
    ASSERT_EQ(undo.size(), QVViewPathMgr::maxHistory);
    EXPECT_EQ(undo.first(), pathForArea(39));
    EXPECT_EQ(undo.last(), pathForArea(10)); // the oldest went first
    EXPECT_EQ(notes.mark.load(), 40);

    mgr->markUndoAction(); // the current path is recorded once
    mgr->markUndoAction();
    EXPECT_EQ(mgr->undoVPAry().first(), pathForArea(40));
    EXPECT_NE(mgr->undoVPAry().at(1), pathForArea(40));
    EXPECT_EQ(notes.mark.load(), 41);
}

TEST(desktopQVViewPathMgr, undoWalksBackAndRedoForward)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    const auto main = installMainViewController();
    UndoNotifications notes;

    mgr->undo(); // nothing to undo
    EXPECT_EQ(notes.begin.load(), 0);
    EXPECT_EQ(notes.end.load(), 1);
    EXPECT_TRUE(mgr->currentViewPath().isNull());

    mgr->initCurrentViewPath(pathForArea(1));
    mgr->resetCurrentViewPath(pathForArea(2), true);
    mgr->resetCurrentViewPath(pathForArea(4), true);
    mgr->undo();
    EXPECT_EQ(mgr->currentViewPath(), pathForArea(2));
    EXPECT_EQ(main->applied, QStringList{pathForArea(2)});
    EXPECT_EQ(mgr->redoVPAry(), QStringList{pathForArea(4)});
    EXPECT_EQ(notes.begin.load(), 1);
    EXPECT_EQ(notes.end.load(), 2);
    EXPECT_FALSE(mgr->inUndoRedo());

    mgr->redo();
    EXPECT_EQ(mgr->currentViewPath(), pathForArea(4));
    EXPECT_EQ(mgr->undoVPAry().first(), pathForArea(2));
    EXPECT_EQ(notes.end.load(), 2); // redo posts no undo notifications
}

TEST(desktopQVViewPathMgr, refusedPathsAreUndoneDownToTheDefault)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    const auto main = installMainViewController();
    main->accepts = [](const QString& path) { return path == defaultPath; };
    UndoNotifications notes;
    mgr->initCurrentViewPath(pathForArea(1));
    mgr->resetCurrentViewPath(pathForArea(4), true);
    mgr->resetCurrentViewPath(pathForArea(8), true);

    mgr->undo();
    EXPECT_EQ(mgr->currentViewPath(), defaultPath);
    EXPECT_EQ(main->applied, (QStringList{pathForArea(4), pathForArea(1), defaultPath}));
    EXPECT_TRUE(mgr->undoVPAry().isEmpty());
    EXPECT_EQ(notes.begin.load(), 2);
    EXPECT_EQ(notes.end.load(), 2);
}

TEST(desktopQVViewPathMgr, settersBuildFromTheCurrentLevelsAndInstallOnTheMainThread)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    const auto main = installMainViewController();
    mgr->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,a,QVVP_L2,64,Category_GalleryAlbum"));
    std::atomic<int> completions{0};
    // From a page's worker thread: built there at once, installed later.
    std::thread([&] {
        mgr->resetViewPathForLevel1forKeys({QStringLiteral("2")}, {QStringLiteral("phone")}, [&] { ++completions; });
    }).join();
    EXPECT_EQ(mgr->level2Keys(), QStringList{QStringLiteral("64")}); // not yet installed
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 1; }));
    EXPECT_EQ(mgr->currentViewPath(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,phone")); // level 2 dropped
    EXPECT_EQ(mgr->undoVPAry().size(), 1);

    mgr->resetViewPathForLevel2forKeys({QStringLiteral("256")}, {QStringLiteral("GroupBy_Day")}, [&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 2; }));
    EXPECT_EQ(mgr->currentViewPath(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,2,phone,QVVP_L2,256,GroupBy_Day"));

    mgr->resetViewPathForLevel0forKeys({QStringLiteral("8")}, {QStringLiteral("nil")}, false, [&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 3; }));
    EXPECT_EQ(mgr->currentViewPath(), pathForArea(8));
    EXPECT_EQ(mgr->undoVPAry().size(), 2); // not recorded
    EXPECT_EQ(main->applied.size(), 3);

    // Unusable lists: nothing at all.
    mgr->resetViewPathForLevel1forKeys({QStringLiteral("1")}, {}, [&] { ++completions; });
    mgr->resetViewPathForLevel2forKeys({}, {}, [&] { ++completions; });
    settle();
    EXPECT_EQ(completions.load(), 3);

    // A page that finds the path unusable puts another in its place, unrecorded.
    mgr->handleErrorViewPathForLevel1forKeys({QStringLiteral("16384")}, {QStringLiteral("sd")}, [&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 4; }));
    EXPECT_EQ(mgr->currentViewPath(), QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16384,sd"));
    EXPECT_EQ(mgr->undoVPAry().size(), 2);
}

TEST(desktopQVViewPathMgr, builders)
{
    const auto mgr = QVViewPathMgr::sharedQVViewPathMgr();
    const QStringList one{QStringLiteral("1")};
    const QStringList two{QStringLiteral("1"), QStringLiteral("2")};
    const QStringList a{QStringLiteral("a")};
    EXPECT_TRUE(mgr->makeCSVStringForKeys(one, {}).isNull());
    EXPECT_TRUE(mgr->makeCSVStringForKeys(two, a).isNull());
    EXPECT_TRUE(mgr->createVPWithLevel1forKeys(two, a).isNull());
    EXPECT_TRUE(mgr->getLevelVP(3).isNull());
    mgr->initCurrentViewPath(defaultPath);
    EXPECT_EQ(mgr->getLevelVP(1), QStringLiteral("QVVP_L1"));
    EXPECT_EQ(mgr->createVPWithLevel2forKeys(one, a), QStringLiteral("QVVP_L0,2,nil,QVVP_L1,QVVP_L2,1,a"));
    EXPECT_EQ(mgr->createVPWithLevel0forKeys(one, a, {}, {}, one, a), QStringLiteral("QVVP_L0,1,a"));
    EXPECT_EQ(mgr->createVPWithLevel0forKeys(one, a, one, a, one, a),
              QStringLiteral("QVVP_L0,1,a,QVVP_L1,1,a,QVVP_L2,1,a"));
    EXPECT_TRUE(mgr->createVPWithLevel0forKeys({}, {}, one, a, one, a).isNull());
}
