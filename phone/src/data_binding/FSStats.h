#pragma once
// Block counts of a file system.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class FSStats : public WebServiceObjectBase {
public:
    explicit FSStats(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~FSStats() override;

    bool getAvailableBlocks(int& out) const { return getTyped(member("availableBlocks"), out); }
    void setAvailableBlocks(const int& value) { setValue(member("availableBlocks"), WsValue(value)); }
    bool getBlockCount(int& out) const { return getTyped(member("blockCount"), out); }
    void setBlockCount(const int& value) { setValue(member("blockCount"), WsValue(value)); }
    bool getBlockSize(int& out) const { return getTyped(member("blockSize"), out); }
    void setBlockSize(const int& value) { setValue(member("blockSize"), WsValue(value)); }
    bool getFreeBlocks(int& out) const { return getTyped(member("freeBlocks"), out); }
    void setFreeBlocks(const int& value) { setValue(member("freeBlocks"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
