#include "LogCapture.h"
#include "TestRecords.h"

#include <gtest/gtest.h>

using namespace test_records;

TEST(AbsoluteXmlName, keysSplitAtTheLastBlank)
{
    AbsoluteXmlName name;
    name.fromKey("urn:a Title");
    EXPECT_EQ(name.getNameSpace(), "urn:a");
    EXPECT_EQ(name.getName(), "Title");
    EXPECT_EQ(name, AbsoluteXmlName("urn:a", "Title"));
    EXPECT_EQ(name.getKey(), AbsoluteXmlName("urn:a", "Title").getKey());

    name.fromKey("PSCurrentTime");
    EXPECT_EQ(name.getNameSpace(), "");
    EXPECT_EQ(name.getName(), "PSCurrentTime");
    EXPECT_EQ(name, AbsoluteXmlName("", "PSCurrentTime"));

    name.fromKey("urn:a b c");
    EXPECT_EQ(name.getNameSpace(), "urn:a b");
    EXPECT_EQ(name.getName(), "c");

    EXPECT_NE(AbsoluteXmlName("urn:a", "x"), AbsoluteXmlName("urn:b", "x"));
    EXPECT_NE(AbsoluteXmlName("urn:a", "x").getKey(), AbsoluteXmlName("urn:b", "x").getKey());
    EXPECT_TRUE(AbsoluteXmlName("urn:a", "").isEmpty());
    EXPECT_TRUE(AbsoluteXmlName::Null.isEmpty());
}

TEST(WebServiceObjectBase, aRepeatedDeclarationKeepsTheFirstAndLogsOnce)
{
    LogCapture log;
    TestTag tag;
    const auto label = tag.member("label");
    tag.initialize(label, std::make_unique<WebServiceObjectBase::EmptyXmlValueHolder>());
    tag.initialize("id", std::make_unique<WebServiceObjectBase::EmptyXmlValueHolder>());

    std::vector<AbsoluteXmlName> names;
    tag.getNamesOfAllPredefinedChildren(names);
    EXPECT_EQ(names, std::vector<AbsoluteXmlName>{label});
    EXPECT_EQ(log.count(4, "The element " + label.getKey() + " has been registered"), 1);
    EXPECT_EQ(log.count(4, "The attribute id has been registered"), 1);

    // The first holder still converts: a text that is not a number is refused.
    EXPECT_FALSE(tag.setAttributeValue("id", "x"));
    EXPECT_TRUE(tag.setAttributeValue("id", "7"));
    int id = 0;
    EXPECT_TRUE(tag.getId(id));
    EXPECT_EQ(id, 7);
}

TEST(WebServiceObjectBase, aRepeatedComplexOrCollectionDeclarationLogs)
{
    LogCapture log;
    TestRecord record;
    record.initializeChildren(record.member("tags"), record.member("x"), makeFactory<TestRecord>());
    record.initializeComplexChild(record.member("main"), makeFactory<TestRecord>());
    EXPECT_EQ(*record.getPredefinedChildNameInCollection(record.member("tags")), record.member("tag"));
    EXPECT_EQ(log.count(4, "The creator-function for the collection element " + record.member("tags").getKey() +
                               " has been registered"),
              1);
    EXPECT_EQ(log.count(4, "The creator-function for the complex element " + record.member("main").getKey() +
                               " has been registered"),
              1);
    std::vector<AbsoluteXmlName> names;
    record.getNamesOfAllPredefinedChildren(names);
    EXPECT_EQ(names.size(), 10u);
}

TEST(WebServiceObjectBase, valuesGoThroughTheDeclaredHolders)
{
    LogCapture log;
    TestRecord record;
    EXPECT_EQ(record.getChildValue(record.member("title")), nullptr);
    EXPECT_EQ(record.getAttributeValue("kind"), nullptr);
    EXPECT_FALSE(record.setChildValue(record.member("nothing"), "x"));
    EXPECT_FALSE(record.setAttributeValue("nothing", "x"));

    EXPECT_TRUE(record.setChildValue(record.member("number"), " 42tail"));
    EXPECT_FALSE(record.setChildValue(record.member("time"), "soon"));
    int number = 0;
    long long time = 5;
    EXPECT_TRUE(record.getNumber(number));
    EXPECT_EQ(number, 42);
    EXPECT_FALSE(record.getTime(time));
    EXPECT_EQ(time, 5);
    EXPECT_NE(record.getChildValue(record.member("number")), nullptr);

    // A value stored under an undeclared name has no holder to write it.
    record.setValue(record.member("stray"), WsValue(std::string("x")));
    EXPECT_EQ(record.getChildValue(record.member("stray")), nullptr);
    EXPECT_EQ(log.count(4, "getChildValue: the IXmlValueHolder of " + record.member("stray").getKey() +
                               " cannot be located."),
              1);

    std::vector<std::string> attributes;
    record.setCount(3);
    record.setKind("k");
    record.getNamesOfAttributes(attributes);
    EXPECT_EQ(attributes, (std::vector<std::string>{"count", "kind"}));
}

