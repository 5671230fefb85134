#pragma once
// XML entity escaping of a text, as the platform's string category did it.
#include <QString>

// The text with every "&", "<", ">", '"' and "'" replaced by the predefined
// entity reference for it ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;");
// a null text gives a null text.
QString stringByEscapingForXMLEntities(const QString& string);
