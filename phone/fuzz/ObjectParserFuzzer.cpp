// Request bodies for the web-service object parser. The first byte picks the
// mode (a list under a wrapper element, or one object) and the size of the
// pieces the body arrives in; the rest is the body.
//
// Beyond crashes, leaks and undefined behaviour it checks that what the
// parser accepts writes out as XML the parser accepts again, and that the
// text settles after one more round (XML reading normalises line ends and
// white space in attribute values once).
#include "data_binding/MetaXmlValueHolder.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/WebServiceObjectParser.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>
#include <zuza/base/Log.h>

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace com_pavex_ruv::data_binding;

namespace {

const std::string urn = orbilo::WebServiceNamespaceURN;

// A record with every kind of member, itself as complex child, and itself
// and simple values as collection items.
class FuzzRecord : public WebServiceObjectBase {
public:
    explicit FuzzRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(AbsoluteXmlName(urn, "FuzzRecord"));
        setRootName("FuzzRecord");
        setXmlValueHolder(_EmptyXmlValue);
        initialize("kind", holder<std::string>(&FuzzRecord::getKind, &FuzzRecord::setKind));
        initialize("count", holder<int>(&FuzzRecord::getCount, &FuzzRecord::setCount));
        initialize(member("title"), holder<std::string>(&FuzzRecord::getTitle, &FuzzRecord::setTitle));
        initialize(member("flag"), holder<bool>(&FuzzRecord::getFlag, &FuzzRecord::setFlag));
        initialize(member("number"), holder<int>(&FuzzRecord::getNumber, &FuzzRecord::setNumber));
        initialize(member("time"), holder<long long>(&FuzzRecord::getTime, &FuzzRecord::setTime));
        initialize(member("small"), holder<signed char>(&FuzzRecord::getSmall, &FuzzRecord::setSmall));
        initialize(member("data"), holder<ByteVectorPtr>(&FuzzRecord::getData, &FuzzRecord::setData));
        initializeComplexChild(member("next"), makeFactory<FuzzRecord>());
        initializeChildren(member("items"), member("item"), makeFactory<FuzzRecord>());
        initializeChildren(member("others"), AbsoluteXmlName::Null, makeFactory<FuzzRecord>());
        initializeChildren(member("IDs"), member("long"), makeFactory<SimpleRootObject<long long>>());
        initialize(member("status"), holder<std::string>(&FuzzRecord::getStatus, &FuzzRecord::setStatus));
        markEmpty(member("status"));
    }

#define FUZZ_MEMBER(Type, Name, key)                                                                            \
    bool get##Name(Type& out) const { return getTyped(key, out); }                                               \
    void set##Name(const Type& v) { setValue(key, WsValue(v)); }
    FUZZ_MEMBER(std::string, Kind, std::string("kind"))
    FUZZ_MEMBER(int, Count, std::string("count"))
    FUZZ_MEMBER(std::string, Title, member("title"))
    FUZZ_MEMBER(bool, Flag, member("flag"))
    FUZZ_MEMBER(int, Number, member("number"))
    FUZZ_MEMBER(long long, Time, member("time"))
    FUZZ_MEMBER(signed char, Small, member("small"))
    FUZZ_MEMBER(ByteVectorPtr, Data, member("data"))
    FUZZ_MEMBER(std::string, Status, member("status"))
#undef FUZZ_MEMBER

private:
    AbsoluteXmlName member(const std::string& localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    template <class T>
    std::unique_ptr<IXmlValueHolder> holder(bool (FuzzRecord::*getter)(T&) const, void (FuzzRecord::*setter)(const T&))
    {
        return std::make_unique<MetaXmlValueHolder<T, FuzzRecord>>(this, getter, setter);
    }
};

struct Parsed {
    bool ok = false;
    std::string written; // every object, each with declarations
};

Parsed parseAndWrite(const uint8_t* data, size_t size, bool wrapper, size_t pieceSize)
{
    WebServiceObjectParser<FuzzRecord> parser(wrapper ? urn : "", wrapper ? "FuzzRecords" : "");
    Parsed parsed;
    if (!parser.startParsing())
        return parsed;
    for (size_t at = 0; at < size; at += pieceSize) {
        if (!parser.pushText(data + at, std::min(pieceSize, size - at)))
            break;
    }
    const auto* results = parser.finishParsing();
    if (!results)
        return parsed;
    parsed.ok = true;
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(urn));
    std::vector<unsigned char> buffer;
    if (wrapper)
        buffer.insert(buffer.end(), {'<', 'F', 'u', 'z', 'z', 'R', 'e', 'c', 'o', 'r', 'd', 's', '>'});
    for (const auto& object : *results) {
        // Only the web-service namespace is bound to a prefix when writing;
        // objects of other namespaces are never written by the services.
        if (object->getNameSpace() != urn) {
            parsed.written.clear();
            return parsed;
        }
        serializer.serializeObject(*object, true, buffer);
    }
    if (wrapper)
        buffer.insert(buffer.end(), {'<', '/', 'F', 'u', 'z', 'z', 'R', 'e', 'c', 'o', 'r', 'd', 's', '>'});
    else if (results->size() != 1)
        std::abort(); // one document element, one object
    parsed.written.assign(buffer.begin(), buffer.end());
    return parsed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool wrapper = data[0] & 1;
    const size_t pieceSize = (data[0] >> 1) == 0 ? size : (data[0] >> 1);
    const Parsed first = parseAndWrite(data + 1, size - 1, wrapper, pieceSize);
    if (!first.ok || first.written.empty())
        return 0;

    const auto* bytes = reinterpret_cast<const uint8_t*>(first.written.data());
    const Parsed second = parseAndWrite(bytes, first.written.size(), wrapper, first.written.size());
    if (!second.ok)
        std::abort(); // written XML that the parser refuses
    const auto* again = reinterpret_cast<const uint8_t*>(second.written.data());
    const Parsed third = parseAndWrite(again, second.written.size(), wrapper, 7);
    if (!third.ok || third.written != second.written)
        std::abort(); // the text did not settle
    return 0;
}
