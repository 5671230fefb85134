// Bookmark trees: the content match of nodes, and the bookmark pass over
// in-memory stores with a saved copy of the last synchronised state.
#include "BookmarkTreeNode.h"
#include "EngineFixture.h"

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"

#include <QSet>
#include <QTextStream>

namespace {

std::shared_ptr<WSBrowserBookmarkZelto> zelto(qint64 id, const QString& title, const QString& url, bool folder)
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->set_ID(id);
    bookmark->setTitle(title);
    if (!url.isNull())
        bookmark->setUrl(url);
    bookmark->setFolder(folder);
    return bookmark;
}

std::shared_ptr<WSBrowserBookmark> flat(qint64 id, const QString& title, const QString& url)
{
    auto bookmark = std::make_shared<WSBrowserBookmark>();
    bookmark->set_ID(id);
    bookmark->setTitle(title);
    bookmark->setUrl(url);
    return bookmark;
}

// Items are "url|title"; a bookmark's identity is its URL.
QString urlOf(const std::any& item)
{
    const auto* text = std::any_cast<QString>(&item);
    return text ? text->section(QLatin1Char('|'), 0, 0) : QString();
}

class BookmarkIO : public MemoryStoreIO
{
public:
    using MemoryStoreIO::MemoryStoreIO;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override
    {
        for (qint64 i = 0; i < list->f_Count(); ++i) {
            const QxBackItem* record = list->f_GetBackByIndex(i);
            if (record->nUse != 1 && urlOf(f_Get(record->nIDPC, i)) == urlOf(item))
                return i;
        }
        return -1;
    }
};

class BookmarkPlugin : public QXPlugin
{
public:
    BookmarkPlugin(MemoryStore* pc, MemoryStore* ph) : m_pc(pc), m_ph(ph) {}
    ~BookmarkPlugin() override { exit(); }

    std::unique_ptr<IQXIO> f_CreatePCIO() override
    {
        return std::make_unique<BookmarkIO>(m_pc, MemoryStoreIO::Side::PC);
    }
    std::unique_ptr<IQXIO> f_CreatePHIO() override
    {
        return std::make_unique<BookmarkIO>(m_ph, MemoryStoreIO::Side::PH);
    }
    QString f_GetPlugID() override { return QStringLiteral("PlugFF5"); }
    bool f_IsID() override { return false; }
    bool IsOK() override { return true; }

    std::any f_LoadBK(const QString& path) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QMap<QString, QString> saved;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            saved.insert(line.section(QLatin1Char('|'), 0, 0), line.section(QLatin1Char('|'), 1));
        m_usedPC.clear();
        m_usedPH.clear();
        return saved;
    }
    void f_saveBK(const QString& path) override
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (const MemoryItem& item : m_pc->items)
            file.write(item.content.toUtf8() + '\n');
    }
    qint64 f_PHSTATE(const std::any& saved, const std::any& node) override { return state(saved, node, &m_usedPH); }
    qint64 f_PCSTATE(const std::any& saved, const std::any& node) override { return state(saved, node, &m_usedPC); }

private:
    static qint64 state(const std::any& saved, const std::any& node, QSet<QString>* used)
    {
        const auto* map = std::any_cast<QMap<QString, QString>>(&saved);
        const QString url = urlOf(node);
        if (!map || !map->contains(url) || used->contains(url))
            return -1;
        used->insert(url);
        return map->value(url) == std::any_cast<QString>(node).section(QLatin1Char('|'), 1) ? 0 : 1;
    }

    MemoryStore* m_pc;
    MemoryStore* m_ph;
    QSet<QString> m_usedPC;
    QSet<QString> m_usedPH;
};

class BookmarkPassTest : public OBLHomeTest
{
public:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        pc.storeID = QStringLiteral("firefox");
        ph.storeID = QStringLiteral("phone1");
        ph.nextID = 1;
        pub.fileDB.setDBFolder(QDir(homePath()).filePath(QStringLiteral("state")));
        plugin = std::make_unique<BookmarkPlugin>(&pc, &ph);
        plugin->initPlugin(nullptr, &pub);
    }
    void TearDown() override
    {
        plugin.reset();
        OBLHomeTest::TearDown();
    }
    void sync(qint64 rule = 2)
    {
        plugin->setSyncRules(rule);
        plugin->startSync();
        ASSERT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
        ASSERT_EQ(plugin->getSyncStatus(), IQXSyncPlugin::statusRunning);
        ASSERT_EQ(plugin->getSyncProcess(), 100);
    }
    qint64 idOf(const MemoryStore& store, const QString& url) const
    {
        for (const MemoryItem& item : store.items) {
            if (item.content.startsWith(url + QLatin1Char('|')))
                return item.id;
        }
        return -1;
    }

    MemoryStore pc;
    MemoryStore ph;
    TestPub pub;
    std::unique_ptr<BookmarkPlugin> plugin;
};

} // namespace

