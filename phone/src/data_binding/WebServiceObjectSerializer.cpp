#include "data_binding/WebServiceObjectSerializer.h"

#include "RuvLog.h"
#include "data_binding/IWebServiceObject.h"
#include "data_binding/IXmlNameResolver.h"
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/XmlTextBuffer.h"

#include <WebServiceNamespace.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace com_pavex_ruv::data_binding {

namespace {
void append(const char* text, std::vector<unsigned char>& buffer)
{
    buffer.insert(buffer.end(), text, text + std::strlen(text));
}

// "<prefix:name>" or "</prefix:name>" (no "prefix:" for an empty prefix) in
// one growth of the buffer: a listing writes two tags per member of every
// record, and byte-wise appends cost more than the copies themselves. The
// tag is put together on the stack and inserted, so that the buffer's new
// bytes are written once (a resize would clear them first).
void appendTag(bool closing, const std::string& prefix, const std::string& name, std::vector<unsigned char>& buffer)
{
    const std::size_t length = 2 + (closing ? 1 : 0) + (prefix.empty() ? 0 : prefix.size() + 1) + name.size();
    unsigned char onStack[128];
    std::vector<unsigned char> large;
    unsigned char* const tag = length <= sizeof onStack ? onStack : (large.resize(length), large.data());
    unsigned char* out = tag;
    *out++ = '<';
    if (closing)
        *out++ = '/';
    if (!prefix.empty()) {
        std::memcpy(out, prefix.data(), prefix.size());
        out += prefix.size();
        *out++ = ':';
    }
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '>';
    buffer.insert(buffer.end(), tag, tag + length);
}

const std::string& xsiNamespace()
{
    static const std::string text = orbilo::XmlSchemaInstanceNamespace;
    return text;
}

// Copies a few bytes without a call: names and short tags are some ten
// bytes, which a call to memcpy costs more than the copy. Overlapping moves
// of fixed size cover every length up to 32; longer texts take memcpy.
[[gnu::always_inline]] inline void copyBytes(unsigned char* to, const void* from, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(from);
    if (size > 32) {
        std::memcpy(to, bytes, size);
    } else if (size >= 16) {
        unsigned char head[16];
        unsigned char tail[16];
        std::memcpy(head, bytes, 16);
        std::memcpy(tail, bytes + size - 16, 16);
        std::memcpy(to, head, 16);
        std::memcpy(to + size - 16, tail, 16);
    } else if (size >= 8) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
        to[0] = bytes[0];
        to[size / 2] = bytes[size / 2];
        to[size - 1] = bytes[size - 1];
    }
}

// Writes one object and its descendants. Markup waits in a small array and
// enters the buffer in one insert whenever a value is about to be written
// there (values write into the buffer themselves) and at the end: a record
// of n simple members grows the buffer n + 1 times for its markup instead
// of 2n + 4, each growth being a call and a copy. The bytes are those the
// class-level operations write.
// The prefixes of a record's children's names: children mostly share one
// namespace, so its prefix is looked up once for a run of them.
class NamespacePrefixes {
public:
    explicit NamespacePrefixes(const IXmlNameResolver& resolver) : m_resolver(resolver) {}

    const std::string& operator()(const AbsoluteXmlName& name)
    {
        if (&name.getNameSpace() != m_lastNamespace) {
            m_lastNamespace = &name.getNameSpace();
            m_lastPrefix = &m_resolver.getPrefix(*m_lastNamespace);
        }
        return *m_lastPrefix;
    }

private:
    const IXmlNameResolver& m_resolver;
    const std::string* m_lastNamespace = nullptr;
    const std::string* m_lastPrefix = nullptr;
};

class ObjectWriter {
public:
    ObjectWriter(std::vector<unsigned char>& buffer, const IXmlNameResolver& resolver)
        : buffer(buffer), resolver(resolver)
    {
    }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void writeObject(const IWebServiceObject& object, bool withDeclarations);

    // Puts what waits into the buffer; the buffer then holds everything
    // written.
    std::vector<unsigned char>& flushed()
    {
        if (length > 0)
            moveOut();
        return buffer;
    }

private:
    // One place that grows the buffer, so that the vector's insert is
    // compiled inline there once instead of called from everywhere.
    [[gnu::noinline]] void moveOut()
    {
        buffer.insert(buffer.end(), pending, pending + length);
        length = 0;
    }

