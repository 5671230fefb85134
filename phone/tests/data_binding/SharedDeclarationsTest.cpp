// Objects of one type share what they declare; each keeps its own values.
#include "ParseHelpers.h"
#include "TestRecords.h"

#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace test_records;

namespace {

std::string written(const WebServiceObjectBase& object)
{
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    serializer.serializeObject(object, false, buffer);
    return std::string(buffer.begin(), buffer.end());
}

// Declares "middle" only when asked, between two members every object has;
// the members of a subclass follow.
class Varying : public WebServiceObjectBase {
public:
    explicit Varying(bool middle, const AbsoluteXmlName& name = wsName("Varying")) : WebServiceObjectBase(name)
    {
        setXmlValueHolder(_EmptyXmlValue);
        declare("first", &Varying::getFirst, &Varying::setFirst);
        if (middle)
            declare("middle", &Varying::getMiddle, &Varying::setMiddle);
        declare("last", &Varying::getLast, &Varying::setLast);
    }
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    bool getFirst(std::string& out) const { return getTyped(member("first"), out); }
    void setFirst(const std::string& v) { setValue(member("first"), WsValue(v)); }
    bool getMiddle(int& out) const { return getTyped(member("middle"), out); }
    void setMiddle(const int& v) { setValue(member("middle"), WsValue(v)); }
    bool getLast(long long& out) const { return getTyped(member("last"), out); }
    void setLast(const long long& v) { setValue(member("last"), WsValue(v)); }

protected:
    template <class T, class Owner>
    void declare(const char* localName, bool (Owner::*getter)(T&) const, void (Owner::*setter)(const T&))
    {
        initialize(member(localName),
                   std::make_unique<MetaXmlValueHolder<T, Owner>>(static_cast<Owner*>(this), getter, setter));
    }
};

// Declares as Varying does, in a type of its own.
class FreshRecord : public WebServiceObjectBase {
public:
    FreshRecord() : WebServiceObjectBase(wsName("Fresh"))
    {
        setXmlValueHolder(_EmptyXmlValue);
        initialize(member("first"), std::make_unique<MetaXmlValueHolder<std::string, FreshRecord>>(
                                        this, &FreshRecord::getFirst, &FreshRecord::setFirst));
        initialize(member("middle"), std::make_unique<MetaXmlValueHolder<int, FreshRecord>>(
                                         this, &FreshRecord::getMiddle, &FreshRecord::setMiddle));
    }
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    bool getFirst(std::string& out) const { return getTyped(member("first"), out); }
    void setFirst(const std::string& v) { setValue(member("first"), WsValue(v)); }
    bool getMiddle(int& out) const { return getTyped(member("middle"), out); }
    void setMiddle(const int& v) { setValue(member("middle"), WsValue(v)); }
};

class VaryingWithNote : public Varying {
public:
    // The same name as VaryingWithCount's member, another type.
    VaryingWithNote() : Varying(false) { declare("extra", &VaryingWithNote::getNote, &VaryingWithNote::setNote); }
    bool getNote(std::string& out) const { return getTyped(member("extra"), out); }
    void setNote(const std::string& v) { setValue(member("extra"), WsValue(v)); }
};

class VaryingWithCount : public Varying {
public:
    VaryingWithCount() : Varying(false) { declare("extra", &VaryingWithCount::getCount, &VaryingWithCount::setCount); }
    bool getCount(int& out) const { return getTyped(member("extra"), out); }
    void setCount(const int& v) { setValue(member("extra"), WsValue(v)); }
};

std::vector<std::string> localNames(const WebServiceObjectBase& object)
{
    std::vector<AbsoluteXmlName> names;
    object.getNamesOfAllPredefinedChildren(names);
    std::vector<std::string> result;
    for (const auto& name : names)
        result.push_back(name.getName());
    return result;
}

} // namespace

TEST(SharedDeclarations, objectsOfOneTypeDeclaringDifferentMembersKeepTheirOwn)
{
    // Made in turns, so that each kind of object follows the other's.
    for (int round = 0; round < 3; ++round) {
        Varying with(true);
        Varying without(false);
        VaryingWithNote note;
        VaryingWithCount count;
        EXPECT_EQ(localNames(with), (std::vector<std::string>{"first", "middle", "last"}));
        EXPECT_EQ(localNames(without), (std::vector<std::string>{"first", "last"}));
        EXPECT_EQ(localNames(note), (std::vector<std::string>{"first", "last", "extra"}));
        EXPECT_EQ(localNames(count), (std::vector<std::string>{"first", "last", "extra"}));

        EXPECT_TRUE(with.setChildValue(with.member("middle"), "7"));
        EXPECT_FALSE(without.setChildValue(without.member("middle"), "7"));
        EXPECT_FALSE(without.isPredefinedSimpleChild(without.member("extra")));
        EXPECT_FALSE(count.setChildValue(count.member("extra"), "n")); // a number, not a text
        EXPECT_TRUE(count.setChildValue(count.member("extra"), "3"));
        EXPECT_TRUE(note.setChildValue(note.member("extra"), "n"));
        with.setLast(5);
        without.setLast(6);
        EXPECT_EQ(written(with), "<Varying><middle>7</middle><last>5</last></Varying>");
        EXPECT_EQ(written(without), "<Varying><last>6</last></Varying>");
        EXPECT_EQ(written(note), "<Varying><extra>n</extra></Varying>");
        EXPECT_EQ(written(count), "<Varying><extra>3</extra></Varying>");
    }
}

