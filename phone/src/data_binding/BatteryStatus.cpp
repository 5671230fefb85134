#include "data_binding/BatteryStatus.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

BatteryStatus::BatteryStatus(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BatteryStatus"));
    setRootName("BatteryStatus");
    setXmlValueHolder(_EmptyXmlValue);
    // Every getter reads its stored value back: written straight from there.
    using Text = StoredXmlValueHolder<std::string, BatteryStatus>;
    initialize(member("level"), std::make_unique<Text>(this, &BatteryStatus::getLevel, &BatteryStatus::setLevel));
    initialize(member("status"), std::make_unique<Text>(this, &BatteryStatus::getStatus, &BatteryStatus::setStatus));
    initialize(member("plugType"),
               std::make_unique<Text>(this, &BatteryStatus::getPlugType, &BatteryStatus::setPlugType));
    initialize(member("age"), std::make_unique<StoredXmlValueHolder<long long, BatteryStatus>>(
                                  this, &BatteryStatus::getAge, &BatteryStatus::setAge));
}

} // namespace com_pavex_ruv::data_binding
