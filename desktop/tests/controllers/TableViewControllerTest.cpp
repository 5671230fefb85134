// The list page's controller: every table call reaches its partner only for
// the controller's own table and when the partner is there, else gets the
// neutral answer; connecting needs a UI configuration; the song
// identification results take no double click; rows dragged carry the UI
// logic's data and phone media staged as files, copied out and moved
// inside; reports from a worker coalesce into a few reloads.
#include "OBLTemporaryHome.h"
#include "PCPhoneDragOut.h"
#include "QVTableView.h"
#include "QVTableViewController.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

class Rows : public QVTableViewDataSoure
{
public:
    ~Rows() override { stopQueries(); }
    int numberOfRowsInTableView(QVTableView*) override
    {
        std::lock_guard guard(lock);
        return static_cast<int>(rows.size());
    }
    QVariant tableViewObjectValue(QVTableView*, const QString& column, int row) override
    {
        std::lock_guard guard(lock);
        return column + QLatin1Char(':') + rows.value(row);
    }
    void tableViewSortDescriptorsDidChange(QVTableView*) override { ++sorted; }
    int queryStatus() override { return status(); }
    void query() override
    {
        ++queries;
        setStatus(2);
    }
    bool takesDoubleClick() const override { return doubleClicks; }

    void publish(const QStringList& partial)
    {
        {
            std::lock_guard guard(lock);
            rows = partial;
        }
        tellObserver(&QVTableViewDataSourceObserver::queryResultUpdated);
    }

    std::mutex lock;
    QStringList rows{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    int sorted = 0;
    int queries = 0;
    bool doubleClicks = true;
};

QStringList g_calls;

template<class T>
T note(const char* name, T answer)
{
    g_calls.append(QString::fromLatin1(name));
    return answer;
}

class Configure : public QVTableViewControllerUIConfigure
{
public:
    double tableViewHeightOfRow(QVTableView*, int) override { return note("height", 30.0); }
    void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem*, const QString&, int) override
    {
        note("willDisplay", 0);
    }
};

class Logic : public QVTableViewControllerUIlogic
{
public:
    bool tableViewShouldSelectTableColumn(QVTableView*, const QString&) override { return note("selectColumn", true); }
    void tableViewDidClickTableColumn(QVTableView*, const QString&) override { note("clickColumn", 0); }
    void doubleClick(QVTableView*) override { note("doubleClick", 0); }
    QString tableViewToolTipForCell(QVTableView*, const QRect&, const QString&, int, QPoint) override
    {
        return note("toolTip", QStringLiteral("tip"));
    }
    bool tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows, QMimeData* data) override
    {
        if (writesPlaylistRows)
            data->setData(QString::fromLatin1(kQVPlaylistRowPboardType), QByteArray::number(rows.size()));
        return note("write", writesPlaylistRows);
    }
    QStringList tableViewPhoneMediaOfRows(QVTableView*, const QList<int>&,
                                          std::shared_ptr<PCSyncDevice>*) override
    {
        return phoneMedia;
    }
    QStringList tableViewNamesOfPromisedFilesDroppedAtDestination(QVTableView*, const QString&,
                                                                  const QList<int>&) override
    {
        return note("promised", QStringList{QStringLiteral("x")});
    }
    Qt::DropAction tableViewValidateDrop(QVTableView*, QDropEvent* drop, int, bool) override
    {
        proposed = drop->dropAction();
        return note("validate", drop->dropAction());
    }
    bool tableViewAcceptDrop(QVTableView*, QDropEvent*, int, bool) override { return note("accept", true); }

    bool writesPlaylistRows = true;
    QStringList phoneMedia;
    Qt::DropAction proposed = Qt::IgnoreAction;
};

// Copies stand for the phone's files: a file of the same name in the folder.
class FileStager : public PCPhoneDragOut::Stager
{
public:
    void stagePhoneMedia(const QStringList& phonePaths, const QString& folder,
                         const std::shared_ptr<PCSyncDevice>&) override
    {
        for (const QString& path : phonePaths) {
            QFile file(QDir(folder).filePath(QFileInfo(path).fileName()));
            file.open(QIODevice::WriteOnly);
            file.write("song");
        }
    }
};

