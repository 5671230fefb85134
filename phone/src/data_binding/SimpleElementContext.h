#pragma once
#include "data_binding/IElementContext.h"

namespace com_pavex_ruv::data_binding {

class ComplexElementContext;

// A simple child of an object: its text, at its end, goes to the object's
// holder of that child. A text that does not convert leaves the child unset.
class SimpleElementContext final : public IElementContext {
public:
    SimpleElementContext(const AbsoluteXmlName& name, ComplexElementContext* parent);

    // The same context for the parent's next simple child (their elements
    // never overlap): the text keeps its buffer.
    void restart(const AbsoluteXmlName& childName)
    {
        name = childName;
        text.clear();
    }

    // Called as the parser's own open child: final, so that the call is
    // made in place, once or more per member.
    void onCharacters(std::string_view more) override { text.append(more.data(), more.size()); }
    using IElementContext::onStartChildElement;
    boost::shared_ptr<IElementContext> onStartChildElement(const AbsoluteXmlName& childName,
                                                           const ISaxParserCallback::tNamespaces& namespaces,
                                                           const ISaxParserCallback::tAttributes& attributes) override;
    bool onFinishElement(const std::string& nameSpace, const std::string& localName) override;
    // What onFinishElement does once the element is known to be this one:
    // the text goes to the parent's object.
    void finish();

private:
    std::string text;
    ComplexElementContext* parent;
};

} // namespace com_pavex_ruv::data_binding
