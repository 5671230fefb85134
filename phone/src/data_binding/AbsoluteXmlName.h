#pragma once
#include <string>

namespace com_pavex_ruv::data_binding {

// A qualified XML name. The key ("<namespace> <localName>") is what every
// declaration map is keyed by and what log lines print for a name.
class AbsoluteXmlName {
public:
    AbsoluteXmlName();
    AbsoluteXmlName(std::string nameSpace, std::string localName);

    // Splits a combined text at its last blank: the namespace before it, the
    // local name after it; without a blank the whole text is the local name.
    // The key is rebuilt from the two parts, so that a name read back from a
    // key always equals (and is keyed like) the name it was made from.
    void fromKey(const std::string& key);

    const std::string& getNameSpace() const { return nameSpace; }
    const std::string& getName() const { return localName; }
    const std::string& getKey() const { return key; }

    // A name without a local name is missing, whatever its namespace.
    bool isEmpty() const { return localName.empty(); }

    bool operator==(const AbsoluteXmlName& other) const;
    bool operator!=(const AbsoluteXmlName& other) const { return !(*this == other); }

    static const AbsoluteXmlName Null;

private:
    std::string nameSpace;
    std::string localName;
    std::string key;
};

} // namespace com_pavex_ruv::data_binding
