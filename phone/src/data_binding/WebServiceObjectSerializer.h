#pragma once
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class AbsoluteXmlName;
class IWebServiceObject;
class IXmlNameResolver;

// Writes one web-service object with all its attributes and descendants as
// XML bytes appended to a buffer: no white space between markup, members in
// declaration order, valued attributes in byte order, unset members left
// out, an element without content as an empty-element tag, and the type
// attribute where an object stands under a name other than its type's.
// The class-level operations append to the buffer and return the number of
// bytes they appended.
class WebServiceObjectSerializer {
public:
    typedef std::vector<unsigned char> Buffer;

    explicit WebServiceObjectSerializer(const boost::shared_ptr<IXmlNameResolver>& resolver);
    virtual ~WebServiceObjectSerializer();

    // Declarations ("xmlns" of every mapping) go on the object's own element
    // only when asked. Never fails.
    bool serializeObject(const IWebServiceObject& object, bool withDeclarations, Buffer& buffer);

    static std::size_t serializeElementNameWithPrefix(const std::string& nameSpace, const std::string& localName,
                                                      Buffer& buffer, const IXmlNameResolver& resolver);
    static std::size_t serializePrefixAttribute(const std::string& nameSpace, Buffer& buffer,
                                                const IXmlNameResolver& resolver);
    static std::size_t serializeAllPrefixAttributes(Buffer& buffer, const IXmlNameResolver& resolver);
    static std::size_t beginStartElement(const IWebServiceObject& object, bool withDeclarations, Buffer& buffer,
                                         const IXmlNameResolver& resolver);
    static std::size_t serializeAttribute(const IWebServiceObject& object, const std::string& attributeName,
                                          Buffer& buffer);
    static std::size_t serializeAttributes(const IWebServiceObject& object, Buffer& buffer);
    static bool endStartElement(Buffer& buffer);
    static std::size_t serializeContent(const IWebServiceObject& object, Buffer& buffer);
    static std::size_t serializeSimpleChild(const IWebServiceObject& object, const AbsoluteXmlName& name,
                                            Buffer& buffer, const IXmlNameResolver& resolver);
    static std::size_t serializeComplexChild(const IWebServiceObject& object, const AbsoluteXmlName& name,
                                             Buffer& buffer, const IXmlNameResolver& resolver);
    static std::size_t serializeCollectionChild(const IWebServiceObject& object, const AbsoluteXmlName& name,
                                                Buffer& buffer, const IXmlNameResolver& resolver);
    static std::size_t serializeChildren(const IWebServiceObject& object, Buffer& buffer,
                                         const IXmlNameResolver& resolver);
    static std::size_t serializeEndElement(const std::string& nameSpace, const std::string& localName,
                                           Buffer& buffer, const IXmlNameResolver& resolver);
    // Turns the start tag just written (the buffer's last byte is its ">")
    // into an empty-element tag.
    static void closeEmptyElement(Buffer& buffer);
    static bool serializeObjectImpl(const IWebServiceObject& object, bool withDeclarations, Buffer& buffer,
                                    const IXmlNameResolver& resolver);

private:
    boost::shared_ptr<IXmlNameResolver> resolver;
};

} // namespace com_pavex_ruv::data_binding
