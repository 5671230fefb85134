#include "data_binding/FSStats.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FSStats::FSStats(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FSStats"));
    setRootName("FSStats");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("availableBlocks"), std::make_unique<MetaXmlValueHolder<int, FSStats>>(this, &FSStats::getAvailableBlocks, &FSStats::setAvailableBlocks));
    initialize(member("blockCount"), std::make_unique<MetaXmlValueHolder<int, FSStats>>(this, &FSStats::getBlockCount, &FSStats::setBlockCount));
    initialize(member("blockSize"), std::make_unique<MetaXmlValueHolder<int, FSStats>>(this, &FSStats::getBlockSize, &FSStats::setBlockSize));
    initialize(member("freeBlocks"), std::make_unique<MetaXmlValueHolder<int, FSStats>>(this, &FSStats::getFreeBlocks, &FSStats::setFreeBlocks));
}

FSStats::~FSStats() = default;

} // namespace com_pavex_ruv::data_binding
