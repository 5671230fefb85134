#include "data_binding/WebServiceObjectParserBase.h"

#include "RuvLog.h"
#include "data_binding/ComplexElementContext.h"
#include "data_binding/SimpleElementContext.h"
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::data_binding {

#define PARSER_LOG(level, ...) RUV_LOG_TAG("WebServiceObjectParser", level, __VA_ARGS__)

namespace {
// Replaces whatever declaration leads the body: the body is read as UTF-8.
const char xmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
} // namespace

WebServiceObjectParserBase::WebServiceObjectParserBase(const std::string& expectedNamespace,
                                                       const std::string& expectedRootName,
                                                       const WebServiceObjectFactory& objectFactory)
    : SaxParserAdapter(this), expectedNamespace(expectedNamespace), expectedRootName(expectedRootName),
      objectFactory(objectFactory)
{
}

WebServiceObjectParserBase::~WebServiceObjectParserBase() = default;

bool WebServiceObjectParserBase::startParsing()
{
    openSimple = nullptr;
    headState = 0;
    headDone = false;
    objectCount = 0;
    modelBytes = 0;
    return startParsingImpl();
}

bool WebServiceObjectParserBase::pushText(const std::vector<unsigned char>& chunk)
{
    return pushText(chunk.data(), chunk.size());
}

bool WebServiceObjectParserBase::pushText(const unsigned char* bytes, std::size_t length)
{
    if (length > MaxBodySize - bodySize) {
        reportError("the XML body is larger than " + std::to_string(MaxBodySize) + " bytes");
        return false;
    }
    bodySize += length;

    // Nothing before the first '<' reaches libxml2, and a leading "<?...?>"
    // is replaced by the UTF-8 declaration.
    std::size_t used = 0;
    if (!headDone) {
        for (; used < length && headState != 4; ++used) {
            const unsigned char byte = bytes[used];
            switch (headState) {
            case 0:
                if (byte == '<') {
                    headBuffer.push_back(byte);
                    headState = 1;
                }
                break;
            case 1:
                headBuffer.push_back(byte);
                headState = byte == '?' ? 2 : 4;
                break;
            case 2:
                headBuffer.push_back(byte);
                if (byte == '?')
                    headState = 3;
                break;
            default: // 3
                headBuffer.push_back(byte);
                if (byte == '>')
                    headBuffer.clear();
                headState = 4;
                break;
            }
        }
        if (headState == 4) {
            headDone = true;
            bool pushed;
            if (headBuffer.empty()) {
                pushed = pushBytes(reinterpret_cast<const unsigned char*>(xmlDeclaration), sizeof xmlDeclaration - 1);
            } else {
                pushed = pushBytes(headBuffer.data(), headBuffer.size());
                headBuffer.clear();
            }
            if (!pushed)
                return false;
        }
    }
    if (headDone && used < length)
        return pushBytes(bytes + used, length - used);
    return errorMessage.empty();
}

bool WebServiceObjectParserBase::pushBytes(const unsigned char* bytes, std::size_t length)
{
    if (!errorMessage.empty())
        return false;
    return pushTextImpl(bytes, length) && errorMessage.empty();
}

bool WebServiceObjectParserBase::finishParsingObjects()
{
    // After an error the input was cut short, and libxml2 complains about
    // that when told it has ended; the reason stored first is the real one.
    const std::string stored = errorMessage;
    const bool finished = finishParsingImpl();
    if (!stored.empty())
        errorMessage = stored;
    return finished && errorMessage.empty();
}

void WebServiceObjectParserBase::popResolver()
{
    if (resolverMade.back())
        madeResolvers.pop_back();
    resolverMade.pop_back();
    resolvers.pop_back();
}

const std::string* WebServiceObjectParserBase::resolveNamespace(const std::string& prefix,
                                                                const std::string& namespaceUri) const
{
    if (!namespaceUri.empty())
        return &namespaceUri;
    return resolvers.empty() ? nullptr : resolvers.back()->getNamespace(prefix);
}

void WebServiceObjectParserBase::openSimpleOnStacks()
{
    // As the stacks would have held it: the parent's resolver, its context
    // (owned by the parent's) and its name.
    SimpleElementContext* const simple = openSimple;
    openSimple = nullptr;
    resolvers.push_back(resolvers.back());
    resolverMade.push_back(false);
    contexts.push_back(OpenContext{nullptr, simple});
    names.push_back(simple->getName());
}

void WebServiceObjectParserBase::onStartElement(const std::string& prefix, const std::string& namespaceUri,
                                                const std::string& localName, const tNamespaces& namespaces,
                                                const tAttributes& attributes)
{
    if (openSimple)
        openSimpleOnStacks(); // an element inside a simple child: the general road rejects it
    if (namespaces.empty() && !contexts.empty() && resolvers.size() < MaxElementDepth &&
        contexts.back().context->buildsObject()) {
        // Most elements are simple children of an object: their context is
        // the object's own, and they declare no namespace, so the stacks
        // need not hold them (openSimpleOnStacks puts one there when
        // anything else happens inside it).
        if (const std::string* nameSpace = resolveNamespace(prefix, namespaceUri)) {
            auto& parent = static_cast<ComplexElementContext&>(*contexts.back().context);
            SimpleElementContext* simple = parent.startNextSimpleChild(*nameSpace, localName);
            if (!simple)
                simple = parent.startSimpleChild(AbsoluteXmlName(*nameSpace, localName));
            if (simple) {
                openSimple = simple;
                return;
            }
        }
    }
    if (resolvers.size() >= MaxElementDepth) {
        PARSER_LOG(5, "the element %s is nested deeper than %zu levels", localName.c_str(), MaxElementDepth);
        reportError("the XML elements are nested deeper than " + std::to_string(MaxElementDepth) + " levels");
        stopParsingImpl();
        return;
    }

    // Each element's declarations apply to it and its descendants only. An
    // element that declares nothing shares its parent's resolver.
    XmlNameResolver* resolver = resolvers.empty() ? nullptr : resolvers.back();
    const bool makes = !resolver || !namespaces.empty();
    if (makes) {
        madeResolvers.push_back(resolver ? std::make_unique<XmlNameResolver>(*resolver)
                                         : std::make_unique<XmlNameResolver>(orbilo::WebServiceNamespaceURN));
        resolver = madeResolvers.back().get();
        for (const auto& declaration : namespaces)
            resolver->registerMapping(declaration.first, declaration.second);
    }
    resolvers.push_back(resolver);
    resolverMade.push_back(makes);

    const std::string* nameSpace = resolveNamespace(prefix, namespaceUri);
    if (!nameSpace) {
        // A prefix bound nowhere; libxml2 has reported it already.
        if (errorMessage.empty())
            reportError("Namespace prefix " + prefix + " on " + localName + " is not defined");
        return;
    }
    const AbsoluteXmlName elementName(*nameSpace, localName);

    if (contexts.empty()) {
        if (!expectedRootName.empty() && names.empty()) {
            if (*nameSpace != expectedNamespace || localName != expectedRootName) {
                PARSER_LOG(5, "invalid root element %s %s, expected: %s %s", nameSpace->c_str(), localName.c_str(),
                           expectedNamespace.c_str(), expectedRootName.c_str());
                reportError("invalid root element");
                return;
            }
            names.push_back(elementName);
            return;
        }
        boost::shared_ptr<ComplexElementContext> top;
        if (spareTop) {
            top = std::move(spareTop);
            top->restart(elementName, objectFactory, attributes);
        } else {
            top = boost::make_shared<ComplexElementContext>(elementName, this, objectFactory, namespaces, attributes);
        }
        if (!admitObject(*top, localName))
            return;
        IElementContext* const context = top.get();
        contexts.push_back(OpenContext{std::move(top), context});
        names.push_back(elementName);
        return;
    }

    IElementContext& parent = *contexts.back().context;
    if (parent.buildsObject()) {
        if (SimpleElementContext* simple = static_cast<ComplexElementContext&>(parent).startSimpleChild(elementName)) {
            contexts.push_back(OpenContext{nullptr, simple});
            names.push_back(elementName);
            return;
        }
    }
    boost::shared_ptr<IElementContext> child = parent.onStartChildElement(elementName, namespaces, attributes);
    if (child && child->buildsObject() && !admitObject(*child, localName))
        return;
    if (child) {
        IElementContext* const context = child.get();
        contexts.push_back(OpenContext{std::move(child), context});
    }
    else
        reportError("The failed to parse the element");
    names.push_back(elementName);
}

bool WebServiceObjectParserBase::admitObject(const IElementContext& context, const std::string& localName)
{
    const auto* complex = static_cast<const ComplexElementContext*>(&context);
    const IWebServiceObject* made = complex->getObject().get();
    const WebServiceObjectBase* object = made ? WebServiceObjectBase::asObjectBase(*made) : nullptr;
    modelBytes += object ? object->footprint() : sizeof(WebServiceObjectBase);
    if (++objectCount <= objectLimit && modelBytes <= MaxModelBytes)
        return true;
    if (objectCount > objectLimit) {
        PARSER_LOG(5, "the element %s makes more than %zu objects", localName.c_str(), objectLimit);
        reportError("the XML body makes more than " + std::to_string(objectLimit) + " objects");
    } else {
        PARSER_LOG(5, "the element %s makes the objects larger than %zu bytes", localName.c_str(), MaxModelBytes);
        reportError("the objects of the XML body take more than " + std::to_string(MaxModelBytes) + " bytes");
    }
    stopParsingImpl();
    return false;
}

void WebServiceObjectParserBase::onEndElement(const std::string& prefix, const std::string& namespaceUri,
                                              const std::string& localName)
{
    if (openSimple) {
        const std::string* nameSpace = resolveNamespace(prefix, namespaceUri);
        if (nameSpace && openSimple->isNamed(*nameSpace, localName)) {
            SimpleElementContext* const finished = openSimple;
            openSimple = nullptr;
            finished->finish();
            return;
        }
        openSimpleOnStacks(); // the general road reports what does not match
    }
    if (resolvers.empty()) {
        PARSER_LOG(5, "no name-resolver for the end-element %s:%s", namespaceUri.c_str(), localName.c_str());
        reportError("no name-resolver for the end-element " + localName);
        return;
    }
    const std::string* nameSpace = resolveNamespace(prefix, namespaceUri);
    if (!nameSpace) {
        popResolver();
        return;
    }
    if (!expectedRootName.empty() && contexts.empty()) {
        if (names.size() == 1 && names.back() == AbsoluteXmlName(*nameSpace, localName)) {
            names.pop_back();
        } else {
            PARSER_LOG(5, "no root-collection-element matches %s", localName.c_str());
            reportError("no start-element for the end-element " + localName);
        }
    } else if (contexts.empty()) {
        PARSER_LOG(5, "no start-element matches %s", localName.c_str());
        reportError("no start-element for the end-element " + localName);
    } else if (contexts.back().context->onFinishElement(*nameSpace, localName)) {
        if (!names.empty())
            names.pop_back();
        boost::shared_ptr<IElementContext> finished = std::move(contexts.back().owned);
        contexts.pop_back();
        if (contexts.empty()) {
            // A top-level context is always an object's (see onStartElement).
            auto top = boost::static_pointer_cast<ComplexElementContext>(std::move(finished));
            if (top && top->getObject())
                addResult(top->getObject());
            // Nothing else holds it: the next top-level object's context.
            if (top && top.use_count() == 1) {
                top->drop();
                spareTop = std::move(top);
            }
        }
    } else {
        reportError("the end-element does not match the start-element");
    }
    popResolver();
}

void WebServiceObjectParserBase::onCharacters(std::string_view text)
{
    if (openSimple) {
        openSimple->onCharacters(text);
        return;
    }
    if (contexts.empty()) {
        if (expectedRootName.empty())
            PARSER_LOG(4, "no open root element, ignore the txt %.*s", static_cast<int>(text.size()), text.data());
        return;
    }
    contexts.back().context->onCharacters(text);
}

void WebServiceObjectParserBase::onError(const std::string& message)
{
    errorMessage = message;
}

void WebServiceObjectParserBase::reportError(const std::string& message)
{
    errorMessage = message;
}

} // namespace com_pavex_ruv::data_binding