TEST(pimBookmarkTreeNode, matchesByContentAndPlace)
{
    const BookmarkTreeNodePtr left = BookmarkTreeNode::initWithBookMark();
    const BookmarkTreeNodePtr right = BookmarkTreeNode::initWithBookMark();
    EXPECT_TRUE(BookmarkTreeNode::same(left, right)) << "two roots";

    const auto a = left->addSubNode(zelto(1, "A", "http://Example.org/x", false));
    const auto b = right->addSubNode(zelto(9, "Other title", "http://example.org/X", false));
    EXPECT_TRUE(BookmarkTreeNode::same(a, b)) << "URL case and titles do not count";

    const auto folder = left->addSubNode(zelto(2, "News", QString(), true));
    const auto bookmarkNamedLikeIt = right->addSubNode(zelto(3, "News", "http://news", false));
    EXPECT_FALSE(BookmarkTreeNode::same(folder, bookmarkNamedLikeIt));

    const auto deeper = right->addSubNode(zelto(4, "Sub", QString(), true));
    const auto deepCopy = deeper->addSubNode(zelto(5, "A", "http://example.org/x", false));
    EXPECT_FALSE(BookmarkTreeNode::same(a, deepCopy)) << "different depths";
    EXPECT_EQ(BookmarkTreeNode::findNodeSame(right, a), b);
    EXPECT_EQ(BookmarkTreeNode::getNode(right, 5), deepCopy);

    EXPECT_EQ(BookmarkTreeNode::findNodeSameCheckUsed(right, a), b);
    EXPECT_EQ(BookmarkTreeNode::findNodeSameCheckUsed(right, a), nullptr) << "each saved node is used once";

    const auto flatNode = BookmarkTreeNode::initWithBookMark(flat(6, "F", "http://example.org/x"));
    EXPECT_TRUE(BookmarkTreeNode::same(flatNode, deepCopy)) << "flat bookmarks ignore the tree";

    const std::size_t before = std::size_t(left->children().size());
    left->addSubTreeNode(BookmarkTreeNode::initWithBookMark());
    EXPECT_EQ(std::size_t(left->children().size()), before) << "a root is never added";
    EXPECT_EQ(left->allFolderLeafNode(), QList<BookmarkTreeNodePtr>{folder});
    EXPECT_EQ(right->descendants(), (QList<BookmarkTreeNodePtr>{b, bookmarkNamedLikeIt, deeper, deepCopy}));
}

TEST_F(BookmarkPassTest, changesSinceTheSavedStateTravel)
{
    struct Case
    {
        const char* name;
        qint64 rule;
        std::function<void(BookmarkPassTest&)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"title edited on the phone", 2, [](BookmarkPassTest& t) { t.ph.edit(t.idOf(t.ph, "a"), "a|Phone"); },
         {"a|Phone", "b|B"}},
        {"title edited on both sides: the Mac", 2,
         [](BookmarkPassTest& t) {
             t.ph.edit(t.idOf(t.ph, "a"), "a|Phone");
             t.pc.edit(t.idOf(t.pc, "a"), "a|Mac");
         },
         {"a|Mac", "b|B"}},
        {"deleted on the Mac", 2, [](BookmarkPassTest& t) { t.pc.remove(t.idOf(t.pc, "a")); }, {"b|B"}},
        {"deleted on the phone", 2, [](BookmarkPassTest& t) { t.ph.remove(t.idOf(t.ph, "a")); }, {"b|B"}},
        {"new on both sides", 2,
         [](BookmarkPassTest& t) {
             t.ph.add("c|C");
             t.pc.add("d|D");
         },
         {"a|A", "b|B", "c|C", "d|D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pub.fileDB.getModuleDB("PlugFF5", "phone1", "firefox"));
        pc.items = {{1000, 1, "a|A"}, {1001, 1, "b|B"}};
        ph.items = {{1, 1, "a|A"}, {2, 1, "b|B"}};
        ph.nextID = 100;
        pc.nextID = 2000;
        sync();
        c.change(*this);
        sync(c.rule);
        EXPECT_EQ(pc.contents(), c.expected);
        EXPECT_EQ(ph.contents(), c.expected);
    }
}

TEST_F(BookmarkPassTest, aFirstRunCopiesEverythingAndDeletesNothing)
{
    pc.add("a|A");
    ph.add("b|B");
    ph.add("a|Other");
    sync();
    EXPECT_EQ(pc.contents(), (QStringList{"a|A", "b|B"}));
    EXPECT_EQ(ph.contents(), pc.contents());
    EXPECT_TRUE(QFile::exists(pub.fileDB.getModuleDB("PlugFF5", "phone1", "firefox")));
}