    std::size_t written() const { return buffer.size() + length; }

    [[gnu::always_inline]] void put(unsigned char byte)
    {
        if (length == sizeof pending)
            flushed();
        pending[length++] = byte;
    }
    [[gnu::always_inline]] void put(const void* bytes, std::size_t size)
    {
        if (size > sizeof pending - length) {
            flushed();
            if (size > sizeof pending) {
                const auto* from = static_cast<const unsigned char*>(bytes);
                buffer.insert(buffer.end(), from, from + size);
                return;
            }
        }
        copyBytes(pending + length, bytes, size);
        length += size;
    }
    [[gnu::always_inline]] void put(const std::string& text) { put(text.data(), text.size()); }

    [[gnu::always_inline]] void tag(bool closing, const std::string& prefix, const std::string& name)
    {
        put('<');
        if (closing)
            put('/');
        if (!prefix.empty()) {
            put(prefix);
            put(':');
        }
        put(name);
        put('>');
    }

    // The start tag just written (its ">" the last byte written) becomes an
    // empty-element tag.
    void closeEmpty()
    {
        if (length == 0 || length == sizeof pending) {
            flushed();
            WebServiceObjectSerializer::closeEmptyElement(buffer);
            return;
        }
        pending[length - 1] = '/';
        pending[length++] = '>';
    }

    void writeChildren(const IWebServiceObject& object);

    std::vector<unsigned char>& buffer;
    const IXmlNameResolver& resolver;
    unsigned char pending[512];
    std::size_t length = 0;
};

void ObjectWriter::writeObject(const IWebServiceObject& object, bool withDeclarations)
{
    put('<');
    const std::string& prefix = resolver.getPrefix(object.getNameSpace());
    if (!prefix.empty()) {
        put(prefix);
        put(':');
    }
    put(object.getName());
    if (withDeclarations) {
        if (const std::string* declarations = resolver.getDeclarations())
            put(*declarations);
        else
            WebServiceObjectSerializer::serializeAllPrefixAttributes(flushed(), resolver);
    }
    std::vector<std::string> attributeNames;
    object.getNamesOfAttributes(attributeNames);
    if (!attributeNames.empty()) {
        std::vector<unsigned char>& into = flushed();
        for (const auto& name : attributeNames)
            WebServiceObjectSerializer::serializeAttribute(object, name, into);
    }
    const std::string& rootName = object.getRootName();
    if (!rootName.empty() && rootName != object.getName()) {
        put(' ');
        put(resolver.getPrefix(xsiNamespace()));
        put(":type=\"", 7);
        put(rootName);
        put('"');
    }
    put('>');
    const std::size_t mark = written();
    if (IXmlValueHolder* content = object.getXmlValue()) {
        std::vector<unsigned char>& into = flushed();
        content->writeValue(into, into.size());
    }
    writeChildren(object);
    if (written() == mark)
        closeEmpty();
    else
        tag(true, prefix, object.getName());
}

void ObjectWriter::writeChildren(const IWebServiceObject& object)
{
    const auto* base = WebServiceObjectBase::asObjectBase(object);
    if (!base) {
        WebServiceObjectSerializer::serializeChildren(object, flushed(), resolver);
        return;
    }
    NamespacePrefixes prefixOf(resolver);
    base->visitChildren([&](const AbsoluteXmlName& name, IXmlValueHolder* holder, const WebServiceObjectPtr& child,
                            const WebServiceObjectListPtr& items, bool simple) {
        if (simple) {
            if (!holder)
                return;
            tag(false, prefixOf(name), name.getName());
            std::vector<unsigned char>& into = flushed();
            if (holder->writeValue(into, into.size()) == 0)
                WebServiceObjectSerializer::closeEmptyElement(into);
            else
                tag(true, prefixOf(name), name.getName());
        } else if (child) {
            writeObject(*child, false);
        } else if (items) {
            tag(false, prefixOf(name), name.getName());
            const std::size_t mark = written();
            for (const auto& item : *items) {
                if (item)
                    writeObject(*item, false);
            }
            if (written() == mark)
                closeEmpty();
            else
                tag(true, prefixOf(name), name.getName());
        }
    });
}
} // namespace

