#include "data_binding/LibXml2SaxCallbackAdapter.h"

#include "RuvLog.h"
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/ISaxParserCallback.h"

#include <zuza/base/Format.h>

#include <cstdarg>
#include <exception>
#include <optional>

namespace com_pavex_ruv::data_binding {

namespace {
std::string text(const xmlChar* value)
{
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

// A text kept from one event to the next, assigned only when it changes.
// The receiver only reads it during the call.
const std::string& reused(std::string& kept, const xmlChar* value)
{
    const std::string_view text(value ? reinterpret_cast<const char*>(value) : "");
    if (kept != text)
        kept.assign(text);
    return kept;
}

// A name (local name or prefix): from the dictionary, found by its address
// among the names of its role; any other (none is expected) through a kept
// text of its role.
const std::string noName;
// Most elements declare nothing: they share one empty map.
const ISaxParserCallback::tNamespaces noNamespaces;

template <std::size_t Size>
const std::string& nameText(SaxEvents& events, std::array<SaxEvents::KnownName, Size>& names,
                            const xmlChar* value, std::string& kept)
{
    static_assert((Size & (Size - 1)) == 0);
    if (!value)
        return noName;
    const auto address = reinterpret_cast<std::uintptr_t>(value);
    SaxEvents::KnownName& known = names[(address ^ (address >> 6)) & (Size - 1)];
    if (known.address == value)
        return known.text;
    if (events.dictionary && xmlDictOwns(events.dictionary, value) == 1) {
        known.address = value;
        known.text.assign(reinterpret_cast<const char*>(value));
        return known.text;
    }
    return reused(kept, value);
}

// An element's namespace URI is handed on as the shared text of the names
// made from it, which then find their namespace by its address.
__attribute__((noinline)) const std::string& newUri(SaxEvents& events, const xmlChar* value)
{
    const char* chars = value ? reinterpret_cast<const char*>(value) : "";
    if (events.uri.getNameSpace() != chars)
        events.uri = AbsoluteXmlName(chars, std::string_view());
    events.uriAddress = value && events.dictionary && xmlDictOwns(events.dictionary, value) == 1 ? value : nullptr;
    return events.uri.getNameSpace();
}

// Nearly every element is in the namespace of the one before: that answer
// stays apart from the rest, so that it costs no frame of its own.
inline const std::string& internedUri(SaxEvents& events, const xmlChar* value)
{
    if (value && value == events.uriAddress)
        return events.uri.getNameSpace();
    return newUri(events, value);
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

// Most elements have no prefix: that answer needs no call.
const std::string& prefixText(SaxEvents& events, const xmlChar* prefix)
{
    return prefix ? nameText(events, events.prefixes, prefix, events.prefix) : noName;
}

SaxEvents& events(void* userData)
{
    return *static_cast<SaxEvents*>(userData);
}

// Nothing may unwind through libxml2's C frames: a failure inside a receiver
// becomes an error of the document.
template <class Call>
void guarded(ISaxParserCallback* receiver, Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        receiver->onError(e.what());
    } catch (...) {
        receiver->onError("unknown error");
    }
}
} // namespace

void SaxEvents::restart(xmlDictPtr newDictionary)
{
    dictionary = newDictionary;
    for (KnownName& known : localNames)
        known.address = nullptr;
    for (KnownName& known : prefixes)
        known.address = nullptr;
    uriAddress = nullptr;
}

void LibXml2SaxCallbackAdapter::startElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix,
                                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                               int attributeCount, int /*defaultedCount*/,
                                               const xmlChar** attributes)
{
    SaxEvents& state = events(userData);
    guarded(state.receiver, [&] {
        std::optional<ISaxParserCallback::tNamespaces> own;
        if (namespaceCount > 0) {
            own.emplace();
            for (int i = 0; i < namespaceCount; ++i)
                own->emplace(text(namespaces[2 * i]), text(namespaces[2 * i + 1]));
        }
        const ISaxParserCallback::tNamespaces& declared = own ? *own : noNamespaces;

        // libxml2 counts the defaulted attributes in attributeCount; each
        // attribute is five pointers: local name, prefix, URI, value start,
        // value end.
        // The attribute texts keep their buffers from one element to the
        // next, as the names do.
        ISaxParserCallback::tAttributes& list = state.attributes;
        const std::size_t count = static_cast<std::size_t>(attributeCount > 0 ? attributeCount : 0);
        // Elements with and without attributes alternate (an object and its
        // members): the ones not needed now wait in the spares with their
        // buffers, instead of being freed and made again.
        while (list.size() > count) {
            state.spareAttributes.push_back(std::move(list.back()));
            list.pop_back();
        }
        while (list.size() < count) {
            if (state.spareAttributes.empty()) {
                list.emplace_back();
            } else {
                list.push_back(std::move(state.spareAttributes.back()));
                state.spareAttributes.pop_back();
            }
        }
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
        state.receiver->onStartElement(prefixText(state, prefix), internedUri(state, uri),
                                       nameText(state, state.localNames, localName, state.localName), declared,
                                       list);
    });
}

void LibXml2SaxCallbackAdapter::endElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix,
                                             const xmlChar* uri)
{
    SaxEvents& state = events(userData);
    guarded(state.receiver, [&] {
        state.receiver->onEndElement(prefixText(state, prefix), internedUri(state, uri),
                                     nameText(state, state.localNames, localName, state.localName));
    });
}

void LibXml2SaxCallbackAdapter::characters(void* userData, const xmlChar* value, int length)
{
    if (!value || length < 1)
        return;
    SaxEvents& state = events(userData);
    guarded(state.receiver, [&] {
        state.receiver->onCharacters(
            std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length)));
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
    ISaxParserCallback* receiver = events(userData).receiver;
    guarded(receiver, [&] { receiver->onError(message); });
}

void LibXml2SaxCallbackAdapter::genericError(void* userData, const char* format, ...)
{
    if (!userData || !format)
        return;
    va_list args;
    va_start(args, format);
    const std::string message = trimmed(zuza::base::vformat(format, args));
    va_end(args);
    // The generic channel's user data is the receiver itself.
    auto* receiver = static_cast<ISaxParserCallback*>(userData);
    if (!message.empty())
        guarded(receiver, [&] { receiver->onError(message); });
}

} // namespace com_pavex_ruv::data_binding
