#include "data_binding/LibXml2SaxCallbackAdapter.h"

#include "RuvLog.h"
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/ISaxParserCallback.h"

#include <zuza/base/Format.h>

#include <cstdarg>
#include <exception>

namespace com_pavex_ruv::data_binding {

namespace {
std::string text(const xmlChar* value)
{
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

// The texts of one event, kept per thread and per role so that the names
// and URIs that every element repeats are not allocated again for each one.
// The receiver only reads them during the call.
const std::string& reused(std::string& kept, const xmlChar* value)
{
    const std::string_view text(value ? reinterpret_cast<const char*>(value) : "");
    if (kept != text)
        kept.assign(text);
    return kept;
}

// An element's namespace URI is handed on as the shared text of the names
// made from it, which then find their namespace by its address.
const std::string& internedUri(AbsoluteXmlName& kept, const xmlChar* value)
{
    const char* chars = value ? reinterpret_cast<const char*>(value) : "";
    if (kept.getNameSpace() != chars)
        kept = AbsoluteXmlName(chars, std::string_view());
    return kept.getNameSpace();
}

struct EventTexts {
    std::string prefix;
    AbsoluteXmlName uri;
    std::string localName;
    std::string characters;
    ISaxParserCallback::tAttributes attributes;
};

EventTexts& eventTexts()
{
    thread_local EventTexts texts;
    return texts;
}

// Without entity substitution libxml2 hands over every ampersand of an
// attribute value (from "&amp;" or a character reference) as "&#38;", meant
// for a tree builder to decode; a literal ampersand cannot occur. Decoded
// here, so that a value reads as it was written.
void assignAttributeValue(std::string& value, const xmlChar* begin, const xmlChar* end)
{
    static const char encodedAmpersand[] = "&#38;";
    const std::size_t encodedLength = sizeof encodedAmpersand - 1;
    value.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    std::size_t at = value.find(encodedAmpersand);
    while (at != std::string::npos) {
        value.replace(at, encodedLength, 1, '&');
        at = value.find(encodedAmpersand, at + 1);
    }
}

std::string trimmed(std::string message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

ISaxParserCallback* receiver(void* userData)
{
    return static_cast<ISaxParserCallback*>(userData);
}

// Nothing may unwind through libxml2's C frames: a failure inside a receiver
// becomes an error of the document.
template <class Call>
void guarded(void* userData, Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        receiver(userData)->onError(e.what());
    } catch (...) {
        receiver(userData)->onError("unknown error");
    }
}
} // namespace

void LibXml2SaxCallbackAdapter::startElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix,
                                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                               int attributeCount, int /*defaultedCount*/,
                                               const xmlChar** attributes)
{
    guarded(userData, [&] {
        ISaxParserCallback::tNamespaces declared;
        for (int i = 0; i < namespaceCount; ++i)
            declared.emplace(text(namespaces[2 * i]), text(namespaces[2 * i + 1]));

        // libxml2 counts the defaulted attributes in attributeCount; each
        // attribute is five pointers: local name, prefix, URI, value start,
        // value end.
        // The attribute texts keep their buffers from one element to the
        // next, as the names do.
        ISaxParserCallback::tAttributes& list = eventTexts().attributes;
        const std::size_t count = static_cast<std::size_t>(attributeCount > 0 ? attributeCount : 0);
        if (list.size() > count)
            list.resize(count);
        while (list.size() < count)
            list.emplace_back();
        for (std::size_t i = 0; i < count; ++i) {
            const xmlChar** fields = attributes + 5 * i;
            ISaxParserCallback::tAttribute& attribute = list[i];
            reused(attribute.localName, fields[0]);
            reused(attribute.prefix, fields[1]);
            reused(attribute.namespaceUri, fields[2]);
            if (fields[3] && fields[4] && fields[4] >= fields[3])
                assignAttributeValue(attribute.value, fields[3], fields[4]);
            else
                attribute.value.clear();
            if (attribute.namespaceUri.empty()) {
                const auto found = declared.find(attribute.prefix);
                if (found != declared.end())
                    attribute.namespaceUri = found->second;
            }
        }
        EventTexts& texts = eventTexts();
        receiver(userData)->onStartElement(reused(texts.prefix, prefix), internedUri(texts.uri, uri),
                                           reused(texts.localName, localName), declared, list);
    });
}

void LibXml2SaxCallbackAdapter::endElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix,
                                             const xmlChar* uri)
{
    guarded(userData, [&] {
        EventTexts& texts = eventTexts();
        receiver(userData)->onEndElement(reused(texts.prefix, prefix), internedUri(texts.uri, uri),
                                         reused(texts.localName, localName));
    });
}

void LibXml2SaxCallbackAdapter::characters(void* userData, const xmlChar* value, int length)
{
    if (!value || length < 1)
        return;
    guarded(userData, [&] {
        std::string& characters = eventTexts().characters;
        characters.assign(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length));
        receiver(userData)->onCharacters(characters);
    });
}

void LibXml2SaxCallbackAdapter::structuredError(void* userData, xmlErrorPtr error)
{
    if (!userData)
        return;
    const std::string message = trimmed(error && error->message ? error->message : "unknown error");
    // Warnings (a relative namespace URI and the like) do not make a document
    // unacceptable.
    if (error && error->level == XML_ERR_WARNING) {
        RUV_LOG(4, "XML warning: %s", message.c_str());
        return;
    }
    guarded(userData, [&] { receiver(userData)->onError(message); });
}

void LibXml2SaxCallbackAdapter::genericError(void* userData, const char* format, ...)
{
    if (!userData || !format)
        return;
    va_list args;
    va_start(args, format);
    const std::string message = trimmed(zuza::base::vformat(format, args));
    va_end(args);
    if (!message.empty())
        guarded(userData, [&] { receiver(userData)->onError(message); });
}

} // namespace com_pavex_ruv::data_binding