WebServiceObjectSerializer::WebServiceObjectSerializer(const boost::shared_ptr<IXmlNameResolver>& resolver)
    : resolver(resolver)
{
}

WebServiceObjectSerializer::~WebServiceObjectSerializer() = default;

bool WebServiceObjectSerializer::serializeObject(const IWebServiceObject& object, bool withDeclarations,
                                                 Buffer& buffer)
{
    return serializeObjectImpl(object, withDeclarations, buffer, *resolver);
}

std::size_t WebServiceObjectSerializer::serializeElementNameWithPrefix(const std::string& nameSpace,
                                                                       const std::string& localName,
                                                                       Buffer& buffer,
                                                                       const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    const std::string& prefix = resolver.getPrefix(nameSpace);
    if (!prefix.empty()) {
        appendStringToBuffer(prefix, buffer);
        buffer.push_back(':');
    }
    appendStringToBuffer(localName, buffer);
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializePrefixAttribute(const std::string& nameSpace, Buffer& buffer,
                                                                 const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    const std::string& prefix = resolver.getPrefix(nameSpace);
    if (prefix.empty()) {
        append(" xmlns=\"", buffer);
    } else {
        append(" xmlns:", buffer);
        appendStringToBuffer(prefix, buffer);
        append("=\"", buffer);
    }
    appendStringToBuffer(nameSpace, buffer);
    buffer.push_back('"');
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeAllPrefixAttributes(Buffer& buffer, const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    if (const std::string* declarations = resolver.getDeclarations()) {
        appendStringToBuffer(*declarations, buffer);
        return buffer.size() - start;
    }
    std::vector<std::string> prefixes;
    resolver.getAllPrefixes(prefixes);
    for (const auto& prefix : prefixes) {
        if (const std::string* nameSpace = resolver.getNamespace(prefix))
            serializePrefixAttribute(*nameSpace, buffer, resolver);
    }
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::beginStartElement(const IWebServiceObject& object, bool withDeclarations,
                                                          Buffer& buffer, const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    buffer.push_back('<');
    serializeElementNameWithPrefix(object.getNameSpace(), object.getName(), buffer, resolver);
    if (withDeclarations)
        serializeAllPrefixAttributes(buffer, resolver);
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeAttribute(const IWebServiceObject& object,
                                                           const std::string& attributeName, Buffer& buffer)
{
    IXmlValueHolder* holder = object.getAttributeValue(attributeName);
    if (!holder) {
        RUV_LOG(4, "Failed to get the ValueHolder when serializing the attribute %s", attributeName.c_str());
        return 0;
    }
    const std::size_t start = buffer.size();
    buffer.push_back(' ');
    appendStringToBuffer(attributeName, buffer);
    append("=\"", buffer);
    const std::size_t valueStart = buffer.size();
    holder->writeValue(buffer, valueStart);
    referWhiteSpaceFrom(buffer, valueStart);
    buffer.push_back('"');
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeAttributes(const IWebServiceObject& object, Buffer& buffer)
{
    const std::size_t start = buffer.size();
    std::vector<std::string> names;
    object.getNamesOfAttributes(names);
    for (const auto& name : names)
        serializeAttribute(object, name, buffer);
    return buffer.size() - start;
}

bool WebServiceObjectSerializer::endStartElement(Buffer& buffer)
{
    buffer.push_back('>');
    return true;
}

std::size_t WebServiceObjectSerializer::serializeContent(const IWebServiceObject& object, Buffer& buffer)
{
    IXmlValueHolder* holder = object.getXmlValue();
    return holder ? holder->writeValue(buffer, buffer.size()) : 0;
}

std::size_t WebServiceObjectSerializer::serializeSimpleChild(const IWebServiceObject& object,
                                                             const AbsoluteXmlName& name, Buffer& buffer,
                                                             const IXmlNameResolver& resolver)
{
    IXmlValueHolder* holder = object.getChildValue(name);
    if (!holder)
        return 0;
    const std::size_t start = buffer.size();
    buffer.push_back('<');
    serializeElementNameWithPrefix(name.getNameSpace(), name.getName(), buffer, resolver);
    endStartElement(buffer);
    if (holder->writeValue(buffer, buffer.size()) == 0)
        closeEmptyElement(buffer);
    else
        serializeEndElement(name.getNameSpace(), name.getName(), buffer, resolver);
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeComplexChild(const IWebServiceObject& object,
                                                              const AbsoluteXmlName& name, Buffer& buffer,
                                                              const IXmlNameResolver& resolver)
{
    const WebServiceObjectPtr child = object.getChildObject(name);
    if (!child)
        return 0;
    const std::size_t start = buffer.size();
    serializeObjectImpl(*child, false, buffer, resolver);
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeCollectionChild(const IWebServiceObject& object,
                                                                 const AbsoluteXmlName& name, Buffer& buffer,
                                                                 const IXmlNameResolver& resolver)
{
    const WebServiceObjectListPtr items = object.getChildren(name);
    if (!items)
        return 0;
    const std::size_t start = buffer.size();
    buffer.push_back('<');
    serializeElementNameWithPrefix(name.getNameSpace(), name.getName(), buffer, resolver);
    endStartElement(buffer);
    const std::size_t mark = buffer.size();
    for (const auto& item : *items) {
        if (item)
            serializeObjectImpl(*item, false, buffer, resolver);
    }
    if (buffer.size() == mark)
        closeEmptyElement(buffer);
    else
        serializeEndElement(name.getNameSpace(), name.getName(), buffer, resolver);
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeChildren(const IWebServiceObject& object, Buffer& buffer,
                                                          const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    if (const auto* base = WebServiceObjectBase::asObjectBase(object)) {
        // The same walk without looking each name up again.
        NamespacePrefixes prefixOf(resolver);
        base->visitChildren([&](const AbsoluteXmlName& name, IXmlValueHolder* holder, const WebServiceObjectPtr& child,
                                const WebServiceObjectListPtr& items, bool simple) {
            if (simple) {
                if (!holder)
                    return;
                appendTag(false, prefixOf(name), name.getName(), buffer);
                if (holder->writeValue(buffer, buffer.size()) == 0)
                    closeEmptyElement(buffer);
                else
                    appendTag(true, prefixOf(name), name.getName(), buffer);
            } else if (child) {
                serializeObjectImpl(*child, false, buffer, resolver);
            } else if (items) {
                appendTag(false, prefixOf(name), name.getName(), buffer);
                const std::size_t mark = buffer.size();
                for (const auto& item : *items) {
                    if (item)
                        serializeObjectImpl(*item, false, buffer, resolver);
                }
                if (buffer.size() == mark)
                    closeEmptyElement(buffer);
                else
                    appendTag(true, prefixOf(name), name.getName(), buffer);
            }
        });
        return buffer.size() - start;
    }
    std::vector<AbsoluteXmlName> names;
    object.getNamesOfAllPredefinedChildren(names);
    for (const auto& name : names) {
        if (object.isPredefinedSimpleChild(name))
            serializeSimpleChild(object, name, buffer, resolver);
        else if (object.isPredefinedComplexChild(name))
            serializeComplexChild(object, name, buffer, resolver);
        else if (object.isPredefinedCollectionOfChildren(name))
            serializeCollectionChild(object, name, buffer, resolver);
        else
            RUV_LOG(4, "serializeChildren, the child-type %s is unknown", name.getKey().c_str());
    }
    return buffer.size() - start;
}

std::size_t WebServiceObjectSerializer::serializeEndElement(const std::string& nameSpace,
                                                            const std::string& localName, Buffer& buffer,
                                                            const IXmlNameResolver& resolver)
{
    const std::size_t start = buffer.size();
    appendTag(true, resolver.getPrefix(nameSpace), localName, buffer);
    return buffer.size() - start;
}

void WebServiceObjectSerializer::closeEmptyElement(Buffer& buffer)
{
    if (!buffer.empty())
        buffer.insert(buffer.end() - 1, '/');
}

bool WebServiceObjectSerializer::serializeObjectImpl(const IWebServiceObject& object, bool withDeclarations,
                                                     Buffer& buffer, const IXmlNameResolver& resolver)
{
    ObjectWriter writer(buffer, resolver);
    writer.writeObject(object, withDeclarations);
    writer.flushed();
    return true;
}

} // namespace com_pavex_ruv::data_binding
