#pragma once
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/IParserErrorReporter.h"
#include "data_binding/ISaxParserCallback.h"
#include "data_binding/IWebServiceObject.h"
#include "data_binding/SaxParserAdapter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class ComplexElementContext;
class IElementContext;
class SimpleElementContext;
class XmlNameResolver;

// Everything of WebServiceObjectParser<T> that does not depend on T: the
// head filter, the stacks of resolvers, contexts and names, the error text
// and the limits. The objects are made by the factory given at construction
// and handed to addResult when their element ends at the top level.
//
// Wrapper mode (expected root name not empty): the document element must have
// the expected namespace and name, and each of its children is one object,
// whatever its name. Single mode (expected root name empty): the document
// element itself is the one object.
//
// Errors: the last reported text wins; once one is stored no further bytes
// reach libxml2 and the body is rejected.
class WebServiceObjectParserBase : public ISaxParserCallback,
                                   public SaxParserAdapter,
                                   public IParserErrorReporter {
public:
    // What one request body can make the parser hold: elements nested deeper
    // than this, a body longer than this, or a body whose objects would make
    // more objects or a larger model than this, reject the body (an object
    // costs hundreds of bytes, however short its element).
    static constexpr std::size_t MaxElementDepth = 64;
    static constexpr std::size_t MaxBodySize = 16 * 1024 * 1024;
    static constexpr std::size_t MaxObjects = 100000;
    static constexpr std::size_t MaxModelBytes = 64 * 1024 * 1024;

    WebServiceObjectParserBase(const std::string& expectedNamespace, const std::string& expectedRootName,
                               const WebServiceObjectFactory& objectFactory);
    ~WebServiceObjectParserBase() override;

    bool startParsing();
    // False: the body is to be rejected (getErrorMessage says why).
    bool pushText(const std::vector<unsigned char>& chunk);
    bool pushText(const unsigned char* bytes, std::size_t length);
    const std::string& getErrorMessage() const { return errorMessage; }
    // A smaller object limit than MaxObjects (tests).
    void limitObjects(std::size_t limit) { objectLimit = limit; }

    // ISaxParserCallback
    void onCharacters(std::string_view text) override;
    void onStartElement(const std::string& prefix, const std::string& namespaceUri, const std::string& localName,
                        const tNamespaces& namespaces, const tAttributes& attributes) override;
    void onEndElement(const std::string& prefix, const std::string& namespaceUri,
                      const std::string& localName) override;
    void onError(const std::string& message) override;

    // IParserErrorReporter
    void reportError(const std::string& message) override;

protected:
    // Ends the input; true when every object was read without error.
    bool finishParsingObjects();
    virtual void addResult(const WebServiceObjectPtr& object) = 0;

private:
    bool pushBytes(const unsigned char* bytes, std::size_t length);
    // Counts the object of a new context; false (the body rejected) past a
    // limit.
    bool admitObject(const IElementContext& context, const std::string& localName);
    void popResolver();
    void openSimpleOnStacks();
    const std::string* resolveNamespace(const std::string& prefix, const std::string& namespaceUri) const;

    std::string expectedNamespace;
    std::string expectedRootName;
    WebServiceObjectFactory objectFactory;
    // The resolver of each open element (shared with its parent when it
    // declares nothing) and those the open elements made.
    std::vector<XmlNameResolver*> resolvers;
    std::vector<bool> resolverMade;
    std::vector<std::unique_ptr<XmlNameResolver>> madeResolvers;
    // The open elements' contexts. A simple child's context belongs to its
    // parent's, which stays open below it: it is held without a count.
    struct OpenContext {
        boost::shared_ptr<IElementContext> owned;
        IElementContext* context;
    };
    std::vector<OpenContext> contexts;
    // The last top-level object's context, made ready for the next one.
    boost::shared_ptr<ComplexElementContext> spareTop;
    std::vector<AbsoluteXmlName> names;
    // The open simple child of the innermost object, while it is not on the
    // stacks (see onStartElement); null: none, or it is on them.
    SimpleElementContext* openSimple = nullptr;
    std::string errorMessage;
    std::vector<unsigned char> headBuffer;
    int headState = 0;
    bool headDone = false;
    std::size_t bodySize = 0;
    std::size_t objectCount = 0;
    std::size_t objectLimit = MaxObjects;
    std::size_t modelBytes = 0;
};

} // namespace com_pavex_ruv::data_binding
