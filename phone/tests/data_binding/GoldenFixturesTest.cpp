// The golden documents shared with the desktop's tests: the phone writes its
// replies byte for byte and reads the desktop's request bodies.
#include "ParseHelpers.h"
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "data_binding/XmlValueConversions.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace com_pavex_ruv::data_binding;

std::string fixture(const std::string& fileName)
{
    std::ifstream file(std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + fileName, std::ios::binary);
    EXPECT_TRUE(file.good()) << fileName;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

AbsoluteXmlName wsName(const std::string& localName)
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, localName);
}

// A child value kept in the record's own store under its name, as the
// service's bookmark records keep theirs.
template <class T>
class ChildHolder : public IXmlValueHolder {
public:
    ChildHolder(WebServiceObjectBase& owner, AbsoluteXmlName name) : owner(owner), name(std::move(name)) {}
    std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) override
    {
        T value{};
        return owner.getTyped(name, value) ? writeXmlValue<T>(value, buffer, position) : 0;
    }
    bool readValue(const std::string& text) override
    {
        T value{};
        if (!readXmlValue<T>(text, value))
            return false;
        owner.setValue(name, WsValue(value));
        return true;
    }

private:
    WebServiceObjectBase& owner;
    AbsoluteXmlName name;
};

// The standard browser's bookmark: its seven children in registration order.
class GoldenBookmark : public WebServiceObjectBase {
public:
    explicit GoldenBookmark(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(wsName("BrowserBookmark"));
        setRootName("BrowserBookmark");
        setXmlValueHolder(_EmptyXmlValue);
        declare<long long>("_ID");
        declare<long long>("createdDate");
        declare<long long>("lastVisitedDate");
        declare<ByteVectorPtr>("favicon");
        declare<std::string>("title");
        declare<std::string>("url");
        declare<int>("visits");
    }

