#pragma once
// Reading a reply whose writer encoded a character outside the Basic
// Multilingual Plane as two character references to its UTF-16 surrogates
// ("&#55357;&#56832;"), which XML does not allow: such pairs are put
// together into the one character before the document is read again.
#include <QByteArray>

#include <memory>

class OBLError;
class WSXMLElement;

// The document element. When the bytes do not read as they are, every
// well-formed pair of five-digit decimal references of a high and a low
// surrogate is replaced by its character and the result is read; a reply
// without any such pair keeps the first error. Null, with the error, when
// that fails too.
std::unique_ptr<WSXMLElement> documentWithSurrogateData(const QByteArray& data, OBLError* error);

// The repair alone, on decoded text: malformed or unpaired references are
// left as they are and passed over; the scan always ends.
QString repairSurrogateReferences(const QString& text, bool* changed = nullptr);
