// The grid page's controller: its view starts the query, its own data
// source's reports fill the grid on the main thread and go on to the query
// observer; keys reach the UI logic only while something is selected. The
// older grid hands keys to its keyboard delegate first.
#include "OBLMainThread.h"
#include "PCCollectionView.h"
#include "QVCollectionViewController.h"
#include "QVMediaSelectionCenter.h"

#include <QKeyEvent>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

class Songs : public QVCollectionViewDataSource
{
public:
    void query() override { ++queries; }
    QVariantList queryItems() override { return items; }
    int queryStatus() override { return status; }

    int queries = 0;
    int status = 0;
    QVariantList items{QStringLiteral("a"), QStringLiteral("b")};
};

class Observer : public QVCollectionViewDataSourceObserver
{
public:
    void queryEnded(QVCollectionViewDataSource*) override { endedOnMainThread = OBLMainThread::isMainThread(); ++ended; }
    int ended = 0;
    bool endedOnMainThread = true;
};

class Logic : public QVCollectionViewControllerUILogic
{
public:
    void interpretKeyEvents(const QList<QKeyEvent*>& events) override { keys += static_cast<int>(events.size()); }
    int keys = 0;
};

} // namespace

TEST(controlsCollectionController, queriesAndFillsFromItsOwnDataSource)
{
    for (const int status : {0, 2}) {
        auto songs = std::make_shared<Songs>();
        songs->status = status;
        auto controller = OBLViewController::make<QVCollectionViewController>();
        Observer observer;
        controller->setDataSource(songs);
        controller->setUiConfigure(std::make_shared<QVCollectionViewControllerUIConfigure>());
        controller->setQueryObserver(&observer);
        DCCollectionView* grid = controller->collectionView();
        EXPECT_EQ(songs->queries, status == 0 ? 1 : 0) << status;
        EXPECT_EQ(grid->viewCtrl(), controller.get());
        EXPECT_EQ(grid->scrollView(), grid);
        EXPECT_EQ(grid->registeredDraggedTypes().size(), 5); // as from its interface file

        Songs other;
        std::thread([&] {
            controller->queryEnded(&other);
            controller->queryEnded(songs.get());
        }).join();
        EXPECT_EQ(observer.ended, 1);
        EXPECT_FALSE(observer.endedOnMainThread); // told on the reporting thread
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->contentArray().size() == 2; }, kWaitCap));
    }
}

TEST(controlsCollectionController, keysToTheLogicOnlyWithASelection)
{
    for (const bool selected : {false, true}) {
        auto controller = OBLViewController::make<QVCollectionViewController>();
        auto logic = std::make_shared<Logic>();
        controller->setUiLogic(logic);
        if (selected)
            QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->setSelection({QStringLiteral("song")});
        else
            QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        controller->collectionView()->interpretKeyEvents({&down});
        EXPECT_EQ(logic->keys, selected ? 1 : 0) << selected;
    }
}

TEST(controlsCollectionController, olderGridAsksItsKeyboardDelegateFirst)
{
    class Keyboard : public PCCollectionViewKeyboradDelegate
    {
    public:
        bool collectionViewKeyDown(QKeyEvent*) override { return takes; }
        bool takes = false;
    };
    for (const bool takes : {false, true}) {
        QStringListModel names({QStringLiteral("a"), QStringLiteral("b")});
        PCCollectionView grid;
        grid.setModel(&names);
        Keyboard keyboard;
        keyboard.takes = takes;
        grid.setKeyboradDelegate(&keyboard);
        grid.setCurrentIndex(names.index(0));
        QTest::keyClick(&grid, Qt::Key_Right);
        EXPECT_EQ(grid.currentIndex().row(), takes ? 0 : 1) << takes;
    }
}