struct Fixture
{
    explicit Fixture(bool withConfigure = true, bool withLogic = true)
    {
        rows = std::make_shared<Rows>();
        logic = std::make_shared<Logic>();
        controller.setTableView(&table);
        controller.setDataSource(rows);
        controller.setColumnIdentifiers({QStringLiteral("Name"), QStringLiteral("Time")});
        if (withConfigure)
            controller.setUiConfigure(std::make_shared<Configure>());
        if (withLogic)
            controller.setUiLogic(logic);
    }
    QVTableView table;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<Logic> logic;
    QVTableViewController controller;
};

} // namespace

TEST(controllersTable, everyTableCallIsRoutedOnlyForItsOwnTableAndPartner)
{
    QVTableView foreign;
    QMimeData data;
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    struct Row
    {
        const char* call;
        QVariant forwarded;
        QVariant neutral;
        std::function<QVariant(QVTableViewController&, QVTableView*)> run;
    };
    const QVariant none;
    const std::vector<Row> rows{
        {"height", 30.0, 0.0, [](auto& c, auto* t) { return QVariant(c.tableViewHeightOfRow(t, 0)); }},
        {"willDisplay", none, none,
         [](auto& c, auto* t) {
             c.tableViewWillDisplayCell(t, nullptr, QStringLiteral("Name"), 0);
             return QVariant();
         }},
        {"selectColumn", true, false,
         [](auto& c, auto* t) { return QVariant(c.tableViewShouldSelectTableColumn(t, QStringLiteral("Name"))); }},
        {"clickColumn", none, none,
         [](auto& c, auto* t) {
             c.tableViewDidClickTableColumn(t, QStringLiteral("Name"));
             return QVariant();
         }},
        {"write", true, false, [&](auto& c, auto* t) { return QVariant(c.tableViewWriteRowsWithIndexes(t, {0}, &data)); }},
        {"promised", QStringList{QStringLiteral("x")}, QStringList(),
         [](auto& c, auto* t) {
             return QVariant(c.tableViewNamesOfPromisedFilesDroppedAtDestination(t, QStringLiteral("/tmp"), {0}));
         }},
        {"validate", int(Qt::CopyAction), int(Qt::IgnoreAction),
         [&](auto& c, auto* t) { return QVariant(int(c.tableViewValidateDrop(t, &drop, 0, true))); }},
        {"accept", true, false, [&](auto& c, auto* t) { return QVariant(c.tableViewAcceptDrop(t, &drop, 0, true)); }},
        {"", 3, 0, [](auto& c, auto* t) { return QVariant(c.numberOfRowsInTableView(t)); }},
        {"", QStringLiteral("Time:b"), QVariant(),
         [](auto& c, auto* t) { return c.tableViewObjectValue(t, QStringLiteral("Time"), 1); }},
    };
    for (const Row& row : rows) {
        for (const int mode : {0, 1, 2}) { // own table with partners, another table, own table without
            Fixture fixture(mode != 2, mode != 2);
            if (mode == 2 && QString::fromLatin1(row.call).isEmpty())
                fixture.controller.setDataSource(nullptr);
            g_calls.clear();
            const QVariant answer = row.run(fixture.controller, mode == 1 ? &foreign : &fixture.table);
            if (mode == 0) {
                EXPECT_EQ(g_calls.join(','), QString::fromLatin1(row.call)) << row.call;
                EXPECT_EQ(answer, row.forwarded) << row.call;
            } else {
                EXPECT_TRUE(g_calls.isEmpty()) << row.call << " mode " << mode;
                EXPECT_EQ(answer, row.neutral) << row.call << " mode " << mode;
            }
        }
    }

    // Rows are always selectable; sorting reaches the data source whatever the table.
    Fixture bare(false, false);
    EXPECT_TRUE(bare.controller.tableViewShouldSelectRow(nullptr, 0));
    bare.controller.tableViewSortDescriptorsDidChange(&foreign);
    EXPECT_EQ(bare.rows->sorted, 1);
}

