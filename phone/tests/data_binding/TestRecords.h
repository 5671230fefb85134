#pragma once
// Record types used by the data-binding tests, declared the way the
// services declare theirs.
#include "data_binding/MetaXmlValueHolder.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/WebServiceObjectBase.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>

namespace test_records {

using namespace com_pavex_ruv::data_binding;

inline AbsoluteXmlName wsName(const std::string& localName)
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, localName);
}

// A leaf record: one text member and one attribute.
class TestTag : public WebServiceObjectBase {
public:
    explicit TestTag(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(wsName("TestTag"));
        setRootName("TestTag");
        setXmlValueHolder(_EmptyXmlValue);
        initialize("id", std::make_unique<MetaXmlValueHolder<int, TestTag>>(this, &TestTag::getId, &TestTag::setId));
        initialize(member("label"), std::make_unique<MetaXmlValueHolder<std::string, TestTag>>(
                                        this, &TestTag::getLabel, &TestTag::setLabel));
    }
    AbsoluteXmlName member(const std::string& localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    bool getId(int& out) const { return getTyped(std::string("id"), out); }
    void setId(const int& v) { setValue(std::string("id"), WsValue(v)); }
    bool getLabel(std::string& out) const { return getTyped(member("label"), out); }
    void setLabel(const std::string& v) { setValue(member("label"), WsValue(v)); }
};

// A record with every kind of member.
class TestRecord : public WebServiceObjectBase {
public:
    explicit TestRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(wsName("TestRecord"));
        setRootName("TestRecord");
        setXmlValueHolder(_EmptyXmlValue);
        initialize("kind", holder<std::string>(&TestRecord::getKind, &TestRecord::setKind));
        initialize("count", holder<int>(&TestRecord::getCount, &TestRecord::setCount));
        initialize(member("title"), holder<std::string>(&TestRecord::getTitle, &TestRecord::setTitle));
        initialize(member("flag"), holder<bool>(&TestRecord::getFlag, &TestRecord::setFlag));
        initialize(member("number"), holder<int>(&TestRecord::getNumber, &TestRecord::setNumber));
        initialize(member("time"), holder<long long>(&TestRecord::getTime, &TestRecord::setTime));
        initialize(member("small"), holder<signed char>(&TestRecord::getSmall, &TestRecord::setSmall));
        initialize(member("data"), holder<ByteVectorPtr>(&TestRecord::getData, &TestRecord::setData));
        initializeComplexChild(member("main"), makeFactory<TestTag>());
        initializeChildren(member("tags"), member("tag"), makeFactory<TestTag>());
        initializeChildren(member("others"), AbsoluteXmlName::Null, makeFactory<TestTag>());
        initializeComplexChild(member("next"), makeFactory<TestRecord>());
    }

    AbsoluteXmlName member(const std::string& localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

    bool getKind(std::string& out) const { return getTyped(std::string("kind"), out); }
    void setKind(const std::string& v) { setValue(std::string("kind"), WsValue(v)); }
    bool getCount(int& out) const { return getTyped(std::string("count"), out); }
    void setCount(const int& v) { setValue(std::string("count"), WsValue(v)); }
    bool getTitle(std::string& out) const { return getTyped(member("title"), out); }
    void setTitle(const std::string& v) { setValue(member("title"), WsValue(v)); }
    bool getFlag(bool& out) const { return getTyped(member("flag"), out); }
    void setFlag(const bool& v) { setValue(member("flag"), WsValue(v)); }
    bool getNumber(int& out) const { return getTyped(member("number"), out); }
    void setNumber(const int& v) { setValue(member("number"), WsValue(v)); }
    bool getTime(long long& out) const { return getTyped(member("time"), out); }
    void setTime(const long long& v) { setValue(member("time"), WsValue(v)); }
    bool getSmall(signed char& out) const { return getTyped(member("small"), out); }
    void setSmall(const signed char& v) { setValue(member("small"), WsValue(v)); }
    bool getData(ByteVectorPtr& out) const { return getTyped(member("data"), out); }
    void setData(const ByteVectorPtr& v) { setValue(member("data"), WsValue(v)); }

    void setMain(const boost::shared_ptr<TestTag>& tag) { setValue(member("main"), WebServiceObjectPtr(tag)); }
    boost::shared_ptr<TestTag> getMain() const
    {
        return boost::dynamic_pointer_cast<TestTag>(getComplexChildValue(member("main")));
    }
    void setTags(const std::vector<boost::shared_ptr<TestTag>>& tags) { setList(member("tags"), tags); }
    void setOthers(const std::vector<boost::shared_ptr<TestTag>>& tags) { setList(member("others"), tags); }
    void setNext(const boost::shared_ptr<TestRecord>& next) { setValue(member("next"), WebServiceObjectPtr(next)); }

private:
    template <class T>
    std::unique_ptr<IXmlValueHolder> holder(bool (TestRecord::*getter)(T&) const,
                                            void (TestRecord::*setter)(const T&))
    {
        return std::make_unique<MetaXmlValueHolder<T, TestRecord>>(this, getter, setter);
    }
    template <class Item>
    void setList(const AbsoluteXmlName& name, const std::vector<boost::shared_ptr<Item>>& items)
    {
        setValue(name, WebServiceObjectList(items.begin(), items.end()));
    }
};

// A record that always writes all its fields, as empty elements while unset.
class TestStatus : public WebServiceObjectBase {
public:
    explicit TestStatus(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(wsName("TestStatus"));
        setRootName("TestStatus");
        setXmlValueHolder(_EmptyXmlValue);
        initialize(member("mounted"), std::make_unique<MetaXmlValueHolder<bool, TestStatus>>(
                                          this, &TestStatus::getMounted, &TestStatus::setMounted));
        initialize(member("uuid"), std::make_unique<MetaXmlValueHolder<std::string, TestStatus>>(
                                       this, &TestStatus::getUuid, &TestStatus::setUuid));
        initialize(member("features"), std::make_unique<MetaXmlValueHolder<long long, TestStatus>>(
                                           this, &TestStatus::getFeatures, &TestStatus::setFeatures));
        markAllSimpleChildrenEmpty();
    }
    AbsoluteXmlName member(const std::string& localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    bool getMounted(bool& out) const { return getTyped(member("mounted"), out); }
    void setMounted(const bool& v) { setValue(member("mounted"), WsValue(v)); }
    bool getUuid(std::string& out) const { return getTyped(member("uuid"), out); }
    void setUuid(const std::string& v) { setValue(member("uuid"), WsValue(v)); }
    bool getFeatures(long long& out) const { return getTyped(member("features"), out); }
    void setFeatures(const long long& v) { setValue(member("features"), WsValue(v)); }
};

} // namespace test_records
