#pragma once
// Percent-escaping of texts sent in requests, as UTF-8 bytes written "%XX"
// with upper-case hexadecimal digits. A null text gives a null text.
#include <QString>

// The platform's legacy URL escaping: escapes space, control and non-ASCII
// characters and " # % < > [ ] \ ^ ` { } |, and leaves the unreserved and
// reserved characters of RFC 2396 (";/?:@&=+$,") as they are. Header values
// are escaped so.
QString stringByAddingPercentEscapes(const QString& string);

// A URI component: everything but A-Z a-z 0-9 - . _ ~ escaped. Query values
// are escaped so: the phone splits the query at "&" and "=" and reads "+"
// as a space, so those must never reach it bare inside a value.
QString stringByAddingPercentEscapesForURIComponent(const QString& string);