TEST(controllersTable, connectingNeedsAConfigurationAndGivesTheRowsAndDoubleClicks)
{
    {
        Fixture fixture(false);
        fixture.controller.loadTableView();
        EXPECT_EQ(fixture.table.model(), nullptr);
        EXPECT_EQ(fixture.rows->queries, 0);
    }
    for (const bool songInfo : {false, true}) {
        Fixture fixture;
        fixture.rows->doubleClicks = !songInfo;
        fixture.controller.loadTableView();
        ASSERT_NE(fixture.table.model(), nullptr);
        EXPECT_EQ(fixture.rows->queries, 1);
        EXPECT_EQ(fixture.rows->observer(), &fixture.controller);
        EXPECT_EQ(fixture.table.dragDropDelegate(), &fixture.controller);
        EXPECT_EQ(fixture.table.model()->rowCount(), 3);
        EXPECT_EQ(fixture.table.model()->index(2, 0).data().toString(), QStringLiteral("Name:c"));
        EXPECT_EQ(fixture.table.columnIdentifier(1), QStringLiteral("Time"));
        EXPECT_EQ(fixture.table.rowHeight(0), 30);
#if !defined(__SANITIZE_THREAD__)
        // Painting hands work to Qt's own thread pool (not built for the
        // thread sanitizer, which then sees its hand-overs as races).
        g_calls.clear();
        fixture.table.resize(300, 200);
        fixture.table.grab(); // every shown cell is seen by the configuration first
        EXPECT_GE(g_calls.count(QStringLiteral("willDisplay")), 6);
#endif

        g_calls.clear();
        emit fixture.table.doubleClicked(fixture.table.model()->index(1, 0));
        EXPECT_EQ(g_calls.count(QStringLiteral("doubleClick")), songInfo ? 0 : 1) << songInfo;
        fixture.controller.doubleClickRow(-1);
        fixture.controller.doubleClickRow(3);
        EXPECT_EQ(g_calls.count(QStringLiteral("doubleClick")), songInfo ? 0 : 1) << songInfo;
    }
}

TEST(controllersTable, dragsCarryRowsAndStagedPhoneFilesCopiedOutMovedInside)
{
    OBLTemporaryHome home;
    EXPECT_EQ(QVTableViewController::draggingSourceOperation(false), Qt::CopyAction);
    EXPECT_EQ(QVTableViewController::draggingSourceOperation(true), Qt::MoveAction);
    EXPECT_TRUE(QVTableViewController::acceptedDragTypes().contains(QStringLiteral("QV_PlaylistRow_PboardType")));
    EXPECT_TRUE(QVTableViewController::acceptedDragTypes().contains(QStringLiteral("text/uri-list")));

    Fixture fixture;
    fixture.controller.loadTableView();
    PCPhoneDragOut::sharedPCPhoneDragOut()->setStager(std::make_shared<FileStager>());
    fixture.logic->phoneMedia = {QStringLiteral("/DCIM/one.jpg"), QStringLiteral("/Music/two.mp3")};
    QString folder;
    {
        std::unique_ptr<QMimeData> data(fixture.table.model()->mimeData(
            {fixture.table.model()->index(0, 0), fixture.table.model()->index(0, 1), fixture.table.model()->index(2, 0)}));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->data(QStringLiteral("QV_PlaylistRow_PboardType")), QByteArray("2"));
        ASSERT_EQ(data->urls().size(), 2);
        for (const QUrl& url : data->urls())
            EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toString().toStdString();
        folder = QFileInfo(data->urls().value(0).toLocalFile()).absolutePath();
    }
    // The drag's folder waits for the receiver, and goes with the next drag.
    EXPECT_TRUE(QDir(folder).exists());
    PCPhoneDragOut::sharedPCPhoneDragOut()->dragDataOfPhoneMedia({}, nullptr);
    EXPECT_FALSE(QDir(folder).exists());

    // Nothing written and no phone media: no drag.
    fixture.logic->writesPlaylistRows = false;
    fixture.logic->phoneMedia.clear();
    std::unique_ptr<QMimeData> nothing(fixture.table.model()->mimeData({fixture.table.model()->index(0, 0)}));
    EXPECT_EQ(nothing, nullptr);

    // A drop from another application is proposed as a copy (one of this
    // application's as a move, by draggingSourceOperation above).
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/song.mp3"))});
    QDragEnterEvent move(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(fixture.table.viewport(), &move);
    EXPECT_EQ(fixture.logic->proposed, Qt::CopyAction);
    EXPECT_TRUE(move.isAccepted());
}