TEST(SharedDeclarations, eachObjectsHoldersReadAndWriteItsOwnValues)
{
    TestRecord one;
    TestRecord two;
    one.setTitle("one");
    two.setTitle("two");
    IXmlValueHolder* first = one.getChildValue(one.member("title"));
    IXmlValueHolder* second = two.getChildValue(two.member("title"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(one.getChildValue(one.member("title")), first); // the same holder for the object's life

    std::vector<unsigned char> buffer;
    ASSERT_EQ(second->writeValue(buffer, 0), 3u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "two");
    EXPECT_TRUE(first->readValue("uno"));
    std::string title;
    EXPECT_TRUE(one.getTitle(title));
    EXPECT_EQ(title, "uno");
    EXPECT_TRUE(two.getTitle(title));
    EXPECT_EQ(title, "two");
}

TEST(SharedDeclarations, aHolderBoundToAnotherObjectStaysWithThatObject)
{
    // The holder calls the getter and setter of a record other than the one
    // that declares it.
    TestTag target;
    TestTag declaring;
    declaring.initialize(declaring.member("borrowed"), std::make_unique<MetaXmlValueHolder<std::string, TestTag>>(
                                                            &target, &TestTag::getLabel, &TestTag::setLabel));
    EXPECT_TRUE(declaring.setChildValue(declaring.member("borrowed"), "through"));
    std::string label;
    EXPECT_TRUE(target.getLabel(label));
    EXPECT_EQ(label, "through");
    EXPECT_FALSE(declaring.getLabel(label));
}

TEST(SharedDeclarations, objectsOfANewTypeMadeOnSeveralThreadsAtOnce)
{
    // A type no other test makes, so that its declarations are first made
    // while all threads declare.
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::latch start(threads);
    std::vector<std::vector<std::string>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i) {
                FreshRecord object;
                object.setFirst("t" + std::to_string(t));
                object.setChildValue(object.member("middle"), std::to_string(i));
                seen[t].push_back(written(object));
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], "<Fresh><first>t" + std::to_string(t) + "</first><middle>" + std::to_string(i) +
                                      "</middle></Fresh>");
    }
}

TEST(SharedDeclarations, objectsPastTheSharedBoundKeepTablesOfTheirOwn)
{
    // Each namespace names other members: one more shared table per object,
    // until the bound; the objects after it behave the same.
    const std::size_t count = WebServiceObjectBase::MaxSharedTables + 50;
    std::vector<std::unique_ptr<TestTag>> tags;
    for (std::size_t i = 0; i < count; ++i) {
        tags.push_back(std::make_unique<TestTag>(AbsoluteXmlName("urn:bound:" + std::to_string(i), "TestTag")));
        tags.back()->setLabel(std::to_string(i));
    }
    for (std::size_t i = 0; i < count; i += 97) {
        const TestTag& tag = *tags[i];
        std::string label;
        ASSERT_TRUE(tag.getLabel(label)) << i;
        EXPECT_EQ(label, std::to_string(i));
        EXPECT_TRUE(tag.isPredefinedSimpleChild(tag.member("label")));
        EXPECT_FALSE(tag.isPredefinedSimpleChild(AbsoluteXmlName("urn:bound:other", "label")));
    }
    TestTag& last = *tags.back();
    EXPECT_TRUE(last.setChildValue(last.member("label"), "changed"));
    last.initialize(last.member("late"), std::make_unique<WebServiceObjectBase::EmptyXmlValueHolder>());
    EXPECT_EQ(localNames(last), (std::vector<std::string>{"label", "late"}));
    std::string label;
    EXPECT_TRUE(last.getLabel(label));
    EXPECT_EQ(label, "changed");
}

TEST(AbsoluteXmlName, aNameMadeFromAReusedBufferTakesItsCurrentText)
{
    const AbsoluteXmlName first(orbilo::WebServiceNamespaceURN, "alpha");
    std::string buffer = "bravo";
    buffer.reserve(32);
    const AbsoluteXmlName second(first.getNameSpace(), buffer);
    buffer.assign("charlie");
    const AbsoluteXmlName third(first.getNameSpace(), buffer);
    buffer.assign("bravo");
    const AbsoluteXmlName fourth(first.getNameSpace(), buffer);
    EXPECT_EQ(second.getName(), "bravo");
    EXPECT_EQ(third.getName(), "charlie");
    EXPECT_EQ(fourth, second);
    EXPECT_NE(third, second);
}

TEST(ParserNames, everyElementKeepsItsOwnPrefixAndLocalName)
{
    // Many prefixes and names, each element with a prefix: the texts libxml2
    // hands over for one element never stand for one another.
    const std::string urn = orbilo::WebServiceNamespaceURN;
    std::string body = "<TestRecords xmlns=\"" + urn + "\">";
    constexpr int count = 300;
    for (int i = 0; i < count; ++i) {
        const std::string p = "p" + std::to_string(i);
        body += "<" + p + ":r" + std::to_string(i) + " xmlns:" + p + "=\"" + urn + "\"><" +
                p + ":title>" + std::to_string(i) + "</" + p + ":title></" + p + ":r" + std::to_string(i) + ">";
    }
    body += "</TestRecords>";
    const auto outcome = parseBody<TestRecord>(body, urn, "TestRecords");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_EQ(outcome.objects.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string title;
        EXPECT_TRUE(outcome.objects[i]->getTitle(title));
        EXPECT_EQ(title, std::to_string(i));
        EXPECT_EQ(outcome.objects[i]->getName(), "r" + std::to_string(i));
    }
}
