#pragma once
// The namespace of every element of the web-service XML that the phone's
// services and the desktop exchange. Both sides must write and expect exactly
// these texts, so they are defined here once, free of any library, for the
// phone library (standard C++) and the desktop (Qt) alike.

namespace orbilo {

// Default namespace of every record, member and collection element.
inline constexpr char WebServiceNamespaceURN[] = "urn:pavex:ruv:webservices";

// Bound to the prefix "xsi"; carries the type attribute of records written
// under a member or list-item name.
inline constexpr char XmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

} // namespace orbilo
