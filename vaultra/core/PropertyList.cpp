#include "PropertyList.h"

std::optional<QVariant> PropertyList::read(const QString&) { return std::nullopt; }
std::optional<QVariantMap> PropertyList::readDictionary(const QString&) { return std::nullopt; }
bool PropertyList::write(const QString&, const QVariant&) { return false; }
std::optional<QByteArray> PropertyList::toXML(const QVariant&) { return std::nullopt; }
std::optional<QVariant> PropertyList::fromBytes(const QByteArray&) { return std::nullopt; }
