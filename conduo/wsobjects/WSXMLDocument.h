#pragma once
// Reply documents in, request documents out: the bytes that the phone's
// service writes and reads.
//
// Reading refuses what no service sends: a document type declaration (so no
// entity, internal or external, is ever defined or loaded) and elements
// nested deeper than maximumDepth, which would otherwise make a hostile or
// broken reply cost unbounded recursion further on.
//
// Writing gives the phone's own form: the 38-byte declaration, no white space
// between markup, the two namespace declarations on the root element only,
// attributes in byte order of their names with the type attribute last, text
// escaped byte by byte (the five XML specials as entity references, control
// bytes other than tab, line feed and carriage return dropped), and an element
// with nothing inside written as an empty-element tag.
#include <QByteArray>
#include <QString>

#include <memory>

class OBLError;
class WSXMLElement;

class WSXMLDocument
{
public:
    WSXMLDocument() = delete;

    // Deepest element nesting accepted (the root element is level 1), in a
    // document and in an element tree read into web-service objects.
    static constexpr int maximumDepth = 64;

    // Errors of reading, in the domain and with the codes of the platform's
    // XML parser.
    static const QString errorDomain; // "NSXMLParserErrorDomain"
    enum ErrorCode {
        ErrorRefused = 1, // a document type declaration, or nesting deeper than maximumDepth
        ErrorEmptyDocument = 4,
        ErrorPrematureDocumentEnd = 5,
        ErrorNotWellFormed = 85,
    };

    // The document element of a reply; null, with the error, when the bytes
    // are not a well-formed document or are refused.
    static std::unique_ptr<WSXMLElement> rootElementWithData(const QByteArray& data, OBLError* error);

    // A request body: the element as the document element, declaring the
    // web-service namespace as the default namespace and the prefix "xsi".
    static QByteArray XMLDataWithRootElement(const WSXMLElement& root);
};
