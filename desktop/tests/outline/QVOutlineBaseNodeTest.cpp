// The navigation tree's nodes: built from maps, paths, ancestors, searches,
// the child list's removals and the row a settings header proposes.
#include "OBLControlsTestKit.h"
#include "QVOutlineBaseNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QVariantMap leaf(const QString& id, const QString& key)
{
    return {{QStringLiteral("nodeId"), id}, {QStringLiteral("viewPath"), key}};
}

} // namespace

TEST(QVOutlineBaseNodeTest, edgeCases)
{
    OBLFlatArtwork artwork;
    // A group "X" with a keyless leaf and a leaf of its own key.
    auto root = std::make_shared<QVOutlineBaseNode>();
    auto group = QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), QStringLiteral("X")},
         {QStringLiteral("viewPath"), QStringLiteral("GROUP")},
         {QStringLiteral("children"),
          QVariantList{QVariantMap{{QStringLiteral("viewPath"), QStringLiteral("LEAF")}},
                       leaf(QStringLiteral("Y"), QStringLiteral("OTHER"))}}});
    root->addChild(group);
    const QVOutlineBaseNodePtr anonymous = group->children().at(0);
    const QVOutlineBaseNodePtr named = group->children().at(1);

    struct PathCase
    {
        const char* name;
        QVOutlineBaseNodePtr node;
        QStringList viewPaths;
        QStringList values;
        int ancestors;
    };
    const PathCase paths[] = {
        {"the root", root, {}, {}, 0},
        {"a child of the root", group, {"GROUP"}, {"X"}, 0},
        {"a leaf without nodeId", anonymous, {"GROUP", "LEAF"}, {"X", "nil"}, 1},
        {"a leaf with one", named, {"GROUP", "OTHER"}, {"X", "Y"}, 1},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node->viewPaths(), c.viewPaths);
        EXPECT_EQ(c.node->values(), c.values);
        EXPECT_EQ(c.node->allParents().size(), c.ancestors);
    }
    // Below a parent without a key, a node's path is its own key.
    auto keyless = std::make_shared<QVOutlineBaseNode>();
    auto below = QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("Z"), QStringLiteral("KEY")));
    keyless->addChild(below);
    EXPECT_EQ(below->viewPaths(), QStringList{QStringLiteral("KEY")});

    // Four keys only: flags false, attribute 0, no children, no "Untitled".
    auto plain = QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), QStringLiteral("P")},
         {QStringLiteral("nodeTitle"), QStringLiteral("Plain")},
         {QStringLiteral("nodeIcons"), QStringList{QString(), QStringLiteral("summary_normal"), QString()}},
         {QStringLiteral("viewPath"), QStringLiteral("P")}});
    EXPECT_FALSE(plain->hasDisclosure() || plain->isDisable() || plain->isNotSelectable() || plain->isAlwaysExpand()
                 || plain->isHover() || plain->canClick());
    EXPECT_EQ(plain->titleAttibuter(), 0);
    EXPECT_TRUE(plain->children().isEmpty());
    EXPECT_TRUE(QVOutlineBaseNode::initWithDictionary({})->nodeTitle().isEmpty());
    EXPECT_EQ(std::make_shared<QVOutlineBaseNode>()->nodeTitle(), QStringLiteral("QVOutlineBaseNode Untitled"));
    // One image under all three states.
    const QColor summary = OBLFlatArtwork::colourOf(QStringLiteral("summary_normal"));
    for (const char* state : {"normal", "disable", "hover"})
        EXPECT_TRUE(OBLFlatArtwork::near(plain->nodeIcons().value(QString::fromLatin1(state)).pixelColor(0, 0), summary))
            << state;

    // Depth first, a node before its descendants.
    const QVOutlineBaseNodeList withX = root->nodesWithKey(QStringLiteral("viewPath"), QStringLiteral("OTHER"));
    ASSERT_EQ(withX.size(), 1);
    EXPECT_EQ(withX.first(), named);
    EXPECT_EQ(root->nodesWithKey(QStringLiteral("isDisable"), false).size(), 3);

    // Equality by nodeId: removeObject takes every twin, removeChild only
    // the very node.
    auto list = std::make_shared<QVOutlineBaseNode>();
    list->addChild(QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("T"), QStringLiteral("A"))));
    list->addChild(QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("T"), QStringLiteral("B"))));
    list->addChild(QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("U"), QStringLiteral("C"))));
    auto twin = QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("T"), QStringLiteral("D")));
    list->removeChild(twin.get());
    EXPECT_EQ(list->children().size(), 3);
    list->removeObject(twin.get());
    ASSERT_EQ(list->children().size(), 1);
    EXPECT_EQ(list->children().first()->nodeId(), QStringLiteral("U"));
    EXPECT_FALSE(QVOutlineBaseNode::initWithDictionary({})->isEqual(QVOutlineBaseNode::initWithDictionary({}).get()));

    // The copy shares the children, whose parent stays the original.
    const QVOutlineBaseNodePtr copy = group->copy();
    EXPECT_EQ(copy->children(), group->children());
    EXPECT_EQ(anonymous->parent(), group);
    EXPECT_TRUE(copy->isEqual(group.get()));

    // A settings header proposes its first child's row; other rows none.
    auto header = QVOutlineBaseNode::initWithDictionary(
        {{QStringLiteral("nodeId"), NAVI_NODEID_MUSIC_SETTINGS},
         {QStringLiteral("isNotSelectable"), true},
         {QStringLiteral("children"), QVariantList{leaf(QStringLiteral("D"), QStringLiteral("D"))}}});
    const QVOutlineBaseNodePtr first = header->children().first();
    auto rowOf = [&first](const QVOutlineBaseNode* node) { return node == first.get() ? 7 : -1; };
    EXPECT_EQ(header->defaultSelectionIndexSetForOutlineView(rowOf), 7);
    EXPECT_EQ(group->defaultSelectionIndexSetForOutlineView(rowOf), -1);
    EXPECT_EQ(header->defaultSelectionIndexSetForOutlineView([](const QVOutlineBaseNode*) { return -1; }), -1);
}

// Readers take snapshots while another thread rebuilds the list.
TEST(QVOutlineBaseNodeTest, childListIsSafeToReadWhileRebuilt)
{
    auto root = std::make_shared<QVOutlineBaseNode>();
    auto group = QVOutlineBaseNode::initWithDictionary(leaf(QStringLiteral("G"), QStringLiteral("G")));
    root->addChild(group);
    std::atomic<bool> done{false};
    std::thread writer([group, &done] {
        for (int i = 0; i < 500; ++i) {
            auto child = QVOutlineBaseNode::initWithDictionary(leaf(QString::number(i % 7), QStringLiteral("L")));
            group->addChild(child);
            group->insertChild(child->copy(), 0);
            if (i % 3 == 0)
                group->removeObject(child.get());
        }
        done = true;
    });
    // Every snapshot read is a whole list of whole nodes, each below the group.
    while (!done) {
        for (const QVOutlineBaseNodePtr& child : group->children())
            EXPECT_EQ(child->viewPaths().size(), 2);
        root->nodesWithKey(QStringLiteral("viewPath"), QStringLiteral("L"));
    }
    writer.join();
    EXPECT_FALSE(group->children().isEmpty());
}