TEST(WebServiceObjectBase, childrenTakeTheirMemberAndItemNames)
{
    LogCapture log;
    TestRecord record;
    auto tag = boost::make_shared<TestTag>();
    record.setMain(tag);
    EXPECT_EQ(tag->getName(), "main");
    EXPECT_EQ(tag->getRootName(), "TestTag");
    EXPECT_EQ(record.getChildObject(record.member("main")), tag);

    record.setMain(boost::shared_ptr<TestTag>());
    EXPECT_EQ(record.getChildObject(record.member("main")), nullptr);

    auto a = boost::make_shared<TestTag>(wsName("first"));
    auto b = boost::make_shared<TestTag>();
    record.setTags({a, b});
    EXPECT_EQ(a->getName(), "tag");
    EXPECT_EQ(b->getName(), "tag");
    ASSERT_TRUE(record.getChildren(record.member("tags")));
    EXPECT_EQ(record.getChildren(record.member("tags"))->size(), 2u);

    auto c = boost::make_shared<TestTag>(wsName("own"));
    record.setOthers({c, nullptr});
    EXPECT_EQ(c->getName(), "own");

    record.setValue(record.member("undeclared"), WebServiceObjectList{c});
    EXPECT_EQ(record.getChildren(record.member("undeclared")), nullptr);

    EXPECT_EQ(record.getPredefinedChildNameInCollection(record.member("main")), nullptr);
    EXPECT_EQ(log.count(4, "No creator-function for the collection element " + record.member("main").getKey() +
                               " has been registered"),
              1);
    ASSERT_NE(record.getPredefinedChildNameInCollection(record.member("tags")), nullptr);
    EXPECT_EQ(*record.getPredefinedChildNameInCollection(record.member("tags")), record.member("tag"));
    EXPECT_FALSE(record.getComplexChildFactory(record.member("tags")));
    EXPECT_EQ(log.count(4, "No creator-function for the complex element"), 1);
}

TEST(WebServiceObjectBase, anEmptyMarkIsClearedBySettingAValue)
{
    TestStatus status;
    const auto uuid = status.member("uuid");
    EXPECT_EQ(status.getValue(uuid), nullptr);
    EXPECT_EQ(status.getChildValue(uuid), WebServiceObjectBase::_EmptyXmlValue.get());

    status.setUuid("u-1");
    std::string text;
    EXPECT_TRUE(status.getUuid(text));
    EXPECT_NE(status.getChildValue(uuid), WebServiceObjectBase::_EmptyXmlValue.get());

    status.markEmpty(uuid);
    EXPECT_FALSE(status.getUuid(text));
    EXPECT_EQ(status.getChildValue(uuid), WebServiceObjectBase::_EmptyXmlValue.get());

    // A text that does not convert leaves the child as it was: still marked.
    EXPECT_FALSE(status.setChildValue(status.member("features"), "many"));
    EXPECT_EQ(status.getChildValue(status.member("features")), WebServiceObjectBase::_EmptyXmlValue.get());
}

TEST(WebServiceObjectBase, ownTextValues)
{
    TestTag tag;
    EXPECT_EQ(tag.getInternalXmlValue(), nullptr);
    tag.setInternalXmlValue(WsValue(std::string("body")));
    ASSERT_NE(tag.getInternalXmlValue(), nullptr);
    EXPECT_EQ(boost::get<std::string>(*tag.getInternalXmlValue()), "body");

    SimpleRootObject<long long> id(wsName("long"));
    long long value = 9;
    EXPECT_FALSE(id.getValue(value));
    EXPECT_EQ(value, 9);
    id.setXmlValue("  -12x");
    EXPECT_TRUE(id.getValue(value));
    EXPECT_EQ(value, -12);
    EXPECT_TRUE(id.getRootName().empty());

    SimpleRootObject<std::string> text;
    EXPECT_TRUE(text.getName().empty());
    SimpleRootObject<int> number;
    number.setValue(3);
    int n = 0;
    EXPECT_TRUE(number.getValue(n));
    EXPECT_EQ(n, 3);
}