    AbsoluteXmlName member(const std::string& localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    template <class T>
    void set(const std::string& child, const T& value)
    {
        setValue(member(child), WsValue(value));
    }
    template <class T>
    T get(const std::string& child) const
    {
        T value{};
        EXPECT_TRUE(getTyped(member(child), value)) << child;
        return value;
    }
    bool has(const std::string& child) const { return getValue(member(child)) != nullptr; }

protected:
    template <class T>
    void declare(const std::string& child)
    {
        initialize(member(child), std::make_unique<ChildHolder<T>>(*this, member(child)));
    }
};

// The maker browser's bookmark: the inherited seven, then ten of its own.
class GoldenBookmarkZelto : public GoldenBookmark {
public:
    explicit GoldenBookmarkZelto(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : GoldenBookmark(name)
    {
        if (name.isEmpty())
            changeXmlName(wsName("BrowserBookmarkZelto"));
        setRootName("BrowserBookmarkZelto");
        setXmlValueHolder(_EmptyXmlValue);
        declare<bool>("folder");
        declare<long long>("parent");
        declare<long long>("modifiedDate");
        declare<bool>("dirty");
        declare<int>("version");
        for (const char* sync : {"sync1", "sync2", "sync3", "sync4", "sync5"})
            declare<std::string>(sync);
    }
};

ByteVectorPtr bytes(std::initializer_list<unsigned char> values)
{
    return boost::make_shared<ByteVector>(values);
}

// A reply as the result stream writes it: declaration, the list element with
// the namespace declarations, then each object without them.
class ReplyWriter {
public:
    ReplyWriter() : resolver(orbilo::WebServiceNamespaceURN), serializer(boost::make_shared<XmlNameResolver>(resolver))
    {
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        buffer.assign(declaration.begin(), declaration.end());
    }
    void beginCollection(const std::string& name)
    {
        buffer.push_back('<');
        WebServiceObjectSerializer::serializeElementNameWithPrefix(orbilo::WebServiceNamespaceURN, name, buffer, resolver);
        WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, resolver);
        buffer.push_back('>');
        collection = name;
    }
    void send(const IWebServiceObject& object) { serializer.serializeObject(object, collection.empty(), buffer); }
    std::string end()
    {
        if (!collection.empty())
            WebServiceObjectSerializer::serializeEndElement(orbilo::WebServiceNamespaceURN, collection, buffer, resolver);
        return std::string(buffer.begin(), buffer.end());
    }

private:
    XmlNameResolver resolver;
    WebServiceObjectSerializer serializer;
    std::vector<unsigned char> buffer;
    std::string collection;
};

TEST(GoldenFixtures, thePhoneWritesItsBookmarkListingsByteForByte)
{
    ReplyWriter plain;
    plain.beginCollection("BrowserBookmarkArray");
    GoldenBookmark first(wsName("BookMark"));
    first.set<long long>("_ID", 1);
    first.set<long long>("createdDate", 1400000000000LL);
    first.set<long long>("lastVisitedDate", 1400000360000LL);
    first.set<ByteVectorPtr>("favicon", bytes({0, 1, 2, 3}));
    first.set<std::string>("title", "Tom & Jerry <\"Cartoons\"> '40");
    first.set<std::string>("url", "http://example.com/?a=1&b=2");
    first.set<int>("visits", 12);
    plain.send(first);
    GoldenBookmark second(wsName("BookMark"));
    second.set<long long>("_ID", 1099511627776LL);
    second.set<std::string>("title", "");
    second.set<std::string>("url", "http://example.org/caf\xc3\xa9");
    second.set<int>("visits", 0);
    plain.send(second);
    EXPECT_EQ(plain.end(), fixture("BrowserBookmarkArray.reply.xml"));

    ReplyWriter zelto;
    zelto.beginCollection("ZeltoBrowserBookmarkArray");
    GoldenBookmarkZelto folder(wsName("ZeltoBookMark"));
    folder.set<long long>("_ID", 12);
    folder.set<long long>("createdDate", 1400000000000LL);
    folder.set<std::string>("title", "Work");
    folder.set<bool>("folder", true);
    folder.set<long long>("parent", 1);
    folder.set<long long>("modifiedDate", 1400000100000LL);
    folder.set<bool>("dirty", false);
    folder.set<int>("version", 3);
    folder.set<std::string>("sync1", "account-7");
    zelto.send(folder);
    GoldenBookmarkZelto link(wsName("ZeltoBookMark"));
    link.set<long long>("_ID", 13);
    link.set<long long>("createdDate", 1400000200000LL);
    link.set<long long>("lastVisitedDate", 1400000300000LL);
    link.set<ByteVectorPtr>("favicon", bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    link.set<std::string>("title", "Caf\xc3\xa9 \xe2\x98\x95 & more");
    link.set<std::string>("url", "https://intranet.example/");
    link.set<int>("visits", 4);
    link.set<bool>("folder", false);
    link.set<long long>("parent", 12);
    link.set<long long>("modifiedDate", 1400000400000LL);
    link.set<bool>("dirty", true);
    link.set<int>("version", 1);
    link.set<std::string>("sync5", "");
    zelto.send(link);
    EXPECT_EQ(zelto.end(), fixture("ZeltoBrowserBookmarkArray.reply.xml"));
}

TEST(GoldenFixtures, thePhoneWritesItsSingleValueAndIdRepliesByteForByte)
{
    ReplyWriter answer;
    SimpleRootObject<bool> supported(wsName("FolderSupported"));
    supported.setValue(true);
    answer.send(supported);
    EXPECT_EQ(answer.end(), fixture("FolderSupported.reply.xml"));

    ReplyWriter ids;
    ids.beginCollection("CollectionOfLong");
    for (const long long id : {5LL, -7LL, 0LL, 1099511627776LL}) {
        SimpleRootObject<long long> item(AbsoluteXmlName("", "item"));
        item.setValue(id);
        ids.send(item);
    }
    EXPECT_EQ(ids.end(), fixture("CollectionOfLong.reply.xml"));
}

TEST(GoldenFixtures, thePhoneReadsTheDesktopsRequestBodies)
{
    const auto plain =
        parseBody<GoldenBookmark>(fixture("BrowserBookmarkArray.request.xml"), orbilo::WebServiceNamespaceURN,
                                  "BrowserBookmarkArray");
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_EQ(plain.objects.size(), 2u);
    EXPECT_FALSE(plain.objects[0]->has("_ID"));
    EXPECT_EQ(plain.objects[0]->get<long long>("createdDate"), 1400000000000LL);
    EXPECT_EQ(*plain.objects[0]->get<ByteVectorPtr>("favicon"), ByteVector({0, 1, 2, 3}));
    EXPECT_EQ(plain.objects[0]->get<std::string>("title"), "Tom & Jerry <\"Cartoons\"> '40");
    EXPECT_EQ(plain.objects[0]->get<std::string>("url"), "http://example.com/?a=1&b=2");
    EXPECT_EQ(plain.objects[0]->get<int>("visits"), 0);
    EXPECT_EQ(plain.objects[1]->get<long long>("_ID"), 7);
    EXPECT_EQ(plain.objects[1]->get<std::string>("title"), "Caf\xc3\xa9");

    const auto zelto = parseBody<GoldenBookmarkZelto>(fixture("ZeltoBrowserBookmarkArray.request.xml"),
                                                      orbilo::WebServiceNamespaceURN, "ZeltoBrowserBookmarkArray");
    ASSERT_TRUE(zelto.ok) << zelto.error;
    ASSERT_EQ(zelto.objects.size(), 1u);
    const auto& link = *zelto.objects[0];
    EXPECT_EQ(link.get<long long>("_ID"), 13);
    EXPECT_TRUE(link.get<bool>("dirty"));
    EXPECT_FALSE(link.get<bool>("folder"));
    EXPECT_EQ(link.get<long long>("parent"), 12);
    EXPECT_EQ(link.get<std::string>("sync1"), "account-7");
    EXPECT_EQ(link.get<std::string>("sync5"), "");
    EXPECT_FALSE(link.has("sync2"));
    EXPECT_EQ(link.get<std::string>("title"), "Caf\xc3\xa9 \xe2\x98\x95 & more");
    EXPECT_EQ(link.get<int>("visits"), 4);

    const auto ids = parseBody<SimpleRootObject<long long>>(fixture("BrowserBookmarkIDArray.request.xml"),
                                                            orbilo::WebServiceNamespaceURN, "BrowserBookmarkIDArray");
    ASSERT_TRUE(ids.ok) << ids.error;
    ASSERT_EQ(ids.objects.size(), 2u);
    long long id = 0;
    EXPECT_TRUE(ids.objects[0]->getValue(id));
    EXPECT_EQ(id, 42);
    EXPECT_TRUE(ids.objects[1]->getValue(id));
    EXPECT_EQ(id, 1099511627776LL);
}

} // namespace