TEST(controllersTable, workerUpdatesCoalesceIntoAFewReloadsEndingOnTheLastResult)
{
    Fixture fixture;
    fixture.rows->setStatus(2);
    fixture.controller.loadTableView();
    const int reloads = fixture.controller.reloadCount();
    constexpr int kUpdates = 1000;
    std::thread worker([&] {
        QStringList partial;
        for (int i = 0; i < kUpdates; ++i) {
            partial.append(QString::number(i));
            fixture.rows->publish(partial);
        }
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.table.model()->rowCount() == kUpdates
                                             && fixture.controller.reloadCount() > reloads; },
                                kWaitCap));
    QCoreApplication::processEvents();
    EXPECT_LE(fixture.controller.reloadCount() - reloads, 2);
}

TEST(controllersTable, aGrowingListAppendsItsRowsAndKeepsTheSelectionAShorterOneResets)
{
    struct Case
    {
        const char* name;
        bool appends;
        QStringList next;
        int rows;
        bool keepsSelection;
    };
    const QStringList longer{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("d")};
    const Case cases[] = {
        {"appending, a page more", true, longer, 4, true},
        {"appending, the same rows", true, {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}, 3, true},
        {"appending, fewer rows", true, {QStringLiteral("a")}, 1, false},
        {"resetting, a page more", false, longer, 4, false},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.controller.setReloadAppends(c.appends);
        fixture.controller.loadTableView();
        QAbstractItemModel* model = fixture.table.model();
        fixture.table.selectRow(1);
        ASSERT_TRUE(fixture.table.selectionModel()->isRowSelected(1)) << c.name;

        {
            std::lock_guard guard(fixture.rows->lock);
            fixture.rows->rows = c.next;
        }
        fixture.controller.tableViewReloadData();
        EXPECT_EQ(model->rowCount(), c.rows) << c.name;
        EXPECT_EQ(model->index(c.rows - 1, 0).data().toString(), QStringLiteral("Name:") + c.next.last()) << c.name;
        if (c.rows > 1) {
            EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Name:B")) << c.name;
        }
        EXPECT_EQ(fixture.table.selectionModel()->isRowSelected(1), c.keepsSelection) << c.name;
    }
}

// Every row has the height its configuration gives after each reload: the
// same for all, varied, the first apart from the rest, changed between two
// reloads, and for rows a longer list brings.
TEST(controllersTable, everyReloadGivesEachRowTheHeightItsConfigurationGives)
{
    class Heights : public QVTableViewControllerUIConfigure
    {
    public:
        double tableViewHeightOfRow(QVTableView*, int row) override { return height(row); }
        std::function<double(int)> height;
    };
    struct Case
    {
        const char* name;
        std::vector<std::function<double(int)>> reloads;
    };
    const std::vector<Case> cases{
        {"one height", {[](int) { return 30.0; }}},
        {"varied", {[](int row) { return 20.0 + 7 * row; }}},
        {"first apart", {[](int row) { return row == 0 ? 18.0 : 30.0; }}},
        {"changed", {[](int) { return 30.0; }, [](int) { return 24.0; }, [](int row) { return row == 1 ? 40.0 : 24.0; }}},
        {"back to one", {[](int row) { return 20.0 + row; }, [](int) { return 26.0; }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(false);
        auto heights = std::make_shared<Heights>();
        heights->height = c.reloads.front();
        fixture.controller.setUiConfigure(heights);
        fixture.controller.loadTableView();
        ASSERT_NE(fixture.table.model(), nullptr);
        for (const auto& height : c.reloads) {
            heights->height = height;
            fixture.controller.tableViewReloadData();
            for (int row = 0; row < fixture.table.model()->rowCount(); ++row)
                EXPECT_EQ(fixture.table.rowHeight(row), qRound(height(row))) << "row " << row;
        }
        fixture.rows->rows << QStringLiteral("d") << QStringLiteral("e");
        fixture.controller.tableViewReloadData();
        ASSERT_EQ(fixture.table.model()->rowCount(), 5);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(fixture.table.rowHeight(row), qRound(c.reloads.back()(row))) << "grown, row " << row;
    }
}
