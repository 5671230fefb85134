#pragma once
// One storage volume as the file service reports it.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class Volume : public WebServiceObjectBase {
public:
    explicit Volume(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Volume() override;

    bool getLabel(std::string& out) const { return getTyped(member("label"), out); }
    void setLabel(const std::string& value) { setValue(member("label"), WsValue(value)); }
    bool getMountPoint(std::string& out) const { return getTyped(member("mountPoint"), out); }
    void setMountPoint(const std::string& value) { setValue(member("mountPoint"), WsValue(value)); }
    bool getVolumeName(std::string& out) const { return getTyped(member("name"), out); }
    void setVolumeName(const std::string& value) { setValue(member("name"), WsValue(value)); }
    bool getCid(std::string& out) const { return getTyped(member("cid"), out); }
    void setCid(const std::string& value) { setValue(member("cid"), WsValue(value)); }
    bool getSize(long long& out) const { return getTyped(member("size"), out); }
    void setSize(const long long& value) { setValue(member("size"), WsValue(value)); }
    bool getNVolumeID(std::string& out) const { return getTyped(member("nVolumeID"), out); }
    void setNVolumeID(const std::string& value) { setValue(member("nVolumeID"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
