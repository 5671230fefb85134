#include "data_binding/AbsoluteXmlName.h"

namespace com_pavex_ruv::data_binding {

const AbsoluteXmlName AbsoluteXmlName::Null;

namespace {
std::string makeKey(const std::string& nameSpace, const std::string& localName)
{
    std::string key;
    key.reserve(nameSpace.size() + 1 + localName.size());
    key.append(nameSpace).append(1, ' ').append(localName);
    return key;
}
} // namespace

AbsoluteXmlName::AbsoluteXmlName() = default;

AbsoluteXmlName::AbsoluteXmlName(std::string nameSpace, std::string localName)
    : nameSpace(std::move(nameSpace)), localName(std::move(localName)),
      key(makeKey(this->nameSpace, this->localName))
{
}

void AbsoluteXmlName::fromKey(const std::string& text)
{
    const auto blank = text.rfind(' ');
    if (blank == std::string::npos) {
        nameSpace.clear();
        localName = text;
    } else {
        nameSpace = text.substr(0, blank);
        localName = text.substr(blank + 1);
    }
    key = makeKey(nameSpace, localName);
}

bool AbsoluteXmlName::operator==(const AbsoluteXmlName& other) const
{
    return localName == other.localName && nameSpace == other.nameSpace;
}

} // namespace com_pavex_ruv::data_binding
