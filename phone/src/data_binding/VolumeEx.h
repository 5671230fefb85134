#pragma once
// A volume with its mounted state.
#include "data_binding/Volume.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class VolumeEx : public Volume {
public:
    explicit VolumeEx(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~VolumeEx() override;

    bool getMounted(bool& out) const { return getTyped(member("mounted"), out); }
    void setMounted(const bool& value) { setValue(member("mounted"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
